#pragma once
// Process-wide texture settings. The texture gamma (2.2 unless changed)
// linearises entered colours: constant evaluators keep their colour raised
// to it when they are made. It is the exponent of the textures' colour
// retrieval settings, so the texture globals and these answers agree.

#include "core/object/TextureObject.h"

namespace mireo {

class TextureSettings {
public:
    static constexpr float kDefaultGamma = 2.2f;

    static float Gamma() { return TextureObject::GetColorRetrieval().gammaExponent; }
    // Changes the exponent and keeps the other retrieval settings.
    static void SetGamma(float gamma)
    {
        const TextureColorRetrieval& r = TextureObject::GetColorRetrieval();
        TextureObject::SetColorRetrieval(r.conversion, gamma, r.secondReal, r.firstSwitch != 0,
                                         r.secondSwitch != 0, r.thirdReal);
    }
};

}  // namespace mireo
