// The profile readers' answers, shared by both layers.
#include "core/profile_read.h"

#include "core/bounded.h"
#include "core/ini_index.h"
#include "core/inifile.h"

#include <utility>

namespace core::ini {

std::optional<size_t> CopyProfileEntry(std::string_view text, const char *section, const char *key,
                                       char *buffer, size_t size, const Index *index) {
    if (!section) return CopyList(SectionNames(text), buffer, size);
    if (!key) return CopyList(KeyNames(text, section), buffer, size);
    std::optional<std::string_view> value =
        index ? FindValue(*index, section, key) : FindValue(text, section, key);
    if (value) return CopyText(*value, buffer, size);
    return std::nullopt;
}

std::string ProfileText(std::string bytes) {
    std::optional<std::string> decoded = DecodedText(bytes);
    return decoded ? std::move(*decoded) : std::move(bytes);
}

size_t CopyProfileDefault(const char *defaultValue, char *buffer, size_t size) {
    std::string_view fallback = defaultValue ? defaultValue : "";
    while (!fallback.empty() && fallback.back() == ' ') fallback.remove_suffix(1);
    return CopyText(fallback, buffer, size);
}

}  // namespace core::ini
