#pragma once
// A scene (kind 11): the models, lights, cameras and settings a render reads.

#include <cstdint>

#include "core/foundation/String.h"
#include "core/object/Object.h"
#include "core/object/StaticDefault.h"
#include "scene/SceneModelLists.h"
#include "session/RenderSettings.h"

namespace mireo {

class Kernel;

class Scene : public Object, public SceneModelLists {
public:
    Scene() = default;

    ObjectKind GetKind() const override { return KindScene; }
    String GetClassName() const override { return String("Scene"); }
    void ReleaseReferences() override { CleanUp(false, false, false); }
    // Ends what a render prepared: the scene's own Shutdown.
    bool Initialize() override { return Shutdown(); }

    // The operations the kernel calls on its scenes are virtual, so the
    // kernel layer reaches them through the object without linking this one.

    // Removes the model proxies no model uses, the surface proxies and the
    // appearance proxies nothing references (one pass per flag), then
    // releases the spare slots of the collections.
    virtual void CleanUp(bool modelProxies, bool surfaceProxies, bool appearanceProxies)
    {
        (void)modelProxies;
        (void)surfaceProxies;
        (void)appearanceProxies;
    }
    // Runs the sun generator with the location, date and time of the Global
    // Settings; without allowCreate no sun light is made when there is none.
    virtual bool GenerateSunFromSettings(Kernel& kernel, const String& sunName, int32_t mode, bool option,
                                         bool allowCreate)
    {
        (void)kernel;
        (void)sunName;
        (void)mode;
        (void)option;
        (void)allowCreate;
        return false;
    }
    // The first enabled sun light, else the first sun light, else empty.
    virtual void GetSun(ObjectRef& out) { out.Release(); }
    // Swaps the Y and Z axes of every model, light and camera.
    virtual bool SwapYZ(int32_t mark)
    {
        (void)mark;
        return true;
    }
    // Scales every model, light and camera about the origin.
    virtual bool Scale(float factor)
    {
        (void)factor;
        return true;
    }

    // Takes a Sky Settings object (kind 29): adds clones of its lights,
    // copies its Global Settings and, when it has one, its Display.
    virtual void ApplySkySettings(Object& sky) { (void)sky; }

    // What "Render" and "Resume" apply, and Kernel::Load and Kernel::Save
    // read and write.
    RenderSettings renderSettings;
    // "./Cameras/Active": the camera a render looks through; may be empty.
    ObjectRef activeCamera;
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
