#include "shading/GlossyMaterial.h"

#include <new>

#include "core/object/Variant.h"
#include "shading/CoatLinks.h"

namespace mireo {

namespace {

constexpr const char* kLinkNames[GlossyMaterial::kLinkCount] = {"Reflectance 0", "Reflectance 90", "Transmittance",
                                                                "Bump Map"};

}  // namespace

GlossyMaterial::GlossyMaterial() = default;

GlossyMaterial::GlossyMaterial(const GlossyMaterial& other)
    : MaterialObject(other),
      ior(other.ior),
      extinction(other.extinction),
      roughness(other.roughness),
      roughnessTransmitted(other.roughnessTransmitted),
      bumpStrength(other.bumpStrength),
      normalMapping(other.normalMapping),
      specularSampling(other.specularSampling),
      transmittedSampling(other.transmittedSampling)
{
    for (uint32_t i = 0; i < kLinkCount; ++i) links[i] = other.links[i];
    RebuildRenderObjects();
}

GlossyMaterial::~GlossyMaterial()
{
    bsdf_.reflection.Release();
    bsdf_.transmission.Release();
}

GlossyMaterial* GlossyMaterial::FromLegacy(const ObjectRef& reflectance0, const ObjectRef& reflectance90,
                                           const ObjectRef& transmittance, float index, float k, float rough)
{
    auto* material = new (std::nothrow) GlossyMaterial();
    if (material == nullptr) return nullptr;
    material->links[0] = reflectance0;
    material->links[1] = reflectance90;
    material->links[2] = transmittance;
    material->ior = index;
    material->extinction = k;
    material->roughness = material->roughnessTransmitted = rough;
    material->RebuildRenderObjects();
    return material;
}

void GlossyMaterial::Clone(ObjectRef& out) const { out.ResetNew(new (std::nothrow) GlossyMaterial(*this)); }

const ObjectRef* GlossyMaterial::GetChildSlotConst(uint32_t index) const
{
    return index < kLinkCount ? &links[index] : nullptr;
}

ObjectRef* GlossyMaterial::GetChildSlot(uint32_t index) { return index < kLinkCount ? &links[index] : nullptr; }

String GlossyMaterial::GetChildName(uint32_t index) const
{
    return index < kLinkCount ? String(kLinkNames[index]) : String();
}

ObjectKind GlossyMaterial::GetChildKind(uint32_t index) const
{
    return index < kLinkCount ? KindTexture : MaterialObject::GetChildKind(index);
}

void GlossyMaterial::RebuildRenderObjects()
{
    CoatLinks::Store(links[0], bsdf_.reflection);
    CoatLinks::Store(links[2], bsdf_.transmission);
}

void GlossyMaterial::Bsdf::GetTexture(Ref<TextureEvaluator>& out, uint32_t code) const
{
    if (code == kGlossyReflection) {
        out = reflection;
    } else if (code == kGlossyTransmission) {
        out = transmission;
    } else {
        out.Release();
    }
}

bool GlossyMaterial::GetParameter(const String& name, Variant& value, ObjectStack* stack)
{
    struct Real {
        const char* name;
        float field;
    };
    const Real reals[] = {{"Index of Refraction", ior},  {"Extinction Coefficient", extinction},
                          {"Roughness", roughness},      {"Roughness Tr.", roughnessTransmitted},
                          {"Bump Strength", bumpStrength}};
    for (const Real& r : reals) {
        if (name == r.name) {
            value = Variant::FromReal(r.field);
            return true;
        }
    }
    struct Flag {
        const char* name;
        uint8_t field;
    };
    const Flag flags[] = {{"Normal Mapping", normalMapping},
                          {"Specular Sampling", specularSampling},
                          {"Transmitted Sampling", transmittedSampling}};
    for (const Flag& f : flags) {
        if (name == f.name) {
            value = Variant::FromBoolean(f.field != 0);
            return true;
        }
    }
    return MaterialObject::GetParameter(name, value, stack);
}

bool GlossyMaterial::SetParameter(const String& name, const Variant& value, ObjectStack* stack)
{
    float* reals[] = {&ior, &extinction, &roughness, &roughnessTransmitted, &bumpStrength};
    const char* realNames[] = {"Index of Refraction", "Extinction Coefficient", "Roughness", "Roughness Tr.",
                               "Bump Strength"};
    for (uint32_t i = 0; i < 5; ++i) {
        if (name == realNames[i]) {
            if (!value.GetReal(*reals[i])) return false;
            RaiseRevision();
            return true;
        }
    }
    uint8_t* flags[] = {&normalMapping, &specularSampling, &transmittedSampling};
    const char* flagNames[] = {"Normal Mapping", "Specular Sampling", "Transmitted Sampling"};
    for (uint32_t i = 0; i < 3; ++i) {
        if (name == flagNames[i]) {
            bool b = false;
            if (!value.GetBoolean(b)) return false;
            *flags[i] = b ? 1 : 0;
            RaiseRevision();
            return true;
        }
    }
    return MaterialObject::SetParameter(name, value, stack);
}

}  // namespace mireo
