#include "engines/ReceiverSample.h"

#include <cfloat>
#include <cmath>

#include "engines/HitShading.h"
#include "engines/LightSideTests.h"

namespace mireo {

namespace {

constexpr float kInversePi = 0.31830987f;
constexpr float kInverseFourPi = 0.07957747f;

// The colour a receiver takes: the weight's bands, or the value.
void ColorOrWeight(Spectrum& out, float value, const Spectrum* weight)
{
    for (int i = 0; i < Spectrum::kBands; ++i) out[i] = weight != nullptr ? (*weight)[i] * value : value;
}

void ScaleByWeight(Spectrum& colour, const Spectrum* weight, float factor)
{
    if (weight != nullptr) {
        colour *= *weight;
    }
    colour *= factor;
}

// Colour of one diffuse component (2 or 4) of the BSDF seen from the viewer.
bool DiffuseColor(ReceiverSample& out, Spectrum& colour, uint32_t component, const IntersectionRecord& hit,
                  const ShadingPoint& point, RayState& state, const DirectLightQuery& query)
{
    state.hitRecord = HitScratchData(query.scratch, hit.flagWords[0]);
    colour.basis = state.wavelengths != nullptr ? state.wavelengths : &SpectralBandTable;
    if (out.bsdf->GetComponentColor(out.toViewerLocal, point, state, colour, component)) {
        ScaleByWeight(colour, out.weight, kInversePi);
        return true;
    }
    colour.SetZero();
    return false;
}

// A lobe axis from the shading frame into world space, mirrored through the
// geometric tangent plane when it ends on the wrong side.
void AxisToWorld(float w[3], const float a[3], const IntersectionRecord& hit)
{
    for (int k = 0; k < 3; ++k) w[k] = hit.tangent[k] * a[0] + hit.bitangent[k] * a[1] + hit.shadingNormal[k] * a[2];
    const float d = Dot3(w, hit.geometricNormal);
    if (a[2] * d <= 0.0f) {
        for (int k = 0; k < 3; ++k) w[k] -= 2.0f * d * hit.geometricNormal[k];
    }
}

// A frame around the world axis w: bitangent = axis x tangent.
void LobeFrame(ReceiverLobe& lobe, const float w[3])
{
    if (w[0] * w[0] <= w[1] * w[1]) {
        const float l = std::sqrt(w[2] * w[2] + w[1] * w[1]);
        lobe.tangent[0] = 0.0f, lobe.tangent[1] = w[2] / l, lobe.tangent[2] = -w[1] / l;
        lobe.bitangent[0] = -l, lobe.bitangent[1] = w[0] * w[1] / l, lobe.bitangent[2] = w[0] * w[2] / l;
    } else {
        const float l = std::sqrt(w[2] * w[2] + w[0] * w[0]);
        lobe.tangent[0] = -w[2] / l, lobe.tangent[1] = 0.0f, lobe.tangent[2] = w[0] / l;
        lobe.bitangent[0] = w[0] * w[1] / l, lobe.bitangent[1] = -l, lobe.bitangent[2] = w[1] * w[2] / l;
    }
}

}  // namespace

void BuildFrameAroundAxis(const float axis[3], const float hint[3], float frame[9])
{
    const double n[3] = {axis[0], axis[1], axis[2]};
    const double h[3] = {hint[0], hint[1], hint[2]};
    const double nn = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    const double hn = h[0] * n[0] + h[1] * n[1] + h[2] * n[2];
    double t[3];
    for (int k = 0; k < 3; ++k) t[k] = nn != 0.0 ? h[k] - hn / nn * n[k] : h[k];
    if (t[0] != 0.0 || t[1] != 0.0 || t[2] != 0.0) {
        const double length = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
        if (length >= DBL_MIN) {
            for (double& x : t) x /= length;
        }
    } else if (std::fabs(n[0]) > std::fabs(n[1])) {
        const double length = std::sqrt(n[2] * n[2] + n[0] * n[0]);
        t[0] = -n[2], t[1] = 0.0, t[2] = n[0];
        if (length >= DBL_MIN) {
            for (double& x : t) x /= length;
        }
    } else {
        const double length = std::sqrt(n[1] * n[1] + n[2] * n[2]);
        t[0] = 0.0, t[1] = n[2], t[2] = -n[1];
        if (length >= DBL_MIN) {
            for (double& x : t) x /= length;
        }
    }
    double b[3] = {n[1] * t[2] - n[2] * t[1], n[2] * t[0] - n[0] * t[2], n[0] * t[1] - n[1] * t[0]};
    const double bl = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    if (bl >= DBL_MIN) {
        for (double& x : b) x /= bl;
    }
    for (int k = 0; k < 3; ++k) {
        frame[k] = float(t[k]);
        frame[3 + k] = float(b[k]);
        frame[6 + k] = axis[k];
    }
}

bool BuildReceiverSample(ReceiverSample& out, const float viewer[3], const IntersectionRecord& hit, RayState& state,
                         const DirectLightQuery& query, float sampleScale, const Spectrum* weight)
{
    out.outputSlot = -1;
    float v[3];
    for (int k = 0; k < 3; ++k) v[k] = float(double(viewer[k]) - hit.position[k]);
    const float length = std::sqrt(Dot3(v, v));
    for (int k = 0; k < 3; ++k) out.toViewer[k] = length >= FLT_MIN ? v[k] / length : v[k];

    if (hit.media[0] != nullptr) {
        if ((query.componentMask & DirectLightQuery::kMediumScattering) == 0) {
            return false;
        }
        out.mediumScattering.basis = state.wavelengths != nullptr ? state.wavelengths : &SpectralBandTable;
        if (!EvaluateMediumScatteringColor(hit, out.toViewer, state, out.mediumScattering,
                                           DirectLightQuery::kMediumScattering)) {
            return false;
        }
        out.hit = &hit;
        out.bsdf = nullptr;
        out.weight = weight;
        out.time = query.time;
        out.sampleScale = sampleScale;
        ScaleByWeight(out.mediumScattering, weight, kInverseFourPi);
        return true;
    }

    const Model* model = HitModel(hit);
    const BSDF& bsdf = HitModelBsdf(hit);
    const bool catcher = model != nullptr && (model->GetFlags() & kModelShadowCatcher) != 0;
    const uint32_t wanted = bsdf.componentFlags & query.componentMask;
    const bool overrides = query.frontIrradiance != 0 || query.backIrradiance != 0;
    if (!catcher && (wanted & kReceiverComponents) == 0 && query.secondOutput == nullptr && !overrides) {
        return false;
    }
    out.hit = &hit;
    out.bsdf = &bsdf;
    out.weight = weight;
    const float* tv = out.toViewer;
    const float s = Dot3(tv, hit.shadingNormal);
    out.toViewerLocal[0] = Dot3(tv, hit.tangent);
    out.toViewerLocal[1] = Dot3(tv, hit.bitangent);
    out.toViewerLocal[2] = Dot3(tv, hit.geometricNormal) * s > 0.0f ? s : -s;
    out.time = query.time;
    out.sampleScale = sampleScale;
    out.hasSecondOutput = query.secondOutput != nullptr ? 1 : 0;
    out.hasReflectionLobes = out.hasTransmissionLobes = 0;
    out.lobes.SetCount(0);

    if (catcher) {
        ColorOrWeight(out.diffuseReflection, kInversePi, weight);
        out.hasDiffuseReflection = 1;
        out.diffuseTransmission.SetZero();
        out.hasDiffuseTransmission = 0;
        return true;
    }
    if (overrides) {
        // Irradiance: a colour of 1 on each side asked for, no BSDF.
        ColorOrWeight(out.diffuseReflection, query.frontIrradiance != 0 ? 1.0f : 0.0f, weight);
        out.hasDiffuseReflection = query.frontIrradiance != 0 ? 1 : 0;
        ColorOrWeight(out.diffuseTransmission, query.backIrradiance != 0 ? 1.0f : 0.0f, weight);
        out.hasDiffuseTransmission = query.backIrradiance != 0 ? 1 : 0;
        return true;
    }

    PrepareStateForHit(hit, state, nullptr);
    const ShadingPoint point = ShadingPointOf(hit);
    out.hasDiffuseReflection =
        (wanted & kDiffuseReflection) != 0 && DiffuseColor(out, out.diffuseReflection, 2, hit, point, state, query);
    if ((wanted & kDiffuseReflection) == 0) {
        out.diffuseReflection.SetZero();
    }
    out.hasDiffuseTransmission = (wanted & kDiffuseTransmission) != 0 &&
                                 DiffuseColor(out, out.diffuseTransmission, 4, hit, point, state, query);
    if ((wanted & kDiffuseTransmission) == 0) {
        out.diffuseTransmission.SetZero();
    }

    bool microfacet = false;
    if ((wanted & kGlossyComponents) != 0) {
        state.hitRecord = HitScratchData(query.scratch, hit.flagWords[0]);
        out.exported.SetCount(0);
        bsdf.AppendLobes(out.toViewerLocal, point, state, out.exported);
        for (const BsdfLobe& exported : out.exported) {
            ReceiverLobe lobe;
            lobe.source = exported;
            // The exported weight is the lobe's colour in every band.
            lobe.color = Spectrum(exported.weight, out.diffuseReflection.basis);
            lobe.grazingColor = lobe.color;
            if (weight != nullptr) {
                lobe.color *= *weight;
                lobe.grazingColor *= *weight;
            }
            AxisToWorld(lobe.axis, exported.direction, hit);
            LobeFrame(lobe, lobe.axis);
            lobe.side = (exported.component & (kGlossyTransmission | kSpecularTransmission)) != 0 ? 1 : 0;
            // Exported lobes are shaped around their own axis; a lobe shaped
            // around the half vector would set microfacet here.
            lobe.microfacet = 0;
            (lobe.side == 0 ? out.hasReflectionLobes : out.hasTransmissionLobes) = 1;
            microfacet = microfacet || lobe.microfacet != 0;
            if (!out.lobes.Append(lobe, int32_t(out.lobes.Count()) + 1)) {
                break;
            }
        }
    }
    if (microfacet) {
        float n[3] = {hit.shadingNormal[0], hit.shadingNormal[1], hit.shadingNormal[2]};
        if (Dot3(tv, n) <= 0.0f) {
            for (float& x : n) x = -x;
        }
        BuildFrameAroundAxis(out.toViewer, n, out.viewerFrame);
    }
    return out.hasSecondOutput != 0 || out.hasDiffuseReflection != 0 || out.hasDiffuseTransmission != 0 ||
           out.hasReflectionLobes != 0 || out.hasTransmissionLobes != 0;
}

bool ReceiverSample::EvaluateResponse(RayState& state, const float light[3], Spectrum& out,
                                      const DirectLightQuery& query, float& secondCosine) const
{
    const float c = Dot3(light, hit->shadingNormal);
    const float s = toViewerLocal[2];
    if (query.frontIrradiance != 0 || query.backIrradiance != 0) {
        if ((query.frontIrradiance != 0 && s * c > 0.0f) || (query.backIrradiance != 0 && s * c < 0.0f)) {
            out.Fill(std::fabs(c));
            return true;
        }
        return false;
    }
    if (bsdf == nullptr) {
        return EvaluateMediumPhase(*hit, toViewer, state, light, out, DirectLightQuery::kMediumScattering) != 0;
    }
    if (hasSecondOutput != 0 && s * c > 0.0f) {
        secondCosine = std::fabs(c);
    }
    const bool reflects = (hasDiffuseReflection != 0 || hasReflectionLobes != 0) && s * c > 0.0f;
    const bool transmits = (hasDiffuseTransmission != 0 || hasTransmissionLobes != 0) && s * c < 0.0f;
    if (!reflects && !transmits) {
        return false;
    }
    const Model* model = HitModel(*hit);
    if (model != nullptr && (model->GetFlags() & kModelShadowCatcher) != 0) {
        for (int i = 0; i < Spectrum::kBands; ++i) out[i] = diffuseReflection[i];
        return true;
    }
    uint8_t* hitData = HitScratchData(query.scratch, hit->flagWords[0]);
    return EvaluateBsdfToward(toViewer, *hit, light, state, out, hitData, query.componentMask & kResponseComponents) !=
           0;
}

}  // namespace mireo
