#include "shading/ProceduralTextureEvaluator.h"

#include <cmath>

#include "shading/SpectralConversionTable.h"
#include "shading/TextureSettings.h"

namespace mireo {

namespace {

void Linearise(float out[3], const float rgb[3])
{
    const float gamma = TextureSettings::Gamma();
    for (int i = 0; i < 3; ++i) out[i] = std::pow(rgb[i], gamma);
}

}  // namespace

ProceduralTextureEvaluator::ProceduralTextureEvaluator()
{
    coordinates.SetProjectionCode(1);  // "UV"
    UpdateMid();
}

void ProceduralTextureEvaluator::UpdateMid()
{
    for (int i = 0; i < 3; ++i) mid[i] = (low[i] + high[i]) * 0.5f;
    Linearise(midLinear, mid);
}

void ProceduralTextureEvaluator::SetLowColor(const float rgb[3])
{
    for (int i = 0; i < 3; ++i) low[i] = rgb[i];
    Linearise(lowLinear, low);
    UpdateMid();
}

void ProceduralTextureEvaluator::SetHighColor(const float rgb[3])
{
    for (int i = 0; i < 3; ++i) high[i] = rgb[i];
    Linearise(highLinear, high);
    UpdateMid();
}

void ProceduralTextureEvaluator::CopySettings(const ProceduralTextureEvaluator& source)
{
    if (this == &source) {
        return;
    }
    coordinates = source.coordinates;  // the camera reference is taken before the old one goes
    space = source.space;
    adjustments = source.adjustments;
    for (int i = 0; i < 3; ++i) {
        low[i] = source.low[i];
        lowLinear[i] = source.lowLinear[i];
        high[i] = source.high[i];
        highLinear[i] = source.highLinear[i];
        mid[i] = source.mid[i];
        midLinear[i] = source.midLinear[i];
    }
}

void ProceduralTextureEvaluator::Mix(float out[3], const float a[3], const float b[3], float w) const
{
    for (int i = 0; i < 3; ++i) out[i] = a[i] * (1.0f - w) + b[i] * w;
}

void ProceduralTextureEvaluator::DisplayAt(float out[3], const float point[3]) const
{
    float rgb[3];
    Mix(rgb, low, high, Blend(point));
    adjustments.ApplyDisplay(rgb, out);
}

void ProceduralTextureEvaluator::EvaluateColorAt(float u, float v, float w, Spectrum& out, uint32_t,
                                                 const TextureProjectionArray* projections) const
{
    float point[3], rgb[3];
    PointAtCoordinates(point, u, v, w, projections);
    Mix(rgb, lowLinear, highLinear, Blend(point));
    adjustments.Apply(rgb, out);
}

void ProceduralTextureEvaluator::EvaluateColor(const float[3], const ShadingPoint& shadingPoint, Spectrum& out,
                                               uint32_t code) const
{
    float point[3], rgb[3];
    PointAt(point, shadingPoint, code);
    Mix(rgb, lowLinear, highLinear, Blend(point));
    adjustments.Apply(rgb, out);
}

void ProceduralTextureEvaluator::GetAverageColor(Spectrum& out) const { adjustments.Apply(midLinear, out); }

void ProceduralTextureEvaluator::GetBrightestColor(Spectrum& out) const
{
    const bool highIsBrighter =
        SpectralConversionTable::RgbLuminance(highLinear) > SpectralConversionTable::RgbLuminance(lowLinear);
    adjustments.Apply(highIsBrighter ? highLinear : lowLinear, out);
}

float ProceduralTextureEvaluator::EvaluateScalarAtUV(const float[2], const float point[3], uint32_t code,
                                                     const TextureProjectionArray* projections) const
{
    return EvaluateScalarAt(point[0], point[1], point[2], code, projections);
}

float ProceduralTextureEvaluator::EvaluateScalarAt(float u, float v, float w, uint32_t,
                                                   const TextureProjectionArray* projections) const
{
    float point[3], rgb[3];
    PointAtCoordinates(point, u, v, w, projections);
    Mix(rgb, low, high, Blend(point));
    return adjustments.ApplyScalar(rgb);
}

float ProceduralTextureEvaluator::EvaluateScalar(const float[3], const ShadingPoint& shadingPoint,
                                                 uint32_t code) const
{
    float point[3], rgb[3];
    PointAt(point, shadingPoint, code);
    Mix(rgb, low, high, Blend(point));
    return adjustments.ApplyScalar(rgb);
}

float ProceduralTextureEvaluator::GetAverageScalar() const { return adjustments.ApplyScalar(mid); }

void ProceduralTextureEvaluator::EvaluateVectorAt(float out[3], float u, float v, float w, uint32_t,
                                                  const TextureProjectionArray* projections) const
{
    float point[3];
    PointAtCoordinates(point, u, v, w, projections);
    DisplayAt(out, point);
}

void ProceduralTextureEvaluator::EvaluateVector(float out[3], const float[3], const ShadingPoint& shadingPoint,
                                                uint32_t code) const
{
    float point[3];
    PointAt(point, shadingPoint, code);
    DisplayAt(out, point);
}

}  // namespace mireo
