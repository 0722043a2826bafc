// One level of mesh subdivision: planar midpoints or Loop's scheme.

#include <cmath>

#include "scene/TriangleMeshShape.h"

namespace mireo {

namespace {

// Slot of the new vertex of each edge of a face: (0, 1), (1, 2), (0, 2).
struct FaceEdges {
    uint32_t e01, e12, e02;
};

inline void EdgeOrder(uint32_t& a, uint32_t& b)
{
    if (b < a) {
        const uint32_t t = a;
        a = b;
        b = t;
    }
}

}  // namespace

uint32_t TriangleMeshShape::VertexAdjacency::Slot(uint32_t a, uint32_t b) const
{
    EdgeOrder(a, b);
    for (uint32_t k = offsets[a]; k < offsets[a + 1]; ++k) {
        if (entries[k] == b) return k;
    }
    return kNone;  // not reached for an edge of the mesh
}

void TriangleMeshShape::BuildVertexAdjacency(VertexAdjacency& adjacency) const
{
    const uint32_t vertices = vertexList.Count(), faces = FaceCount();
    SizeList(adjacency.offsets, vertices + 1);
    SizeList(adjacency.entries, 3 * faces);
    uint32_t* offsets = adjacency.offsets.Items();
    for (uint32_t k = 0; k <= vertices; ++k) offsets[k] = 0;
    const uint32_t* index = indexList.Items();
    // Counts at offsets[a + 1], then running sums.
    for (uint32_t f = 0; f < faces; ++f) {
        const uint32_t c0 = index[3 * f], c1 = index[3 * f + 1], c2 = index[3 * f + 2];
        ++offsets[(c0 < c1 ? c0 : c1) + 1];
        ++offsets[(c0 < c2 ? c0 : c2) + 1];
        ++offsets[(c1 < c2 ? c1 : c2) + 1];
    }
    for (uint32_t k = 0; k < vertices; ++k) offsets[k + 1] += offsets[k];
    IndexList next;
    next.CopyFrom(adjacency.offsets);
    for (uint32_t f = 0; f < faces; ++f) {
        const uint32_t c[3] = {index[3 * f], index[3 * f + 1], index[3 * f + 2]};
        static constexpr int kEdges[3][2] = {{0, 1}, {0, 2}, {1, 2}};
        for (const auto& edge : kEdges) {
            uint32_t a = c[edge[0]], b = c[edge[1]];
            EdgeOrder(a, b);
            adjacency.entries[next[a]++] = b;
        }
    }
}

namespace {

// Shared part of both levels: the new faces, endpoint and parent lists;
// calls visit(f, a, b, c, edges) per face.
template <typename Visit>
void SplitFaces(const TriangleMeshShape& mesh, const TriangleMeshShape::VertexAdjacency& adjacency,
                TriangleIndexList& newIndices, IndexList* lowerEnds, IndexList* upperEnds, IndexList* parents,
                Visit visit)
{
    const uint32_t vertices = mesh.vertexList.Count(), faces = mesh.FaceCount(), corners = 3 * faces;
    SizeList(newIndices, 12 * faces);
    if (lowerEnds && upperEnds) {
        SizeList(*lowerEnds, corners);
        SizeList(*upperEnds, corners);
        for (uint32_t k = 0; k < corners; ++k) (*lowerEnds)[k] = (*upperEnds)[k] = TriangleMeshShape::kNone;
    }
    if (parents) SizeList(*parents, 4 * faces);
    const uint32_t* index = mesh.indexList.Items();
    for (uint32_t f = 0; f < faces; ++f) {
        const uint32_t a = index[3 * f], b = index[3 * f + 1], c = index[3 * f + 2];
        const FaceEdges slots{adjacency.Slot(a, b), adjacency.Slot(b, c), adjacency.Slot(a, c)};
        const uint32_t e01 = vertices + slots.e01, e12 = vertices + slots.e12, e02 = vertices + slots.e02;
        const uint32_t faceIndices[12] = {a, e01, e02, b, e12, e01, c, e02, e12, e01, e12, e02};
        for (uint32_t k = 0; k < 12; ++k) newIndices[12 * f + k] = faceIndices[k];
        if (lowerEnds && upperEnds) {
            const uint32_t ends[3][3] = {{slots.e01, a, b}, {slots.e12, b, c}, {slots.e02, a, c}};
            for (const auto& end : ends) {
                (*lowerEnds)[end[0]] = end[1] < end[2] ? end[1] : end[2];
                (*upperEnds)[end[0]] = end[1] < end[2] ? end[2] : end[1];
            }
        }
        if (parents) {
            for (uint32_t k = 0; k < 4; ++k) (*parents)[4 * f + k] = f;
        }
        visit(f, a, b, c, FaceEdges{e01, e12, e02});
    }
}

}  // namespace

void TriangleMeshShape::SubdividePlanar(IndexList* lowerEnds, IndexList* upperEnds, IndexList* parents)
{
    VertexAdjacency adjacency;
    BuildVertexAdjacency(adjacency);
    const uint32_t vertices = vertexList.Count(), corners = 3 * FaceCount();
    const bool cornerLayout = HasCornerNormals(), vertexLayout = HasVertexNormals();
    Point3DList newVertices, newNormals;
    SizeList(newVertices, vertices + corners);
    for (uint32_t k = 0; k < vertices; ++k) newVertices[k] = vertexList[k];
    for (uint32_t k = vertices; k < vertices + corners; ++k) newVertices[k] = {0, 0, 0};
    if (vertexLayout) {
        SizeList(newNormals, vertices + corners);
        for (uint32_t k = 0; k < vertices; ++k) newNormals[k] = normalList[k];
        for (uint32_t k = vertices; k < vertices + corners; ++k) newNormals[k] = {0, 0, 0};
    } else if (cornerLayout) {
        SizeList(newNormals, 4 * corners);
    }
    TriangleIndexList newIndices;
    SplitFaces(*this, adjacency, newIndices, lowerEnds, upperEnds, parents,
               [&](uint32_t f, uint32_t a, uint32_t b, uint32_t c, FaceEdges e) {
                   const Point3D& pa = vertexList[a];
                   const Point3D& pb = vertexList[b];
                   const Point3D& pc = vertexList[c];
                   newVertices[e.e01] = (pa + pb) * 0.5f;
                   newVertices[e.e12] = (pb + pc) * 0.5f;
                   newVertices[e.e02] = (pa + pc) * 0.5f;
                   if (vertexLayout) {
                       newNormals[e.e01] = Normalized(normalList[a] + normalList[b]);
                       newNormals[e.e12] = Normalized(normalList[b] + normalList[c]);
                       newNormals[e.e02] = Normalized(normalList[a] + normalList[c]);
                   } else if (cornerLayout) {
                       const Point3D& n0 = normalList[3 * f];
                       const Point3D& n1 = normalList[3 * f + 1];
                       const Point3D& n2 = normalList[3 * f + 2];
                       const Point3D s01 = Normalized(n0 + n1), s12 = Normalized(n1 + n2), s02 = Normalized(n0 + n2);
                       const Point3D faceNormals[12] = {n0, s01, s02, n1, s12, s01, n2, s02, s12, s01, s12, s02};
                       for (uint32_t k = 0; k < 12; ++k) newNormals[12 * f + k] = faceNormals[k];
                   }
               });
    const float angle = smoothingAngle;
    vertexList = static_cast<Point3DList&&>(newVertices);
    indexList = static_cast<TriangleIndexList&&>(newIndices);
    DropDerivedData(true);
    if (vertexLayout || cornerLayout) {
        normalList = static_cast<Point3DList&&>(newNormals);
        smoothingAngle = angle;
        cornerNormals = cornerLayout ? 1 : 0;
    }
}

void TriangleMeshShape::SubdivideLoop(IndexList* lowerEnds, IndexList* upperEnds, IndexList* parents)
{
    VertexAdjacency adjacency;
    BuildVertexAdjacency(adjacency);
    const uint32_t vertices = vertexList.Count(), total = vertices + 3 * FaceCount();
    Point3DList sums;
    SizeList(sums, total);
    // Wider than the 16 bits a face fan needs, so no count wraps.
    IndexList counters;
    SizeList(counters, total);
    for (uint32_t k = 0; k < total; ++k) {
        sums[k] = {0, 0, 0};
        counters[k] = 0;
    }
    TriangleIndexList newIndices;
    SplitFaces(*this, adjacency, newIndices, lowerEnds, upperEnds, parents,
               [&](uint32_t, uint32_t a, uint32_t b, uint32_t c, FaceEdges e) {
                   const Point3D& pa = vertexList[a];
                   const Point3D& pb = vertexList[b];
                   const Point3D& pc = vertexList[c];
                   counters[a] += 2, counters[b] += 2, counters[c] += 2;
                   counters[e.e01] += 1, counters[e.e12] += 1, counters[e.e02] += 1;
                   sums[a] += pb + pc;
                   sums[b] += pa + pc;
                   sums[c] += pa + pb;
                   sums[e.e01] += (pa + pb) * 1.5f + pc;
                   sums[e.e12] += (pb + pc) * 1.5f + pa;
                   sums[e.e02] += (pa + pc) * 1.5f + pb;
               });
    for (uint32_t i = 0; i < vertices; ++i) {
        const uint32_t k2 = counters[i];
        if (k2 == 0) {
            sums[i] = vertexList[i];
            continue;
        }
        const float k = static_cast<float>(k2 / 2);
        const float w = 3.0f + 2.0f * std::cos(6.2831855f / k);
        const float alpha = 0.625f - 0.015625f * w * w;
        sums[i] = vertexList[i] * (1.0f - alpha) + sums[i] * (alpha / static_cast<float>(k2));
    }
    for (uint32_t i = vertices; i < total; ++i) {
        if (counters[i] != 0) sums[i] = sums[i] * static_cast<float>(1.0 / (4.0 * counters[i]));
    }
    vertexList = static_cast<Point3DList&&>(sums);
    indexList = static_cast<TriangleIndexList&&>(newIndices);
    DropDerivedData(true);
}

}  // namespace mireo
