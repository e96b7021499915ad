// Copies into a caller's buffer of a fixed size, cut the way the platform's
// text-returning operations cut them.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace core {

// Copies text, up to its first NUL and at most size - 1 bytes, and a NUL;
// returns the bytes copied before that NUL. Nothing is written when size
// is 0.
size_t CopyText(std::string_view text, char *buffer, size_t size);

// Copies a list of names, each ended by a NUL, and one more NUL after the
// last. A name is taken up to its first NUL, and an empty one is left out
// (it would read as the end of the list). When the list does not fit, it is
// cut at size - 2 bytes and still ended by two NULs. Returns the bytes
// written before the final NUL: size - 2 for a list that was cut, 0 for an
// empty one (written as two NULs, or one when size is 1). Nothing is
// written when size is 0.
size_t CopyList(const std::vector<std::string_view> &names, char *buffer, size_t size);

}  // namespace core
