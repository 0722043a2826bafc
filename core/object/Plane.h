#pragma once
// The "Plane" surface module: a Surface that is also its own render-time
// PlaneShape. Its ray queries answer hits in plane coordinates.

#include <cstdint>
#include <new>

#include "core/object/Surface.h"
#include "core/object/PlaneShape.h"

namespace mireo {

class Plane final : public Surface, public PlaneShape {
public:
    static constexpr const char* kClassName = "Plane";
    static constexpr const char* kRevision = "$Revision: 61 $";

    // Module functions of the class descriptor (no kernel setter): a new
    // Plane with count word 0, the name and the revision texts.
    static Object* Create();
    static const char* NameText() { return kClassName; }
    static const char* RevisionText() { return kRevision; }

    Plane() = default;
    // Label and surface members (the cached word included) and the shape's
    // frame and centre; the shape part starts unreferenced.
    Plane(const Plane& other) = default;

    String GetClassName() const override;
    String GetRevision() const override;
    void Clone(ObjectRef& out) const override;
    // A plane is never empty (overrides both bases).
    bool IsEmpty() const override;

    const Shape& GetShape() const override;
    Shape& GetShape() override;
    // The shape's bounds: none.
    bool GetBoundingBox(float minimum[3], float maximum[3]) const override;
    bool IntersectUV(const RaySegment& ray, Frame& hit, SurfaceParameters& out) const override;
    uint32_t IntersectAllUV(const RaySegment& ray, Array<Frame>& hits, Array<SurfaceParameters>& out) const override;
    bool Occluded(const RaySegment& ray) const override;
    float PrimitiveCountEstimate() const override;
};

// A new Plane at the identity placement (surface and shape frames copies of
// Frame::Identity), in its only reference; empty when it cannot be made.
inline void MakePlane(ObjectRef& out)
{
    out.ResetNew(new (std::nothrow) Plane());
}

}  // namespace mireo
