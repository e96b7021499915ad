// The renderer's refusals: a size beyond its limit names the limit, and an
// output it cannot write is found before anything is drawn.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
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

}  // namespace
