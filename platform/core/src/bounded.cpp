// The bounded copies of both layers.
#include "core/bounded.h"

#include <cstring>
#include <string>

namespace core {

namespace {

std::string_view UpToNul(std::string_view s) { return s.substr(0, s.find('\0')); }

}  // namespace

size_t CopyText(std::string_view text, char *buffer, size_t size) {
    if (size == 0) return 0;
    text = UpToNul(text);
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return n;
}

size_t CopyList(const std::vector<std::string_view> &names, char *buffer, size_t size) {
    if (size == 0) return 0;
    std::string list;
    for (std::string_view name : names) {
        name = UpToNul(name);
        if (!name.empty()) list.append(name).push_back('\0');
    }
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    if (list.empty()) {
        buffer[0] = buffer[1] = '\0';
        return 0;
    }
    if (list.size() + 1 <= size) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        return list.size();
    }
    std::memcpy(buffer, list.data(), size - 2);
    buffer[size - 2] = buffer[size - 1] = '\0';
    return size - 2;
}

}  // namespace core
