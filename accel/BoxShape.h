#pragma once
// An oriented box as a render-time shape: the points O + X a + Y b + Z c with
// 0 <= a <= eX, 0 <= b <= eY, 0 <= c <= eZ for the frame's axes X, Y, Z and
// origin O. The Raw Environment keeps one per gathered model as a cheap ray
// pre-test (Blocks) before the surface itself is asked.
//
// Faces of the parameter view, each over the unit square (mode 0): 0 a = 0,
// 1 b = 0, 2 c = 0, 3 a = eX, 4 b = eY, 5 c = eZ. The polygon view (corner
// and face-corner operations) numbers its faces differently; see the source.

#include <cstdint>

#include "core/object/Frame.h"
#include "core/object/Shape.h"

namespace mireo {

class BoxShape : public Shape {
public:
    static constexpr uint32_t kShapeType = 11;

    BoxShape() = default;

    void Position(float out[3], const SurfaceParameters& at) const override;
    void Normal(float out[3], const SurfaceParameters& at) const override;
    Frame& GetFrame(Frame& out, const SurfaceParameters& at) const override;
    float AreaDensity(const SurfaceParameters& at) const override;
    float FaceArea(uint32_t face) const override;
    float TotalArea() const override;
    bool GetBounds(float minimum[3], float maximum[3]) const override;
    void Centre(float out[3]) const override;
    bool IntersectFace(const ShapeRay& ray, Frame& hit, uint32_t& face) const override;
    uint32_t IntersectAllFaces(const ShapeRay& ray, Array<Frame>& hits, UIntArray& faces) const override;
    bool Occluded(const ShapeRay& ray) const override;
    // The segment crosses the surface or starts inside.
    bool Blocks(const ShapeRay& ray) const override;
    SurfaceParameters Locate(const float point[3]) const override;
    SurfaceParameters LocateInFace(const float point[3], uint32_t face) const override;
    Frame& FrameAtPoint(Frame& out, const float point[3]) const override;
    // The largest of the six plane distances in box coordinates: negative
    // inside, in axis units.
    float SignedDistance(const float point[3]) const override;
    uint32_t VertexCount() const override { return 8; }
    void GetVertex(uint32_t index, float out[3]) const override;
    uint32_t FaceVertexCount(uint32_t face) const override
    {
        (void)face;
        return 4;
    }
    uint32_t GetShapeType() const override { return kShapeType; }
    bool IsParametric() const override { return true; }
    uint32_t FaceCount() const override { return 6; }
    bool HasMultipleFaces() const override { return true; }

    // The bounding sphere; true.
    bool GetBoundingSphere(float centre[3], float& radius) const;
    // The four corners of a polygon face; 4, or 0 for a face above 5.
    uint32_t FaceCorners(uint32_t face, uint32_t out[4]) const;
    uint32_t FaceCornerPositions(uint32_t face, float out[4][3]) const;
    // Parameters of a point given in box coordinates.
    static SurfaceParameters ZeroParameters(const float local[3], uint32_t face);
    SurfaceParameters ParameterOfLocalPoint(const float local[3]) const;
    // The face whose plane lies farthest out from a point in box
    // coordinates; the lower face on equal distances.
    uint32_t FaceOfLocalPoint(const double local[3]) const;
    // A point mapped into box coordinates.
    void ToBox(double out[3], const float point[3]) const;

    Frame frame;
    float extents[3] = {1.0f, 1.0f, 1.0f};

private:
    // The slab test: the entry and exit parameters A and B; false when the
    // line misses the box.
    bool Crossings(const ShapeRay& ray, double localOrigin[3], double localDirection[3], float& a,
                   float& b) const;
    // The axes of a face's frame (first, second, third).
    void FaceAxes(uint32_t face, float first[3], float second[3], float third[3]) const;
    void HitFrame(Frame& out, const ShapeRay& ray, const double localOrigin[3], const double localDirection[3],
                  float t, uint32_t& face) const;
    FrameMode HitMode() const;
};

}  // namespace mireo
