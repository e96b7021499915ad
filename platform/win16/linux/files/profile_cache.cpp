// A file whose change time is not safely older than the moment it was read
// could change again within the same tick of the file system's clock and
// keep its identity, so such a copy is used once and not kept.
#include "profile_cache.h"

#include "atomicfile.h"
#include "core/inifile.h"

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

}  // namespace

namespace {

using core::ini::Line;
using core::ini::LineKind;

// 2^bits slots for n names, at most three quarters of them used.
unsigned BitsFor(size_t n) {
    unsigned bits = 3;
    while ((size_t(1) << bits) < n + n / 3 + 1) ++bits;
    return bits;
}

uint32_t EntryHash(uint32_t section, uint32_t key) {
    uint64_t x = ((uint64_t(section) << 32) | key) * 0x9E3779B97F4A7C15ull;
    return uint32_t(x >> 32);
}

Line LineAt(std::string_view text, uint32_t at) {
    Line line;
    size_t pos = at;
    core::ini::NextLine(text, pos, line);
    return line;
}

}  // namespace

ParsedProfile::ParsedProfile(files::MappedBytes text) : text_(std::move(text)) { Index(); }

ParsedProfile::ParsedProfile(std::string_view text) {
    if (!text_.Resize(text.size())) throw std::bad_alloc();
    std::copy(text.begin(), text.end(), static_cast<char *>(text_.data()));
    Index();
}

// A table starts at the size the names expected need, but at no more than
// limit slots: a file of many lines of few names must not cost a table for
// every line.
bool ParsedProfile::Table::Start(size_t expected, size_t limit) {
    bits_ = BitsFor(expected);
    while (bits_ > 3 && (size_t(1) << bits_) > limit) --bits_;
    used_ = 0;
    return slots_.Resize(size_t(1) << bits_);
}

bool ParsedProfile::Table::Put(size_t i, Slot slot) {
    slots_[i] = slot;
    if (++used_ * 4 <= slots_.size() * 3) return true;
    files::MappedArray<Slot> old = std::move(slots_);
    ++bits_;
    if (!slots_.Resize(size_t(1) << bits_)) return false;
    for (size_t k = 0; k < old.size(); ++k) {
        if (!old[k].line) continue;
        size_t at = First(old[k].hash);
        while (slots_[at].line) at = Next(at);
        slots_[at] = old[k];
    }
    return true;
}

void ParsedProfile::Index() {
    std::string_view view = text();
    Line line;
    // No more sections than "[" and no more entries than lines; neither
    // table starts larger than twice the file.
    size_t lines =
        size_t(std::count(view.begin(), view.end(), '\n') + std::count(view.begin(), view.end(), '\r')) + 1;
    size_t brackets = size_t(std::count(view.begin(), view.end(), '['));
    size_t limit = std::max(view.size() / (sizeof(Slot) / 2), size_t(8));
    // The names of the sections seen, only while indexing.
    Table names;
    if (!names.Start(std::min(lines, brackets), limit) || !entries_.Start(lines, limit))
        throw std::bad_alloc();
    // The tables of a large file are far larger than the caches, so lines
    // are taken a batch at a time: the slot each needs is fetched early,
    // while the lines before it are put in.
    struct Item {
        uint32_t at, hash;
        std::string_view name;
        bool section;
    };
    constexpr size_t kBatch = 32;
    Item batch[kBatch];
    size_t pending = 0;
    // The lines before the first header are the first section "", so a
    // header "[]" never starts a first section.
    bool first = true;  // in the first section of its name
    uint32_t sectionStart = 0;
    auto insert = [&](const Item &item) {
        if (item.section) {
            size_t i = names.First(item.hash);
            first = false;
            if (item.name.empty()) return;
            for (; names[i].line; i = names.Next(i))
                if (names[i].hash == item.hash &&
                    core::ini::SameName(LineAt(view, names[i].line - 1).name, item.name))
                    return;
            first = true;
            sectionStart = item.at;
            if (headerCount_ == headers_.size() && !headers_.Resize(std::max(headerCount_ * 2, size_t(64))))
                throw std::bad_alloc();
            headers_[headerCount_++] = item.at;
            if (!names.Put(i, Slot{item.at + 1, item.hash})) throw std::bad_alloc();
            return;
        }
        if (!first) return;
        size_t i = entries_.First(item.hash);
        for (; entries_[i].line; i = entries_.Next(i))
            if (entries_[i].hash == item.hash &&
                core::ini::SameName(LineAt(view, entries_[i].line - 1).name, item.name) &&
                entries_[i].line - 1 >= sectionStart)
                return;  // in this section (lines come in order): the first entry of a key is the one read
        if (!entries_.Put(i, Slot{item.at + 1, item.hash})) throw std::bad_alloc();
    };
    uint32_t section = core::ini::NameHash("");
    bool inSection = true;
    for (size_t pos = 0; core::ini::NextLine(view, pos, line);) {
        Item item{uint32_t(line.begin), 0, line.name, line.kind == LineKind::Section};
        if (item.section) {
            section = item.hash = core::ini::NameHash(line.name);
            inSection = true;
            __builtin_prefetch(names.Address(item.hash), 1);
        } else if (line.kind == LineKind::Entry && inSection) {
            item.hash = EntryHash(section, core::ini::NameHash(line.name));
            __builtin_prefetch(entries_.Address(item.hash), 1);
        } else {
            continue;
        }
        batch[pending++] = item;
        if (pending == kBatch) {
            for (const Item &b : batch) insert(b);
            pending = 0;
        }
    }
    for (size_t i = 0; i < pending; ++i) insert(batch[i]);
    // The headers of later sections of a name are not kept.
    if (!headers_.Resize(headerCount_)) throw std::bad_alloc();
}

std::string_view ParsedProfile::SectionOf(uint32_t at) const {
    const uint32_t *begin = headers_.data(), *end = begin + headerCount_;
    const uint32_t *after = std::upper_bound(begin, end, at);
    if (after == begin) return {};  // before the first header
    return LineAt(text(), *(after - 1)).name;
}

std::optional<std::string_view> ParsedProfile::Find(std::string_view section, std::string_view key) const {
    section = core::ini::Trim(section);
    key = core::ini::Trim(key);
    std::string_view view = text();
    uint32_t h = EntryHash(core::ini::NameHash(section), core::ini::NameHash(key));
    for (size_t i = entries_.First(h); entries_[i].line; i = entries_.Next(i)) {
        if (entries_[i].hash != h) continue;
        Line entry = LineAt(view, entries_[i].line - 1);
        if (core::ini::SameName(entry.name, key) &&
            core::ini::SameName(SectionOf(entries_[i].line - 1), section))
            return entry.value;
    }
    return std::nullopt;
}

size_t ParsedProfile::Footprint() const {
    return text_.Footprint() + headers_.Footprint() + entries_.Footprint();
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
    // A file with a byte-order mark is kept as the ANSI text it reads as.
    std::optional<std::string> decoded =
        core::ini::DecodedText(std::string_view(static_cast<const char *>(r.text.data()), r.text.size()));
    auto parsed = decoded ? std::make_shared<const ParsedProfile>(std::string_view(*decoded))
                          : std::make_shared<const ParsedProfile>(std::move(r.text));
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
