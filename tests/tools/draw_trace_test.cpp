// The trace's JSON line for a text: the angle only where the text is turned,
// so that upright text traces as it always did.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "draw_trace.h"

namespace {

std::string Line(const win32::DrawEvent &e) {
    FILE *file = std::tmpfile();
    EXPECT_TRUE(WriteDrawEvent(e, file));
    std::rewind(file);
    char buffer[1024] = "";
    std::string line = std::fgets(buffer, sizeof buffer, file) ? buffer : "";
    std::fclose(file);
    return line;
}

TEST(DrawTrace, TurnedTextCarriesItsAngleUprightTextNone) {
    win32::DrawEvent e;
    e.text = "Hxg";
    e.ppem = e.ppemX = 40;
    e.origin = POINT{218, 231};
    EXPECT_EQ(Line(e).find("angle"), std::string::npos);
    e.degrees = 30;
    EXPECT_NE(Line(e).find("\"origin\":[218,231],\"angle\":30}\n"), std::string::npos) << Line(e);
    e.degrees = 22.5;
    e.ppemX = 80;
    EXPECT_NE(Line(e).find(",\"ppem_x\":80,\"angle\":22.5}\n"), std::string::npos) << Line(e);
}

}  // namespace
