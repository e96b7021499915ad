// What the layer asks of CUPS when no server answers: every request fails
// and says why, naming the server; and the printer entry a queue makes.
#include <gtest/gtest.h>

#include <string>

#include "cups.h"
#include "print_fixture.h"

namespace {

using namespace printtest;

TEST(Cups, PrinterEntryOfAQueue) {
    EXPECT_EQ(win32::CupsPrinterEntry("office", "ipp://host/q"), "office,CUPS,ipp://host/q");
}

TEST(Cups, WithoutAServerEveryRequestSaysWhy) {
    const std::string server = "127.0.0.1:1";
    std::string why;
    win32::PageGeometry page = win32::kDefaultPage;
    EXPECT_FALSE(win32::QueryCupsGeometry("office", &page, &why));
    EXPECT_NE(why.find(server), std::string::npos) << why;

    why.clear();
    EXPECT_FALSE(win32::CupsQueueReady("office", &why));
    EXPECT_FALSE(why.empty());

    std::string error;
    std::string pdf = WriteFile("job.pdf", "%PDF-1.4\n%%EOF\n");
    EXPECT_EQ(win32::CupsSubmitFile("office", pdf, "job", &error), 0);
    EXPECT_FALSE(error.empty());

    why.clear();
    EXPECT_EQ(win32::CupsDefaultPrinterEntry(&why), "");
    EXPECT_NE(why.find(server), std::string::npos) << why;
}

}  // namespace
