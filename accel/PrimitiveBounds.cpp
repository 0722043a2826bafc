#include "accel/PrimitiveBounds.h"

#include <cfloat>
#include <cmath>

#include "accel/AcceleratorScene.h"
#include "core/foundation/JobPool.h"
#include "core/object/Shape.h"
#include "shading/SmoothTriangleOffset.h"
#include "core/object/TextureEvaluator.h"

namespace mireo {

namespace {

constexpr uint32_t kDisplacementRequest = 526;

void MakeEmpty(float minimum[3], float maximum[3])
{
    for (int k = 0; k < 3; ++k) {
        minimum[k] = HUGE_VALF;
        maximum[k] = -HUGE_VALF;
    }
}

void MakeEmpty(float box[6])
{
    MakeEmpty(box, box + 3);
}

void Unite(float box[6], const float minimum[3], const float maximum[3])
{
    for (int k = 0; k < 3; ++k) {
        box[k] = minimum[k] < box[k] ? minimum[k] : box[k];
        box[3 + k] = maximum[k] > box[3 + k] ? maximum[k] : box[3 + k];
    }
}

bool IsSceneKind(uint32_t kind)
{
    return kind == 28 || kind == 29 || kind == 30;
}

// Squared area of the face (times four) in double precision.
double CrossLengthSquared(const float p[3][3])
{
    const double a[3] = {double(p[1][0]) - p[0][0], double(p[1][1]) - p[0][1], double(p[1][2]) - p[0][2]};
    const double b[3] = {double(p[2][0]) - p[0][0], double(p[2][1]) - p[0][1], double(p[2][2]) - p[0][2]};
    const double aa = a[0] * a[0] + a[1] * a[1] + a[2] * a[2];
    const double bb = b[0] * b[0] + b[1] * b[1] + b[2] * b[2];
    const double ab = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    return aa * bb - ab * ab;
}

void Zero(float minimum[3], float maximum[3])
{
    for (int k = 0; k < 3; ++k) {
        minimum[k] = maximum[k] = 0.0f;
    }
}

}  // namespace

BuildRange BuildRange::Empty(uint32_t begin)
{
    BuildRange range;
    MakeEmpty(range.minimum, range.maximum);
    MakeEmpty(range.centroidMinimum, range.centroidMaximum);
    range.centroidMinimum[3] = range.centroidMaximum[3] = 0.0f;
    range.begin = begin;
    range.count = 0;
    return range;
}

void PrimitiveBoundsTask::Init(uint64_t triangles, const float* positions, const uint32_t* triples,
                               AcceleratorScene* level, PrimitiveBox* records, JobPool* jobPool)
{
    triangleCount = triangles;
    vertices = positions;
    indices = triples;
    scene = level;
    output = records;
    pool = jobPool;
    sceneKind = scene != nullptr ? int32_t(scene->GetShapeType()) : 0;
    objectCount = 0;
    extraCount = 0;
    if (scene != nullptr && IsSceneKind(uint32_t(sceneKind))) {
        objectCount = scene->objects.Count();
        extraCount = objectCount + (scene->IsDisplaced() ? scene->FaceCount() : 0);
    }
    for (int a = 0; a < kItems; ++a) {
        MakeEmpty(partialBounds[a]);
        MakeEmpty(partialCentroids[a]);
    }
    MakeEmpty(mergedBounds);
    MakeEmpty(mergedCentroids);
}

void PrimitiveBoundsTask::Run()
{
    pool->AddJob(&PrimitiveBoundsTask::RunItem, this, kItems, &PrimitiveBoundsTask::Merge, this);
    pool->Work();
}

BuildRange PrimitiveBoundsTask::RootRange() const
{
    BuildRange range;
    for (int k = 0; k < 3; ++k) {
        range.minimum[k] = mergedBounds[k];
        range.maximum[k] = mergedBounds[3 + k];
        range.centroidMinimum[k] = mergedCentroids[k];
        range.centroidMaximum[k] = mergedCentroids[3 + k];
    }
    range.centroidMinimum[3] = range.centroidMaximum[3] = 0.0f;
    range.begin = 0;
    range.count = uint32_t(Total());
    return range;
}

void PrimitiveBoundsTask::ComputeBox(uint64_t i, float minimum[3], float maximum[3]) const
{
    if (i < triangleCount) {
        const uint32_t* triple = indices + 3 * i;
        const float* p = vertices + 3 * size_t(triple[0]);
        for (int k = 0; k < 3; ++k) {
            minimum[k] = maximum[k] = p[k];
        }
        for (int c = 1; c < 3; ++c) {
            const float* q = vertices + 3 * size_t(triple[c]);
            for (int k = 0; k < 3; ++k) {
                minimum[k] = q[k] < minimum[k] ? q[k] : minimum[k];
                maximum[k] = q[k] > maximum[k] ? q[k] : maximum[k];
            }
        }
    } else if (i < triangleCount + objectCount) {
        const LevelObject& entry = scene->objects[uint32_t(i - triangleCount)];
        if (entry.motion != nullptr) {
            const uint64_t slot = uint32_t(entry.cacheSlot);
            if (entry.cacheSlot >= 0 && 6 * slot + 6 <= scene->motionBoxes.Count()) {
                const float* box = scene->motionBoxes.Items() + 6 * slot;
                for (int k = 0; k < 3; ++k) {
                    minimum[k] = box[k];
                    maximum[k] = box[3 + k];
                }
            } else {
                MakeEmpty(minimum, maximum);  // a moving entry without its swept box
            }
        } else {
            const Shape& own = entry.subLevel ? static_cast<const Shape&>(*entry.subLevel) : scene->EmptyScene();
            float low[3], high[3];
            if (own.GetBounds(low, high)) {
                const Frame& frame = entry.frame != nullptr ? *entry.frame : Frame::Identity;
                MakeEmpty(minimum, maximum);
                for (int corner = 0; corner < 8; ++corner) {
                    const float local[3] = {(corner & 1) ? high[0] : low[0], (corner & 2) ? high[1] : low[1],
                                            (corner & 4) ? high[2] : low[2]};
                    float world[3];
                    for (int k = 0; k < 3; ++k) {
                        world[k] = frame.origin[k] + local[0] * frame.axisX[k] + local[1] * frame.axisY[k] +
                                   local[2] * frame.axisZ[k];
                        minimum[k] = std::fmin(minimum[k], world[k]);
                        maximum[k] = std::fmax(maximum[k], world[k]);
                    }
                }
            } else {
                for (int k = 0; k < 3; ++k) {
                    minimum[k] = low[k];
                    maximum[k] = high[k];
                }
            }
        }
    } else {
        const uint32_t face = uint32_t(i - triangleCount - objectCount);
        if (scene->displacement.IsDisplaced()) {
            SampleDisplacedBounds(*scene, face, minimum, maximum);
        } else {
            float p[3][3];
            if (scene->GetFaceVertices(face, p) == 3) {
                for (int k = 0; k < 3; ++k) {
                    minimum[k] = std::fmin(std::fmin(p[0][k], p[1][k]), p[2][k]);
                    maximum[k] = std::fmax(std::fmax(p[0][k], p[1][k]), p[2][k]);
                }
            } else {
                MakeEmpty(minimum, maximum);
            }
        }
    }
    // A box without area on any axis is empty; so is one with a coordinate
    // that is not a number (a broken vertex), which no ray can meet.
    bool empty = !(minimum[0] < maximum[0]) && !(minimum[1] < maximum[1]) && !(minimum[2] < maximum[2]);
    for (int k = 0; k < 3; ++k) {
        empty = empty || minimum[k] != minimum[k] || maximum[k] != maximum[k];
    }
    if (empty) {
        MakeEmpty(minimum, maximum);
    }
}

void PrimitiveBoundsTask::RunItem(uint64_t, void* data, int64_t item)
{
    auto& task = *static_cast<PrimitiveBoundsTask*>(data);
    const uint64_t n = task.Total();
    const uint64_t first = uint64_t(item) * n / kItems;
    const uint64_t last = uint64_t(item + 1) * n / kItems;
    float bounds[6], centroids[6];
    MakeEmpty(bounds);
    MakeEmpty(centroids);
    for (uint64_t i = first; i < last; ++i) {
        PrimitiveBox& record = task.output[i];
        task.ComputeBox(i, record.minimum, record.maximum);
        record.index = uint32_t(i);
        record.zero = 0;
        Unite(bounds, record.minimum, record.maximum);
        if (!record.IsEmpty()) {
            const float centre[3] = {record.minimum[0] + record.maximum[0], record.minimum[1] + record.maximum[1],
                                     record.minimum[2] + record.maximum[2]};
            Unite(centroids, centre, centre);
        }
    }
    for (int k = 0; k < 6; ++k) {
        task.partialBounds[item][k] = bounds[k];
        task.partialCentroids[item][k] = centroids[k];
    }
}

void PrimitiveBoundsTask::Merge(uint64_t, void* data)
{
    auto& task = *static_cast<PrimitiveBoundsTask*>(data);
    MakeEmpty(task.mergedBounds);
    MakeEmpty(task.mergedCentroids);
    for (int a = 0; a < kItems; ++a) {
        Unite(task.mergedBounds, task.partialBounds[a], task.partialBounds[a] + 3);
        Unite(task.mergedCentroids, task.partialCentroids[a], task.partialCentroids[a] + 3);
    }
}

bool SampleDisplacedBounds(AcceleratorScene& scene, uint32_t face, float minimum[3], float maximum[3])
{
    DisplacementSettings& d = scene.displacement;
    if (d.heightsCached == 0) {
        // Conservative: the prism of the displacement range along the normals.
        return d.ComputeFaceBounds(scene, face, minimum, maximum);
    }
    // Level 0 would have no grid step; it samples like level 1.
    const uint32_t n = d.subdivision == 0 ? 1 : d.subdivision;
    const bool cache = d.gridStored != 0;
    const uint64_t stride = cache ? uint64_t(DisplacementSettings::GridPointCount(n)) + 2 : 2;
    const uint64_t start = uint64_t(face) * stride;
    // A table sized short of this face keeps nothing for it.
    float* table = start + stride <= d.heights.Count() ? d.heights.Items() + start : nullptr;

    float p[3][3] = {}, q[3][3] = {};
    scene.GetFaceVertices(face, p);
    scene.GetFaceNormals(face, q);
    bool degenerate = false;
    for (int k = 0; k < 3; ++k) {
        degenerate = degenerate || Frame::Dot(q[k], q[k]) < 1e-5f;
    }
    const double area = CrossLengthSquared(p);
    degenerate = degenerate || (area > -DBL_MIN && area < DBL_MIN);
    if (degenerate) {
        if (table != nullptr) {
            for (uint64_t e = 0; e < stride; ++e) {
                table[e] = 0.0f;
            }
        }
        Zero(minimum, maximum);
        return false;
    }

    float uv[3][2] = {};
    const UnbakedMesh& mesh = scene.unbaked;
    if (mesh.textureCoordinates != nullptr) {
        uint32_t corners[3] = {3 * face, 3 * face + 1, 3 * face + 2};
        if (mesh.cornerTextureCoordinates == 0) {
            scene.GetFaceIndices(face, corners);
        }
        for (int k = 0; k < 3; ++k) {
            uv[k][0] = mesh.textureCoordinates[2 * size_t(corners[k])];
            uv[k][1] = mesh.textureCoordinates[2 * size_t(corners[k]) + 1];
        }
    }
    if (d.flatNormals != 0) {
        bool equal = true;
        for (int c = 0; c < 3; ++c) {
            equal = equal && q[0][c] == q[1][c] && q[0][c] == q[2][c];
        }
        if (!equal) {
            __atomic_store_n(&d.flatNormals, uint8_t(0), __ATOMIC_RELAXED);
        }
    }

    for (int k = 0; k < 3; ++k) {
        minimum[k] = FLT_MAX;
        maximum[k] = -FLT_MAX;
    }
    double lowest = FLT_MAX, highest = -FLT_MAX;
    const float step = 1.0f / float(n);
    const Frame& frame = d.frame != nullptr ? *d.frame : Frame::Identity;
    const auto* projections = static_cast<const TextureProjectionArray*>(d.context);
    for (uint32_t i = 0; i <= n; ++i) {
        for (uint32_t j = 0; j <= n - i; ++j) {
            const float s = float(i) * step;
            const float t = float(j) * step;
            float point[3], normal[3];
            for (int c = 0; c < 3; ++c) {
                point[c] = p[0][c] + s * (p[1][c] - p[0][c]) + t * (p[2][c] - p[0][c]);
                normal[c] = q[0][c] + s * (q[1][c] - q[0][c]) + t * (q[2][c] - q[0][c]);
            }
            double length;
            if (d.frameNotRigid != 0) {
                double mapped[3];
                for (int c = 0; c < 3; ++c) {
                    mapped[c] = double(frame.axisX[c]) * normal[0] + double(frame.axisY[c]) * normal[1] +
                                double(frame.axisZ[c]) * normal[2];
                }
                length = std::sqrt(mapped[0] * mapped[0] + mapped[1] * mapped[1] + mapped[2] * mapped[2]);
            } else {
                length = std::sqrt(double(normal[0]) * normal[0] + double(normal[1]) * normal[1] +
                                   double(normal[2]) * normal[2]);
            }
            float displacement = 0.0f;
            if (d.texture) {
                const float u = float(double(uv[0][0]) + s * (double(uv[1][0]) - uv[0][0]) +
                                      t * (double(uv[2][0]) - uv[0][0]));
                const float v = float(double(uv[0][1]) + s * (double(uv[1][1]) - uv[0][1]) +
                                      t * (double(uv[2][1]) - uv[0][1]));
                const float at[2] = {u, v};
                displacement =
                    d.texture->EvaluateScalarAtUV(at, point, kDisplacementRequest, projections) * d.height + d.offset;
            }
            if (d.smoothing != 0) {
                const float weights[3] = {1.0f - s - t, s, t};
                displacement += SmoothTriangleOffset(frame, p[0], p[1], p[2], q[0], q[1], q[2], weights);
            }
            const float scaled = float(displacement / length);
            if (cache && table != nullptr) {
                table[DisplacementSettings::GridPosition(i, j, n)] = scaled;
            }
            for (int c = 0; c < 3; ++c) {
                const float moved = point[c] + normal[c] * scaled;
                minimum[c] = std::fmin(minimum[c], moved);
                maximum[c] = std::fmax(maximum[c], moved);
            }
            lowest = std::fmin(lowest, double(scaled));
            highest = std::fmax(highest, double(scaled));
        }
    }
    if (table != nullptr) {
        table[0] = float(lowest);
        table[1] = float(highest);
    }
    return true;
}

}  // namespace mireo
