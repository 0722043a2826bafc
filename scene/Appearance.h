#pragma once
// The appearance of a model (kind 14): its material, emittance, medium and
// modifiers, and the render-time copies that a render reads. Prepared
// before a render, released after it.

#include <cstdint>

#include "core/object/Object.h"
#include "core/object/StaticDefault.h"

namespace mireo {

class Appearance : public Object {
public:
    Appearance() = default;

    ObjectKind GetKind() const override { return KindAppearance; }
    String GetClassName() const override { return String("Appearance"); }
    // The same label, settings and child objects (shared), unprepared.
    void Clone(ObjectRef& out) const override
    {
        auto* copy = new Appearance(*this);
        copy->ReleaseRenderCopies(true);
        copy->prepared = 0;
        out.ResetNew(copy);
    }

    // The label, one more revision, the settings and child objects (shared);
    // the render-time copies stay.
    Appearance& CopyAssign(const Appearance& source)
    {
        if (this != &source) {
            Object::operator=(source);
            RaiseRevision();
            material = source.material;
            emittance = source.emittance;
            medium = source.medium;
            acceptanceModifier = source.acceptanceModifier;
            intersectionModifier = source.intersectionModifier;
            shapeModifier = source.shapeModifier;
            repaintable = source.repaintable;
        }
        return *this;
    }

    // Makes new render-time copies for the time and render flags; with keep
    // the render-time material already in place (the clay override's) stays.
    virtual void PrepareForRender(float time, uint32_t renderFlags, bool keep)
    {
        (void)time, (void)renderFlags;
        ReleaseRenderCopies(!keep);
        if (!keep) {
            CopyForRender(material, renderMaterial);
        }
        CopyForRender(emittance, renderEmittance);
        CopyForRender(medium, renderMedium);
        CopyForRender(acceptanceModifier, renderAcceptanceModifier);
        CopyForRender(intersectionModifier, renderIntersectionModifier);
        CopyForRender(shapeModifier, renderShapeModifier);
        prepared = 1;
    }
    // Releases the render-time copies; with all the material copy too.
    virtual void ReleaseRenderCopies(bool all)
    {
        renderEmittance.Release();
        renderMedium.Release();
        renderAcceptanceModifier.Release();
        renderIntersectionModifier.Release();
        renderShapeModifier.Release();
        if (all) {
            renderMaterial.Release();
        }
    }

    ObjectRef material;
    ObjectRef emittance;
    ObjectRef medium;
    ObjectRef acceptanceModifier;
    ObjectRef intersectionModifier;
    ObjectRef shapeModifier;
    // Render-time copies.
    ObjectRef renderMaterial;
    ObjectRef renderEmittance;
    ObjectRef renderMedium;
    ObjectRef renderAcceptanceModifier;
    ObjectRef renderIntersectionModifier;
    ObjectRef renderShapeModifier;
    // Set to 1 once PrepareForRender has finished.
    uint8_t prepared = 0;
    // "Repaintable": the clay override's repaint mode changes this appearance.
    uint8_t repaintable = 0;
    // "Two-Sided" (on) and "Shadow Catcher" (off).
    uint8_t twoSided = 1;
    uint8_t shadowCatcher = 0;
    // Position among the scene's appearance proxies at the last preparation.
    uint32_t proxyIndex = 0;

private:
    static void CopyForRender(const ObjectRef& source, ObjectRef& copy)
    {
        copy.Release();
        if (source) {
            source->Clone(copy);
        }
    }
};

// Stands in for an empty appearance reference.
inline Appearance& SharedDefaultAppearance()
{
    return SharedDefaultSlot<Appearance, DefaultRank::SharedDefaultAppearance>::Get();
}
template <>
struct SharedDefaultOf<Appearance> {
    static Appearance& Get() { return SharedDefaultAppearance(); }
};

}  // namespace mireo
