#pragma once
// The tone adjustments of a texture ("Tone Mapping" in the editors):
// invert, gamma, channel shifts, saturation, brightness, contrast, clamp
// and a complement of chosen spectral bands. Gamma to contrast are kept as
// fractions in [-1, 1] and shown as percentages. identity is set exactly
// when invert is clear, gamma to contrast are 0, clampMin is 0 and clampMax
// is 1 (the complement does not enter it).

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/Spectrum.h"
#include "core/foundation/String.h"

namespace mireo {

class Variant;

struct TextureAdjustments {
    static constexpr uint32_t kNameCount = 11;
    // complementFlags selecting every band.
    static constexpr uint8_t kComplementAll = 255;

    uint8_t identity = 1;
    uint8_t invert = 0;
    // Bit i complements spectral band i (colour channel i of the display
    // form); 255 all.
    uint8_t complementFlags = 0;
    float gamma = 0.0f;
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float saturation = 0.0f;
    float brightness = 0.0f;
    float contrast = 0.0f;
    float clampMin = 0.0f;
    float clampMax = 1.0f;

    void UpdateIdentity()
    {
        identity = invert == 0 && gamma == 0.0f && red == 0.0f && green == 0.0f && blue == 0.0f &&
                           saturation == 0.0f && brightness == 0.0f && contrast == 0.0f && clampMin == 0.0f &&
                           clampMax == 1.0f
                       ? 1
                       : 0;
    }

    // "Invert", "Gamma", "Red", "Green", "Blue", "Saturation", "Brightness",
    // "Contrast", "Clamp Min", "Clamp Max", "Complement".
    static void AppendNames(StringArray& out);
    // The name at index 0-10; empty beyond.
    static String NameAt(uint32_t index);
    // False for names outside the group and for refused values; nothing
    // changes then. Also "Inverted" (set only) and "Complement Flags".
    bool Get(const String& name, Variant& value) const;
    bool Set(const String& name, const Variant& value);
    // -100 to 100 in steps of 1 for the percentages; false otherwise.
    static bool GetRange(const String& name, float& minimum, float& maximum, float& step);
    // Editor flags of entry index: 33 for the clamps, 1 for the others, 0 beyond.
    static uint32_t DisplayFlags(uint32_t index);
    // "None", "All", "Red", "Green", "Blue", "Red-Green", "Red-Blue", "Green-Blue".
    static void AppendComplementOptions(StringArray& out);

    // A linear colour adjusted (in display encoding with the texture
    // gamma) into out on out's own band record, then complemented.
    void Apply(const float rgb[3], Spectrum& out) const;
    // The colour adjusted as it is (scalar and vector answers).
    void ApplyDisplay(const float rgb[3], float out[3]) const;
    // The mean of the display form (x 0.33333334).
    float ApplyScalar(const float rgb[3]) const;

private:
    // Steps shared by both forms: channel shifts, saturation, brightness, contrast.
    void ApplyTone(float c[3]) const;
};

}  // namespace mireo
