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
#include "core/object/PixelImage.h"
#include "core/object/RefreshListener.h"
#include "core/object/StaticDefault.h"

namespace mireo {

class Film;
class Mutex;
struct RaySegment;

// The record of one region render (network parts); engines that render
// regions define it.
struct RenderRegionRecord;
// A request of an engine that renders on devices; engines that have devices
// define it.
struct DeviceRequestRecord;

class RayTracer : public Object {
public:
    // The change mask that means "everything changed", and the part of a
    // mask an engine reports back (the two bits for the current render only
    // are dropped).
    static constexpr uint32_t kAllChanges = 0xFFFFF800u;
    static constexpr uint32_t kReportedChanges = 0xFCFFF800u;
    // Bits of the change mask the hosts and engines test.
    static constexpr uint32_t kFilmChanged = 0x2000u, kMaterialsChanged = 0x8400u, kGeometryChanged = 0xA1800u,
                              kRebuildPixelSampler = 0x800000u, kWriteTagFirst = 0x01000000u,
                              kSaveFilmFiles = 0x02000000u;
    // Channel codes of the splat operations: the list in bits 24 to 30,
    // the index in bits 0 to 23.
    static constexpr uint32_t kMainChannel = 0u, kLightChannelList = 1u, kOutputChannelList = 2u;
    static constexpr uint32_t ChannelCode(uint32_t list, uint32_t index)
    {
        return ((list & 0x7Fu) << 24) | (index & 0xFFFFFFu);
    }
    static constexpr uint32_t ChannelList(uint32_t code) { return (code >> 24) & 0x7Fu; }
    static constexpr uint32_t ChannelIndex(uint32_t code) { return code & 0xFFFFFFu; }

    RayTracer() = default;

    ObjectKind GetKind() const override;

    // Life cycle of the workers of a render. The base initialises every
    // element in index order; an empty element (or one that is no engine)
    // makes the result false, and the later ones are still visited.
    virtual bool InitializeWorkers(const ObjectRefArray& workers, uint32_t seedBase);
    virtual bool InitializeWorker(const Ref<EngineThreadState>& masterState, uint32_t index, uint32_t seedBase);
    virtual bool Initialize(uint32_t index, uint32_t seedBase);
    // Tells the workers what the film already holds; the base does nothing.
    virtual bool ConfigureWorkers(const ObjectRefArray& workers, Film& film);
    // A new thread state pointing back at this engine, in its first reference.
    virtual Ref<EngineThreadState>& CreateThreadState(Ref<EngineThreadState>& out);
    virtual bool IsInitialized() const;
    // The render job (a RenderJob, which lives in a higher layer); the base
    // stores nothing.
    virtual bool SetControl(const Ref<PlainRefCounted>& job);
    virtual bool SetRefreshListener(const Ref<RefreshListener>& listener);
    // 0: renders alone; 1: alone unless networked; 2: cloned once per worker
    // thread; 3: as 2, driving its own devices.
    virtual uint32_t GetThreadingMode();
    virtual bool SupportsPureServer();
    // Writes the current pass and answers the number of passes.
    virtual uint32_t GetPassState(uint32_t& current);
    // Writes the super-sampling factors and answers the x factor.
    virtual uint32_t GetSuperSampling(uint32_t& x, uint32_t& y);
    virtual uint32_t MapIndex(uint32_t index);
    // Zeroes the three result records, then traces with the same arguments.
    virtual uint32_t TraceRayChannels(const RaySegment* ray, void* context, Spectrum& first, Spectrum& second,
                                      Spectrum& third);
    virtual uint32_t TraceRay(const RaySegment* ray, void* context, Spectrum& first, Spectrum& second,
                              Spectrum& third);
    virtual uint32_t TracePixel(uint32_t x, uint32_t y, Spectrum& result);
    // Renders on the calling worker thread into the shared film until
    // stopped; a null lock means the film is this engine's alone.
    virtual bool RenderPass(Film& film, Mutex* filmLock);
    // Renders the current scene into the film until done or stopped; the
    // base renders nothing and answers false.
    virtual bool Render(Film& film);
    virtual bool RenderDevices(Film& film, uint32_t passNumber);
    virtual bool RenderRegion(Film& film, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom,
                              uint32_t& passCount, RenderRegionRecord* part, uint32_t flags);
    virtual void RenderRegionPass(Film& film, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom,
                                  RenderRegionRecord* part);
    virtual bool Precompute(const ObjectRefArray& workers, uint32_t index);
    virtual bool PrecomputeWorker(uint32_t index);
    // Splats a radiance at a sample position (pixel row and column given)
    // into the channel of the code, or into the engine's current channel.
    virtual void AddSplatToChannel(float x, float y, int32_t row, int32_t column, const Spectrum& radiance,
                                   uint32_t channelCode);
    virtual void AddSplat(float x, float y, int32_t row, int32_t column, const Spectrum& radiance);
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
    // The engine's output channels (repaint, auxiliary); the base has none.
    virtual ChannelEntryArray& GetOutputChannels(ChannelEntryArray& out);
    virtual double GetPreparedWeight();
    virtual bool GetPassResolution(uint32_t& width, uint32_t& height);
    virtual bool GetTileSize(uint32_t& width, uint32_t& height);
    virtual bool GetPartGrid(uint32_t& columns, uint32_t& rows);
    // Class name of the environment the engine needs; empty for any.
    virtual String GetRequiredEnvironment();
    // The class name as the film's engine tag; the statistics zero.
    virtual void WriteStatusLine(Film& film);
    virtual bool QueryFlag(bool& out);
    virtual bool FetchFilm(Film& film);
    virtual bool DeviceRequest(DeviceRequestRecord* request, double first, double second, int32_t option);
    virtual bool ConvertFilmToImage(Film& film, RgbPixelBuffer& image, double& value);
    virtual bool LoadCacheFile(uint32_t kind, const String& path);
    virtual bool SaveCacheFile(uint32_t kind, const String& path);
    virtual bool LoadMapFile(uint32_t kind, const String& path);
    virtual bool SaveMapFile(uint32_t kind, const String& path);
    virtual bool NeedsMapFile(uint32_t kind);
    virtual bool SetClientMode(bool client, bool deviceMode);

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
