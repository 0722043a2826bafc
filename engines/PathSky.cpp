// The sky, the environment maps and the background at path vertices: what
// an escaping eye path receives, what the camera sees behind a vertex, and
// the sky seen through a sky portal.

#include <cmath>

#include "core/object/Appearance.h"
#include "core/object/Emitter.h"
#include "core/object/MediumObject.h"
#include "core/object/Model.h"
#include "engines/TracingContext.h"
#include "scene/GlobalSettings.h"

namespace mireo {

namespace {

constexpr uint32_t kShadowCatcher = 0x10000u;
constexpr uint32_t kHidesBackground = 0x102Eu;
constexpr uint32_t kScatteredAfterCatcher = 0x7Eu;
constexpr uint32_t kDispersive = 0x100u;
constexpr uint32_t kPassThroughEvent = 0x80u;
constexpr uint32_t kReflectionFlags = 32u, kTransmissionFlags = 64u;
// No BSDF or medium class changes the blend of the ray's sky lookup from
// the base value.
constexpr float kSkyBlend = 1.0f;

const GlobalSettings& SettingsOf(const TracingContext& context)
{
    return context.globalSettings != nullptr ? *context.globalSettings : SharedDefaultGlobalSettings();
}

const Model& ModelOf(const IntersectionRecord& hit)
{
    return hit.entry != nullptr ? OrDefault<Model>(hit.entry->model) : SharedDefaultModel();
}

bool OnShadowCatcher(const IntersectionRecord& hit)
{
    return hit.entry != nullptr && (ModelOf(hit).GetFlags() & kShadowCatcher) != 0;
}

float Dot(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void Normalized(const double from[3], const double to[3], float out[3])
{
    float d[3];
    for (int k = 0; k < 3; ++k) d[k] = float(to[k] - from[k]);
    const float length = std::sqrt(Dot(d, d));
    for (int k = 0; k < 3; ++k) out[k] = length >= 1.1754944e-38f ? d[k] / length : d[k];
}

// The ray flags of a sky lookup for a direction leaving a vertex after it
// arrived along arriving (both world directions).
uint32_t RayFlagsAt(const IntersectionRecord& hit, const float back[3], const float towards[3])
{
    if (hit.media[0] != nullptr) {
        return 0;
    }
    float a = Dot(back, hit.shadingNormal);
    if (Dot(back, hit.geometricNormal) * a <= 0.0f) a = -a;
    float b = Dot(towards, hit.shadingNormal);
    if (Dot(towards, hit.geometricNormal) * b <= 0.0f) b = -b;
    return a * b > 0.0f ? kReflectionFlags : kTransmissionFlags;
}

}  // namespace

void RgbToSpectrum(const WavelengthSample& table, float r, float g, float b, Spectrum& out)
{
    // Smits: white x min, the secondary of the two larger x (mid - min),
    // the primary of the largest x (max - mid).
    int low, first, second;
    if (r <= g && r <= b) {
        low = 0, first = 1, second = 2;
    } else if (g <= b) {
        low = 1, first = 0, second = 2;
    } else {
        low = 2, first = 0, second = 1;
    }
    const float c[3] = {r, g, b};
    int large = c[first] <= c[second] ? second : first;
    int middle = large == second ? first : second;
    // Secondaries by the primary they lack: cyan (no red), magenta, yellow.
    static constexpr int kPrimaryRow[3] = {4, 5, 6};
    static constexpr int kSecondaryRow[3] = {1, 2, 3};
    const float* white = table.BasisRow(0);
    const float* secondary = table.BasisRow(kSecondaryRow[low]);
    const float* primary = table.BasisRow(kPrimaryRow[large]);
    const float mid = c[middle] - c[low], top = c[large] - c[middle];
    for (int k = 0; k < Spectrum::kBands; ++k) {
        out.values[k] = white[k] * c[low] + secondary[k] * mid + primary[k] * top;
    }
}

bool TracingContext::BackgroundAt(const PathSegmentArray& eyeSegments, const float direction[3], uint32_t events,
                                  Spectrum& out) const
{
    const GlobalSettings& settings = SettingsOf(*this);
    if (backgroundVisible == 0 || (events & kHidesBackground) != 0) {
        return false;
    }
    if (settings.mapEnabled[GlobalSettings::Refraction] && events != 0 && events != kPassThroughEvent) {
        return false;
    }
    out.basis = &bandTable;
    const uint32_t wrapping = settings.wrapping[GlobalSettings::Background];
    if (wrapping > WrapFit) {
        settings.LookupImageMap(direction, wrapping, settings.rotation[GlobalSettings::Background],
                                GlobalSettings::Background, settings.intensity[GlobalSettings::Background], out);
        out.basis = &bandTable;
        return true;
    }
    float x = float(regionLeft), y = float(regionTop);
    if (eyeSegments.Count() > 1) {
        x += eyeSegments[1].ImageX();
        y += eyeSegments[1].ImageY();
    }
    float rgb[3];
    settings.EvaluateBackground(rgb, x, y, imageWidth, imageHeight);
    RgbToSpectrum(bandTable, rgb[0], rgb[1], rgb[2], out);
    return true;
}

bool TracingContext::EvaluateEscapedPath(IntersectionArray& eyeHits, PathSegmentArray& eyeSegments, Spectrum& out)
{
    const uint32_t hitCount = eyeHits.Count();
    if (eyeSegments.IsEmpty()) {
        return false;
    }
    for (uint32_t j = 1; j < hitCount; ++j) {
        if (!OnShadowCatcher(eyeHits[j])) {
            continue;
        }
        bool scattered = false;
        for (uint32_t k = j + 2; k <= hitCount && k < eyeSegments.Count(); ++k) {
            scattered = scattered || (eyeSegments[k].event & kScatteredAfterCatcher) != 0;
        }
        if (!scattered) {
            return false;
        }
        break;
    }
    const GlobalSettings& settings = SettingsOf(*this);
    const uint32_t last = eyeSegments.Count() - 1;
    const PathSegment& escaping = eyeSegments[last];
    const uint32_t events = escaping.pathEvents;
    const float* d = escaping.direction;
    if (!BackgroundAt(eyeSegments, d, events, out)) {
        if (skyLighting == 0) {
            return false;
        }
        if (skyMapsForRays != 0) {
            uint32_t k = last;
            while (k > 2 && eyeSegments[k].event == kPassThroughEvent) --k;
            settings.EvaluateForRay(d, eyeSegments[k].event, eyeSegments[k].roughness, out);
        } else {
            settings.EvaluateIllumination(d, out);
        }
        out.basis = &bandTable;
        const LightSet& set = GetLightSet();
        if (set.skyLight != 0 && hitCount >= 2) {
            float weight = 1.0f;
            float c = 1.0f;
            uint32_t l = hitCount < eyeSegments.Count() ? hitCount : eyeSegments.Count() - 1;
            for (;;) {
                const PathSegment& segment = eyeSegments[l];
                if ((segment.event & kPassThroughEvent) != 0) {
                    --l;
                    if (l > 1) {
                        c *= segment.forwardDensity;
                        continue;
                    }
                    break;
                }
                if (segment.event < 32) {
                    const float f = set.SkyDensity(segment.direction);
                    weight = 1.0f / (f / (c * segment.forwardDensity) + 1.0f);
                }
                break;
            }
            out *= weight;
        }
    }
    if (globalMediumEnabled != 0 && settings.mediumAppearance && hitCount > 0) {
        const Appearance& holder = static_cast<const Appearance&>(*settings.mediumAppearance);
        const ObjectRef& medium = holder.renderMedium ? holder.renderMedium : holder.medium;
        if (medium) {
            const IntersectionRecord& from = eyeHits[hitCount - 1];
            double unit[3] = {d[0], d[1], d[2]};
            const double length = std::sqrt(unit[0] * unit[0] + unit[1] * unit[1] + unit[2] * unit[2]);
            if (length >= 2.2250738585072014e-308) {
                for (double& v : unit) v /= length;
            }
            const double far[3] = {from.position[0] + 10000.0 * unit[0], from.position[1] + 10000.0 * unit[1],
                                   from.position[2] + 10000.0 * unit[2]};
            Spectrum transmittance(1.0f, &bandTable);
            if (static_cast<const MediumObject&>(*medium).Transmittance(from.position, far, pathState, transmittance,
                                                                        nullptr)) {
                out *= transmittance;
            }
        }
    }
    if ((events & kDispersive) != 0) {
        KeepHeroBand(out);
    }
    return true;
}

void TracingContext::KeepHeroBand(Spectrum& out) const
{
    const int32_t band = lightState.bandIndex;
    const float kept = band >= 0 && band < Spectrum::kBands ? out.values[band] / bandWeight : 0.0f;
    out.SetZero();
    if (band >= 0 && band < Spectrum::kBands) out.values[band] = kept;
}

bool TracingContext::EvaluateBackgroundBehind(uint32_t i, IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                              Spectrum& out)
{
    if (i >= eyeHits.Count() || i >= eyeSegments.Count()) {
        return false;
    }
    float d[3];
    Normalized(eyeHits[0].position, eyeHits[i].position, d);
    if (BackgroundAt(eyeSegments, d, eyeSegments[i].pathEvents, out)) {
        return true;
    }
    if (skyLighting == 0) {
        return false;
    }
    SettingsOf(*this).EvaluateIllumination(d, out);
    out.basis = &bandTable;
    return true;
}

void TracingContext::EvaluatePortalSky(uint32_t s, IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                       uint32_t t, IntersectionArray& lightHits, PathSegmentArray& lightSegments,
                                       Spectrum& out)
{
    uint32_t flags = 0;
    float blend = kSkyBlend;
    float d[3] = {lightSegments[0].direction[0], lightSegments[0].direction[1], lightSegments[0].direction[2]};
    if (t == 1) {
        const IntersectionRecord& at = lightHits[1];
        float e[3];
        Normalized(at.position, eyeHits[s].position, e);
        const float* arriving = lightSegments[1].direction;
        const float back[3] = {-arriving[0], -arriving[1], -arriving[2]};
        flags = RayFlagsAt(at, back, e);
    } else if (t > 1) {
        flags = lightSegments[1].event;
        blend = lightSegments[1].roughness;
    } else {
        const IntersectionRecord& at = eyeHits[s];
        Normalized(at.position, lightHits[0].position, d);
        const float* arriving = eyeSegments[s].direction;
        const float back[3] = {-arriving[0], -arriving[1], -arriving[2]};
        flags = RayFlagsAt(at, back, d);
    }
    Spectrum sky(0.0f, &bandTable);
    SettingsOf(*this).EvaluateForRay(d, flags, blend, sky);
    out *= sky;
}

}  // namespace mireo
