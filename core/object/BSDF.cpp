#include "core/object/BSDF.h"

#include "core/object/TextureEvaluator.h"
#include "core/object/SpectralFunction.h"

namespace mireo {

bool BSDF::EvaluateWithPdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                           Spectrum& out) const
{
    const float density = Pdf(wo, point, state, wi, 0);
    if (!(density > 0.0f)) return false;
    const uint32_t component = EvaluateWithoutState(wo, point, wi, out, state.componentMask);
    state.sampledComponent = component;
    if (component == 0) return false;
    state.pdf = density;
    if (state.wantSelectionProbability != 0) state.lobeProbability = GetSelectionProbability(wo, point, state);
    if (state.wantReverseDensity != 0) state.reversePdf = Pdf(wi, point, state, wo, 0);
    return true;
}

int32_t BSDF::NextComponentGroup(uint32_t& mask, int32_t previous) const
{
    if (previous != -1) return -1;
    const uint32_t shared = mask & componentFlags;
    if (shared == 0) return -1;
    mask = shared;
    return 0;
}

void BSDF::GetTexture(Ref<TextureEvaluator>& out, uint32_t code) const
{
    (void)code;
    out.Release();
}

float BSDF::GetIndexOfRefraction() const
{
    float value = 1.0f;
    Ref<SpectralFunction> curve;
    GetIOR(value, curve);
    return value;
}

bool BSDF::SetValue(float value, uint32_t argument)
{
    Ref<RefCounted> scratch;
    return SetLayerValue(value, scratch, argument);
}

uint32_t BSDF::UpdateFlags(uint32_t request)
{
    componentFlags = GetFlags(request) | kFlagsComputed;
    return componentFlags;
}

uint16_t BSDF::UpdateHitRecordSize()
{
    hitRecordSize = uint16_t(GetHitRecordSize() & 0xFFFF);
    return hitRecordSize;
}

}  // namespace mireo
