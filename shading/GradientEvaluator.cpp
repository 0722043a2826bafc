#include "shading/GradientEvaluator.h"

#include <cmath>
#include <new>

namespace mireo {

RefCounted* GradientEvaluator::Duplicate() const
{
    auto* copy = new (std::nothrow) GradientEvaluator(*this);
    if (copy != nullptr) {
        copy->SetCountWord(0);
    }
    return copy;
}

void GradientEvaluator::CopySettings(const ProceduralTextureEvaluator& source)
{
    ProceduralTextureEvaluator::CopySettings(source);
    if (const auto* gradient = dynamic_cast<const GradientEvaluator*>(&source)) {
        for (int i = 0; i < 3; ++i) direction[i] = gradient->direction[i];
    }
}

float GradientEvaluator::Blend(const float point[3]) const
{
    const float s = point[0] * direction[0] + point[1] * direction[1] + point[2] * direction[2];
    const float lengthSquared = direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2];
    if (!(lengthSquared > 0.0f) || !std::isfinite(lengthSquared)) {
        return 0.0f;
    }
    const float t = s / std::sqrt(lengthSquared);
    if (!std::isfinite(t)) {
        return 0.0f;
    }
    const float f = t - std::floor(t);
    return f <= 0.99f ? f / 0.99f : (1.0f - f) / 0.01f;
}

}  // namespace mireo
