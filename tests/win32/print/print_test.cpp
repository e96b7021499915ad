// The Linux layer's printing side without a printer: the system profile,
// printer contexts writing PDF files, and the shell's print job run on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <windows.h>

#include "cups.h"
#include "memory_dc.h"
#include "printing.h"
#include "profile.h"
#include "scratch_folder.h"
#include "shell.h"
#include "trace.h"

// The program side for PrintTestPage: a page that notes the area it was
// given (the identity, Sizeprobe4's, is generated from its row).
static int pageWidth = -1, pageHeight = -1, pageCalls = 0;
void PaintTestPage(HWND, HDC dc, int width, int height) {
    pageWidth = width;
    pageHeight = height;
    ++pageCalls;
    TextOutA(dc, 100, 100, "This 12.0 point font", 20);
}

namespace {

// The files the tests write, in one scratch folder for the whole run.
std::unique_ptr<zvtest::ScratchFolder> scratch;

const std::string &TempDir() { return scratch->Root(); }

std::string WriteFile(const std::string &name, const std::string &text) {
    std::string path = TempDir() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class Environment : public ::testing::Environment {
    void SetUp() override {
        scratch = std::make_unique<zvtest::ScratchFolder>("sp-print-test-");
        // No CUPS server answers here, whatever the machine has.
        setenv("CUPS_SERVER", "127.0.0.1:1", 1);
        unsetenv("LPDEST");
        unsetenv("PRINTER");
        unsetenv("SIZEPROBE_EVENT_LOG");
        setenv("SIZEPROBE_WIN_INI", "", 1);
    }
    void TearDown() override { scratch.reset(); }
};
const auto *environment = ::testing::AddGlobalTestEnvironment(new Environment);

// win.ini goes through the same INI engine as the library's profiles.
TEST(Profile, ParsesWinIniText) {
    std::string path =
        WriteFile("parsed.ini",
                  "; comment\r\n[Windows]\r\n  Device = Office Printer,PRNDRV,LPT1:  \r\nload=\r\n"
                  "[windows]\ndevice=second wins? no\n[Quoted]\nq=\"  spaced  \"\nbroken line\n[empty]\n");
    setenv("SIZEPROBE_WIN_INI", path.c_str(), 1);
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
        if (c.found) {
            EXPECT_EQ(std::string(v), c.value);
        }
    }
    setenv("SIZEPROBE_WIN_INI", "", 1);
    EXPECT_EQ(win32::CupsPrinterEntry("office", "ipp://host/q"), "office,CUPS,ipp://host/q");
}

TEST(Profile, GetProfileStringFromTheConfiguredFile) {
    std::string entry = std::string(100, 'D') + ",DRV,PORT";
    std::string path = WriteFile("win.ini", "[windows]\ndevice=" + entry + "\n[ports]\nLPT1:=\nCOM1:=9600\n");
    setenv("SIZEPROBE_WIN_INI", path.c_str(), 1);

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
    EXPECT_EQ(GetProfileStringA("windows", "nothing", "fallback  ", small, sizeof small), 8u);
    EXPECT_STREQ(small, "fallback");

    // The keys of a section, each ended by a NUL and the list by two.
    char keys[16];
    std::memset(keys, 'G', sizeof keys);
    EXPECT_EQ(GetProfileStringA("ports", nullptr, "", keys, sizeof keys), 12u);
    EXPECT_EQ(std::string(keys, 13), std::string("LPT1:\0COM1:\0\0", 13));
    char tight[8];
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
    HDC dc = CreateDCA("PDF", "File", path.c_str(), nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2480);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 3507);
    EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 210);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
    EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_DC));  // a printer's context, not a memory one

    EXPECT_LE(StartPage(dc), 0);  // no document yet
    DOCINFOA doc{};
    doc.cbSize = (int)offsetof(DOCINFOA, lpszDatatype);
    doc.lpszDocName = "Sizeprobe4: Printing";
    EXPECT_GT(StartDocA(dc, &doc), 0);
    EXPECT_LE(StartDocA(dc, &doc), 0);  // one document at a time
    EXPECT_GT(StartPage(dc), 0);
    EXPECT_TRUE(TextOutA(dc, 10, 10, "page", 4));
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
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

    HDC dc = CreateDCA("PDF", "File", "/nonexistent/folder/job.pdf", nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_LE(StartDocA(dc, &doc), 0);
    DeleteDC(dc);

    dc = CreateDCA("PDF", "File", (TempDir() + "/short.pdf").c_str(), nullptr);
    DOCINFOA tooShort = doc;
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
    EXPECT_NE(access(half.c_str(), F_OK), 0);
}

// The programs' message box says only that printing failed; the reason is
// on standard error.
TEST(Printing, FailuresSayWhyOnStandardError) {
    std::string nowhere = TempDir() + "/no-folder/job.pdf";
    struct Case {
        const char *what;
        std::string winIni;  // SIZEPROBE_WIN_INI
        const char *driver, *device;
        std::string port;
        bool startDoc;
        std::vector<std::string> said;
    } cases[] = {
        {"no profile, no CUPS default",
         "",
         nullptr,
         nullptr,
         "",
         false,
         {"printing: no default printer: no profile file", "no CUPS default destination",
          "CUPS server 127.0.0.1:1"}},
        {"a profile without the entry",
         WriteFile("other.ini", "[ports]\nLPT1:=\n"),
         nullptr,
         nullptr,
         "",
         false,
         {"no default printer: no [windows] device entry in " + TempDir() + "/other.ini"}},
        {"unknown driver", "", "NOSUCH", "x", "y", false, {"printer driver \"NOSUCH\" is not known"}},
        {"queue not found",
         "",
         "CUPS",
         "office",
         "ipp://x/office",
         false,
         {"queue \"office\" not found: ", "(CUPS server 127.0.0.1:1)"}},
        {"PDF without a file", "", "PDF", "File", "", false, {"the PDF printer entry names no file"}},
        {"PDF file not writable",
         "",
         "PDF",
         "File",
         nowhere,
         true,
         {"cannot write " + nowhere + ": No such file or directory"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setenv("SIZEPROBE_WIN_INI", c.winIni.c_str(), 1);
        testing::internal::CaptureStderr();
        if (c.driver == nullptr) {
            char entry[80];
            GetProfileStringA("windows", "device", ",,,", entry, sizeof entry);
            EXPECT_STREQ(entry, ",,,");
        } else {
            HDC dc = CreateDCA(c.driver, c.device, c.port.c_str(), nullptr);
            EXPECT_EQ(dc != nullptr, c.startDoc);
            if (dc) {
                DOCINFOA doc{};
                doc.cbSize = sizeof doc;
                doc.lpszDocName = "x";
                EXPECT_LE(StartDocA(dc, &doc), 0);
                DeleteDC(dc);
            }
        }
        std::string said = testing::internal::GetCapturedStderr();
        for (const std::string &part : c.said) EXPECT_NE(said.find(part), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    setenv("SIZEPROBE_WIN_INI", "", 1);
}

TEST(Printing, AnInstalledTraceKeepsItsEventsThroughAPrintedPage) {
    std::string log = TempDir() + "/trace-events.log";
    std::remove(log.c_str());
    setenv("SIZEPROBE_EVENT_LOG", log.c_str(), 1);
    std::vector<std::string> traced;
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
        setenv("SIZEPROBE_WIN_INI", WriteFile("shell.ini", "[windows]\ndevice=" + c.entry + "\n").c_str(), 1);
        pageCalls = 0;
        EXPECT_EQ(PrintTestPage(nullptr) != 0, c.printed != 0);
        EXPECT_EQ(pageCalls, c.calls);
    }
    EXPECT_EQ(pageWidth, 2480);
    EXPECT_EQ(pageHeight, 3507);
    EXPECT_EQ(ReadFile(out).compare(0, 5, "%PDF-"), 0);
    setenv("SIZEPROBE_WIN_INI", "", 1);
}

}  // namespace
