// The key notation and the two key state functions. Every case runs with
// no display, where every key is up and no lock is on.
#include <gtest/gtest.h>

#include <stdlib.h>

#include "frame.h"
#include "keys.h"
#include "recording_host.h"

namespace {

enum { ISKEYDOWN = 6, ISKEYSHIFTED = 7 };

class KeysWithoutDisplay : public ::testing::Test {
protected:
    void SetUp() override { unsetenv("DISPLAY"); }
};

TEST(KeyNames, TableHoldsTheNamedKeysThenF1ToF24) {
    EXPECT_STREQ(KeyNameTable[0].name, "add");
    EXPECT_EQ(KeyNameTable[0].virtualKey, 0x6B);
    EXPECT_STREQ(KeyNameTable[25].name, "scroll");
    EXPECT_EQ(KeyNameTable[25].virtualKey, 0x91);
    for (int n = 1; n <= 24; ++n) {
        EXPECT_EQ(KeyNameTable[25 + n].name, "F" + std::to_string(n));
        EXPECT_EQ(KeyNameTable[25 + n].virtualKey, 0x6F + n);
    }
}

TEST(KeyNames, ParseKeyName) {
    struct Case {
        const char *text;
        int code;
    } cases[] = {
        {"{F1}", 0x70},
        {"{f1}", 0x70},
        {"{F24}", 0x87},
        {"{ENTER}", 13},
        {"{shift}", 0x10},
        {"{Shift}xyz", 0x10},
        {"{capslock}", 0x14},
        {"{numlock}", 0x90},
        {"{alt}", 0x12},
        {"{break}", 0x03},
        {"a", 'A'},
        {"A", 'A'},
        {"abc", 'A'},
        {"{a}", 'A'},
        {"{a}bc", 'A'},
        {"7", '7'},
        {"&", '7'},
        {"{{}", 0xDB},
        {"{}}", 0xDD},
        {";", 0xBA},
        {" ", 0x20},
        {"\xE9", 0xFF},
        {"", 0},
        {"{", 0},
        {"{}", 0},
        {"{shift", 0},
        {"{xyz}", 0},
        {"{F25}", 0},
        {"{F0}", 0},
        {"{averyveryverylongname}", 0},
    };
    for (const Case &c : cases) EXPECT_EQ(ParseKeyName(c.text), c.code) << '"' << c.text << '"';
}

TEST_F(KeysWithoutDisplay, KeysAreUpAndLocksOff) {
    RecordingHost host;
    for (const char *key : {"{shift}", "a", "{capslock}", "{F1}"}) {
        ASSERT_EQ(host.Call(ISKEYDOWN, {Arg::Text(key)}), 0);
        EXPECT_EQ(host.resultValue, 0) << key;
        ASSERT_EQ(host.Call(ISKEYSHIFTED, {Arg::Text(key)}), 0);
        EXPECT_EQ(host.resultValue, 0) << key;
        EXPECT_EQ(host.resultType, TYPE_INT);
    }
}

TEST_F(KeysWithoutDisplay, BadNamesAndMissingArgumentsSetNoResult) {
    RecordingHost host;
    for (int index : {ISKEYDOWN, ISKEYSHIFTED}) {
        for (const char *bad : {"", "{", "{}", "{shift", "{xyz}"}) {
            EXPECT_EQ(host.Call(index, {Arg::Text(bad)}), ERR_BAD_KEY_NAME) << bad;
            EXPECT_EQ(host.resultCount, 0);
            ASSERT_EQ(host.argTexts.size(), 1u);
            EXPECT_EQ(host.argTexts[0], bad);
        }
        host.requests.clear();
        EXPECT_EQ(host.Call(index, {}), ERR_TOO_FEW_ARGS);
        EXPECT_TRUE(host.requests.empty());
    }
}

}  // namespace
