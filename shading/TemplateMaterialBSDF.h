#pragma once
// The BSDF of a Template Material: every scattering call goes to the
// plug-in's material template with a BsdfContext on the caller's stack; the
// template reaches its components' evaluators through GetTexture. Holds the
// template handle and the component lists of its material.

#include <cstdint>

#include "core/runtime/MaterialTemplate.h"
#include "core/runtime/TemplateHandle.h"
#include "core/object/BSDF.h"
#include "shading/TemplateComponentList.h"

namespace mireo {

class TemplateMaterialBSDF : public BSDF {
public:
    // The type of every template module's render-time object.
    static constexpr uint32_t kType = 10000;

    TemplateMaterialBSDF() = default;

    uint32_t GetType() const override { return kType; }
    uint32_t Evaluate(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                      Spectrum& out, uint32_t mask) const override;
    bool CanScatter(const float wo[3], const ShadingPoint& point, const float wi[3], uint32_t mask) const override;
    bool Sample(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3],
                Spectrum& weight) const override;
    bool SampleComponent(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3],
                         Spectrum& weight) const override;
    float Pdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
              uint8_t includeDiscrete) const override;
    float GetSelectionProbability(const float wo[3], const ShadingPoint& point, RayState& state) const override;
    void GetTexture(Ref<TextureEvaluator>& out, uint32_t role) const override;

    // The template's answers with the plug-in's own numbers (a sample
    // count, a component); the overrides above turn them into the interface's.
    int32_t SampleTemplate(const float wo[3], const ShadingPoint& point, RayState* state, float wi[3],
                           Spectrum& weight) const;

    // The plug-in's template, or the host's default one when there is no handle.
    const MaterialTemplate& GetTemplate() const;
    // The host's empty material template.
    static const MaterialTemplate& DefaultTemplate();

protected:
    // The plug-in's template, or null for the default.
    const MaterialTemplate* PluginTemplate() const
    {
        return handle_ != nullptr ? static_cast<const MaterialTemplate*>(handle_->Get()) : nullptr;
    }

    TemplateHandle* handle_ = nullptr;
    TemplateComponentList components_;
};

}  // namespace mireo
