#pragma once
// The "Sphere" surface module: a sphere about the origin of its own space
// that is also its own render-time SphereShape. Its one parameter is
// "Radius"; it does not offer the surface's "Pivot".

#include <cstdint>

#include "core/object/Surface.h"
#include "scene/SphereShape.h"

namespace mireo {

class Sphere final : public Surface, public SphereShape {
public:
    static constexpr const char* kClassName = "Sphere";
    static constexpr const char* kRevision = "$Revision: 61 $";

    // Module functions: a new Sphere (count word 0), name and revision.
    static Object* Create();
    static const char* NameText() { return kClassName; }
    static const char* RevisionText() { return kRevision; }

    Sphere() = default;
    Sphere(const Sphere& other) = default;

    String GetClassName() const override;
    String GetRevision() const override;
    void Clone(ObjectRef& out) const override;
    // Never empty, whatever the radius (overrides both bases).
    bool IsEmpty() const override;

    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    // Boolean, Integer, Real, String ("%lf") and one-element Matrix values
    // are read; any other value sets 0. Always taken for "Radius".
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;

    const Shape& GetShape() const override;
    Shape& GetShape() override;
    bool GetBoundingBox(float minimum[3], float maximum[3]) const override;
    bool IntersectUV(const RaySegment& ray, Frame& hit, SurfaceParameters& out) const override;
    uint32_t IntersectAllUV(const RaySegment& ray, Array<Frame>& hits, Array<SurfaceParameters>& out) const override;
    bool Occluded(const RaySegment& ray) const override;
    using SphereShape::Occluded;
    float PrimitiveCountEstimate() const override;
};

}  // namespace mireo
