// Buffers whose memory comes straight from the kernel and goes back to it
// whole when they are dropped. A parsed copy of a large file is tens of
// megabytes; taken from the allocator, it could stay with the process
// after it is gone, and only the first touch of a page costs memory.
#pragma once

#include <cstddef>
#include <type_traits>

namespace zv::files {

// A block of whole pages (null: a new one) grown or shrunk to newSize
// bytes, keeping its first bytes, the new ones zero; null, the block as it
// was, when the kernel has no room. A newSize of 0 gives the pages back.
void *ResizePages(void *block, size_t oldSize, size_t newSize);
// The memory a block of size bytes takes: whole pages.
size_t PagesFootprint(size_t size);

class MappedBytes {
public:
    MappedBytes() = default;
    ~MappedBytes() { reset(); }
    MappedBytes(const MappedBytes &) = delete;
    MappedBytes &operator=(const MappedBytes &) = delete;
    MappedBytes(MappedBytes &&other) noexcept;
    MappedBytes &operator=(MappedBytes &&other) noexcept;

    // size bytes, zero, keeping the first ones when it grows or shrinks;
    // false (the buffer as it was) when the kernel has no room.
    bool Resize(size_t size);
    void reset();
    void *data() const { return data_; }
    size_t size() const { return size_; }
    // The memory taken, whole pages.
    size_t Footprint() const;

private:
    void *data_ = nullptr;
    size_t size_ = 0;
};

// count values of a trivial type T, zero to start with.
template <class T>
class MappedArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    bool Resize(size_t count) {
        if (!bytes_.Resize(count * sizeof(T))) return false;
        count_ = count;
        return true;
    }
    void reset() {
        bytes_.reset();
        count_ = 0;
    }
    T *data() const { return static_cast<T *>(bytes_.data()); }
    size_t size() const { return count_; }
    T &operator[](size_t i) const { return data()[i]; }
    size_t Footprint() const { return bytes_.Footprint(); }

private:
    MappedBytes bytes_;
    size_t count_ = 0;
};

}  // namespace zv::files
