#include "accel/BvhLevelBuild.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "accel/BvhBuildThread.h"
#include "accel/BvhBuilder.h"
#include "accel/BvhEnvironment.h"
#include "accel/BvhLevel.h"
#include "accel/FaceIndexProxy.h"
#include "core/object/Shape.h"

namespace mireo {

namespace {

constexpr uint32_t kFaceIndexProxyType = 24;

bool Stopped(const uint8_t* running)
{
    return running != nullptr && __atomic_load_n(running, __ATOMIC_RELAXED) == 0;
}

// The index triples of the level's shape; a face subset builds them into a
// buffer handed out through owned (freed by the caller with delete[]).
const uint32_t* TriangleIndicesOf(const Shape& shape, uint32_t*& owned)
{
    owned = nullptr;
    if (shape.GetShapeType() == kFaceIndexProxyType) {
        return static_cast<const FaceIndexProxy&>(shape).TriangleIndices(owned);
    }
    return shape.IndexData();
}

// Whether every face's three corner normals are equal (no faces: true).
bool AllFacesFlat(const AcceleratorScene& level, uint32_t faces)
{
    for (uint32_t f = 0; f < faces; ++f) {
        float n[3][3];
        level.GetFaceNormals(f, n);
        for (int c = 0; c < 3; ++c) {
            if (!(n[0][c] == n[1][c] && n[0][c] == n[2][c])) {
                return false;
            }
        }
    }
    return true;
}

AcceleratorScene& SubLevelAt(AcceleratorScene& top, uint32_t i)
{
    Ref<AcceleratorScene>& slot = top.subLevels[i];
    if (!slot) {
        slot.ResetNew(new BvhLevel());
    }
    return *slot;
}

void SizeLevelCaches(AcceleratorScene& level, uint32_t threads)
{
    level.frameCaches.Destroy();
    level.frameCaches.Grow(threads);
    level.frameCacheThreadCount = threads;
    for (uint32_t i = 0; i < level.subLevels.Count(); ++i) {
        SizeLevelCaches(SubLevelAt(level, i), threads);
    }
}

}  // namespace

bool BuildLevel(AcceleratorScene& level, bool bake, uint32_t threads, const uint8_t* running)
{
    for (PartIndexList& list : level.partIndexLists) {
        list.indices.Destroy();
        list.extra = 0;
    }
    level.workArray.Destroy();
    BvhNodeStore::Release(level.nodeStore);

    DisplacementSettings& displacement = level.displacement;
    if (displacement.IsDisplaced()) {
        bake = false;
        const uint32_t faces = level.FaceCount();
        if (displacement.heightsCached != 0) {
            // The bounds pass fills the samples; a level of 0 samples as 1.
            const uint32_t n = displacement.subdivision == 0 ? 1 : displacement.subdivision;
            const uint64_t stride =
                displacement.gridStored != 0 ? uint64_t(DisplacementSettings::GridPointCount(n)) + 2 : 2;
            const uint64_t size = uint64_t(faces) * stride;
            displacement.heights.Destroy();
            if (size <= UINT32_MAX / 2) {
                displacement.heights.Resize(uint32_t(size), 0);
                displacement.heights.SetCount(uint32_t(size));
            }
            displacement.flatNormals = 1;
        } else {
            displacement.heights.Destroy();
            displacement.gridStored = 0;
            displacement.flatNormals = AllFacesFlat(level, faces) ? 1 : 0;
        }
        if (Stopped(running)) {
            return false;
        }
    }
    const uint32_t faces = level.FaceCount();
    level.workArray.Destroy();

    const Shape* shape = level.inner.Get();
    if (!bake) {
        UnbakedMesh& mesh = level.unbaked;
        const float* textureCoordinates = mesh.textureCoordinates;
        const uint8_t cornerCoordinates = mesh.cornerTextureCoordinates;
        mesh.Clear();
        if (shape != nullptr) {
            uint32_t* owned = nullptr;
            mesh.positions = shape->PositionData();
            mesh.normals = shape->NormalData();
            mesh.triangles = TriangleIndicesOf(*shape, owned);
            mesh.ownedTriangles = owned;
            mesh.cornerNormals = shape->HasCornerNormals() ? 1 : 0;
            mesh.textureCoordinates = textureCoordinates;
            mesh.cornerTextureCoordinates = cornerCoordinates;
            if (mesh.positions == nullptr || mesh.triangles == nullptr) {
                mesh.Clear();
            }
        }
    }

    uint32_t* owned = nullptr;
    const float* positions = shape != nullptr ? shape->PositionData() : nullptr;
    const uint32_t* indices = shape != nullptr ? TriangleIndicesOf(*shape, owned) : nullptr;
    // A shape without a vertex list or index triples has no triangles to bake.
    const uint64_t baked = bake && positions != nullptr && indices != nullptr ? faces : 0;
    BvhNodeStore* store = nullptr;
    BuildBvh(store, baked, positions, indices, &level, threads, running);
    level.SetNodeStore(store);
    BvhNodeStore::Release(store);
    delete[] owned;
    return !Stopped(running);
}

void BuildSubLevels(BvhEnvironment& environment)
{
    AcceleratorScene& top = environment.topLevel;
    const uint32_t count = top.subLevels.Count();
    const uint32_t threads = environment.threadCount;
    if (count == 0) {
        return;
    }
    const uint8_t* running = environment.engineContext.job ? environment.RunningByte() : nullptr;
    if (threads <= 1 || count <= 1) {
        for (uint32_t i = 0; i < count; ++i) {
            if (*environment.RunningByte() == 0) {
                break;
            }
            BuildLevel(SubLevelAt(top, i), true, threads, running);
        }
        return;
    }
    const uint32_t workers = std::min(count, threads);
    const uint32_t perLevel = std::max(1u, std::min(threads, 2 * threads / count));
    std::atomic<uint32_t> next{0};
    std::vector<std::unique_ptr<BvhBuildThread>> started;
    const int32_t priority = GetThreadPriorityLevel(GetCurrentThreadHandle());
    for (uint32_t w = 1; w < workers; ++w) {
        auto thread = std::make_unique<BvhBuildThread>(int32_t(w), perLevel, top, running, next);
        if (thread->Start(int32_t(w), 3)) {
            SetThreadPriorityLevel(thread->handle, priority);
            started.push_back(std::move(thread));
        }
    }
    BvhBuildThread(0, perLevel, top, running, next).Run();
    for (auto& thread : started) {
        WaitForThread(thread->handle);
        thread->handle = nullptr;
    }
}

void DropEmptySubLevels(AcceleratorScene& top)
{
    const uint32_t count = top.subLevels.Count();
    std::vector<uint32_t> map(count, 0xFFFFFFFFu);
    uint32_t kept = 0;
    for (uint32_t c = 0; c < count; ++c) {
        AcceleratorScene& level = SubLevelAt(top, c);
        float minimum[3], maximum[3];
        if (level.nodeStore != nullptr && level.GetBounds(minimum, maximum)) {
            if (c != kept) {
                Ref<AcceleratorScene> moved = top.subLevels[c];
                top.subLevels[c] = top.subLevels[kept];
                top.subLevels[kept] = moved;
            }
            map[c] = kept++;
        }
    }
    if (kept == count) {
        return;
    }
    for (uint32_t c = kept; c < count; ++c) {
        top.subLevels[c] = nullptr;
    }
    top.subLevels.SetCount(kept);
    uint32_t objects = 0;
    for (uint32_t i = 0; i < top.objects.Count(); ++i) {
        const LevelObject& object = top.objects[i];
        const uint32_t index = object.subLevelIndex < count ? map[object.subLevelIndex] : 0xFFFFFFFFu;
        if (index == 0xFFFFFFFFu) {
            continue;
        }
        if (objects != i) {
            top.objects[objects] = object;
        }
        top.objects[objects].subLevelIndex = index;
        ++objects;
    }
    for (uint32_t i = objects; i < top.objects.Count(); ++i) {
        top.objects[i].subLevel = nullptr;
    }
    top.objects.SetCount(objects);
}

void ComputeMotionBounds(AcceleratorScene& level, MotionSweep sweep, float t0, float t1)
{
    const uint32_t moving = level.movingObjectCount;
    if (moving == 0) {
        level.motionBoxes.Destroy();
        return;
    }
    level.motionBoxes.Destroy();
    level.motionBoxes.Resize(6 * moving, 0);
    level.motionBoxes.SetCount(6 * moving);
    for (const LevelObject& object : level.objects) {
        if (object.motion == nullptr || object.cacheSlot < 0 || uint32_t(object.cacheSlot) >= moving) {
            continue;
        }
        float minimum[3], maximum[3];
        const Shape& own = object.subLevel ? static_cast<const Shape&>(*object.subLevel) : level.EmptyScene();
        if (own.GetBounds(minimum, maximum)) {
            sweep(minimum, maximum, t0, t1, object.frame, object.motion, object.movingModel);
        } else {
            for (int k = 0; k < 3; ++k) {
                minimum[k] = 1.0f;
                maximum[k] = 0.0f;
            }
        }
        float* box = level.motionBoxes.Items() + 6 * size_t(object.cacheSlot);
        for (int k = 0; k < 3; ++k) {
            box[k] = minimum[k];
            box[3 + k] = maximum[k];
        }
    }
}

void SizeThreadCaches(BvhEnvironment& environment)
{
    const uint32_t threads = environment.threadCount;
    environment.threadScratch.Destroy();
    environment.threadScratch.Grow(threads);
    SizeLevelCaches(environment.topLevel, threads);
}

uint64_t CountLevelFaces(const AcceleratorScene& level)
{
    uint64_t faces = level.FaceCount();
    for (const LevelObject& object : level.objects) {
        if (object.subLevel) {
            faces += CountLevelFaces(*object.subLevel);
        }
    }
    return faces;
}

uint64_t CountLevelNodes(const AcceleratorScene& level)
{
    if (level.nodeStore == nullptr) {
        return 0;
    }
    uint64_t nodes = level.nodeStore->innerNodeCount;
    for (const Ref<AcceleratorScene>& sub : level.subLevels) {
        if (sub) {
            nodes += CountLevelNodes(*sub);
        }
    }
    return nodes;
}

uint64_t CountLevelLeaves(const AcceleratorScene& level)
{
    if (level.nodeStore == nullptr) {
        return 0;
    }
    uint64_t leaves = level.nodeStore->leafCount;
    for (const Ref<AcceleratorScene>& sub : level.subLevels) {
        if (sub) {
            leaves += CountLevelLeaves(*sub);
        }
    }
    return leaves;
}

void GetDisplacementRange(const DisplacementSettings& displacement, float& low, float& high, const float p0[3],
                          const float p1[3], const float p2[3], const float n0[3], const float n1[3],
                          const float n2[3])
{
    low = displacement.offset;
    high = displacement.offset + displacement.height;
    float e1[3], e2[3], g[3];
    for (int k = 0; k < 3; ++k) {
        e1[k] = p1[k] - p0[k];
        e2[k] = p2[k] - p0[k];
    }
    Frame::Cross(g, e1, e2);
    const float smallest = std::fmin(std::fmin(std::fabs(Frame::Dot(n0, g)), std::fabs(Frame::Dot(n1, g))),
                                     std::fabs(Frame::Dot(n2, g)));
    const float squared = Frame::Dot(g, g);
    // 1 / |G|: the estimate refined by one Newton step.
    float r = 1.0f / std::sqrt(squared);
    r = -0.5f * r * (squared * r * r - 3.0f);
    float b = smallest * r;
    float c = 1.0f;
    if (displacement.frameNotRigid != 0 && displacement.frame != nullptr) {
        const Frame& frame = *displacement.frame;
        const float* axes[3] = {frame.axisX, frame.axisY, frame.axisZ};
        float shortest = 0.0f, longest = 0.0f;
        for (int k = 0; k < 3; ++k) {
            const float length = std::sqrt(Frame::Dot(axes[k], axes[k]));
            shortest = k == 0 ? length : std::fmin(shortest, length);
            longest = k == 0 ? length : std::fmax(longest, length);
        }
        if (shortest < 1.0f) {
            b *= shortest;
        }
        c = std::fmax(longest, 1.0f);
    }
    low = std::fmin(std::fmin(low, low / b), low / c);
    high = std::fmax(std::fmax(high, high / b), high / c);
}

}  // namespace mireo
