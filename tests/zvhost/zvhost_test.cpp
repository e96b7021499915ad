// zvhost end to end: the library through the host, as a script sees it.
#include "run_host.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

HostRun Line(const std::string &line, std::vector<std::string> options = {}) {
    options.push_back("-e");
    options.push_back(line);
    return RunHost(options);
}

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0, nl;
    while ((nl = text.find('\n', start)) != std::string::npos) {
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

TEST(ZvHost, RegistrationByHostVersion) {
    HostRun old = Line("# nothing", {"--host-version", "11", "--trace-registrations"});
    EXPECT_EQ(old.status, 0);
    EXPECT_EQ(old.out, "reset error 0xFFFF\n");
    EXPECT_EQ(Line("", {"--host-version", "11", "--error-base", "0x100"}).out, "reset error 0x00FF\n");

    HostRun ok = Line("", {"--trace-registrations", "--tag", "0x1234"});
    std::vector<std::string> lines = Lines(ok.out);
    ASSERT_EQ(lines.size(), 23u);
    EXPECT_EQ(lines[0], "register SETWINDOWTEXT type=0x49 value=0x12340000");
    EXPECT_EQ(lines[20], "register GETTIME type=0x49 value=0x12340014");
    EXPECT_EQ(lines[21], "register WINDOW_SHOW type=0x20 value=0x00000005");
    EXPECT_EQ(lines[22], "register WINDOW_HIDE type=0x20 value=0x00000000");
}

TEST(ZvHost, RefusedConstant) {
    HostRun o = Line("print WINDOW_HIDE", {"--refuse", "WINDOW_SHOW=7", "--trace-registrations"});
    std::vector<std::string> lines = Lines(o.out);
    ASSERT_EQ(lines.size(), 23u);
    EXPECT_EQ(lines[21], "register WINDOW_SHOW type=0x20 value=0x00000005");
    EXPECT_EQ(lines[22], "reset error 0x0007");
    // WINDOW_HIDE was never offered, so the script cannot name it.
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("line 1: unknown name WINDOW_HIDE"), std::string::npos) << o.err;
}

TEST(ZvHost, StringFunctions) {
    zvtest::ScratchFolder scratch{"sp-zvhost-"};
    std::string script = scratch.Path("strings.zv");
    std::ofstream(script) << "# the string functions\n"
                             "s = \"Hello World\"\n"
                             "f = \"world\"\n"
                             "INSTR(s, f)\n"
                             "print s\n"
                             "print f\n"
                             "print INSTR(\"aaab\", \"ab\")\n"
                             "print INSTR(\"abc\", \"abcd\")\n"
                             "print INSTR(\"abc\", \"\")\n"
                             "print INSTR(\"\", \"\")\n"
                             "r = \"abc\"\n"
                             "REVERSE(r)\n"
                             "print r\n"
                             "print REVERSE(\"\")\n"
                             "print VAL(\"ABC\")\n"
                             "print VAL(\"\")\n"
                             "print VAL(\"\xE9\")\n"
                             "print CHR(65)\n"
                             "print CHR(0x141)\n"
                             "print CHR(0)\n"
                             "print CHR(-1)\n"
                             "print CHR(255)\n"
                             "VAL()\n"
                             "INSTR(s)\n"
                             "print VAL(\"xyz\", 1, 2)\n";
    HostRun o = RunHost({script});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out,
              "int 6\n"
              "str HELLO WORLD\n"
              "str WORLD\n"
              "int 2\n"
              "int -1\n"
              "int 0\n"
              "int -1\n"
              "str cba\n"
              "str cba\n"
              "str \n"
              "int 65\n"
              "int 0\n"
              "int -23\n"
              "str A\n"
              "str A\n"
              "str \n"
              "str \xFF\n"
              "str \xFF\n"
              "error 0xFEFE\n"
              "error 0xFEFE\n"
              "int 120\n");
}

TEST(ZvHost, DateAndTime) {
    HostRun o = Line("print GETDATE()");
    ASSERT_EQ(o.status, 0);
    ASSERT_EQ(o.out.size(), std::string("str mm/dd/yy\n").size());
    EXPECT_EQ(o.out[6], '/');
    EXPECT_EQ(o.out[9], '/');
    o = Line("print GETTIME(1, 2, 3)");
    ASSERT_EQ(o.out.size(), std::string("str hh:mm:ss\n").size());
    EXPECT_EQ(o.out.substr(0, 4), "str ");
    EXPECT_EQ(o.out[6], ':');
}

TEST(ZvHost, FrameAnswers) {
    // Too few arguments for a function, whether built yet or not.
    EXPECT_EQ(Line("SHOWWINDOW(1)").out, "error 0xFEFE\n");
    EXPECT_EQ(Line("print ERR").status, 2);
    EXPECT_EQ(RunHost({"--version"}).out, "zvhost 1.0.0\nversion 10 ZVEXT\n");
    EXPECT_EQ(RunHost({"--errstr", "1"}).out, "ZVEXT Error.  Requires Zorvan version 1.3 or later\n");
    EXPECT_EQ(RunHost({"--errstr", "7"}).out, "ZVEXT Error.  Error Number: 7\n");
    EXPECT_EQ(RunHost({"--errstr", "65535"}).out, "ZVEXT Error.  Error Number: -1\n");
    HostRun cut = RunHost({"--errstr", "1", "--size", "10"});
    EXPECT_EQ(cut.status, 0) << cut.err;
    EXPECT_EQ(cut.out, "ZVEXT Err\n");
    EXPECT_EQ(RunHost({"--errstr", "1", "--size", "0"}).out, "\n");
    HostRun help = RunHost({"--help-listing"});
    std::vector<std::string> lines = Lines(help.out);
    ASSERT_EQ(lines.size(), 44u);
    EXPECT_EQ(lines[16], " ");
    EXPECT_EQ(lines[43], " ");
    EXPECT_EQ(lines[14], "InStr (string, substring)         Returns the index in string of substring");
}

TEST(ZvHost, ScriptErrorsCarryTheLineNumber) {
    zvtest::ScratchFolder scratch{"sp-zvhost-"};
    std::string script = scratch.Path("bad.zv");
    std::ofstream(script) << "print VAL(\"A\")\n\nx = NOSUCH(1)\nprint 2\n";
    HostRun o = RunHost({script});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "int 65\n");
    EXPECT_NE(o.err.find("line 3: unknown function NOSUCH"), std::string::npos) << o.err;

    EXPECT_EQ(RunHost({"--library", "/nonexistent.so", "-e", ""}).status, 1);
    EXPECT_EQ(RunHost({"--bogus"}).status, 2);
    EXPECT_EQ(RunHost({}).status, 2);
}

// The command line as getopt_long reads it, and the script file's checks:
// each row's status, and text its output and its messages must hold.
TEST(ZvHost, CommandLine) {
    zvtest::ScratchFolder scratch{"sp-zvhost-"};
    std::string dir = scratch.Path("cmdline");
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    std::ofstream(dir + "/-dash.zv") << "print 7\n";
    std::string big = dir + "/big.zv", fifo = dir + "/fifo.zv";
    ASSERT_EQ(truncate((std::ofstream(big), big.c_str()), (16 << 20) + 1), 0);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    struct Case {
        std::vector<std::string> args;
        int status;
        const char *out, *err;
    } cases[] = {
        {{"-e", "print 1", "-e", "print 2", "-e", "print 3"}, 0, "int 1\nint 2\nint 3\n", ""},
        {{"--tag=5", "--trace-registrations", "-e", ""}, 0, "value=0x00050000", ""},
        {{"--", "-dash.zv"}, 0, "int 7\n", ""},
        {{"--help"}, 0, "usage: zvhost", ""},
        {{"--bogus", "-e", ""}, 2, "", "usage: zvhost"},
        {{"--tag", "x", "-e", ""}, 2, "", "bad number for --tag: x"},
        {{"-e"}, 2, "", "-e needs a value"},
        {{"--version=2"}, 2, "", "usage: zvhost"},
        {{"--refuse", "NO_SUCH_NAME=3", "-e", ""}, 2, "", "--refuse NO_SUCH_NAME"},
        {{"--refuse", "WINDOW_SHOW=3", "-e", ""}, 0, "reset error 0x0003", ""},
        {{"one.zv", "two.zv"}, 2, "", "one script only"},
        {{dir}, 2, "", "Is a directory"},
        {{"/dev/zero"}, 2, "", "/dev/zero: not a regular file"},
        {{fifo}, 2, "", "not a regular file"},
        {{big}, 2, "", "larger than 16 MiB"},
        {{dir + "/missing.zv"}, 2, "", "missing.zv: No such file or directory"},
        {{"--library", dir + "/missing.so", "-e", ""}, 1, "", "missing.so: No such file or directory"},
    };
    for (const Case &c : cases) {
        HostRun o = RunHost(c.args, dir);
        std::string what = c.args.empty() ? "" : c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
        EXPECT_EQ(o.status, c.status) << what << ": " << o.err;
        EXPECT_NE(o.out.find(c.out), std::string::npos) << what << ": " << o.out;
        EXPECT_NE(o.err.find(c.err), std::string::npos) << what << ": " << o.err;
    }
}

TEST(ZvHost, CatchesLibraryFaults) {
    struct Case {
        const char *line;
        const char *fault;
    } cases[] = {
        {"print READPAST(1)", "argument 2 requested of a call with 1"},
        {"print TWICE()", "result set twice"},
    };
    for (const Case &c : cases) {
        HostRun o = RunHost({"--library", FAULTY_SO, "-e", c.line});
        EXPECT_EQ(o.status, 3) << c.line;
        EXPECT_NE(o.err.find(c.fault), std::string::npos) << o.err;
    }
    zvtest::ScratchFolder scratch{"sp-zvhost-"};
    std::string script = scratch.Path("grow.zv");
    std::ofstream(script) << "t = \"abc\"\nGROW(t)\n";
    HostRun grow = RunHost({"--library", FAULTY_SO, script});
    EXPECT_EQ(grow.status, 3);
    EXPECT_NE(grow.err.find("line 2: library fault: argument 1 changed its length"), std::string::npos)
        << grow.err;
    HostRun past = RunHost({"--library", FAULTY_SO, "--errstr", "1", "--size", "8"});
    EXPECT_EQ(past.status, 3);
    EXPECT_NE(past.err.find("outside its 8-byte buffer"), std::string::npos) << past.err;
}

}  // namespace
