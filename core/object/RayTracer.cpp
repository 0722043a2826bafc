#include "core/object/RayTracer.h"

#include "core/object/Film.h"

namespace mireo {

ObjectKind RayTracer::GetKind() const
{
    return KindRayTracer;
}

bool RayTracer::InitializeWorkers(const ObjectRefArray& workers, uint32_t seedBase)
{
    bool result = true;
    for (uint32_t i = 0; i < workers.Count(); ++i) {
        Object* worker = workers[i].Get();
        if (worker == nullptr || worker->GetKind() != KindRayTracer) {
            result = false;
            continue;
        }
        if (!static_cast<RayTracer*>(worker)->Initialize(i, seedBase)) {
            result = false;
        }
    }
    return result;
}

bool RayTracer::InitializeWorker(const Ref<EngineThreadState>&, uint32_t index, uint32_t seedBase)
{
    return Initialize(index, seedBase);
}

bool RayTracer::Initialize(uint32_t, uint32_t)
{
    return true;
}

bool RayTracer::ConfigureWorkers(const ObjectRefArray&, Film&)
{
    return false;
}

Ref<EngineThreadState>& RayTracer::CreateThreadState(Ref<EngineThreadState>& out)
{
    out.ResetNew(new EngineThreadState(this));
    return out;
}

bool RayTracer::IsInitialized() const
{
    return false;
}

bool RayTracer::SetControl(const Ref<PlainRefCounted>&)
{
    return false;
}

bool RayTracer::SetRefreshListener(const Ref<RefreshListener>&)
{
    return false;
}

uint32_t RayTracer::GetThreadingMode()
{
    return 0;
}

bool RayTracer::SupportsPureServer()
{
    return true;
}

uint32_t RayTracer::GetPassState(uint32_t& current)
{
    current = 0;
    return 1;
}

uint32_t RayTracer::GetSuperSampling(uint32_t& x, uint32_t& y)
{
    x = 1;
    y = 1;
    return 1;
}

uint32_t RayTracer::MapIndex(uint32_t index)
{
    return index;
}

uint32_t RayTracer::TraceRayChannels(const RaySegment* ray, void* context, Spectrum& first, Spectrum& second,
                                     Spectrum& third)
{
    first.SetZero();
    second.SetZero();
    third.SetZero();
    return TraceRay(ray, context, first, second, third);
}

uint32_t RayTracer::TraceRay(const RaySegment*, void*, Spectrum&, Spectrum&, Spectrum&)
{
    return 0;
}

uint32_t RayTracer::TracePixel(uint32_t, uint32_t, Spectrum&)
{
    return 0;
}

bool RayTracer::RenderPass(Film&, Mutex*)
{
    return false;
}

bool RayTracer::RenderDevices(Film&, uint32_t)
{
    return false;
}

bool RayTracer::RenderRegion(Film&, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t&, RenderRegionRecord*, uint32_t)
{
    return false;
}

void RayTracer::RenderRegionPass(Film&, uint32_t, uint32_t, uint32_t, uint32_t, RenderRegionRecord*) {}

bool RayTracer::Precompute(const ObjectRefArray&, uint32_t)
{
    return true;
}

bool RayTracer::PrecomputeWorker(uint32_t)
{
    return true;
}

void RayTracer::AddSplatToChannel(float, float, int32_t, int32_t, const Spectrum&, uint32_t) {}

void RayTracer::AddSplat(float, float, int32_t, int32_t, const Spectrum&) {}

bool RayTracer::SetToneFilter(const ObjectRef& filter)
{
    toneFilter = filter;
    return true;
}

bool RayTracer::SetRangeFilter(const ObjectRef& filter)
{
    rangeFilter = filter;
    return true;
}

uint32_t RayTracer::GetFilmChannelType()
{
    return 1;
}

uint32_t RayTracer::GetLightCount()
{
    return 0;
}

String RayTracer::GetLightName(uint32_t)
{
    return String();
}

ChannelEntryArray& RayTracer::GetChannelNames(ChannelEntryArray& out)
{
    const uint32_t n = GetLightCount();
    out.Destroy();
    if (n == 0) {
        return out;
    }
    // A list that cannot be made stays empty.
    if (!out.Reserve(n)) {
        return out;
    }
    out.SetCount(n);
    const uint32_t type = GetFilmChannelType();
    try {
        for (uint32_t i = 0; i < n; ++i) {
            out[i].name = GetLightName(i);
            out[i].type = type;
            out[i].subtype = 1;
        }
    } catch (...) {
        out.Destroy();  // no partly filled list leaves
        throw;
    }
    return out;
}

ChannelEntryArray& RayTracer::GetOutputChannels(ChannelEntryArray& out)
{
    out.Destroy();
    return out;
}

double RayTracer::GetPreparedWeight()
{
    return 0.0;
}

bool RayTracer::GetPassResolution(uint32_t&, uint32_t&)
{
    return false;
}

bool RayTracer::GetTileSize(uint32_t&, uint32_t&)
{
    return false;
}

bool RayTracer::GetPartGrid(uint32_t&, uint32_t&)
{
    return false;
}

void RayTracer::WriteStatusLine(Film& film)
{
    const String name = GetClassName();
    film.SetEngineInfo(name.GetText(), 0, 0.0f, 0, 0);
}

bool RayTracer::QueryFlag(bool& out)
{
    out = false;
    return false;
}

String RayTracer::GetRequiredEnvironment()
{
    return String();
}

bool RayTracer::Render(Film&)
{
    return false;
}

bool RayTracer::FetchFilm(Film&)
{
    return false;
}

bool RayTracer::DeviceRequest(DeviceRequestRecord*, double, double, int32_t)
{
    return false;
}

bool RayTracer::ConvertFilmToImage(Film&, RgbPixelBuffer&, double&)
{
    return false;
}

bool RayTracer::LoadCacheFile(uint32_t, const String&)
{
    return false;
}

bool RayTracer::SaveCacheFile(uint32_t, const String&)
{
    return false;
}

bool RayTracer::LoadMapFile(uint32_t, const String&)
{
    return false;
}

bool RayTracer::SaveMapFile(uint32_t, const String&)
{
    return false;
}

bool RayTracer::NeedsMapFile(uint32_t)
{
    return false;
}

bool RayTracer::SetClientMode(bool, bool)
{
    return false;
}

void EnsureNullRayTracer(ObjectRef& slot)
{
    if (!slot) {
        slot.InitNew(new RayTracer());
    }
}

}  // namespace mireo
