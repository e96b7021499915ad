#include "screen.h"

namespace win32 {

namespace {
ScreenSource source = nullptr;
}  // namespace

void SetScreenSource(ScreenSource s) { source = s; }

DeviceInfo GetScreenDeviceInfo() {
    DeviceInfo info = kStandInScreen;
    if (source != nullptr && !source(&info)) info = kStandInScreen;
    info.kind = DeviceKind::Display;
    return info;
}

}  // namespace win32
