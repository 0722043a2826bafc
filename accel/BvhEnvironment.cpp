// "BVH Environment": creation, life cycle, commands, parameters and the
// short environment operations. The candidate-hit operations the walks
// call are in CandidateHits.cpp.

#include "accel/BvhEnvironment.h"

#include <cfloat>
#include <cinttypes>
#include <cstdio>
#include <new>
#include <typeinfo>

#include "accel/BvhLevelBuild.h"
#include "scene/CameraSection.h"
#include "scene/EnvironmentServices.h"
#include "scene/Scene.h"
#include "core/foundation/Time.h"
#include "core/object/Camera.h"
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

const Camera& BvhEnvironment::RenderCamera()
{
    ObjectRef* slot = EnvironmentServices::Slot(engineContext.job.Get(), engineContext.kernel,
                                                 EnvironmentServices::JobSlot::Camera);
    if (slot == nullptr) {
        return SharedDefaultCamera();
    }
    if (!*slot) {
        slot->InitNew(new (std::nothrow) Camera());
    }
    const Object* camera = slot->Get();
    return camera != nullptr && camera->GetKind() == KindCamera ? static_cast<const Camera&>(*camera)
                                                                 : SharedDefaultCamera();
}

void BvhEnvironment::RenderSceneTime(float& time, uint32_t& frameRate)
{
    time = 0.0f;
    frameRate = 24;
    ObjectRef* slot = EnvironmentServices::Slot(engineContext.job.Get(), engineContext.kernel,
                                                 EnvironmentServices::JobSlot::Scene);
    if (slot == nullptr) {
        return;
    }
    if (!*slot) {
        slot->InitNew(new (std::nothrow) Scene());
    }
    if (const auto* scene = dynamic_cast<const Scene*>(slot->Get())) {
        time = scene->time;
        frameRate = scene->frameRate;
    }
}

void BvhEnvironment::CopyCameraClipping()
{
    const Camera& camera = RenderCamera();
    nearClipEnabled = camera.IsNearClipEnabled();
    farClipEnabled = camera.IsFarClipEnabled();
    nearClipDistance = double(camera.NearClipDistance());
    farClipDistance = double(camera.FarClipDistance());
    float time = 0.0f;
    uint32_t frameRate = 0;
    RenderSceneTime(time, frameRate);
    Frame view;
    camera.GetFrameAtTime(view, time);
    for (int k = 0; k < 3; ++k) {
        viewDirection[k] = double(view.axisZ[k]);
    }

    clipPlanesEnabled = false;
    clipPlanesBounded = false;
    clipPlaneCount = 0;
    clipPlanes.Destroy();
    const CameraSectionArray* sections = camera.GetSections();
    if (sections == nullptr) {
        return;
    }
    uint32_t enabled = 0;
    bool bounded = false;
    for (const CameraSection& section : *sections) {
        if (section.enabled) {
            ++enabled;
            bounded = bounded || section.uConstraint || section.vConstraint;
        }
    }
    if (enabled == 0) {
        return;
    }
    const uint32_t planeCount = bounded ? 3 * enabled : enabled;
    Array<float> planes;
    if (!planes.Reserve(4 * planeCount)) {
        return;
    }
    planes.SetCount(4 * planeCount);
    auto fill = [&planes](uint32_t plane, const float axis[3], const float origin[3], bool used) {
        float* out = &planes[4 * plane];
        for (int k = 0; k < 3; ++k) {
            out[k] = used ? axis[k] : 0.0f;
        }
        out[3] = used ? -(axis[0] * origin[0] + axis[1] * origin[1] + axis[2] * origin[2]) : 0.0f;
    };
    uint32_t k = 0;
    for (const CameraSection& section : *sections) {
        if (!section.enabled) {
            continue;
        }
        const Frame& frame = section.frame;
        fill(k, frame.axisZ, frame.origin, true);
        if (bounded) {
            fill(enabled + 2 * k, frame.axisX, frame.origin, section.uConstraint);
            fill(enabled + 2 * k + 1, frame.axisY, frame.origin, section.vConstraint);
        }
        ++k;
    }
    clipPlanesEnabled = true;
    clipPlanesBounded = bounded;
    clipPlaneCount = enabled;
    clipPlanes = static_cast<Array<float>&&>(planes);
}

bool BvhEnvironment::ComputePlainScene() const
{
    if (topLevel.unbaked.positions != nullptr || topLevel.objects.Count() != 0) {
        return false;
    }
    for (const GatheredModelEntry& entry : gatheredModels) {
        const Model& model = OrDefault<Model>(entry.model);
        const uint32_t flags = model.GetFlags();
        if ((flags & kEnabled) == 0 || (flags & (kVisible | kShadowCaster)) == 0) {
            continue;
        }
        if (OrDefault<Surface>(model.SurfaceSlot()).GetShape().GetShapeType() != 18) {
            continue;
        }
        if ((flags & kOneSided) != 0 || (flags & (kUnclipped | kVisible | kShadowCaster)) !=
                                             (kUnclipped | kVisible | kShadowCaster)) {
            return false;
        }
    }
    return true;
}

bool BvhEnvironment::FinishKeptBuild()
{
    ready = true;
    initialised = true;
    if ((modeFlags & 0x80000000u) != 0) {
        firstMarkedModelIndex = -1;
        for (uint32_t i = 0; i < gatheredModels.Count(); ++i) {
            const uint32_t flags = OrDefault<Model>(gatheredModels[i].model).GetFlags();
            if ((flags & kEnabled) != 0 && (flags & (kVisible | kShadowCaster)) != 0 &&
                (flags & kShadowCatcher) != 0) {
                firstMarkedModelIndex = int32_t(i);
                break;
            }
        }
    }
    return true;
}

bool BvhEnvironment::Build(const ObjectRefArray& models, const ObjectRefArray* lightSlots, bool convertEmitters,
                           uint8_t option, bool displacement, bool areaFactors, uint32_t layerMask)
{
    if (initialised) {
        EnvironmentServices::WriteLog(engineContext.kernel, "Warning: Environment already initialized.\n");
        return false;
    }
    CopyCameraClipping();
    rayCount = hitCount = occlusionRayCount = occludedCount = 0;
    stamp = 0;
    statistics = BvhBuildStatistics();

    // Quick paths: nothing that the levels hold has changed.
    const uint32_t changes = modeFlags & kRebuildBits;
    const bool gathered = gatheredModels.Count() != 0;
    if (changes == 0 && gathered) {
        if ((modeFlags & 0x80000u) != 0) {
            SortEmittingModels(areaFactors);
        }
        if ((modeFlags & 0x100000u) != 0) {
            ResetCollectedObjects(lightSlots, layerMask);
        }
        return FinishKeptBuild();
    }
    if (changes == 0x10000u) {
        plainScene = ComputePlainScene();
        return FinishKeptBuild();
    }
    if ((changes == 0x10000000u || changes == 0x10010000u) && gathered) {
        ResetCollectedObjects(lightSlots, layerMask);
        if ((modeFlags & 0x10000u) != 0) {
            plainScene = ComputePlainScene();
        }
        return FinishKeptBuild();
    }

    modeFlags |= kRebuildBits;
    if (cacheLocked && !cacheDirty) {
        if (threadCount != topLevel.frameCacheThreadCount) {
            SizeThreadCaches(*this);
        }
        return FinishKeptBuild();
    }
    if (cacheLocked) {
        cacheDirty = false;
    }
    const bool verbose = (modeFlags & kReportBit) != 0;
    uint32_t start = 0;
    if (verbose) {
        EnvironmentServices::WriteLog(engineContext.kernel, "Building Environment... ");
        start = GetMilliseconds();
    }
    ReleaseLists();
    FillEnvironmentFromModels(models, convertEmitters, areaFactors, layerMask);
    CollectObjects(lightSlots, layerMask);
    displacementEnabled = displacement;
    displacedFlagMask = displacement ? 0x40000u : 0u;
    buildOption = option;

    bool ok = true;
    if (!EnvironmentServices::SkipsPreparation(engineContext.job.Get())) {
        ok = PrepareScene(start);
    }
    if (!ok && verbose) {
        EnvironmentServices::WriteLog(engineContext.kernel, "aborted.\n");
    }
    if (topLevel.unbaked.positions == nullptr) {
        // The triangles live in the node store now.
        topLevel.inner = nullptr;
    }
    initialised = true;
    if (ok) {
        ready = true;
        return true;
    }
    // An unfinished build is never kept, locked or not.
    cacheDirty = true;
    DropBuild();
    return false;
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
