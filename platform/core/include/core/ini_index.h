// An index of INI text for the readers' one lookup, FindValue: for the
// first section of each name, where the first entry of each of its keys
// lies. It holds offsets into the text, never copies of it, so it takes
// about as much memory again as the text at most (1.3 times the text for a
// text of nothing but one-key sections).
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

namespace core::ini {

// Where an index keeps its tables. resize grows or shrinks a block (null
// for a new one) to size bytes, keeping its first bytes and zeroing the
// ones it adds, and gives the block, which may have moved; null, the block
// as it was, when there is no room. A size of 0 frees the block. footprint
// is the memory a block of that size takes.
struct TableMemory {
    void *(*resize)(void *block, size_t oldSize, size_t newSize);
    size_t (*footprint)(size_t size);
};

// Memory from the allocator.
extern const TableMemory kHeapTables;

struct IndexTables;

class Index {
public:
    // Indexes text, which must stay where it is and as it is while the
    // index is used. std::bad_alloc when memory runs out.
    explicit Index(std::string_view text, const TableMemory &memory = kHeapTables);
    ~Index();
    Index(Index &&) noexcept;
    Index &operator=(Index &&) noexcept;

    // The memory the tables take.
    size_t Footprint() const;

private:
    friend std::optional<std::string_view> FindValue(const Index &, std::string_view, std::string_view);
    // The entry for names trimmed already.
    std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;

    std::string_view text_;
    std::unique_ptr<IndexTables> tables_;
};

// FindValue (core/inifile.h) on the text the index was made of: the same
// answer, from the index.
std::optional<std::string_view> FindValue(const Index &index, std::string_view section, std::string_view key);

}  // namespace core::ini
