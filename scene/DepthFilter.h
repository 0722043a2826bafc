#pragma once
// The depth range of the scene display that the kernel hands every engine
// before a render, made by Display::CreateDepthFilter: "Min Z (m)" shows as
// 1, "Max Z (m)" as 0.

#include "core/object/Filter.h"

namespace mireo {

class DepthFilter : public Filter {
public:
    String GetClassName() const override { return String("Depth Filter"); }

    // Each distance z becomes (far - z) / (far - near) clamped to [0, 1].
    // An empty range follows IEEE arithmetic (the clamp turns NaN into 0).
    float* Apply(float out[3], const float in[3]) override
    {
        const float d = 1.0f / (nearDistance - farDistance);
        for (int c = 0; c < 3; ++c) {
            const float v = in[c] * d - farDistance * d;
            out[c] = v > 1.0f ? 1.0f : (v > 0.0f ? v : 0.0f);
        }
        return out;
    }
    // The distance that shows as the level, unclamped: 1 is near, 0 far.
    float Invert(float level) override { return (nearDistance - farDistance) * level + farDistance; }

    float nearDistance = 0.0f;  // "Min Z (m)"
    float farDistance = 10.0f;  // "Max Z (m)"
};

}  // namespace mireo
