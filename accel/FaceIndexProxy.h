#pragma once
// A listed part of a mesh as a shape of its own: wraps the mesh's shape and
// a borrowed list of its face numbers (the index map), numbers the part's
// faces 0 to count - 1 and answers through the wrapped shape, translating
// face numbers. Vertices, edges and the vertex data pass through untouched.
// It intersects nothing itself: accelerators build triangles from its index
// triples and report the mesh's own face numbers through the map.

#include <cstdint>

#include "core/object/Ref.h"
#include "core/object/Shape.h"

namespace mireo {

class FaceIndexProxy : public Shape {
public:
    static constexpr uint32_t kShapeType = 24;
    static constexpr uint32_t kNotInPart = 0xFFFFFFFFu;

    FaceIndexProxy(Ref<Shape> wrapped, const UIntArray* map) : wrapped_(static_cast<Ref<Shape>&&>(wrapped)), map_(map)
    {
    }
    FaceIndexProxy(const FaceIndexProxy&) = delete;
    FaceIndexProxy& operator=(const FaceIndexProxy&) = delete;

    // The wrapped shape (the shared fallback shape when there is none) and
    // the map (may be null).
    const Shape& Wrapped() const { return wrapped_ ? *wrapped_ : SharedFallbackShape(); }
    const Ref<Shape>& WrappedSlot() const { return wrapped_; }
    const UIntArray* IndexMap() const { return map_; }
    // Part face -> wrapped face, and the first part face of a wrapped face
    // (kNotInPart when the part does not hold it).
    uint32_t ToWrapped(uint32_t face) const;
    uint32_t ToPart(uint32_t wrappedFace) const;
    // The part's vertex-index triples, three per part face, in a buffer the
    // caller frees with delete[] (handed through owned); null when a part
    // face is not a triangle or the part is empty. Without a map the wrapped
    // shape's own triples, owned stays null.
    const uint32_t* TriangleIndices(uint32_t*& owned) const;

    void Position(float out[3], const SurfaceParameters& at) const override;
    void DerivativeU(float out[3], const SurfaceParameters& at) const override;
    void DerivativeV(float out[3], const SurfaceParameters& at) const override;
    void SecondDerivativeUU(float out[3], const SurfaceParameters& at) const override;
    void SecondDerivativeUV(float out[3], const SurfaceParameters& at) const override;
    void SecondDerivativeVV(float out[3], const SurfaceParameters& at) const override;
    void Normal(float out[3], const SurfaceParameters& at) const override;
    Frame& GetFrame(Frame& out, const SurfaceParameters& at) const override;
    bool IsUVMirrored(const SurfaceParameters& at) const override;
    float AreaDensity(const SurfaceParameters& at) const override;
    float FaceArea(uint32_t face) const override;
    float TotalArea() const override;
    void GetWeingarten(const SurfaceParameters& at, float forms[4], float basis[2][3]) const override;
    bool GetPrincipalCurvatures(const SurfaceParameters& at, float curvatures[2], float directions[2][3]) const override;
    float MeanCurvature(const SurfaceParameters& at) const override;
    float GaussianCurvature(const SurfaceParameters& at) const override;
    bool GetBounds(float minimum[3], float maximum[3]) const override;
    bool GetFaceBounds(float minimum[3], float maximum[3], const UIntArray& faces) const override;
    void Centre(float out[3]) const override;
    bool IntersectFace(const ShapeRay& ray, Frame& hit, uint32_t& face) const override;
    uint32_t IntersectAllFaces(const ShapeRay& ray, Array<Frame>& hits, UIntArray& faces) const override;
    bool SilhouetteDistance(const ShapeRay& ray, float limit, float& distance) const override;
    bool Intersect(const ShapeRay& ray, Frame& hit) const override;
    uint32_t IntersectAll(const ShapeRay& ray, Array<Frame>& hits) const override;
    bool Occluded(const ShapeRay& ray) const override;
    bool Blocks(const ShapeRay& ray) const override;
    SurfaceParameters Locate(const float point[3]) const override;
    SurfaceParameters LocateInFace(const float point[3], uint32_t face) const override;
    bool IsValidParameter(const SurfaceParameters& at) const override;
    void GetUV(float out[2], const SurfaceParameters& at, uint32_t channel, float* area) const override;
    void NormalAtPoint(float out[3], const float point[3]) const override;
    Frame& FrameAtPoint(Frame& out, const float point[3]) const override;
    float SignedDistance(const float point[3]) const override;
    bool IsOutside(const float point[3], float tolerance) const override;
    bool IsInside(const float point[3], float tolerance) const override;
    bool IsOnSurface(const float point[3], float tolerance) const override;
    uint32_t GetFaceVertices(uint32_t face, float out[3][3]) const override;
    uint32_t GetFaceNormals(uint32_t face, float out[3][3]) const override;
    bool HasElements() const override;
    uint32_t VertexCount() const override;
    void GetVertex(uint32_t index, float out[3]) const override;
    uint32_t FaceVertexCount(uint32_t face) const override;
    uint32_t GetFaceIndices(uint32_t face, uint32_t out[3]) const override;
    void FaceCentre(uint32_t face, float out[3]) const override;
    uint32_t EdgeCount() const override;
    uint32_t FaceEdgeCount(uint32_t face) const override;
    uint32_t GetFaceEdges(uint32_t face, uint32_t out[3]) const override;
    bool GetEdgeIndices(uint32_t edge, uint32_t& v0, uint32_t& v1) const override;
    bool GetEdgeVertices(uint32_t edge, float a[3], float b[3]) const override;
    uint32_t EdgeFaceCount(uint32_t edge) const override;
    uint32_t GetEdgeFaces(uint32_t edge, uint32_t out[2]) const override;
    bool IsSilhouetteEdge(uint32_t edge, const float point[3]) const override;
    uint32_t NormalCount() const override;
    bool HasNormals() const override;
    bool HasVertexNormals() const override;
    bool HasCornerNormals() const override;
    void GetNormal(uint32_t index, float out[3]) const override;
    void GetCornerNormal(uint32_t face, uint32_t corner, float out[3]) const override;
    void FaceNormal(uint32_t face, float out[3]) const override;
    uint32_t TangentCount() const override;
    bool HasTangents() const override;
    void GetTangent(uint32_t index, float out[3]) const override;
    // Installs an empty shape first when there is none.
    bool ComputeTangents(const Point2DList& channel) override;
    const float* PositionData() const override;
    const float* NormalData() const override;
    const float* TangentData() const override;
    // The wrapped shape's triples without a map; with one the part has no
    // stored triples (TriangleIndices builds them).
    const uint32_t* IndexData() const override;
    uint32_t GetShapeType() const override { return kShapeType; }
    // The wrapped shape's answer, not the part's.
    bool IsEmpty() const override;
    bool IsParametric() const override;
    bool UsesBarycentricParameters() const override;
    uint32_t FaceCount() const override;
    bool HasMultipleFaces() const override;
    bool ShapeTraitH() const override;

private:
    SurfaceParameters Forward(const SurfaceParameters& at) const
    {
        return SurfaceParameters{at.u, at.v, ToWrapped(at.face), at.mode};
    }
    SurfaceParameters Back(const SurfaceParameters& at) const
    {
        return SurfaceParameters{at.u, at.v, map_ != nullptr ? ToPart(at.face) : at.face, at.mode};
    }

    Ref<Shape> wrapped_;
    const UIntArray* map_ = nullptr;
};

}  // namespace mireo
