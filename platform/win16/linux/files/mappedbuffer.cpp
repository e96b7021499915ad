#include "mappedbuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <utility>

namespace zv::files {
namespace {

size_t Pages(size_t size) {
    size_t page = size_t(sysconf(_SC_PAGESIZE));
    return (size + page - 1) / page * page;
}

}  // namespace

MappedBytes::MappedBytes(MappedBytes &&other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedBytes &MappedBytes::operator=(MappedBytes &&other) noexcept {
    if (this != &other) {
        reset();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void *ResizePages(void *block, size_t oldSize, size_t newSize) {
    if (newSize == 0) {
        if (block) munmap(block, Pages(oldSize));
        return nullptr;
    }
    void *p;
    if (!block)
        p = mmap(nullptr, Pages(newSize), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    else
        p = mremap(block, Pages(oldSize), Pages(newSize), MREMAP_MAYMOVE);
    if (p == MAP_FAILED) return nullptr;
    // Large tables are reached at random: huge pages spare most of the
    // address translations, where the system allows them.
    if (newSize >= (size_t(2) << 20)) madvise(p, Pages(newSize), MADV_HUGEPAGE);
    return p;
}

size_t PagesFootprint(size_t size) { return Pages(size); }

bool MappedBytes::Resize(size_t size) {
    if (size == 0) {
        reset();
        return true;
    }
    void *p = ResizePages(data_, size_, size);
    if (!p) return false;
    data_ = p;
    size_ = size;
    return true;
}

void MappedBytes::reset() {
    ResizePages(data_, size_, 0);
    data_ = nullptr;
    size_ = 0;
}

size_t MappedBytes::Footprint() const { return data_ ? Pages(size_) : 0; }

}  // namespace zv::files
