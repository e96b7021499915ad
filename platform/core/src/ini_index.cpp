// The index of INI text: the first headers of the section names in file
// order, and an open-addressing table over (section, key) of where the
// entry a reader reads lies, built in one pass over the lines.
#include "core/ini_index.h"

#include "core/inifile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace core::ini {

namespace {

void *HeapResize(void *block, size_t oldSize, size_t newSize) {
    if (newSize == 0) {
        std::free(block);
        return nullptr;
    }
    void *p = std::realloc(block, newSize);
    if (p && newSize > oldSize) std::memset(static_cast<char *>(p) + oldSize, 0, newSize - oldSize);
    return p;
}

size_t HeapFootprint(size_t size) { return size; }

// count values of a trivial type T in a block of the index's memory, zero
// to start with.
template <class T>
class Array {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    explicit Array(const TableMemory &memory) : memory_(&memory) {}
    ~Array() { reset(); }
    Array(const Array &) = delete;
    Array &operator=(const Array &) = delete;
    Array(Array &&other) noexcept
        : memory_(other.memory_),
          data_(std::exchange(other.data_, nullptr)),
          count_(std::exchange(other.count_, 0)) {}

    // false, the array as it was, when there is no room.
    bool Resize(size_t count) {
        if (count == 0) {
            reset();
            return true;
        }
        void *p = memory_->resize(data_, count_ * sizeof(T), count * sizeof(T));
        if (!p) return false;
        data_ = static_cast<T *>(p);
        count_ = count;
        return true;
    }
    void reset() {
        if (data_) memory_->resize(data_, count_ * sizeof(T), 0);
        data_ = nullptr;
        count_ = 0;
    }
    T *data() const { return data_; }
    size_t size() const { return count_; }
    T &operator[](size_t i) const { return data_[i]; }
    size_t Footprint() const { return data_ ? memory_->footprint(count_ * sizeof(T)) : 0; }

private:
    const TableMemory *memory_;
    T *data_ = nullptr;
    size_t count_ = 0;
};

// A slot holds where a line starts, plus one (0 for a free slot), and the
// hash of its name.
struct Slot {
    uint32_t line, hash;
};

// 2^bits slots for n names, at most three quarters of them used.
unsigned BitsFor(size_t n) {
    unsigned bits = 3;
    while ((size_t(1) << bits) < n + n / 3 + 1) ++bits;
    return bits;
}

// Open addressing over names. It grows as names come, so its size follows
// the names a text has, not its lines.
class Table {
public:
    explicit Table(const TableMemory &memory) : slots_(memory) {}

    // A table starts at the size the names expected need, but at no more
    // than limit slots: a text of many lines of few names must not cost a
    // table for every line.
    bool Start(size_t expected, size_t limit) {
        bits_ = BitsFor(expected);
        while (bits_ > 3 && (size_t(1) << bits_) > limit) --bits_;
        used_ = 0;
        return slots_.Resize(size_t(1) << bits_);
    }
    size_t First(uint32_t hash) const { return size_t((hash * 0x9E3779B1u) >> (32 - bits_)); }
    size_t Next(size_t i) const { return (i + 1) & (slots_.size() - 1); }
    const Slot &operator[](size_t i) const { return slots_[i]; }
    const Slot *Address(uint32_t hash) const { return &slots_[First(hash)]; }
    size_t Footprint() const { return slots_.Footprint(); }

    // Puts slot into the free slot i found by probing; false when the table
    // ran out of memory to grow.
    bool Put(size_t i, Slot slot) {
        slots_[i] = slot;
        if (++used_ * 4 <= slots_.size() * 3) return true;
        return Grow();
    }

private:
    bool Grow() {
        Array<Slot> old = std::move(slots_);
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

    Array<Slot> slots_;
    unsigned bits_ = 0;
    size_t used_ = 0;
};

uint32_t EntryHash(uint32_t section, uint32_t key) {
    uint64_t x = ((uint64_t(section) << 32) | key) * 0x9E3779B97F4A7C15ull;
    return uint32_t(x >> 32);
}

Line LineAt(std::string_view text, uint32_t at) {
    Line line;
    size_t pos = at;
    NextLine(text, pos, line);
    return line;
}

}  // namespace

struct IndexTables {
    explicit IndexTables(const TableMemory &memory) : headers(memory), entries(memory) {}
    Array<uint32_t> headers;  // the first header of each name, in file order
    size_t headerCount = 0;
    Table entries;  // over (section, key)
};

namespace {

// One header or entry line, hashed ahead of being put in.
struct Item {
    uint32_t at, hash;
    std::string_view name;
    bool section;
};

// One pass over the lines. The lines before the first header are the first
// section "", so a header "[]" never starts a first section; a section
// that is not the first of its name, and an entry after the first of its
// key in a section, are what no reader reads, and are left out.
class Builder {
public:
    Builder(std::string_view text, IndexTables &tables, const TableMemory &memory)
        : text_(text), tables_(tables), names_(memory) {}

    void Run() {
        Start();
        Walk();
        // The headers of later sections of a name are not kept.
        if (!tables_.headers.Resize(tables_.headerCount)) throw std::bad_alloc();
    }

private:
    // No more sections than "[" and no more entries than lines; neither
    // table starts larger than twice the text.
    void Start() {
        size_t lines = size_t(std::count(text_.begin(), text_.end(), '\n') +
                              std::count(text_.begin(), text_.end(), '\r')) +
                       1;
        size_t brackets = size_t(std::count(text_.begin(), text_.end(), '['));
        size_t limit = std::max(text_.size() / (sizeof(Slot) / 2), size_t(8));
        if (!names_.Start(std::min(lines, brackets), limit) || !tables_.entries.Start(lines, limit))
            throw std::bad_alloc();
    }

    // The tables of a large text are far larger than the caches, so lines
    // are taken a batch at a time: the slot each needs is fetched early,
    // while the lines before it are put in.
    void Walk() {
        constexpr size_t kBatch = 32;
        Item batch[kBatch];
        size_t pending = 0;
        uint32_t section = NameHash("");
        Line line;
        for (size_t pos = 0; NextLine(text_, pos, line);) {
            Item item{uint32_t(line.begin), 0, line.name, line.kind == LineKind::Section};
            if (item.section) {
                section = item.hash = NameHash(line.name);
                __builtin_prefetch(names_.Address(item.hash), 1);
            } else if (line.kind == LineKind::Entry) {
                item.hash = EntryHash(section, NameHash(line.name));
                __builtin_prefetch(tables_.entries.Address(item.hash), 1);
            } else {
                continue;
            }
            batch[pending++] = item;
            if (pending == kBatch) {
                for (const Item &b : batch) Put(b);
                pending = 0;
            }
        }
        for (size_t i = 0; i < pending; ++i) Put(batch[i]);
    }

    void Put(const Item &item) {
        if (item.section)
            PutSection(item);
        else if (first_)
            PutEntry(item);
    }

    // A header starts a first section when no header of its name came before.
    void PutSection(const Item &item) {
        first_ = false;
        if (item.name.empty()) return;
        size_t i = names_.First(item.hash);
        for (; names_[i].line; i = names_.Next(i))
            if (names_[i].hash == item.hash && SameName(LineAt(text_, names_[i].line - 1).name, item.name))
                return;
        first_ = true;
        sectionStart_ = item.at;
        Array<uint32_t> &headers = tables_.headers;
        if (tables_.headerCount == headers.size() &&
            !headers.Resize(std::max(tables_.headerCount * 2, size_t(64))))
            throw std::bad_alloc();
        headers[tables_.headerCount++] = item.at;
        if (!names_.Put(i, Slot{item.at + 1, item.hash})) throw std::bad_alloc();
    }

    // An entry of a first section, unless its key came before in it.
    void PutEntry(const Item &item) {
        Table &entries = tables_.entries;
        size_t i = entries.First(item.hash);
        for (; entries[i].line; i = entries.Next(i))
            if (entries[i].hash == item.hash &&
                SameName(LineAt(text_, entries[i].line - 1).name, item.name) &&
                entries[i].line - 1 >= sectionStart_)
                return;  // lines come in order: an entry of this section
        if (!entries.Put(i, Slot{item.at + 1, item.hash})) throw std::bad_alloc();
    }

    std::string_view text_;
    IndexTables &tables_;
    Table names_;        // the names of the sections seen, only while building
    bool first_ = true;  // in the first section of its name
    uint32_t sectionStart_ = 0;
};

// The name of the section the line at `at` belongs to ("" before the first
// header), from the first headers.
std::string_view SectionOf(std::string_view text, const IndexTables &tables, uint32_t at) {
    const uint32_t *begin = tables.headers.data(), *end = begin + tables.headerCount;
    const uint32_t *after = std::upper_bound(begin, end, at);
    if (after == begin) return {};
    return LineAt(text, *(after - 1)).name;
}

}  // namespace

const TableMemory kHeapTables{HeapResize, HeapFootprint};

Index::Index(std::string_view text, const TableMemory &memory)
    : text_(text), tables_(std::make_unique<IndexTables>(memory)) {
    Builder(text, *tables_, memory).Run();
}

Index::~Index() = default;
Index::Index(Index &&) noexcept = default;
Index &Index::operator=(Index &&) noexcept = default;

std::optional<std::string_view> Index::Find(std::string_view section, std::string_view key) const {
    const Table &entries = tables_->entries;
    uint32_t h = EntryHash(NameHash(section), NameHash(key));
    for (size_t i = entries.First(h); entries[i].line; i = entries.Next(i)) {
        if (entries[i].hash != h) continue;
        Line entry = LineAt(text_, entries[i].line - 1);
        if (SameName(entry.name, key) && SameName(SectionOf(text_, *tables_, entries[i].line - 1), section))
            return entry.value;
    }
    return std::nullopt;
}

std::optional<std::string_view> FindValue(const Index &index, std::string_view section,
                                          std::string_view key) {
    return index.Find(Trim(section), Trim(key));
}

size_t Index::Footprint() const { return tables_->headers.Footprint() + tables_->entries.Footprint(); }

}  // namespace core::ini
