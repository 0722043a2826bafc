#include "shading/AlphaBSDF.h"

#include <cstring>
#include <new>

#include "core/foundation/Spectrum.h"
#include "core/object/SpectralFunction.h"
#include "shading/Sampler.h"

namespace mireo {

AlphaBSDF::AlphaBSDF(const AlphaBSDF& other)
    : BSDF(), baseBSDF(other.baseBSDF), alphaEvaluator(other.alphaEvaluator)
{
    componentFlags = other.componentFlags;
    hitRecordSize = other.hitRecordSize;
    indexOfRefraction = other.indexOfRefraction;
}

AlphaBSDF::~AlphaBSDF()
{
    alphaEvaluator.Release();
    baseBSDF.Release();
}

const BSDF& AlphaBSDF::Base() const
{
    return baseBSDF ? *baseBSDF : SharedFallbackBsdf();
}

BSDF& AlphaBSDF::BaseForUpdate()
{
    if (!baseBSDF) baseBSDF.InitNew(new (std::nothrow) BSDF());
    return baseBSDF ? *baseBSDF : SharedFallbackBsdf();
}

float AlphaBSDF::DirectAlpha(const float wo[3], const ShadingPoint& point) const
{
    if (!alphaEvaluator) return 1.0f;
    return alphaEvaluator->EvaluateScalar(wo, point, TextureEvaluator::kUsageAlpha);
}

void AlphaBSDF::PrepareHit(const float wo[3], const ShadingPoint& point, RayState& state) const
{
    Base().PrepareHit(wo, point, state);
    const uint32_t offset = Base().hitRecordSize;
    uint8_t* region = state.hitRecord;
    if (region == nullptr) {
        // The record needs room for the alpha after the base's record even
        // when the sizes were never updated.
        const uint32_t size = hitRecordSize > offset + 4 ? hitRecordSize : offset + 4;
        if (state.scratch.Capacity() < size && !state.scratch.Reserve(size)) return;
        if (state.scratch.Count() < size) state.scratch.SetCount(size);
        region = state.scratch.Items();
    }
    const float alpha = DirectAlpha(wo, point);
    std::memcpy(region + offset, &alpha, sizeof alpha);
}

float AlphaBSDF::HitAlpha(const float wo[3], const ShadingPoint& point, RayState& state) const
{
    const uint32_t offset = Base().hitRecordSize;
    const uint8_t* region = state.hitRecord;
    if (region == nullptr) {
        PrepareHit(wo, point, state);
        if (state.scratch.Count() < offset + 4) return DirectAlpha(wo, point);
        region = state.scratch.Items();
    }
    float alpha = 1.0f;
    std::memcpy(&alpha, region + offset, sizeof alpha);
    return alpha;
}

uint32_t AlphaBSDF::Evaluate(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                             Spectrum& out, uint32_t mask) const
{
    const float alpha = HitAlpha(wo, point, state);
    uint32_t result = 0;
    if (alpha > 0.0f) {
        result = Base().Evaluate(wo, point, state, wi, out, mask);
        if (result != 0 && alpha < 1.0f) out *= alpha;
    }
    if ((mask & kPassThrough) != 0 && alpha < 1.0f) {
        if (result == 0) {
            out.Fill(1.0f - alpha);
        } else {
            for (float& value : out.values) value += 1.0f - alpha;
        }
        result |= kPassThrough;
    }
    return result;
}

bool AlphaBSDF::CanScatter(const float wo[3], const ShadingPoint& point, const float wi[3], uint32_t mask) const
{
    return Base().CanScatter(wo, point, wi, mask);
}

bool AlphaBSDF::GetComponentColor(const float wo[3], const ShadingPoint& point, RayState& state, Spectrum& out,
                                  uint32_t mask) const
{
    float alpha = DirectAlpha(wo, point);
    if (state.hitRecord != nullptr) std::memcpy(&alpha, state.hitRecord + Base().hitRecordSize, sizeof alpha);
    if (!(alpha > 0.0f)) return false;
    if (!Base().GetComponentColor(wo, point, state, out, mask)) return false;
    out *= alpha;
    return true;
}

namespace {

// The straight continuation: wi = -wo, no roughness.
void PassThrough(const float wo[3], float wi[3], RayState& state)
{
    wi[0] = -wo[0], wi[1] = -wo[1], wi[2] = -wo[2];
    state.sampledComponent = kPassThrough;
    state.sampledRoughness = 0.0f;
}

}  // namespace

bool AlphaBSDF::Sample(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3],
                       Spectrum& weight) const
{
    const float alpha = HitAlpha(wo, point, state);
    const bool withPassThrough = (state.componentMask & kPassThrough) != 0;
    if (alpha < 1.0f && withPassThrough && state.sampler != nullptr) {
        const float u = state.sampler->NextValue();
        const float d = 1.0f - alpha;
        if (u <= d) {
            PassThrough(wo, wi, state);
            weight.Fill(1.0f);
            state.pdf = d;
            state.reversePdf = d;
            state.lobeProbability = d;
            if (state.wantSelectionProbability != 0) {
                state.lobeProbability = d + Base().GetSelectionProbability(wo, point, state) * alpha;
            }
            return true;
        }
        // The number is reused as the base BSDF's first one.
        state.sampler->replay.PushFront((u - d) / (1.0f - d));
    }
    if (!(alpha > 0.0f)) return false;
    if (!Base().Sample(wo, point, state, wi, weight)) return false;
    if (alpha < 1.0f) {
        if (withPassThrough) {
            state.pdf *= alpha;
            state.reversePdf *= alpha;
            if (state.wantSelectionProbability != 0) {
                state.lobeProbability = (1.0f - alpha) + alpha * state.lobeProbability;
            }
        } else {
            weight *= alpha;
        }
    }
    return true;
}

bool AlphaBSDF::EvaluateWithPdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                                Spectrum& out) const
{
    const float alpha = HitAlpha(wo, point, state);
    if (!(alpha > 0.0f)) return false;
    if (!Base().EvaluateWithPdf(wo, point, state, wi, out)) return false;
    if (alpha < 1.0f) {
        out *= alpha;
        if ((state.componentMask & kPassThrough) != 0) {
            state.pdf *= alpha;
            state.reversePdf *= alpha;
            if (state.wantSelectionProbability != 0) {
                state.lobeProbability = (1.0f - alpha) + alpha * state.lobeProbability;
            }
        }
    }
    return true;
}

bool AlphaBSDF::SampleComponent(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3],
                                Spectrum& weight) const
{
    const float alpha = DirectAlpha(wo, point);
    int32_t index = state.sampleIndex;
    if (index == 0 && alpha < 1.0f) {
        PassThrough(wo, wi, state);
        weight.Fill(1.0f - alpha);
        state.sampleIndex = 1;
        state.usedSampleCount = 1;
        return true;
    }
    if (index == 0) index = 1;
    state.sampleIndex = index - 1;
    if (!(alpha > 0.0f)) return false;
    if (!baseBSDF) {
        state.sampleIndex = -1;
        state.usedSampleCount = 1;
        state.lobeProbability = 0.0f;
        return false;
    }
    if (!baseBSDF->SampleComponent(wo, point, state, wi, weight)) return false;
    weight *= alpha;
    return true;
}

float AlphaBSDF::Pdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                     uint8_t includeDiscrete) const
{
    const float alpha = HitAlpha(wo, point, state);
    const float discrete = includeDiscrete != 0 && state.sampledComponent == kPassThrough ? 1.0f - alpha : 0.0f;
    const float base = Base().Pdf(wo, point, state, wi, includeDiscrete);
    const float share = (state.componentMask & kPassThrough) != 0 ? alpha : 1.0f;
    return discrete + share * base;
}

float AlphaBSDF::GetSelectionProbability(const float wo[3], const ShadingPoint& point, RayState& state) const
{
    const float alpha = HitAlpha(wo, point, state);
    return (1.0f - alpha) + alpha * Base().GetSelectionProbability(wo, point, state);
}

float AlphaBSDF::GetRoughness(const float wo[3], const ShadingPoint& point, RayState& state) const
{
    (void)wo, (void)point, (void)state;
    return 0.0f;
}

float AlphaBSDF::GetMaxRoughness(uint32_t request) const
{
    return Base().GetMaxRoughness(request);
}

int32_t AlphaBSDF::NextComponentGroup(uint32_t& mask, int32_t previous) const
{
    if ((mask & kPassThrough) != 0 && previous == -1 && alphaEvaluator) {
        mask = kPassThrough;
        return 0;
    }
    if (previous > 0) return -1;
    const uint32_t shared = mask & Base().componentFlags;
    if (shared == 0) return -1;
    mask = shared;
    return 1;
}

void AlphaBSDF::CollectComponents(RayState& state, uint32_t mask, uint32_t tag) const
{
    if ((mask & componentFlags & kPassThrough) != 0 && alphaEvaluator) {
        state.components.Append(BsdfComponentEntry{kPassThrough, tag});
    }
    Base().CollectComponents(state, mask, tag + 1);
}

bool AlphaBSDF::SampleGroup(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3],
                            Spectrum& weight, int32_t group) const
{
    const float alpha = HitAlpha(wo, point, state);
    if (group != 0) {
        if (!(alpha > 0.0f)) return false;
        if (!Base().Sample(wo, point, state, wi, weight)) return false;
        if (alpha < 1.0f) weight *= alpha;
        return true;
    }
    const float d = 1.0f - alpha;
    if (!(d > 0.0f)) return false;
    PassThrough(wo, wi, state);
    weight.Fill(d);
    state.pdf = 1.0f;
    state.reversePdf = 1.0f;
    state.lobeProbability = 1.0f;
    if (state.wantSelectionProbability != 0) {
        state.lobeProbability = d + Base().GetSelectionProbability(wo, point, state) * alpha;
    }
    return true;
}

uint32_t AlphaBSDF::GetFlags(uint32_t request) const
{
    const uint32_t base = Base().GetFlags(request);
    const bool zero = !alphaEvaluator || alphaEvaluator->IsZero();
    return zero ? base : base | kAlphaFlags;
}

void AlphaBSDF::GetTexture(Ref<TextureEvaluator>& out, uint32_t code) const
{
    if (code == kAlphaChannel) {
        out = alphaEvaluator;
        return;
    }
    Base().GetTexture(out, code);
}

void AlphaBSDF::ReleaseTexture(uint32_t code)
{
    if (code == kAlphaChannel) alphaEvaluator.Release();
    BaseForUpdate().ReleaseTexture(code);
}

bool AlphaBSDF::SetTexture(uint32_t code, const Ref<TextureEvaluator>& texture)
{
    if (code != kAlphaChannel) return false;
    alphaEvaluator = texture;
    return true;
}

bool AlphaBSDF::HasConstantColor() const { return Base().HasConstantColor(); }

void AlphaBSDF::UpdateRoughness(const float wo[3], const ShadingPoint& point, RayState& state) const
{
    Base().UpdateRoughness(wo, point, state);
}

void AlphaBSDF::LayoutHitRecord(RayState& state) const { Base().LayoutHitRecord(state); }

bool AlphaBSDF::GetIOR(float& value, Ref<SpectralFunction>& curve) const { return Base().GetIOR(value, curve); }

bool AlphaBSDF::GetExtinction(float& value, Ref<SpectralFunction>& curve) const
{
    return Base().GetExtinction(value, curve);
}

bool AlphaBSDF::SetLayerValue(float value, Ref<RefCounted>& out, uint32_t argument)
{
    return BaseForUpdate().SetLayerValue(value, out, argument);
}

bool AlphaBSDF::SetLayerValue2(float value, uint32_t argument)
{
    return BaseForUpdate().SetLayerValue2(value, argument);
}

uint32_t AlphaBSDF::UpdateFlags(uint32_t request)
{
    BSDF& base = BaseForUpdate();
    base.UpdateFlags(request);
    componentFlags = (alphaEvaluator ? kAlphaFlags : 0u) | base.componentFlags | kFlagsComputed;
    return componentFlags;
}

uint16_t AlphaBSDF::UpdateHitRecordSize()
{
    BSDF& base = BaseForUpdate();
    base.UpdateHitRecordSize();
    hitRecordSize = uint16_t(base.hitRecordSize + 4);
    return hitRecordSize;
}

void AlphaBSDF::AppendLobes(const float wo[3], const ShadingPoint& point, RayState& state,
                            Array<BsdfLobe>& lobes) const
{
    const float alpha = HitAlpha(wo, point, state);
    if (!(alpha > 0.0f)) return;
    const uint32_t first = lobes.Count();
    Base().AppendLobes(wo, point, state, lobes);
    for (uint32_t i = first; i < lobes.Count(); ++i) lobes[i].weight *= alpha;
}

}  // namespace mireo
