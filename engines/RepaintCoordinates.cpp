#include <cmath>

#include "core/object/TextureProjection.h"
#include "engines/HitShading.h"
#include "engines/TracingContext.h"

namespace mireo {

namespace {

// Component bits that end the walk: diffuse reflection and transmission,
// and the diffuse event of the subsurface lobes.
constexpr uint32_t kDiffuseStop = 0x1006u;
// The non-diffuse components whose colours weigh a match seen through the
// first surface: glossy and specular reflection and transmission.
constexpr uint32_t kNonDiffuseMasks[4] = {0x08u, 0x10u, 0x20u, 0x40u};

bool MatchesIdentifier(const IntersectionRecord& hit, uint32_t identifier)
{
    const Model* model = HitModel(hit);
    if (model == nullptr) {
        return false;
    }
    const Appearance& appearance = OrDefault<Appearance>(model->AppearanceSlot());
    return appearance.repaintable != 0 && appearance.repaintId == identifier;
}

float BandMean(const Spectrum& s)
{
    float sum = 0.0f;
    for (int b = 0; b < Spectrum::kBands; ++b) sum += s[b];
    return sum * 0.125f;
}

// The coordinates under the default texture-coordinate record: UV mapping,
// first projection entry of the model.
void TextureUV(const IntersectionRecord& hit, float uv[2])
{
    TextureProjection defaults;
    defaults.SetProjectionCode(ShadingPoint::kProjectionUV);
    const ShadingPoint point = ShadingPointOf(hit);
    point.GetTextureUV(uv, defaults, 0, nullptr);
}

}  // namespace

void TracingContext::ComputeRepaintCoordinates(IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                               IntersectionArray& lightHits, PathSegmentArray& lightSegments,
                                               const Array<uint32_t>& identifiers, Array<RepaintUV>& coordinates,
                                               Array<float>& coverage)
{
    (void)lightHits, (void)lightSegments;
    const uint32_t wanted = identifiers.Count();
    if (coordinates.Capacity() < wanted) coordinates.Resize(wanted, 0);
    if (coverage.Capacity() < wanted) coverage.Resize(wanted, 0);
    coordinates.SetCount(wanted);
    coverage.SetCount(wanted);
    const uint32_t n = eyeHits.Count();
    for (uint32_t k = 0; k < wanted; ++k) {
        RepaintUV found;
        float covered = 0.0f;
        if (n >= 2) {
            // Walk from the first surface until a match, a diffuse bounce or the end.
            uint32_t match = 0;
            bool stopped = false;
            for (uint32_t i = 1;; ++i) {
                if (MatchesIdentifier(eyeHits[i], identifiers[k])) {
                    match = i;
                    break;
                }
                if (i + 1 < eyeSegments.Count() && (eyeSegments[i + 1].event & kDiffuseStop) != 0) {
                    stopped = true;
                    break;
                }
                if (i + 1 >= n) {
                    break;
                }
            }
            const IntersectionRecord& first = eyeHits[1];
            if (match != 0) {
                float uv[2];
                TextureUV(eyeHits[match], uv);
                float weight = 1.0f;
                if (match > 1) {
                    // Seen through the first surface: the strength of its
                    // strongest non-diffuse component.
                    const auto* around = reinterpret_cast<const Appearance*>(first.surroundingAppearance &
                                                                             ~uintptr_t(1));
                    lightState.sideBit = uint8_t(first.surroundingAppearance & 1u);
                    lightState.mediumValue =
                        BsdfOfAppearance(around != nullptr ? *around : SharedDefaultAppearance())
                            .GetIndexOfRefraction();
                    const uint32_t offset = first.flagWords[0] >> 2;
                    lightState.hitRecord =
                        (!hitData.IsEmpty() && offset < hitData.Count()) ? hitData.Items() + offset : nullptr;
                    const BSDF& bsdf = HitModelBsdf(first);
                    const ShadingPoint point = ShadingPointOf(first);
                    const float up[3] = {0.0f, 0.0f, 1.0f};
                    for (uint32_t m = 0; m < 4; ++m) {
                        Spectrum colour(0.0f, &bandTable);
                        float mean = 0.0f;
                        if (bsdf.GetComponentColor(up, point, lightState, colour, kNonDiffuseMasks[m])) {
                            mean = BandMean(colour);
                        }
                        weight = m == 0 ? mean : std::fmax(weight, mean);
                    }
                }
                found = {uv[0], uv[1], weight};
                covered = 1.0f;
            } else if (stopped && HitModel(first) != nullptr && (HitModelBsdf(first).componentFlags & 0xFFu) < 8u) {
                // A purely diffuse first surface stands in, wrapped, with no weight.
                float uv[2];
                TextureUV(first, uv);
                found = {uv[0] - std::floor(uv[0]), uv[1] - std::floor(uv[1]), 0.0f};
                covered = 1.0f;
            }
        }
        if (k < coordinates.Count()) coordinates[k] = found;
        if (k < coverage.Count()) coverage[k] = covered;
    }
}

}  // namespace mireo
