#pragma once
// A Shape that stands for another: every Shape operation goes to the inner
// shape, or, without one, to the Shape base run on the proxy itself, so an
// empty proxy answers exactly as an empty Shape. The local frame carried
// into a given Frame, the UV-mirror flag, the principal curvatures, the
// element counts and points, the convex, concave and crease edge tests, the
// edge cosine, the nearest-edge search and the face tangents are not
// forwarded: they keep the base behaviour (the frame still reaches the inner
// shape through GetFrame).

#include "core/object/Ref.h"
#include "core/object/Shape.h"

namespace mireo {

class ShapeProxy : public Shape {
public:
    static constexpr uint32_t kShapeType = 21;

    ShapeProxy() = default;
    explicit ShapeProxy(Ref<Shape> innerShape) : inner(static_cast<Ref<Shape>&&>(innerShape)) {}
    ShapeProxy(const ShapeProxy&) = delete;
    ShapeProxy& operator=(const ShapeProxy&) = delete;

    void Position(float out[3], const SurfaceParameters& at) const override;
    void DerivativeU(float out[3], const SurfaceParameters& at) const override;
    void DerivativeV(float out[3], const SurfaceParameters& at) const override;
    void Normal(float out[3], const SurfaceParameters& at) const override;
    Frame& GetFrame(Frame& out, const SurfaceParameters& at) const override;
    float AreaDensity(const SurfaceParameters& at) const override;
    float FaceAreaIn(uint32_t face, const Frame& frame) const override;
    float TotalAreaIn(const Frame& frame) const override;
    float FaceArea(uint32_t face) const override;
    float TotalArea() const override;
    bool GetBounds(float minimum[3], float maximum[3]) const override;
    bool Intersect(const ShapeRay& ray, Frame& hit) const override;
    uint32_t IntersectAll(const ShapeRay& ray, Array<Frame>& hits) const override;
    bool Occluded(const ShapeRay& ray) const override;
    SurfaceParameters ParametersAtPoint(const float point[3]) const override;
    void NormalAtPoint(float out[3], const float point[3]) const override;
    Frame& FrameAtPoint(Frame& out, const float point[3]) const override;
    float SignedDistance(const float point[3]) const override;
    bool IsOutside(const float point[3], float tolerance) const override;
    bool IsInside(const float point[3], float tolerance) const override;
    bool IsOnSurface(const float point[3], float tolerance) const override;
    uint32_t GetFaceVertices(uint32_t face, float out[3][3]) const override;
    uint32_t GetFaceNormals(uint32_t face, float out[3][3]) const override;
    uint32_t GetShapeType() const override;
    bool IsEmpty() const override;
    bool IsParametric() const override;
    uint32_t FaceCount() const override;
    bool HasMultipleFaces() const override;
    bool ShapeTraitH() const override;
    void GetWeingarten(const SurfaceParameters& at, float forms[4], float basis[2][3]) const override;
    float MeanCurvature(const SurfaceParameters& at) const override;
    float GaussianCurvature(const SurfaceParameters& at) const override;
    float FaceCurvature(uint32_t face, const Frame& frame) const override;
    bool GetFaceBounds(float minimum[3], float maximum[3], const UIntArray& faces) const override;
    void Centre(float out[3]) const override;
    bool IntersectFace(const ShapeRay& ray, Frame& hit, uint32_t& face) const override;
    uint32_t IntersectAllFaces(const ShapeRay& ray, Array<Frame>& hits, UIntArray& faces) const override;
    bool SilhouetteDistance(const ShapeRay& ray, float limit, float& distance) const override;
    SurfaceParameters ParameterAtInFace(const float point[3], uint32_t face) const override;
    SurfaceParameters UniformParameterAt(const float point[3]) const override;
    SurfaceParameters Locate(const float point[3]) const override;
    SurfaceParameters LocateInFace(const float point[3], uint32_t face) const override;
    SurfaceParameters LocateUniform(const float point[3]) const override;
    bool IsValidParameter(const SurfaceParameters& at) const override;
    void GetUV(float out[2], const SurfaceParameters& at, uint32_t channel, float* area) const override;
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
    bool ComputeTangents(const Point2DList& channel) override;
    const float* PositionData() const override;
    const float* NormalData() const override;
    const float* TangentData() const override;
    const uint32_t* IndexData() const override;
    bool UsesBarycentricParameters() const override;

    // The shape that answers; may be empty. Set by the owner.
    Ref<Shape> inner;
};

}  // namespace mireo
