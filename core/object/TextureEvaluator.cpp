#include "core/object/TextureEvaluator.h"

#include "core/object/ShadingPoint.h"

namespace mireo {

float TextureEvaluator::EvaluateScalarAt(float u, float v, float w, uint32_t code,
                                         const TextureProjectionArray* projections) const
{
    const float uv[2] = {u, v};
    const float point[3] = {u, v, w};
    return EvaluateScalarAtUV(uv, point, code, projections);
}

float TextureEvaluator::EvaluateScalar(const float direction[3], const ShadingPoint& point, uint32_t code) const
{
    (void)direction;
    const float position[3] = {float(point.position[0]), float(point.position[1]), float(point.position[2])};
    return EvaluateScalarAtUV(position, position, code, point.projections);
}

void TextureEvaluator::EvaluateNormalMap(float out[3], const float direction[3], const ShadingPoint& point,
                                         uint32_t code) const
{
    float vector[3];
    EvaluateVector(vector, direction, point, code);
    out[0] = vector[0] - 0.5f;
    out[1] = 0.5f - vector[1];
    out[2] = 0.5f * vector[2];
}

}  // namespace mireo
