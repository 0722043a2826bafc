#include "engines/CandidateHeap.h"

namespace mireo {

void CandidateHeap::SiftUp(CandidateHeapEntry* entries, uint32_t hole, uint32_t top, CandidateHeapEntry value)
{
    while (hole > top) {
        const uint32_t parent = (hole - 1) / 2;
        if (!(entries[parent].priority < value.priority)) {
            break;
        }
        entries[hole] = entries[parent];
        hole = parent;
    }
    entries[hole] = value;
}

// Moves the hole down to a leaf along the larger children, then lets the
// value rise from there.
void CandidateHeap::Adjust(CandidateHeapEntry* entries, uint32_t hole, uint32_t count, CandidateHeapEntry value)
{
    const uint32_t top = hole;
    uint32_t child = hole;
    while (count > 2 && child < (count - 1) / 2) {
        child = 2 * (child + 1);
        if (entries[child].priority < entries[child - 1].priority) {
            --child;
        }
        entries[hole] = entries[child];
        hole = child;
    }
    if (count >= 2 && (count & 1u) == 0 && child == (count - 2) / 2) {
        child = 2 * (child + 1);
        entries[hole] = entries[child - 1];
        hole = child - 1;
    }
    SiftUp(entries, hole, top, value);
}

void CandidateHeap::Build(CandidateHeapEntry* entries, uint32_t count)
{
    if (count < 2) {
        return;
    }
    for (uint32_t parent = (count - 2) / 2 + 1; parent-- > 0;) {
        Adjust(entries, parent, count, entries[parent]);
    }
}

void CandidateHeap::PopTop(CandidateHeapEntry* entries, uint32_t count)
{
    if (count < 2) {
        return;
    }
    const CandidateHeapEntry last = entries[count - 1];
    entries[count - 1] = entries[0];
    Adjust(entries, 0, count - 1, last);
}

void CandidateHeap::Push(CandidateHeapEntry* entries, uint32_t count)
{
    if (count < 2) {
        return;
    }
    SiftUp(entries, count - 1, 0, entries[count - 1]);
}

}  // namespace mireo
