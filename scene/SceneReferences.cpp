#include "scene/SceneReferences.h"

#include "core/object/Model.h"
#include "core/object/Surface.h"
#include "scene/Light.h"

namespace mireo {

Model& ModelInSlot(ObjectRef& slot)
{
    if (!slot) {
        slot.InitNew(new Model());
    }
    return static_cast<Model&>(*slot);
}

Light& LightInSlot(ObjectRef& slot)
{
    if (!slot) {
        slot.InitNew(new Light());
    }
    return static_cast<Light&>(*slot);
}

bool IsAppearanceUsedByModels(const ObjectRefArray& models, const ObjectRef& appearance)
{
    for (const ObjectRef& slot : models) {
        const Model& model = OrDefault<Model>(slot);
        if (model.AppearanceSlot() == appearance) {
            return true;
        }
        if (model.ChildModels().Count() != 0 && IsAppearanceUsedByModels(model.ChildModels(), appearance)) {
            return true;
        }
    }
    return false;
}

bool IsModelUsedByPackages(const ObjectRefArray& models, const ObjectRef& target)
{
    for (const ObjectRef& slot : models) {
        const Model& model = OrDefault<Model>(slot);
        const ObjectRef* packaged = model.GetPackagedModel();
        if (packaged != nullptr && *packaged == target) {
            return true;
        }
        if (model.ChildModels().Count() != 0 && IsModelUsedByPackages(model.ChildModels(), target)) {
            return true;
        }
    }
    return false;
}

bool IsSurfaceReferencedByModels(const ObjectRefArray& models, const ObjectRef& surface)
{
    for (const ObjectRef& slot : models) {
        const Model& model = OrDefault<Model>(slot);
        Surface& own = OrDefault<Surface>(model.SurfaceSlot());
        const ObjectRef* target = own.GetInstanceTarget();
        if (target != nullptr && *target == surface) {
            return true;
        }
        if (model.ChildModels().Count() != 0 && IsSurfaceReferencedByModels(model.ChildModels(), surface)) {
            return true;
        }
    }
    return false;
}

uint32_t ReplaceAppearanceInModels(ObjectRefArray& models, const ObjectRef& oldAppearance,
                                   const ObjectRef& newAppearance)
{
    uint32_t replaced = 0;
    for (ObjectRef& slot : models) {
        Model& model = ModelInSlot(slot);
        if (model.AppearanceSlot() == oldAppearance) {
            model.AppearanceSlot() = newAppearance;
            ++replaced;
        }
        if (model.InterfaceAppearanceSlot() == oldAppearance) {
            model.InterfaceAppearanceSlot() = newAppearance;
            ++replaced;
        }
        if (model.ChildModels().Count() != 0) {
            replaced += ReplaceAppearanceInModels(model.ChildModels(), oldAppearance, newAppearance);
        }
    }
    return replaced;
}

uint32_t ReplaceAppearanceInLights(ObjectRefArray& lights, const ObjectRef& oldAppearance,
                                   const ObjectRef& newAppearance)
{
    uint32_t replaced = 0;
    for (ObjectRef& slot : lights) {
        Light& light = LightInSlot(slot);
        if (light.interfaceAppearance == oldAppearance) {
            light.interfaceAppearance = newAppearance;
            ++replaced;
        }
        replaced += ReplaceAppearanceInLights(light.childLights, oldAppearance, newAppearance);
    }
    return replaced;
}

}  // namespace mireo
