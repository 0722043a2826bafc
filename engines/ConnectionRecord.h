#pragma once
// One evaluated connection of an eye vertex with a light vertex, kept so
// that the joined kernel can reuse it on the prefixes of other paths.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/Spectrum.h"

namespace mireo {

struct ConnectionRecord {
    // The connection without the eye throughput: the light vertex's
    // scattering (or emission, or the sky sample's value), geometry,
    // transmittance, the light subpath's throughput and the shading-normal
    // factor; the scattering at the eye vertex only when beyondJoin is 1.
    Spectrum contribution;
    // Band mean of contribution; 0 marks an empty record.
    float mean = 0.0f;
    // Scale of the ratio sum over strategies with more eye vertices.
    float eyeSideScale = 1.0f;
    // Scale of the ratio sum over strategies with fewer eye vertices.
    float lightSideScale = 1.0f;
    // Connection flags: 0x100 asks for the hero-band collapse, 0x40000 for
    // the lowered ratio sum.
    uint32_t events = 0;
    uint8_t beyondJoin = 0;
};

using ConnectionRecordArray = Array<ConnectionRecord>;

}  // namespace mireo
