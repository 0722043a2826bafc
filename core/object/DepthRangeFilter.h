#pragma once
// The depth range of the scene display that the kernel hands every engine
// before a render.

#include "core/object/Filter.h"

namespace mireo {

class DepthRangeFilter : public Filter {
public:
    String GetClassName() const override { return String("Depth Range"); }

    // A distance d shows as (d - maxZ) / (minZ - maxZ) clamped to [0, 1]:
    // minZ is 1, maxZ is 0. An empty range shows everything as 0.
    void MapColor(float out[3], const float in[3]) override
    {
        const float span = minZ - maxZ;
        for (int c = 0; c < 3; ++c) {
            const float v = span != 0.0f ? (in[c] - maxZ) / span : 0.0f;
            out[c] = v > 1.0f ? 1.0f : (v > 0.0f ? v : 0.0f);
        }
    }
    // The distance that shows as the value.
    float Inverse(float value) override { return maxZ + (minZ - maxZ) * value; }

    // "Min Z (m)" and "Max Z (m)".
    float minZ = 0.0f;
    float maxZ = 10.0f;
};

}  // namespace mireo
