#pragma once
// The binary max-heap of a light-cut search: entries of priority and
// candidate index, ordered by priority. The operations are the standard
// heap operations on a range: a rising entry passes a parent only while the
// parent is strictly smaller, and of two children with equal priority the
// second is taken.

#include <cstdint>

#include "core/foundation/Array.h"

namespace mireo {

struct CandidateHeapEntry {
    float priority = 0.0f;
    // Candidate index; the low 24 bits are used.
    uint32_t candidate = 0;
};

class CandidateHeap {
public:
    // Makes a heap of the first count entries.
    static void Build(CandidateHeapEntry* entries, uint32_t count);
    // Moves the largest of count entries to the last place and restores the
    // heap on the count - 1 before it.
    static void PopTop(CandidateHeapEntry* entries, uint32_t count);
    // Sifts the last of count entries up into the heap before it.
    static void Push(CandidateHeapEntry* entries, uint32_t count);

    Array<CandidateHeapEntry> entries;

private:
    static void SiftUp(CandidateHeapEntry* entries, uint32_t hole, uint32_t top, CandidateHeapEntry value);
    static void Adjust(CandidateHeapEntry* entries, uint32_t hole, uint32_t count, CandidateHeapEntry value);
};

}  // namespace mireo
