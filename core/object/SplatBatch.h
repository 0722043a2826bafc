#pragma once
// The per-thread record of pending film additions of a shared film. Worker
// threads fill their own batch without a lock (FilmChannel::
// AddFilteredSampleShared) and flush it into the film under the lock that
// guards the film when a call asks for it and at the end of their work.
// The film must not be reallocated while entries are pending.

#include <cstdint>
#include <memory>

#include "core/foundation/Mutex.h"

namespace mireo {

class Film;

class SplatBatch {
public:
    // One call appends at most this many entries to one list.
    static constexpr uint32_t kEntriesPerSample = 9;
    static constexpr uint32_t kDefaultCapacity = 4096;

    struct ColourEntry {
        float* target;
        float values[3];
    };
    struct ScalarEntry {
        float* target;
        float value;
    };
    struct PairEntry {
        float* target;
        float values[2];
    };
    template <class Entry>
    struct List {
        explicit List(uint32_t size) : entries(new Entry[size]), capacity(size) {}
        // True when fewer than nine free entries remain.
        bool NeedsFlush() const { return count + kEntriesPerSample > capacity; }
        std::unique_ptr<Entry[]> entries;
        uint32_t capacity;
        uint32_t count = 0;
    };

    // Every list gets the capacity (at least nine entries), allocated once.
    explicit SplatBatch(uint32_t capacity = kDefaultCapacity);
    SplatBatch(const SplatBatch&) = delete;
    SplatBatch& operator=(const SplatBatch&) = delete;

    bool IsEmpty() const { return colours.count == 0 && scalars.count == 0 && pairs.count == 0; }
    // Adds every pending entry into its target, in order, and empties the
    // lists. The caller holds the lock that guards the film.
    void Apply();
    // Under the lock: Apply, then the weight gathered since the last flush
    // goes into the film's sample weight.
    void Flush(Film& film, Mutex& filmLock);

    List<ColourEntry> colours;
    List<ScalarEntry> scalars;
    List<PairEntry> pairs;
    // Sample weight gathered since the last flush.
    double pendingWeight = 0.0;
};

}  // namespace mireo
