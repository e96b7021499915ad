// Recently read profile files kept parsed, with an index of their sections
// and keys, and used again only while the file on disk is the same one.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zv::profiles {

// A profile file's text and, for the first section of each name, the value
// of the first entry of each key in it: what the text reader finds.
class ParsedProfile {
public:
    explicit ParsedProfile(std::string text);
    const std::string &text() const { return text_; }
    std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;

private:
    std::string text_;
    std::unordered_map<std::string, std::unordered_map<std::string, std::string_view>> index_;
};

// The file at path beneath root, parsed: the kept copy while the file there
// has the identity it had when read, otherwise read again; null when it
// cannot be read.
std::shared_ptr<const ParsedProfile> ReadParsed(const std::string &path, const std::string &root);

// Drops the copy kept of that file (after this process changed it).
void Forget(const std::string &path, const std::string &root);

// How many files are kept (for tests).
size_t KeptFiles();

}  // namespace zv::profiles
