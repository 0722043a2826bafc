#pragma once
// What an interactive scene edit may change, kept so that the edit can be
// undone and redone: the order and count of chosen scene collections, and
// clones of the objects handed over before the edit. Restoring puts the
// collections back and copies the clones into the live objects in place, so
// whatever points at them keeps pointing at the same objects.

#include <cstdint>

#include "core/object/Object.h"
#include "core/object/ObjectRef.h"
#include "core/object/PlainRefCounted.h"

namespace mireo {

class SceneBackup : public PlainRefCounted {
public:
    // Collections captured and restored.
    enum Flags : uint32_t {
        BackupModels = 1,
        BackupLights = 2,
        BackupCameras = 4,
        BackupAppearanceProxies = 8,
        BackupSurfaceProxies = 16,
        BackupModelProxies = 32,
        // Which object is the scene's Global Settings child.
        BackupGlobalSettings = 64,
    };

    SceneBackup() = default;
    SceneBackup(const SceneBackup& other) : PlainRefCounted() { Assign(other); }
    SceneBackup& operator=(const SceneBackup& other) { return Assign(other); }
    ~SceneBackup() override;

    // Starts over: keeps the flags and copies the flagged collections of the
    // scene (an empty slot reads as an empty scene).
    void Capture(const ObjectRef& scene, uint32_t flags);
    // Keeps the object and a clone of its present state (empty when the
    // reference is empty or the class has no clone).
    void AddObject(const ObjectRef& object);
    void AddObjects(const ObjectRefArray& objects);
    // Puts the captured collections back into the scene (made in an empty
    // slot when a collection is restored) and copies each clone into its
    // kept object. The backup itself is unchanged.
    void Restore(ObjectRef& scene) const;
    // Makes the counterpart the backup that undoes the coming restore: the
    // same flags and objects, from the scene's present state.
    void CaptureCounterpart(SceneBackup& counterpart, const ObjectRef& scene) const;
    // The flagged collections of the source scene into the destination,
    // created when empty.
    void CopyCollections(ObjectRef& destination, const ObjectRef& source) const;
    // Shares the other backup's scene copy, kept objects and clones.
    SceneBackup& Assign(const SceneBackup& other);

    uint32_t GetFlags() const { return flags_; }
    const ObjectRef& GetSceneCopy() const { return sceneCopy_; }
    const ObjectRefArray& GetKeptObjects() const { return keptObjects_; }
    const ObjectRefArray& GetClones() const { return clones_; }

    // Copies the clone's contents into the live object when both have the
    // same kind among Camera, Light, Appearance, Model, Surface, Global
    // Settings and Display; false when nothing was copied.
    static bool CopyContents(Object& live, const Object& clone);

private:
    static void EmptyList(ObjectRefArray& list);

    uint32_t flags_ = 0;
    ObjectRef sceneCopy_;
    ObjectRefArray keptObjects_;
    ObjectRefArray clones_;
};

}  // namespace mireo
