#include "shading/SynthesisEvaluator.h"

#include <new>

namespace mireo {

RefCounted* SynthesisEvaluator::Duplicate() const
{
    auto* copy = new (std::nothrow) SynthesisEvaluator(*this);
    if (copy != nullptr) {
        copy->CloneChildren();
    }
    return copy;
}

void SynthesisEvaluator::ChainMiddle(float p[3], uint32_t code) const
{
    for (uint32_t i = 1; i + 1 < ChildCount(); ++i) {
        float next[3];
        Layer(i).EvaluateVectorAt(next, p[0], p[1], p[2], code, nullptr);
        p[0] = next[0], p[1] = next[1], p[2] = next[2];
    }
}

template <class Evaluate>
void SynthesisEvaluator::ComponentProduct(float out[3], Evaluate evaluate) const
{
    const uint32_t count = ChildCount();
    if (count == 0) {
        out[0] = 0.0f, out[1] = 0.0f, out[2] = 1.0f;
        return;
    }
    if (count == 1) {
        evaluate(Layer(0), out);
        return;
    }
    out[0] = out[1] = out[2] = 1.0f;
    for (uint32_t i = 0; i < count; ++i) {
        float part[3];
        evaluate(Layer(i), part);
        for (int k = 0; k < 3; ++k) out[k] *= part[k];
    }
}

void SynthesisEvaluator::EvaluateColorAt(float u, float v, float w, Spectrum& out, uint32_t code,
                                         const TextureProjectionArray* projections) const
{
    const uint32_t count = ChildCount();
    if (count == 0) {
        out.SetZero();
    } else if (count == 1) {
        Layer(0).EvaluateColorAt(u, v, w, out, code, projections);
    } else {
        float p[3];
        Layer(0).EvaluateVectorAt(p, u, v, w, code, projections);
        ChainMiddle(p, code);
        Layer(count - 1).EvaluateColorAt(p[0], p[1], p[2], out, code, nullptr);
    }
}

void SynthesisEvaluator::EvaluateColorAtUV(const float uv[2], const float point[3], Spectrum& out, uint32_t code,
                                           const TextureProjectionArray* projections) const
{
    const uint32_t count = ChildCount();
    if (count == 0) {
        out.SetZero();
    } else if (count == 1) {
        Layer(0).EvaluateColorAtUV(uv, point, out, code, projections);
    } else {
        float p[3];
        Layer(0).EvaluateVectorAt(p, point[0], point[1], point[2], code, projections);
        ChainMiddle(p, code);
        Layer(count - 1).EvaluateColorAt(p[0], p[1], p[2], out, code, nullptr);
    }
}

void SynthesisEvaluator::EvaluateColor(const float direction[3], const ShadingPoint& point, Spectrum& out,
                                       uint32_t code) const
{
    const uint32_t count = ChildCount();
    if (count == 0) {
        out.SetZero();
    } else if (count == 1) {
        Layer(0).EvaluateColor(direction, point, out, code);
    } else {
        float p[3];
        Layer(0).EvaluateVector(p, direction, point, code);
        ChainMiddle(p, code);
        Layer(count - 1).EvaluateColorAt(p[0], p[1], p[2], out, code, nullptr);
    }
}

void SynthesisEvaluator::GetAverageColor(Spectrum& out) const
{
    if (ChildCount() == 0) {
        out.SetZero();
    } else {
        Layer(ChildCount() - 1).GetAverageColor(out);
    }
}

void SynthesisEvaluator::GetBrightestColor(Spectrum& out) const
{
    if (ChildCount() == 0) {
        out.SetZero();
    } else {
        Layer(ChildCount() - 1).GetBrightestColor(out);
    }
}

void SynthesisEvaluator::EvaluateNormalAtUV(float out[3], const float uv[2], const Frame& pointFrame,
                                            const Frame& objectFrame, uint32_t code,
                                            const TextureProjectionArray* projections) const
{
    ComponentProduct(out, [&](const TextureEvaluator& child, float part[3]) {
        child.EvaluateNormalAtUV(part, uv, pointFrame, objectFrame, code, projections);
    });
}

void SynthesisEvaluator::EvaluateNormal(float out[3], const ShadingPoint& point, uint32_t code) const
{
    ComponentProduct(out,
                     [&](const TextureEvaluator& child, float part[3]) { child.EvaluateNormal(part, point, code); });
}

void SynthesisEvaluator::EvaluateNormalMap(float out[3], const float direction[3], const ShadingPoint& point,
                                           uint32_t code) const
{
    ComponentProduct(out, [&](const TextureEvaluator& child, float part[3]) {
        child.EvaluateNormalMap(part, direction, point, code);
    });
}

float SynthesisEvaluator::EvaluateScalarAtUV(const float uv[2], const float point[3], uint32_t code,
                                             const TextureProjectionArray* projections) const
{
    (void)uv;
    float p[3];
    EvaluateVectorAt(p, point[0], point[1], point[2], code, projections);
    return (p[0] + p[1] + p[2]) * 0.33333334f;
}

float SynthesisEvaluator::EvaluateScalarAt(float u, float v, float w, uint32_t code,
                                           const TextureProjectionArray* projections) const
{
    float p[3];
    EvaluateVectorAt(p, u, v, w, code, projections);
    return (p[0] + p[1] + p[2]) * 0.33333334f;
}

float SynthesisEvaluator::EvaluateScalar(const float direction[3], const ShadingPoint& point, uint32_t code) const
{
    float p[3];
    EvaluateVector(p, direction, point, code);
    return (p[0] + p[1] + p[2]) * 0.33333334f;
}

float SynthesisEvaluator::GetAverageScalar() const
{
    return ChildCount() == 0 ? 0.0f : Layer(ChildCount() - 1).GetAverageScalar();
}

void SynthesisEvaluator::EvaluateVectorAt(float out[3], float u, float v, float w, uint32_t code,
                                          const TextureProjectionArray* projections) const
{
    const uint32_t count = ChildCount();
    if (count == 0) {
        out[0] = out[1] = out[2] = 0.0f;
    } else if (count == 1) {
        Layer(0).EvaluateVectorAt(out, u, v, w, code, projections);
    } else {
        float p[3];
        Layer(0).EvaluateVectorAt(p, u, v, w, code, projections);
        ChainMiddle(p, code);
        Layer(count - 1).EvaluateVectorAt(out, p[0], p[1], p[2], code, nullptr);
    }
}

void SynthesisEvaluator::EvaluateVector(float out[3], const float direction[3], const ShadingPoint& point,
                                        uint32_t code) const
{
    const uint32_t count = ChildCount();
    if (count == 0) {
        out[0] = out[1] = out[2] = 0.0f;
    } else if (count == 1) {
        Layer(0).EvaluateVector(out, direction, point, code);
    } else {
        float p[3];
        Layer(0).EvaluateVector(p, direction, point, code);
        ChainMiddle(p, code);
        Layer(count - 1).EvaluateVectorAt(out, p[0], p[1], p[2], code, nullptr);
    }
}

bool SynthesisEvaluator::IsZero() const
{
    return ChildCount() == 0 || Layer(ChildCount() - 1).IsZero();
}

bool SynthesisEvaluator::IsConstant() const
{
    for (uint32_t i = 0; i < ChildCount(); ++i) {
        if (Layer(i).IsConstant()) return true;
    }
    return false;
}

bool SynthesisEvaluator::NeedsShadingPoint() const
{
    return ChildCount() != 0 && Layer(0).NeedsShadingPoint();
}

}  // namespace mireo
