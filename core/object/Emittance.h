#pragma once
// Base of emittances (kind 19). An object of the base alone is the null
// emittance: the shared default emitter and no texture links.

#include <cstdint>

#include "core/object/ColorRetrieval.h"
#include "core/object/Object.h"

namespace mireo {

class Emitter;

class Emittance : public Object {
public:
    // Usage code of the selected texture link.
    static constexpr int32_t kTextureUsage = 15;

    Emittance() = default;
    Emittance(const Emittance& other) = default;
    ~Emittance() override;

    ObjectKind GetKind() const override;
    void Duplicate(ObjectRef& out) const override;

    // The emittance's own: the area factor of its power unit and the
    // render-time emitter with its intensity set (a positive argument, or
    // the one the power gives). The base has no power unit: factor 1 and
    // its emitter as it is.
    virtual float GetAreaFactor() const;
    virtual Emitter* CreateEmitter(float intensity);
    // The render emitter.
    virtual const Emitter* GetEmitterSlotConst() const;
    virtual Emitter* GetEmitterSlot();
    // Sub-emittances.
    virtual uint32_t GetSubEmittanceCount() const;
    virtual ObjectRef* GetSubEmittanceSlot(uint32_t index);
    // Texture links and the evaluator kept for each; the const forms
    // forward to the others.
    virtual uint32_t GetTextureLinkCount() const;
    virtual const ObjectRef* GetTextureLinkConst(uint32_t index) const;
    virtual ObjectRef* GetTextureLink(uint32_t index);
    virtual const ObjectRef* GetRenderObjectSlotConst(uint32_t index) const;
    virtual ObjectRef* GetRenderObjectSlot(uint32_t index);
    // Link 0 when there are links, else the shared empty reference.
    virtual const ObjectRef* GetSelectedTextureLink(int32_t* usage) const;
    virtual int32_t Query13() const;
    virtual ObjectRefArray CollectObjects() const;
    // The outside data files the object needs; a pack file carries them.
    virtual StringArray GetReferencedFiles() const { return StringArray(); }
    virtual uint32_t MapIndex(uint32_t index) const;
    // The emittance's own attenuation text; none here.
    virtual bool SetAttenuationText(const String& text);
    virtual String GetAttenuationText() const;

    // Code of the unit the power is given in (10: W/nm/sr); 0 until set.
    uint32_t powerUnit = 0;

    // The class-wide colour-retrieval settings of all emittance modules.
    static void SetColorRetrieval(ColorConversion conversion, float real, bool squaring);
    static const ColorRetrieval& GetColorRetrieval() { return colorRetrieval_; }

private:
    static inline ColorRetrieval colorRetrieval_;
};

}  // namespace mireo
