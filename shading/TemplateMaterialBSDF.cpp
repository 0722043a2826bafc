#include "shading/TemplateMaterialBSDF.h"

#include <new>

#include "core/foundation/Spectrum.h"
#include "core/object/RayState.h"

namespace mireo {

const MaterialTemplate& TemplateMaterialBSDF::DefaultTemplate()
{
    // Never destroyed: modules may outlive static destruction.
    alignas(MaterialTemplate) static unsigned char storage[sizeof(MaterialTemplate)];
    static const MaterialTemplate* object = ::new (storage) MaterialTemplate();
    return *object;
}

const MaterialTemplate& TemplateMaterialBSDF::GetTemplate() const
{
    const MaterialTemplate* object = PluginTemplate();
    return object != nullptr ? *object : DefaultTemplate();
}

uint32_t TemplateMaterialBSDF::Evaluate(const float wo[3], const ShadingPoint& point, RayState& state,
                                        const float wi[3], Spectrum& out, uint32_t mask) const
{
    (void)mask;
    const MaterialTemplate* object = PluginTemplate();
    if (object == nullptr) {
        return 0;
    }
    BsdfContext context{&state, wo, &point, const_cast<float*>(wi), &out, this};
    return uint32_t(object->Evaluate(&context));
}

bool TemplateMaterialBSDF::CanScatter(const float wo[3], const ShadingPoint& point, const float wi[3],
                                      uint32_t mask) const
{
    const MaterialTemplate* object = PluginTemplate();
    if (object == nullptr) {
        return false;
    }
    Spectrum scratch;
    BsdfContext context{nullptr, wo, &point, const_cast<float*>(wi), &scratch, this};
    (void)mask;
    return object->Evaluate(&context) != 0;
}

bool TemplateMaterialBSDF::Sample(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3],
                                  Spectrum& weight) const
{
    const MaterialTemplate* object = PluginTemplate();
    if (object == nullptr) {
        state.lobeProbability = 0.0f;
        return false;
    }
    BsdfContext context{&state, wo, &point, wi, &weight, this};
    return object->Sample(&context) != 0;
}

int32_t TemplateMaterialBSDF::SampleTemplate(const float wo[3], const ShadingPoint& point, RayState* state,
                                             float wi[3], Spectrum& weight) const
{
    const MaterialTemplate* object = PluginTemplate();
    if (object == nullptr) {
        return 0;
    }
    BsdfContext context{state, wo, &point, wi, &weight, this};
    const int32_t result = object->SampleComponent(state != nullptr ? state->sampleIndex : -1, &context);
    if (state != nullptr && state->sampleIndex != -1) {
        ++state->sampleIndex;
    }
    return result;
}

bool TemplateMaterialBSDF::SampleComponent(const float wo[3], const ShadingPoint& point, RayState& state,
                                           float wi[3], Spectrum& weight) const
{
    return SampleTemplate(wo, point, &state, wi, weight) != 0;
}

float TemplateMaterialBSDF::Pdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                                uint8_t includeDiscrete) const
{
    (void)includeDiscrete;
    const MaterialTemplate* object = PluginTemplate();
    if (object == nullptr) {
        return 0.0f;
    }
    BsdfContext context{&state, wo, &point, const_cast<float*>(wi), nullptr, this};
    return object->Pdf(&context);
}

float TemplateMaterialBSDF::GetSelectionProbability(const float wo[3], const ShadingPoint& point,
                                                    RayState& state) const
{
    const MaterialTemplate* object = PluginTemplate();
    if (object == nullptr) {
        return 0.0f;
    }
    BsdfContext context{&state, wo, &point, nullptr, nullptr, this};
    return object->SpecularProbability(&context);
}

void TemplateMaterialBSDF::GetTexture(Ref<TextureEvaluator>& out, uint32_t role) const
{
    const MaterialTemplate* object = PluginTemplate();
    const int32_t index = object != nullptr ? object->GetComponentForTexture(role) : -1;
    if (index >= 0 && uint32_t(index) < components_.evaluators.Count()) {
        out = components_.evaluators[uint32_t(index)];
    } else {
        out.Release();
    }
}

}  // namespace mireo
