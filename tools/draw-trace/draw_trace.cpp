#include "draw_trace.h"

#include <cstdio>

namespace {

std::string JsonString(const std::string &s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char u[8];
            std::snprintf(u, sizeof u, "\\u%04x", c);  // the byte as Latin-1
            out += u;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

}  // namespace

// One JSON line an event; false when the write failed.
bool WriteDrawEvent(const win32::DrawEvent &e, FILE *file, const std::string &more) {
    int n;
    if (e.kind == win32::DrawEvent::Text) {
        // The horizontal size only where it is not the vertical one, so that
        // the lines of a square device are as they always were.
        char across[48] = "";
        if (e.ppemX != e.ppem) std::snprintf(across, sizeof across, ",\"ppem_x\":%.8g", e.ppemX);
        // The em across as drawn, likewise only where a width stretches it.
        char drawnAcross[48] = "";
        if (e.emAcross != 0 && e.emAcross != e.ppemX)
            std::snprintf(drawnAcross, sizeof drawnAcross, ",\"em_across\":%.8g", e.emAcross);
        // The angle only where the text is turned, likewise.
        char turned[40] = "";
        if (e.degrees != 0) std::snprintf(turned, sizeof turned, ",\"angle\":%.6g", e.degrees);
        n = std::fprintf(
            file,
            "{\"op\":\"text\",\"x\":%d,\"y\":%d,\"text\":%s,\"device\":[%d,%d],"
            "\"face\":%s,\"face_file\":%s,\"ppem\":%d,\"advance\":%d,\"ascent\":%d,\"descent\":%d,"
            "\"internal_leading\":%d,\"ave_width\":%d,\"origin\":[%d,%d]%s%s%s%s}\n",
            e.from.x, e.from.y, JsonString(e.text).c_str(), e.deviceFrom.x, e.deviceFrom.y,
            JsonString(e.face).c_str(), JsonString(e.faceFile).c_str(), e.ppem, e.advance, e.ascent,
            e.descent, e.internalLeading, e.aveCharWidth, e.origin.x, e.origin.y, across, drawnAcross, turned,
            more.c_str());
    } else {
        n = std::fprintf(file,
                         "{\"op\":\"line\",\"x\":%d,\"y\":%d,\"x2\":%d,\"y2\":%d,"
                         "\"device\":[%d,%d],\"device2\":[%d,%d]}\n",
                         e.from.x, e.from.y, e.to.x, e.to.y, e.deviceFrom.x, e.deviceFrom.y, e.deviceTo.x,
                         e.deviceTo.y);
    }
    return n >= 0;
}
