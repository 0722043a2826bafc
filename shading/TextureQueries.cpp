#include "shading/TextureQueries.h"

#include <cmath>

#include "core/object/TextureObject.h"
#include "shading/BitmapEvaluator.h"
#include "shading/BlackBodyEvaluator.h"
#include "shading/CompoundEvaluator.h"
#include "shading/ConstantEvaluator.h"
#include "shading/ConstantSpectrumEvaluator.h"
#include "shading/ProceduralEvaluator.h"
#include "shading/RgbSpectralFunction.h"
#include "shading/TextureSettings.h"

namespace mireo {

namespace {

constexpr float kDisplayExponent = 0.45454544f;
constexpr uint32_t kCurveSamples = 81;

uint32_t TypeOf(const TextureEvaluator* e) { return e != nullptr ? e->GetEvaluatorType() : 0; }
uint32_t TypeOf(const ObjectRef& texture) { return TypeOf(TextureEvaluatorOf(texture)); }

bool IsWeightedOrCombined(uint32_t type)
{
    return type == CompoundEvaluator::kWeighted || type == CompoundEvaluator::kCombined;
}

void Normalise(SpectralCurve& curve)
{
    const float y = curve.Luminance();
    if (!(y != 0.0f) || !std::isfinite(y)) return;  // a black curve stays as it is
    const float inverse = 1.0f / y;
    Array<float>& samples = curve.SampleArray();
    for (uint32_t i = 0; i < samples.Count(); ++i) samples[i] *= inverse;
    curve.SetLuminance(y * inverse);
}

float Complemented(float v) { return v < 1.0f ? 1.0f - v : 0.0f; }

}  // namespace

TextureEvaluator* TextureEvaluatorOf(const ObjectRef& texture)
{
    if (!texture || texture->GetKind() != KindTexture) return nullptr;
    return static_cast<TextureObject&>(*texture).GetEvaluator();
}

bool IsTextureEmpty(const ObjectRef& texture) { return TypeOf(texture) == 0; }

bool IsUniformColorTexture(const ObjectRef& texture)
{
    const uint32_t type = TypeOf(texture);
    return type >= 1 && type <= 3;
}

bool IsConstantTexture(const ObjectRef& texture) { return TypeOf(texture) == ConstantEvaluator::kEvaluatorType; }
bool IsBitmapTexture(const ObjectRef& texture) { return TypeOf(texture) == BitmapEvaluator::kEvaluatorType; }

bool IsProceduralTexture(const ObjectRef& texture)
{
    const TextureEvaluator* e = TextureEvaluatorOf(texture);
    return e != nullptr && e->IsProcedural();
}

bool IsCompoundTexture(const ObjectRef& texture)
{
    const uint32_t type = TypeOf(texture);
    return type >= 24 && type <= 27;
}

const ProceduralEvaluator* AsProceduralTextureEvaluator(const TextureEvaluator* evaluator)
{
    return evaluator != nullptr && evaluator->IsProcedural() ? static_cast<const ProceduralEvaluator*>(evaluator)
                                                             : nullptr;
}

void SpectralToRgb(const SpectralFunction& value, bool linear, float rgb[3])
{
    RgbSpectralFunction converted;
    converted.Assign(value);
    for (uint32_t i = 0; i < 3; ++i) {
        float c = converted.SampleValue(i);
        if (!(c > 0.0f)) c = 0.0f;
        rgb[i] = linear ? c : powf(c, kDisplayExponent);
    }
}

void BlackBodyToRgb(const BlackBodyEvaluator& evaluator, bool linear, float rgb[3])
{
    SpectralCurve curve;
    BlackBodyEvaluator::Curve(curve, evaluator.temperature, evaluator.radiance);
    SpectralToRgb(curve, linear, rgb);
}

void GetUniformTextureColor(const ObjectRef& texture, bool linear, float rgb[3])
{
    rgb[0] = rgb[1] = rgb[2] = 0.0f;
    const TextureEvaluator* e = TextureEvaluatorOf(texture);
    switch (TypeOf(e)) {
    case ConstantEvaluator::kEvaluatorType: {
        const auto& constant = static_cast<const ConstantEvaluator&>(*e);
        const float* source = linear ? constant.LinearRgb() : constant.Rgb();
        for (int i = 0; i < 3; ++i) rgb[i] = source[i];
        break;
    }
    case BlackBodyEvaluator::kEvaluatorType:
        BlackBodyToRgb(static_cast<const BlackBodyEvaluator&>(*e), linear, rgb);
        break;
    case ConstantSpectrumEvaluator::kEvaluatorType:
        SpectralToRgb(static_cast<const ConstantSpectrumEvaluator&>(*e).curve, linear, rgb);
        break;
    default: break;
    }
}

void GetUniformTextureSpectrum(const ObjectRef& texture, SpectralCurve& out)
{
    out = SpectralCurve(380.0f, 780.0f);
    const TextureEvaluator* e = TextureEvaluatorOf(texture);
    switch (TypeOf(e)) {
    case ConstantEvaluator::kEvaluatorType:
        SpectralCurve::FromRGB(out, static_cast<const ConstantEvaluator&>(*e).Rgb());
        break;
    case BlackBodyEvaluator::kEvaluatorType: {
        const auto& body = static_cast<const BlackBodyEvaluator&>(*e);
        BlackBodyEvaluator::Curve(out, body.temperature, body.radiance);
        break;
    }
    case ConstantSpectrumEvaluator::kEvaluatorType: {
        const SpectralCurve& source = static_cast<const ConstantSpectrumEvaluator&>(*e).curve;
        if (source.SampleCount() == kCurveSamples) {
            out = source;
        } else {
            float samples[kCurveSamples];
            for (uint32_t i = 0; i < kCurveSamples; ++i) samples[i] = source.ValueAt(380.0f + 5.0f * float(i));
            out.SetSamples(samples, kCurveSamples);
            out.SetLuminance(source.Luminance());
        }
        break;
    }
    default: return;
    }
    Normalise(out);
}

bool ComplementUniformTexture(const ObjectRef& texture)
{
    TextureEvaluator* e = TextureEvaluatorOf(texture);
    switch (TypeOf(e)) {
    case ConstantEvaluator::kEvaluatorType: {
        auto& constant = static_cast<ConstantEvaluator&>(*e);
        const float gamma = TextureSettings::Gamma();
        float entered[3], linear[3];
        for (int i = 0; i < 3; ++i) {
            entered[i] = Complemented(constant.Rgb()[i]);
            linear[i] = std::pow(entered[i], gamma);
        }
        constant.SetColor(entered, linear);
        return true;
    }
    case ConstantSpectrumEvaluator::kEvaluatorType: {
        SpectralCurve& curve = static_cast<ConstantSpectrumEvaluator&>(*e).curve;
        Array<float>& samples = curve.SampleArray();
        for (uint32_t i = 0; i < samples.Count(); ++i) samples[i] = Complemented(samples[i]);
        curve.UpdateLuminance();
        return true;
    }
    default: return false;
    }
}

bool FindConstantColor(const TextureEvaluator* evaluator, float rgb[3], float& intensity)
{
    const uint32_t type = TypeOf(evaluator);
    if (type == ConstantEvaluator::kEvaluatorType) {
        const float* c = static_cast<const ConstantEvaluator*>(evaluator)->Rgb();
        const float m = std::fmax(c[0], std::fmax(c[1], c[2]));
        for (int i = 0; i < 3; ++i) rgb[i] = m > 1.0f ? c[i] / m : c[i];
        intensity = m > 1.0f ? m : 1.0f;
        return true;
    }
    if (!IsWeightedOrCombined(type)) return false;
    const auto& compound = static_cast<const CompoundEvaluator&>(*evaluator);
    const bool weighted = type == CompoundEvaluator::kWeighted;
    for (uint32_t i = 0; i < compound.children.Count(); ++i) {
        const TextureEvaluator* child = compound.Child(i);
        const uint32_t childType = TypeOf(child);
        if (childType == ConstantEvaluator::kEvaluatorType) {
            const float* c = static_cast<const ConstantEvaluator*>(child)->Rgb();
            for (int k = 0; k < 3; ++k) rgb[k] = c[k];
            intensity = weighted ? compound.Weight(i) : 1.0f;
            return true;
        }
        if (IsWeightedOrCombined(childType)) {
            float found = 0.0f;
            if (FindConstantColor(child, rgb, found)) {
                intensity = weighted ? found * compound.Weight(i) : found;
                return true;
            }
        }
    }
    return false;
}

void FindConstantColorShallow(const TextureEvaluator* evaluator, float rgb[3], float& intensity)
{
    const uint32_t type = TypeOf(evaluator);
    if (type == ConstantEvaluator::kEvaluatorType) {
        FindConstantColor(evaluator, rgb, intensity);
        return;
    }
    if (IsWeightedOrCombined(type)) {
        const auto& compound = static_cast<const CompoundEvaluator&>(*evaluator);
        for (uint32_t i = 0; i < compound.children.Count(); ++i) {
            const TextureEvaluator* child = compound.Child(i);
            if (TypeOf(child) == ConstantEvaluator::kEvaluatorType) {
                const float* c = static_cast<const ConstantEvaluator*>(child)->Rgb();
                for (int k = 0; k < 3; ++k) rgb[k] = c[k];
                intensity = type == CompoundEvaluator::kWeighted ? compound.Weight(i) : 1.0f;
                return;
            }
        }
    }
    rgb[0] = rgb[1] = rgb[2] = 0.0f;
    intensity = 0.0f;
}

namespace {

const BitmapEvaluator* FindBitmap(const TextureEvaluator* evaluator, float& weight, bool deep)
{
    const uint32_t type = TypeOf(evaluator);
    if (type == BitmapEvaluator::kEvaluatorType) {
        weight = 1.0f;
        return static_cast<const BitmapEvaluator*>(evaluator);
    }
    if (!IsWeightedOrCombined(type)) return nullptr;
    const auto& compound = static_cast<const CompoundEvaluator&>(*evaluator);
    const bool weighted = type == CompoundEvaluator::kWeighted;
    for (uint32_t i = 0; i < compound.children.Count(); ++i) {
        const TextureEvaluator* child = compound.Child(i);
        const uint32_t childType = TypeOf(child);
        if (childType == BitmapEvaluator::kEvaluatorType) {
            weight = weighted ? compound.Weight(i) : 1.0f;
            return static_cast<const BitmapEvaluator*>(child);
        }
        if (deep && IsWeightedOrCombined(childType)) {
            float found = 0.0f;
            if (const BitmapEvaluator* bitmap = FindBitmap(child, found, true)) {
                weight = weighted ? found * compound.Weight(i) : found;
                return bitmap;
            }
        }
    }
    return nullptr;
}

}  // namespace

const BitmapEvaluator* FindBitmapEvaluator(const TextureEvaluator* evaluator, float& weight)
{
    weight = 0.0f;
    return FindBitmap(evaluator, weight, true);
}

const BitmapEvaluator* FindBitmapEvaluatorShallow(const TextureEvaluator* evaluator, float& weight)
{
    weight = 0.0f;
    return FindBitmap(evaluator, weight, false);
}

}  // namespace mireo
