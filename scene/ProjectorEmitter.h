#pragma once
// The render-time emitter of a "Projector Light": a point that sends its
// colour texture through a width x height rectangle at the focal length
// along +z; each direction takes the texel where it crosses the rectangle.
// A rectangle with a non-positive (or NaN) width, height or focal length
// lets no light through.

#include "scene/ColorEmitter.h"

namespace mireo {

class ProjectorEmitter : public ColorEmitter {
public:
    ProjectorEmitter()
    {
        constantAttenuation = 1.0f;
        linearAttenuation = 0.0f;
        quadraticAttenuation = 0.0f;
        sideFlags = kFrontSide | kEmitterSwitch;
    }

    bool EvaluateIntensity(const EmitterContext& context, const float direction[3], float distance,
                           Spectrum& out) const override;
    bool EmitsToward(const EmitterContext&, const float direction[3]) const override
    {
        float u = 0.0f, v = 0.0f;
        return Project(direction, u, v);
    }
    bool EvaluatePower(const EmitterContext& context, Spectrum& out) const override;
    bool EvaluateFilter(const float direction[3], Spectrum& out) const override;
    bool SampleDirection(const EmitterContext& context, EmitterSampleRecord& sample, float direction[3],
                         Spectrum& weight) const override;
    float Pdf(const EmitterContext& context, const void* point, const float direction[3],
              const void* reserved) const override;
    uint32_t GetEmitterType() const override { return EmitterTypeProjector; }
    bool HasUniformColor() const override { return true; }

    // Texture coordinates where the direction crosses the rectangle; false
    // when it misses (edges excluded).
    bool Project(const float direction[3], float& u, float& v) const;
    bool HasOpening() const { return width > 0.0f && height > 0.0f && focalLength > 0.0f; }

    float width = 1.0f;
    float height = 1.0f;
    float focalLength = 1.0f;
};

}  // namespace mireo
