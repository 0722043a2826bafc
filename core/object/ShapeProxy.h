#pragma once
// A Shape that stands for another: every Shape operation goes to the inner
// shape, or, without one, to the Shape base run on the proxy itself, so an
// empty proxy answers exactly as an empty Shape. The local frame carried
// into a given Frame and the UV-mirror flag are not forwarded: they keep the
// base behaviour (the first still reaches the inner shape through GetFrame).

#include "core/object/Ref.h"
#include "shading/Shape.h"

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

    // The shape that answers; may be empty. Set by the owner.
    Ref<Shape> inner;
};

}  // namespace mireo
