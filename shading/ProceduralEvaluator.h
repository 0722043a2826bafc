#pragma once
// Base of the procedural texture evaluators: the coordinate record with its
// coordinate space, and a block of further settings that derived
// evaluators copy whole.

#include <cstdint>

#include "core/object/TextureProjection.h"
#include "shading/TextureCoordinates.h"
#include "shading/TextureEvaluator.h"

namespace mireo {

// The procedural base's remaining settings.
struct ProceduralSettings {
    uint8_t flag = 1;
    uint8_t second = 0;
    uint8_t third = 0;
    float values[8] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    float last = 1.0f;
};

class ProceduralEvaluator : public TextureEvaluator {
public:
    ProceduralEvaluator() = default;
    // A copy is unreferenced; the camera gains a reference.
    ProceduralEvaluator(const ProceduralEvaluator& other) = default;

    bool IsOne() const override { return false; }
    virtual bool IsProcedural() const { return true; }
    // A normal map decoded from the vector: (x - 0.5, 0.5 - y, 0.5 z).
    void DecodeNormalMap(float out[3], const float direction[3], const ShadingPoint& point, int32_t code) const
    {
        float vector[3];
        EvaluateVector(vector, direction, point, code);
        out[0] = vector[0] - 0.5f;
        out[1] = 0.5f - vector[1];
        out[2] = 0.5f * vector[2];
    }

    // The coordinate record and the space: 0 Global, 1 Local, 2 UV.
    TextureProjection coordinates;
    int32_t space = TextureCoordinates::Local;
    ProceduralSettings settings;
};

}  // namespace mireo
