#pragma once
// Base of textures (kind 18). An object of the base alone is the null
// texture: it has no evaluator, so it is empty and renders as nothing.

#include <cstdint>

#include "core/object/ColorRetrieval.h"
#include "core/object/Object.h"

namespace mireo {

class TextureEvaluator;

class TextureObject : public Object {
public:
    TextureObject() = default;
    TextureObject(const TextureObject& other) = default;
    ~TextureObject() override;

    ObjectKind GetKind() const override;
    String GetClassName() const override;
    // Empty when there is no evaluator.
    bool IsEmpty() const override;

    // Two queries whose meaning the texture modules give; false here.
    virtual bool Query1() const;
    virtual bool Query2() const;
    // The texture's render-time evaluator (a module returns the one it
    // embeds), or null. The const form forwards to the other.
    virtual const TextureEvaluator* GetEvaluatorConst() const;
    virtual TextureEvaluator* GetEvaluator();
    // Takes over the state of an evaluator of the same evaluator type.
    virtual bool SetFromEvaluator(const TextureEvaluator& evaluator);
    // Notification that the parameters changed; nothing to do here.
    virtual void Notify();
    // A state object for the texture, or null.
    virtual void CreateState(ObjectRef& out) const;
    // A standalone copy of the texture's evaluator that no later edit of the
    // texture reaches, already holding one reference (count word 6); null
    // when the texture has none or memory is short.
    virtual TextureEvaluator* CreateEvaluator() const;

    // The class-wide colour-retrieval settings of all texture modules.
    static void SetColorRetrieval(ColorConversion conversion, float gammaExponent, float secondReal,
                                  bool firstSwitch, bool secondSwitch, float thirdReal);
    static const TextureColorRetrieval& GetColorRetrieval() { return colorRetrieval_; }

private:
    static inline TextureColorRetrieval colorRetrieval_;
};

}  // namespace mireo
