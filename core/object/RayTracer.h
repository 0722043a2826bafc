#pragma once
// Base of every render engine (kind 3 "Ray Tracer"), and the null engine:
// the answers of the base where an engine keeps them. The two filter
// references start empty and are released in reverse order.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/Spectrum.h"
#include "core/foundation/String.h"
#include "core/object/ChannelEntry.h"
#include "core/object/EngineThreadState.h"
#include "core/object/Object.h"
#include "core/object/StaticDefault.h"

namespace mireo {

class Film;
struct RaySegment;

class RayTracer : public Object {
public:
    RayTracer() = default;

    ObjectKind GetKind() const override;

    // Life cycle of the workers of a render.
    virtual bool InitializeWorker(const Ref<EngineThreadState>& masterState, uint32_t index, uint32_t seedBase);
    virtual bool Initialize(uint32_t index, uint32_t seedBase);
    // A new thread state pointing back at this engine, in its first reference.
    virtual Ref<EngineThreadState>& CreateThreadState(Ref<EngineThreadState>& out);
    // Writes the current pass and answers the number of passes.
    virtual uint32_t GetPassState(uint32_t& current);
    // Writes the super-sampling factors and answers the x factor.
    virtual uint32_t GetSuperSampling(uint32_t& x, uint32_t& y);
    // Zeroes the three result records, then traces with the same arguments.
    virtual uint32_t TraceRayChannels(const RaySegment* ray, void* context, Spectrum& first, Spectrum& second,
                                      Spectrum& third);
    virtual uint32_t TraceRay(const RaySegment* ray, void* context, Spectrum& first, Spectrum& second,
                              Spectrum& third);
    virtual bool SetToneFilter(const ObjectRef& filter);
    virtual bool SetRangeFilter(const ObjectRef& filter);
    // The display filter (tone mapping) and the depth filter by their
    // kernel-side names.
    bool SetDisplay(const ObjectRef& filter) { return SetToneFilter(filter); }
    bool SetSecondObject(const ObjectRef& filter) { return SetRangeFilter(filter); }
    // Drops the display filter, then the depth filter.
    void ReleaseReferences() override
    {
        toneFilter.Release();
        rangeFilter.Release();
    }
    // The radiance the display filter shows as the value; the value itself
    // without a display filter.
    float MapDisplayValue(float value) const;
    // The distances the depth filter shows as 1 (near) and 0 (far); (0, 1)
    // without a depth filter.
    void GetDepthRange(float& nearDistance, float& farDistance) const;
    virtual uint32_t GetFilmChannelType();
    virtual uint32_t GetLightCount();
    virtual String GetLightName(uint32_t index);
    // One entry per light channel: its name, the film channel type, subtype 1.
    virtual ChannelEntryArray& GetChannelNames(ChannelEntryArray& out);
    // The class name as the film's engine tag; the statistics zero.
    virtual void WriteStatusLine(Film& film);
    virtual bool QueryFlag(bool& out);
    // 0 when the engine cannot run on worker threads; the base answers 0.
    virtual uint32_t GetRenderMode();
    // Class name of the environment the engine needs; empty for any.
    virtual String GetRequiredEnvironment();
    // Renders the current scene into the film until done or stopped; the
    // base renders nothing and answers false.
    virtual bool Render(Film& film);

    ObjectRef toneFilter;
    ObjectRef rangeFilter;
};

// Fills an empty slot with a new base engine (count word 6); a slot that
// holds an engine is left alone.
void EnsureNullRayTracer(ObjectRef& slot);

// Stands in for an empty engine reference.
inline RayTracer& SharedNullRayTracer()
{
    return SharedDefaultSlot<RayTracer, DefaultRank::SharedNullRayTracer>::Get();
}
template <>
struct SharedDefaultOf<RayTracer> {
    static RayTracer& Get() { return SharedNullRayTracer(); }
};

}  // namespace mireo
