#pragma once
// A scene stand-in for model tests: appearances, models and cameras that
// models bind by name through an object stack rooted at a SceneHolder.

#include "core/object/Object.h"
#include "core/object/ObjectStack.h"
#include "core/object/Variant.h"
#include "core/object/SceneModelLists.h"

namespace mireo::testing_scene {

class TestScene : public Object, public SceneModelLists {
public:
    ObjectKind GetKind() const override { return KindScene; }
    int32_t FindAppearanceIndexByName(const String& name, uint32_t limit) const override
    {
        for (uint32_t i = 0; i < appearances.Count() && i < limit; ++i) {
            if (appearances[i]->HasName(name)) {
                return int32_t(i);
            }
        }
        return -1;
    }
    ObjectRef* GetAppearanceSlot(uint32_t index) override
    {
        return index < appearances.Count() ? &appearances[index] : nullptr;
    }
    const ObjectRefArray& GetModels() const override { return models; }
    const ObjectRefArray& GetModelProxies() const override { return modelProxies; }
    ObjectRef FindCameraByName(const String& name) const override
    {
        for (const ObjectRef& camera : cameras) {
            if (camera->HasName(name)) {
                return camera;
            }
        }
        return ObjectRef();
    }

    ObjectRefArray appearances;
    ObjectRefArray models;
    ObjectRefArray modelProxies;
    ObjectRefArray cameras;
};

// The root of a stack: answers "Scene" with its scene.
class SceneHolder : public Object {
public:
    bool GetParameterAt(const String& path, Variant& value, ObjectStack*) override
    {
        if (!(path == "Scene")) {
            return false;
        }
        value = Variant::FromDataPointer(scene, false);
        return true;
    }
    Object* scene = nullptr;
};

}  // namespace mireo::testing_scene
