// sizeprobe-exact: the exact column of the size report. For every line of
// the chosen pages on a device, one JSON line with what it asks for, the
// ideal values and what the documented rounding rules give, computed from
// CreateDeciPointFont's arithmetic, each page's plan and the face's own
// tables, without the platform layer.
#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "exact_lines.h"
#include "page_options.h"

namespace {

const char kUsage[] =
    "usage: sizeprobe-exact [--dpi D] [--width W] [--height H] [--physical-mm WxH]\n"
    "                       [--face NAME] [--programs N,N,...] [--list]\n"
    "  One JSON line with the face's tables, then for each program a line with its\n"
    "  page and plan and one a page line: the size asked, the ideal em, height,\n"
    "  average width and advance, and the rounded lfHeight, lfWidth, pixels per em,\n"
    "  ascent, descent, internal leading, average width, horizontal pixels per em,\n"
    "  stated height, position and advance (the sum of the glyphs' hinted advances).\n"
    "  --list: the programs' lines only, no face needed. Defaults: 800 x 600 pixels\n"
    "  at 96 dpi, the size in whole millimetres at that resolution, \"Times New Roman\n"
    "  Bold\", every program of the table. -h, --help; --version.\n"
    "  Exit 0; 2 on a usage error; 3 when the face is not found; 4 when the output\n"
    "  cannot be written.\n";

const char kVersion[] = "sizeprobe-exact " SP_VERSION "\n";

enum { kExitUsage = 2, kExitNoFace = 3, kExitWrite = 4 };

int Usage(const std::string &message) {
    std::fprintf(stderr, "sizeprobe-exact: %s\n%s", message.c_str(), kUsage);
    return kExitUsage;
}

std::string Json(const std::string &s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c < 0x20) continue;
        out += static_cast<char>(c);
    }
    return out + "\"";
}

// A program list "1,3,7": each number a row of the table, at most once.
bool ParsePrograms(const std::string &list, std::vector<const ProgramPlan *> *out) {
    out->clear();
    size_t at = 0;
    for (;;) {
        size_t comma = list.find(',', at);
        std::string item = list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        int n = 0;
        const ProgramPlan *plan = ParseInt(item.c_str(), 1, 1000000, &n) ? FindProgramPlan(n) : nullptr;
        if (!plan) return false;
        for (const ProgramPlan *p : *out)
            if (p == plan) return false;
        out->push_back(plan);
        if (comma == std::string::npos) return true;
        at = comma + 1;
    }
}

void PrintProgram(const ProgramPlan &p) {
    const char *description = "", *units = "";
    int mapMode = 0, logical = 1, ruleSpacing = 0;
    switch (p.page) {
    case SweepPageKind:
        if (p.sweep) {
            description = p.sweep->description;
            units = p.sweep->unitName;
            mapMode = p.sweep->mapMode;
            logical = p.sweep->useLogicalResolution ? 1 : 0;
        }
        break;
    case GridPageKind:
        description = GridPage_Plan.description;
        units = GridPage_Plan.unitName;
        mapMode = MM_ANISOTROPIC;
        ruleSpacing = GridPage_Plan.ruleSpacing;
        break;
    case WidthPageKind:
        description = WidthPage_Plan.description;
        units = WidthPage_Plan.unitName;
        break;
    case WorldScalePageKind:
        description = WorldScalePage_Plan.description;
        units = WorldScalePage_Plan.unitName;
        break;
    }
    std::printf(
        "{\"program_plan\":%d,\"class\":%s,\"page\":%s,\"description\":%s,\"units\":%s,"
        "\"map_mode\":%d,\"logical_resolution\":%s,\"rule_spacing\":%d}\n",
        p.number, Json(p.className).c_str(), Json(p.pageName).c_str(), Json(description).c_str(),
        Json(units).c_str(), mapMode, logical ? "true" : "false", ruleSpacing);
}

// The output's own failure: a write that did not reach the file.
int Finish() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "sizeprobe-exact: cannot write the output: %s\n",
                     std::strerror(errno ? errno : EIO));
        return kExitWrite;
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    ExactDevice device;
    std::string face = "Times New Roman Bold";
    std::vector<const ProgramPlan *> programs;
    for (int i = 0; i < ProgramPlanCount; ++i) programs.push_back(&ProgramPlans[i]);
    bool listOnly = false;
    enum { kDpi = 256, kWidth, kHeight, kPhysical, kFace, kPrograms, kList, kHelp, kVersionOpt };
    static const option kOptions[] = {
        {"dpi", required_argument, nullptr, kDpi},
        {"width", required_argument, nullptr, kWidth},
        {"height", required_argument, nullptr, kHeight},
        {"physical-mm", required_argument, nullptr, kPhysical},
        {"face", required_argument, nullptr, kFace},
        {"programs", required_argument, nullptr, kPrograms},
        {"list", no_argument, nullptr, kList},
        {"help", no_argument, nullptr, kHelp},
        {"version", no_argument, nullptr, kVersionOpt},
        {nullptr, 0, nullptr, 0},
    };
    opterr = 0;
    int c, index = -1;
    while ((c = getopt_long(argc, argv, "+:h", kOptions, &index)) != -1) {
        bool ok = true;
        // The option as named, whether its value came with it or after it.
        std::string name = index >= 0 ? std::string("--") + kOptions[index].name : argv[optind - 1];
        index = -1;
        switch (c) {
        case kDpi: ok = ParseInt(optarg, 1, 10000, &device.dpi); break;
        case kWidth: ok = ParseInt(optarg, 1, 16384, &device.width); break;
        case kHeight: ok = ParseInt(optarg, 1, 16384, &device.height); break;
        case kPhysical: ok = ParseSize(optarg, &device.mmX, &device.mmY); break;
        case kFace: ok = *(face = optarg).c_str() != '\0'; break;
        case kPrograms: ok = ParsePrograms(optarg, &programs); break;
        case kList: listOnly = true; break;
        case 'h':
        case kHelp: std::fputs(kUsage, stdout); return Finish();
        case kVersionOpt: std::fputs(kVersion, stdout); return Finish();
        case ':': return Usage(std::string("missing value for ") + argv[optind - 1]);
        default: return Usage(std::string("unknown option ") + argv[optind - 1]);
        }
        if (!ok) return Usage("bad value for " + name + ": " + (optarg ? optarg : ""));
    }
    if (optind < argc) return Usage(std::string("unexpected argument ") + argv[optind]);
    if (listOnly) {
        for (const ProgramPlan *p : programs) PrintProgram(*p);
        return Finish();
    }
    if (!device.mmX) {
        device.mmX = WholeMillimetres(device.width, device.dpi);
        device.mmY = WholeMillimetres(device.height, device.dpi);
    }

    FaceTables tables;
    std::string error;
    if (!ReadFaceTables(face, &tables, &error)) {
        std::fprintf(stderr, "sizeprobe-exact: %s\n", error.c_str());
        return kExitNoFace;
    }
    HintedAdvances hinted(tables.file, tables.index);
    if (!hinted.Valid()) {
        std::fprintf(stderr, "sizeprobe-exact: cairo cannot load %s\n", tables.file.c_str());
        return kExitNoFace;
    }
    std::printf(
        "{\"face\":%s,\"family\":%s,\"style\":%s,\"file\":%s,\"units_per_em\":%d,\"win_ascent\":%d,"
        "\"win_descent\":%d,\"avg_char_width\":%d,\"truetype_interpreter\":%u,\"device\":[%d,%d,%d,%d,%d]}\n",
        Json(face).c_str(), Json(tables.family).c_str(), Json(tables.style).c_str(),
        Json(tables.file).c_str(), tables.unitsPerEm, tables.winAscent, tables.winDescent,
        tables.avgCharWidth, kTrueTypeInterpreter, device.width, device.height, device.dpi, device.mmX,
        device.mmY);
    for (const ProgramPlan *p : programs) {
        PrintProgram(*p);
        for (const ExactLine &l : ExactPageLines(*p, device, tables, hinted))
            std::printf(
                "{\"program\":%d,\"line\":%d,\"text\":%s,\"decipoints\":%ld,\"width_decipoints\":%ld,"
                "\"scale\":%d,\"ideal_em\":%.6f,\"ideal_height\":%.6f,\"ideal_ave_width\":%.4f,"
                "\"ideal_advance\":%.4f,\"lf_height\":%ld,\"lf_width\":%ld,\"ppem\":%d,\"ascent\":%d,"
                "\"descent\":%d,\"internal_leading\":%d,\"ave_width\":%d,\"x_scale\":%.4f,\"height\":%ld,"
                "\"y\":%ld,\"advance\":%ld,\"advance_scaled_up\":%ld,\"grey\":%s,\"advance_mono\":%ld,"
                "\"rule_em\":%.6f,\"unit_px\":[%ld,%ld]}\n",
                l.program, l.line, Json(l.text).c_str(), l.decipoints, l.widthDecipoints, l.scale, l.idealEm,
                l.idealHeight, l.idealAveWidth, l.idealAdvance, l.lfHeight, l.lfWidth, l.ppem, l.ascent,
                l.descent, l.internalLeading, l.aveWidth, l.xScale, l.height, l.y, l.advance,
                l.advanceScaledUp, l.grey ? "true" : "false", l.advanceMono, l.ruleEm, l.unitPixels,
                l.unitUnits);
    }
    return Finish();
}
