#pragma once
// Intermediate base of the material BSDFs that can perturb their shading
// normal: the bump or normal-map evaluator (released with the BSDF), its
// strength and whether it is read as a normal map, with the tilt that
// carries directions into the frame of the perturbed normal.

#include <cmath>

#include "core/object/BSDF.h"
#include "core/object/Ref.h"
#include "core/object/TextureEvaluator.h"

namespace mireo {

class BsdfWithReference : public BSDF {
public:
    static constexpr float kSmallestNormal = 1.1754944e-38f;

    BsdfWithReference() = default;

    // The perturbed normal at the hit in the local shading frame (normal
    // map read with wo, else bump map), normalised unless it is shorter than
    // the smallest normal float. (0, 0, 1) without a map.
    void EvaluateBumpNormal(const float wo[3], const ShadingPoint& point, float out[3]) const
    {
        out[0] = 0.0f, out[1] = 0.0f, out[2] = 1.0f;
        if (!bumpMap) return;
        if (normalMapping != 0) {
            bumpMap->EvaluateNormalMap(out, wo, point, TextureEvaluator::kUsageBump);
        } else {
            bumpMap->EvaluateNormal(out, point, TextureEvaluator::kUsageBump);
        }
        const float length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
        if (length >= kSmallestNormal) {
            for (int i = 0; i < 3; ++i) out[i] /= length;
        }
    }

    // Rotates v by the smallest rotation that takes normalise(s n.x, s n.y,
    // |n.z|) to the z axis (inverse: back from it); unchanged when the scaled
    // tangential part is degenerate. The result's z is the cosine to that
    // normal.
    static void RotateIntoNormal(const float n[3], float strength, const float v[3], float out[3], bool inverse)
    {
        float a = strength * n[1];
        float b = -strength * n[0];
        const float l2 = a * a + b * b;
        if (l2 < kSmallestNormal) {
            out[0] = v[0], out[1] = v[1], out[2] = v[2];
            return;
        }
        const float x2 = n[2] * n[2] + l2;
        float u = 1.0f / std::sqrt(x2);
        u = u * -0.5f * (x2 * u * u - 3.0f);
        const float c = std::fabs(n[2]) * u;
        const float k = (1.0f - c) / l2;
        if (inverse) a = -a, b = -b;
        const float x = (c + k * a * a) * v[0] + k * a * b * v[1] + u * b * v[2];
        const float y = k * a * b * v[0] + (c + k * b * b) * v[1] - u * a * v[2];
        const float z = c * v[2] - u * b * v[0] + u * a * v[1];
        out[0] = x, out[1] = y, out[2] = z;
    }

    // RotateIntoNormal with this BSDF's strength, z kept on the side of v.
    void Tilt(const float n[3], const float v[3], float out[3], bool inverse) const
    {
        RotateIntoNormal(n, bumpStrength, v, out, inverse);
        if ((out[2] < 0.0f) != (v[2] < 0.0f)) out[2] = -out[2];
    }

    Ref<TextureEvaluator> bumpMap;
    float bumpStrength = 1.0f;
    uint8_t normalMapping = 0;
};

}  // namespace mireo
