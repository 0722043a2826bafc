#include "shading/GlossyCoatingMaterial.h"

#include <new>

#include "core/object/ObjectKind.h"
#include "core/object/Variant.h"

namespace mireo {

namespace {

constexpr const char* kParameterNames[] = {"Roughness",
                                           "Anisotropy",
                                           "Rotation",
                                           "Index of Refraction",
                                           "Extinction Coefficient",
                                           "Bump Strength",
                                           "Normal Mapping",
                                           "Trace Reflections",
                                           "Custom Curve",
                                           "Thickness",
                                           "Coating Absorption",
                                           "./Micro Roughness/Enable",
                                           "./Micro Roughness/Width (um)",
                                           "./Micro Roughness/Height (um)"};

}  // namespace

GlossyCoatingMaterial::GlossyCoatingMaterial(const GlossyCoatingMaterial& other)
    : MaterialObject(other), BasicCoatBSDF(other)
{
    for (uint32_t i = 0; i < kLinkCount; ++i) links[i] = other.links[i];
}

GlossyCoatingMaterial::~GlossyCoatingMaterial() { ReleaseEvaluators(); }

String GlossyCoatingMaterial::GetClassName() const { return String(kClassName); }
String GlossyCoatingMaterial::GetRevision() const { return String(kRevision); }

void GlossyCoatingMaterial::Clone(ObjectRef& out) const
{
    out.ResetNew(new (std::nothrow) GlossyCoatingMaterial(*this));
}

uint32_t GlossyCoatingMaterial::GetChildCount() const { return kLinkCount; }
uint32_t GlossyCoatingMaterial::GetAllChildCount() const { return kLinkCount; }

const ObjectRef* GlossyCoatingMaterial::GetChildSlotConst(uint32_t index) const
{
    return index < kLinkCount ? &links[index] : nullptr;
}

ObjectRef* GlossyCoatingMaterial::GetChildSlot(uint32_t index) { return index < kLinkCount ? &links[index] : nullptr; }

String GlossyCoatingMaterial::GetChildName(uint32_t index) const
{
    return index < kLinkCount ? CoatLinks::ChildName(CoatLinks::kNames[index]) : String();
}

ObjectKind GlossyCoatingMaterial::GetChildKind(uint32_t index) const
{
    return index < kLinkCount ? KindTexture : MaterialObject::GetChildKind(index);
}

uint32_t GlossyCoatingMaterial::GetTextureLinkCount() const { return kLinkCount; }
ObjectRef* GlossyCoatingMaterial::GetTextureLink(uint32_t index) { return GetChildSlot(index); }
const BSDF* GlossyCoatingMaterial::GetBsdfSlotConst() const { return static_cast<const BasicCoatBSDF*>(this); }
BSDF* GlossyCoatingMaterial::GetBsdfSlot() { return static_cast<BasicCoatBSDF*>(this); }

void GlossyCoatingMaterial::RebuildRenderObjects()
{
    for (uint32_t i = 0; i < kLinkCount; ++i) CoatLinks::Store(links[i], CoatLinks::Field(*this, i));
}

bool GlossyCoatingMaterial::GetParameter(const String& name, Variant& value, ObjectStack* stack)
{
    return BasicCoatBSDF::GetParameter(name, value, true) || MaterialObject::GetParameter(name, value, stack);
}

bool GlossyCoatingMaterial::SetParameter(const String& name, const Variant& value, ObjectStack* stack)
{
    if (BasicCoatBSDF::SetParameter(name, value, true)) {
        RaiseRevision();
        return true;
    }
    return MaterialObject::SetParameter(name, value, stack);
}

StringArray GlossyCoatingMaterial::GetParameterNames(ObjectStack*)
{
    StringArray names;
    for (const char* name : kParameterNames) names.Append(String(name));
    return names;
}

}  // namespace mireo
