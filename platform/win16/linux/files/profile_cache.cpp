// The parsed copies of profile files kept between reads, most recently
// used first, within a budget, each answered again only while the name
// leads to the same unchanged file.
#include "profile_cache.h"

#include "atomicfile.h"
#include "core/inifile.h"

#include <limits.h>
#include <string.h>

#include <algorithm>
#include <list>
#include <new>
#include <mutex>
#include <utility>

namespace zv::profiles {

namespace {

// File times come from the kernel's coarse clock, a tick of a few
// milliseconds, or whole seconds on file systems that keep no more.
constexpr long long kFineMargin = 50LL * 1000000;      // 50 ms
constexpr long long kCoarseMargin = 2LL * 1000000000;  // 2 s
constexpr size_t kMaxFiles = 16;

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

// The newest copy first, then older ones while they fit in the budget.
void Keep(Kept entry) {
    if (entry.parsed->Footprint() > KeptBytes) return;
    kept.push_front(std::move(entry));
    size_t bytes = 0, files = 0;
    for (auto it = kept.begin(); it != kept.end();) {
        size_t size = it->parsed->Footprint();
        if (files + 1 > kMaxFiles || bytes + size > KeptBytes) {
            it = kept.erase(it);
        } else {
            ++files;
            bytes += size;
            ++it;
        }
    }
}

// The index's tables in whole pages from the kernel, as the text is.
const core::ini::TableMemory kPageTables{files::ResizePages, files::PagesFootprint};

files::MappedBytes Copied(std::string_view text) {
    files::MappedBytes bytes;
    if (!bytes.Resize(text.size())) throw std::bad_alloc();
    std::copy(text.begin(), text.end(), static_cast<char *>(bytes.data()));
    return bytes;
}

}  // namespace

ParsedProfile::ParsedProfile(files::MappedBytes text)
    : text_(std::move(text)), index_(this->text(), kPageTables) {}

ParsedProfile::ParsedProfile(std::string_view text) : ParsedProfile(Copied(text)) {}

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
    // A file with a byte-order mark is kept as the ANSI text it reads as.
    std::optional<std::string> decoded =
        core::ini::DecodedText(std::string_view(static_cast<const char *>(r.text.data()), r.text.size()));
    auto parsed = decoded ? std::make_shared<const ParsedProfile>(std::string_view(*decoded))
                          : std::make_shared<const ParsedProfile>(std::move(r.text));
    // A file whose change time is not safely older than the moment it was
    // read could change again within the same tick of the file system's
    // clock and keep its identity, so such a copy is used once and not kept.
    long long margin = r.coarseTimes ? kCoarseMargin : kFineMargin;
    if (r.identity.changed < r.readAt - margin) Keep(Kept{path, root, r.identity, parsed});
    return parsed;
}

std::shared_ptr<const ParsedProfile> ReadKept(const std::string &path, const std::string &root) {
    std::lock_guard<std::mutex> guard(lock);
    auto it = Lookup(path, root);
    if (it == kept.end() || !files::StillSame(path, it->identity)) return nullptr;
    kept.splice(kept.begin(), kept, it);
    return kept.front().parsed;
}

std::shared_ptr<const ParsedProfile> ReadKeptHere(std::string_view name) {
    // A name longer than a file's name can be is no file's.
    char file[NAME_MAX + 1];
    if (name.empty() || name.size() > NAME_MAX) return nullptr;
    memcpy(file, name.data(), name.size());
    file[name.size()] = '\0';
    std::optional<files::FileIdentity> here = files::IdentityHere(file);
    if (!here) return nullptr;
    std::lock_guard<std::mutex> guard(lock);
    for (auto it = kept.begin(); it != kept.end(); ++it)
        if (it->identity == *here) {
            kept.splice(kept.begin(), kept, it);
            return kept.front().parsed;
        }
    return nullptr;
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
