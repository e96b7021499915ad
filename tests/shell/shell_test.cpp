// The shell's decisions, window procedure, entry point and print job, run
// against the recording platform.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fake_platform.h"
#include "shell.h"
#include "vellum.h"

namespace {

// Handles are turned into decimal text just as the platform logs them, so expected call strings
// can be joined from these pieces.
const std::string kWindow = std::to_string((uintptr_t)fake::mainWindow);
const std::string kPaintDc = std::to_string((uintptr_t)fake::paintDc);
const std::string kPrinterDc = std::to_string((uintptr_t)fake::printerDc);

// Fixture for tests that go through the recording platform. Both that platform's state and the
// shell's client size are globals that outlive a test, so they are cleared before each one.
class Shell : public ::testing::Test {
protected:
    void SetUp() override {
        fake::Reset();
        cxClient = 0;
        cyClient = 0;
    }
    // Calls the window procedure directly, with no queue or dispatch in between, so the log holds
    // just what handling this one message caused.
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return MainWndProc(fake::mainWindow, message, wParam, lParam);
    }
};

// Needs no fixture, since the choice depends only on the two arguments. The default rows matter as
// much as the others: MAKELONG(1, 1) is 65537, which must not be taken for command 1, and a wParam
// of 1 means print only under WM_COMMAND, not under WM_SYSCOMMAND.
TEST(ChooseAction, MessagesAndCommands) {
    struct Case {
        UINT message;
        WPARAM wParam;
        ShellAction action;
    } cases[] = {
        {WM_DESTROY, 0, ACTION_QUIT},
        {WM_SIZE, 0, ACTION_RECORD_SIZE},
        {WM_PAINT, 0, ACTION_PAINT},
        {WM_COMMAND, 1, ACTION_PRINT},
        {WM_COMMAND, 2, ACTION_EXIT},
        {WM_COMMAND, 3, ACTION_ABOUT},
        // The whole wParam must match: a nonzero high word is no command.
        {WM_COMMAND, (WPARAM)MAKELONG(1, 1), ACTION_DEFAULT},
        {WM_COMMAND, (WPARAM)MAKELONG(3, 0x8000), ACTION_DEFAULT},
        {WM_COMMAND, 0, ACTION_DEFAULT},
        {WM_COMMAND, 4, ACTION_DEFAULT},
        {WM_CLOSE, 0, ACTION_DEFAULT},
        {WM_ERASEBKGND, 0, ACTION_DEFAULT},
        {WM_SYSCOMMAND, 1, ACTION_DEFAULT},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChooseAction(c.message, c.wParam), c.action) << c.message << " " << c.wParam;
}

// The last row guards against sign extension: read as signed words, 0xFFFF and 0x8000 would come
// out as -1 and -32768 instead of 65535 and 32768. Its cast through DWORD keeps the upper half of
// a 64-bit LPARAM zero.
TEST(ClientSize, LowWordWidthHighWordHeightUnsigned) {
    struct Case {
        LPARAM lParam;
        int width, height;
    } cases[] = {
        {MAKELONG(640, 480), 640, 480},
        {0, 0, 0},
        {(LPARAM)(DWORD)MAKELONG(0xFFFF, 0x8000), 65535, 32768},
    };
    for (const Case &c : cases) {
        // Starting from -1, which no row expects, makes an output that was left unwritten fail,
        // even in the 0 by 0 row.
        int w = -1, h = -1;
        ClientSizeFromLParam(c.lParam, &w, &h);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
}

// The rows fix the separators: the device name ends at a comma only, so "Office Printer" keeps its
// space, while driver and port end at a comma or a space. Runs of separators count as one, and
// whatever follows the port, such as ",15,45", is ignored.
TEST(PrinterEntry, SplitsIntoDeviceDriverPort) {
    struct Case {
        const char *entry, *device, *driver, *port;
    } cases[] = {
        {"Office Printer,PRNDRV,LPT1:", "Office Printer", "PRNDRV", "LPT1:"},
        {"Office Printer, PRNDRV, LPT1:", "Office Printer", "PRNDRV", "LPT1:"},
        {"Office Printer,PRNDRV,LPT1:,15,45", "Office Printer", "PRNDRV", "LPT1:"},
        {"Office Printer,PRNDRV LPT1:", "Office Printer", "PRNDRV", "LPT1:"},
        {"Office Printer,PRNDRV", "Office Printer", "PRNDRV", nullptr},
        {",PRNDRV,LPT1:", "PRNDRV", "LPT1:", nullptr},  // the leading comma is skipped
        {",,,", nullptr, nullptr, nullptr},
        {"", nullptr, nullptr, nullptr},
        {"queue,CUPS,cups-pdf:/", "queue", "CUPS", "cups-pdf:/"},
        {"Only a device", "Only a device", nullptr, nullptr},
        {"Dev,,  ,, DRV ,,PORT  ", "Dev", "DRV", "PORT"},
    };
    for (const Case &c : cases) {
        char buffer[80];
        // The splitter takes a writable buffer, so the literal is copied first; a new row must fit
        // in 79 characters and the terminator.
        std::strcpy(buffer, c.entry);
        char *device = nullptr, *driver = nullptr, *port = nullptr;
        BOOL ok = SplitPrinterEntry(buffer, &device, &driver, &port);
        SCOPED_TRACE(c.entry);
        // Success means that all three parts were found. An entry that stops early still yields
        // the parts before the gap, as "Office Printer,PRNDRV" does, but the result is FALSE.
        EXPECT_EQ(ok, c.port != nullptr);
        EXPECT_STREQ(device, c.device);
        // After the first missing part nothing is required of the later ones, so they are compared
        // only while the part before them is expected.
        if (c.device) {
            EXPECT_STREQ(driver, c.driver);
        }
        if (c.driver) {
            EXPECT_STREQ(port, c.port);
        }
    }
}

// The position is kept between calls: a text pointer starts a scan and null carries on with the
// last one. Only one scan can therefore be in progress, and starting another abandons it.
TEST(Tokenizer, KeepsItsPositionAndStopsAtTheEnd) {
    char text[] = "a,b";
    EXPECT_STREQ(NextToken(text, ","), "a");
    EXPECT_STREQ(NextToken(nullptr, ","), "b");
    EXPECT_EQ(NextToken(nullptr, ","), nullptr);
    EXPECT_EQ(NextToken(nullptr, ","), nullptr);  // stays at the end
    // A new start forgets the old scan.
    char other[] = "  x y";
    EXPECT_STREQ(NextToken(other, " "), "x");
    EXPECT_STREQ(NextToken(nullptr, " "), "y");
}

TEST(DocumentName, ClassNameAndSuffixCutToTheBuffer) {
    char name[80];
    BuildDocumentName(name, sizeof name, "Sizeprobe4");
    EXPECT_STREQ(name, "Sizeprobe4: Printing");

    // The guard lies directly behind the buffer, as char arrays need no padding, so a write even
    // one byte too far would replace a G.
    struct {
        char buffer[80];
        char guard[8];
    } cut;
    // Filling the buffer as well means the terminator has to come from the function; a leftover
    // zero can't stand in for it.
    std::memset(&cut, 'G', sizeof cut);
    // With 120 characters the name alone overfills the 80 bytes, so 79 of them remain and the
    // suffix is lost altogether.
    std::string longName(120, 'N');
    BuildDocumentName(cut.buffer, sizeof cut.buffer, longName.c_str());
    EXPECT_EQ(std::strlen(cut.buffer), 79u);
    EXPECT_EQ(std::string(cut.guard, 8), std::string(8, 'G'));

    // Here the cut falls inside the suffix: 15 characters fit, 10 go to the name and 5 to ": Pri".
    char tight[16];
    BuildDocumentName(tight, sizeof tight, "Sizeprobe4");
    EXPECT_STREQ(tight, "Sizeprobe4: Pri");
}

// Paints on both sides of the size message, which shows that the page gets the recorded size at
// the time of painting and that BeginPaint and EndPaint enclose it each time.
TEST_F(Shell, SizeIsRecordedAndHandedToThePage) {
    Send(WM_PAINT);  // before any WM_SIZE the area is 0 by 0
    EXPECT_EQ(Send(WM_SIZE, SIZE_RESTORED, MAKELONG(640, 480)), 0);
    EXPECT_EQ(Send(WM_PAINT), 0);
    EXPECT_EQ(fake::Calls(), "BeginPaint; PaintTestPage(" + kWindow + "," + kPaintDc +
                                 ",0,0); EndPaint; "
                                 "BeginPaint; PaintTestPage(" +
                                 kWindow + "," + kPaintDc + ",640,480); EndPaint");
}

TEST_F(Shell, CommandsAboutExitAndDestroy) {
    EXPECT_EQ(Send(WM_COMMAND, IDM_ABOUT), 0);
    // Exit only sends message 16, WM_CLOSE, to the window. The fake SendMessageA delivers nothing,
    // so WM_DESTROY has to be sent by hand to reach PostQuitMessage.
    EXPECT_EQ(Send(WM_COMMAND, IDM_EXIT), 0);
    EXPECT_EQ(Send(WM_DESTROY), 0);
    EXPECT_EQ(fake::Calls(), std::string("MessageBoxA(") + AboutText +
                                 "|TestProbe|64); "
                                 "SendMessageA(16,0,0); PostQuitMessage(0)");
    // The About text is two lines: the program line, then a credit line.
    const char *lf = std::strchr(AboutText, '\n');
    // Stops the test here if there is no line break, because the checks below use the pointer.
    ASSERT_NE(lf, nullptr);
    EXPECT_EQ(std::string(AboutText, lf), "Vellum Demonstration Program");
    EXPECT_GT(std::strlen(lf + 1), 0u);
    EXPECT_EQ(std::strchr(lf + 1, '\n'), nullptr);
}

TEST_F(Shell, EverythingElseGoesToTheDefaultWithItsResult) {
    // An unusual result shows that the default procedure's answer is passed on rather than
    // replaced by 0. In the log 273 is WM_COMMAND and 65537 is MAKELONG(1, 1), so the arguments
    // must arrive unchanged too.
    fake::state.defResult = 77;
    EXPECT_EQ(Send(WM_COMMAND, MAKELONG(1, 1), 5), 77);
    EXPECT_EQ(Send(WM_COMMAND, 4, 6), 77);
    EXPECT_EQ(Send(WM_CLOSE), 77);
    EXPECT_EQ(fake::Calls(), "DefWindowProcA(" + kWindow + ",273,65537,5); DefWindowProcA(" + kWindow +
                                 ",273,4,6); DefWindowProcA(" + kWindow + ",16,0,0)");
}

TEST_F(Shell, PrintCommandShowsTheFailureBoxOnlyOnFailure) {
    struct Case {
        const char *entry;
        bool boxShown;
    } cases[] = {
        {"Office Printer,PRNDRV,LPT1:", false}, {nullptr, true},  // missing entry
    };
    for (const Case &c : cases) {
        fake::Reset();
        fake::state.profileEntry = c.entry;
        // A start other than 0 shows that the count is brought back to where it was and not just
        // set: it goes 3, 4, 3.
        fake::state.cursorCount = 3;
        EXPECT_EQ(Send(WM_COMMAND, IDM_PRINT), 0);
        const auto &calls = fake::state.calls;
        // Five is the shortest run, the one with the missing entry: two cursor calls, the profile
        // read and two cursor calls again. The assertion also protects the indexing that follows.
        ASSERT_GE(calls.size(), 5u);
        EXPECT_EQ(calls[0], "SetCursor(wait)");
        EXPECT_EQ(calls[1], "ShowCursor(TRUE)");
        size_t boxes = 0, lastCursor = 0;
        for (size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].rfind("MessageBoxA", 0) == 0) {
                ++boxes;
                EXPECT_EQ(calls[i], "MessageBoxA(Error encountered during printing|TestProbe|64)");
                EXPECT_GT(i, lastCursor);  // only after the cursor is back
            }
            if (calls[i] == "SetCursor(arrow)") lastCursor = i;
        }
        EXPECT_EQ(boxes, c.boxShown ? 1u : 0u) << fake::Calls();
        // The restoring steps mirror the first two in reverse: the display count drops first, then
        // the arrow comes back.
        EXPECT_EQ(calls[lastCursor - 1], "ShowCursor(FALSE)");
        EXPECT_EQ(fake::state.cursor, fake::arrowCursor);
        EXPECT_EQ(fake::state.cursorCount, 3);
    }
}

TEST_F(Shell, WinMainRegistersCreatesShowsAndLoops) {
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(0x400000);
    MSG first{};
    first.message = WM_COMMAND;
    MSG quit{};
    quit.message = WM_QUIT;
    quit.wParam = 0;
    // One ordinary message and then the quit: the first must be translated and dispatched, while
    // the second ends the loop and must be neither.
    fake::state.messages = {first, quit};

    EXPECT_EQ(WinMain(instance, nullptr, const_cast<char *>("ignored"), SW_SHOWMAXIMIZED), 0);

    const WNDCLASSA &c = fake::state.registered;
    EXPECT_EQ(c.style, (UINT)(CS_HREDRAW | CS_VREDRAW));
    EXPECT_EQ(c.style, 3u);
    EXPECT_EQ(c.lpfnWndProc, &MainWndProc);
    EXPECT_EQ(c.cbClsExtra, 0);
    EXPECT_EQ(c.cbWndExtra, 0);
    EXPECT_EQ(c.hInstance, instance);
    // The fake builds the icon handle from the identifier, so asking again gives an equal value.
    // Neither this lookup nor the stock brush one is logged, so they don't disturb the call list
    // compared below.
    EXPECT_EQ(c.hIcon, LoadIconA(nullptr, IDI_APPLICATION));
    EXPECT_EQ(c.hCursor, fake::arrowCursor);
    EXPECT_EQ(c.hbrBackground, (HBRUSH)GetStockObject(WHITE_BRUSH));
    EXPECT_STREQ(c.lpszMenuName, "Vellum");
    EXPECT_STREQ(c.lpszClassName, "TestProbe");

    const std::string useDefault = std::to_string(CW_USEDEFAULT);
    // The whole startup order is fixed here: register, create, show, update, then the loop.
    // ShowWindow(3) is SW_SHOWMAXIMIZED handed through from WinMain's argument, and 4194304 is the
    // instance handle 0x400000 in decimal.
    EXPECT_EQ(fake::Calls(),
              "RegisterClassA; CreateWindowExA(0,TestProbe,TestProbe:  KERNIX Test Program # 0," +
                  std::to_string(WS_OVERLAPPEDWINDOW) + "," + useDefault + "," + useDefault + "," +
                  useDefault + "," + useDefault +
                  ",0,0,4194304,0); ShowWindow(3); UpdateWindow; "
                  "GetMessageA; TranslateMessage(273); DispatchMessageA(273); GetMessageA");
}

TEST_F(Shell, WinMainReturnsTheQuitMessagesCode) {
    MSG quit{};
    quit.message = WM_QUIT;
    // The fake's own quit message for an empty queue carries 0, so a result of 7 can only come
    // from this message's wParam.
    quit.wParam = 7;
    fake::state.messages = {quit};
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, SW_SHOWDEFAULT), 7);
}

TEST_F(Shell, WinMainWithoutAWindowEndsAtOnceWithAFailureCode) {
    // No window means no WM_DESTROY, so the loop would wait for ever.
    fake::state.createWindowFails = true;
    // Had the loop been entered, the fake's empty queue would have ended it with 0, so the code 1
    // and the absence of GetMessageA both show that it was skipped.
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, SW_SHOWDEFAULT), 1);
    EXPECT_EQ(fake::Calls().find("GetMessageA"), std::string::npos) << fake::Calls();
}

// PrintTestPage: the calls each outcome makes, and its result.
TEST_F(Shell, PrintJobStepsForEachOutcome) {
    // The steps shared by the jobs that get a printer context. The run of commas after "device" is
    // the default ",,," between its own separators; it splits into no parts at all, so a missing
    // entry fails before any context is created.
    const std::string open =
        "GetProfileStringA(windows,device,,,,,80); CreateDCA(PRNDRV|Office Printer|LPT1:|null); "
        "GetDeviceCaps(HORZRES); GetDeviceCaps(VERTRES); ";
    // The page is painted at the size reported by the two capability queries, 4800 by 6600 from
    // the fake's defaults, and not at the window's client size.
    const std::string page = "PaintTestPage(" + kWindow + "," + kPrinterDc + ",4800,6600); ";
    // The rows pin down the cleanup. Once a context exists DeleteDC comes last, whatever fails.
    // Once StartDocA has succeeded EndDoc is called, even if StartPage or EndPage fails; if
    // StartDocA itself fails it is not. A failed StartPage skips both the painting and EndPage.
    // Zero and negative results count as failure and any positive one as success, so job number 42
    // passes.
    struct Case {
        const char *what;
        const char *entry;
        bool createFails;
        int startDoc, startPage, endPage, endDoc;
        BOOL result;
        std::string calls;
    } cases[] = {
        {"success", "Office Printer,PRNDRV,LPT1:", false, 1, 1, 1, 1, TRUE,
         open + "StartDocA; StartPage; " + page + "EndPage; EndDoc; DeleteDC"},
        {"no entry", nullptr, false, 1, 1, 1, 1, FALSE, "GetProfileStringA(windows,device,,,,,80)"},
        {"no driver", "Office Printer", false, 1, 1, 1, 1, FALSE, "GetProfileStringA(windows,device,,,,,80)"},
        {"no port", "Office Printer,PRNDRV", false, 1, 1, 1, 1, FALSE,
         "GetProfileStringA(windows,device,,,,,80)"},
        {"no context", "Office Printer,PRNDRV,LPT1:", true, 1, 1, 1, 1, FALSE,
         "GetProfileStringA(windows,device,,,,,80); CreateDCA(PRNDRV|Office Printer|LPT1:|null)"},
        {"StartDocA 0", "Office Printer,PRNDRV,LPT1:", false, 0, 1, 1, 1, FALSE,
         open + "StartDocA; DeleteDC"},
        {"StartDocA -1", "Office Printer,PRNDRV,LPT1:", false, SP_ERROR, 1, 1, 1, FALSE,
         open + "StartDocA; DeleteDC"},
        {"StartPage 0", "Office Printer,PRNDRV,LPT1:", false, 1, 0, 1, 1, FALSE,
         open + "StartDocA; StartPage; EndDoc; DeleteDC"},
        {"EndPage -1", "Office Printer,PRNDRV,LPT1:", false, 1, 1, -1, 1, FALSE,
         open + "StartDocA; StartPage; " + page + "EndPage; EndDoc; DeleteDC"},
        {"EndDoc 0", "Office Printer,PRNDRV,LPT1:", false, 1, 1, 1, 0, FALSE,
         open + "StartDocA; StartPage; " + page + "EndPage; EndDoc; DeleteDC"},
        {"job number as success", "Office Printer,PRNDRV,LPT1:", false, 42, 5, 5, 5, TRUE,
         open + "StartDocA; StartPage; " + page + "EndPage; EndDoc; DeleteDC"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the test, not once for a row, so the log and the results have to be
        // cleared here.
        fake::Reset();
        fake::state.profileEntry = c.entry;
        fake::state.createDcFails = c.createFails;
        fake::state.startDocResult = c.startDoc;
        fake::state.startPageResult = c.startPage;
        fake::state.endPageResult = c.endPage;
        fake::state.endDocResult = c.endDoc;
        // Any nonzero BOOL is true, so both sides are reduced to true or false before they are
        // compared.
        EXPECT_EQ(PrintTestPage(fake::mainWindow) != 0, c.result != 0);
        EXPECT_EQ(fake::Calls(), c.calls);
    }
}

TEST_F(Shell, PrintJobRecordAndRereadProfile) {
    fake::state.profileEntry = "First,PRNDRV,LPT1:";
    EXPECT_TRUE(PrintTestPage(fake::mainWindow));
    EXPECT_EQ(fake::state.docName, "TestProbe: Printing");
    // The three-member form: 12 bytes on 32-bit Windows.
    EXPECT_EQ(fake::state.docCbSize, (int)offsetof(DOCINFOA, lpszDatatype));
    // The field starts as "unset", so null here shows that StartDocA was reached and was given no
    // output file.
    EXPECT_EQ(fake::state.docOutput, nullptr);

    // The second job reads the profile again and goes to the new printer.
    fake::state.calls.clear();
    // Only the log was cleared, not the whole state, so the second job follows the first as it
    // would in a running shell, and a printer remembered from the first would show up.
    fake::state.profileEntry = "Second,OTHER,COM2:";
    EXPECT_TRUE(PrintTestPage(fake::mainWindow));
    EXPECT_NE(fake::Calls().find("CreateDCA(OTHER|Second|COM2:|null)"), std::string::npos);
    EXPECT_EQ(fake::Calls().find("PaintTestPage"), fake::Calls().rfind("PaintTestPage"));  // one page
}

TEST_F(Shell, LongProfileEntryIsCutTo79Characters) {
    // The port keeps what is left of it after the cut: 4 of its 12 characters.
    std::string entry = std::string(70, 'D') + ",DRV,PORTNAMELONG";
    // The state keeps the bare pointer, so the string must stay alive and unchanged until the job
    // has run. The 70 D's and ",DRV," use 75 of the 79 characters, which leaves "PORT".
    fake::state.profileEntry = entry.c_str();
    EXPECT_TRUE(PrintTestPage(fake::mainWindow));
    EXPECT_NE(fake::Calls().find("CreateDCA(DRV|" + std::string(70, 'D') + "|PORT|null)"), std::string::npos);
}

}  // namespace
