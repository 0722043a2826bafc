#include "accel/BvhNodeStore.h"

#include "core/foundation/LargeMemory.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

namespace mireo {

namespace {

// Each block carries its size and alignment in a header so that it can be
// reallocated without the caller's help; an alignment word of 0 marks a
// large block (huge pages, the header at the start of the mapping).
constexpr size_t kHeader = 64;
constexpr size_t kLargeBlock = size_t(4) << 20;

}  // namespace

void* AlignedAlloc64(size_t size, size_t alignment)
{
    if (size == 0 || size > SIZE_MAX / 2) {
        return nullptr;
    }
    const size_t align = alignment < kHeader ? kHeader : alignment;
    char* base = nullptr;
    size_t mark = align;
    if (size >= kLargeBlock && align <= kHeader) {
        base = static_cast<char*>(AllocateLargeBlock(size + kHeader));
        mark = 0;
    } else {
        base = static_cast<char*>(::operator new(size + align, std::align_val_t(align), std::nothrow));
    }
    if (base == nullptr) {
        return nullptr;
    }
    char* block = base + (mark == 0 ? kHeader : align);
    reinterpret_cast<size_t*>(block)[-1] = size;
    reinterpret_cast<size_t*>(block)[-2] = mark;
    return block;
}

void* AlignedRealloc(void* block, size_t size, size_t alignment)
{
    if (block == nullptr) {
        return AlignedAlloc64(size, alignment);
    }
    const size_t oldSize = static_cast<size_t*>(block)[-1];
    void* fresh = AlignedAlloc64(size, alignment);
    if (fresh == nullptr) {
        return nullptr;
    }
    std::memcpy(fresh, block, oldSize < size ? oldSize : size);
    AlignedFree(block);
    return fresh;
}

void AlignedFree(void* block)
{
    if (block == nullptr) {
        return;
    }
    const size_t size = static_cast<size_t*>(block)[-1];
    const size_t align = static_cast<size_t*>(block)[-2];
    if (align == 0) {
        FreeLargeBlock(static_cast<char*>(block) - kHeader, size + kHeader);
        return;
    }
    ::operator delete(static_cast<char*>(block) - align, std::align_val_t(align));
}

void Bvh4Node::MakeEmpty()
{
    for (int k = 0; k < 4; ++k) {
        minX[k] = minY[k] = minZ[k] = HUGE_VALF;
        maxX[k] = maxY[k] = maxZ[k] = -HUGE_VALF;
        children[k] = BvhReference::kEmpty;
    }
}

void Bvh4Node::GetLane(int k, float box[6]) const
{
    box[0] = minX[k], box[1] = minY[k], box[2] = minZ[k];
    box[3] = maxX[k], box[4] = maxY[k], box[5] = maxZ[k];
}

void Bvh4Node::SetLane(int k, const float box[6])
{
    minX[k] = box[0], minY[k] = box[1], minZ[k] = box[2];
    maxX[k] = box[3], maxY[k] = box[4], maxZ[k] = box[5];
}

void GpuBvhNode::MakeEmpty()
{
    for (int k = 0; k < 2; ++k) {
        minX[k] = minY[k] = minZ[k] = HUGE_VALF;
        maxX[k] = maxY[k] = maxZ[k] = -HUGE_VALF;
        children[k] = BvhReference::kEmpty;
        reserved[k] = BvhReference::kLeafBit;
    }
}

void GpuBvhNode::GetLane(int k, float box[6]) const
{
    box[0] = minX[k], box[1] = minY[k], box[2] = minZ[k];
    box[3] = maxX[k], box[4] = maxY[k], box[5] = maxZ[k];
}

void GpuBvhNode::SetLane(int k, const float box[6])
{
    minX[k] = box[0], minY[k] = box[1], minZ[k] = box[2];
    maxX[k] = box[3], maxY[k] = box[4], maxZ[k] = box[5];
}

void Triangle4Record::MakeEmptyLanes()
{
    for (int k = 0; k < 4; ++k) {
        nx[k] = ny[k] = 0.0f;
        nz[k] = 1.0f;
        p0x[k] = p0y[k] = p0z[k] = 0.0f;
        ux[k] = uy[k] = uz[k] = 0.0f;
        vx[k] = vy[k] = vz[k] = 0.0f;
        index[k] = BvhReference::kEmpty;
        none[k] = BvhReference::kEmpty;
        zero[k] = 0;
    }
}

void Triangle4Record::MakeEmpty()
{
    MakeEmptyLanes();
    for (int k = 0; k < 4; ++k) {
        p0zAgain[k] = 0.0f;
    }
}

void Triangle4Record::SetLane(int k, const TriangleRecord& t)
{
    nx[k] = t.normal[0], ny[k] = t.normal[1], nz[k] = t.normal[2];
    p0x[k] = t.p0[0], p0y[k] = t.p0[1], p0z[k] = t.p0[2];
    ux[k] = t.rowU[0], uy[k] = t.rowU[1], uz[k] = t.rowU[2];
    vx[k] = t.rowV[0], vy[k] = t.rowV[1], vz[k] = t.rowV[2];
    index[k] = t.index;
    p0zAgain[k] = t.p0[2];
}

bool MakeTriangleRecord(TriangleRecord& out, const float* p0, const float* p1, const float* p2, uint32_t index)
{
    const double a[3] = {double(p1[0]) - p0[0], double(p1[1]) - p0[1], double(p1[2]) - p0[2]};
    const double b[3] = {double(p2[0]) - p0[0], double(p2[1]) - p0[1], double(p2[2]) - p0[2]};
    // |a x b|^2 expanded so that it stays exact for axis-aligned faces.
    const double g = a[2] * a[2] * (b[0] * b[0] + b[1] * b[1]) + a[0] * a[0] * (b[1] * b[1] + b[2] * b[2]) +
                     a[1] * a[1] * (b[0] * b[0] + b[2] * b[2]) -
                     2.0 * ((a[1] * b[1] + a[2] * b[2]) * (a[0] * b[0]) + a[1] * b[1] * a[2] * b[2]);
    // No area, or not a finite area (a vertex at infinity or not a number).
    if (!(g >= DBL_MIN || g <= -DBL_MIN) || std::isinf(g)) {
        out = TriangleRecord{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f},
                             BvhReference::kEmpty};
        return false;
    }
    double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length >= DBL_MIN) {
        const double scale = 1.0 / length;
        for (double& c : n) {
            c *= scale;
        }
    }
    const double aa = a[0] * a[0] + a[1] * a[1] + a[2] * a[2];
    const double bb = b[0] * b[0] + b[1] * b[1] + b[2] * b[2];
    const double ab = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    const double inverse = 1.0 / g;
    for (int c = 0; c < 3; ++c) {
        out.p0[c] = p0[c];
        out.normal[c] = float(n[c]);
        out.rowU[c] = float((bb * a[c] - ab * b[c]) * inverse);
        out.rowV[c] = float((aa * b[c] - ab * a[c]) * inverse);
    }
    out.index = index;
    return true;
}

BvhNodeStore::~BvhNodeStore()
{
    FreeArrays();
}

void BvhNodeStore::FreeArrays()
{
    AlignedFree(nodes);
    AlignedFree(triangles);
    AlignedFree(objectEntries);
    nodes = nullptr, triangles = nullptr, objectEntries = nullptr;
    root = BvhReference::kEmpty;
    triangleCount = objectCount = nodeCount = 0;
    statisticsPending = 1;
}

void BvhNodeStore::Release(BvhNodeStore*& store)
{
    if (store != nullptr && store->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete store;
    }
    store = nullptr;
}

bool BvhNodeStore::GetBounds(float minimum[3], float maximum[3]) const
{
    bool valid = true;
    for (int k = 0; k < 3; ++k) {
        minimum[k] = sceneBounds[k];
        maximum[k] = sceneBounds[3 + k];
        valid = valid && !(maximum[k] < minimum[k]);
    }
    return valid;
}

BvhGpuNodeStore::~BvhGpuNodeStore()
{
    AlignedFree(packed);
    AlignedFree(wide);
    packed = nullptr, wide = nullptr;
    packedUsed = packedAllocated = wideUsed = wideAllocated = extraCount = 0;
}

}  // namespace mireo
