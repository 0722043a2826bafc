// Preparation of a scene for rendering, release of its render-time data
// after a render, and the refresh of one edited appearance.

#include <cfloat>
#include <cmath>

#include "scene/Environment.h"
#include "core/object/Camera.h"
#include "core/object/Emittance.h"
#include "core/object/MaterialObject.h"
#include "core/object/MediumObject.h"
#include "core/object/Model.h"
#include "core/object/ShapeModifier.h"
#include "core/object/Surface.h"
#include "core/object/Appearance.h"
#include "core/object/Emitter.h"
#include "scene/Light.h"
#include "scene/Scene.h"
#include "scene/SceneReferences.h"
#include "core/object/BSDF.h"
#include "core/object/Shape.h"

namespace mireo {

namespace {

constexpr uint32_t kEverythingChanged = 0xFFFFF800u;
constexpr uint32_t kGlobalSettingsBits = 0x40000u;
constexpr uint32_t kAppearanceBits = 0x8400u;
constexpr uint32_t kModelBits = 0x9400u;
constexpr uint32_t kCameraBits = 0x8000000u;
constexpr uint32_t kSunBits = 0x101B1800u;
constexpr uint32_t kEmitterBits = 0x10100000u;
constexpr uint32_t kSkyPortalBits = 0x10380000u;
constexpr uint32_t kSunPlacedBit = 0x100000u;
constexpr uint32_t kFullReleaseBit = 0x1000000u;
constexpr uint32_t kVisibleBit = 0x2u;
// BSDF flags that ask for tangent frames: 0x400 is the bump map.
constexpr uint32_t kTangentBsdfFlags = 0x600u;
constexpr uint32_t kLastTangentChannel = 518;

// Prepares one appearance slot, through the clay override when it is on.
void PrepareAppearanceSlot(Scene& scene, ObjectRef& slot, float time, uint32_t renderFlags)
{
    const bool keep = scene.clay.active && scene.clay.Apply(slot);
    if (slot && slot->GetKind() == KindAppearance) {
        // The scene knows no engine's ambient scale.
        (void)time;
        static_cast<Appearance&>(*slot).PrepareForRender(-1.0f, renderFlags, keep);
    }
}

bool NeedsTangentFrames(const Appearance& appearance)
{
    if (appearance.material && appearance.material->GetKind() == KindMaterial) {
        const BSDF* bsdf = static_cast<const MaterialObject&>(*appearance.material).GetBsdfSlotConst();
        if (bsdf != nullptr && (bsdf->componentFlags & kTangentBsdfFlags) != 0) {
            return true;
        }
    }
    if (appearance.intersectionModifier) {
        return true;
    }
    const auto* shape = dynamic_cast<const ShapeModifier*>(appearance.shapeModifier.Get());
    return shape != nullptr && shape->NeedsTangentFrames();
}

// Builds the render shape's tangent frames from the last map channel when
// the model's appearance needs them.
void ApplyTangentFrameRule(Model& model)
{
    if (!model.SurfaceSlot() || !model.AppearanceSlot() || model.AppearanceSlot()->GetKind() != KindAppearance) {
        return;
    }
    auto& surface = static_cast<Surface&>(*model.SurfaceSlot());
    const Array<Point2DList>& channels = surface.GetMapChannels();
    if (channels.Count() == 0) {
        return;
    }
    Shape& shape = surface.GetShape();
    if (shape.HasTangents() || !NeedsTangentFrames(static_cast<const Appearance&>(*model.AppearanceSlot()))) {
        return;
    }
    const uint32_t last = channels.Count() - 1;
    shape.ComputeTangents(channels[last < kLastTangentChannel ? last : kLastTangentChannel]);
}

void RefreshAppearanceInModels(ObjectRefArray& models, const ObjectRef& appearance, uint32_t renderFlags)
{
    for (ObjectRef& slot : models) {
        Model& model = ModelInSlot(slot);
        if (model.AppearanceSlot() == appearance) {
            ApplyTangentFrameRule(model);
            model.UpdateRenderFlags(renderFlags);
        }
        if (model.ChildModels().Count() != 0) {
            RefreshAppearanceInModels(model.ChildModels(), appearance, renderFlags);
        }
    }
}

// Puts every sun light of the top level outside the scene's bounds;
// answers whether one was placed.
bool PlaceSunLights(Scene& scene, const Environment& environment)
{
    float minimum[3] = {0.0f, 0.0f, 0.0f};
    float maximum[3] = {0.0f, 0.0f, 0.0f};
    const bool hasBounds = environment.GetBounds(minimum, maximum);
    float centre[3];
    float radius = 1.0f;
    if (!hasBounds || (!(minimum[0] < maximum[0]) && !(minimum[1] < maximum[1]) && !(minimum[2] < maximum[2]))) {
        const Frame& sky = scene.EnsureGlobalSettings().frame;
        for (int k = 0; k < 3; ++k) {
            centre[k] = sky.origin[k];
        }
    } else {
        float extent = 0.0f;
        for (int k = 0; k < 3; ++k) {
            centre[k] = (minimum[k] + maximum[k]) * 0.5f;
            extent = std::fmax(extent, maximum[k] - minimum[k]);
        }
        radius = 0.8660254f * extent;
        if (!(radius >= FLT_MIN)) {
            radius = 1.0f;
        }
    }
    const float distance = 300.0f * radius;
    bool placed = false;
    for (ObjectRef& slot : scene.lights) {
        Light& light = LightInSlot(slot);
        if ((light.sunFlags & Light::kSunBit) == 0) {
            continue;
        }
        Frame& frame = light.frame;
        for (int k = 0; k < 3; ++k) {
            frame.origin[k] = centre[k] - frame.axisZ[k] * distance;
        }
        frame.Orthonormalize(2);
        light.radius = light.radiusMultiplier * 0.009328085f * distance;
        placed = true;
    }
    return placed;
}

bool HasVisibleSkyPortal(const Environment& environment)
{
    for (const GatheredModelEntry& entry : environment.GetGatheredModels()) {
        const ObjectRef& slot = entry.model;
        if (!slot || slot->GetKind() != KindModel) {
            continue;
        }
        const auto& model = static_cast<const Model&>(*slot);
        if (!model.SurfaceSlot() || (model.GetFlags() & kVisibleBit) == 0 || !model.AppearanceSlot() ||
            model.AppearanceSlot()->GetKind() != KindAppearance) {
            continue;
        }
        const ObjectRef& emittance = static_cast<const Appearance&>(*model.AppearanceSlot()).renderEmittance;
        if (!emittance || emittance->GetKind() != KindEmittance) {
            continue;
        }
        const Emitter* emitter = static_cast<const Emittance&>(*emittance).GetEmitterConst();
        if (emitter != nullptr && emitter->GetEmitterType() == Emitter::kSkyPortal) {
            return true;
        }
    }
    return false;
}

}  // namespace

void GlobalSettings::PrepareForRender()
{
    physicalSky.Update();
    ComputeIlluminationAverage();
    if (!mediumAppearance) {
        mediumAppearance.InitNew(new Appearance());
    }
    if (!medium) {
        medium.InitNew(new MediumObject());
    }
    if (mediumAppearance->GetKind() != KindAppearance) {
        return;
    }
    auto& appearance = static_cast<Appearance&>(*mediumAppearance);
    appearance.renderMedium.Release();
    medium->Clone(appearance.renderMedium);
    if (!appearance.renderMaterial) {
        appearance.renderMaterial.InitNew(new MaterialObject());
    }
    if (appearance.renderMaterial->GetKind() == KindMaterial) {
        BSDF* bsdf = static_cast<MaterialObject&>(*appearance.renderMaterial).GetBsdfSlot();
        // A material without a BSDF of its own answers the shared default,
        // which is never written.
        if (bsdf != nullptr && bsdf != &SharedDefaultBsdf()) {
            bsdf->weight = indexOfRefraction;
        }
    }
}

bool Scene::PrepareEnvironment(KernelServices* kernel, Camera* camera, Environment& environment, uint8_t option1,
                               uint8_t option2, float renderTime, uint32_t renderFlags, uint8_t option3,
                               uint32_t* changeMask)
{
    (void)kernel, (void)camera;
    const uint32_t mask = changeMask != nullptr ? *changeMask : kEverythingChanged;
    environment.SetChangeFlags(mask);
    if ((mask & kGlobalSettingsBits) != 0) {
        EnsureGlobalSettings().PrepareForRender();
    }
    if ((mask & kAppearanceBits) != 0) {
        PrepareAppearances(renderTime, renderFlags);
    }
    if ((mask & kModelBits) != 0) {
        PrepareModelsAtTime(models, renderTime, renderFlags);
        PrepareModelsAtTime(modelProxies, renderTime, renderFlags);
    }
    if ((mask & kCameraBits) != 0) {
        for (ObjectRef& slot : cameras) {
            if (!slot) {
                slot.InitNew(new Camera());
            }
            static_cast<Camera&>(*slot).UpdateMotion(time);
        }
    }
    const bool result = environment.Build(models, &lights, true, option1, option2 != 0, option3 != 0, uint32_t(layerMask));
    if (changeMask != nullptr) {
        *changeMask = environment.GetChangeFlags();
    }
    if ((mask & kSunBits) != 0 && PlaceSunLights(*this, environment) && changeMask != nullptr) {
        *changeMask |= kSunPlacedBit;
    }
    if ((mask & kEmitterBits) != 0) {
        environment.PrepareLightEmitters();
    }
    if ((mask & kSkyPortalBits) != 0) {
        EnsureGlobalSettings().skyPortal = HasVisibleSkyPortal(environment) ? 1 : 0;
    }
    return result;
}

void Scene::PrepareAppearances(float renderTime, uint32_t renderFlags)
{
    // The count is read again after each appearance.
    for (uint32_t i = 0; i < appearanceProxies.Count(); ++i) {
        ObjectRef& slot = appearanceProxies[i];
        if (!slot || slot->GetKind() != KindAppearance) {
            continue;
        }
        auto& appearance = static_cast<Appearance&>(*slot);
        appearance.proxyIndex = i;
        appearance.prepared = 0;
        PrepareAppearanceSlot(*this, slot, renderTime, renderFlags);
    }
}

void Scene::PrepareModelsAtTime(ObjectRefArray& list, float renderTime, uint32_t renderFlags)
{
    for (ObjectRef& slot : list) {
        Model& model = ModelInSlot(slot);
        ObjectRef& appearance = model.AppearanceSlot();
        if (appearance && appearance->GetKind() == KindAppearance &&
            static_cast<Appearance&>(*appearance).prepared == 0) {
            PrepareAppearanceSlot(*this, appearance, renderTime, renderFlags);
        }
        ApplyTangentFrameRule(model);
        model.UpdateRenderFlags(renderFlags);
        if (model.ChildModels().Count() != 0) {
            PrepareModelsAtTime(model.ChildModels(), renderTime, renderFlags);
        }
    }
}

bool Scene::ReleaseRenderData(Object& environment)
{
    const bool result = environment.Shutdown();
    if ((environment.GetChangeFlags() & kFullReleaseBit) == 0) {
        return result;
    }
    for (ObjectRef& slot : appearanceProxies) {
        if (slot && slot->GetKind() == KindAppearance) {
            static_cast<Appearance&>(*slot).ReleaseRenderCopies(true);
        }
    }
    GlobalSettings& settings = EnsureGlobalSettings();
    if (!settings.mediumAppearance) {
        settings.mediumAppearance.InitNew(new Appearance());
    }
    if (settings.mediumAppearance->GetKind() == KindAppearance) {
        auto& medium = static_cast<Appearance&>(*settings.mediumAppearance);
        medium.renderMedium.Release();
        medium.renderMaterial.Release();
    }
    clay.Reset();
    return result;
}

void Scene::RefreshAppearance(ObjectRef& slot, float renderTime, uint32_t renderFlags)
{
    if (!slot) {
        return;
    }
    PrepareAppearanceSlot(*this, slot, renderTime, renderFlags);
    // Held here: the slot may be a model's own.
    const ObjectRef appearance = slot;
    RefreshAppearanceInModels(models, appearance, renderFlags);
    RefreshAppearanceInModels(modelProxies, appearance, renderFlags);
}

}  // namespace mireo
