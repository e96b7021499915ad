// The sweep pages, drawn by the renderer and read back from its trace and
// its PNG, and drawn in-process to check that they leave nothing behind.
#include <gtest/gtest.h>

#include <cairo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "device.h"
#include "objects.h"
#include "program_table.h"

namespace {

struct Line {
    std::string op, text, face;
    int x = 0, y = 0, deviceX = 0, deviceY = 0, ppem = 0;
};

std::string TempPath(const std::string &name) {
    return testing::TempDir() + "sweep_" + std::to_string(getpid()) + "_" + name;
}

int RunRenderer(const std::string &arguments, std::string *errors = nullptr) {
    std::string err = TempPath("stderr.txt");
    int status = std::system((std::string(RENDER_PATH) + " " + arguments + " 2>" + err).c_str());
    if (errors) {
        std::ifstream in(err);
        errors->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::remove(err.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<Line> Render(int program, const std::string &options = "", const std::string &png = "") {
    std::string trace = TempPath("trace.jsonl");
    std::string image = png.empty() ? TempPath("page.png") : png;
    EXPECT_EQ(RunRenderer("--program " + std::to_string(program) + " " + options + " --png " + image +
                          " --trace " + trace),
              0);
    std::vector<Line> lines;
    std::ifstream in(trace);
    std::string s;
    std::regex text(
        R"re(^\{"op":"(\w+)","x":(-?\d+),"y":(-?\d+),"text":"([^"]*)","device":\[(-?\d+),(-?\d+)\],"face":"([^"]*)",(?:"face_file":"[^"]*",)?"ppem":(\d+),"advance":\d+,"ascent":(\d+),"descent":(\d+),"internal_leading":(\d+),"ave_width":(\d+),"origin":\[(-?\d+),(-?\d+)\](?:,"ppem_x":[0-9.]+)?(?:,"em_across":[0-9.]+)?(?:,"lf":\[-?\d+,-?\d+\])?(?:,"ink_advance":-?\d+)?\}$)re");
    while (std::getline(in, s)) {
        std::smatch m;
        if (!std::regex_match(s, m, text)) {
            ADD_FAILURE() << "unexpected trace line: " << s;
            continue;
        }
        Line l;
        l.op = m[1];
        l.x = std::stoi(m[2]);
        l.y = std::stoi(m[3]);
        l.text = m[4];
        l.deviceX = std::stoi(m[5]);
        l.deviceY = std::stoi(m[6]);
        l.face = m[7];
        l.ppem = std::stoi(m[8]);
        // The metrics are the realised font's: the cell is the em and its leading.
        EXPECT_EQ(std::stoi(m[9]) + std::stoi(m[10]) - l.ppem, std::stoi(m[11])) << s;
        EXPECT_GT(std::stoi(m[12]), 0) << s;
        lines.push_back(l);
    }
    std::remove(trace.c_str());
    if (png.empty()) std::remove(image.c_str());
    return lines;
}

// The height a line states: "... is N pixels high".
int StatedHeight(const std::string &text) {
    std::smatch m;
    std::regex re(R"(is (-?\d+) (pixels|twips) high$)");
    return std::regex_search(text, m, re) ? std::stoi(m[1]) : -1;
}

const char *const kSizes[] = {"12.0", "12.1", "12.2", "12.3", "12.4", "12.5", "12.6",
                              "12.7", "12.8", "12.9", "13.0", "13.1", "13.2", "13.3",
                              "13.4", "13.5", "13.6", "13.7", "13.8", "13.9", "14.0"};

// 960 x 480 pixels at 96 dpi over exactly 254 x 127 mm: physical and logical
// resolution agree, one pixel is 15 twips.
const char kExactDevice[] = "--width 960 --height 480 --dpi 96 --physical-mm 254x127";

class EveryPage : public ::testing::TestWithParam<int> {};

TEST_P(EveryPage, TwentyOneLinesSpacedByTheStatedHeights) {
    int program = GetParam();
    const char *unit = program == 1 ? "pixels" : "twips";
    std::vector<Line> lines = Render(program, kExactDevice);
    ASSERT_EQ(lines.size(), 21u);
    int y = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line &l = lines[i];
        EXPECT_EQ(l.op, "text");
        EXPECT_EQ(l.x, 0);
        EXPECT_EQ(l.y, y) << i;  // the sum of the heights before it
        EXPECT_EQ(l.text.rfind(std::string("This ") + kSizes[i] + " point font is ", 0), 0u) << l.text;
        EXPECT_NE(l.text.find(unit), std::string::npos) << l.text;
        EXPECT_EQ(l.face, "Liberation Serif Bold");
        int h = StatedHeight(l.text);
        EXPECT_EQ(h, program == 1 ? l.ppem : 15 * l.ppem) << l.text;
        y += h;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, EveryPage, ::testing::Values(1, 2, 3));

TEST(PixelPage, ReadsTheRealisedHeightsFromTheTopEdgeDown) {
    std::vector<Line> lines = Render(1);
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines.front().text, "This 12.0 point font is 16 pixels high");
    EXPECT_EQ(lines.back().text, "This 14.0 point font is 19 pixels high");
    EXPECT_EQ(lines.front().deviceY, 0);
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_GT(lines[i].deviceY, lines[i - 1].deviceY);
}

TEST(TwipsPages, StandOnTheBottomEdgeAndRunUpward) {
    for (int program : {2, 3}) {
        std::vector<Line> lines = Render(program, "--width 640 --height 500");
        ASSERT_EQ(lines.size(), 21u);
        EXPECT_EQ(lines.front().text.rfind("This 12.0 point font is ", 0), 0u);
        EXPECT_NE(lines.front().text.find(" twips high"), std::string::npos);
        EXPECT_EQ(lines.front().deviceY, 500);
        for (size_t i = 1; i < lines.size(); ++i) EXPECT_LT(lines[i].deviceY, lines[i - 1].deviceY);
    }
}

TEST(TwipsPages, LogicalAndPhysicalAgreeWhereTheResolutionsDo) {
    std::vector<Line> two = Render(2, kExactDevice), three = Render(3, kExactDevice);
    ASSERT_EQ(two.size(), three.size());
    for (size_t i = 0; i < two.size(); ++i) {
        EXPECT_EQ(two[i].text, three[i].text);
        EXPECT_EQ(two[i].deviceY, three[i].deviceY);
    }
}

TEST(TwipsPages, DefaultPhysicalSizeIsExactWhereThePixelsAllowIt) {
    // 3000 pixels at 600 dpi are 127 mm exactly; 600 are 25.4 mm, taken as 25.
    for (const char *device :
         {"--dpi 600 --width 3000 --height 3000", "--dpi 120 --width 600 --height 600"}) {
        std::vector<Line> two = Render(2, device), three = Render(3, device);
        ASSERT_EQ(two.size(), 21u);
        ASSERT_EQ(three.size(), 21u);
        for (size_t i = 0; i < two.size(); ++i) EXPECT_EQ(two[i].text, three[i].text) << device;
    }
    std::vector<Line> rough = Render(3, "--dpi 600");
    ASSERT_EQ(rough.size(), 21u);
    EXPECT_EQ(StatedHeight(rough.front().text), 241);
}

TEST(TwipsPages, HeightAndLeadingAreConvertedFromPixelsEachOnItsOwn) {
    // 13.6 points at 300 dpi: 57 pixels per em, tmHeight 63, internal leading
    // 6, 4.8 twips a pixel: 302 - 29, not 274 from the converted em.
    std::vector<Line> lines = Render(2, "--dpi 300 --width 1500 --height 3000");
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[16].text, "This 13.6 point font is 273 twips high");
    EXPECT_EQ(lines[16].ppem, 57);
}

TEST(TwipsPages, TwipsGoThroughTheWholeUnitWindowExtent) {
    // 800 x 600 at 150 dpi is 135 x 102 mm: a window extent of 5783 twips
    // (5782.68 exactly) over 600 pixels. A 29-pixel tmHeight is 279.52 twips
    // through it, 280, where the exact ratio gave 279.496; with a leading of
    // 3 pixels (29 twips) 12.3 points read 251, not 250.
    std::vector<Line> lines = Render(2, "--dpi 150");
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[3].text, "This 12.3 point font is 251 twips high");
    EXPECT_EQ(lines[4].y, 974);
    // 600 dpi: 25 mm high, 1417 twips over 600 pixels (1417.32 exactly): a
    // figure that goes the other way.
    lines = Render(2, "--dpi 600");
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[13].text, "This 13.3 point font is 262 twips high");
}

TEST(TwipsPages, PhysicalResolutionSizesProgramThreeOnly) {
    // A screen of 96 logical dpi whose pixels are really 120 to the inch.
    const char device[] = "--width 960 --height 480 --dpi 96 --physical-mm 203x102";
    std::vector<Line> two = Render(2, device), three = Render(3, device);
    ASSERT_EQ(two.size(), 21u);
    ASSERT_EQ(three.size(), 21u);
    EXPECT_EQ(two.front().ppem, 16);
    EXPECT_EQ(three.front().ppem, 20);  // 12 points at 119.5 pixels per inch
    // In twips of the physical inch program 3's fonts are the sizes asked
    // for, to within the half pixel (6 twips here) of a whole pixels-per-em.
    EXPECT_NEAR(StatedHeight(three.front().text), 240, 7);
    EXPECT_NEAR(StatedHeight(three.back().text), 280, 7);
    EXPECT_EQ(StatedHeight(two.front().text), 193);  // 16 px of 12.05 such twips
}

TEST(Pages, WidthChangesNothingHeightMovesTheTwipsLines) {
    std::vector<Line> narrow = Render(1, "--width 300 --height 480"),
                      wide = Render(1, "--width 900 --height 480");
    ASSERT_EQ(narrow.size(), wide.size());
    for (size_t i = 0; i < narrow.size(); ++i) EXPECT_EQ(narrow[i].deviceY, wide[i].deviceY);

    std::vector<Line> low = Render(2, "--width 960 --height 480 --physical-mm 254x127");
    std::vector<Line> high = Render(2, "--width 960 --height 960 --physical-mm 254x254");
    ASSERT_EQ(low.size(), high.size());
    for (size_t i = 0; i < low.size(); ++i) {
        EXPECT_EQ(low[i].text, high[i].text);
        EXPECT_EQ(high[i].deviceY - low[i].deviceY, 480);
    }
}

TEST(Pages, PngShowsInkWhereTheLinesAre) {
    for (int program : {1, 2}) {
        std::string png = TempPath("ink.png");
        Render(program, "--width 400 --height 500", png);
        cairo_surface_t *image = cairo_image_surface_create_from_png(png.c_str());
        ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(cairo_image_surface_get_width(image), 400);
        EXPECT_EQ(cairo_image_surface_get_height(image), 500);
        const unsigned char *data = cairo_image_surface_get_data(image);
        int stride = cairo_image_surface_get_stride(image);
        auto inkInRows = [&](int from, int to) {
            int n = 0;
            for (int y = from; y < to; ++y)
                for (int x = 0; x < 400; ++x)
                    if ((data[y * stride + 4 * x] & 0xFF) < 100) ++n;
            return n;
        };
        // 21 lines of about 17 pixels: some 360 rows of text at one end, white at the other.
        int top = inkInRows(0, 100), bottom = inkInRows(400, 500);
        if (program == 1) {
            EXPECT_GT(top, 500);
            EXPECT_EQ(bottom, 0);
        } else {
            EXPECT_EQ(top, 0);
            EXPECT_GT(bottom, 500);
        }
        cairo_surface_destroy(image);
        std::remove(png.c_str());
    }
}

TEST(Renderer, RefusesUnknownProgramsAndBadOptions) {
    std::string errors;
    std::string png = TempPath("refused.png");
    EXPECT_NE(RunRenderer("--program 7 --png " + png, &errors), 0);
    EXPECT_NE(errors.find("program 7"), std::string::npos) << errors;
    EXPECT_NE(RunRenderer("--program 1", &errors), 0);  // no --png
    EXPECT_NE(RunRenderer("--program 1 --width 0 --png " + png, &errors), 0);
    EXPECT_NE(RunRenderer("--program 1 --physical-mm 12 --png " + png, &errors), 0);
    EXPECT_NE(RunRenderer("--program x --png " + png, &errors), 0);
    EXPECT_NE(RunRenderer("--frobnicate --png " + png, &errors), 0);
    EXPECT_NE(RunRenderer("--program 1 --png /nonexistent-dir/x.png", &errors), 0);
    std::remove(png.c_str());
}

TEST(PagesInProcess, DeleteEveryFontAndLeaveTheSystemFontSelected) {
    // What each page leaves set in the context.
    const int mapModes[] = {MM_TEXT, MM_TWIPS, MM_TWIPS, MM_ANISOTROPIC, MM_TEXT, MM_TEXT};
    const UINT aligns[] = {0, TA_BOTTOM, TA_BOTTOM, TA_BASELINE, 0, 0};
    for (int program = 1; program <= 6; ++program) {
        const ProgramEntry *entry = FindProgram(program);
        ASSERT_NE(entry, nullptr);
        HDC dc = win32::CreateDeviceContext(
            win32::DeviceInfo{win32::DeviceKind::Memory, 640, 480, 96, 96, 169, 127});
        int before = win32::CountObjects(win32::ObjectKind::Font);
        PaintProgramPage(entry, NULL, dc, 640, 480);
        EXPECT_EQ(win32::CountObjects(win32::ObjectKind::Font), before);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
        EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
        EXPECT_EQ(GetMapMode(dc), mapModes[program - 1]);
        EXPECT_EQ(GetTextAlign(dc), aligns[program - 1]);
        EXPECT_EQ(SaveDC(dc), 1);  // CreateDeciPointFont left no saved state behind
        DeleteDC(dc);
    }
    EXPECT_EQ(FindProgram(7), nullptr);
}

}  // namespace
