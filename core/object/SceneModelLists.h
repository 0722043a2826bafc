#pragma once
// The scene collections that models read through the scene an object stack
// names "Scene": the appearance proxies ("./Proxies/Appearance/") and the
// models ("./Models/"). Header-only, so the model base reaches them without
// linking the scene layer; the scene overrides the empty answers here.

#include <cstdint>

#include "core/foundation/String.h"
#include "core/object/Object.h"
#include "core/object/ObjectRef.h"
#include "core/object/ObjectStack.h"
#include "core/object/Variant.h"

namespace mireo {

class SceneModelLists {
public:
    SceneModelLists() = default;
    SceneModelLists(const SceneModelLists&) = default;
    SceneModelLists& operator=(const SceneModelLists&) = default;
    virtual ~SceneModelLists() = default;

    // The index of the first of at most `limit` appearance proxies whose
    // HasName matches, or -1.
    virtual int32_t FindAppearanceIndexByName(const String& name, uint32_t limit) const
    {
        (void)name;
        (void)limit;
        return -1;
    }
    // The slot of appearance proxy `index`, null past the end.
    virtual ObjectRef* GetAppearanceSlot(uint32_t index)
    {
        (void)index;
        return nullptr;
    }
    virtual const ObjectRefArray& GetModels() const
    {
        static const ObjectRefArray none;
        return none;
    }
    // "./Proxies/Model/": the models that packages place.
    virtual const ObjectRefArray& GetModelProxies() const
    {
        static const ObjectRefArray none;
        return none;
    }
    // "./Cameras/", in the scene's order.
    virtual const ObjectRefArray& GetCameras() const
    {
        static const ObjectRefArray none;
        return none;
    }
    // The position of the first camera whose HasName matches, or -1.
    int32_t FindCameraIndex(const String& name) const
    {
        const ObjectRefArray& cameras = GetCameras();
        for (uint32_t i = 0; i < cameras.Count(); ++i) {
            if (cameras[i] && cameras[i]->HasName(name)) {
                return int32_t(i);
            }
        }
        return -1;
    }
    // The first camera of "./Cameras/" whose HasName matches, or null.
    virtual ObjectRef FindCameraByName(const String& name) const
    {
        (void)name;
        return ObjectRef();
    }
};

// The collections of the scene that the stack answers for "Scene", or null.
inline SceneModelLists* SceneModelListsOnStack(ObjectStack* stack)
{
    if (stack == nullptr) {
        return nullptr;
    }
    Variant answer;
    if (!stack->GetParameterAt(String("Scene"), answer, nullptr) ||
        answer.GetTypeCode() != uint32_t(VariantKind::DataPointer)) {
        return nullptr;
    }
    auto* object = static_cast<Object*>(answer.GetDataPointer());
    return object != nullptr ? dynamic_cast<SceneModelLists*>(object) : nullptr;
}

}  // namespace mireo
