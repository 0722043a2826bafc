// Normals of TriangleMeshShape: flat and smooth shading, flipping and
// correcting orientations, and the same-patch test of the ray tracers.

#include <cmath>
#include <utility>

#include "scene/TriangleMeshShape.h"

namespace mireo {

namespace {

// Swaps corners 1 and 2 of one face in a per-corner list.
template <typename T>
void SwapCorners(Array<T>& list, uint32_t face)
{
    std::swap(list[3 * face + 1], list[3 * face + 2]);
}

// One group of similar face normals around a vertex while smoothing by angle.
struct NormalCluster {
    Point3D seed;  // the normal of the face that opened it
    Point3D sum;
    uint32_t members;
    uint32_t next;  // next cluster of the same vertex, or kNone
};

}  // namespace

void TriangleMeshShape::DropDerivedData(bool dropNormals)
{
    if (dropNormals) {
        EmptyList(normalList);
        smoothingAngle = 0.0f;
    }
    EmptyList(tangentList);
    EmptyList(mirrorBits);
    EmptyList(edgeList);
    EmptyList(faceEdgeList);
    EmptyList(auxRecordList);
    edgeTree.Clear();
    edgeTreeReady = 0;
    defaultMirror = 0;
}

void TriangleMeshShape::SetFlatShading()
{
    EmptyList(normalList);
    EmptyList(tangentList);
    EmptyList(mirrorBits);
    smoothingAngle = 0.0f;
    defaultMirror = 0;
}

void TriangleMeshShape::SmoothNormals()
{
    const uint32_t vertexCount = vertexList.Count();
    if (vertexCount == 0 || indexList.Count() == 0 || !SizeList(normalList, vertexCount)) {
        SetFlatShading();
        return;
    }
    cornerNormals = 0;
    for (Point3D& n : normalList) n = Point3D{0.0f, 0.0f, 0.0f};
    const uint32_t* index = indexList.Items();
    for (uint32_t f = 0, faces = FaceCount(); f < faces; ++f, index += 3) {
        const Point3D p0 = vertexList[index[0]];
        const Point3D g = Normalized(Cross(vertexList[index[1]] - p0, vertexList[index[2]] - p0));
        normalList[index[0]] += g;
        normalList[index[1]] += g;
        normalList[index[2]] += g;
    }
    for (Point3D& n : normalList) n = Normalized(n);
    EmptyList(tangentList);
    EmptyList(mirrorBits);
    defaultMirror = 0;
    smoothingAngle = 180.0f;
}

void TriangleMeshShape::SmoothNormalsByAngle(float angle)
{
    const uint32_t vertexCount = vertexList.Count();
    const uint32_t indexCount = indexList.Count();
    if (vertexCount == 0 || indexCount == 0) {
        SetFlatShading();
        return;
    }
    const float threshold = std::cos(0.017453292f * angle);
    // Each vertex's clusters as a chain in one pool, appended at the tail.
    IndexList head, tail;
    Array<NormalCluster> clusters;
    if (!SizeList(head, vertexCount) || !SizeList(tail, vertexCount) || !clusters.Reserve(vertexCount)) {
        SetFlatShading();
        return;
    }
    for (uint32_t v = 0; v < vertexCount; ++v) head[v] = tail[v] = kNone;
    auto findCluster = [&](uint32_t vertex, const Point3D& n) {
        uint32_t c = head[vertex];
        while (c != kNone && !(Dot(n, clusters[c].seed) >= threshold)) c = clusters[c].next;
        return c;
    };
    const uint32_t faces = FaceCount();
    const uint32_t* index = indexList.Items();
    for (uint32_t f = 0; f < faces; ++f) {
        Point3D p[3];
        FaceCorners(f, p);
        const Point3D g = Cross(p[1] - p[0], p[2] - p[0]);
        if (g.x == 0.0f && g.y == 0.0f && g.z == 0.0f) continue;
        const Point3D n = Normalized(g);
        for (int k = 0; k < 3; ++k) {
            const uint32_t vertex = index[3 * f + k];
            const uint32_t c = findCluster(vertex, n);
            if (c != kNone) {
                clusters[c].sum += n;
                ++clusters[c].members;
                continue;
            }
            if (!clusters.Append(NormalCluster{n, n, 1, kNone})) continue;
            const uint32_t added = clusters.Count() - 1;
            if (tail[vertex] == kNone) head[vertex] = added;
            else clusters[tail[vertex]].next = added;
            tail[vertex] = added;
        }
    }
    if (!SizeList(normalList, indexCount)) {
        SetFlatShading();
        return;
    }
    cornerNormals = 1;
    for (uint32_t f = 0; f < faces; ++f) {
        Point3D p[3];
        FaceCorners(f, p);
        const Point3D g = Cross(p[1] - p[0], p[2] - p[0]);
        const bool degenerate = g.x == 0.0f && g.y == 0.0f && g.z == 0.0f;
        const Point3D n = Normalized(g);
        for (int k = 0; k < 3; ++k) {
            Point3D& out = normalList[3 * f + k];
            if (degenerate) {
                out = Point3D{0.0f, 0.0f, 0.0f};
                continue;
            }
            const uint32_t c = findCluster(index[3 * f + k], n);
            out = c != kNone ? Normalized(clusters[c].sum) : n;
        }
    }
    EmptyList(tangentList);
    EmptyList(mirrorBits);
    defaultMirror = 0;
    smoothingAngle = angle;
}

namespace {

// The per-corner channels (count = index count, not the vertex count).
template <typename Visit>
void ForEachCornerChannel(Array<Point2DList>& channels, uint32_t vertexCount, uint32_t indexCount, Visit visit)
{
    for (Point2DList& channel : channels) {
        const uint32_t count = channel.Count();
        if (count != 0 && count != vertexCount && count == indexCount) visit(channel);
    }
}

}  // namespace

bool TriangleMeshShape::FlipNormals()
{
    const uint32_t faces = FaceCount();
    const bool perCorner = HasCornerNormals();
    for (uint32_t f = 0; f < faces; ++f) {
        SwapCorners(indexList, f);
        if (perCorner) SwapCorners(normalList, f);
    }
    for (Point3D& n : normalList) n = -n;
    DropDerivedData(false);
    ForEachCornerChannel(mapChannels, vertexList.Count(), indexList.Count(), [&](Point2DList& channel) {
        for (uint32_t f = 0; f < faces; ++f) SwapCorners(channel, f);
    });
    return true;
}

bool TriangleMeshShape::CorrectNormalMismatch()
{
    const bool perCorner = HasCornerNormals();
    if (!perCorner && !HasVertexNormals()) return true;
    const uint32_t faces = FaceCount();
    ByteList reversed;
    for (uint32_t f = 0; f < faces; ++f) {
        Point3D p[3], n[3];
        FaceCorners(f, p);
        SmoothCornerNormals(f, n);
        const Point3D g = Cross(p[1] - p[0], p[2] - p[0]);
        if (!(Dot(g, n[0]) < 0.0f && Dot(g, n[1]) < 0.0f && Dot(g, n[2]) < 0.0f)) continue;
        SwapCorners(indexList, f);
        if (perCorner) SwapCorners(normalList, f);
        if (reversed.Count() == 0 && SizeList(reversed, faces)) {
            for (uint8_t& flag : reversed) flag = 0;
        }
        if (reversed.Count() != 0) reversed[f] = 1;
    }
    if (reversed.Count() != 0) {
        DropDerivedData(false);
        ForEachCornerChannel(mapChannels, vertexList.Count(), indexList.Count(), [&](Point2DList& channel) {
            for (uint32_t f = 0; f < faces; ++f) {
                if (reversed[f]) SwapCorners(channel, f);
            }
        });
    }
    return true;
}

bool TriangleMeshShape::CorrectNormals()
{
    BuildEdges(edgeList, faceEdgeList);
    const uint32_t faces = FaceCount();
    // Per face: kNone until reached, then whether it is to be reversed.
    ByteList reversed;
    IndexList queue;
    if (edgeList.Count() != 0 && SizeList(reversed, faces) && SizeList(queue, faces)) {
        constexpr uint8_t kUnreached = 0xFF;
        for (uint8_t& flag : reversed) flag = kUnreached;
        // Whether the face runs along the edge from v0 to v1 as wound now.
        auto forward = [&](uint32_t face, const MeshEdge& e) {
            const uint32_t* corners = indexList.Items() + 3 * face;
            for (int k = 0; k < 3; ++k) {
                if (corners[k] == e.v0 && corners[(k + 1) % 3] == e.v1) return true;
            }
            return false;
        };
        // Each connected patch is oriented from its first face outwards; of
        // the two consistent orientations the one reversing fewer faces wins.
        for (uint32_t seed = 0; seed < faces; ++seed) {
            if (reversed[seed] != kUnreached) continue;
            reversed[seed] = 0;
            uint32_t head = 0, tail = 0, flips = 0;
            queue[tail++] = seed;
            while (head < tail) {
                const uint32_t face = queue[head++];
                for (int k = 0; k < 3; ++k) {
                    const uint32_t edge = faceEdgeList[3 * face + k];
                    if (edge == kNone) continue;
                    const MeshEdge& e = edgeList[edge];
                    if (e.IsBoundary() || (e.faceA != face && e.faceB != face)) continue;
                    const uint32_t other = e.faceA == face ? e.faceB : e.faceA;
                    if (reversed[other] != kUnreached) continue;
                    // Neighbours agree when they run along the edge in opposite directions.
                    const bool faceForward = forward(face, e) != (reversed[face] != 0);
                    reversed[other] = forward(other, e) == faceForward ? 1 : 0;
                    flips += reversed[other];
                    queue[tail++] = other;
                }
            }
            if (2 * flips > tail) {
                for (uint32_t i = 0; i < tail; ++i) reversed[queue[i]] ^= 1;
            }
        }
        const bool perCorner = HasCornerNormals();
        for (uint32_t f = 0; f < faces; ++f) {
            if (!reversed[f]) continue;
            SwapCorners(indexList, f);
            if (perCorner) {
                SwapCorners(normalList, f);
                for (int k = 0; k < 3; ++k) normalList[3 * f + k] = -normalList[3 * f + k];
            }
        }
    }
    DropDerivedData(false);
    if (reversed.Count() != 0) {
        ForEachCornerChannel(mapChannels, vertexList.Count(), indexList.Count(), [&](Point2DList& channel) {
            for (uint32_t f = 0; f < faces; ++f) {
                if (reversed[f]) SwapCorners(channel, f);
            }
        });
    }
    return true;
}

bool TriangleMeshShape::IsSameSurfacePatch(uint32_t faceA, uint32_t faceB) const
{
    Point3D a[3], b[3];
    FaceCorners(faceA, a);
    FaceCorners(faceB, b);
    // The closest pair of corners; a later pair wins only when strictly closer.
    uint32_t cornerA = 0, cornerB = 0;
    float nearest = LengthSquared(a[0] - b[0]);
    for (uint32_t i = 0; i < 3; ++i) {
        for (uint32_t j = 0; j < 3; ++j) {
            const float distance2 = LengthSquared(a[i] - b[j]);
            if (distance2 < nearest) nearest = distance2, cornerA = i, cornerB = j;
        }
    }
    Point3D normalA, normalB;
    GetCornerNormal(faceA, cornerA, normalA.Data());
    GetCornerNormal(faceB, cornerB, normalB.Data());
    if (Dot(normalA, normalB) <= 0.9659258f) return false;  // more than 15 degrees apart
    const Point3D d = a[cornerA] - b[cornerB];
    const float wA = Dot(normalA, d), wB = Dot(normalB, d);
    return !(wA * wB > 0.0f && (wA + wB) * (wA + wB) > 0.25f * nearest + 0.00004f);
}

}  // namespace mireo
