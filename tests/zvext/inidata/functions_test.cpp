// READINIDATA and WRITEINIDATA through ZVLIBFUNC against real files.
#include "recording_host.h"
#include "frame.h"
#include "inidata.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Function numbers that host.Call passes on. They have to match the library's own numbering, or
// the tests would reach other functions.
enum { READINIDATA = 9, WRITEINIDATA = 10 };

TEST(JoinKeyList, PutsBarsBetweenNames) {
    struct Case {
        std::string list, joined;
    } cases[] = {
        {std::string("Alpha\0Beta\0Gamma\0\0", 18), "Alpha|Beta|Gamma"},
        {std::string("Alpha\0\0", 7), "Alpha"},
        {std::string("\0\0", 2), ""},
    };
    for (const Case &c : cases) {
        char buffer[ZV_BUFFER_SIZE];
        // With 'x' behind the list, the function has to find the double zero itself and leave a
        // zero after the last name. No stray zero in the buffer can hide a missed end.
        memset(buffer, 'x', sizeof buffer);
        memcpy(buffer, c.list.data(), c.list.size());
        JoinKeyList(buffer);
        EXPECT_EQ(std::string(buffer), c.joined);
    }
    // A buffer with no end at all still ends within its bytes.
    char full[ZV_BUFFER_SIZE + 8];
    memset(full, 'n', sizeof full);
    // Zeros at 9, 19, 29 and so on cut the bytes into names of nine letters. No two zeros meet, so
    // the mark that ends a key list never comes.
    for (int i = 9; i < ZV_BUFFER_SIZE; i += 10) full[i] = '\0';
    JoinKeyList(full);
    EXPECT_EQ(strlen(full), size_t(ZV_BUFFER_SIZE - 1));
    // The first of the eight bytes behind the working size. It keeps its 'n' as long as the
    // joining stays within ZV_BUFFER_SIZE.
    EXPECT_EQ(full[ZV_BUFFER_SIZE], 'n');
}

class IniFunctions : public ::testing::Test {
protected:
    void SetUp() override {
        scratch.MapDrives("C=" + root);
        scratch.SetWindowsFolder(root);
        // A fatal failure in SetUp keeps the test body from running, so no test works outside its
        // scratch folder.
        ASSERT_TRUE(scratch.Enter());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a test reads it. The value of v has 300 letters, more than one read returns.
        std::ofstream(root + "/test.ini", std::ios::binary)
            << "[Greek]\r\nAlpha=1\r\nBeta=2\r\nGamma=3\r\n[One]\r\nAlpha=first\r\n[Long]\r\nv="
            << std::string(300, 'L') << "\r\n[Empty]\r\n";
        host.Reset();
    }
    std::string Read(const std::string &section, const std::string &key, const std::string &def,
                     const std::string &file = "c:\\test.ini") {
        EXPECT_EQ(
            host.Call(READINIDATA, {Arg::Text(section), Arg::Text(key), Arg::Text(def), Arg::Text(file)}), 0);
        EXPECT_EQ(host.resultType, TYPE_STRING);
        return host.resultText;
    }
    // Gives back the function's own result, 1 or 0. The call status is expected to be 0 even when
    // the write itself fails.
    intptr_t Write(const std::string &section, const std::string &key, const std::string &value,
                   const std::string &file = "c:\\test.ini") {
        EXPECT_EQ(
            host.Call(WRITEINIDATA, {Arg::Text(section), Arg::Text(key), Arg::Text(value), Arg::Text(file)}),
            0);
        EXPECT_EQ(host.resultType, TYPE_INT);
        return host.resultValue;
    }
    std::string File(const std::string &name = "test.ini") {
        std::ifstream in(root + "/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Has to stay ahead of root: members are built in the order of their declaration, and root is
    // taken from this one.
    zvtest::ScratchFolder scratch{"zvinidata"};
    const std::string root = scratch.Root();
    RecordingHost host;
};

TEST_F(IniFunctions, ReadValuesAndKeyLists) {
    EXPECT_EQ(Read("greek", "beta", "d"), "2");
    EXPECT_EQ(Read("Greek", "", "d"), "Alpha|Beta|Gamma");
    EXPECT_EQ(Read("One", "", "d"), "Alpha");
    // A section that exists but has no keys gives an empty list, not the default "d".
    EXPECT_EQ(Read("Empty", "", "d"), "");
    EXPECT_EQ(Read("Greek", "Delta", "d"), "d");
    EXPECT_EQ(Read("Greek", "Delta", ""), "");
    // The stored value has 300 letters; the read cuts it to 255.
    EXPECT_EQ(Read("Long", "v", ""), std::string(255, 'L'));
    EXPECT_EQ(Read("Greek", "Alpha", "d", "c:\\missing.ini"), "d");
    EXPECT_EQ(Read("Greek", "Alpha", "d", "TEST.INI"), "1");  // the Windows directory
}

TEST_F(IniFunctions, WriteValuesAndDeleteWithEmptyTexts) {
    EXPECT_EQ(Write("Greek", "Delta", "4"), 1);
    // A new key goes behind the last key of its section, so Delta follows Gamma.
    EXPECT_EQ(Read("Greek", "", ""), "Alpha|Beta|Gamma|Delta");
    EXPECT_EQ(Write("Greek", "Beta", ""), 1);  // no value: the key goes
    EXPECT_EQ(Read("Greek", "", ""), "Alpha|Gamma|Delta");
    EXPECT_EQ(Write("Greek", "", "anything"), 1);  // no key: the section goes
    EXPECT_EQ(File(), "[One]\r\nAlpha=first\r\n[Long]\r\nv=" + std::string(300, 'L') + "\r\n[Empty]\r\n");
    // No section: the platform is asked with a null section and writes nothing.
    EXPECT_EQ(Write("", "k", "v"), 0);
    // The missing folder is not created; the write answers 0.
    EXPECT_EQ(Write("s", "k", "v", "c:\\nofolder\\x.ini"), 0);
    EXPECT_EQ(File().find("[s]"), std::string::npos);
}

TEST_F(IniFunctions, TooFewArguments) {
    for (int index : {READINIDATA, WRITEINIDATA}) {
        EXPECT_EQ(host.Call(index, {Arg::Text("s"), Arg::Text("k"), Arg::Text("v")}), ERR_TOO_FEW_ARGS);
        EXPECT_TRUE(host.requests.empty());
    }
    EXPECT_FALSE(fs::exists(root + "/v"));
}

}  // namespace
