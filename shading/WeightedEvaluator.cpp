#include "shading/WeightedEvaluator.h"

#include <new>

namespace mireo {

namespace {

float Complemented(float value)
{
    return value >= 1.0f ? 0.0f : 1.0f - value;
}

float Clamped01(float value)
{
    return value > 1.0f ? 1.0f : (value < 0.0f ? 0.0f : value);
}

}  // namespace

bool WeightedEvaluator::AppendChild(TextureEvaluator* child, float weight)
{
    // Children appended without a weight keep weight 1.
    while (weights.Count() < children.Count()) {
        if (!weights.Append(1.0f)) return false;
    }
    if (!weights.Append(weight)) {
        return false;
    }
    if (!CompoundEvaluator::AppendChild(child)) {
        weights.SetCount(weights.Count() - 1);
        return false;
    }
    return true;
}

RefCounted* WeightedEvaluator::Duplicate() const
{
    auto* copy = new (std::nothrow) WeightedEvaluator(*this);
    if (copy != nullptr) {
        copy->CloneChildren();
    }
    return copy;
}

template <class Evaluate>
void WeightedEvaluator::WeightedColor(Spectrum& out, Evaluate evaluate) const
{
    out.SetZero();
    float total = 0.0f;
    Spectrum part(out.basis);
    for (uint32_t i = 0; i < ChildCount(); ++i) {
        evaluate(Layer(i), part);
        const float weight = Weight(i);
        out.AddScaled(part, weight);
        total += weight;
    }
    if (!normalization) {
        for (float& band : out.values) band = Clamped01(band);
    } else if (total > 0.0f) {
        out *= 1.0f / total;
    }
    if (complement) {
        for (float& band : out.values) band = Complemented(band);
    }
}

template <class Evaluate>
float WeightedEvaluator::WeightedScalar(Evaluate evaluate) const
{
    float result = 0.0f;
    float total = 0.0f;
    for (uint32_t i = 0; i < ChildCount(); ++i) {
        const float weight = Weight(i);
        result += weight * evaluate(Layer(i));
        total += weight;
    }
    if (!normalization) {
        result = Clamped01(result);
    } else if (total > 0.0f) {
        result /= total;
    }
    return complement ? Complemented(result) : result;
}

template <class Evaluate>
void WeightedEvaluator::WeightedVector(float out[3], Evaluate evaluate) const
{
    out[0] = out[1] = out[2] = 0.0f;
    float total = 0.0f;
    for (uint32_t i = 0; i < ChildCount(); ++i) {
        float part[3];
        evaluate(Layer(i), part);
        const float weight = Weight(i);
        for (int k = 0; k < 3; ++k) out[k] += weight * part[k];
        total += weight;
    }
    for (int k = 0; k < 3; ++k) {
        if (!normalization) {
            out[k] = Clamped01(out[k]);
        } else if (total > 0.0f) {
            out[k] *= 1.0f / total;
        }
        if (complement) out[k] = Complemented(out[k]);
    }
}

template <class Evaluate>
void WeightedEvaluator::WeightedNormalSum(float out[3], float& total, Evaluate evaluate) const
{
    out[0] = out[1] = out[2] = 0.0f;
    total = 0.0f;
    for (uint32_t i = 0; i < ChildCount(); ++i) {
        float part[3];
        evaluate(Layer(i), part);
        const float weight = Weight(i);
        for (int k = 0; k < 3; ++k) out[k] += weight * part[k];
        total += weight;
    }
    if (normalization && total > 0.0f) {
        const float scale = 1.0f / total;
        for (int k = 0; k < 3; ++k) out[k] *= scale;
    }
}

void WeightedEvaluator::EvaluateColorAt(float u, float v, float w, Spectrum& out, uint32_t code,
                                        const TextureProjectionArray* projections) const
{
    WeightedColor(out, [&](const TextureEvaluator& child, Spectrum& part) {
        child.EvaluateColorAt(u, v, w, part, code, projections);
    });
}

void WeightedEvaluator::EvaluateColorAtUV(const float uv[2], const float point[3], Spectrum& out, uint32_t code,
                                          const TextureProjectionArray* projections) const
{
    WeightedColor(out, [&](const TextureEvaluator& child, Spectrum& part) {
        child.EvaluateColorAtUV(uv, point, part, code, projections);
    });
}

void WeightedEvaluator::EvaluateColor(const float direction[3], const ShadingPoint& point, Spectrum& out,
                                      uint32_t code) const
{
    WeightedColor(out, [&](const TextureEvaluator& child, Spectrum& part) {
        child.EvaluateColor(direction, point, part, code);
    });
}

void WeightedEvaluator::GetAverageColor(Spectrum& out) const
{
    WeightedColor(out, [](const TextureEvaluator& child, Spectrum& part) { child.GetAverageColor(part); });
}

void WeightedEvaluator::GetBrightestColor(Spectrum& out) const
{
    out.SetZero();
    float total = 0.0f;
    Spectrum part(out.basis);
    for (uint32_t i = 0; i < ChildCount(); ++i) {
        Layer(i).GetBrightestColor(part);
        const float weight = Weight(i);
        out.AddScaled(part, weight);
        total += weight;
    }
    if (normalization && total > 0.0f) {
        out *= 1.0f / total;
    }
    // An upper bound of the complemented colour.
    if (complement) {
        for (float& band : out.values) band = band > 1.0f ? band : 1.0f;
    }
}

void WeightedEvaluator::EvaluateNormalAtUV(float out[3], const float uv[2], const Frame& pointFrame,
                                           const Frame& objectFrame, uint32_t code,
                                           const TextureProjectionArray* projections) const
{
    if (ChildCount() == 0) {
        TextureEvaluator::EvaluateNormalAtUV(out, uv, pointFrame, objectFrame, code, projections);
        return;
    }
    float total = 0.0f;
    WeightedNormalSum(out, total, [&](const TextureEvaluator& child, float part[3]) {
        child.EvaluateNormalAtUV(part, uv, pointFrame, objectFrame, code, projections);
    });
}

void WeightedEvaluator::EvaluateNormal(float out[3], const ShadingPoint& point, uint32_t code) const
{
    if (ChildCount() == 0) {
        TextureEvaluator::EvaluateNormal(out, point, code);
        return;
    }
    float total = 0.0f;
    WeightedNormalSum(out, total,
                      [&](const TextureEvaluator& child, float part[3]) { child.EvaluateNormal(part, point, code); });
}

void WeightedEvaluator::EvaluateNormalMap(float out[3], const float direction[3], const ShadingPoint& point,
                                          uint32_t code) const
{
    float total = 0.0f;
    WeightedNormalSum(out, total, [&](const TextureEvaluator& child, float part[3]) {
        child.EvaluateNormalMap(part, direction, point, code);
    });
    if (complement) {
        out[0] = -out[0];
        out[1] = -out[1];
    }
}

float WeightedEvaluator::EvaluateScalarAtUV(const float uv[2], const float point[3], uint32_t code,
                                            const TextureProjectionArray* projections) const
{
    return WeightedScalar(
        [&](const TextureEvaluator& child) { return child.EvaluateScalarAtUV(uv, point, code, projections); });
}

float WeightedEvaluator::EvaluateScalarAt(float u, float v, float w, uint32_t code,
                                          const TextureProjectionArray* projections) const
{
    return WeightedScalar(
        [&](const TextureEvaluator& child) { return child.EvaluateScalarAt(u, v, w, code, projections); });
}

float WeightedEvaluator::EvaluateScalar(const float direction[3], const ShadingPoint& point, uint32_t code) const
{
    return WeightedScalar(
        [&](const TextureEvaluator& child) { return child.EvaluateScalar(direction, point, code); });
}

float WeightedEvaluator::GetAverageScalar() const
{
    return WeightedScalar([](const TextureEvaluator& child) { return child.GetAverageScalar(); });
}

void WeightedEvaluator::EvaluateVectorAt(float out[3], float u, float v, float w, uint32_t code,
                                         const TextureProjectionArray* projections) const
{
    WeightedVector(out, [&](const TextureEvaluator& child, float part[3]) {
        child.EvaluateVectorAt(part, u, v, w, code, projections);
    });
}

void WeightedEvaluator::EvaluateVector(float out[3], const float direction[3], const ShadingPoint& point,
                                       uint32_t code) const
{
    WeightedVector(out, [&](const TextureEvaluator& child, float part[3]) {
        child.EvaluateVector(part, direction, point, code);
    });
}

bool WeightedEvaluator::IsZero() const
{
    if (complement) {
        return false;
    }
    for (uint32_t i = 0; i < ChildCount(); ++i) {
        if (Weight(i) != 0.0f && !Layer(i).IsZero()) {
            return false;
        }
    }
    return true;
}

bool WeightedEvaluator::IsConstant() const
{
    for (uint32_t i = 0; i < ChildCount(); ++i) {
        if (Weight(i) != 0.0f && !Layer(i).IsConstant()) {
            return false;
        }
    }
    return true;
}

bool WeightedEvaluator::NeedsShadingPoint() const
{
    for (uint32_t i = 0; i < ChildCount(); ++i) {
        if (Layer(i).NeedsShadingPoint()) {
            return true;
        }
    }
    return false;
}

}  // namespace mireo
