// The renderer's outputs: each is written whole or not at all, and a device
// whose two resolutions differ is traced with both sizes of each em.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

std::string Slurp(const std::string &path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a shell script; gives its exit status and what it printed.
int Shell(const std::string &script, std::string &output) {
    std::string out = testing::TempDir() + "render_out_" + std::to_string(getpid()) + ".txt";
    int status = std::system(("(" + script + ") >" + out + " 2>&1").c_str());
    output = Slurp(out);
    std::remove(out.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A small file system of our own for the renderer to fill: a tmpfs in a
// mount namespace of the test's own, so nothing outside sees it. Root
// makes one directly (a chroot refuses the user namespace that -r asks
// for); anyone else through a user namespace.
std::string UnshareMount() { return geteuid() == 0 ? "unshare -m" : "unshare -rm"; }

bool CanMountPrivately() {
    std::string output;
    return Shell(UnshareMount() +
                     " sh -c 'd=$(mktemp -d) && mount -t tmpfs -o size=16k tmpfs \"$d\" && umount "
                     "\"$d\" && rmdir \"$d\"'",
                 output) == 0;
}

// What a failed write leaves: the renderer's status and message, and the
// folder's listing and the earlier PNG's content, read inside the namespace.
struct Outcome {
    int status;
    std::string said;
};

Outcome RenderIntoSmallFolder(const std::string &mountOptions, const std::string &afterMount) {
    std::string script = UnshareMount() +
                         " sh -c '"
                         "d=$(mktemp -d) && mount -t tmpfs -o " +
                         mountOptions + " tmpfs \"$d\" && printf old >\"$d/page.png\" && " + afterMount +
                         " ; " + std::string(RENDER_PATH) +
                         " --program 1 --png \"$d/page.png\" --trace \"$d/page.jsonl\"; "
                         "echo \"status=$?\"; echo \"files=$(ls \"$d\" | tr \"\\n\" \" \")\"; "
                         "echo \"png=$(cat \"$d/page.png\")\"; umount \"$d\"; rmdir \"$d\"'";
    Outcome o;
    o.status = Shell(script, o.said);
    return o;
}

TEST(RendererOutputs, AFailedWriteLeavesTheEarlierFileAndNoOther) {
    if (!CanMountPrivately()) GTEST_SKIP() << "no private mount namespace here";
    struct Case {
        const char *what, *mount, *after, *reason;
    } cases[] = {
        // The PNG of page 1 is some tens of kilobytes: it does not fit.
        {"a full file system", "size=16k", "true", "No space left on device"},
        {"a read-only file system", "size=1m", "mount -o remount,ro \"$d\"", "Read-only file system"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Outcome o = RenderIntoSmallFolder(c.mount, c.after);
        EXPECT_EQ(o.status, 0) << o.said;
        EXPECT_NE(o.said.find("status=2\n"), std::string::npos) << o.said;
        EXPECT_NE(o.said.find(std::string("page.png: ") + c.reason), std::string::npos) << o.said;
        // The good file stays; no trace, no temporary file is left behind.
        EXPECT_NE(o.said.find("files=page.png \n"), std::string::npos) << o.said;
        EXPECT_NE(o.said.find("png=old\n"), std::string::npos) << o.said;
    }
}

TEST(RendererOutputs, ASuccessfulRunReplacesTheFilesWhole) {
    std::string base = testing::TempDir() + "render_out_" + std::to_string(getpid()), output;
    std::string png = base + ".png", trace = base + ".jsonl";
    std::ofstream(png) << "old";
    std::ofstream(trace) << "old";
    ASSERT_EQ(Shell(std::string(RENDER_PATH) + " --program 4 --png " + png + " --trace " + trace, output), 0)
        << output;
    EXPECT_EQ(Slurp(png).substr(1, 3), "PNG");
    EXPECT_EQ(Slurp(trace).rfind("{\"op\":", 0), 0u);
    // Nothing else beside them.
    EXPECT_EQ(Shell("ls " + base + ".png.* " + base + ".jsonl.* 2>/dev/null | wc -l", output), 0);
    EXPECT_EQ(output, "0\n");
    std::remove(png.c_str());
    std::remove(trace.c_str());
}

// Each text line of a trace: its "ppem", "ppem_x" (0 when absent), and the
// other fields of its font.
struct TracedText {
    int ppem = 0, advance = 0, ascent = 0, descent = 0, aveWidth = 0;
    double ppemX = 0;
};

std::vector<TracedText> TraceAt(const std::string &dpi, std::string *raw = nullptr, int program = 5) {
    std::string base = testing::TempDir() + "render_dpi_" + std::to_string(getpid()), output;
    std::string png = base + ".png", trace = base + ".jsonl";
    EXPECT_EQ(Shell(std::string(RENDER_PATH) + " --program " + std::to_string(program) + " --dpi " + dpi +
                        " --png " + png + " --trace " + trace,
                    output),
              0)
        << output;
    std::ifstream in(trace);
    std::vector<TracedText> texts;
    std::regex fields(
        R"re("ppem":(\d+),"advance":(\d+),"ascent":(\d+),"descent":(\d+),"internal_leading":\d+,"ave_width":(\d+),"origin":\[-?\d+,-?\d+\](,"ppem_x":([0-9.]+))?(,"em_across":[0-9.]+)?(,"lf":\[-?\d+,-?\d+\])?\}$)re");
    std::string line;
    while (std::getline(in, line)) {
        if (raw) *raw += line + "\n";
        if (line.find("\"op\":\"text\"") == std::string::npos) continue;
        std::smatch m;
        EXPECT_TRUE(std::regex_search(line, m, fields)) << line;
        if (m.empty()) continue;
        TracedText t;
        t.ppem = std::stoi(m[1]);
        t.advance = std::stoi(m[2]);
        t.ascent = std::stoi(m[3]);
        t.descent = std::stoi(m[4]);
        t.aveWidth = std::stoi(m[5]);
        t.ppemX = m[7].matched ? std::stod(m[7]) : 0;
        texts.push_back(t);
    }
    std::remove(png.c_str());
    std::remove(trace.c_str());
    return texts;
}

// At 600 x 300 dpi the width page's fonts are as tall as at 300 dpi and as
// wide as at 600: twice as many pixels across as down, the trace giving both.
// The page asks for a width by the ratio of its x to its y pixels, which is 2
// here, so its stretched lines are twice as wide again as at 600 dpi.
TEST(RendererDpi, UnequalResolutionsTraceBothSizesOfTheEm) {
    std::string square;
    std::vector<TracedText> tall = TraceAt("300"), wide = TraceAt("600", &square), both = TraceAt("600x300");
    ASSERT_EQ(both.size(), 4u);
    ASSERT_EQ(both.size(), tall.size());
    ASSERT_EQ(both.size(), wide.size());
    EXPECT_EQ(square.find("ppem_x"), std::string::npos) << "a square device traces as it always did";
    for (size_t i = 0; i < both.size(); ++i) {
        SCOPED_TRACE("text " + std::to_string(i));
        EXPECT_EQ(both[i].ppem, tall[i].ppem);
        EXPECT_EQ(both[i].ascent, tall[i].ascent);
        EXPECT_EQ(both[i].descent, tall[i].descent);
        EXPECT_EQ(both[i].ppemX, 2.0 * both[i].ppem);
        EXPECT_EQ(both[i].ppemX, wide[i].ppem);
        EXPECT_EQ(both[i].aveWidth, (i == 0 ? 1 : 2) * wide[i].aveWidth);
    }
    // The natural line: the advance is hinted on the x axis alone, so it is
    // within a pixel a glyph of the square device's.
    EXPECT_NEAR(both[0].advance, wide[0].advance, 29);
    EXPECT_EQ(TraceAt("600x600").size(), wide.size());
}

// The twips pages in GM_COMPATIBLE: their extents, set from whole
// millimetres, put the two axes up to 2 % apart (34 x 25 mm at 600 dpi), but
// the mapping scales only the height, so on every square device the glyphs
// stay square and the traces read as they always have.
TEST(RendererDpi, TheTwipsPagesKeepSquareGlyphsOnSquareDevices) {
    for (int program : {2, 3})
        for (const char *dpi : {"72", "96", "101", "120", "144", "192", "300", "600"}) {
            SCOPED_TRACE("program " + std::to_string(program) + " at " + dpi + " dpi");
            std::string raw;
            EXPECT_FALSE(TraceAt(dpi, &raw, program).empty());
            EXPECT_EQ(raw.find("ppem_x"), std::string::npos);
        }
}

}  // namespace
