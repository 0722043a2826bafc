#pragma once
// The boxes a BVH build works on: one PrimitiveBox per triangle, per object
// placed in the scene and per displaced face, with the scene bounds and the
// bounds of the box centres. Centres are kept doubled (minimum plus maximum)
// everywhere in the builders.

#include <cstdint>

namespace mireo {

class AcceleratorScene;
class JobPool;

// Two four-lane vectors; the primitive number travels in the fourth lane of
// the first, so the box, its centre and the empty test are vector operations.
struct alignas(16) PrimitiveBox {
    float minimum[3];
    uint32_t index;
    float maximum[3];
    uint32_t zero;

    // Minimum not less than maximum on every axis (the empty box, a point).
    bool IsEmpty() const
    {
        return !(minimum[0] < maximum[0]) && !(minimum[1] < maximum[1]) && !(minimum[2] < maximum[2]);
    }
};
static_assert(sizeof(PrimitiveBox) == 32, "two vectors");

// A range of records: its bounds, its first record, its count and the
// bounds of its doubled centres.
struct alignas(16) BuildRange {
    float minimum[3];
    uint32_t begin;
    float maximum[3];
    uint32_t count;
    float centroidMinimum[4];
    float centroidMaximum[4];

    // Empty bounds and centroid bounds over no records.
    static BuildRange Empty(uint32_t begin);
};
static_assert(sizeof(BuildRange) == 64, "four vectors");

// The bounds pass of one build: eight items on the build's job pool.
// Primitives 0 .. T-1 are the triangles, then the scene's object entries,
// then (for a displaced scene) its faces.
class PrimitiveBoundsTask {
public:
    static constexpr int kItems = 8;

    // The extra count is the scene's object entries plus, when it is
    // displaced, its faces; 0 for a scene of a kind the builders do not know.
    void Init(uint64_t triangleCount, const float* vertices, const uint32_t* indices, AcceleratorScene* scene,
              PrimitiveBox* output, JobPool* pool);
    // Writes every record and the merged bounds; returns when done.
    void Run();

    uint64_t Total() const { return triangleCount + extraCount; }
    // The root range: begin 0, every primitive, the merged bounds.
    BuildRange RootRange() const;
    // The box of primitive i (the rules of the pass, empty-box rule applied).
    void ComputeBox(uint64_t i, float minimum[3], float maximum[3]) const;

    const float* vertices = nullptr;
    const uint32_t* indices = nullptr;
    uint64_t triangleCount = 0;
    uint64_t extraCount = 0;
    AcceleratorScene* scene = nullptr;
    int32_t sceneKind = 0;
    uint64_t objectCount = 0;
    float partialBounds[kItems][6] = {};
    float partialCentroids[kItems][6] = {};
    float mergedBounds[6] = {};
    float mergedCentroids[6] = {};
    PrimitiveBox* output = nullptr;
    JobPool* pool = nullptr;

private:
    static void RunItem(uint64_t thread, void* task, int64_t item);
    static void Merge(uint64_t thread, void* task);
};

// The box of displaced face f of the scene. Sampled mode (the scene's
// sampled-bounds flag) walks the face's displacement grid, storing each
// sample and the face's displacement range in the sample table; otherwise
// a conservative box from the displacement range and the vertex normals.
// False with both corners (0, 0, 0) for a face that cannot be bounded.
bool SampleDisplacedBounds(AcceleratorScene& scene, uint32_t face, float minimum[3], float maximum[3]);

}  // namespace mireo
