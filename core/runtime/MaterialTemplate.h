#pragma once
// The template object interface of material plug-ins: the module template
// operations, the component operations and the scattering functions that
// the Template Material's BSDF forwards. The defaults scatter nothing.

#include <cstdint>

#include "core/runtime/ComponentTemplate.h"

namespace mireo {

class BSDF;
struct RayState;
struct ShadingPoint;
struct Spectrum;

// One scattering call, on the caller's stack for the call only (48 bytes).
struct BsdfContext {
    RayState* query;
    const float* wo;
    const ShadingPoint* point;
    // wi for Evaluate and Pdf, the out direction for the samplers; else null.
    float* direction;
    // The out Spectrum of Evaluate, the out weight of the samplers; else null.
    Spectrum* result;
    // Through its GetTexture the plug-in reaches a component's evaluator.
    const BSDF* bsdf;
};
static_assert(sizeof(BsdfContext) == 48, "the plug-in context layout is fixed");

class MaterialTemplate : public ComponentTemplate {
public:
    ModuleTemplate* Clone() const override { return new MaterialTemplate(); }

    // Never called by the host; keeps its place in the operation order.
    virtual int32_t ReservedMaterialOperation1() const { return 0; }
    // The component serving a scattering role (component bits 2 ... 128), or -1.
    virtual int32_t GetComponentForTexture(uint32_t role) const
    {
        (void)role;
        return -1;
    }
    virtual int32_t ReservedMaterialOperation2() const { return 0; }
    virtual int32_t Sample(BsdfContext* context) const
    {
        (void)context;
        return 0;
    }
    virtual int32_t SampleComponent(int32_t component, BsdfContext* context) const
    {
        (void)component;
        (void)context;
        return 0;
    }
    virtual int32_t Evaluate(BsdfContext* context) const
    {
        (void)context;
        return 0;
    }
    virtual float Pdf(BsdfContext* context) const
    {
        (void)context;
        return 0.0f;
    }
    virtual float SpecularProbability(BsdfContext* context) const
    {
        (void)context;
        return 0.0f;
    }
    virtual int32_t FindComponent(const char* name) const { return FindComponentByName(name); }
};

}  // namespace mireo
