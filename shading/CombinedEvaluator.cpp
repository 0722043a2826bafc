#include "shading/CombinedEvaluator.h"

#include <memory>
#include <new>

#include "core/object/Frame.h"

namespace mireo {

RefCounted* CombinedEvaluator::Duplicate() const
{
    auto* copy = new (std::nothrow) CombinedEvaluator(*this);
    if (copy != nullptr) {
        copy->CloneChildren();
    }
    return copy;
}

template <class Evaluate>
void CombinedEvaluator::ProductColor(Spectrum& out, Evaluate evaluate) const
{
    const uint32_t count = ChildCount();
    if (count == 0) {
        out.Fill(1.0f);
        return;
    }
    if (count == 1) {
        evaluate(Layer(0), out);
        return;
    }
    Spectrum product(1.0f, out.basis);
    Spectrum part(out.basis);
    for (uint32_t i = 0; i < count; ++i) {
        evaluate(Layer(i), part);
        product *= part;
    }
    for (int band = 0; band < Spectrum::kBands; ++band) out.values[band] = product.values[band];
}

template <class Evaluate>
float CombinedEvaluator::ProductScalar(Evaluate evaluate) const
{
    float product = 1.0f;
    for (uint32_t i = 0; i < ChildCount(); ++i) product *= evaluate(Layer(i));
    return product;
}

template <class Evaluate>
void CombinedEvaluator::ProductVector(float out[3], Evaluate evaluate) const
{
    out[0] = out[1] = out[2] = 1.0f;
    for (uint32_t i = 0; i < ChildCount(); ++i) {
        float part[3];
        evaluate(Layer(i), part);
        for (int k = 0; k < 3; ++k) out[k] *= part[k];
    }
}

template <class Scalar, class Normal>
void CombinedEvaluator::ProductRuleNormal(float out[3], Scalar scalarOf, Normal normalOf) const
{
    const uint32_t count = ChildCount();
    float fixedScalars[kFixedProductChildren];
    float fixedNormals[kFixedProductChildren][3];
    std::unique_ptr<float[]> heapScalars;
    std::unique_ptr<float[][3]> heapNormals;
    float* scalars = fixedScalars;
    float (*normals)[3] = fixedNormals;
    if (count > kFixedProductChildren) {
        heapScalars.reset(new (std::nothrow) float[count]);
        heapNormals.reset(new (std::nothrow) float[count][3]);
        if (!heapScalars || !heapNormals) {
            out[0] = 0.0f, out[1] = 0.0f, out[2] = 1.0f;
            return;
        }
        scalars = heapScalars.get();
        normals = heapNormals.get();
    }
    for (uint32_t i = 0; i < count; ++i) {
        scalars[i] = scalarOf(Layer(i));
        normalOf(Layer(i), normals[i]);
    }
    out[0] = out[1] = out[2] = 0.0f;
    for (uint32_t i = 0; i < count; ++i) {
        float others = 1.0f;
        for (uint32_t j = 0; j < count; ++j) {
            if (j != i) others *= scalars[j];
        }
        for (int k = 0; k < 3; ++k) out[k] += others * normals[i][k];
    }
}

void CombinedEvaluator::EvaluateColorAt(float u, float v, float w, Spectrum& out, uint32_t code,
                                        const TextureProjectionArray* projections) const
{
    ProductColor(out, [&](const TextureEvaluator& child, Spectrum& part) {
        child.EvaluateColorAt(u, v, w, part, code, projections);
    });
}

void CombinedEvaluator::EvaluateColorAtUV(const float uv[2], const float point[3], Spectrum& out, uint32_t code,
                                          const TextureProjectionArray* projections) const
{
    ProductColor(out, [&](const TextureEvaluator& child, Spectrum& part) {
        child.EvaluateColorAtUV(uv, point, part, code, projections);
    });
}

void CombinedEvaluator::EvaluateColor(const float direction[3], const ShadingPoint& point, Spectrum& out,
                                      uint32_t code) const
{
    ProductColor(out, [&](const TextureEvaluator& child, Spectrum& part) {
        child.EvaluateColor(direction, point, part, code);
    });
}

void CombinedEvaluator::GetAverageColor(Spectrum& out) const
{
    ProductColor(out, [](const TextureEvaluator& child, Spectrum& part) { child.GetAverageColor(part); });
}

void CombinedEvaluator::GetBrightestColor(Spectrum& out) const
{
    ProductColor(out, [](const TextureEvaluator& child, Spectrum& part) { child.GetBrightestColor(part); });
}

void CombinedEvaluator::EvaluateNormalAtUV(float out[3], const float uv[2], const Frame& pointFrame,
                                           const Frame& objectFrame, uint32_t code,
                                           const TextureProjectionArray* projections) const
{
    const uint32_t count = ChildCount();
    if (count <= 1) {
        const TextureEvaluator& only = count == 0 ? SharedNullEvaluator() : Layer(0);
        only.EvaluateNormalAtUV(out, uv, pointFrame, objectFrame, code, projections);
        return;
    }
    ProductRuleNormal(
        out,
        [&](const TextureEvaluator& child) {
            return child.EvaluateScalarAtUV(uv, pointFrame.origin, code, projections);
        },
        [&](const TextureEvaluator& child, float normal[3]) {
            child.EvaluateNormalAtUV(normal, uv, pointFrame, objectFrame, code, projections);
        });
}

void CombinedEvaluator::EvaluateNormal(float out[3], const ShadingPoint& point, uint32_t code) const
{
    const uint32_t count = ChildCount();
    if (count <= 1) {
        const TextureEvaluator& only = count == 0 ? SharedNullEvaluator() : Layer(0);
        only.EvaluateNormal(out, point, code);
        return;
    }
    static constexpr float kUp[3] = {0.0f, 0.0f, 1.0f};
    ProductRuleNormal(
        out, [&](const TextureEvaluator& child) { return child.EvaluateScalar(kUp, point, code); },
        [&](const TextureEvaluator& child, float normal[3]) { child.EvaluateNormal(normal, point, code); });
}

void CombinedEvaluator::EvaluateNormalMap(float out[3], const float direction[3], const ShadingPoint& point,
                                          uint32_t code) const
{
    const uint32_t count = ChildCount();
    if (count == 0) {
        out[0] = 0.0f, out[1] = 0.0f, out[2] = 1.0f;
        return;
    }
    if (count == 1) {
        Layer(0).EvaluateNormalMap(out, direction, point, code);
        return;
    }
    static constexpr float kUp[3] = {0.0f, 0.0f, 1.0f};
    ProductRuleNormal(
        out, [&](const TextureEvaluator& child) { return child.EvaluateScalar(kUp, point, code); },
        [&](const TextureEvaluator& child, float normal[3]) {
            child.EvaluateNormalMap(normal, direction, point, code);
        });
}

float CombinedEvaluator::EvaluateScalarAtUV(const float uv[2], const float point[3], uint32_t code,
                                            const TextureProjectionArray* projections) const
{
    return ProductScalar(
        [&](const TextureEvaluator& child) { return child.EvaluateScalarAtUV(uv, point, code, projections); });
}

float CombinedEvaluator::EvaluateScalarAt(float u, float v, float w, uint32_t code,
                                          const TextureProjectionArray* projections) const
{
    return ProductScalar(
        [&](const TextureEvaluator& child) { return child.EvaluateScalarAt(u, v, w, code, projections); });
}

float CombinedEvaluator::EvaluateScalar(const float direction[3], const ShadingPoint& point, uint32_t code) const
{
    return ProductScalar(
        [&](const TextureEvaluator& child) { return child.EvaluateScalar(direction, point, code); });
}

float CombinedEvaluator::GetAverageScalar() const
{
    return ProductScalar([](const TextureEvaluator& child) { return child.GetAverageScalar(); });
}

void CombinedEvaluator::EvaluateVectorAt(float out[3], float u, float v, float w, uint32_t code,
                                         const TextureProjectionArray* projections) const
{
    ProductVector(out, [&](const TextureEvaluator& child, float part[3]) {
        child.EvaluateVectorAt(part, u, v, w, code, projections);
    });
}

void CombinedEvaluator::EvaluateVector(float out[3], const float direction[3], const ShadingPoint& point,
                                       uint32_t code) const
{
    ProductVector(out, [&](const TextureEvaluator& child, float part[3]) {
        child.EvaluateVector(part, direction, point, code);
    });
}

bool CombinedEvaluator::IsZero() const
{
    for (uint32_t i = 0; i < ChildCount(); ++i) {
        if (Layer(i).IsZero()) return true;
    }
    return false;
}

bool CombinedEvaluator::IsOne() const
{
    for (uint32_t i = 0; i < ChildCount(); ++i) {
        if (!Layer(i).IsOne()) return false;
    }
    return true;
}

bool CombinedEvaluator::IsConstant() const
{
    for (uint32_t i = 0; i < ChildCount(); ++i) {
        if (!Layer(i).IsConstant()) return false;
    }
    return true;
}

bool CombinedEvaluator::NeedsShadingPoint() const
{
    for (uint32_t i = 0; i < ChildCount(); ++i) {
        if (Layer(i).NeedsShadingPoint()) return true;
    }
    return false;
}

}  // namespace mireo
