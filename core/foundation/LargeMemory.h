#pragma once
// Blocks of many megabytes for the builders of large structures. Where the
// system offers transparent huge pages the block asks for them, which saves
// most of the page faults of its first touch. The memory reads as zero.

#include <cstddef>

namespace mireo {

// A block of at least the given size, aligned to 2 MiB; null on failure.
void* AllocateLargeBlock(size_t bytes);
// Releases a block of AllocateLargeBlock; bytes is the size it was asked for.
void FreeLargeBlock(void* block, size_t bytes);

}  // namespace mireo
