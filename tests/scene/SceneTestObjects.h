#pragma once
// Small scene objects for the scene tests.

#include <string>

#include "core/object/Camera.h"
#include "core/object/Model.h"
#include "core/object/ObjectRef.h"
#include "core/object/Plane.h"
#include "core/object/Appearance.h"
#include "scene/Light.h"
#include "scene/Scene.h"
#include "scene/TriangularMesh.h"

namespace mireo {

template <class T>
inline ObjectRef MakeNamed(const char* label)
{
    ObjectRef reference;
    reference.InitNew(new T());
    if (label != nullptr) {
        reference->SetName(String(label));
    }
    return reference;
}

inline Model& AsModel(const ObjectRef& reference) { return static_cast<Model&>(*reference); }
inline Light& AsLight(const ObjectRef& reference) { return static_cast<Light&>(*reference); }
inline Appearance& AsAppearance(const ObjectRef& reference) { return static_cast<Appearance&>(*reference); }

// A scene of its own; the scene layer's operations are installed.
inline ObjectRef NewScene()
{
    Scene::InstallOperations();
    ObjectRef scene;
    scene.InitNew(new Scene());
    return scene;
}

inline Scene& AsScene(const ObjectRef& reference) { return static_cast<Scene&>(*reference); }

// How many references hold the object.
inline uint32_t Holders(const ObjectRef& reference) { return reference->GetCountWord() >> 2; }

inline std::string Text(const String& text) { return std::string(text.GetText()); }

}  // namespace mireo
