#pragma once
// Base of the geometric surfaces: a scene object with a frame, its "Pivot",
// that hands out a render-time Shape for ray queries. The base is the null
// surface: the shared default shape, no faces, no bounds, no hits, no lists.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/String.h"
#include "core/object/Frame.h"
#include "core/object/Object.h"
#include "core/object/StaticDefault.h"
#include "core/object/MeshLists.h"
#include "core/object/RaySegment.h"
#include "core/object/Shape.h"

namespace mireo {

class Surface : public Object {
public:
    Surface() = default;
    // Copies the label and the surface members.
    Surface(const Surface& other) = default;
    Surface& operator=(const Surface&) = delete;

    ObjectKind GetKind() const override;
    // The base surface is empty.
    bool IsEmpty() const override;
    // "Pivot": the surface's frame.
    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    // A new base Surface with this one's label and members, its 64-bit word 0.
    void Clone(ObjectRef& out) const override;

    // The render-time shape; the base answers the shared default shape.
    virtual const Shape& GetShape() const;
    virtual Shape& GetShape();
    // Where an instance keeps its target; null for every other surface.
    virtual ObjectRef* GetInstanceTarget();
    virtual bool SetInstanceTarget(const ObjectRef& target);
    virtual uint32_t FaceCount() const;
    // Face numbers of this surface <-> of the geometry underneath.
    virtual uint32_t MapFaceToTarget(uint32_t face) const;
    virtual uint32_t MapFaceFromTarget(uint32_t face) const;
    // Area of the surface placed by the frame.
    virtual float Area(const Frame& placement) const;
    virtual bool GetSelectionBoundingBox(float minimum[3], float maximum[3], uint32_t selection) const;
    // Bounds in the surface's own space; false when there are none.
    virtual bool GetBoundingBox(float minimum[3], float maximum[3]) const;
    // Nearest hit: its frame, and its (u, v, face, mode) in out.
    virtual bool IntersectUV(const RaySegment& ray, Frame& hit, SurfaceParameters& out) const;
    // All hits: their frames, and their parameters in out; answers the count.
    virtual uint32_t IntersectAllUV(const RaySegment& ray, Array<Frame>& hits, Array<SurfaceParameters>& out) const;
    virtual bool Occluded(const RaySegment& ray) const;
    // Estimate of the number of primitives.
    virtual float PrimitiveCountEstimate() const;
    virtual bool ApplyTransform(const Frame& transform);
    virtual bool Subdivide(uint32_t scheme, uint32_t levels);
    virtual bool FlipNormals();
    virtual bool CorrectNormals();
    virtual bool WeldVertices(float tolerance, float mergeAngle, float blendAngle);
    // Whether a hit on face b, for a ray that left face a, is the same surface.
    virtual bool IsSameFace(uint32_t a, uint32_t b) const;
    virtual bool AcceptsShadingDirection(uint32_t face, const float direction[3], bool belowGeometric) const;
    virtual bool IsConvexFace(uint32_t face, bool outward) const;
    virtual float GetSafeOffset(uint32_t face, const float point[3], const float normal[3]) const;
    // The "Map Channel" UV lists and the "Selection List" face lists; the
    // base answers the shared empty lists.
    virtual const Array<Point2DList>& GetMapChannelsConst() const;
    virtual Array<Point2DList>& GetMapChannels();
    virtual const Array<IndexList>& GetSelectionListsConst() const;
    virtual Array<IndexList>& GetSelectionLists();
    // The faces this surface covers; null means all.
    virtual const UIntArray* GetFaceSubset() const;
    virtual int32_t GetSelectionIndex() const;
    virtual uint32_t GetMark() const;
    virtual void SetMark(uint32_t mark);
    virtual uint32_t GetCounter() const;
    virtual void SetCounter(uint32_t counter);

    // The single-precision ray of the shape queries: the origin and end point
    // rounded to f32, the direction from the rounded values.
    static ShapeRay ToShapeRay(const RaySegment& ray);

    // Owned by the surface modules: a cached word, a mark and a counter that
    // scene preparation for the accelerators counts with.
    uint64_t cachedWord = 0;
    uint32_t mark = 0;
    uint32_t counter = 0;
    Frame frame;  // "Pivot"
};

// Stands in for an empty surface reference.
inline Surface& SharedNullSurface()
{
    return SharedDefaultSlot<Surface, DefaultRank::SharedNullSurface>::Get();
}
template <>
struct SharedDefaultOf<Surface> {
    static Surface& Get() { return SharedNullSurface(); }
};

}  // namespace mireo
