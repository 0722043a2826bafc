// "BVH Environment": creation, life cycle, commands, parameters and the
// short environment operations. The candidate-hit operations the walks
// call are in CandidateHits.cpp.

#include "accel/BvhEnvironment.h"

#include <cfloat>
#include <cinttypes>
#include <cstdio>
#include <new>
#include <typeinfo>

#include "scene/EnvironmentServices.h"
#include "core/object/Matrix.h"
#include "core/object/Model.h"
#include "core/object/Surface.h"
#include "core/object/Variant.h"

namespace mireo {

namespace {

Kernel*& ClassKernel()
{
    static Kernel* kernel = nullptr;
    return kernel;
}

}  // namespace

BvhEnvironment::BvhEnvironment()
{
    engineContext.kernel = ClassKernel();
    innerEnvironment.SetThreadCount(1);
    SetName(String(kClassName));
}

BvhEnvironment::~BvhEnvironment()
{
    ReleaseBuildData();
}

BvhEnvironment* BvhEnvironment::Create()
{
    return new (std::nothrow) BvhEnvironment();
}

bool BvhEnvironment::SetKernel(Kernel* kernel)
{
    ClassKernel() = kernel;
    return kernel != nullptr;
}

uint8_t* BvhEnvironment::RunningByte() const
{
    return EnvironmentServices::RunningByte(engineContext.job.Get());
}

void BvhEnvironment::ReleaseBuildData()
{
    topLevel.Clear();
    faceOrigins.Destroy();
    innerModelMap.Destroy();
}

bool BvhEnvironment::Shutdown()
{
    if (!initialised) {
        return false;
    }
    if (cacheLocked) {
        initialised = false;
        return true;
    }
    if ((modeFlags & kReleaseOnDrop) != 0) {
        ReleaseBuildData();
        innerEnvironment.ReleaseLists();
    }
    return Environment::Shutdown();
}

void BvhEnvironment::ReleaseReferences()
{
    ReleaseBuildData();
    Environment::ReleaseReferences();
    innerEnvironment.ReleaseLists();
    planeModelIndex = -1;
    planeHeight = 0.0f;
    firstMarkedModelIndex = -1;
}

bool BvhEnvironment::StopBuilding()
{
    if (!engineContext.job) {
        return false;  // the default job's byte is never cleared
    }
    uint8_t* running = RunningByte();
    if (*running == 0) {
        return false;
    }
    *running = 0;
    return true;
}

float BvhEnvironment::GetProgress(String* stage)
{
    if (stage != nullptr) {
        if (threadCount < 2) {
            *stage = String("Building Environment");
        } else {
            char text[64];
            std::snprintf(text, sizeof text, "Building Environment (Threads: %d)", int(threadCount));
            *stage = String(text);
        }
    }
    return 0.0f;
}

StringArray BvhEnvironment::GetMessageNames(ObjectStack* stack)
{
    (void)stack;
    StringArray names;
    names.Append(String(cacheLocked ? "Reset Cache" : "Lock Cache"));
    return names;
}

bool BvhEnvironment::Message(const String& text, ObjectStack* stack)
{
    (void)stack;
    if (text == "Reset Cache") {
        cacheLocked = false;
        cacheDirty = true;
        return true;
    }
    if (text == "Lock Cache") {
        cacheLocked = true;
        return true;
    }
    if (text == "Stop Building") {
        return StopBuilding();
    }
    return false;
}

bool BvhEnvironment::GetParameter(const String& name, Variant& value, ObjectStack* stack)
{
    (void)stack;
    if (!(name == "Accelerator Info") || stamp == 0) {
        return false;
    }
    const BvhBuildStatistics& s = statistics;
    char text[512];
    std::snprintf(text, sizeof text,
                  "Stamp: %" PRIu64 ", Polys: %" PRIu64 ", Objects: %" PRIu64 ", Parametric: %" PRIu64
                  ", Moving: %" PRIu64 ", Displaced: %" PRIu64 ", Clipped: %" PRIu64 ", Instances: %" PRIu64
                  ", Portals: %" PRIu64 ", Nodes: %" PRIu64 ", Leaves: %" PRIu64 ", Cache Level: %" PRIu64,
                  stamp, s.polys, s.objects, s.parametric, s.moving, s.displaced, s.clipped, s.instances, s.portals,
                  s.nodes, s.leaves, s.cacheLevel);
    value = Variant::FromText(text);
    return true;
}

uint32_t MemoryLimitFromValue(const Variant& value)
{
    switch (value.GetKind()) {
    case VariantKind::Boolean:
        return value.BooleanValue() != 0 ? 1u : 0u;
    case VariantKind::Integer:
        return uint32_t(value.IntegerValue());
    case VariantKind::Real:
        return uint32_t(int32_t(value.RealValue()));
    case VariantKind::String: {
        int number = 0;
        return std::sscanf(value.GetString().GetText(), "%d", &number) == 1 ? uint32_t(number) : 0u;
    }
    case VariantKind::Matrix: {
        const Matrix& matrix = value.GetMatrix();
        if (matrix.GetSlotCount() == 1 && matrix.GetRows() * matrix.GetColumns() >= 1) {
            return uint32_t(int32_t(matrix.At(0, 0)));
        }
        return 0;
    }
    default:
        return 0;
    }
}

bool BvhEnvironment::SetParameter(const String& name, const Variant& value, ObjectStack* stack)
{
    (void)stack;
    if (!(name == "Memory Limit")) {
        return false;
    }
    memoryLimit = MemoryLimitFromValue(value);
    return true;
}

bool BvhEnvironment::SetCacheLocked(bool locked)
{
    cacheLocked = locked;
    return true;
}

bool BvhEnvironment::Build(const ObjectRefArray& models, const ObjectRefArray* lightSlots, bool convertEmitters,
                           uint8_t option, bool displacement, bool areaFactors, uint32_t layerMask)
{
    if (initialised) {
        EnvironmentServices::WriteLog(engineContext.kernel, "Warning: Environment already initialized.\n");
        return false;
    }
    rayCount = hitCount = occlusionRayCount = occludedCount = 0;
    if (cacheLocked && !cacheDirty && ready) {
        // The locked build is kept over renders.
        initialised = true;
        return true;
    }
    ReleaseBuildData();
    innerEnvironment.ReleaseLists();
    statistics = BvhBuildStatistics();
    if (!Environment::Build(models, lightSlots, convertEmitters, option, displacement, areaFactors, layerMask)) {
        return false;
    }
    if (*RunningByte() == 0) {
        // Stopped: the environment stays dropped.
        Environment::Shutdown();
        return false;
    }
    threadScratch.Destroy();
    threadScratch.Grow(threadCount);
    cacheDirty = false;
    ++stamp;
    ready = true;
    return true;
}

void BvhEnvironment::SetThreadCount(uint32_t count)
{
    threadCount = count;
    innerEnvironment.SetThreadCount(count);
}

bool BvhEnvironment::SetControl(const Ref<PlainRefCounted>& job)
{
    engineContext.job = job;
    innerEnvironment.SetControl(job);
    return true;
}

bool BvhEnvironment::IsSameSurface(int32_t a, int32_t b) const
{
    if (a < 0 || b < 0 || uint32_t(a) >= faceOrigins.Count() || uint32_t(b) >= faceOrigins.Count()) {
        return false;
    }
    const FaceOrigin& first = faceOrigins[uint32_t(a)];
    const FaceOrigin& second = faceOrigins[uint32_t(b)];
    if (first.modelIndex != second.modelIndex || first.modelIndex >= gatheredModels.Count()) {
        return false;
    }
    const Model& model = OrDefault<Model>(gatheredModels[first.modelIndex].model);
    const Surface& surface = OrDefault<Surface>(model.SurfaceSlot());
    if (typeid(surface) == typeid(Surface)) {
        return first.faceIndex == second.faceIndex;
    }
    return surface.IsSameFace(first.faceIndex, second.faceIndex);
}

bool BvhEnvironment::GetBounds(float minimum[3], float maximum[3]) const
{
    float topMinimum[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, topMaximum[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    float innerMinimum[3], innerMaximum[3];
    const bool top = topLevel.GetBounds(topMinimum, topMaximum);
    const bool inner = innerEnvironment.GetBounds(innerMinimum, innerMaximum);
    for (int k = 0; k < 3; ++k) {
        minimum[k] = topMinimum[k] < innerMinimum[k] ? topMinimum[k] : innerMinimum[k];
        maximum[k] = topMaximum[k] > innerMaximum[k] ? topMaximum[k] : innerMaximum[k];
    }
    return top && inner;
}

int32_t BvhEnvironment::GetBuildLimits(float* height) const
{
    if (height != nullptr) {
        *height = planeHeight;
    }
    return planeModelIndex;
}

}  // namespace mireo
