// The BVH Environment's scene preparation: the gathered models are sorted
// into the merged world-space mesh of the top level, placed objects with
// shared sub-levels (moving, displaced and much instanced meshes) and the
// inner Raw Environment (every shape that is not a triangle mesh); then
// the levels are built and, when asked, the build report is written.

#include <algorithm>
#include <cfloat>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "accel/BvhEnvironment.h"
#include "accel/BvhLevelBuild.h"
#include "accel/BvhTraversal.h"
#include "accel/GatheredModels.h"
#include "accel/MergedMesh.h"
#include "core/foundation/Time.h"
#include "core/object/Camera.h"
#include "core/object/Model.h"
#include "core/object/PositionModifier.h"
#include "core/object/Surface.h"
#include "scene/EnvironmentServices.h"

namespace mireo {

namespace {

constexpr uint32_t kTriangleMeshType = 18;
constexpr uint32_t kPlaneType = 1;
constexpr uint32_t kLastMapChannel = 527;
constexpr uint32_t kInstanceFaceThreshold = 128;

bool TakesPart(uint32_t flags)
{
    return (flags & Environment::kEnabled) != 0 &&
           (flags & (Environment::kVisible | Environment::kShadowCaster)) != 0;
}

Model* ModelAt(const GatheredModelEntry& entry)
{
    Object* object = entry.model.Get();
    return object != nullptr && object->GetKind() == KindModel ? static_cast<Model*>(object) : nullptr;
}

// The model's surface; a model without one is given an empty base surface.
Surface& SurfaceOf(Model& model)
{
    ObjectRef& slot = model.SurfaceSlot();
    if (!slot) {
        slot.InitNew(new (std::nothrow) Surface());
    }
    Object* surface = slot.Get();
    if (surface == nullptr || surface->GetKind() != KindSurface) {
        return SharedNullSurface();
    }
    return static_cast<Surface&>(*surface);
}

// The faces a model shows: its surface's face list, or all of the shape's.
uint32_t ShownFaceCount(const Surface& surface, const Shape& shape)
{
    const UIntArray* faces = surface.GetFaceSubset();
    return faces != nullptr ? faces->Count() : shape.FaceCount();
}

// Whether an allocation of that many bytes would succeed now.
bool CanAllocate(uint64_t bytes)
{
    if (bytes == 0) {
        return true;
    }
    if (bytes > SIZE_MAX) {
        return false;
    }
    void* probe = std::malloc(size_t(bytes));
    std::free(probe);
    return probe != nullptr;
}

// The box a moving object covers over [t0, t1] in the top level's space:
// its sub-level's box carried by the object's frame at times 0.001 apart
// (at most 4096 samples, and the end time itself).
void SweepPlacedObject(float minimum[3], float maximum[3], float t0, float t1, const Frame* frame,
                       const PositionModifier* motion, const Model* movingModel)
{
    const float low[3] = {minimum[0], minimum[1], minimum[2]};
    const float high[3] = {maximum[0], maximum[1], maximum[2]};
    for (int k = 0; k < 3; ++k) {
        minimum[k] = FLT_MAX;
        maximum[k] = -FLT_MAX;
    }
    if (!(t0 <= t1)) {
        return;
    }
    const Frame& placement = frame != nullptr ? *frame : Frame::Identity;
    const float step = std::max(0.001f, (t1 - t0) / 4096.0f);
    auto add = [&](float time) {
        Frame at;
        EvaluateLevelObjectFrame(at, placement, time, motion, movingModel);
        for (int corner = 0; corner < 8; ++corner) {
            const float p[3] = {(corner & 1) ? high[0] : low[0], (corner & 2) ? high[1] : low[1],
                                (corner & 4) ? high[2] : low[2]};
            float q[3];
            at.TransformPoint(q, p);
            for (int k = 0; k < 3; ++k) {
                minimum[k] = std::fmin(minimum[k], q[k]);
                maximum[k] = std::fmax(maximum[k], q[k]);
            }
        }
    };
    uint32_t samples = 0;
    for (float t = t0; t < t1 && samples < 4096; ++samples) {
        add(t);
        const float next = t + step;
        if (!(next > t)) {
            break;
        }
        t = next;
    }
    add(t1);
}

// What the survey of the enabled meshes counts.
struct Survey {
    uint64_t vertices = 0;
    uint64_t faces = 0;
    uint64_t displacedTriangles = 0;
    uint32_t portals = 0;
    uint32_t clipped = 0;
    uint32_t displaced = 0;
    uint32_t notVisible = 0;
    uint32_t notCaster = 0;
    uint32_t instanceSurfaces = 0;
    uint32_t moving = 0;
};

void WriteReport(Kernel* kernel, const BvhBuildStatistics& s, uint32_t elapsed)
{
    char line[256];
    std::snprintf(line, sizeof line, "done. (%u.%03u seconds)\n", elapsed / 1000, elapsed % 1000);
    EnvironmentServices::WriteLog(kernel, line);
    std::snprintf(line, sizeof line, "- Polys: %" PRIu64 ", Objects: %" PRIu64 ", Parametric: %" PRIu64 "\n",
                  s.polys, s.objects, s.parametric);
    EnvironmentServices::WriteLog(kernel, line);
    std::snprintf(line, sizeof line, "- Moving: %" PRIu64 ", Displaced: %" PRIu64 ", Clipped: %" PRIu64 "\n",
                  s.moving, s.displaced, s.clipped);
    EnvironmentServices::WriteLog(kernel, line);
    std::snprintf(line, sizeof line, "- Instances: %" PRIu64 ", Portals: %" PRIu64 "\n", s.instances, s.portals);
    EnvironmentServices::WriteLog(kernel, line);
    std::snprintf(line, sizeof line, "- Nodes: %" PRIu64 ", Leaves: %" PRIu64 ", Cache Level: %s\n", s.nodes,
                  s.leaves, s.cacheLevel == 1 ? "Normal" : "None");
    EnvironmentServices::WriteLog(kernel, line);
}

}  // namespace

bool BvhEnvironment::PrepareScene(uint32_t startTime)
{
    const bool report = (modeFlags & kReportBit) != 0;
    Kernel* kernel = engineContext.kernel;
    const uint8_t* abort = engineContext.job ? RunningByte() : nullptr;
    auto stopped = [this] { return *RunningByte() == 0; };
    auto fail = [this] {
        ReleaseLists();
        return false;
    };

    Ref<TriangleMeshShape> merged = MergedMesh::InitRenderMeshObject();
    if (!merged) {
        return fail();
    }
    const Camera& camera = RenderCamera();
    const float shutter = camera.ShutterTime();
    const bool motionBlur = buildOption != 0 && shutter > 0.0f;
    float sceneTime = 0.0f;
    uint32_t frameRate = 24;
    RenderSceneTime(sceneTime, frameRate);
    if (motionBlur) {
        motionEnabled = true;
    } else {
        PrepareModelTransforms(sceneTime);
    }
    planeModelIndex = -1;
    planeHeight = 0.0f;
    firstMarkedModelIndex = -1;

    const uint32_t count = gatheredModels.Count();
    primitiveOffsets.Destroy();
    if (count != 0 && !primitiveOffsets.Reserve(count)) {
        return fail();
    }
    primitiveOffsets.SetCount(count);
    for (uint32_t& offset : primitiveOffsets) {
        offset = 0xFFFFFFFFu;
    }

    // Survey of the enabled meshes.
    Survey survey;
    for (uint32_t i = 0; i < count; ++i) {
        Model* model = ModelAt(gatheredModels[i]);
        if (model == nullptr || !TakesPart(model->GetFlags())) {
            continue;
        }
        Surface& surface = SurfaceOf(*model);
        surface.SetCounter(0);
        const Shape& shape = surface.GetShape();
        if (shape.GetShapeType() != kTriangleMeshType) {
            continue;
        }
        const uint32_t flags = model->GetFlags();
        const uint64_t faces = ShownFaceCount(surface, shape);
        const bool displaced = GatheredModels::IsDisplaced(*this, i);
        const bool moving = bool(model->MotionSlot());
        survey.vertices += shape.VertexCount();
        survey.faces += faces;
        survey.portals += (flags & kOneSided) != 0 ? 1 : 0;
        survey.clipped += (flags & kUnclipped) == 0 ? 1 : 0;
        survey.displaced += displaced ? 1 : 0;
        survey.notVisible += (flags & kVisible) == 0 ? 1 : 0;
        survey.notCaster += (flags & kShadowCaster) == 0 ? 1 : 0;
        survey.instanceSurfaces += surface.GetInstanceTarget() != nullptr ? 1 : 0;
        survey.moving += moving ? 1 : 0;
        const Model* source = i < sourceModels.Count() ? sourceModels[i] : nullptr;
        const bool package = source != nullptr && source->GetInstanceCount() > 1;
        if (surface.GetInstanceTarget() != nullptr || package || (motionBlur && moving) || displaced) {
            survey.displacedTriangles += uint64_t(GatheredModels::GetDisplacementVertexFactor(*this, i)) * faces;
        }
    }

    // Memory policy.
    const uint64_t probe =
        (survey.vertices + survey.faces) * (survey.faces > largeSceneFaceLimit ? 240u : 48u);
    const bool instancing = probe > 0xFFFFFFFFu || (memoryLimit != 0 && survey.faces * 52 > memoryLimit) ||
                            !CanAllocate(probe);
    if (instancing && report) {
        EnvironmentServices::WriteLog(kernel, "Note: activating instancing mode for saving memory.\n");
    }
    bool precomputedDisplacement = true;
    if (survey.displacedTriangles > displacedTriangleLimit) {
        precomputedDisplacement = false;
        if (report) {
            EnvironmentServices::WriteLog(kernel, "Note: computing displacement on the fly for saving memory.\n");
        }
    }

    // Use counts: how many enabled models show each surface, directly or
    // through instances of it.
    if (instancing && survey.instanceSurfaces > 0) {
        for (uint32_t i = 0; i < count; ++i) {
            Model* model = ModelAt(gatheredModels[i]);
            if (model != nullptr && TakesPart(model->GetFlags())) {
                Surface& surface = SurfaceOf(*model);
                surface.SetCounter(surface.GetCounter() + 1);
            }
        }
    }

    // Which meshes become placed objects. The merged sizes are planned from
    // these decisions, so that merged ids stay below the first instanced id.
    auto instanced = [&](uint32_t i, const Model& model, uint32_t faces) {
        uint32_t multiplier = 1;
        if (instancing && GatheredModels::GetInstanceMultiplier(*this, i, multiplier) &&
            uint64_t(faces) * multiplier > kInstanceFaceThreshold) {
            return true;
        }
        return (motionBlur && bool(model.MotionSlot())) || GatheredModels::IsDisplaced(*this, i);
    };
    uint64_t plannedVertices = 0;
    uint64_t plannedFaces = 0;
    for (uint32_t i = 0; i < count; ++i) {
        Model* model = ModelAt(gatheredModels[i]);
        if (model == nullptr || !TakesPart(model->GetFlags())) {
            continue;
        }
        const Surface& surface = SurfaceOf(*model);
        const Shape& shape = surface.GetShape();
        if (shape.GetShapeType() != kTriangleMeshType) {
            continue;
        }
        const uint32_t faces = ShownFaceCount(surface, shape);
        if (!instanced(i, *model, faces)) {
            plannedVertices += shape.VertexCount();
            plannedFaces += faces;
        }
    }
    if (plannedFaces > 0x7FFFFFFFu / 3 || plannedVertices > 0x7FFFFFFFu) {
        // More than one merged mesh can number.
        return fail();
    }
    mergedFaceCount = uint32_t(plannedFaces);
    faceOrigins.Destroy();
    if (!merged->vertexList.Reserve(uint32_t(plannedVertices)) ||
        !merged->indexList.Reserve(3 * uint32_t(plannedFaces)) || !faceOrigins.Reserve(uint32_t(plannedFaces))) {
        return fail();
    }
    merged->vertexList.SetCount(0);
    merged->indexList.SetCount(0);
    faceOrigins.SetCount(0);

    // Placement.
    uint32_t mergedCounter = 0;
    uint32_t instancedCounter = mergedFaceCount;
    uint32_t instances = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const GatheredModelEntry& entry = gatheredModels[i];
        Model* model = ModelAt(entry);
        if (model == nullptr || !TakesPart(model->GetFlags())) {
            continue;
        }
        const uint32_t flags = model->GetFlags();
        if (firstMarkedModelIndex == -1 && (flags & kShadowCatcher) != 0) {
            firstMarkedModelIndex = int32_t(i);
        }
        Surface& surface = SurfaceOf(*model);
        Shape& shape = surface.GetShape();
        if (shape.GetShapeType() != kTriangleMeshType) {
            if (planeModelIndex == -1 && shape.GetShapeType() == kPlaneType && (flags & kVisible) != 0) {
                planeModelIndex = int32_t(i);
                planeHeight = GetPlaneHeight(i);
            }
            continue;
        }
        const UIntArray* faceList = surface.GetFaceSubset();
        const uint32_t faces = ShownFaceCount(surface, shape);
        const Frame& frame = entry.frame != nullptr ? *entry.frame : Frame::Identity;
        if (!instanced(i, *model, faces)) {
            primitiveOffsets[i] = mergedCounter;
            if (faces == 0) {
                continue;
            }
            const uint32_t vertices = shape.VertexCount();
            const uint32_t base = merged->vertexList.Count();
            for (uint32_t v = 0; v < vertices; ++v) {
                float local[3], world[3];
                shape.GetVertex(v, local);
                frame.TransformPoint(world, local);
                if (!merged->vertexList.Append(Point3D{world[0], world[1], world[2]})) {
                    return fail();
                }
            }
            if (vertices == 0) {
                // Faces without vertices: one point for them all, so that
                // they stay numbered and never meet a ray.
                if (!merged->vertexList.Append(Point3D{frame.origin[0], frame.origin[1], frame.origin[2]})) {
                    return fail();
                }
            }
            const uint32_t limit = vertices == 0 ? 1 : vertices;
            for (uint32_t n = 0; n < faces; ++n) {
                const uint32_t f = faceList != nullptr ? (*faceList)[n] : n;
                uint32_t triple[3] = {0, 0, 0};
                const bool valid = f < shape.FaceCount() && shape.GetFaceIndices(f, triple) == 3 &&
                                   triple[0] < limit && triple[1] < limit && triple[2] < limit;
                if (!valid) {
                    // A broken face keeps its number as a single point.
                    triple[0] = triple[1] = triple[2] = 0;
                }
                if (!MergedMesh::AppendTriangle(*merged, base + triple[0], base + triple[1], base + triple[2]) ||
                    !faceOrigins.Append(FaceOrigin{i, f})) {
                    return fail();
                }
            }
            mergedCounter += faces;
            continue;
        }
        primitiveOffsets[i] = instancedCounter;
        if (faces == 0) {
            continue;
        }
        Ref<Shape> held(&shape);
        const bool moving = motionBlur && bool(model->MotionSlot());
        const PositionModifier* motion =
            moving ? &OrDefault<PositionModifier>(static_cast<const ObjectRef&>(model->MotionSlot())) : nullptr;
        static const Point2DList noChannel;
        const Array<Point2DList>& channels = surface.GetMapChannelsConst();
        const Point2DList* channel =
            channels.Count() != 0 ? &channels[std::min(channels.Count(), kLastMapChannel) - 1] : &noChannel;
        DisplacementSettings record;
        const DisplacementSettings* displacement = MakeDisplacementRecord(i, record, precomputedDisplacement);
        topLevel.AddObject(held, entry.frame, i, instancedCounter, faceList, motion, moving ? model : nullptr,
                           channel, displacement, true, threadCount, abort, true);
        if (stopped()) {
            return fail();
        }
        instancedCounter += faces;
        ++instances;
    }

    // Sub-levels.
    if (topLevel.subLevels.Count() != 0) {
        BuildSubLevels(*this);
        if (stopped()) {
            return fail();
        }
        DropEmptySubLevels(topLevel);
    }
    primitiveIdCount = std::max(mergedCounter, instancedCounter);

    // What the hierarchy does not hold goes to the inner environment.
    for (uint32_t i = 0; i < count; ++i) {
        const GatheredModelEntry& entry = gatheredModels[i];
        Model* model = ModelAt(entry);
        if (model == nullptr || !TakesPart(model->GetFlags())) {
            continue;
        }
        const Surface& surface = SurfaceOf(*model);
        if (surface.GetShape().GetShapeType() == kTriangleMeshType) {
            continue;
        }
        if (innerEnvironment.AddGatheredModel(entry)) {
            primitiveOffsets[i] = mergedCounter;
            innerModelMap.Append(i);
            mergedCounter += surface.FaceCount();
        }
    }

    sourceModels.Destroy();
    topLevel.inner = Ref<Shape>(merged.Get());
    merged = nullptr;

    // The triangle records need about two records' room per merged face.
    const uint32_t mergedFaces = topLevel.inner->FaceCount();
    const bool cache = CanAllocate(uint64_t(mergedFaces) * 2 * 52);
    if (!cache && report) {
        EnvironmentServices::WriteLog(kernel, "Note: dropping cache for saving memory.\n");
    }
    if (motionBlur) {
        const float t0 = sceneTime;
        const float t1 = t0 + float(frameRate) * shutter;
        ComputeMotionBounds(topLevel, SweepPlacedObject, t0, t1);
    }
    if (!BuildLevel(topLevel, cache, threadCount, abort)) {
        return fail();
    }
    SizeThreadCaches(*this);
    innerEnvironment.ClearBuildModels();
    innerEnvironment.indexMap = &innerModelMap;
    const bool baked = topLevel.unbaked.positions == nullptr;
    plainScene = baked && topLevel.objects.Count() == 0 && survey.portals == 0 && survey.clipped == 0 &&
                 survey.notVisible == 0 && survey.notCaster == 0;

    if (report) {
        BvhBuildStatistics& s = statistics;
        s.polys = CountLevelFaces(topLevel);
        s.objects = count;
        s.parametric = innerEnvironment.gatheredModels.Count();
        s.moving = motionBlur ? survey.moving : 0;
        s.displaced = survey.displaced;
        s.clipped = survey.clipped;
        s.instances = instances;
        s.portals = survey.portals;
        s.nodes = CountLevelNodes(topLevel);
        s.leaves = CountLevelLeaves(topLevel);
        s.cacheLevel = baked ? 1 : 0;
        const uint32_t now = GetMilliseconds();
        WriteReport(kernel, s, now - startTime);
        stamp = now;
    }
    return true;
}

}  // namespace mireo
