#pragma once
// Base of the ray-tracing environments (kind 2): the accelerators that the
// tracing contexts, estimators and engines query. The base builds nothing.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/Model.h"
#include "core/object/Object.h"
#include "core/object/StaticDefault.h"

namespace mireo {

struct IntersectionRecord;
struct RaySegment;

class Environment : public Object {
public:
    Environment() = default;

    // The render-wide displacement switch that each build sets from its
    // second option; displaced surface frames are used only while it is on.
    static inline bool displacementEnabled = true;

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
    // Set when the environment is filled for a render with motion blur.
    uint8_t motionBlur = 0;
    // The gathered models and lights whose motion is present and not empty.
    virtual uint32_t CountMovingModels() const
    {
        uint32_t count = 0;
        for (const ObjectRef& slot : GetGatheredModels()) {
            const ObjectRef& motion = OrDefault<Model>(slot).MotionSlot();
            count += motion && !motion->IsEmpty() ? 1u : 0u;
        }
        return count;
    }
    virtual uint32_t CountMovingLights() const { return 0; }
    // Resets the per-render counter of the accelerators; the base has none.
    virtual void ClearStamp() {}
    // The nearest hit along the segment, written into the hit record; the
    // base hits nothing.
    virtual bool Intersect(const RaySegment& ray, IntersectionRecord& hit, float limit, const void* exclusion,
                           int32_t mode)
    {
        (void)ray, (void)hit, (void)limit, (void)exclusion, (void)mode;
        return false;
    }
    // The index of the first primitive of gathered model i among the
    // environment's primitives; -1 when it has none.
    virtual int32_t GetPrimitiveOffset(uint32_t gatheredIndex) const
    {
        (void)gatheredIndex;
        return -1;
    }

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
