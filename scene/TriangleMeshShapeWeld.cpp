// Vertex welding of TriangleMeshShape: vertices closer than a tolerance are
// merged into the first of them, found through a hash grid of the vertices.

#include <cmath>

#include "scene/TriangleMeshShape.h"
#include "scene/VertexGrid.h"

namespace mireo {

namespace {

constexpr uint32_t kMaximumNeighbours = 512;

// The limit of an angle test, or -1 when the test is off.
float AngleLimit(bool on, float degrees) { return on ? std::cos(0.017453292f * degrees) : -1.0f; }

}  // namespace

uint32_t TriangleMeshShape::MergeCloseVertices(float tolerance, float mergeAngle, float blendAngle)
{
    const uint32_t vertexCount = vertexList.Count();
    const float tolerance2 = tolerance * tolerance;
    // Nothing lies closer than a zero tolerance, and one vertex has no partner.
    if (vertexCount < 2 || !(tolerance2 > 0.0f)) return 0;
    const bool hasNormals = HasVertexNormals();
    const bool mergeTest = mergeAngle < 179.99f && hasNormals;
    const bool blendTest = blendAngle < 179.99f && hasNormals;
    const float mergeLimit = AngleLimit(mergeTest, mergeAngle);
    const float blendLimit = AngleLimit(blendTest, blendAngle);

    IndexList remap;
    VertexGrid grid;
    if (!SizeList(remap, vertexCount) || !grid.Build(vertexList, tolerance)) return 0;
    for (uint32_t v = 0; v < vertexCount; ++v) remap[v] = v;
    uint32_t merged = 0;
    bool blend = hasNormals;
    Array<VertexGrid::Neighbour> found;
    for (uint32_t i = 0; i < vertexCount; ++i) {
        if (remap[i] != i) continue;
        grid.Search(i, kMaximumNeighbours, found);
        if (found.Count() < 2) continue;
        const Point3D pi = vertexList[i];
        for (const VertexGrid::Neighbour& neighbour : found) {
            const uint32_t j = neighbour.vertex;
            if (j <= i) continue;
            const float t = hasNormals ? Dot(normalList[j], normalList[i]) : 0.0f;
            if (mergeTest && t < mergeLimit) continue;
            if (blendTest && t < blendLimit) blend = false;
            if (remap[j] == j) {
                remap[j] = i;
                ++merged;
            } else if (LengthSquared(vertexList[remap[j]] - vertexList[j]) > LengthSquared(pi - vertexList[j])) {
                // Nearer to i than to its earlier representative; ties stay.
                remap[j] = i;
            }
        }
    }
    if (merged == 0) return 0;

    // Compact: representatives keep their positions and come before their
    // members, so a member finds its representative's new index in remap.
    Point3DList normals;
    if (hasNormals && !SizeList(normals, blend ? vertexCount - merged : indexList.Count())) return 0;
    uint32_t kept = 0;
    for (uint32_t v = 0; v < vertexCount; ++v) {
        if (remap[v] == v) {
            vertexList[kept] = vertexList[v];
            if (hasNormals && blend) normals[kept] = normalList[v];
            remap[v] = kept++;
        } else {
            remap[v] = remap[remap[v]];
            if (hasNormals && blend) normals[remap[v]] += normalList[v];
        }
    }
    vertexList.SetCount(kept);
    if (hasNormals) {
        if (blend) {
            for (Point3D& n : normals) {
                if (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f) n = Point3D{0.0f, 0.0f, 1.0f};
            }
        } else {
            for (uint32_t k = 0, count = indexList.Count(); k < count; ++k) normals[k] = normalList[indexList[k]];
        }
    }
    for (uint32_t& index : indexList) index = remap[index];
    DropDerivedData(false);
    if (hasNormals) {
        if (normalList.IsBorrowed()) normalList.CopyLiveFrom(normals);
        else normalList = static_cast<Point3DList&&>(normals);
        smoothingAngle = -1.0f;
        cornerNormals = normalList.Count() != kept && normalList.Count() == indexList.Count() ? 1 : 0;
    }
    return merged;
}

bool TriangleMeshShape::WeldVertices(float tolerance, float mergeAngle, float blendAngle)
{
    const uint32_t vertexCount = vertexList.Count();
    const uint32_t indexCount = indexList.Count();
    // The corners' old vertices, needed only by per-vertex channels.
    IndexList oldIndices;
    for (const Point2DList& channel : mapChannels) {
        if (channel.Count() == vertexCount) {
            oldIndices.CopyLiveFrom(indexList);
            break;
        }
    }
    if (MergeCloseVertices(tolerance, mergeAngle, blendAngle) == 0) return true;
    for (Point2DList& channel : mapChannels) {
        if (channel.Count() != vertexCount || oldIndices.Count() != indexCount) continue;
        Point2DList corners;
        if (!SizeList(corners, indexCount)) continue;
        for (uint32_t k = 0; k < indexCount; ++k) corners[k] = channel[oldIndices[k]];
        if (channel.IsBorrowed() && channel.Capacity() >= indexCount) channel.CopyLiveFrom(corners);
        else channel = static_cast<Point2DList&&>(corners);
    }
    return true;
}

}  // namespace mireo
