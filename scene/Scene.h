#pragma once
// A scene (kind 11): the models, lights, cameras and settings a render reads.

#include "core/object/Object.h"
#include "core/object/StaticDefault.h"

namespace mireo {

class Scene : public Object {
public:
    Scene() = default;

    ObjectKind GetKind() const override { return KindScene; }
};

// An empty scene reference; the kernel's current scene when it has none.
inline Scene& SharedDefaultScene()
{
    return SharedDefaultSlot<Scene, DefaultRank::SharedDefaultScene>::Get();
}
template <>
struct SharedDefaultOf<Scene> {
    static Scene& Get() { return SharedDefaultScene(); }
};

}  // namespace mireo
