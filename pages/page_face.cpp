/*
 * Keeps one face name in a static buffer that later font requests read.
 */
#include "page_face.h"

#include <string.h>

namespace {

const char kDefaultFace[] = "Times New Roman Bold";
char faceName[LF_FACESIZE] = "Times New Roman Bold";

}  // namespace

const char *PageFaceName(void) { return faceName; }

void SetPageFaceName(const char *name) {
    if (name == NULL || *name == '\0') name = kDefaultFace;
    strncpy(faceName, name, LF_FACESIZE - 1);
    // strncpy writes no terminator when it cuts the name.
    faceName[LF_FACESIZE - 1] = '\0';
}
