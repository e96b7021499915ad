// Registration, dispatch and the version query, through the exports.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "recording_host.h"
#include "frame.h"

namespace {

// The functions in index order and the arguments each needs, written from
// their documentation and not from the library's list, so that a wrong row
// there shows here; the date, time and dialogs test none.
const struct {
    const char *name;
    int required;
} kFunctions[] = {{"SETWINDOWTEXT", 2}, {"VAL", 1},         {"CHR", 1},          {"INSTR", 2},
                  {"REVERSE", 1},       {"ISRUNNING", 1},   {"ISKEYDOWN", 1},    {"ISKEYSHIFTED", 1},
                  {"SHOWWINDOW", 2},    {"READINIDATA", 4}, {"WRITEINIDATA", 4}, {"FULLPATH", 1},
                  {"GETFILEDRIVE", 1},  {"GETFILEDIR", 1},  {"GETFILEPATH", 1},  {"GETFILENAME", 1},
                  {"GETFILEEXT", 1},    {"FILEOPENBOX", 0}, {"FILESAVEBOX", 0},  {"GETDATE", 0},
                  {"GETTIME", 0}};
const uint16_t kFunctionCount = sizeof kFunctions / sizeof kFunctions[0];

class Frame : public ::testing::Test {
protected:
    void SetUp() override { ZVLIBLOAD(0, 0); }
    RecordingHost host;
};

TEST_F(Frame, OlderHostGetsAnErrorAndNoRegistration) {
    struct Case {
        int16_t version;
        uint16_t base;
        uint16_t expected;
    } cases[] = {
        {11, 0, 0xFFFF},
        {11, 100, 99},
        {-1, 0, 0xFFFF},
        {0, 1, 0xFFFF},  // base - 1 would be 0, success: the answer stays an error
    };
    for (const Case &c : cases) {
        ZVLIBLOAD(0x12345678, c.base);
        host.version = c.version;
        host.requests.clear();
        EXPECT_EQ(host.Reset(), c.expected) << c.version << " " << c.base;
        ASSERT_EQ(host.requests.size(), 1u);
        EXPECT_EQ(host.requests[0].op, HSVC_GET_VERSION);
        EXPECT_EQ(host.requests[0].target, nullptr);
        EXPECT_EQ(host.requests[0].value, 0);
    }
}

TEST_F(Frame, HostOfVersion12SeesEveryFunctionThenTheConstants) {
    for (int16_t version : {12, 13, 0x7FFF}) {
        host.version = version;
        host.requests.clear();
        ASSERT_EQ(host.Reset(0x0102), 0);
        std::vector<Request> regs = host.RequestsOf(HSVC_REGISTER);
        ASSERT_EQ(regs.size(), kFunctionCount + 2u);
        for (int i = 0; i < kFunctionCount; ++i) {
            EXPECT_EQ(regs[i].name, kFunctions[i].name);
            EXPECT_EQ(regs[i].type, TYPE_FUNCTION);
            EXPECT_EQ(regs[i].aux, 0);
            EXPECT_EQ(regs[i].value, (0x0102 << 16) + i);
        }
        EXPECT_EQ(regs[kFunctionCount].name, "WINDOW_SHOW");
        EXPECT_EQ(regs[kFunctionCount].type, TYPE_INT);
        EXPECT_EQ(regs[kFunctionCount].value, 5);
        EXPECT_EQ(regs[kFunctionCount + 1].name, "WINDOW_HIDE");
        EXPECT_EQ(regs[kFunctionCount + 1].type, TYPE_INT);
        EXPECT_EQ(regs[kFunctionCount + 1].value, 0);
    }
    // Each reset registers everything again.
    host.requests.clear();
    ASSERT_EQ(host.Reset(0xFFFF), 0);
    std::vector<Request> regs = host.RequestsOf(HSVC_REGISTER);
    ASSERT_EQ(regs.size(), kFunctionCount + 2u);
    EXPECT_EQ(static_cast<uint32_t>(regs[kFunctionCount - 1].value), 0xFFFF0000u + kFunctionCount - 1);
}

TEST_F(Frame, RefusedRegistrations) {
    struct Case {
        std::map<std::string, uint16_t> refusals;
        uint16_t expected;
        std::vector<std::string> lastNames;  // the final requests, in order
        size_t count;
    } cases[] = {
        // A refused constant is the answer, and the next one is not offered.
        {{{"WINDOW_SHOW", 7}}, 7, {kFunctions[kFunctionCount - 1].name, "WINDOW_SHOW"}, kFunctionCount + 1u},
        {{{"WINDOW_HIDE", 3}}, 3, {"WINDOW_SHOW", "WINDOW_HIDE"}, kFunctionCount + 2u},
        // A refused function ends the functions; the constants are still
        // offered and the refusal is the answer.
        {{{"INSTR", 9}}, 9, {"INSTR", "WINDOW_SHOW", "WINDOW_HIDE"}, 6},
        {{{"INSTR", 9}, {"WINDOW_HIDE", 4}}, 4, {"INSTR", "WINDOW_SHOW", "WINDOW_HIDE"}, 6},
    };
    for (const Case &c : cases) {
        host.refusals = c.refusals;
        host.requests.clear();
        EXPECT_EQ(host.Reset(), c.expected);
        std::vector<Request> regs = host.RequestsOf(HSVC_REGISTER);
        ASSERT_EQ(regs.size(), c.count);
        for (size_t i = 0; i < c.lastNames.size(); ++i)
            EXPECT_EQ(regs[regs.size() - c.lastNames.size() + i].name, c.lastNames[i]);
    }
}

TEST_F(Frame, TooFewArgumentsAnswerWithoutAnyServiceRequest) {
    for (uint16_t index = 0; index < kFunctionCount; ++index) {
        for (int itemCount = 0; itemCount <= kFunctions[index].required; ++itemCount) {
            if (kFunctions[index].required == 0) break;
            std::vector<Arg> args(6, Arg::Text("x"));
            EXPECT_EQ(host.Call(index, args, itemCount), ERR_TOO_FEW_ARGS) << kFunctions[index].name;
            EXPECT_TRUE(host.requests.empty()) << kFunctions[index].name;
            EXPECT_EQ(host.block.resultType, TYPE_INT);
        }
    }
    // The short entry tests the same count.
    host.Call(3, {Arg::Text("ab"), Arg::Text("b")});
    host.requests.clear();
    host.block.itemCount = 2;
    EXPECT_EQ(ZVLIBSFUNC(&host.block, 0, 3, host.Service(), 0), ERR_TOO_FEW_ARGS);
    EXPECT_TRUE(host.requests.empty());
    // A function that needs none is served whatever the count.
    for (uint16_t index : {19, 20}) {
        EXPECT_EQ(host.Call(index, {}, 0), 0) << kFunctions[index].name;
        EXPECT_EQ(host.resultType, TYPE_STRING) << kFunctions[index].name;
    }
}

TEST_F(Frame, IndexOutsideTheTableIsRefused) {
    // The first index past the library's own list, wherever that ends.
    for (uint16_t index : {FUNCTION_COUNT, FUNCTION_COUNT + 1, 0x7FFF, 0xFFFF}) {
        EXPECT_EQ(host.Call(index, {Arg::Text("x")}), ERR_BAD_CALL);
        EXPECT_TRUE(host.requests.empty());
    }
    EXPECT_EQ(ZVLIBFUNC(0, nullptr, 1, host.Service(), 0), ERR_BAD_CALL);
}

int otherRequests = 0;
intptr_t CALLBACK OtherService(uint16_t op, void *, const char *, uint16_t, uint16_t, intptr_t) {
    ++otherRequests;
    static char text[] = "B";
    return op == HSVC_GET_STRING_ARG ? reinterpret_cast<intptr_t>(text) : 0;
}

TEST_F(Frame, DispatchKeepsTheLatestServiceAndWindow) {
    host.Call(1, {Arg::Text("A")});
    EXPECT_EQ(hostWindow, 0x1234);
    EXPECT_EQ(host.resultValue, 65);
    // A call through another service reaches only that one.
    host.requests.clear();
    EXPECT_EQ(ZVLIBFUNC(0, &host.block, 1, OtherService, 0x0042), 0);
    EXPECT_EQ(otherRequests, 2);
    EXPECT_TRUE(host.requests.empty());
    EXPECT_EQ(hostService, OtherService);
    EXPECT_EQ(hostWindow, 0x0042);
}

// A host whose service, asked for the first argument of INSTR, first calls
// VAL through OtherService (a callback of the host calling in again).
struct NestingHost {
    CallBlock block{};
    char stack[40] = {};
    int requests = 0;
    int nestedAnswer = -1;
} nesting;

intptr_t CALLBACK NestingService(uint16_t op, void *target, const char *, uint16_t, uint16_t, intptr_t) {
    ++nesting.requests;
    static char texts[][4] = {"abc", "c"};
    if (op != HSVC_GET_STRING_ARG) return 0;
    if (target == nesting.block.argTop - ZV_SLOT_SIZE) {
        CallBlock inner{};
        inner.itemCount = 2;
        inner.argTop = nesting.stack + 10;
        nesting.nestedAnswer = ZVLIBFUNC(0, &inner, 1, OtherService, 0x0077);
        return reinterpret_cast<intptr_t>(texts[0]);
    }
    return reinterpret_cast<intptr_t>(texts[1]);
}

TEST_F(Frame, NestedCallLeavesTheOpenCallItsOwnServiceAndWindow) {
    nesting.block.itemCount = 3;
    nesting.block.argTop = nesting.stack + 30;
    otherRequests = 0;
    EXPECT_EQ(ZVLIBFUNC(0, &nesting.block, 3, NestingService, 0x0055), 0);
    EXPECT_EQ(nesting.nestedAnswer, 0);
    EXPECT_EQ(otherRequests, 2);     // the nested VAL's argument and result
    EXPECT_EQ(nesting.requests, 3);  // both of INSTR's arguments and its result
    EXPECT_EQ(hostService, NestingService);
    EXPECT_EQ(hostWindow, 0x0055);
}

intptr_t CALLBACK ThrowingService(uint16_t op, void *, const char *, uint16_t, uint16_t, intptr_t) {
    if (op == HSVC_GET_VERSION) return 12;
    throw std::runtime_error("the service failed");
}

TEST_F(Frame, NoExceptionLeavesAnEntry) {
    CallBlock block{};
    char stack[20] = {};
    block.itemCount = 2;
    block.argTop = stack + 10;
    EXPECT_EQ(ZVLIBFUNC(0, &block, 1, ThrowingService, 0), ERR_BAD_CALL);
    EXPECT_EQ(ZVLIBSFUNC(&block, 0, 4, ThrowingService, 0), ERR_BAD_CALL);
    EXPECT_EQ(ZVLIBRESET(1, ThrowingService), 0xFFFF);
    // The calls ended: the next one is no nested call of theirs.
    host.Call(1, {Arg::Text("A")});
    EXPECT_EQ(hostService, host.Service());
}

TEST_F(Frame, ShortFunctionEntryUsesThePointerAsTheCallBlock) {
    host.Call(1, {Arg::Text("A")});  // sets up the host's stack and block
    host.requests.clear();
    host.block.resultType = 0x55;
    EXPECT_EQ(ZVLIBSFUNC(&host.block, 0xBEEF, 1, host.Service(), 0x4321), 0);
    EXPECT_EQ(host.resultValue, 65);
    EXPECT_EQ(host.block.resultType, 0x55);  // left as the host set it
    EXPECT_EQ(hostWindow, 0x4321);
    EXPECT_EQ(ZVLIBSFUNC(nullptr, 0xBEEF, 1, host.Service(), 0), ERR_BAD_CALL);
    EXPECT_EQ(ZVLIBSFUNC(&host.block, 0, FUNCTION_COUNT, host.Service(), 0), ERR_BAD_CALL);
}

TEST_F(Frame, VersionFillsTheBufferOnlyWhenTheNameFits) {
    for (uint16_t size : {0, 1, 5, 6, 7, 256}) {
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        uint16_t version = 0;
        EXPECT_EQ(ZVGETVERSION(&version, buffer, size), 0);
        EXPECT_EQ(version, LIBRARY_VERSION);
        if (size >= 6) {
            EXPECT_STREQ(buffer, "ZVEXT");
            EXPECT_EQ(buffer[6], '#');
        } else {
            EXPECT_EQ(buffer[0], '#') << size;
        }
    }
}

TEST_F(Frame, ModuleEntries) {
    // The system's load ran LIBMAIN with the module's own instance.
    EXPECT_NE(libraryInstance, 0);
    HINSTANCE self = libraryInstance;
    EXPECT_EQ(LIBMAIN(0x0999, 1, 1024, ""), 1);
    EXPECT_EQ(libraryInstance, 0x0999);
    LIBMAIN(self, 0, 1024, "");
    EXPECT_EQ(WEP(0), 1);
    EXPECT_EQ(ZVLIBLOAD(0, 42), 0);
    EXPECT_EQ(errorBase, 42);
}

TEST_F(Frame, AccessRoutinesAddressTheSlotsBelowTheTop) {
    host.Call(3, {Arg::Text("ab"), Arg::Text("b"), Arg::Text("unused")});
    std::vector<Request> args = host.RequestsOf(HSVC_GET_STRING_ARG);
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[0].target, host.block.argTop - 10);
    EXPECT_EQ(args[1].target, host.block.argTop - 20);
    std::vector<Request> results = host.RequestsOf(HSVC_SET_RESULT);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].target, &host.block);
    EXPECT_EQ(host.requests.back().op, HSVC_SET_RESULT);  // the last step
}

}  // namespace
