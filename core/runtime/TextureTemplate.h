#pragma once
// The template object interface of texture plug-ins: the module template
// operations, then three evaluations that read their inputs through the
// texture context and the plug-in texture functions. The defaults evaluate
// nothing.

#include "core/runtime/ModuleTemplate.h"
#include "core/runtime/PluginTextureFunctions.h"

namespace mireo {

class TextureTemplate : public ModuleTemplate {
public:
    ModuleTemplate* Clone() const override { return new TextureTemplate(); }

    // Writes an RGB colour into the context's result.
    virtual void EvaluateColor(TextureContext* context) const { (void)context; }
    // True when a normal was written into the result.
    virtual bool EvaluateNormal(TextureContext* context) const
    {
        (void)context;
        return false;
    }
    // True when a vector was written into the result.
    virtual bool EvaluateVector(TextureContext* context) const
    {
        (void)context;
        return false;
    }
};

}  // namespace mireo
