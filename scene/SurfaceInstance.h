#pragma once
// "Surface Instance": a surface without geometry of its own that shows
// another surface (its target, found by name among the current scene's
// surface proxies) and forwards nearly every query to it, optionally
// restricted to one of the target's selection lists ("Selected List").

#include <cstdint>

#include "core/object/ObjectRef.h"
#include "core/object/Surface.h"

namespace mireo {

class SurfaceInstance final : public Surface {
public:
    static constexpr const char* kClassName = "Surface Instance";
    static constexpr const char* kRevision = "$Revision: 1050 $";

    // Module functions: a new unbound instance (count word 0), name and
    // revision texts, and the kernel setter whose kernel names are looked
    // up in.
    static Object* Create();
    static const char* NameText() { return kClassName; }
    static const char* RevisionText() { return kRevision; }
    static bool SetKernel(Object* kernel);

    SurfaceInstance() = default;
    // Shares the target; copies the selection and the surface members.
    SurfaceInstance(const SurfaceInstance& other) = default;

    String GetClassName() const override;
    String GetRevision() const override;
    bool IsEmpty() const override;
    void Clone(ObjectRef& out) const override;
    StringArray GetMessageNames(ObjectStack* stack) override;
    bool Message(const String& text, ObjectStack* stack) override;
    // "Pivot" and "Selected List"; other names go to the target.
    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    StringArray GetParameterOptions(const String& name, ObjectStack* stack) override;
    // The name and label speak for the target; SetName binds the first
    // surface proxy of the current scene that has the name.
    String GetName() const override;
    void SetName(const String& name) override;
    bool HasName(const String& name) const override;
    String& GetLabel() override;
    const String& GetLabelConst() const override;

    const Shape& GetShape() const override;
    Shape& GetShape() override;
    ObjectRef* GetInstanceTarget() override;
    bool SetInstanceTarget(const ObjectRef& newTarget) override;
    uint32_t FaceCount() const override;
    uint32_t MapFaceToTarget(uint32_t face) const override;
    uint32_t MapFaceFromTarget(uint32_t face) const override;
    float Area(const Frame& placement) const override;
    // The target's bounds of the selection this instance shows; the index
    // given is ignored, so both answer alike.
    bool GetSelectionBoundingBox(float minimum[3], float maximum[3], uint32_t selection) const override;
    bool GetBoundingBox(float minimum[3], float maximum[3]) const override;
    // Rays test the whole target.
    bool IntersectUV(const RaySegment& ray, Frame& hit, SurfaceParameters& out) const override;
    uint32_t IntersectAllUV(const RaySegment& ray, Array<Frame>& hits, Array<SurfaceParameters>& out) const override;
    bool Occluded(const RaySegment& ray) const override;
    float PrimitiveCountEstimate() const override;
    // Geometry edits act on the shared target; false when unbound.
    bool ApplyTransform(const Frame& transform) override;
    bool Subdivide(uint32_t scheme, uint32_t levels) override;
    bool FlipNormals() override;
    bool CorrectNormals() override;
    bool WeldVertices(float tolerance, float mergeAngle, float blendAngle) override;
    bool IsSameFace(uint32_t a, uint32_t b) const override;
    bool AcceptsShadingDirection(uint32_t face, const float direction[3], bool belowGeometric) const override;
    bool IsConvexFace(uint32_t face, bool outward) const override;
    float GetSafeOffset(uint32_t face, const float point[3], const float normal[3]) const override;
    const Array<Point2DList>& GetMapChannelsConst() const override;
    Array<Point2DList>& GetMapChannels() override;
    const Array<IndexList>& GetSelectionListsConst() const override;
    Array<IndexList>& GetSelectionLists() override;
    const UIntArray* GetFaceSubset() const override;
    int32_t GetSelectionIndex() const override;
    // The shape index and use count are the target's, shared by every
    // instance of it.
    uint32_t GetMark() const override;
    void SetMark(uint32_t mark) override;
    uint32_t GetCounter() const override;
    void SetCounter(uint32_t counter) override;

    ObjectRef target;
    int32_t selectionIndex = -1;  // "Selected List"; -1 the whole target

private:
    // The target, or the shared empty surface.
    const Surface& Target() const;
    // The target, a new empty Surface stored first when there is none.
    Surface& TargetOrNew();
    // The selected list of the target, or null for the whole target.
    const IndexList* Selection() const;
};

}  // namespace mireo
