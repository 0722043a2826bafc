#include "shading/TemplateMaterialBSDF.h"

#include <new>

#include "core/foundation/Spectrum.h"
#include "shading/BsdfQuery.h"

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

uint32_t TemplateMaterialBSDF::Evaluate(const float wo[3], const ShadingPoint& point, BsdfQuery* query,
                                        const float wi[3], Spectrum& out, uint32_t mask) const
{
    (void)mask;
    const MaterialTemplate* object = PluginTemplate();
    if (object == nullptr) {
        return 0;
    }
    BsdfContext context{query, wo, &point, const_cast<float*>(wi), &out, this};
    return uint32_t(object->Evaluate(&context));
}

bool TemplateMaterialBSDF::CanScatter(const float wo[3], const ShadingPoint& point, const float wi[3],
                                      uint32_t mask) const
{
    Spectrum scratch;
    return Evaluate(wo, point, nullptr, wi, scratch, mask) != 0;
}

int32_t TemplateMaterialBSDF::Sample(const float wo[3], const ShadingPoint& point, BsdfQuery* query, float wi[3],
                                     Spectrum& weight) const
{
    const MaterialTemplate* object = PluginTemplate();
    if (object == nullptr) {
        return 0;
    }
    BsdfContext context{query, wo, &point, wi, &weight, this};
    return object->Sample(&context);
}

int32_t TemplateMaterialBSDF::SampleComponent(const float wo[3], const ShadingPoint& point, BsdfQuery* query,
                                              float wi[3], Spectrum& weight) const
{
    const MaterialTemplate* object = PluginTemplate();
    if (object == nullptr) {
        return 0;
    }
    BsdfContext context{query, wo, &point, wi, &weight, this};
    const int32_t result = object->SampleComponent(query != nullptr ? query->componentIndex : -1, &context);
    if (query != nullptr && query->componentIndex != -1) {
        ++query->componentIndex;
    }
    return result;
}

float TemplateMaterialBSDF::Pdf(const float wo[3], const ShadingPoint& point, BsdfQuery* query, const float wi[3],
                                bool sampledOnly) const
{
    (void)sampledOnly;
    const MaterialTemplate* object = PluginTemplate();
    if (object == nullptr) {
        return 0.0f;
    }
    BsdfContext context{query, wo, &point, const_cast<float*>(wi), nullptr, this};
    return object->Pdf(&context);
}

float TemplateMaterialBSDF::SpecularProbability(const float wo[3], const ShadingPoint& point,
                                                BsdfQuery* query) const
{
    const MaterialTemplate* object = PluginTemplate();
    if (object == nullptr) {
        return 0.0f;
    }
    BsdfContext context{query, wo, &point, nullptr, nullptr, this};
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
