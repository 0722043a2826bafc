#include "core/object/RayTracer.h"

#include "core/object/Film.h"

namespace mireo {

ObjectKind RayTracer::GetKind() const
{
    return KindRayTracer;
}

bool RayTracer::InitializeWorker(const Ref<EngineThreadState>&, uint32_t index, uint32_t seedBase)
{
    return Initialize(index, seedBase);
}

bool RayTracer::Initialize(uint32_t, uint32_t)
{
    return true;
}

Ref<EngineThreadState>& RayTracer::CreateThreadState(Ref<EngineThreadState>& out)
{
    out.ResetNew(new EngineThreadState(this));
    return out;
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

uint32_t RayTracer::GetRenderMode()
{
    return 0;
}

String RayTracer::GetRequiredEnvironment()
{
    return String();
}

bool RayTracer::Render(Film&)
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
