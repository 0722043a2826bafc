#pragma once
// The conversions between the seven representations of spectral functions,
// 7 x 7 entries indexed by (source, target). An entry writes the target's
// components from the source through the SpectralFunction interface, so it
// serves any class of the target representation. Row 0 fills the target
// with 0; the diagonal copies (1, 2, 3, 4) or resamples (5, 6); (0, 0) does
// nothing. Codes 1 and 4 are read as a grey value and an RGB triple, 5 as a
// sampled curve.

#include <cstdint>

#include "core/object/SpectralFunction.h"

namespace mireo {

using SpectralConversion = void (*)(const SpectralFunction& source, SpectralFunction& target);

class SpectralConversionTable {
public:
    static constexpr uint32_t kSize = 7;

    // The entry for (source, target); null when either code is 7 or more.
    static SpectralConversion Entry(uint32_t source, uint32_t target);
    // Calls the entry for the two functions' representations; false (target
    // unchanged) when either code is 7 or more.
    static bool Convert(const SpectralFunction& source, SpectralFunction& target);

    // Linear RGB (white (1, 1, 1)) to the XYZ of the conversions, whose
    // white is (1, 1, 1) too, and back. Y = RgbLuminance.
    static void RgbToXyz(const float rgb[3], float xyz[3]);
    static void XyzToRgb(const float xyz[3], float rgb[3]);
    static float RgbLuminance(float r, float g, float b)
    {
        return 0.2561931f * r + 0.6781883f * g + 0.06561861f * b;
    }
};

}  // namespace mireo
