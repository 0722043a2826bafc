#include <cmath>
#include <cstdio>

#include "core/object/Variant.h"
#include "engines/HitShading.h"
#include "engines/TracingContext.h"

namespace mireo {

namespace {

constexpr uint32_t kDiffuseReflectionBit = 0x02u;

// Lowers (by -1) or raises (by +1) the count of an array whose records stay
// in place; an array at capacity gets one default record appended.
template <class T>
void StepCount(Array<T>& array, int32_t step)
{
    if (step < 0) {
        array.SetCount(array.Count() - 1);
    } else if (array.Count() < array.Capacity()) {
        array.SetCount(array.Count() + 1);
    } else {
        array.Append(T(), -1);
    }
}

}  // namespace

void AmbientSettings::SetColor(const Variant& value)
{
    color[0] = color[1] = color[2] = 0.0f;
    if (value.GetKind() == VariantKind::Rgb) {
        const RgbColor rgb = value.GetRgb();
        color[0] = rgb.red, color[1] = rgb.green, color[2] = rgb.blue;
    } else if (value.GetKind() == VariantKind::String) {
        const char* text = value.GetString().GetText();
        // Numbers after the first unreadable one stay 0.
        if (text != nullptr) {
            (void)std::sscanf(text, "%f %f %f", &color[0], &color[1], &color[2]);
        }
    }
}

Spectrum TracingContext::EvaluatePathAmbient(IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                             IntersectionArray& lightHits, PathSegmentArray& lightSegments,
                                             const AmbientSettings& settings, PathEvaluation evaluate)
{
    const uint32_t segmentCount = eyeSegments.Count();
    const bool cut = segmentCount != 0 && eyeSegments[segmentCount - 1].kind == PathSegment::kContinuation &&
                     eyeSegments[segmentCount - 1].event == kDiffuseReflectionBit;
    if (cut && eyeSegments.Count() == eyeHits.Count()) {
        StepCount(eyeHits, -1);
        StepCount(eyeSegments, -1);
    }
    if (eyeSegments.Count() != 0 && (eyeSegments[eyeSegments.Count() - 1].pathEvents & kPassThrough) != 0) {
        // A path through pass-through surfaces is evaluated to its full length.
        maxDepth = settings.limit > eyeHits.Count() + 1 ? settings.limit : eyeHits.Count() + 1;
    }
    Spectrum result = evaluate(*this, eyeHits, eyeSegments, lightHits, lightSegments, -1);
    maxDepth = settings.limit;
    if (!cut) {
        return result;
    }
    if (eyeSegments.Count() == eyeHits.Count()) {
        StepCount(eyeHits, 1);
        StepCount(eyeSegments, 1);
    }
    const uint32_t n = eyeHits.Count();
    if (settings.enabled == 0 || eyeSegments.Count() != n || n < 2) {
        return result;
    }
    const IntersectionRecord& v = eyeHits[n - 1];
    const PathSegment& s = eyeSegments[n - 1];
    const BSDF& bsdf = HitModelBsdf(v);
    if ((bsdf.componentFlags & kDiffuseReflectionBit) == 0) {
        return result;
    }
    const uint32_t offset = v.flagWords[0] >> 2;
    pathState.hitRecord = (!hitData.IsEmpty() && offset < hitData.Count()) ? hitData.Items() + offset : nullptr;
    const float up[3] = {0.0f, 0.0f, 1.0f};
    Spectrum diffuse(0.0f, &bandTable);
    if (!bsdf.GetComponentColor(up, ShadingPointOf(v), pathState, diffuse, kDiffuseReflectionBit)) {
        return result;
    }
    Spectrum ambient(0.0f, &bandTable);
    RgbToSpectrum(bandTable, settings.color[0], settings.color[1], settings.color[2], ambient);

    const IntersectionRecord& before = eyeHits[n - 2];
    double d2 = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double d = v.position[k] - before.position[k];
        d2 += d * d;
    }
    const float length2 = float(d2);
    float fade = 0.0f;
    if (settings.fadeStart * settings.fadeStart >= length2) {
        fade = 0.0f;
    } else if (length2 >= settings.fadeEnd * settings.fadeEnd) {
        fade = 1.0f;
    } else {
        fade = (std::sqrt(length2) - settings.fadeStart) / (settings.fadeEnd - settings.fadeStart);
    }
    Spectrum term = diffuse * s.throughput;
    term *= ambient;
    term *= fade * settings.intensity;
    result += term;
    return result;
}

}  // namespace mireo
