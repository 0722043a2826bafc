#pragma once
// The conversions between the seven representations of spectral functions
// (0 none, 1 scalar, 2 RGB, 3 CIE XYZ, 4 CIE L*u*v*, 5 sampled, 6 sampled
// curve), 7 x 7 entries indexed by (source, target). An entry writes the
// target through the SpectralFunction interface, so it serves any class of
// the target representation. A target of code 0 never changes; the none
// source fills with 0; three-component targets and sources are read and
// written as samples 0-2; a scalar is its luminance. Sampled sources reach
// XYZ by colour-matching integration; a sampled target gets zero samples and
// the luminance Y (three components have no spectral shape), except from a
// sampled source of the same count (copied) and curve to curve (copied whole).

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

    // Linear RGB to XYZ by the fixed matrix (RGB (1, 1, 1) is XYZ (1, 1,
    // 1.0003)) and back by its inverse. Y = RgbLuminance.
    static void RgbToXyz(const float rgb[3], float xyz[3]);
    static void XyzToRgb(const float xyz[3], float rgb[3]);
    // CIE L*u*v* against the equal-energy white, Y on a scale of 100; the
    // chromatic parts are 0 when X + 15Y + 3Z (or 13 L*) is not above 1e-6.
    static void XyzToLuv(const float xyz[3], float luv[3]);
    static void LuvToXyz(const float luv[3], float xyz[3]);
    static float RgbLuminance(float r, float g, float b)
    {
        return 0.2561931f * r + 0.6781883f * g + 0.06561861f * b;
    }
    static float RgbLuminance(const float rgb[3]) { return RgbLuminance(rgb[0], rgb[1], rgb[2]); }
};

}  // namespace mireo
