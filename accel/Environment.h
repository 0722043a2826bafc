#pragma once
// Base of the ray-tracing environments (kind 2): the accelerators that the
// tracing contexts, estimators and engines query. The base builds nothing.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/Object.h"
#include "core/object/StaticDefault.h"

namespace mireo {

class Environment : public Object {
public:
    Environment() = default;

    ObjectKind GetKind() const override { return KindEnvironment; }

    // Builds the accelerator over the models and lights; false when nothing
    // was built.
    virtual bool Build(const ObjectRefArray& models, const ObjectRefArray& lights, uint32_t mode, uint32_t option1,
                       uint32_t option2, const void* extra, int32_t layerMask)
    {
        (void)models, (void)lights, (void)mode, (void)option1, (void)option2, (void)extra, (void)layerMask;
        return false;
    }
    // Build with no lights and the default options.
    bool BuildDefault(const ObjectRefArray& models) { return Build(models, ObjectRefArray(), 0, 1, 1, nullptr, -1); }
    uint8_t IsInitialized() const { return initialized; }
    // The bounding box of the built scene; false when none is known (the
    // base builds nothing).
    virtual bool GetBounds(float minimum[3], float maximum[3]) const
    {
        (void)minimum, (void)maximum;
        return false;
    }
    // Makes the render-time emitters of the collected lights.
    virtual void PrepareLightEmitters() {}
    // The models gathered by the last build.
    virtual const ObjectRefArray& GetGatheredModels() const
    {
        static const ObjectRefArray none;
        return none;
    }
    // Resets the per-render counter of the accelerators; the base has none.
    virtual void ClearStamp() {}

protected:
    // Set once the accelerator holds build data.
    uint8_t initialized = 0;
};

// Stands in for an empty environment reference.
inline Environment& SharedDefaultEnvironment()
{
    return SharedDefaultSlot<Environment, DefaultRank::SharedDefaultEnvironment>::Get();
}
template <>
struct SharedDefaultOf<Environment> {
    static Environment& Get() { return SharedDefaultEnvironment(); }
};

}  // namespace mireo
