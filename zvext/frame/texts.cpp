// The library's error messages and help listing, from its string table.
#include "frame.h"
#include "resource.h"

#include <string.h>

// Appends text to the message of length *length in a buffer of size bytes,
// cut so that the message and its terminating zero fit; returns the bytes
// appended.
static unsigned AppendCut(char *buffer, uint16_t size, unsigned *length, const char *text) {
    if (size == 0) return 0;
    unsigned room = size - 1u - *length;
    unsigned n = static_cast<unsigned>(strlen(text));
    if (n > room) n = room;
    memcpy(buffer + *length, text, n);
    *length += n;
    buffer[*length] = '\0';
    return n;
}

// The number read as signed 16-bit, in decimal, into out (at least 7 bytes).
static void FormatSigned16(uint16_t number, char *out) {
    int value = static_cast<int16_t>(number);
    unsigned magnitude = value < 0 ? static_cast<unsigned>(-value) : static_cast<unsigned>(value);
    char digits[6];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    int k = 0;
    if (value < 0) out[k++] = '-';
    while (n > 0) out[k++] = digits[--n];
    out[k] = '\0';
}

uint16_t WINAPI ZVGETERRSTR(uint16_t number, char *buffer, uint16_t size) {
    if (!buffer || size == 0) return 1;
    unsigned length = 0;
    buffer[0] = '\0';
    AppendCut(buffer, size, &length, ModuleName);
    AppendCut(buffer, size, &length, " Error.  ");
    unsigned appended = 0;
    if (length + 1u < size) {
        int copied = LoadString(libraryInstance, number, buffer + length, static_cast<int>(size - length));
        if (copied > 0) appended = static_cast<unsigned>(copied);
        length += appended;
        buffer[length] = '\0';  // LoadString leaves nothing else when the text is missing
    }
    if (appended == 0) {
        FormatSigned16(number, ResultBuffer);
        AppendCut(buffer, size, &length, "Error Number: ");
        AppendCut(buffer, size, &length, ResultBuffer);
    }
    return 1;
}

uint16_t WINAPI ZVGETHELP(uint16_t line, char *buffer, uint16_t size) {
    if (!buffer || size == 0) return 0;
    // Worked out in full width, so that a large line number never wraps
    // round onto another text.
    UINT id = IDS_HELP_FIRST + static_cast<UINT>(line);
    if (id > 0xFFFF) {
        buffer[0] = '\0';
        return 0;
    }
    return LoadString(libraryInstance, id, buffer, size) > 0 ? 1 : 0;
}
