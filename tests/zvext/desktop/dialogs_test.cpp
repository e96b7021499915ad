// The file dialogs' filter list, and the dialogs' failure without a display.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <string>

#include "dialogs.h"
#include "frame.h"
#include "recording_host.h"

namespace {

// The filter list is a run of null-terminated strings in description and pattern pairs, closed by
// one more null, and must fit a buffer of fixed size. Built calls the list builder on a guarded
// buffer and returns the bytes used, embedded nulls included, for the first tests to compare. The
// remaining tests call the two dialog handlers through a recording host with DISPLAY unset, so the
// dialogs fail while the list they prepared can still be read from FilterBuffer.
enum { FILEOPENBOX = 17, FILESAVEBOX = 18 };

// The length is given because a plain C string would stop at the first null: 15 + 1 for the
// description, 3 + 1 for the pattern and 1 for the closing null make 21.
const std::string kAllFiles("All Files (*.*)\0*.*\0\0", 21);

std::string Built(const char *description, const char *pattern, int *used = nullptr) {
    char out[ZV_BUFFER_SIZE + 8];
    std::memset(out, '#', sizeof out);
    int n = BuildFilterList(out, description, pattern);
    if (used) *used = n;
    // The eight bytes after the buffer must still hold their fill, which shows a write past the
    // end even when the returned length looks right.
    for (size_t i = ZV_BUFFER_SIZE; i < sizeof out; ++i) EXPECT_EQ(out[i], '#') << "written past the buffer";
    return std::string(out, static_cast<size_t>(n));
}

TEST(FilterList, WithoutTheScriptsEntryOnlyAllFiles) { EXPECT_EQ(Built(nullptr, nullptr), kAllFiles); }

TEST(FilterList, ScriptsEntryComesFirst) {
    int used = 0;
    EXPECT_EQ(Built("Text Files (*.TXT)", "*.TXT", &used),
              std::string("Text Files (*.TXT)\0*.TXT\0", 25) + kAllFiles);
    // The script's entry takes 18 + 1 + 5 + 1 = 25 bytes, and the 21 of the all-files entry
    // follow.
    EXPECT_EQ(used, 46);
}

TEST(FilterList, LongTextsNeverPassTheBuffer) {
    struct Case {
        size_t description, pattern;  // lengths given
        size_t keptDescription;       // what stays of the description; npos: the entry is left out
    } cases[] = {
        {200, 33, 200},  // 233 together: fits exactly
        {201, 33, 200},  // one over: the description is cut
        {500, 10, 223},
        {1, 232, 1},  // the pattern leaves one character
        {1, 233, std::string::npos},
        {0, 300, std::string::npos},
    };
    // Of 256 bytes, 21 go to the all-files entry and 2 to terminators, leaving 233 for both texts.
    // The pattern is kept whole and the description cut to the rest: with a pattern of 10, 500
    // characters become 223. When no character of the description would remain, as with a pattern
    // of 233, the whole entry is dropped.
    for (const Case &c : cases) {
        std::string description(c.description, 'd'), pattern(c.pattern, 'p');
        int used = 0;
        std::string list = Built(description.c_str(), pattern.c_str(), &used);
        EXPECT_LE(used, ZV_BUFFER_SIZE);
        if (c.keptDescription == std::string::npos) {
            EXPECT_EQ(list, kAllFiles) << c.description << "+" << c.pattern;
        } else {
            std::string entry = std::string(c.keptDescription, 'd') + '\0' + pattern + '\0';
            EXPECT_EQ(list, entry + kAllFiles) << c.description << "+" << c.pattern;
        }
    }
    EXPECT_EQ(Built(std::string(200, 'd').c_str(), std::string(33, 'p').c_str()).size(), 256u);
}

class DialogsWithoutDisplay : public ::testing::Test {
protected:
    // The fixture does not restore the variable afterwards.
    void SetUp() override { unsetenv("DISPLAY"); }
};

// Without a display both dialogs fail: the integer -1, the list built all
// the same, an empty name in ResultBuffer.
TEST_F(DialogsWithoutDisplay, DialogsFailWithMinusOne) {
    RecordingHost host;
    for (int index : {FILEOPENBOX, FILESAVEBOX}) {
        ASSERT_EQ(host.Call(index, {Arg::Text("Text Files (*.TXT)"), Arg::Text("*.TXT")}), 0);
        EXPECT_EQ(host.resultType, TYPE_INT);
        EXPECT_EQ(host.resultValue, -1);
        // The comparison takes a fixed 46 bytes, since reading FilterBuffer as a C string would
        // end after the first description.
        EXPECT_EQ(std::string(FilterBuffer, 46), std::string("Text Files (*.TXT)\0*.TXT\0", 25) + kAllFiles);
        EXPECT_EQ(ResultBuffer[0], '\0');
    }
}

TEST_F(DialogsWithoutDisplay, OneArgumentIsNotFetched) {
    RecordingHost host;
    // items is one more than the number of arguments passed: 1 passes none and 2 passes only
    // "Lonely". A description without a pattern makes no entry, so both rounds give the all-files
    // list.
    for (int items : {1, 2}) {
        host.requests.clear();
        std::vector<Arg> args;
        if (items == 2) args.push_back(Arg::Text("Lonely"));
        ASSERT_EQ(host.Call(FILEOPENBOX, args), 0);
        EXPECT_TRUE(host.RequestsOf(HSVC_GET_STRING_ARG).empty());
        EXPECT_EQ(std::string(FilterBuffer, 21), kAllFiles);
        EXPECT_EQ(host.resultValue, -1);
    }
}

}  // namespace
