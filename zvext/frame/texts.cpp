// The library's error messages and help listing, from its string table,
// into the host's buffer.
#include "frame.h"
#include "resource.h"
#include "win16/entry.h"

#include <string.h>

typedef struct TextRequest {
    uint16_t number; /* the error number, or the help line */
    LPSTR buffer;
    uint16_t size;
} TextRequest;

// Appends text to the message of length *length in a buffer of size bytes,
// cut so that the message and its terminating zero fit; returns the bytes
// appended.
static uint16_t AppendCut(LPSTR buffer, uint16_t size, uint16_t *length, const char *text) {
    if (size == 0) return 0;
    uint16_t room = static_cast<uint16_t>(size - 1u - *length);
    size_t n = strlen(text);
    if (n > room) n = room;
    ZvFarWrite(ZvFarAdd(buffer, *length), text, n);
    *length = static_cast<uint16_t>(*length + n);
    ZvFarSet(buffer, *length, '\0');
    return static_cast<uint16_t>(n);
}

// The number read as signed 16-bit, in decimal, into out (at least 7 bytes).
static void FormatSigned16(uint16_t number, char *out) {
    int32_t value = static_cast<int16_t>(number);
    uint32_t magnitude = value < 0 ? static_cast<uint32_t>(-value) : static_cast<uint32_t>(value);
    char digits[6];
    int16_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    int16_t k = 0;
    if (value < 0) out[k++] = '-';
    while (n > 0) out[k++] = digits[--n];
    out[k] = '\0';
}

static uint16_t ErrorText(void *context) {
    const TextRequest *r = static_cast<const TextRequest *>(context);
    LPSTR buffer = r->buffer;
    uint16_t size = r->size;
    uint16_t length = 0;
    ZvFarSet(buffer, 0, '\0');
    AppendCut(buffer, size, &length, ModuleName);
    AppendCut(buffer, size, &length, " Error.  ");
    uint16_t appended = 0;
    if (length + 1u < size) {
        int32_t copied = LoadString(libraryInstance, r->number, ZvFarAdd(buffer, length), size - length);
        if (copied > 0) appended = static_cast<uint16_t>(copied);
        length = static_cast<uint16_t>(length + appended);
        ZvFarSet(buffer, length, '\0');  // LoadString leaves nothing else when the text is missing
    }
    if (appended == 0) {
        FormatSigned16(r->number, ResultBuffer);
        AppendCut(buffer, size, &length, "Error Number: ");
        AppendCut(buffer, size, &length, ResultBuffer);
    }
    return 1;
}

uint16_t WINAPI ZVGETERRSTR(uint16_t number, ZV_FAR(char) buffer, uint16_t size) {
    if (!buffer || size == 0) return 1;
    TextRequest r = {number, buffer, size};
    // Refused (another task's call open), the buffer holds the empty text.
    ZvFarSet(buffer, 0, '\0');
    return ZvRunEntry(ErrorText, &r, 0, 1);
}

static uint16_t HelpLine(void *context) {
    const TextRequest *r = static_cast<const TextRequest *>(context);
    // Worked out in full width, so that a large line number never wraps
    // round onto another text.
    uint32_t id = IDS_HELP_FIRST + static_cast<uint32_t>(r->number);
    if (id > 0xFFFF) {
        ZvFarSet(r->buffer, 0, '\0');
        return 0;
    }
    return LoadString(libraryInstance, static_cast<uint16_t>(id), r->buffer, r->size) > 0 ? 1 : 0;
}

uint16_t WINAPI ZVGETHELP(uint16_t line, ZV_FAR(char) buffer, uint16_t size) {
    if (!buffer || size == 0) return 0;
    TextRequest r = {line, buffer, size};
    return ZvRunEntry(HelpLine, &r, 0, 0);
}
