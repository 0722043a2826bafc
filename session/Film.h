#pragma once
// The render film: its main channel's size, supersampling and region, and
// the engine's statistics block that status lines read.

#include <cstdint>

#include "session/FilmChannel.h"

namespace mireo {

class Film {
public:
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
};

}  // namespace mireo
