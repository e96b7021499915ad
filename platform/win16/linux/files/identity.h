// What makes a replacement the same file to its users: owner, group, mode
// with its special bits, and the extended attributes, ACLs among them.
#pragma once

#include <sys/stat.h>

namespace zv::files {

// Gives file (a new, open file) the identity of original (open, its status
// in st). False when some of it cannot be given, for example an owner or a
// group the caller may not give away, or an attribute it may not set.
bool TakeIdentity(int file, int original, const struct stat &st);

}  // namespace zv::files
