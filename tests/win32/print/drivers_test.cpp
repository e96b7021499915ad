// The printer drivers: PDF writes one file a document, and a driver is
// named in any case.
#include <gtest/gtest.h>

#include <string>

#include <windows.h>

#include "print_fixture.h"

namespace {

using namespace printtest;

TEST(Drivers, PdfDriverWritesOnePagePdf) {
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

TEST(Drivers, NamesIgnoreCase) {
    std::string path = TempDir() + "/case.pdf";
    HDC pdf = CreateDCA("pdf", "File", path.c_str(), nullptr);
    ASSERT_NE(pdf, nullptr);
    EXPECT_EQ(GetDeviceCaps(pdf, LOGPIXELSY), 300);
    DeleteDC(pdf);
    HDC screen = CreateDCA("Display", nullptr, nullptr, nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);  // the screen's stand-in, no display here
    DeleteDC(screen);
}

}  // namespace
