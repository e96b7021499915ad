// sizeprobe-exact: the exact column of the size report. For every line of
// the chosen pages on a device, one JSON line with what it asks for, the
// ideal values and what the documented rounding rules give, computed from
// CreateDeciPointFont's arithmetic and the face's own tables, without the
// platform layer.
#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exact_lines.h"
#include "page_options.h"

namespace {

const char kUsage[] =
    "usage: sizeprobe-exact [--dpi D] [--width W] [--height H] [--physical-mm WxH]\n"
    "                       [--face NAME] [--programs 1,2,...]\n"
    "  One JSON line with the face's tables, then one a page line: the size asked,\n"
    "  the ideal em, height, average width and advance, and the rounded lfHeight,\n"
    "  lfWidth, pixels per em, ascent, descent, internal leading, average width,\n"
    "  stated height, position and advance. Defaults: 800 x 600 pixels at 96 dpi,\n"
    "  the size in whole millimetres at that resolution, \"Times New Roman Bold\",\n"
    "  programs 1 to 6. Exit 0, 2 on a usage error, 3 when the face is not found.\n";

int Usage(const std::string &message) {
    std::fprintf(stderr, "sizeprobe-exact: %s\n%s", message.c_str(), kUsage);
    return 2;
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

}  // namespace

int main(int argc, char **argv) {
    ExactDevice device;
    std::string face = "Times New Roman Bold";
    bool programs[7] = {false, true, true, true, true, true, true};
    enum { kDpi = 256, kWidth, kHeight, kPhysical, kFace, kPrograms, kHelp };
    static const option kOptions[] = {
        {"dpi", required_argument, nullptr, kDpi},
        {"width", required_argument, nullptr, kWidth},
        {"height", required_argument, nullptr, kHeight},
        {"physical-mm", required_argument, nullptr, kPhysical},
        {"face", required_argument, nullptr, kFace},
        {"programs", required_argument, nullptr, kPrograms},
        {"help", no_argument, nullptr, kHelp},
        {nullptr, 0, nullptr, 0},
    };
    opterr = 0;
    int c;
    while ((c = getopt_long(argc, argv, "+:", kOptions, nullptr)) != -1) {
        bool ok = true;
        switch (c) {
        case kDpi: ok = ParseInt(optarg, 1, 10000, &device.dpi); break;
        case kWidth: ok = ParseInt(optarg, 1, 16384, &device.width); break;
        case kHeight: ok = ParseInt(optarg, 1, 16384, &device.height); break;
        case kPhysical: ok = ParseSize(optarg, &device.mmX, &device.mmY); break;
        case kFace: ok = *(face = optarg).c_str() != '\0'; break;
        case kPrograms: {
            std::memset(programs, 0, sizeof programs);
            std::string list = optarg;
            size_t at = 0;
            while (ok && at <= list.size()) {
                size_t comma = list.find(',', at);
                std::string item =
                    list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
                int n = 0;
                ok = ParseInt(item.c_str(), 1, 6, &n);
                if (ok) programs[n] = true;
                if (comma == std::string::npos) break;
                at = comma + 1;
            }
            break;
        }
        case kHelp: std::fputs(kUsage, stdout); return 0;
        case ':': return Usage(std::string("missing value for ") + argv[optind - 1]);
        default: return Usage(std::string("unknown option ") + argv[optind - 1]);
        }
        if (!ok) return Usage(std::string("bad value for ") + argv[optind - 1]);
    }
    if (optind < argc) return Usage(std::string("unexpected argument ") + argv[optind]);
    if (!device.mmX) {
        device.mmX = WholeMillimetres(device.width, device.dpi);
        device.mmY = WholeMillimetres(device.height, device.dpi);
    }

    FaceTables tables;
    std::string error;
    if (!ReadFaceTables(face, &tables, &error)) {
        std::fprintf(stderr, "sizeprobe-exact: %s\n", error.c_str());
        return 3;
    }
    std::printf(
        "{\"face\":%s,\"family\":%s,\"style\":%s,\"file\":%s,\"units_per_em\":%d,\"win_ascent\":%d,"
        "\"win_descent\":%d,\"avg_char_width\":%d,\"device\":[%d,%d,%d,%d,%d]}\n",
        Json(face).c_str(), Json(tables.family).c_str(), Json(tables.style).c_str(),
        Json(tables.file).c_str(), tables.unitsPerEm, tables.winAscent, tables.winDescent,
        tables.avgCharWidth, device.width, device.height, device.dpi, device.mmX, device.mmY);
    for (int p = 1; p <= 6; ++p) {
        if (!programs[p]) continue;
        for (const ExactLine &l : ExactPageLines(p, device, tables))
            std::printf(
                "{\"program\":%d,\"line\":%d,\"text\":%s,\"decipoints\":%ld,\"width_decipoints\":%ld,"
                "\"scale\":%d,\"ideal_em\":%.6f,\"ideal_height\":%.6f,\"ideal_ave_width\":%.4f,"
                "\"ideal_advance\":%.4f,\"lf_height\":%ld,\"lf_width\":%ld,\"ppem\":%d,\"ascent\":%d,"
                "\"descent\":%d,\"internal_leading\":%d,\"ave_width\":%d,\"height\":%ld,\"y\":%ld,"
                "\"advance\":%ld}\n",
                l.program, l.line, Json(l.text).c_str(), l.decipoints, l.widthDecipoints, l.scale, l.idealEm,
                l.idealHeight, l.idealAveWidth, l.idealAdvance, l.lfHeight, l.lfWidth, l.ppem, l.ascent,
                l.descent, l.internalLeading, l.aveWidth, l.height, l.y, l.advance);
    }
    return std::ferror(stdout) ? 3 : 0;
}
