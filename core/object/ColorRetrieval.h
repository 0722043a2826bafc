#pragma once
// Class-wide settings that texture, material and emittance modules apply
// whenever they turn a texture colour into a spectrum (the reverse gamma
// correction that the display settings may ask for on all textures).

#include <cstdint>

namespace mireo {

struct Spectrum;

// Applied in place to a retrieved colour.
using ColorConversion = void (*)(Spectrum& color);

// Texture modules raise the colour values they derive from their parameters
// to the power of gammaExponent.
struct TextureColorRetrieval {
    ColorConversion conversion = nullptr;
    float gammaExponent = 2.2f;
    float secondReal = 1.0f;
    uint8_t firstSwitch = 0;
    uint8_t secondSwitch = 0;
    float thirdReal = 0.1f;
};

// Materials and emittances square every band when squaring is set, else
// apply the conversion when there is one, else keep the colour.
struct ColorRetrieval {
    ColorConversion conversion = nullptr;
    float real = 1.0f;
    uint8_t squaring = 0;
};

}  // namespace mireo
