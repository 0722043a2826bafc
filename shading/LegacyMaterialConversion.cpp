#include "shading/LegacyMaterialConversion.h"

#include <cmath>
#include <new>

#include "core/object/MaterialObject.h"
#include "core/object/SharedNullObjects.h"
#include "core/object/Variant.h"
#include "core/object/BSDF.h"
#include "shading/BasicMaterial.h"
#include "shading/ConstantTexture.h"
#include "shading/GlossyMaterial.h"
#include "shading/PhysicallyLayeredMaterial.h"
#include "shading/TextureFromEvaluator.h"
#include "shading/ThinFilmMaterial.h"

namespace mireo {

namespace {

constexpr uint64_t kLayeredTypes = 0x190241;

const BSDF* BsdfOf(const ObjectRef& material)
{
    if (!material || material->GetKind() != KindMaterial) return &SharedDefaultBsdf();
    const BSDF* bsdf = static_cast<const MaterialObject&>(*material).GetBsdfSlotConst();
    return bsdf != nullptr ? bsdf : &SharedDefaultBsdf();
}

void Warn(String* log, const char* text)
{
    if (log == nullptr) return;
    log->AppendText("[warning: ").AppendText(text).AppendText("] ");
}

float ReadReal(Object& material, const char* path, float absent, bool& present)
{
    Variant value;
    present = material.GetParameterAt(String(path), value, nullptr);
    if (!present) return absent;
    float r = 0.0f;
    value.GetReal(r);
    return r;
}

bool ReadFlag(Object& material, const char* path)
{
    Variant value;
    if (!material.GetParameterAt(String(path), value, nullptr)) return false;
    bool b = false;
    value.GetBoolean(b);
    return b;
}

ObjectRef White()
{
    const float one[3] = {1.0f, 1.0f, 1.0f};
    ObjectRef white;
    MakeConstantTexture(white, one);
    return white;
}

void SetFlag(ObjectRef& material, const char* name, bool value)
{
    material->SetParameter(String(name), Variant::FromBoolean(value), nullptr);
}

}  // namespace

bool IsLayeredModelBsdf(const BSDF* bsdf)
{
    const uint32_t type = bsdf != nullptr ? bsdf->GetType() : 0;
    if (type < 64 && ((kLayeredTypes >> type) & 1u) != 0) return true;
    if (type != PhysicallyLayeredMaterial::kType) return false;
    const auto* layered = dynamic_cast<const PhysicallyLayeredBSDF*>(bsdf);
    if (layered == nullptr) return false;
    for (uint32_t i = 0; i < layered->layers.Count(); ++i) {
        if (!IsLayeredModelBsdf(layered->layers[i].layer.Get())) return false;
    }
    return true;
}

bool AttachBumpMap(ObjectRef& material, const ObjectRef& bump, float strength, bool normalMapping)
{
    if (!bump) return false;
    if (!material) material.InitNew(new (std::nothrow) MaterialObject());
    if (!material || material->SetChildByName(String("./Bump Map/"), bump, KindTexture) == nullptr) return false;
    material->SetParameter(String("Bump Strength"), Variant::FromReal(strength), nullptr);
    material->SetParameter(String("Normal Mapping"), Variant::FromBoolean(normalMapping), nullptr);
    if (material->GetKind() == KindMaterial) static_cast<MaterialObject&>(*material).RebuildRenderObjects();
    return true;
}

void ConvertLegacyMaterial(ObjectRef& out, const ObjectRef& material, const ObjectRef& bump, float bumpStrength,
                           bool normalMapping, const TextureClassSource* classes, String* log, bool& ok)
{
    ok = true;
    out.Release();
    const BSDF* bsdf = BsdfOf(material);
    if (IsLayeredModelBsdf(bsdf)) {
        out = material;
        return;
    }
    auto* layeredMaterial = bsdf->GetType() == PhysicallyLayeredMaterial::kType
                                ? dynamic_cast<PhysicallyLayeredMaterial*>(material.Get())
                                : nullptr;
    if (layeredMaterial != nullptr) {
        auto& layered = *layeredMaterial;
        for (uint32_t i = 0; i < layered.LayerCount(); ++i) {
            bool layerOk = true;
            const auto& layers = layered.layers;
            const BSDF* layerBsdf = i < layers.Count() ? layers[i].layer.Get() : nullptr;
            if (!IsLayeredModelBsdf(layerBsdf)) {
                ObjectRef* slot = layered.GetSubMaterialSlot(i);
                if (slot == nullptr) {
                    layerOk = false;
                } else {
                    ObjectRef sub;
                    ConvertLegacyMaterial(sub, *slot, bump, bumpStrength, normalMapping, classes, log, layerOk);
                    layered.SetLayer(i, sub);
                }
            }
            ok = ok && layerOk;
        }
        out = material;
        return;
    }

    // Components, as texture objects.
    auto component = [&](uint32_t mask) {
        Ref<TextureEvaluator> evaluator;
        bsdf->GetTexture(evaluator, mask);
        ObjectRef texture;
        if (evaluator) CreateTextureFromEvaluator(texture, *evaluator, classes, true);
        return texture;
    };
    ObjectRef d = component(kDiffuseReflection);
    ObjectRef dt = component(kDiffuseTransmission);
    ObjectRef r = component(kGlossyReflection);
    ObjectRef t = component(kGlossyTransmission);
    ObjectRef sr = component(kSpecularReflection);
    ObjectRef st = component(kSpecularTransmission);
    ObjectRef p = component(kPassThrough);

    Object& legacy = material ? *material : static_cast<Object&>(SharedNullMaterial());
    bool present = false;
    float n = ReadReal(legacy, "Index of Refraction", 1.5f, present);
    if (!present) n = ReadReal(legacy, "./Index of Refraction/Index", 1.5f, present);
    const float shininess = ReadReal(legacy, "Shininess", 100.0f, present);
    float roughness = std::cbrt(1.0f / (shininess + 1.0f));
    const uint32_t type = bsdf->GetType();
    if (type == 10 || type == 11) roughness = 0.0f;

    bool specular = false, transmitted = false, flagsSet = false;
    if (!r && sr) {
        r = sr;
        roughness = 0.0f;
    } else if (r && sr) {
        Warn(log, "double specularity has been defined - keeping first");
        ok = false;
    }
    if (!t && st) {
        t = st;
        if (!r) {
            roughness = 0.0f;
            specular = transmitted = true;
            flagsSet = true;
        }
    } else if (t && st) {
        Warn(log, "double transmitted specularity has been defined - keeping first");
        ok = false;
    }
    if (!flagsSet) {
        if (roughness == 0.0f) {
            specular = transmitted = true;
        } else {
            specular = ReadFlag(legacy, "Specular Sampling");
            transmitted = ReadFlag(legacy, "Transmitted Sampling");
        }
    }
    const bool unitIndex = n == 0.0f || n == 1.0f;
    const float index = unitIndex ? 1.5f : n;
    const bool diffuse = d || dt;

    if (t && diffuse) {
        ObjectRef layered;
        layered.InitNew(new (std::nothrow) PhysicallyLayeredMaterial());
        if (!layered) return;
        ObjectRef glossy;
        glossy.InitNew(GlossyMaterial::FromLegacy(r, White(), t, index, 0.0f, roughness));
        if (glossy) {
            SetFlag(glossy, "Specular Sampling", specular);
            SetFlag(glossy, "Transmitted Sampling", transmitted);
            layered->SetChildByName(String("Glossy"), glossy, AnyKind);
        }
        ObjectRef matte;
        matte.InitNew(BasicMaterial::FromLinks(ObjectRef(), ObjectRef(), d, dt, 1.5f, 0.0f, 0.1f, true));
        AttachBumpMap(matte, bump, bumpStrength, normalMapping);
        if (matte) layered->SetChildByName(String("Matte"), matte, AnyKind);
        layered->SetParameterAt(String("Coatings"), Variant::FromInteger(0), nullptr);
        out = std::move(layered);
    } else if (r && !t && diffuse) {
        out.InitNew(BasicMaterial::FromLinks(r, White(), d, dt, index, 0.0f, roughness, specular));
        AttachBumpMap(out, bump, bumpStrength, normalMapping);
    } else if ((r || t) && !diffuse) {
        const float extinction = unitIndex && !t ? 5.0f : 0.0f;
        out.InitNew(GlossyMaterial::FromLegacy(r, White(), t, index, extinction, roughness));
        if (out) {
            SetFlag(out, "Specular Sampling", specular);
            SetFlag(out, "Transmitted Sampling", transmitted);
        }
        AttachBumpMap(out, bump, bumpStrength, normalMapping);
    } else if (diffuse) {
        out.InitNew(BasicMaterial::FromLinks(ObjectRef(), ObjectRef(), d, dt, 1.5f, 0.0f, 0.1f, true));
        AttachBumpMap(out, bump, bumpStrength, normalMapping);
    } else if (p) {
        out.InitNew(new (std::nothrow) ThinFilmMaterial(p, 1.52f));
        if (bump) Warn(log, "dropping bump map - not supported by thin-film material");
    } else {
        Warn(log, "material has been degenerated");
        ok = false;
    }
}

}  // namespace mireo
