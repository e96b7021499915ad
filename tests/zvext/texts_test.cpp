// Error messages and the help listing, through ZVGETERRSTR and ZVGETHELP.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame.h"

namespace {

// Calls fn into a buffer of exactly size bytes inside guard bytes; fails the
// test when anything outside the buffer changed.
template <typename Fn>
std::string Guarded(uint16_t size, Fn fn, uint16_t *result = nullptr) {
    // The memory is laid out as 32 guard bytes, then size bytes of buffer, then 32 guard bytes. A
    // write up to 32 bytes off either end is seen without leaving the vector.
    const size_t guard = 32;
    // The buffer gets the same non-zero fill as the guards, so a terminator that fn leaves out is
    // noticed further down.
    std::vector<char> memory(size + 2 * guard, '\x7E');
    uint16_t r = fn(memory.data() + guard, size);
    if (result) *result = r;
    for (size_t i = 0; i < guard; ++i) {
        EXPECT_EQ(memory[i], '\x7E') << "written before the buffer, size " << size;
        EXPECT_EQ(memory[guard + size + i], '\x7E') << "written past the buffer, size " << size;
    }
    // With size 0 the two guards touch, and the loop above has already checked that nothing was
    // written. The marker keeps this case apart from an empty text.
    if (size == 0) return "<untouched>";
    const char *text = memory.data() + guard;
    // strnlen stays inside the buffer even when no zero was written; it then returns size, and the
    // next check fails.
    size_t n = strnlen(text, size);
    EXPECT_LT(n, size) << "no terminating zero within size " << size;
    return std::string(text, n);
}

std::string ErrStr(uint16_t number, uint16_t size = 256, uint16_t *result = nullptr) {
    return Guarded(
        size, [&](char *b, uint16_t s) { return ZVGETERRSTR(number, b, s); }, result);
}

std::string Help(uint16_t line, uint16_t size = 256, uint16_t *result = nullptr) {
    return Guarded(
        size, [&](char *b, uint16_t s) { return ZVGETHELP(line, b, s); }, result);
}

// Numbers 1 and 2 have messages of their own. Others are printed as signed 16-bit values: 65535
// gives -1, and 32768 gives -32768. ERR_TOO_FEW_ARGS is 0xFEFE, or 65278, and 65278 - 65536 gives
// -258.
TEST(ErrorText, Messages) {
    struct Case {
        uint16_t number;
        const char *text;
    } cases[] = {
        {1, "ZVEXT Error.  Requires Zorvan version 1.3 or later"},
        {2, "ZVEXT Error.  Function parameter can not be zero"},
        {0, "ZVEXT Error.  Error Number: 0"},
        {7, "ZVEXT Error.  Error Number: 7"},
        {65535, "ZVEXT Error.  Error Number: -1"},
        {32767, "ZVEXT Error.  Error Number: 32767"},
        {32768, "ZVEXT Error.  Error Number: -32768"},
        {ERR_TOO_FEW_ARGS, "ZVEXT Error.  Error Number: -258"},
        {ERR_NOT_BUILT, "ZVEXT Error.  Error Number: -259"},
    };
    for (const Case &c : cases) {
        uint16_t result = 0;
        EXPECT_EQ(ErrStr(c.number, 256, &result), c.text);
        EXPECT_EQ(result, 1);
    }
}

TEST(ErrorText, TheNumberIsFormedInTheResultBuffer) {
    // The fill makes sure that the "-1" and its terminator come from this call and not from an
    // earlier one. ResultBuffer is shared, so asking for a numbered message overwrites what it
    // held before.
    std::memset(ResultBuffer, 'x', sizeof ResultBuffer);
    ErrStr(65535);
    EXPECT_STREQ(ResultBuffer, "-1");
}

TEST(ErrorText, EverySizeGivesAPrefixAndNeverRunsPast) {
    // One number with a fixed message, one printed as positive and one printed as negative, so the
    // cut can fall in either kind of text and also inside the number.
    for (uint16_t number : {1, 7, 65535}) {
        std::string full = ErrStr(number);
        // The sizes run past the exact fit, which is the length plus one for the terminator, so
        // the step from cut to whole text is covered.
        for (uint16_t size = 0; size <= full.size() + 3; ++size) {
            uint16_t result = 0;
            std::string cut = ErrStr(number, size, &result);
            // The answer is 1 at any size, even at 0, where nothing is written. ZVGETHELP differs:
            // it answers 0 when no character fits.
            EXPECT_EQ(result, 1);
            if (size == 0) {
                EXPECT_EQ(cut, "<untouched>");
                continue;
            }
            // One byte is kept for the terminator: size 10 leaves nine characters, which gives
            // "ZVEXT Err".
            size_t expected = std::min<size_t>(size - 1u, full.size());
            EXPECT_EQ(cut, full.substr(0, expected)) << number << " size " << size;
        }
    }
    EXPECT_EQ(ErrStr(1, 10), "ZVEXT Err");
}

// The index is the line number passed to ZVGETHELP, and other tests pick rows 6, 16 and 23 by
// number. Inserting a row shifts them, and the 44 here is repeated in the loop of TheListing and
// in the host's test.
const char *const kListing[44] = {
    "===========================================",
    "===========================================",
    "ZVEXT Functions",
    nullptr,  // the credit line
    "===========================================",
    "===========================================",
    "SetWindowText (window handle,     Sets the title text of a window",
    "               text)",
    "ShowWindow (window handle,        Hides or make a window visible",
    "            show param)           Params:",
    "                                    WINDOW_SHOW  Show window:",
    "                                    WINDOW_HIDE  Hide window:",
    "Val (character)                   Returns the ASCII number for a character",
    "Chr (number)                      Returns the ASCII character for a number",
    "InStr (string, substring)         Returns the index in string of substring",
    "Reverse (string)                  Returns the string in reverse order",
    " ",
    "IsKeyDown (sendkey key)           Returns non-zero if key is being pressed",
    "IsKeyShifted (sendkey key)        Returns non-zero if key shifted",
    " ",
    "IsRunning (program name)          Returns non-zero if program currently running",
    " ",
    "FullPath (file name)              Returns the fully specified path name for a file",
    "GetFileDrive (file name)          Returns the drive letter and trailing colon from a filename",
    "GetFileDir (file name)            Returns the directory of a filename",
    "GetFilePath (file name)           Returns the drive and directry of a filename",
    "GetFileName (file name)           Returns the name of a file name",
    "GetFileExt (file name)            Returns the extension of a file name",
    " ",
    "ReadINIData (section, key,        Returns data from an INI file",
    "             default value,",
    "             INI file name)",
    "WriteINIData (section, key,       Writes data to an INI file",
    "              value,",
    "              INI file name)",
    " ",
    "FileOpenBox (filter name,         Displays a File Open dialog",
    "             filter filespec)",
    "FileSaveBox (filter name,         Displays a File Save dialog",
    "             filter filespec)",
    " ",
    "GetDate (no parameters)           Returns the system date (mm/dd/yy)",
    "GetTime (no parameters)           Returns the system time (hh:mm:ss)",
    " ",
};

TEST(HelpText, TheListing) {
    for (uint16_t line = 0; line < 44; ++line) {
        uint16_t result = 0;
        std::string text = Help(line, 256, &result);
        EXPECT_EQ(result, 1) << line;
        if (kListing[line]) {
            EXPECT_EQ(text, kListing[line]) << line;
        } else {
            // The row held as nullptr is checked only for having some text, so its wording can
            // change without touching the table.
            EXPECT_FALSE(text.empty());
        }
    }
    // Past the last line the answer is 0 with an empty text, from 44, the first number beyond the
    // table, up to the largest 16-bit value. A caller can count up from 0 until it gets 0.
    for (uint16_t line : {44, 45, 0x7FFF, 0xFDFF, 0xFE00, 0xFFFF}) {
        uint16_t result = 1;
        EXPECT_EQ(Help(line, 256, &result), "") << line;
        EXPECT_EQ(result, 0) << line;
    }
}

TEST(HelpText, DescriptionsStartInColumn35) {
    for (const char *line : kListing) {
        if (!line) continue;
        std::string s = line;
        size_t gap = s.find("   ");
        // Skips what has no description to align: rows without a parenthesis, rows without a run
        // of three spaces, and continuation rows that begin with a space.
        if (s.find('(') == std::string::npos || gap == std::string::npos || s[0] == ' ') continue;
        // The find is zero-based, so 34 means column 35. "Chr (number)" takes 12 characters and is
        // followed by 22 spaces, which makes 34.
        EXPECT_EQ(s.find_first_not_of(' ', gap), 34u) << s;
    }
}

TEST(HelpText, CutToTheBuffer) {
    uint16_t result = 0;
    // Size 20 leaves 19 characters, "SetWindowText (wind". A cut line still counts as delivered
    // and answers 1.
    EXPECT_EQ(Help(6, 20, &result), std::string(kListing[6]).substr(0, 19));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Help(16, 2, &result), " ");
    EXPECT_EQ(result, 1);
    // Room for no character: nothing delivered.
    EXPECT_EQ(Help(6, 1, &result), "");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Help(6, 0, &result), "<untouched>");
    EXPECT_EQ(result, 0);
    for (uint16_t size = 0; size < 100; ++size) Help(23, size);
}

}  // namespace
