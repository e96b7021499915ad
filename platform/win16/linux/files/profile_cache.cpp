// A file whose change time is not safely older than the moment it was read
// could change again within the same tick of the file system's clock and
// keep its identity, so such a copy is used once and not kept.
#include "profile_cache.h"

#include "atomicfile.h"
#include "core/inifile.h"

#include <list>
#include <mutex>
#include <utility>

namespace zv::profiles {

namespace {

// File times come from the kernel's coarse clock, a tick of a few
// milliseconds, or whole seconds on file systems that keep no more.
constexpr long long kFineMargin = 50LL * 1000000;      // 50 ms
constexpr long long kCoarseMargin = 2LL * 1000000000;  // 2 s
constexpr size_t kMaxFiles = 16;
constexpr size_t kMaxBytes = 32u << 20;

struct Kept {
    std::string path, root;
    files::FileIdentity identity;
    std::shared_ptr<const ParsedProfile> parsed;
};

std::mutex lock;
std::list<Kept> kept;  // most recently used first

std::list<Kept>::iterator Lookup(const std::string &path, const std::string &root) {
    for (auto it = kept.begin(); it != kept.end(); ++it)
        if (it->path == path && it->root == root) return it;
    return kept.end();
}

void Keep(Kept entry) {
    kept.push_front(std::move(entry));
    size_t bytes = 0, files = 0;
    for (auto it = kept.begin(); it != kept.end();) {
        bytes += it->parsed->text().size();
        if (++files > kMaxFiles || bytes > kMaxBytes)
            it = kept.erase(it);
        else
            ++it;
    }
}

}  // namespace

ParsedProfile::ParsedProfile(std::string text) : text_(std::move(text)) {
    std::string_view view = text_;
    std::unordered_map<std::string, std::string_view> *section = nullptr;
    core::ini::Line line;
    for (size_t pos = 0; core::ini::NextLine(view, pos, line);) {
        if (line.kind == core::ini::LineKind::Section) {
            // Only the first section of a name is read; later ones add nothing.
            auto [it, fresh] = index_.try_emplace(core::ini::FoldedName(line.name));
            section = fresh ? &it->second : nullptr;
        } else if (line.kind == core::ini::LineKind::Entry && section) {
            section->try_emplace(core::ini::FoldedName(line.name), line.value);
        }
    }
}

std::optional<std::string_view> ParsedProfile::Find(std::string_view section, std::string_view key) const {
    auto s = index_.find(core::ini::FoldedName(core::ini::Trim(section)));
    if (s == index_.end()) return std::nullopt;
    auto k = s->second.find(core::ini::FoldedName(core::ini::Trim(key)));
    if (k == s->second.end()) return std::nullopt;
    return k->second;
}

std::shared_ptr<const ParsedProfile> ReadParsed(const std::string &path, const std::string &root) {
    std::lock_guard<std::mutex> guard(lock);
    auto it = Lookup(path, root);
    files::IdentifiedRead r =
        files::ReadWholeFileUnless(path, root, it != kept.end() ? &it->identity : nullptr);
    if (r.status == files::IdentifiedRead::Unchanged) {
        kept.splice(kept.begin(), kept, it);
        return kept.front().parsed;
    }
    if (it != kept.end()) kept.erase(it);
    if (r.status != files::IdentifiedRead::Read) return nullptr;
    auto parsed = std::make_shared<const ParsedProfile>(std::move(r.text));
    long long margin = r.coarseTimes ? kCoarseMargin : kFineMargin;
    if (r.identity.changed < r.readAt - margin) Keep(Kept{path, root, r.identity, parsed});
    return parsed;
}

void Forget(const std::string &path, const std::string &root) {
    std::lock_guard<std::mutex> guard(lock);
    auto it = Lookup(path, root);
    if (it != kept.end()) kept.erase(it);
}

size_t KeptFiles() {
    std::lock_guard<std::mutex> guard(lock);
    return kept.size();
}

}  // namespace zv::profiles
