#pragma once
// The render film: the main channel, one relight channel per light and the
// named channels of one image size, with the sample weight they hold, the
// supersampling, the region and the engine's statistics block. A plain
// value: owners embed it or keep it on the heap and hand out references.

#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/foundation/Mutex.h"
#include "core/object/FilmChannel.h"
#include "core/object/FilmDifference.h"
#include "core/object/FilmHeader.h"
#include "core/foundation/String.h"

namespace mireo {

// One channel of a film: the list in bits 24-30 (1 relight, 2 named, any
// other value the main channel), the index within it in bits 0-23.
using FilmChannelId = uint32_t;

class Film {
public:
    static constexpr FilmChannelId kLightChannelList = 0x1000000u;
    static constexpr FilmChannelId kOutputChannelList = 0x2000000u;
    static constexpr FilmChannelId kChannelIndexMask = 0xFFFFFFu;
    // Output-channel subtype bit of the first shader channel of the
    // material pairs.
    static constexpr uint32_t kShaderChannelBit = 0x100u;
    // Update bits that producers set when new content arrived.
    static constexpr uint8_t kDeviceFilmFetched = 1u << 0;
    static constexpr uint8_t kNetworkPartMerged = 1u << 3;

    // An empty, cleared film.
    Film() { Clear(); }

    // Under the film lock: the main channel back to type 1 without elements
    // (its name stays), both lists emptied, weight and counts 0,
    // supersampling 1 x 1, valid 0, restart 1, update bits, region, full size
    // and the statistics block 0.
    void Clear();
    // Under the film lock: every channel sized to the new size, storage kept
    // where it is large enough (contents not cleared).
    void Resize(uint32_t width, uint32_t height);
    // Under the film lock: sets the film up for a render of width x height
    // film pixels. With the restart flag the channels are rebuilt from the
    // entry lists and zeroed; without it matching channels keep their
    // samples and the weight and count are added. False when a channel
    // cannot be allocated.
    bool Prepare(uint32_t width, uint32_t height, uint32_t supersamplingXValue, uint32_t supersamplingYValue,
                 double weight, const ChannelEntryArray* relightEntries, const ChannelEntryArray* namedEntries,
                 uint32_t mainType, const uint32_t region[2], const uint32_t fullSize[2], uint32_t threads);
    // The "Norm" partner of a named channel, or null. No lock.
    FilmChannel* FindNormChannel(FilmChannelId id);
    const FilmChannel* FindNormChannel(FilmChannelId id) const;
    // True when the last named channel is "Norm".
    bool HasNormChannel() const;

    // The main colour buffer becomes the sum of the type-1 light channels,
    // each times its RGB weight (one triple per light channel).
    void MixLightChannels(const float* weights);
    // The channel an id selects (0 or another list: the main channel); null
    // past the end of a list.
    FilmChannel* GetChannel(FilmChannelId id);
    const FilmChannel* GetChannel(FilmChannelId id) const;
    // Film pixels across and down (a type-2 main channel counts three each).
    uint64_t PixelWidth() const { return mainChannel.PixelWidth(); }
    uint64_t PixelHeight() const { return mainChannel.PixelHeight(); }
    // The size the film block gives: the first relight channel's, else the
    // main channel's, in film pixels.
    uint64_t BlockWidth() const;
    uint64_t BlockHeight() const;

    // The film block at the file's position, version 7.
    bool Write(FILE* file) const;
    // Reads a film block of version 1 to 7 at the file's position. With a
    // header record only the film's scalars are stored and the record
    // filled. A damaged block (bad tag, sizes or counts beyond the file, a
    // short channel) is refused and leaves the film as it was.
    bool Read(FILE* file, FilmHeader* header);
    // Writes the rectangle [x0, x1) x [y0, y1) as a version-5 part block.
    bool WritePart(const String& path, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) const;
    // Places a part block (versions 5 to 7) into the film; false, the film
    // untouched, when it does not fit or is damaged.
    bool MergeUploadedPart(FILE* file);
    bool MergeUploadedFile(const String& path);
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
        // Whole seconds rendered before the running timer's start.
        int32_t duration = 0;
        uint32_t finalGatheringSamples = 0;
        float irradianceShare = 0.0f;
        uint32_t fieldMapPhotons = 0;
        uint32_t causticPhotons = 0;
        // Seconds of the system clock; 0 while the timer is stopped.
        uint64_t timerStart = 0;
    };

    // The beauty image; its size is the film's size in samples.
    FilmChannel mainChannel;
    // One colour channel per light (ids 0x1000000 | n) and the named
    // passes (ids 0x2000000 | n).
    FilmChannelArray lightChannels;
    FilmChannelArray outputChannels;
    // Accumulated sample weight that readers divide channel values by.
    double sampleWeight = 0.0;
    // Render threads or devices that contributed.
    uint32_t threadCount = 0;
    // Sub-pixels per output pixel.
    uint32_t supersamplingX = 1;
    uint32_t supersamplingY = 1;
    // Set when the film holds a prepared or loaded image.
    uint8_t valid = 0;
    // Set when the next Prepare starts anew rather than continuing.
    uint8_t restart = 1;
    uint8_t updateBits = 0;
    // Where the film's first pixel lies within the full image.
    uint32_t regionX = 0;
    uint32_t regionY = 0;
    // Size of the full image the film is part of.
    uint32_t fullWidth = 0;
    uint32_t fullHeight = 0;
    mutable FilmLock lock;
    char engineTag[4] = {0, 0, 0, 0};
    Statistics statistics;
};

}  // namespace mireo
