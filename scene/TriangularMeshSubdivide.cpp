// Subdivision levels of the "Triangular Mesh": the shape part refines the
// faces, this part carries the map channels and the selection lists.

#include "scene/TriangularMesh.h"

namespace mireo {

namespace {

// Each level multiplies the index count by four; beyond this the lists
// would not fit in memory on any machine we run on.
constexpr uint32_t kMaxIndexCount = 0x10000000u;

inline Point2D Mid(const Point2D& a, const Point2D& b) { return {(a.u + b.u) * 0.5f, (a.v + b.v) * 0.5f}; }

}  // namespace

bool TriangularMesh::Subdivide(uint32_t scheme, uint32_t levels)
{
    for (uint32_t level = 0; level < levels; ++level) {
        if (scheme > 1) return false;
        const uint32_t vertices = vertexList.Count(), indices = indexList.Count(), faces = FaceCount();
        const uint32_t corners = 3 * faces;
        if (corners > kMaxIndexCount / 4) return false;
        for (uint32_t k = 0; k < corners; ++k) {
            if (indexList[k] >= vertices) return false;
        }
        bool perVertexChannel = false;
        for (const Point2DList& channel : mapChannels) perVertexChannel = perVertexChannel || channel.Count() == vertices;
        const float angle = smoothingAngle;
        const bool hadNormals = normalList.Count() != 0;
        const bool hasSelections = selectionLists.Count() != 0;

        IndexList lowerEnds, upperEnds, parents;
        IndexList* lower = perVertexChannel ? &lowerEnds : nullptr;
        IndexList* upper = perVertexChannel ? &upperEnds : nullptr;
        IndexList* parent = hasSelections ? &parents : nullptr;
        if (scheme == 0) SubdividePlanar(lower, upper, parent);
        else SubdivideLoop(lower, upper, parent);

        if (hadNormals && normalList.Count() == 0) {
            if (angle < 0.0f || angle >= 180.0f) SmoothNormals();
            else SmoothNormalsByAngle(angle);
        }

        const uint32_t newVertices = vertexList.Count();
        for (Point2DList& channel : mapChannels) {
            if (channel.Count() == vertices) {
                Point2DList grown;
                SizeList(grown, newVertices);
                for (uint32_t k = 0; k < vertices; ++k) grown[k] = channel[k];
                for (uint32_t s = 0; s < newVertices - vertices; ++s) {
                    const uint32_t a = lowerEnds[s], b = upperEnds[s];
                    grown[vertices + s] = a < newVertices && b < newVertices ? Mid(channel[a], channel[b]) : Point2D{0, 0};
                }
                channel = static_cast<Point2DList&&>(grown);
            } else if (channel.Count() == indices) {
                Point2DList split;
                SizeList(split, 4 * corners);
                for (uint32_t f = 0; f < faces; ++f) {
                    const Point2D& t0 = channel[3 * f];
                    const Point2D& t1 = channel[3 * f + 1];
                    const Point2D& t2 = channel[3 * f + 2];
                    const Point2D m01 = Mid(t0, t1), m12 = Mid(t1, t2), m02 = Mid(t0, t2);
                    const Point2D face[12] = {t0, m01, m02, t1, m12, m01, t2, m02, m12, m01, m12, m02};
                    for (uint32_t k = 0; k < 12; ++k) split[12 * f + k] = face[k];
                }
                channel = static_cast<Point2DList&&>(split);
            }
        }

        // Each listed face becomes its four children; entries naming no
        // face are dropped.
        for (IndexList& list : selectionLists) {
            IndexList children;
            children.Reserve(4 * list.Count());
            for (uint32_t face : list) {
                if (face >= faces) continue;
                for (uint32_t k = 0; k < 4; ++k) children.Append(4 * face + k);
            }
            list = static_cast<IndexList&&>(children);
        }
    }
    return true;
}

}  // namespace mireo
