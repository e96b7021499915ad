// The script language's parser.
#include <gtest/gtest.h>

#include "script.h"

namespace {

using zvhost::Operand;
using zvhost::Statement;

TEST(ScriptParser, Statements) {
    // One Statement serves all the lines below, so ParseLine has to clear what the previous line
    // left. GETDATE() must end up with no arguments although INSTR left four, and "print x" must
    // not keep isCall from the line before.
    Statement st;
    std::string error;
    ASSERT_TRUE(zvhost::ParseLine("  # only a comment", st, error));
    EXPECT_EQ(st.kind, Statement::Empty);
    ASSERT_TRUE(zvhost::ParseLine("", st, error));
    EXPECT_EQ(st.kind, Statement::Empty);

    // The comma inside the quotes does not split the argument, and the # outside them starts a
    // comment. The number -0x10 becomes -16.
    ASSERT_TRUE(zvhost::ParseLine("INSTR(s, \"a,b\", -0x10, WINDOW_SHOW)  # trailing", st, error)) << error;
    EXPECT_EQ(st.kind, Statement::Call);
    EXPECT_EQ(st.expr.function, "INSTR");
    ASSERT_EQ(st.expr.args.size(), 4u);
    // A bare word is kept as a name, whether it is a variable or a constant; parsing does not need
    // to know that it exists.
    EXPECT_EQ(st.expr.args[0].kind, Operand::Name);
    EXPECT_EQ(st.expr.args[1].kind, Operand::Text);
    EXPECT_EQ(st.expr.args[1].text, "a,b");
    EXPECT_EQ(st.expr.args[2].number, -16);
    EXPECT_EQ(st.expr.args[3].text, "WINDOW_SHOW");

    ASSERT_TRUE(zvhost::ParseLine("x = GETDATE()", st, error));
    EXPECT_EQ(st.kind, Statement::Assign);
    EXPECT_EQ(st.variable, "x");
    EXPECT_TRUE(st.expr.isCall);
    EXPECT_TRUE(st.expr.args.empty());

    ASSERT_TRUE(zvhost::ParseLine("print VAL(\"A\")", st, error));
    EXPECT_EQ(st.kind, Statement::Print);
    EXPECT_TRUE(st.expr.isCall);
    ASSERT_TRUE(zvhost::ParseLine("print x", st, error));
    EXPECT_FALSE(st.expr.isCall);
}

// A doubled quote inside a literal stands for one quote, so four quotes in a row are a text of one
// quote. A backslash has no special meaning: \n stays two characters, which lets Windows paths be
// written plainly.
TEST(ScriptParser, TextLiteralsAreRawBytes) {
    struct Case {
        const char *line, *bytes;
    } cases[] = {
        {"t = \"c:\\docs\\report.txt\"", "c:\\docs\\report.txt"},
        {"t = \"say \"\"hi\"\"\"", "say \"hi\""},
        {"t = \"\"", ""},
        {"t = \"\"\"\"", "\""},
        {"t = \"# not a comment\"", "# not a comment"},
        {"t = \"\xE9\\n\"", "\xE9\\n"},
    };
    for (const Case &c : cases) {
        Statement st;
        std::string error;
        ASSERT_TRUE(zvhost::ParseLine(c.line, st, error)) << c.line << ": " << error;
        EXPECT_EQ(st.expr.value.kind, Operand::Text);
        EXPECT_EQ(st.expr.value.text, c.bytes);
    }
}

// Positive hex may fill all 32 bits and wraps into the sign, so 0xFFFFFFFF is -1. One more,
// 4294967296, is refused, as is -2147483649, one below INT32_MIN. Trailing characters spoil the
// whole number: "12a" is not read as 12.
TEST(ScriptParser, Integers) {
    struct Case {
        const char *text;
        bool ok;
        int32_t value;
    } cases[] = {
        {"0", true, 0},           {"123", true, 123},
        {"-1", true, -1},         {"0x10", true, 16},
        {"0XfF", true, 255},      {"-0x8000", true, -32768},
        {"0xFFFFFFFF", true, -1}, {"-2147483648", true, INT32_MIN},
        {"4294967296", false, 0}, {"-2147483649", false, 0},
        {"12a", false, 0},        {"0x", false, 0},
        {"-", false, 0},          {"0x1g", false, 0},
    };
    for (const Case &c : cases) {
        int32_t v = 0;
        EXPECT_EQ(zvhost::ParseInteger(c.text, v), c.ok) << c.text;
        // The value is compared only for accepted texts; what a refused one leaves in v is not
        // laid down here.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

// A refused line has to give a message as well as false. The rows include calls nested as
// arguments, values standing alone without print, and leftovers behind a complete call.
TEST(ScriptParser, ErrorsAreReported) {
    for (const char *line : {"x = \"open", "VAL(1,", "VAL(1 2)", "VAL((1))", "VAL(CHR(1))", "123", "\"text\"",
                             "x", "x =", "print", "VAL(1) junk", "x = 12q", "VAL(@)", "= 3"}) {
        Statement st;
        std::string error;
        EXPECT_FALSE(zvhost::ParseLine(line, st, error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}

}  // namespace
