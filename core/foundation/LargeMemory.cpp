#include "core/foundation/LargeMemory.h"

#include <sys/mman.h>

#include <cstdint>

namespace mireo {

namespace {

constexpr size_t kHugePage = size_t(2) << 20;

size_t RoundUp(size_t bytes)
{
    return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}

}  // namespace

void* AllocateLargeBlock(size_t bytes)
{
    if (bytes == 0 || bytes > SIZE_MAX / 2) {
        return nullptr;
    }
    const size_t size = RoundUp(bytes);
    // Map one huge page more than needed and trim to an aligned start.
    void* mapped = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    const uintptr_t base = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t start = (base + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
    if (start > base) {
        munmap(mapped, start - base);
    }
    const uintptr_t end = start + size;
    const uintptr_t mappedEnd = base + size + kHugePage;
    if (mappedEnd > end) {
        munmap(reinterpret_cast<void*>(end), mappedEnd - end);
    }
    madvise(reinterpret_cast<void*>(start), size, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(start);
}

void FreeLargeBlock(void* block, size_t bytes)
{
    if (block != nullptr) {
        munmap(block, RoundUp(bytes));
    }
}

}  // namespace mireo
