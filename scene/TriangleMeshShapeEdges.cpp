// The edge layer of TriangleMeshShape: the edge table, the edge queries and
// the nearest-edge search over the edge tree.

#include <atomic>
#include <cfloat>
#include <cmath>
#include <utility>

#include "scene/MeshLockHook.h"
#include "scene/TriangleMeshShape.h"

namespace mireo {

namespace {

// plane(p) = n.p + d
float PlaneDistance(const float plane[4], const Point3D& p)
{
    return plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3];
}

struct NearestEdgeContext {
    const TriangleMeshShape* shape;
    Point3D point;
    const uint32_t* extra;
    uint32_t result;
};

// Squared distance from the context's point to the edge; keeps the nearest.
bool NearestEdgeVisitor(uint32_t edge, float& limit2, void* context)
{
    NearestEdgeContext& c = *static_cast<NearestEdgeContext*>(context);
    const MeshEdge& e = c.shape->edgeList[edge];
    const Point3D a = c.shape->vertexList[e.v0], b = c.shape->vertexList[e.v1];
    const Point3D d = b - a, qa = c.point - a;
    float distance2;
    if (Dot(d, qa) <= 0.0f) {
        distance2 = LengthSquared(qa);
    } else if (Dot(d, c.point - b) >= 0.0f) {
        distance2 = LengthSquared(c.point - b);
    } else {
        distance2 = LengthSquared(Cross(qa, d)) / LengthSquared(d);
    }
    if (distance2 < limit2) {
        limit2 = distance2;
        c.result = edge;
    }
    return true;
}

}  // namespace

bool TriangleMeshShape::BuildEdges(Array<MeshEdge>& edges, IndexList& faceEdges)
{
    edgeTree.Clear();
    edgeTreeReady = 0;
    const uint32_t vertexCount = vertexList.Count();
    const uint32_t faces = FaceCount();
    Array<MeshEdge> table;
    IndexList sides;
    if (vertexCount == 0) {
        edges.SetCount(0);
        faceEdges.SetCount(0);
        return true;
    }
    bool complete = true;
    // Buckets of slots per smaller vertex, from the counts of face sides.
    IndexList bucketStart;
    bucketStart.Reserve(vertexCount + 1);
    bucketStart.SetCount(vertexCount + 1);
    for (uint32_t& start : bucketStart) start = 0;
    const uint32_t* index = indexList.Items();
    for (uint32_t i = 0; i < 3 * faces; ++i) {
        const uint32_t a = index[i], b = index[i % 3 == 2 ? i - 2 : i + 1];
        const uint32_t low = a < b ? a : b;
        if (low < vertexCount) ++bucketStart[low + 1];
    }
    for (uint32_t v = 0; v < vertexCount; ++v) bucketStart[v + 1] += bucketStart[v];
    // Slot table: far vertex and faces; planes are added when compacting.
    struct Slot {
        uint32_t v1, faceA, faceB;
    };
    Array<Slot> slots;
    const uint32_t slotCount = bucketStart[vertexCount];
    slots.Reserve(slotCount);
    slots.SetCount(slotCount);
    for (Slot& slot : slots) slot = Slot{kNone, kNone, kNone};
    sides.Reserve(3 * faces);
    sides.SetCount(3 * faces);
    for (uint32_t i = 0; i < 3 * faces; ++i) {
        sides[i] = kNone;
        const uint32_t face = i / 3;
        const uint32_t a = index[i], b = index[i % 3 == 2 ? i - 2 : i + 1];
        const uint32_t low = a < b ? a : b, high = a < b ? b : a;
        if (high >= vertexCount) continue;  // an index with no vertex maps to no edge
        const bool reversed = b < a;
        for (uint32_t s = bucketStart[low]; s < bucketStart[low + 1]; ++s) {
            Slot& slot = slots[s];
            sides[i] = s;
            if (slot.v1 != high && slot.v1 != kNone) continue;
            slot.v1 = high;
            uint32_t& preferred = reversed ? slot.faceB : slot.faceA;
            uint32_t& other = reversed ? slot.faceA : slot.faceB;
            if (preferred == kNone) {
                preferred = face;
            } else if (other == kNone) {
                other = face;
            } else {
                complete = false;  // a third face: named by its side, not listed
            }
            break;
        }
    }
    // Compact in slot order; the edge takes the planes of its faces.
    IndexList edgeOfSlot;
    edgeOfSlot.Reserve(slotCount);
    edgeOfSlot.SetCount(slotCount);
    uint32_t edgeCount = 0;
    for (uint32_t s = 0; s < slotCount; ++s) {
        edgeOfSlot[s] = slots[s].v1 != kNone ? edgeCount++ : kNone;
    }
    table.Reserve(edgeCount);
    table.SetCount(edgeCount);
    uint32_t v0 = 0;
    for (uint32_t s = 0; s < slotCount; ++s) {
        while (s >= bucketStart[v0 + 1]) ++v0;
        Slot slot = slots[s];
        if (slot.v1 == kNone) continue;
        if (slot.faceA == kNone) std::swap(slot.faceA, slot.faceB);
        MeshEdge& edge = table[edgeOfSlot[s]];
        edge.v0 = v0;
        edge.v1 = slot.v1;
        edge.faceA = slot.faceA;
        edge.faceB = slot.faceB;
        const uint32_t face[2] = {slot.faceA, slot.faceB};
        float* plane[2] = {edge.planeA, edge.planeB};
        for (int k = 0; k < 2; ++k) {
            if (face[k] == kNone) {
                plane[k][0] = plane[k][1] = plane[k][2] = plane[k][3] = 0.0f;
                continue;
            }
            Point3D p[3];
            FaceCorners(face[k], p);
            const Point3D n = Normalized(Cross(p[1] - p[0], p[2] - p[0]));
            StorePoint3D(plane[k], n);
            plane[k][3] = -Dot(n, p[0]);
        }
    }
    for (uint32_t& side : sides) {
        side = side != kNone ? edgeOfSlot[side] : kNone;
        if (side == kNone) complete = false;
    }
    // A borrowed output keeps its storage and takes the items in place.
    if (edges.IsBorrowed()) edges.CopyLiveFrom(table);
    else edges = std::move(table);
    if (faceEdges.IsBorrowed()) faceEdges.CopyLiveFrom(sides);
    else faceEdges = std::move(sides);
    return complete;
}

uint32_t TriangleMeshShape::GetFaceEdges(uint32_t face, uint32_t out[3]) const
{
    for (int k = 0; k < 3; ++k) out[k] = faceEdgeList[3 * face + k];
    return 3;
}

bool TriangleMeshShape::GetEdgeIndices(uint32_t edge, uint32_t& v0, uint32_t& v1) const
{
    if (edge >= edgeList.Count()) return false;
    v0 = edgeList[edge].v0;
    v1 = edgeList[edge].v1;
    return true;
}

bool TriangleMeshShape::GetEdgeVertices(uint32_t edge, float a[3], float b[3]) const
{
    if (edge >= edgeList.Count()) return false;
    StorePoint3D(a, vertexList[edgeList[edge].v0]);
    StorePoint3D(b, vertexList[edgeList[edge].v1]);
    return true;
}

uint32_t TriangleMeshShape::EdgeFaceCount(uint32_t edge) const
{
    if (edge >= edgeList.Count()) return 0;
    const MeshEdge& e = edgeList[edge];
    return e.faceB != kNone ? 2 : (e.faceA != kNone ? 1 : 0);
}

uint32_t TriangleMeshShape::GetEdgeFaces(uint32_t edge, uint32_t out[2]) const
{
    const uint32_t count = EdgeFaceCount(edge);
    if (count >= 1) out[0] = edgeList[edge].faceA;
    if (count == 2) out[1] = edgeList[edge].faceB;
    return count;
}

uint32_t TriangleMeshShape::ElementCount(uint32_t kind) const
{
    switch (kind) {
    case 1: return vertexList.Count();
    case 2: return edgeList.Count();
    case 3: return FaceCount();
    default: return 0;
    }
}

uint32_t TriangleMeshShape::GetElementPoints(uint32_t index, uint32_t kind, float out[][3]) const
{
    switch (kind) {
    case 1:
        StorePoint3D(out[0], vertexList[index]);
        return 1;
    case 2:
        StorePoint3D(out[0], vertexList[edgeList[index].v0]);
        StorePoint3D(out[1], vertexList[edgeList[index].v1]);
        return 2;
    case 3: return GetFaceVertices(index, out);
    default: return 0;
    }
}

bool TriangleMeshShape::IsSilhouetteEdge(uint32_t edge, const float point[3]) const
{
    const MeshEdge& e = edgeList[edge];
    if (e.IsBoundary()) return true;
    const Point3D p = ToPoint3D(point);
    return PlaneDistance(e.planeA, p) * PlaneDistance(e.planeB, p) < 0.0f;
}

namespace {

// The first corner of face B that is neither end of the edge, else its third.
Point3D ApexOfFaceB(const TriangleMeshShape& shape, const MeshEdge& e)
{
    const uint32_t* corners = shape.indexList.Items() + 3 * e.faceB;
    uint32_t apex = corners[2];
    for (int k = 0; k < 3; ++k) {
        if (corners[k] != e.v0 && corners[k] != e.v1) {
            apex = corners[k];
            break;
        }
    }
    return shape.vertexList[apex];
}

}  // namespace

bool TriangleMeshShape::IsConcaveEdge(uint32_t edge) const
{
    const MeshEdge& e = edgeList[edge];
    if (e.IsBoundary()) return false;
    return PlaneDistance(e.planeA, ApexOfFaceB(*this, e)) >= 0.0f;
}

bool TriangleMeshShape::IsConvexEdge(uint32_t edge) const
{
    const MeshEdge& e = edgeList[edge];
    if (e.IsBoundary()) return false;
    return PlaneDistance(e.planeA, ApexOfFaceB(*this, e)) < 0.0f;
}

bool TriangleMeshShape::IsCreaseEdge(uint32_t edge, float limit) const { return limit >= EdgeCosine(edge); }

float TriangleMeshShape::EdgeCosine(uint32_t edge) const
{
    const MeshEdge& e = edgeList[edge];
    if (e.IsBoundary()) return 0.0f;
    return e.planeA[0] * e.planeB[0] + e.planeA[1] * e.planeB[1] + e.planeA[2] * e.planeB[2];
}

bool TriangleMeshShape::SilhouetteDistance(const ShapeRay& ray, float limit, float& distance) const
{
    const Point3D origin = ToPoint3D(ray.origin), d = ToPoint3D(ray.delta);
    const float length2 = LengthSquared(d);
    float best = limit;
    for (const MeshEdge& e : edgeList) {
        if (!e.IsBoundary() && !(PlaneDistance(e.planeA, origin) * PlaneDistance(e.planeB, origin) < 0.0f)) {
            continue;
        }
        const Point3D a = vertexList[e.v0] - origin, b = vertexList[e.v1] - origin;
        const float la = Dot(d, a), lb = Dot(d, b);
        if (!((la > 0.0f && la < length2) || (lb > 0.0f && lb < length2) || la * lb < 0.0f)) continue;
        const Point3D n = Cross(a, b);
        float candidate;
        if (Dot(n, Cross(d, a)) * Dot(n, Cross(d, b)) < 0.0f) {
            // The ray passes between the rays through the two ends.
            const float n2 = LengthSquared(n);
            float r = 1.0f / std::sqrt(n2);
            r = r * (1.5f - 0.5f * n2 * r * r);
            candidate = std::fabs(Dot(d, n)) * r;
        } else {
            const float toA = LengthSquared(Cross(d, a)) / LengthSquared(a);
            const float toB = LengthSquared(Cross(d, b)) / LengthSquared(b);
            candidate = std::sqrt(toA < toB ? toA : toB);
        }
        if (candidate < best) best = candidate;
    }
    distance = best;
    return best < limit;
}

uint32_t TriangleMeshShape::FindNearestEdge(const float point[3], const uint32_t extra[3], float& limit2,
                                            ElementVisitor visitor, void* context) const
{
    // The table and the tree are caches of this const query, each built
    // once inside the mesh build lock; a set ready flag publishes both.
    if (std::atomic_ref<const uint8_t>(edgeTreeReady).load(std::memory_order_acquire) == 0) {
        TriangleMeshShape& self = const_cast<TriangleMeshShape&>(*this);
        const MeshLockFunction hook = MeshLockHook;
        if (hook != nullptr) hook(1);
        if (edgeList.Count() == 0) self.BuildEdges(self.edgeList, self.faceEdgeList);
        const bool hasEdges = edgeList.Count() != 0;
        if (hook != nullptr) hook(0);
        if (!hasEdges) return kNone;
        if (hook != nullptr) hook(1);
        if (edgeTreeReady == 0) {
            self.edgeTree.Clear();
            float minimum[3], maximum[3];
            GetBounds(minimum, maximum);
            for (int i = 0; i < 3; ++i) {
                const float extent = maximum[i] - minimum[i];
                const float margin = extent != 0.0f ? 1e-5f * extent : 1e-5f;
                minimum[i] -= margin;
                maximum[i] += margin;
            }
            self.edgeTree.Build(*this, 2, ElementCount(2), minimum, maximum);
            std::atomic_ref<uint8_t>(self.edgeTreeReady).store(1, std::memory_order_release);
        }
        if (hook != nullptr) hook(0);
    }
    NearestEdgeContext nearest{this, ToPoint3D(point), extra, kNone};
    if (visitor == nullptr) {
        visitor = &NearestEdgeVisitor;
        context = &nearest;
    }
    edgeTree.Visit(point, limit2, visitor, context);
    return nearest.result;
}

}  // namespace mireo
