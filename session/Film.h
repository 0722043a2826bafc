#pragma once
// The render film: its main channel's size, supersampling and region, and
// the engine's statistics block that status lines read.

#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/foundation/Mutex.h"
#include "session/FilmChannel.h"
#include "session/FilmDifference.h"
#include "session/FilmHeader.h"

namespace mireo {

class Film {
public:
    // Channel ids: the list in bits 24-30, the index in bits 0-23.
    static constexpr uint32_t kLightChannelList = 0x1000000u;
    static constexpr uint32_t kOutputChannelList = 0x2000000u;
    static constexpr uint32_t kChannelIndexMask = 0xFFFFFFu;
    // Output-channel subtype bit of the first shader channel of the
    // material pairs.
    static constexpr uint32_t kShaderChannelBit = 0x100u;

    // Film::Construct: an empty, cleared film.
    Film() { Clear(); }

    // Under the film's lock: main channel type 1 without elements, both
    // channel lists empty, weight 0, supersampling 1 x 1, flags and
    // statistics cleared, restart set.
    void Clear();
    // The main colour buffer becomes the sum of the type-1 light channels,
    // each times its RGB weight (one triple per light channel).
    void MixLightChannels(const float* weights);
    // The channel an id selects (0 or another list: the main channel); null
    // past the end of a list.
    FilmChannel* GetChannel(uint32_t id);
    const FilmChannel* GetChannel(uint32_t id) const;
    // Film pixels across and down (a type-2 main channel counts three each).
    uint64_t PixelWidth() const { return mainChannel.PixelWidth(); }
    uint64_t PixelHeight() const { return mainChannel.PixelHeight(); }
    // The film block at the file's position; Read with a header record
    // fills it and reads no channel data. False on a short or bad block.
    bool Write(FILE* file) const;
    bool Read(FILE* file, FilmHeader* header);
    // Adds to, subtracts from or compares with the film the file's film
    // block of the same layout (channel counts, supersampling and size);
    // false on a mismatch (film unchanged) or an incomplete channel. The
    // caller holds whatever lock keeps renders out.
    bool MergeFrom(FILE* file);
    bool SubtractFrom(FILE* file);
    // Appends one record per compared channel.
    bool CompareWith(FILE* file, std::vector<FilmDifference>& out);

    // The film lock (recursive); a copied film has a lock of its own.
    struct FilmLock : Mutex {
        FilmLock() = default;
        FilmLock(const FilmLock&) : Mutex() {}
        FilmLock& operator=(const FilmLock&) { return *this; }
    };

    // Clears the 4-byte engine tag, copies at most the first three characters
    // of the text (null reads as empty) and stores the four numbers.
    void SetEngineInfo(const char* tag, uint32_t finalGatheringSamples, float irradianceShare,
                       uint32_t fieldMapPhotons, uint32_t causticPhotons)
    {
        for (char& c : engineTag) {
            c = 0;
        }
        for (int i = 0; tag != nullptr && i < 3 && tag[i] != 0; ++i) {
            engineTag[i] = tag[i];
        }
        statistics.finalGatheringSamples = finalGatheringSamples;
        statistics.irradianceShare = irradianceShare;
        statistics.fieldMapPhotons = fieldMapPhotons;
        statistics.causticPhotons = causticPhotons;
    }

    struct Statistics {
        uint32_t finalGatheringSamples = 0;
        float irradianceShare = 0.0f;
        uint32_t fieldMapPhotons = 0;
        uint32_t causticPhotons = 0;
    };

    // The beauty image; its size is the film's size in samples.
    FilmChannel mainChannel;
    // Sub-pixels per output pixel.
    uint32_t supersamplingX = 1;
    uint32_t supersamplingY = 1;
    // Set when the next render starts anew rather than continuing.
    uint8_t restart = 1;
    // Where the film's first sample lies within the full image.
    uint32_t regionX = 0;
    uint32_t regionY = 0;
    char engineTag[4] = {0, 0, 0, 0};
    Statistics statistics;
    // One colour channel per light (ids 0x1000000 | n) and the named
    // passes (ids 0x2000000 | n).
    std::vector<FilmChannel> lightChannels;
    std::vector<FilmChannel> outputChannels;
    // Accumulated sample weight that readers divide channel values by.
    double sampleWeight = 0.0;
    uint32_t threadCount = 1;
    // Set when the film holds a prepared or loaded image.
    uint8_t valid = 0;
    // Size of the full image the film is part of (0: the film's own).
    uint32_t fullWidth = 0;
    uint32_t fullHeight = 0;
    mutable FilmLock lock;
};

}  // namespace mireo
