// The drawing trace as the page tools write it: one JSON line a text or
// line drawn (sizeprobe-render's --trace, sizeprobe-print's --trace).
#pragma once
#include <win32/headless.h>

#include <cstdio>
#include <string>

// The event as one JSON line on `file`, a text's ending with `more` (further
// members, each led by a comma) where given; false when the write failed.
bool WriteDrawEvent(const win32::DrawEvent &e, FILE *file, const std::string &more = std::string());
