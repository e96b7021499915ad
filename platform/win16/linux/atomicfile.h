// Replacing a file as a whole: the new text goes into a file beside the old
// one, which is then renamed over it, all under an exclusive advisory lock on
// the file, so that readers see the old text or the new one and concurrent
// writers each see the other's change.
#ifndef ZV_WIN16_ATOMICFILE_H
#define ZV_WIN16_ATOMICFILE_H

#include <functional>
#include <optional>
#include <string>

namespace zv::files {

// The whole content of a regular file; nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string &path);

// Under the file's lock, passes its current text (empty for a new file) to
// edit, which returns false to leave the file alone or fills in the new
// text. Returns false when the file or its replacement cannot be written;
// everything on disk is then as it was. A new file gets its folder's
// existing path; missing folders are not created.
bool ReplaceFile(const std::string &path,
                 const std::function<bool(const std::string &old, std::string &text)> &edit);

}  // namespace zv::files

#endif
