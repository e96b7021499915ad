// The Linux layer's display-free half: the program's menu resource, the
// system profile, printer contexts writing PDF files, the message queue
// without windows, the cursor count, and the shell's print job run on it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <windows.h>

#include "cups.h"
#include "display_screen.h"
#include "memory_dc.h"
#include "printing.h"
#include "profile.h"
#include "resources.h"
#include "screen.h"
#include "shell.h"
#include "trace.h"

// The program side for PrintTestPage: an identity and a page that notes the
// area it was given.
const char ProgramClassName[] = "Sizeprobe4";
const char ProgramWindowTitle[] = "Sizeprobe4:  KERNIX Test Program # 4";
// The sizes start at -1, which no real page area can equal, so a page that was never painted can't
// pass the size checks. TheShellsJobOnTheLayer sets pageCalls back to 0 before each job.
static int pageWidth = -1, pageHeight = -1, pageCalls = 0;
// PrintTestPage calls this for the page it prints. The text length passed is 20 characters,
// without the closing NUL.
void PaintTestPage(HWND, HDC dc, int width, int height) {
    pageWidth = width;
    pageHeight = height;
    ++pageCalls;
    TextOutA(dc, 100, 100, "This 12.0 point font", 20);
}

namespace {

// The static is filled on the first call and kept, so every test shares one folder. The pattern is
// a local array, not a literal, because mkdtemp writes the chosen name over its six X characters.
std::string TempDir() {
    static std::string dir = [] {
        char pattern[] = "/tmp/sp-platform-test-XXXXXX";
        return std::string(mkdtemp(pattern));
    }();
    return dir;
}

// The stream is a temporary that closes at the end of its statement, so the text is on disk before
// the path is returned. Writing to a name again replaces the old contents, which the shell test
// relies on.
std::string WriteFile(const std::string &name, const std::string &text) {
    std::string path = TempDir() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// A file that can't be opened gives an empty string instead of an error. A missing PDF therefore
// fails the "%PDF-" comparison, but a check that some text is absent would hold for it.
std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class Environment : public ::testing::Environment {
    void SetUp() override {
        // No CUPS server answers here, whatever the machine has.
        setenv("CUPS_SERVER", "127.0.0.1:1", 1);
        // libcups takes the user's default destination from these two variables, so a developer's
        // own settings would otherwise change the results.
        unsetenv("LPDEST");
        unsetenv("PRINTER");
        unsetenv("SIZEPROBE_EVENT_LOG");
        setenv("SIZEPROBE_WIN_INI", "", 1);
    }
};
// Registration happens while statics are initialised, ahead of RUN_ALL_TESTS, so SetUp runs before
// the first test. googletest takes ownership of the object and deletes it.
const auto *environment = ::testing::AddGlobalTestEnvironment(new Environment);

TEST(Resources, TheMenuIsTheOnlyResource) {
    const auto &entries = win32::ProgramResources();
    // ASSERT and not EXPECT, because the checks below index entry 0.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].type.isOrdinal);
    EXPECT_EQ(entries[0].type.ordinal, core::res::kTypeMenu);
    EXPECT_EQ(entries[0].name.name, "VELLUM");
    EXPECT_EQ(entries[0].language, 1033);
}

// The stored name is "VELLUM" and the lookup asks for "Vellum". The separator counts as an item of
// its own, so File has three items although only two carry a command id.
TEST(Resources, MenuLoadsByNameIgnoringCase) {
    std::vector<win32::MenuItem> menu;
    ASSERT_TRUE(win32::LoadProgramMenu("Vellum", &menu));
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].text, "&File");
    EXPECT_TRUE(menu[0].popup());
    ASSERT_EQ(menu[0].items.size(), 3u);
    EXPECT_EQ(menu[0].items[0].text, "&Print");
    EXPECT_EQ(menu[0].items[0].id, 1);
    EXPECT_TRUE(menu[0].items[1].separator);
    EXPECT_EQ(menu[0].items[2].text, "E&xit");
    EXPECT_EQ(menu[0].items[2].id, 2);
    EXPECT_EQ(menu[1].text, "&Help");
    ASSERT_EQ(menu[1].items.size(), 1u);
    EXPECT_EQ(menu[1].items[0].text, "&About Vellum...");
    EXPECT_EQ(menu[1].items[0].id, 3);

    std::vector<win32::MenuItem> none;
    EXPECT_FALSE(win32::LoadProgramMenu("Other", &none));
    // The menu is stored under a name, so asking for ordinal 1 must find nothing.
    EXPECT_FALSE(win32::LoadProgramMenu(MAKEINTRESOURCEA(1), &none));
}

TEST(Resources, DamagedImagesAreRefusedWithinTheirBytes) {
    const auto &entries = win32::ProgramResources();
    const core::res::Entry &menu = entries[0];
    // Every cut of the menu template is refused (or read whole), never read past.
    for (size_t n = 0; n < menu.size; ++n) {
        // The copy holds exactly n bytes, so a read beyond the cut leaves the heap block, where a
        // memory checker can notice it. The loop stops one byte short of the full template, and
        // each shorter length has to fail, the empty one included.
        std::vector<uint8_t> cut(menu.data, menu.data + n);
        std::vector<win32::MenuItem> items;
        EXPECT_FALSE(win32::ParseMenuTemplate(cut.data(), cut.size(), &items)) << n;
    }
    // A .res image cut anywhere inside its menu entry.
    std::vector<uint8_t> image(32, 0);
    const uint8_t empty[32] = {0, 0, 0, 0, 0x20, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0};
    std::memcpy(image.data(), empty, 32);
    // n runs from 33 to 63: the complete 32-byte start, followed by 1 to 31 filler bytes of 0x41.
    // The return value is left open, since the point is only that the call comes back.
    for (size_t n = 33; n < 32 + 32; ++n) {
        std::vector<uint8_t> cut(image);
        cut.resize(n, 0x41);
        std::vector<core::res::Entry> parsed;
        core::res::ReadEntries(cut.data(), cut.size(), &parsed);  // must not crash or overread
    }
    // A header that claims more data than there is.
    std::vector<uint8_t> lying = image;
    const uint8_t header[] = {0xFF, 0xFF, 0, 0, 0x20, 0, 0, 0, 0xFF, 0xFF, 4, 0, 0xFF, 0xFF, 1, 0};
    lying.insert(lying.end(), header, header + sizeof header);
    // The image is now 32 + 16 + 16 = 64 bytes. Beyond refusing it, ReadEntries has to leave the
    // list empty, so a caller never sees part of a damaged image.
    lying.resize(lying.size() + 16, 0);
    std::vector<core::res::Entry> parsed;
    EXPECT_FALSE(core::res::ReadEntries(lying.data(), lying.size(), &parsed));
    EXPECT_TRUE(parsed.empty());
}

TEST(Resources, MnemonicLabels) {
    struct Case {
        const char *text, *label;
    } cases[] = {
        {"&File", "_File"},
        {"E&xit", "E_xit"},
        {"&About Vellum...", "_About Vellum..."},
        {"Fish && Chips", "Fish & Chips"},
        {"snake_case", "snake__case"},
        {"&Open\tCtrl+O", "_Open"},
        {"trailing&", "trailing_"},
    };
    // A single & turns into the underscore that marks the mnemonic, and && into a plain &. An
    // underscore already in the text is doubled, or it would be taken for a mark itself:
    // "snake_case" gives "snake__case". Everything from the tab on, the shortcut text, is dropped.
    for (const Case &c : cases) EXPECT_EQ(win32::MnemonicLabel(c.text), c.label) << c.text;
}

// win.ini goes through the same INI engine as the library's profiles.
TEST(Profile, ParsesWinIniText) {
    std::string path =
        WriteFile("parsed.ini",
                  "; comment\r\n[Windows]\r\n  Device = Office Printer,PRNDRV,LPT1:  \r\nload=\r\n"
                  "[windows]\ndevice=second wins? no\n[Quoted]\nq=\"  spaced  \"\nbroken line\n[empty]\n");
    setenv("SIZEPROBE_WIN_INI", path.c_str(), 1);
    // GetProfileStringA hands back the default for an absent key, so a default that occurs nowhere
    // in the file tells an absent key from one with an empty value, such as load.
    const char *missing = "(missing)";
    struct Case {
        const char *section, *key;
        bool found;
        const char *value;
    } cases[] = {
        {"windows", "device", true, "Office Printer,PRNDRV,LPT1:"},
        {"WINDOWS", "DEVICE", true, "Office Printer,PRNDRV,LPT1:"},
        {"windows", "load", true, ""},
        {"quoted", "q", true, "  spaced  "},
        {"windows", "missing", false, nullptr},
        {"empty", "device", false, nullptr},
        {"nowhere", "device", false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        char v[80];
        GetProfileStringA(c.section, c.key, missing, v, sizeof v);
        EXPECT_EQ(std::string(v) != missing, c.found);
        // The rows for absent keys have a null value, which must not reach the string comparison.
        if (c.found) {
            EXPECT_EQ(std::string(v), c.value);
        }
    }
    setenv("SIZEPROBE_WIN_INI", "", 1);
    EXPECT_EQ(win32::CupsPrinterEntry("office", "ipp://host/q"), "office,CUPS,ipp://host/q");
}

// The device entry is 100 + 9 = 109 characters, longer than the 80-byte buffer. The call must keep
// 79 characters, add the NUL and return 79, the count without the NUL.
TEST(Profile, GetProfileStringFromTheConfiguredFile) {
    std::string entry = std::string(100, 'D') + ",DRV,PORT";
    std::string path = WriteFile("win.ini", "[windows]\ndevice=" + entry + "\n[ports]\nLPT1:=\nCOM1:=9600\n");
    setenv("SIZEPROBE_WIN_INI", path.c_str(), 1);

    // Both members are char arrays, so guard follows buffer directly and a write of even one byte
    // too many changes a 'G'.
    struct {
        char buffer[80];
        char guard[8];
    } out;
    std::memset(&out, 'G', sizeof out);
    EXPECT_EQ(GetProfileStringA("windows", "device", ",,,", out.buffer, 80), 79u);
    EXPECT_EQ(std::string(out.buffer), entry.substr(0, 79));
    EXPECT_EQ(std::string(out.guard, 8), std::string(8, 'G'));

    // A missing key gives the default; CUPS has no default destination here.
    char small[80];
    // The default loses its trailing blanks as well: ten characters go in and eight come out.
    EXPECT_EQ(GetProfileStringA("windows", "nothing", "fallback  ", small, sizeof small), 8u);
    EXPECT_STREQ(small, "fallback");

    // The keys of a section, each ended by a NUL and the list by two.
    char keys[16];
    std::memset(keys, 'G', sizeof keys);
    // A null key asks for the key names. "LPT1:" and "COM1:" take 5 + 1 bytes each, which makes
    // 12; the NUL that ends the list isn't counted, so 13 bytes are compared.
    EXPECT_EQ(GetProfileStringA("ports", nullptr, "", keys, sizeof keys), 12u);
    EXPECT_EQ(std::string(keys, 13), std::string("LPT1:\0COM1:\0\0", 13));
    char tight[8];
    // With 8 bytes the first name and its NUL fill six, and the remaining two are needed for the
    // closing NULs, so nothing of "COM1:" fits. The result is the buffer size less two.
    EXPECT_EQ(GetProfileStringA("ports", nullptr, "", tight, sizeof tight), 6u);
    EXPECT_EQ(std::string(tight, 8), std::string("LPT1:\0\0\0", 8));  // the last name cut, two NULs

    setenv("SIZEPROBE_WIN_INI", "", 1);
}

TEST(Profile, NoFileAndNoCupsMeansNoEntry) {
    setenv("SIZEPROBE_WIN_INI", (TempDir() + "/no-such.ini").c_str(), 1);
    char buffer[80];
    EXPECT_EQ(GetProfileStringA("windows", "device", ",,,", buffer, sizeof buffer), 3u);
    EXPECT_STREQ(buffer, ",,,");
    EXPECT_EQ(win32::CupsDefaultPrinterEntry(), "");
    setenv("SIZEPROBE_WIN_INI", "", 1);
}

TEST(Printing, PageGeometryToCapabilities) {
    struct Case {
        win32::PageGeometry page;
        int width, height, mmX, mmY;
    } cases[] = {
        {win32::kDefaultPage, 2480, 3507, 210, 297},
        {{600, 600, 21590, 27940, 635, 635, 635, 635}, 4800, 6300, 203, 267},
        {{300, 600, 21000, 29700, 0, 0, 0, 0}, 2480, 7015, 210, 297},
    };
    // The page is in hundredths of a millimetre and the margins come off first. In the second row
    // (21590 - 2 * 635) / 2540 is 8 inches, or 4800 dots at 600 dpi. Dots are cut down (7015.7
    // gives 7015) but millimetres are rounded (266.7 gives 267), and both describe the printable
    // area, not the sheet.
    for (const Case &c : cases) {
        win32::DeviceInfo info = win32::PrinterDeviceInfo(c.page);
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        EXPECT_EQ(info.sizeMmX, c.mmX);
        EXPECT_EQ(info.sizeMmY, c.mmY);
        EXPECT_EQ(info.logPixelsX, c.page.dpiX);
        EXPECT_EQ(info.logPixelsY, c.page.dpiY);
    }
}

TEST(Printing, PdfDriverWritesOnePagePdf) {
    std::string path = TempDir() + "/job.pdf";
    // For the PDF driver the port argument is the path of the file to write.
    HDC dc = CreateDCA("PDF", "File", path.c_str(), nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2480);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 3507);
    EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 210);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);

    EXPECT_LE(StartPage(dc), 0);  // no document yet
    DOCINFOA doc{};
    // The size covers only the fields before lpszDatatype. StartDocA has to accept this shorter
    // form of the structure.
    doc.cbSize = (int)offsetof(DOCINFOA, lpszDatatype);
    doc.lpszDocName = "Sizeprobe4: Printing";
    EXPECT_GT(StartDocA(dc, &doc), 0);
    EXPECT_LE(StartDocA(dc, &doc), 0);  // one document at a time
    EXPECT_GT(StartPage(dc), 0);
    EXPECT_TRUE(TextOutA(dc, 10, 10, "page", 4));
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    // The first EndDoc closed the job, so a second has nothing to end and must report failure.
    EXPECT_LE(EndDoc(dc), 0);
    EXPECT_TRUE(DeleteDC(dc));

    std::string pdf = ReadFile(path);
    EXPECT_EQ(pdf.compare(0, 5, "%PDF-"), 0);
    EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
    EXPECT_NE(pdf.find("/Count 1"), std::string::npos);
}

TEST(Printing, FailuresOfTheCalls) {
    DOCINFOA doc{};
    doc.cbSize = (int)offsetof(DOCINFOA, lpszDatatype);
    doc.lpszDocName = "x";

    EXPECT_EQ(CreateDCA("NOSUCH", "x", "y", nullptr), nullptr);
    EXPECT_EQ(CreateDCA(nullptr, "x", "y", nullptr), nullptr);
    EXPECT_EQ(CreateDCA("PDF", "File", "", nullptr), nullptr);
    EXPECT_EQ(CreateDCA("CUPS", "queue", "port", nullptr), nullptr);  // no server answers

    // A bad folder doesn't stop the context from being created; the failure shows when StartDocA
    // begins the job.
    HDC dc = CreateDCA("PDF", "File", "/nonexistent/folder/job.pdf", nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_LE(StartDocA(dc, &doc), 0);
    DeleteDC(dc);

    dc = CreateDCA("PDF", "File", (TempDir() + "/short.pdf").c_str(), nullptr);
    DOCINFOA tooShort = doc;
    // Four bytes cover nothing beyond cbSize itself, so the document name can't be read from the
    // structure.
    tooShort.cbSize = 4;
    EXPECT_LE(StartDocA(dc, &tooShort), 0);
    EXPECT_LE(StartDocA(nullptr, &doc), 0);
    // A context deleted in the middle of a job leaves no half file behind.
    std::string half = TempDir() + "/half.pdf";
    DeleteDC(dc);
    dc = CreateDCA("PDF", "File", half.c_str(), nullptr);
    EXPECT_GT(StartDocA(dc, &doc), 0);
    EXPECT_GT(StartPage(dc), 0);
    DeleteDC(dc);
    // access returns 0 only if the file exists, so a non-zero result means the unfinished job left
    // nothing under its name.
    EXPECT_NE(access(half.c_str(), F_OK), 0);
}

TEST(Printing, AnInstalledTraceKeepsItsEventsThroughAPrintedPage) {
    std::string log = TempDir() + "/trace-events.log";
    // Lines left from an earlier run could satisfy or spoil the searches at the end.
    std::remove(log.c_str());
    setenv("SIZEPROBE_EVENT_LOG", log.c_str(), 1);
    std::vector<std::string> traced;
    // The hook is a plain function pointer, so the lambda captures nothing and reaches the list
    // through the data pointer. The hook has to be taken out before that list goes out of scope.
    win32::SetDrawTraceHook(
        [](HDC, const win32::DrawEvent &e, void *data) {
            static_cast<std::vector<std::string> *>(data)->push_back(e.text);
        },
        &traced);

    MemoryDc screen;
    TextOutA(screen.dc, 0, 0, "before", 6);
    HDC printer = CreateDCA("PDF", "File", (TempDir() + "/traced.pdf").c_str(), nullptr);
    ASSERT_NE(printer, nullptr);
    DOCINFOA doc{};
    doc.cbSize = (int)offsetof(DOCINFOA, lpszDatatype);
    doc.lpszDocName = "traced";
    EXPECT_GT(StartDocA(printer, &doc), 0);
    EXPECT_GT(StartPage(printer), 0);
    TextOutA(printer, 10, 10, "paper", 5);
    // The printer's page is still open here. Drawing on another context must reach the hook but
    // stay out of the print log.
    TextOutA(screen.dc, 0, 0, "during", 6);
    EXPECT_GT(EndPage(printer), 0);
    TextOutA(screen.dc, 0, 0, "after", 5);
    // A page left unfinished ends its log with the context.
    EXPECT_GT(StartPage(printer), 0);
    DeleteDC(printer);
    TextOutA(screen.dc, 0, 0, "deleted", 7);

    win32::SetDrawTraceHook(nullptr, nullptr);
    unsetenv("SIZEPROBE_EVENT_LOG");
    EXPECT_EQ(traced, (std::vector<std::string>{"before", "paper", "during", "after", "deleted"}));
    // The print log has the paper's drawing and nothing else.
    std::string events = ReadFile(log);
    // ReadFile gives an empty string for a missing log, and the three checks below would then hold
    // by themselves. This one proves that the log was written.
    EXPECT_NE(events.find("print text x=10 y=10"), std::string::npos) << events;
    EXPECT_EQ(events.find("text=during"), std::string::npos) << events;
    EXPECT_EQ(events.find("text=after"), std::string::npos) << events;
    EXPECT_EQ(events.find("text=deleted"), std::string::npos) << events;
}

TEST(Printing, TheShellsJobOnTheLayer) {
    std::string out = TempDir() + "/shell.pdf";
    struct Case {
        std::string entry;
        BOOL printed;
        int calls;
    } cases[] = {
        {"File, PDF, " + out, TRUE, 1},
        {"File,PDF,/nonexistent/folder/x.pdf", FALSE, 0},
        {"Office,NOSUCH,LPT1:", FALSE, 0},
        {"no driver", FALSE, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        // Each case rewrites the same shell.ini, so the profile has to be read afresh each time. A
        // copy remembered by path would print the first entry again and break the later cases.
        setenv("SIZEPROBE_WIN_INI", WriteFile("shell.ini", "[windows]\ndevice=" + c.entry + "\n").c_str(), 1);
        pageCalls = 0;
        EXPECT_EQ(PrintTestPage(nullptr) != 0, c.printed != 0);
        EXPECT_EQ(pageCalls, c.calls);
    }
    // Only the first case paints, so the sizes are still the ones from its page.
    EXPECT_EQ(pageWidth, 2480);
    EXPECT_EQ(pageHeight, 3507);
    EXPECT_EQ(ReadFile(out).compare(0, 5, "%PDF-"), 0);
    setenv("SIZEPROBE_WIN_INI", "", 1);
}

// The quit is posted before the first GetMessageA, so the loop never has to wait. Posted messages
// come out in order, then WM_QUIT makes GetMessageA return FALSE with the exit code in wParam.
TEST(Messages, PostedMessagesThenQuitWithoutWindows) {
    EXPECT_TRUE(PostMessageA(nullptr, WM_USER, 1, 2));
    EXPECT_TRUE(PostMessageA(nullptr, WM_USER + 1, 3, 4));
    PostQuitMessage(5);
    MSG m;
    EXPECT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, (UINT)WM_USER);
    EXPECT_EQ(m.wParam, 1u);
    EXPECT_EQ(m.lParam, 2);
    EXPECT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, (UINT)WM_USER + 1);
    EXPECT_FALSE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, (UINT)WM_QUIT);
    EXPECT_EQ(m.wParam, 5u);
    // Messages for windows that do not exist are refused.
    EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(0x1234), WM_USER, 0, 0));
    EXPECT_EQ(SendMessageA(reinterpret_cast<HWND>(0x1234), WM_USER, 0, 0), 0);
    // m still holds the WM_QUIT, which belongs to no window, so there is no procedure to call.
    EXPECT_EQ(DispatchMessageA(&m), 0);
}

// PeekMessageA answers at once: the same queue in the same order, a message
// left in place without PM_REMOVE, and FALSE when the queue is empty.
TEST(Messages, PeekLooksWithoutWaiting) {
    MSG m;
    // This holds only if earlier tests emptied the queue they share with this one, so a new test
    // that posts messages must also take them out.
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(PostMessageA(nullptr, WM_USER, 7, 8));
    EXPECT_TRUE(PostMessageA(nullptr, WM_USER + 1, 0, 0));
    EXPECT_TRUE(PeekMessageA(&m, nullptr, WM_USER + 1, WM_USER + 1, PM_NOREMOVE));
    EXPECT_EQ(m.message, (UINT)WM_USER + 1);  // the filter passes over the first
    EXPECT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, (UINT)WM_USER);
    EXPECT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, (UINT)WM_USER);
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, (UINT)WM_USER + 1);
    PostQuitMessage(3);
    // Unlike GetMessageA, PeekMessageA returns TRUE for WM_QUIT. Without PM_REMOVE the quit stays
    // pending, and the next call takes it.
    EXPECT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, (UINT)WM_QUIT);
    EXPECT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessageA(nullptr, nullptr, 0, 0, PM_REMOVE));
}

TEST(Cursors, DisplayCountAndStandardCursors) {
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW), wait = LoadCursorA(nullptr, IDC_WAIT);
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(wait, nullptr);
    EXPECT_NE(arrow, wait);
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
    EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);

    // The result is ignored because the cursor set before this test isn't known.
    SetCursor(arrow);
    EXPECT_EQ(SetCursor(wait), arrow);
    EXPECT_EQ(GetCursor(), wait);
    EXPECT_EQ(SetCursor(arrow), wait);

    // ShowCursor returns the new count, so one less is the count before the call. From 0 the calls
    // give 1, 0, -1 and 0, which also leaves the count as it was found.
    int start = ShowCursor(TRUE) - 1;
    EXPECT_EQ(ShowCursor(FALSE), start);
    EXPECT_EQ(ShowCursor(FALSE), start - 1);
    EXPECT_EQ(ShowCursor(TRUE), start);
}

TEST(Screen, LogicalResolutionFromTheDesktopSetting) {
    struct Case {
        int xft, dpi;
    } cases[] = {{-1, 96},          {0, 96},           {96 * 1024, 96},
                 {120 * 1024, 120}, {144 * 1024, 144}, {97 * 1024 + 600, 98}};
    // The setting is in 1024ths of a dot per inch and is rounded to the nearest: 97 * 1024 + 600
    // is about 97.6 and gives 98. Zero and negative values mean no usable setting and fall back to
    // 96.
    for (const Case &c : cases) EXPECT_EQ(win32::DpiFromXftSetting(c.xft), c.dpi) << c.xft;
    // Without a display the screen is the documented stand-in.
    win32::DeviceInfo info = win32::GetScreenDeviceInfo();
    EXPECT_EQ(info.logPixelsX, 96);
    EXPECT_GT(info.width, 0);
    win32::DeviceInfo none;
    EXPECT_FALSE(win32::DisplayScreenInfo(&none));
    // A "DISPLAY" context can still be created with no display, and takes its capabilities from
    // kStandInScreen.
    HDC screenDc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(screenDc, nullptr);
    EXPECT_EQ(GetDeviceCaps(screenDc, HORZRES), win32::kStandInScreen.width);
    EXPECT_EQ(GetDeviceCaps(screenDc, LOGPIXELSY), win32::kStandInScreen.logPixelsY);
    DeleteDC(screenDc);
}

// Each call must fail through its return value, without a crash, when given a null handle, a null
// class or an unknown class name.
TEST(Windows, NothingWithoutARegisteredClassOrADisplay) {
    EXPECT_EQ(RegisterClassA(nullptr), 0);
    EXPECT_EQ(CreateWindowExA(0, "Unregistered", "t", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr),
              nullptr);
    EXPECT_FALSE(IsWindow(nullptr));
    EXPECT_FALSE(ShowWindow(nullptr, SW_SHOW));
    PAINTSTRUCT ps;
    EXPECT_EQ(BeginPaint(nullptr, &ps), nullptr);
}

}  // namespace
