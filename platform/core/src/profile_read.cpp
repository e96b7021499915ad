// The profile readers' answers, shared by both layers.
#include "core/profile_read.h"

#include "core/bounded.h"
#include "core/inifile.h"

namespace core::ini {

std::optional<size_t> CopyProfileEntry(std::string_view text, const char *section, const char *key,
                                       char *buffer, size_t size) {
    if (!section) return CopyList(SectionNames(text), buffer, size);
    if (!key) return CopyList(KeyNames(text, section), buffer, size);
    if (std::optional<std::string_view> value = FindValue(text, section, key))
        return CopyText(*value, buffer, size);
    return std::nullopt;
}

size_t CopyProfileDefault(const char *defaultValue, char *buffer, size_t size) {
    std::string_view fallback = defaultValue ? defaultValue : "";
    while (!fallback.empty() && fallback.back() == ' ') fallback.remove_suffix(1);
    return CopyText(fallback, buffer, size);
}

}  // namespace core::ini
