// VAL, CHR, INSTR and REVERSE: their cores, and their handlers through
// ZVLIBFUNC with the host's own copies of the argument texts.
#include <gtest/gtest.h>

#include <algorithm>

#include "recording_host.h"
#include "frame.h"
#include "strfuncs.h"

namespace {

enum { VAL = 1, CHR = 2, INSTR = 3, REVERSE = 4 };

// The first byte is taken as a signed char: 0xE9 is 233, and 233 - 256 gives -23. An empty text
// gives 0, the value of its terminator.
TEST(StringCores, CharCodeIsSigned) {
    struct Case {
        const char *text;
        int32_t code;
    } cases[] = {
        {"ABC", 65}, {"", 0}, {"\xE9t\xE9", -23}, {"\x7F", 127}, {"\x80", -128}, {"\xFF", -1},
    };
    for (const Case &c : cases) EXPECT_EQ(CharCode(c.text), c.code) << c.text;
}

// Bits above the low byte are dropped: 0x141 leaves 0x41, which is "A", and 0x100 leaves 0, which
// reads as an empty text.
TEST(StringCores, CodeToTextKeepsTheLowByte) {
    struct Case {
        int16_t code;
        const char *text;
    } cases[] = {
        {65, "A"}, {0x141, "A"}, {0, ""}, {-1, "\xFF"}, {255, "\xFF"}, {0x100, ""},
    };
    for (const Case &c : cases) {
        // Neither byte starts as zero, so the comparison below holds only if CodeToText writes the
        // terminator itself.
        char out[2] = {'?', '?'};
        CodeToText(c.code, out);
        EXPECT_STREQ(out, c.text) << c.code;
    }
}

// Offsets count from 0 and -1 means not found. Case matters at this level; the INSTR handler
// upper-cases before it searches. An empty search text is found at 0, except in an empty text,
// where the answer is -1.
TEST(StringCores, FindText) {
    struct Case {
        const char *text, *find;
        int32_t at;
    } cases[] = {
        {"HELLO WORLD", "WORLD", 6},
        {"AAAB", "AB", 2},
        {"ABC", "ABCD", -1},
        {"ABC", "", 0},
        {"", "", -1},
        {"", "A", -1},
        {"ABC", "C", 2},
        {"ABAB", "AB", 0},
        {"ABC", "abc", -1},
        {"\xE9T\xE9", "T\xE9", 1},
    };
    for (const Case &c : cases) EXPECT_EQ(FindText(c.text, c.find), c.at) << c.text << " / " << c.find;
}

TEST(StringCores, ReverseText) {
    struct Case {
        const char *text, *reversed;
    } cases[] = {
        {"abc", "cba"}, {"", ""}, {"a", "a"}, {"ab", "ba"}, {"abcd", "dcba"},
    };
    for (const Case &c : cases) {
        std::string s = c.text;
        // The reversal works in place and needs writable bytes, so the literal is first copied
        // into a string. For "" the pointer leads straight to the terminator, which has to stay
        // where it is.
        ReverseText(&s[0]);
        EXPECT_EQ(s, c.reversed);
    }
}

class Strings : public ::testing::Test {
protected:
    RecordingHost host;
};

TEST_F(Strings, ValAndChr) {
    EXPECT_EQ(host.Call(VAL, {Arg::Text("ABC")}), 0);
    EXPECT_EQ(host.resultType, TYPE_INT);
    EXPECT_EQ(host.resultValue, 65);
    host.Call(VAL, {Arg::Text("\xE9")});
    EXPECT_EQ(host.resultValue, -23);

    // The handler's table repeats the core's rule with script integers: 321 is 0x141, so its low
    // byte gives "A" again.
    struct Case {
        int32_t code;
        const char *text;
    } cases[] = {{65, "A"}, {321, "A"}, {0, ""}, {-1, "\xFF"}, {255, "\xFF"}};
    for (const Case &c : cases) {
        host.Call(CHR, {Arg::Int(c.code)});
        EXPECT_EQ(host.resultType, TYPE_STRING);
        EXPECT_EQ(host.resultText, c.text) << c.code;
    }
}

TEST_F(Strings, InStrUpperCasesBothArgumentsInPlace) {
    EXPECT_EQ(host.Call(INSTR, {Arg::Text("Hello World"), Arg::Text("world")}), 0);
    EXPECT_EQ(host.resultValue, 6);
    // The host's own argument texts have changed. A script that passes a variable to INSTR
    // therefore finds it in upper case afterwards.
    EXPECT_EQ(host.argTexts[0], "HELLO WORLD");
    EXPECT_EQ(host.argTexts[1], "WORLD");
    // Upper-casing goes beyond ASCII: 0xE9 becomes 0xC9. The text turns into C9 54 C9, and the
    // search text 54 C9 is found at 1.
    host.Call(INSTR, {Arg::Text("\xE9t\xE9"), Arg::Text("T\xC9")});
    EXPECT_EQ(host.resultValue, 1);
    EXPECT_EQ(host.argTexts[0], "\xC9T\xC9");

    struct Case {
        const char *text, *find;
        int32_t at;
    } cases[] = {
        {"aaab", "ab", 2},
        {"abc", "abcd", -1},
        {"abc", "", 0},
        {"", "", -1},
    };
    for (const Case &c : cases) {
        host.Call(INSTR, {Arg::Text(c.text), Arg::Text(c.find)});
        EXPECT_EQ(host.resultValue, c.at) << c.text << " / " << c.find;
    }
}

TEST_F(Strings, ReverseChangesTheArgumentAndAnswersWithIt) {
    for (const char *text : {"abc", "", "x", "abcd"}) {
        std::string expected(text);
        std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(host.Call(REVERSE, {Arg::Text(text)}), 0);
        EXPECT_EQ(host.resultType, TYPE_STRING);
        EXPECT_EQ(host.resultText, expected);
        // The argument itself is reversed, and the result is that same text rather than a copy.
        EXPECT_EQ(host.argTexts[0], expected);
        // The very pointer the host handed out.
        EXPECT_EQ(host.resultValue, host.RequestsOf(HSVC_GET_STRING_ARG).at(0).answer);
    }
}

TEST_F(Strings, TooFewArgumentsTouchNothing) {
    EXPECT_EQ(host.Call(VAL, {}), ERR_TOO_FEW_ARGS);
    EXPECT_EQ(host.Call(CHR, {}), ERR_TOO_FEW_ARGS);
    EXPECT_EQ(host.Call(REVERSE, {}), ERR_TOO_FEW_ARGS);
    EXPECT_EQ(host.Call(INSTR, {Arg::Text("abc")}), ERR_TOO_FEW_ARGS);
    // The argument count is checked before anything is fetched, so INSTR does not even ask for the
    // one text it was given, and that text keeps its lower case.
    EXPECT_TRUE(host.requests.empty());
    EXPECT_EQ(host.argTexts[0], "abc");
}

// Each handler asks for exactly the arguments it uses. The last argument of each row is a surplus
// one and has to come through unchanged; "keep me" would show it if INSTR upper-cased a third
// text.
TEST_F(Strings, ExtraArgumentsAreNotRead) {
    struct Case {
        uint16_t index;
        std::vector<Arg> args;
        size_t reads;
    } cases[] = {
        {VAL, {Arg::Text("A"), Arg::Text("b"), Arg::Text("c")}, 1},
        {CHR, {Arg::Int(66), Arg::Int(67)}, 1},
        {INSTR, {Arg::Text("ab"), Arg::Text("b"), Arg::Text("keep me")}, 2},
        {REVERSE, {Arg::Text("ab"), Arg::Text("keep me")}, 1},
    };
    for (const Case &c : cases) {
        host.Call(c.index, c.args);
        // The counts fit a row only when the record starts afresh with each call.
        EXPECT_EQ(host.RequestsOf(HSVC_GET_INT_ARG).size() + host.RequestsOf(HSVC_GET_STRING_ARG).size(),
                  c.reads);
        EXPECT_EQ(host.argTexts.back(), c.args.back().text);
        EXPECT_EQ(host.resultCount, 1);
    }
}

TEST_F(Strings, TheHostsStatusIsTheAnswer) {
    // The handlers return what the host answers when the result is set, so a failure there reaches
    // the caller unaltered.
    host.resultStatus = 0x0BAD;
    // Two texts satisfy the longest parameter list, that of INSTR. Only the status is compared, so
    // it does not matter that CHR would expect a number.
    for (uint16_t index : {VAL, CHR, INSTR, REVERSE})
        EXPECT_EQ(host.Call(index, {Arg::Text("a"), Arg::Text("a")}), 0x0BAD);
}

}  // namespace
