#pragma once
// Render-time geometry of an indexed triangle mesh. It holds the mesh lists
// and answers every Shape query straight from them; ray queries test the
// faces one by one in index order (the ray-tracing environments build their
// own structures over the faces). Used as the shape part of the "Triangular
// Mesh" surface and standalone, when the environments merge meshes.
//
// Normal layout: the normal of corner c is normalList[c] when cornerNormals
// is set and there is one normal per index entry, normalList[indexList[c]]
// when cornerNormals is clear and there is one per vertex; otherwise the
// mesh is flat and the queries use the geometric face normals.

#include <cmath>
#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/Frame.h"
#include "scene/EdgeTree.h"
#include "scene/MeshAttachment.h"
#include "scene/MeshEdge.h"
#include "core/object/MeshLists.h"
#include "core/object/Shape.h"

namespace mireo {

class TriangleMeshShape : public Shape {
public:
    static constexpr uint32_t kShapeType = 18;
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    // Topology record kept with the edge table; new records have all bits set.
    struct AuxRecord {
        uint32_t words[4] = {kNone, kNone, kNone, kNone};
    };

    TriangleMeshShape() = default;
    // Owned lists are copied, borrowed ones shared; the edge table is
    // copied but not the edge tree; a source attachment gives the copy a
    // new base attachment.
    TriangleMeshShape(const TriangleMeshShape& other);
    TriangleMeshShape& operator=(const TriangleMeshShape&) = delete;
    ~TriangleMeshShape() override;

    // Makes the lists and settings those of source, reusing storage where
    // it fits (borrowed lists are written in place); releases the edge tree
    // and replaces the attachment by a base one when source has one.
    void AssignFrom(const TriangleMeshShape& source);

    uint32_t FaceCount() const override { return indexList.Count() / 3; }

    // Points, normals and frames.
    void Position(float out[3], const SurfaceParameters& at) const override;
    void DerivativeU(float out[3], const SurfaceParameters& at) const override;
    void Normal(float out[3], const SurfaceParameters& at) const override;
    Frame& GetFrameIn(Frame& out, const SurfaceParameters& at, const Frame& m, const float* point) const override;
    Frame& GetFrame(Frame& out, const SurfaceParameters& at) const override;
    bool IsUVMirrored(const SurfaceParameters& at) const override;
    void GetWeingarten(const SurfaceParameters& at, float forms[4], float basis[2][3]) const override;
    float FaceCurvature(uint32_t face, const Frame& frame) const override;

    // Areas and bounds.
    float FaceAreaIn(uint32_t face, const Frame& frame) const override;
    float FaceArea(uint32_t face) const override;
    bool GetFaceBounds(float minimum[3], float maximum[3], const UIntArray& faces) const override;
    bool GetBounds(float minimum[3], float maximum[3]) const override;

    // Locating and texture coordinates.
    SurfaceParameters ParameterAtInFace(const float point[3], uint32_t face) const override;
    SurfaceParameters Locate(const float point[3]) const override;
    void GetUV(float out[2], const SurfaceParameters& at, uint32_t channel, float* area) const override;

    // Rays.
    bool IntersectFace(const ShapeRay& ray, Frame& hit, uint32_t& face) const override;
    bool Intersect(const ShapeRay& ray, Frame& hit) const override;
    uint32_t IntersectAllFaces(const ShapeRay& ray, Array<Frame>& hits, UIntArray& faces) const override;
    uint32_t IntersectAll(const ShapeRay& ray, Array<Frame>& hits) const override;
    bool Occluded(const ShapeRay& ray) const override;
    // Every hit within the ray's limits, in face order: its frame and its
    // parameters. Both lists are emptied first; answers the hit count.
    uint32_t CollectHits(const ShapeRay& ray, Array<Frame>& frames, Array<SurfaceParameters>& hits) const;
    bool SilhouetteDistance(const ShapeRay& ray, float limit, float& distance) const override;
    // Largest signed distance to the face planes: positive outside a closed
    // convex mesh wound outwards.
    float SignedDistance(const float point[3]) const override;

    // Elements.
    bool HasElements() const override { return true; }
    uint32_t VertexCount() const override { return vertexList.Count(); }
    void GetVertex(uint32_t index, float out[3]) const override { StorePoint3D(out, vertexList[index]); }
    uint32_t GetFaceVertices(uint32_t face, float out[3][3]) const override;
    uint32_t FaceVertexCount(uint32_t face) const override
    {
        (void)face;
        return 3;
    }
    uint32_t GetFaceIndices(uint32_t face, uint32_t out[3]) const override;
    void FaceCentre(uint32_t face, float out[3]) const override;
    uint32_t ElementCount(uint32_t kind) const override;
    uint32_t GetElementPoints(uint32_t index, uint32_t kind, float out[][3]) const override;

    // Edges (the table is built by BuildEdges or by FindNearestEdge).
    uint32_t EdgeCount() const override { return edgeList.Count(); }
    uint32_t FaceEdgeCount(uint32_t face) const override
    {
        (void)face;
        return 3;
    }
    uint32_t GetFaceEdges(uint32_t face, uint32_t out[3]) const override;
    bool GetEdgeIndices(uint32_t edge, uint32_t& v0, uint32_t& v1) const override;
    bool GetEdgeVertices(uint32_t edge, float a[3], float b[3]) const override;
    uint32_t EdgeFaceCount(uint32_t edge) const override;
    uint32_t GetEdgeFaces(uint32_t edge, uint32_t out[2]) const override;
    bool IsSilhouetteEdge(uint32_t edge, const float point[3]) const override;
    bool IsConcaveEdge(uint32_t edge) const override;
    bool IsConvexEdge(uint32_t edge) const override;
    bool IsCreaseEdge(uint32_t edge, float limit) const override;
    float EdgeCosine(uint32_t edge) const override;
    uint32_t FindNearestEdge(const float point[3], const uint32_t extra[3], float& limit2, ElementVisitor visitor,
                             void* context) const override;
    // Fills an edge table (each edge once, with at most two faces and their
    // planes) and three edge indices per face; false when an edge has more
    // than two faces or a face side found no edge. Discards the edge tree.
    bool BuildEdges(Array<MeshEdge>& edges, IndexList& faceEdges);

    // Normals.
    uint32_t NormalCount() const override { return normalList.Count(); }
    bool HasNormals() const override { return normalList.Count() != 0; }
    bool HasVertexNormals() const override { return cornerNormals == 0 && normalList.Count() == vertexList.Count(); }
    bool HasCornerNormals() const override { return cornerNormals != 0 && normalList.Count() == indexList.Count(); }
    void GetNormal(uint32_t index, float out[3]) const override { StorePoint3D(out, normalList[index]); }
    void GetCornerNormal(uint32_t face, uint32_t corner, float out[3]) const override;
    void FaceNormal(uint32_t face, float out[3]) const override;
    uint32_t GetFaceNormals(uint32_t face, float out[3][3]) const override;

    // Tangents.
    uint32_t TangentCount() const override { return tangentList.Count(); }
    bool HasTangents() const override
    {
        return tangentList.Count() == vertexList.Count() || tangentList.Count() == indexList.Count();
    }
    void GetTangent(uint32_t index, float out[3]) const override { StorePoint3D(out, tangentList[index]); }
    uint32_t GetFaceTangents(uint32_t face, float out[3][3]) const override;
    // Least-squares tangents of a map channel, per vertex or per corner, and
    // the per-face mirror bits; true when every tangent is well defined and
    // no face mixes mirrored and unmirrored corners.
    bool ComputeTangents(const Point2DList& channel) override;

    // Raw lists.
    const float* PositionData() const override { return vertexList.Count() ? vertexList[0].Data() : nullptr; }
    const float* NormalData() const override { return normalList.Count() ? normalList[0].Data() : nullptr; }
    const float* TangentData() const override { return tangentList.Count() ? tangentList[0].Data() : nullptr; }
    const uint32_t* IndexData() const override { return indexList.Items(); }

    // Classification.
    uint32_t GetShapeType() const override { return kShapeType; }
    bool IsEmpty() const override { return vertexList.Count() == 0 || indexList.Count() == 0; }
    bool IsParametric() const override { return true; }
    bool UsesBarycentricParameters() const override { return true; }
    bool HasMultipleFaces() const override { return true; }

    // Mesh operations. Each edit drops the data derived from what it changed.
    // Empties the derived lists and the edge tree; with dropNormals also the
    // normals (smoothingAngle 0).
    void DropDerivedData(bool dropNormals);
    // Flat shading: no normals, tangents or mirror bits; smoothingAngle 0.
    void SetFlatShading();
    // One normal per vertex, the sum of its faces' unit normals.
    void SmoothNormals();
    // One normal per corner, averaged over the faces around its vertex whose
    // normals lie within angle (degrees) of the face that opened the group.
    void SmoothNormalsByAngle(float angle);
    // Edge numbering of one subdivision level: the neighbour entries of
    // vertex a (each face edge (a, b), a < b, once per face) lie in
    // entries[offsets[a] .. offsets[a + 1]); the slot of an edge is the
    // position of its first entry.
    struct VertexAdjacency {
        IndexList offsets;  // vertex count + 1
        IndexList entries;  // one per face corner
        uint32_t Slot(uint32_t a, uint32_t b) const;
    };
    void BuildVertexAdjacency(VertexAdjacency& adjacency) const;
    // One level of refinement: every face becomes four through new vertices
    // V + slot on its edges (midpoints, or Loop's masks). The endpoint
    // lists receive each used slot's smaller and larger vertex, the parent
    // list each new face's old face; both may be null. The planar level
    // carries per-vertex and per-corner normals, the Loop level drops them.
    void SubdividePlanar(IndexList* lowerEnds, IndexList* upperEnds, IndexList* parents);
    void SubdivideLoop(IndexList* lowerEnds, IndexList* upperEnds, IndexList* parents);
    // Reverses every face and negates every normal; always true.
    bool FlipNormals();
    // Reverses faces so that neighbours agree in orientation: each
    // connected patch keeps the orientation that reverses fewer faces.
    // Always true.
    bool CorrectNormals();
    // Reverses the faces whose winding contradicts all three corner
    // normals; always true.
    bool CorrectNormalMismatch();
    // Whether faceB continues the smooth patch of faceA.
    bool IsSameSurfacePatch(uint32_t faceA, uint32_t faceB) const;
    // Merges vertices closer than tolerance (see MergeCloseVertices) and
    // turns per-vertex map channels into per-corner ones; always true.
    bool WeldVertices(float tolerance, float mergeAngle, float blendAngle);
    // Merges each vertex with the later ones (at most 511) closer than
    // tolerance whose normals lie within mergeAngle; blends their normals
    // when all merged pairs lie within blendAngle, otherwise keeps them per
    // corner. Answers the number of vertices merged away.
    uint32_t MergeCloseVertices(float tolerance, float mergeAngle, float blendAngle);

    // Corner weights of a parameter: barycentric (mode 1) or the
    // area-uniform warp of the unit square (any other mode).
    static void CornerWeights(const SurfaceParameters& at, float weights[3])
    {
        if (at.mode == 1) {
            weights[0] = 1.0f - at.u - at.v;
            weights[1] = at.u;
            weights[2] = at.v;
        } else {
            const float s = std::sqrt(at.u);
            weights[0] = 1.0f - s;
            weights[1] = (1.0f - at.v) * s;
            weights[2] = at.v * s;
        }
    }

    Point3DList vertexList;
    TriangleIndexList indexList;  // three vertex indices per face
    Point3DList normalList;       // by the normal layout
    Point3DList tangentList;      // derived: per vertex or per corner
    ByteList mirrorBits;          // derived: bit f % 8 of byte f / 8 per face
    Array<Point2DList> mapChannels;
    Array<MeshEdge> edgeList;     // derived edge table
    IndexList faceEdgeList;       // derived: three edge indices per face
    Array<AuxRecord> auxRecordList;
    EdgeTree edgeTree;
    float smoothingAngle = 0.0f;  // degrees; negative means 180
    float secondaryAngle = 30.0f; // degrees; kept and copied with the lists
    uint8_t cornerNormals = 0;
    uint8_t edgeTreeReady = 0;
    uint8_t defaultMirror = 0;    // mirror answer without mirror bits
    MeshAttachment* attachment = nullptr;  // owned

private:
    void FaceCorners(uint32_t face, Point3D corners[3]) const;
    // Corner normals by the layout; false without smooth normals.
    bool SmoothCornerNormals(uint32_t face, Point3D normals[3]) const;
    // The single-pass ray-triangle test; t and (u, v) of a face that the ray's
    // plane crosses, false for a face parallel to the ray or degenerate.
    bool RayTriangle(const ShapeRay& ray, uint32_t face, float& t, float& u, float& v) const;
};

}  // namespace mireo
