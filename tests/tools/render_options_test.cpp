// The renderer's refusals: a size beyond its limit names the limit, and an
// output it cannot write is found before anything is drawn.
#include <gtest/gtest.h>

#include <cairo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the renderer; gives its exit status and what it printed.
int Invoke(const std::string &arguments, std::string &output) {
    std::string out = testing::TempDir() + "render_opts_" + std::to_string(getpid()) + ".txt";
    int status = std::system((std::string(RENDER_PATH) + " " + arguments + " >" + out + " 2>&1").c_str());
    std::ifstream in(out);
    output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::remove(out.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RendererLimits, RefusalAndHelpStateTheLimit) {
    std::string png = testing::TempDir() + "render_opts_" + std::to_string(getpid()) + ".png", output;
    for (const char *option : {"--width 16385", "--height 20000"}) {
        EXPECT_EQ(Invoke(std::string("--program 1 ") + option + " --png " + png, output), 2) << option;
        EXPECT_NE(output.find("1 to 16384"), std::string::npos) << output;
    }
    EXPECT_EQ(Invoke("--help", output), 0);
    EXPECT_NE(output.find("16384"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(png));
}

TEST(RendererLimits, UnwritableOutputsAreFoundBeforeDrawing) {
    std::string base = testing::TempDir() + "render_opts_" + std::to_string(getpid());
    std::string png = base + ".png", trace = base + ".jsonl", output;
    // A trace that cannot be written leaves no PNG; a PNG that cannot be
    // written leaves no trace.
    EXPECT_EQ(Invoke("--program 1 --png " + png + " --trace /nonexistent-dir/t.jsonl", output), 2);
    EXPECT_NE(output.find("/nonexistent-dir/t.jsonl"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(png));
    EXPECT_EQ(Invoke("--program 1 --png /nonexistent-dir/x.png --trace " + trace, output), 2);
    EXPECT_FALSE(fs::exists(trace));
    // An existing PNG is not touched by the check.
    std::ofstream(png) << "old";
    EXPECT_EQ(Invoke("--program 1 --png " + png + " --trace /nonexistent-dir/t.jsonl", output), 2);
    EXPECT_EQ(fs::file_size(png), 3u);
    fs::remove(png);
}

std::string Slurp(const std::string &path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(RendererOptions, BothSpellingsOfAValueAndTheEndOfOptions) {
    std::string base = testing::TempDir() + "render_opts_" + std::to_string(getpid()), output;
    std::string apart = base + "_a.jsonl", joined = base + "_j.jsonl", png = base + ".png";
    ASSERT_EQ(Invoke("--program 3 --dpi 120 --png " + png + " --trace " + apart, output), 0) << output;
    ASSERT_EQ(Invoke("--program=3 --dpi=120 --png=" + png + " --trace=" + joined + " --", output), 0)
        << output;
    EXPECT_FALSE(Slurp(apart).empty());
    EXPECT_EQ(Slurp(apart), Slurp(joined));
    // Another face for the page's texts.
    ASSERT_EQ(Invoke("--program 3 --face 'Liberation Sans' --png " + png + " --trace " + joined, output), 0);
    std::string other = Slurp(joined);
    EXPECT_NE(other.find("\"face\":\"Liberation Sans Regular\""), std::string::npos) << other;
    EXPECT_EQ(other.find("Liberation Serif"), std::string::npos) << other;
    fs::remove(apart);
    fs::remove(joined);
    fs::remove(png);
}

TEST(RendererOptions, UsageErrorsExitTwoWithTheUsage) {
    std::string png = testing::TempDir() + "render_opts_" + std::to_string(getpid()) + ".png", output;
    struct Case {
        std::string arguments, says;
    } cases[] = {
        {"--program 1 --png " + png + " --frobnicate", "unknown option --frobnicate"},
        {"--program 1 --png " + png + " --dpi", "missing value for --dpi"},
        {"--program 1 --png " + png + " --dpi=0", "bad value for --dpi (1 to 10000)"},
        {"--program 1 --png " + png + " --dpi 96x", "bad value for --dpi"},
        {"--program 1 --png " + png + " --physical-mm 200", "bad value for --physical-mm"},
        {"--program 1 --png " + png + " -- extra", "unexpected argument extra"},
        {"--png " + png, "--program and --png are needed"},
        {"--program 1 --png " + png + " --zoom 0", "--zoom and --zoom-png go together"},
        {"--zoom-image " + png + " --zoom-png " + png, "--zoom-image needs --zoom-cell"},
        {"--program 1 --dpi 600x", "bad value for --dpi (1 to 10000)"},
        {"--program 1 --dpi 600x300x2", "bad value for --dpi"},
        {"--program 1 --dpi 0x300", "bad value for --dpi"},
        // Two outputs at one path would leave one of them.
        {"--program 1 --png " + png + " --trace " + png, "--png and --trace name the same file"},
        {"--program 1 --png " + png + " --trace " + png.substr(0, png.rfind('/')) + "/." +
             png.substr(png.rfind('/')),
         "name the same file"},
        {"--program 1 --png " + png + " --zoom 0 --zoom-png " + png, "--png and --zoom-png name the same"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Invoke(c.arguments, output), 2) << c.arguments;
        EXPECT_NE(output.find(c.says), std::string::npos) << c.arguments << ": " << output;
        EXPECT_NE(output.find("usage: sizeprobe-render"), std::string::npos) << c.arguments;
    }
    EXPECT_FALSE(fs::exists(png));
    EXPECT_EQ(Invoke("--version", output), 0);
    EXPECT_EQ(output, "sizeprobe-render 1.0.0\n");
}

// The zoom is the text's cell (two pixels around it) magnified, beside a
// margin for the names of the lines; a text the page does not draw is an
// error.
TEST(RendererZoom, MagnifiesTheCellOfTheChosenText) {
    std::string base = testing::TempDir() + "render_zoom_" + std::to_string(getpid()), output;
    std::string png = base + ".png", zoom = base + "_zoom.png", trace = base + ".jsonl";
    ASSERT_EQ(Invoke("--program 1 --png " + png + " --trace " + trace + " --zoom 20 --zoom-png " + zoom +
                         " --zoom-scale 8",
                     output),
              0)
        << output;
    std::ifstream in(trace);
    std::string line, last;
    while (std::getline(in, line))
        if (line.find("\"op\":\"text\"") != std::string::npos) last = line;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(last, m, std::regex(R"("advance":(\d+),"ascent":(\d+),"descent":(\d+))")))
        << last;
    int advance = std::stoi(m[1]), cell = std::stoi(m[2]) + std::stoi(m[3]);
    cairo_surface_t *image = cairo_image_surface_create_from_png(zoom.c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(image), (advance + 4) * 8 + 120);
    EXPECT_EQ(cairo_image_surface_get_height(image), (cell + 4) * 8);
    cairo_surface_destroy(image);

    // The same cell of the page's PNG, given by hand, is the same picture.
    std::smatch o;
    ASSERT_TRUE(std::regex_search(
        last, o, std::regex(R"("internal_leading":(\d+),"ave_width":\d+,"origin":\[(-?\d+),(-?\d+)\])")));
    std::string again = base + "_again.png";
    std::string cellText = std::string(o[2]) + "," + std::string(o[3]) + "," + std::string(m[2]) + "," +
                           std::string(m[3]) + "," + std::string(o[1]) + "," + std::string(m[1]);
    ASSERT_EQ(Invoke("--zoom-image " + png + " --zoom-cell " + cellText + " --zoom-png " + again +
                         " --zoom-scale 8",
                     output),
              0)
        << output;
    EXPECT_EQ(Slurp(zoom), Slurp(again));

    EXPECT_EQ(Invoke("--program 1 --png " + png + " --zoom 21 --zoom-png " + zoom, output), 2);
    EXPECT_NE(output.find("the page draws 21 texts"), std::string::npos) << output;
    for (const std::string &f : {png, zoom, trace, again}) fs::remove(f);
}

}  // namespace
