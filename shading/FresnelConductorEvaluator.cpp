#include "shading/FresnelConductorEvaluator.h"

#include <cmath>
#include <new>

#include "core/foundation/ReciprocalSqrt.h"

namespace mireo {

RefCounted* FresnelConductorEvaluator::Duplicate() const { return new (std::nothrow) FresnelConductorEvaluator(*this); }

void FresnelConductorEvaluator::Reflectance(float c, float out[3]) const
{
    const float c2 = c * c;
    for (int i = 0; i < 3; ++i) {
        const float n = indexOfRefraction[i];
        const float k = absorption[i];
        const float m = n * n + k * k;
        const float t = 2.0f * n * c;
        const float parallel = (m * c2 - t + 1.0f) / (m * c2 + t + 1.0f);
        const float perpendicular = (m - t + c2) / (m + t + c2);
        out[i] = std::pow((parallel + perpendicular) * 0.5f, 0.55f);
    }
}

void FresnelConductorEvaluator::EvaluateColor(const float direction[3], const ShadingPoint& point, Spectrum& out,
                                              uint32_t code) const
{
    (void)point, (void)code;
    const float lengthSquared =
        direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2];
    const float c = std::fabs(direction[2]) * ReciprocalSqrt(lengthSquared);
    float rgb[3];
    Reflectance(c, rgb);
    out.SetRgb(rgb[0], rgb[1], rgb[2]);
}

void FresnelConductorEvaluator::CopySettings(const FresnelConductorEvaluator& source)
{
    coordinates = source.coordinates;
    space = source.space;
    adjustments = source.adjustments;
    nkFile = source.nkFile;
    for (int i = 0; i < 3; ++i) {
        indexOfRefraction[i] = source.indexOfRefraction[i];
        absorption[i] = source.absorption[i];
    }
}

}  // namespace mireo
