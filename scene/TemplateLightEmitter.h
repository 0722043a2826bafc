#pragma once
// The render-time emitter embedded in a Template Light: it computes no
// light (every evaluation answers zero) and reports the template type. It
// lives and dies with its light: its count word never frees it.

#include <cstdint>

#include "core/object/Emitter.h"

namespace mireo {

class TemplateLightEmitter : public Emitter {
public:
    // The type of every template module's render-time object.
    static constexpr uint32_t kType = 10000;

    TemplateLightEmitter() = default;

    uint32_t GetEmitterType() const override { return kType; }
    // Also for -0.0.
    bool IsBlack() const override { return intensity == 0.0f; }
    float GetPowerToIntensityFactor() const override { return 1.0f; }
};

}  // namespace mireo
