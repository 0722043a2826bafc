#pragma once
// A scene (kind 11): the models, lights and cameras of one document, the
// three proxy pools that models point into, the sky and display children,
// the animation and output settings, the render settings, the layer mask
// and the clay override.
//
// The kernel creates and holds scenes without linking the scene layer, so
// construction, destruction and the small object operations are inline
// here; the operations whose code lives in the scene layer reach it through
// the table that layer installs (Scene::InstallOperations).

#include <cstdint>

#include "core/foundation/String.h"
#include "core/object/Model.h"
#include "core/object/Object.h"
#include "core/object/StaticDefault.h"
#include "scene/ClayOverride.h"
#include "scene/GlobalSettings.h"
#include "scene/IntervalList.h"
#include "core/object/SceneModelLists.h"
#include "scene/Display.h"
#include "scene/RenderSettings.h"

namespace mireo {

class Camera;
class Environment;
class KernelServices;
class Light;
class Scene;

// The scene-layer code behind the scene's object operations.
struct SceneOperations {
    String (*getChildName)(const Scene& scene, uint32_t index);
    ObjectRef* (*setChildByName)(Scene& scene, const String& name, const ObjectRef& reference);
    void (*simplify)(Scene& scene);
    void (*cleanUp)(Scene& scene, bool modelProxies, bool surfaceProxies, bool appearanceProxies);
    StringArray (*getParameterNames)(Scene& scene, ObjectStack* stack);
    bool (*getParameter)(Scene& scene, const String& path, Variant& value, ObjectStack* stack);
    bool (*setParameter)(Scene& scene, const String& path, const Variant& value, ObjectStack* stack);
    StringArray (*getParameterOptions)(Scene& scene, const String& path, ObjectStack* stack);
};

class Scene : public Object, public SceneModelLists {
public:
    // Render Frames codes.
    enum RenderFramesCode : uint32_t { RenderCurrentFrame, RenderAllFrames, RenderSelectedFrames };

    Scene()
    {
        globalSettings.InitNew(new GlobalSettings());
        display.InitNew(new Display());
        // The viewport recomputes the layers in use at its next paint.
        Model::layersChanged = 1;
    }
    // A scene is never copied through the object interface.
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene layer's operations; null until that layer installs them.
    static inline const SceneOperations* operations = nullptr;
    // Installs the scene layer's operations (the program's start-up does;
    // the scene layer also installs them when it is linked in).
    static void InstallOperations();

    ObjectKind GetKind() const override { return KindScene; }
    String GetClassName() const override { return String("Scene"); }
    // Both empty the six collections; the settings stay.
    bool Initialize() override { return Shutdown(); }
    bool Shutdown() override
    {
        EmptyCollection(models, activeModel);
        EmptyCollection(lights, activeLight);
        EmptyCollection(cameras, activeCamera);
        EmptyCollection(surfaceProxies, activeSurfaceProxy);
        EmptyCollection(appearanceProxies, activeAppearanceProxy);
        EmptyCollection(modelProxies, activeModelProxy);
        return true;
    }
    void Simplify() override
    {
        if (operations != nullptr) {
            operations->simplify(*this);
        }
    }
    // Releases only the references held past the collections' counts.
    void ReleaseReferences() override { CleanUp(false, false, false); }

    // Children: 0 and 1 the global settings and display, then the six
    // collections in table order, then the fixed names and the six active
    // references.
    uint32_t GetChildCount() const override { return CollectionTotal() + 2; }
    uint32_t GetAllChildCount() const override { return GetChildCount() + 8; }
    ObjectRef* GetChildSlot(uint32_t index) override
    {
        const ObjectRef* slot = ChildSlotOf(index);
        return const_cast<ObjectRef*>(slot);
    }
    const ObjectRef* GetChildSlotConst(uint32_t index) const override { return ChildSlotOf(index); }
    String GetChildName(uint32_t index) const override
    {
        return operations != nullptr ? operations->getChildName(*this, index) : Object::GetChildName(index);
    }
    ObjectRef* SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind kind) override
    {
        (void)kind;  // the object's own kind decides
        return operations != nullptr ? operations->setChildByName(*this, name, newReference) : nullptr;
    }

    // Parameters by path: the active elements, "./Animation/", "./Render/",
    // "./Ground Plane/", "Layer Mask" and "Scene".
    StringArray GetParameterNames(ObjectStack* stack) override
    {
        return operations != nullptr ? operations->getParameterNames(*this, stack)
                                     : Object::GetParameterNames(stack);
    }
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override
    {
        return operations != nullptr && operations->getParameter(*this, name, value, stack);
    }
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override
    {
        return operations != nullptr && operations->setParameter(*this, name, value, stack);
    }
    StringArray GetParameterOptions(const String& name, ObjectStack* stack) override
    {
        return operations != nullptr ? operations->getParameterOptions(*this, name, stack)
                                     : Object::GetParameterOptions(name, stack);
    }

    // The model lists read through an object stack.
    int32_t FindAppearanceIndexByName(const String& name, uint32_t limit) const override
    {
        return FindAppearanceProxy(name, limit);
    }
    ObjectRef* GetAppearanceSlot(uint32_t index) override
    {
        return index < appearanceProxies.Count() ? &appearanceProxies[index] : nullptr;
    }
    const ObjectRefArray& GetModels() const override { return models; }
    const ObjectRefArray& GetModelProxies() const override { return modelProxies; }

    // The operations the kernel calls on its scenes are virtual, so the
    // kernel layer reaches them through the object without linking this one.

    // Removes the model proxies no model uses, the surface proxies and the
    // appearance proxies nothing references (one pass per flag), then
    // releases the spare slots of the collections.
    virtual void CleanUp(bool modelProxies, bool surfaceProxies, bool appearanceProxies)
    {
        if (operations != nullptr) {
            operations->cleanUp(*this, modelProxies, surfaceProxies, appearanceProxies);
        }
    }
    // Runs the sun generator with the location, date and time of the Global
    // Settings; without allowCreate no sun light is made when there is none.
    virtual bool GenerateSunFromSettings(KernelServices& kernel, const String& sunName, int32_t mode, bool option,
                                         bool allowCreate)
    {
        return sunFromSettings != nullptr &&
               sunFromSettings(*this, &kernel, sunName, mode != 0, option, allowCreate) != 0;
    }
    // The first enabled sun light, else the first sun light, else empty.
    virtual void GetSun(ObjectRef& out)
    {
        if (findSun != nullptr) {
            out.Assign(findSun(*this));
        } else {
            out.Release();
        }
    }
    // Turns every model, light and camera a quarter turn about X, (x, y, z)
    // -> (x, -z, y); a non-zero mark sets the models' "Swapped YZ". True.
    virtual bool SwapYZ(int32_t mark);
    // Scales every model, light and camera about the origin (an orthogonal
    // frame through TransformModels); no factor is refused.
    virtual bool Scale(float factor);

    // Takes a Sky Settings object (kind 29): adds clones of its lights,
    // copies its Global Settings and, when it has one, its Display.
    virtual void ApplySkySettings(Object& sky);
    // Clears out, then appends the files the appearance proxies' materials,
    // emittances and media and the lights' emittances refer to, in that
    // order; duplicates stay.
    StringArray& CollectFileNames(StringArray& out) const;
    // The layers in use: the masks of the models and lights, children
    // included.
    int32_t GetLayerMask() const;
    // A new sky preset: copies of the Global Settings and the display
    // settings, and the top-level sun lights shared. The picture, when
    // given, is sized width x height.
    ObjectRef& MakeSkySettings(ObjectRef& out, RgbPixelBuffer* picture, uint32_t width, uint32_t height) const;

    // Text messages (scene-layer code): the list of the messages the scene
    // accepts now and their execution. The context answers "Linker" with
    // the module registry that "Add" creates objects through.
    StringArray GetMessageNames(ObjectStack* context) override
    {
        return messageNames != nullptr ? messageNames(*this, context) : Object::GetMessageNames(context);
    }
    bool Message(const String& text, ObjectStack* context) override
    {
        return messageHandler != nullptr && messageHandler(*this, text, context);
    }
    static void InstallMessageOperations();
    static inline StringArray (*messageNames)(Scene& scene, ObjectStack* context) = nullptr;
    static inline bool (*messageHandler)(Scene& scene, const String& text, ObjectStack* context) = nullptr;
    // The first item of the collection (top level; at most maxCount items)
    // that bears the name, or -1.
    int32_t FindSurfaceProxy(const String& name, uint32_t maxCount) const;
    int32_t FindModelProxy(const String& name, uint32_t maxCount) const;
    int32_t FindModel(const String& name) const;
    int32_t FindLight(const String& name) const;
    int32_t FindCamera(const String& name) const;
    // Remove in place the class names an item of the collection bears.
    StringArray& FilterSurfaceClassNames(StringArray& names) const;
    StringArray& FilterAppearanceClassNames(StringArray& names) const;
    StringArray& FilterModelProxyClassNames(StringArray& names) const;
    StringArray& FilterModelClassNames(StringArray& names) const;
    StringArray& FilterLightClassNames(StringArray& names) const;
    StringArray& FilterCameraClassNames(StringArray& names) const;

    // Collections (scene-layer code).

    // The first of at most maxCount appearance proxies answering to the
    // name, or -1.
    int32_t FindAppearanceProxy(const String& name, uint32_t maxCount) const
    {
        const uint32_t n = appearanceProxies.Count() < maxCount ? appearanceProxies.Count() : maxCount;
        for (uint32_t i = 0; i < n; ++i) {
            if (ObjectInSlot(appearanceProxies[i]).HasName(name)) {
                return int32_t(i);
            }
        }
        return -1;
    }
    bool RemoveSurfaceProxyAt(uint32_t index);
    bool RemoveAppearanceProxyAt(uint32_t index);
    bool RemoveModelProxyAt(uint32_t index);
    bool RemoveModelAt(uint32_t index);
    bool RemoveCameraAt(uint32_t index);
    bool RemoveLightAt(uint32_t index);
    void SortSurfaceProxies(ObjectRefArray& list);
    void SortAppearanceProxies(ObjectRefArray& list);
    void SortCameras(ObjectRefArray& list);
    // Sorts the list, then every child list below it, depth-first.
    void SortModels(ObjectRefArray& list);
    void SortLights(ObjectRefArray& list);
    void EnsureActiveSurfaceProxy() { EnsureActive(surfaceProxies, activeSurfaceProxy); }
    void EnsureActiveAppearanceProxy() { EnsureActive(appearanceProxies, activeAppearanceProxy); }
    void EnsureCurrentInstance() { EnsureActive(modelProxies, activeModelProxy); }
    void EnsureCurrentModel() { EnsureActive(models, activeModel); }
    void EnsureActiveCamera() { EnsureActive(cameras, activeCamera); }
    void EnsureCurrentLight() { EnsureActive(lights, activeLight); }
    // Model::CommitPosition on every model of the list, all levels.
    void CommitModelPositions(ObjectRefArray& list, bool flag);
    // Model::WeldVertices on every model of ./Models/, all levels.
    bool WeldVertices(float tolerance, float mergeAngle, float blendAngle);
    // Adds an object of the class to a collection ("./Models/" and its
    // siblings) through the factory; false when refused.
    bool AddByClassName(const String& collection, const String& className,
                        void (*create)(ObjectRef& out, const String& className, ObjectKind kind));

    // Proxy pools. The adders answer the index of the first equal entry, or
    // append a clone under a name unique in the pool; the first entry added
    // to an empty pool becomes active.
    uint32_t AddSurfaceProxy(const ObjectRef& surface);
    uint32_t AddAppearance(const ObjectRef& appearance);
    // The wanted name when none of the first min(count, limit) entries bears
    // it and it is not empty, else the first free numbered name.
    String& MakeUniqueSurfaceProxyName(String& out, const String& wanted, uint32_t limit) const;
    String& MakeUniqueAppearanceName(String& out, const String& wanted, uint32_t limit) const;
    String& MakeUniqueModelProxyName(String& out, const String& wanted, uint32_t limit) const;
    // Renames entries first.. so that each is unique against the entries
    // before it, but never against more than the first limit entries.
    void MakeSurfaceProxyNamesUnique(uint32_t first, uint32_t limit);
    void MakeAppearanceNamesUnique(uint32_t first, uint32_t limit);
    void MakeModelProxyNamesUnique(uint32_t first, uint32_t limit);

    // Reference queries and clean-up.
    // Empties every reference to the appearance in the whole scene; answers
    // how many were emptied. The slot must not be one the walk changes.
    uint32_t DetachAppearance(const ObjectRef& appearance);

    // Merging (scene-layer code).
    // A new scene holding the source's carried members (label, global
    // settings, display, animation block, clay override, render settings,
    // layer mask, collections and active entries; references shared).
    static void CopyConstruct(ObjectRef& out, const Scene& source);
    // The same members copied into this scene; its revision rises.
    Scene& Assign(const Scene& source);
    // Exchanges the animation and output block with the other scene.
    void SwapAnimationSettings(Scene& other);
    // Exchanges the three proxy lists and their active entries.
    void SwapProxyLists(Scene& other);
    // Appends the other scene's three proxy lists (surface, appearance,
    // model), renaming appended entries that clash with earlier ones;
    // answers how many were appended.
    uint32_t AppendProxyLists(Scene& other);
    // AppendProxyLists, then removes the appended entries nothing uses.
    uint32_t MergeProxyLists(Scene& other);
    // Appends the other scene's models, lights and cameras (shared, not
    // copied) and takes its active entries where this scene has none;
    // answers how many entries were appended.
    uint32_t AppendFrom(const Scene& other);
    // Releases Interface Appearances that are not this scene's appearance
    // proxies (child lights included).
    void DropForeignLightAppearances(ObjectRefArray& lights);
    void DropForeignCameraAppearances(ObjectRefArray& cameras);
    // Removes models without children and without a non-empty surface, at
    // every level; packages stay. Answers how many went.
    uint32_t RemoveEmptyModels(ObjectRefArray& list);
    // Remove the proxies in [first, min(end, count)) that are not in the keep
    // list (may be null) and that nothing uses; end -1 means the end.
    // Answer how many went.
    uint32_t RemoveUnusedAppearances(uint32_t first, uint32_t end, const ObjectRefArray* keep);
    uint32_t RemoveUnusedSurfaces(uint32_t first, uint32_t end, const ObjectRefArray* keep);
    uint32_t RemoveUnpackagedModelProxies(uint32_t first, uint32_t end, const ObjectRefArray* keep);
    // Append (counted) the proxies that the removals above would take.
    void CollectUnusedAppearances(ObjectRefArray& out) const;
    void CollectUnusedSurfaces(ObjectRefArray& out) const;
    void CollectUnpackagedModelProxies(ObjectRefArray& out) const;

    // Parameters (scene-layer code).
    ObjectRef FindSurfaceProxyByName(const String& name) const;
    ObjectRef FindAppearanceProxyByName(const String& name) const;
    ObjectRef FindModelProxyByName(const String& name) const;
    ObjectRef FindCameraByName(const String& name) const override;
    const ObjectRefArray& GetCameras() const override { return cameras; }
    // The index in ./Models/ of the first top-level plane model, or -1;
    // with fill, empty slots met become default models.
    int32_t FindGroundPlane(bool fill);
    // Appends a model labelled "Ground Plane" with a plane surface; answers
    // its index.
    int32_t AddGroundPlane();

    // Preparation for rendering.
    // Prepares what the change mask names (null: everything) and lets the
    // environment gather the models and lights; answers the build result.
    bool PrepareEnvironment(KernelServices* kernel, Camera* camera, Environment& environment, uint8_t option1,
                            uint8_t option2, float time, uint32_t renderFlags, uint8_t option3,
                            uint32_t* changeMask);
    void PrepareAppearances(float time, uint32_t renderFlags);
    void PrepareModelsAtTime(ObjectRefArray& list, float time, uint32_t renderFlags);
    // Drops the environment's build and, when it asks for the full release,
    // the render-time copies and the clay override.
    bool ReleaseRenderData(Object& environment);
    // Prepares one edited appearance again and updates the models using it.
    void RefreshAppearance(ObjectRef& slot, float time, uint32_t renderFlags);

    // The global settings child, created when missing.
    GlobalSettings& EnsureGlobalSettings();

    // The box of all top-level models with a valid box; false (minimum at
    // FLT_MAX, maximum at -FLT_MAX) when none has one.
    bool GetBoundingBox(float minimum[3], float maximum[3]) const;

    // Whole-scene transforms (the models, lights and cameras; the proxies
    // stay). Empty slots get a default object first.
    // Composes t after the frame of every model (children along), light and
    // camera.
    void TransformModels(const Frame& t);
    // Centres the models' bounding box on the origin; false when no model
    // has a box.
    bool MoveToOrigin();
    // Puts the lowest model point on z = 0; false when no model has a box.
    bool MoveToGround();
    // Points the sky's sun along the first top-level light of the name
    // (ASCII letters compared without case); false when there is none.
    bool UpdateSky(const String& lightName);

    // Recentres the surface pivots of the models that have a surface, and
    // of every model below them.
    static void CenterPivots(Scene& scene, ObjectRefArray& models);

    // Sun generator (scene-layer code).
    // The sun generator over the Global Settings' place, date and time (a
    // scene without them reads the shared default); answers 1 or 0.
    int32_t GenerateSunFromSettings(KernelServices* kernel, const String& name, bool reposition, bool fromLocation,
                                    bool createIfMissing);
    // The first enabled sun light in depth-first order, else the first sun
    // light, else null; borrowed.
    Light* GetSun();
    // Half the diagonal of the models' bounding box (1 when none is valid or
    // it is tiny); with a centre, the box centre is stored when there is a box.
    float ComputeBoundingSphere(float* centre);
    // Stores a direction towards the sun, in scene coordinates, in the sky.
    void SetSkySunDirection(const float direction[3]);
    // Sets the animation time, moves the time of day when the sky animation
    // is on, then (with a kernel) regenerates the sun.
    void SetCurrentFrame(uint32_t frame, KernelServices* kernel);
    // Installs the two entries below (linking the sun code also does).
    static void InstallSunOperations();
    static inline int32_t (*sunFromSettings)(Scene& scene, KernelServices* kernel, const String& name, bool reposition,
                                             bool fromLocation, bool createIfMissing) = nullptr;
    static inline Object* (*findSun)(Scene& scene) = nullptr;

    // Members, in their fixed order.
    ObjectRef globalSettings;
    ObjectRef display;
    // The animation block.
    float time = 0.0f;
    uint32_t currentFrame = 0;
    uint32_t endFrame = 200;
    uint32_t reservedWord1 = 0;
    uint32_t reservedWord2 = 100;
    uint32_t frameRate = 24;
    uint32_t renderFrames = RenderCurrentFrame;
    IntervalList selectedFrames;
    // 0 "Frame", 1 "Bucket|Pixel".
    uint32_t networkCooperation = 0;
    String outputFilename = "output.png";
    uint8_t outputAlphaChannel = 1;
    uint8_t walkthroughEnable = 0;
    // Numerator in the high 16 bits, denominator in the low 16; 0 is none.
    uint32_t walkthroughPrepassLevel = 0x00010001u;
    uint8_t skyEnable = 0;
    // Hours, minutes, seconds.
    uint32_t clockStart[3] = {5, 0, 0};
    uint32_t clockEnd[3] = {20, 0, 0};
    ClayOverride clay;
    // What "Render" and "Resume" apply, and Kernel::Load and Kernel::Save
    // read and write.
    RenderSettings renderSettings;
    int32_t layerMask = -1;
    ObjectRefArray surfaceProxies;
    ObjectRefArray appearanceProxies;
    ObjectRefArray modelProxies;
    ObjectRefArray models;
    ObjectRefArray cameras;
    ObjectRefArray lights;
    ObjectRef activeSurfaceProxy;
    ObjectRef activeAppearanceProxy;
    ObjectRef activeModelProxy;
    ObjectRef activeModel;
    // "./Cameras/Active": the camera a render looks through; may be empty.
    ObjectRef activeCamera;
    ObjectRef activeLight;

private:
    uint32_t CollectionTotal() const
    {
        return surfaceProxies.Count() + appearanceProxies.Count() + modelProxies.Count() + models.Count() +
               cameras.Count() + lights.Count();
    }
    const ObjectRef* ChildSlotOf(uint32_t index) const
    {
        if (index < 2) {
            return index == 0 ? &globalSettings : &display;
        }
        uint32_t i = index - 2;
        for (const ObjectRefArray* list :
             {&surfaceProxies, &appearanceProxies, &modelProxies, &models, &cameras, &lights}) {
            if (i < list->Count()) {
                return &(*list)[i];
            }
            i -= list->Count();
        }
        const ObjectRef* fixed[] = {&globalSettings,   &display,     &activeSurfaceProxy, &activeAppearanceProxy,
                                    &activeModelProxy, &activeModel, &activeCamera,       &activeLight};
        return i < 8 ? fixed[i] : nullptr;
    }
    // Releases every reference the storage holds, last first, and frees it.
    static void EmptyCollection(ObjectRefArray& list, ObjectRef& active)
    {
        if (list.IsBorrowed()) {
            list.SetCount(0);
        } else {
            for (uint32_t i = list.Capacity(); i-- > 0;) {
                list[i].Release();
            }
            list.Destroy();
        }
        active.Release();
    }
    static void EnsureActive(const ObjectRefArray& list, ObjectRef& active)
    {
        if (!active && list.Count() != 0) {
            active = list[0];
        }
    }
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

// Puts a new empty Scene (count word 6) into the slot when it is empty.
void EnsureSceneInSlot(ObjectRef& slot);

}  // namespace mireo
