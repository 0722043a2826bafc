#include "scene/SurfaceInstance.h"

#include <cstdint>
#include <cstdio>
#include <new>

#include "core/runtime/KernelServices.h"
#include "core/runtime/LogStream.h"
#include "core/object/Matrix.h"
#include "core/object/Variant.h"
#include "scene/Scene.h"

namespace mireo {

namespace {

Object* instanceKernel = nullptr;

// Truncated towards zero; NaN reads 0 and reals beyond 32 bits clamp.
int32_t Truncated(float r)
{
    if (!(r == r)) return 0;
    if (r >= 2147483647.0f) return INT32_MAX;
    if (r <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(r);
}

// Only surfaces are held as targets.
bool IsSurface(const ObjectRef& reference) { return dynamic_cast<const Surface*>(reference.Get()) != nullptr; }

}  // namespace

Object* SurfaceInstance::Create() { return new SurfaceInstance(); }

bool SurfaceInstance::SetKernel(Object* kernel)
{
    instanceKernel = kernel;
    return kernel != nullptr;
}

const Surface& SurfaceInstance::Target() const
{
    return target ? static_cast<const Surface&>(*target) : SharedNullSurface();
}

Surface& SurfaceInstance::TargetOrNew()
{
    if (!target) target.ResetNew(new Surface());
    return static_cast<Surface&>(*target);
}

const IndexList* SurfaceInstance::Selection() const
{
    if (selectionIndex == -1) return nullptr;
    const Array<IndexList>& lists = Target().GetSelectionListsConst();
    const uint32_t index = static_cast<uint32_t>(selectionIndex);
    return index < lists.Count() ? &lists[index] : nullptr;
}

String SurfaceInstance::GetClassName() const { return String(kClassName); }

String SurfaceInstance::GetRevision() const { return String(kRevision); }

bool SurfaceInstance::IsEmpty() const
{
    const IndexList* selection = Selection();
    return selection != nullptr ? selection->Count() == 0 : Target().IsEmpty();
}

void SurfaceInstance::Clone(ObjectRef& out) const { out.ResetNew(new SurfaceInstance(*this)); }

StringArray SurfaceInstance::GetMessageNames(ObjectStack* stack)
{
    return target ? target->GetMessageNames(stack) : SharedNullSurface().GetMessageNames(stack);
}

bool SurfaceInstance::Message(const String& text, ObjectStack* stack) { return TargetOrNew().Message(text, stack); }

StringArray SurfaceInstance::GetParameterNames(ObjectStack*)
{
    StringArray names;
    names.Append(String("Pivot"));
    names.Append(String("Selected List"));
    return names;
}

bool SurfaceInstance::GetParameter(const String& name, Variant& value, ObjectStack* stack)
{
    if (name == "Pivot") return Surface::GetParameter(name, value, stack);
    if (name == "Selected List") {
        value = Variant::FromInteger(selectionIndex);
        return true;
    }
    return target ? target->GetParameter(name, value, stack) : SharedNullSurface().GetParameter(name, value, stack);
}

bool SurfaceInstance::SetParameter(const String& name, const Variant& value, ObjectStack* stack)
{
    if (name == "Pivot") return Surface::SetParameter(name, value, stack);
    if (name != "Selected List") return TargetOrNew().SetParameter(name, value, stack);
    int32_t index = 0;
    switch (value.GetTypeCode()) {
    case 1: {
        bool b = false;
        value.GetBoolean(b);
        index = b ? 1 : 0;
        break;
    }
    case 2:
        value.GetInteger(index);
        break;
    case 3: {
        float r = 0.0f;
        value.GetReal(r);
        index = Truncated(r);
        break;
    }
    case 4:
        if (std::sscanf(value.GetString().Data(), "%d", &index) != 1) index = 0;
        break;
    case 5: {
        const Matrix& m = value.GetMatrix();
        if (m.GetRows() * m.GetColumns() == 1) index = Truncated(m.At(0, 0));
        break;
    }
    default:
        break;
    }
    selectionIndex = index;
    return true;
}

StringArray SurfaceInstance::GetParameterOptions(const String& name, ObjectStack* stack)
{
    return target ? target->GetParameterOptions(name, stack) : SharedNullSurface().GetParameterOptions(name, stack);
}

String SurfaceInstance::GetName() const
{
    if (target && !target->GetLabelConst().IsEmpty()) return target->GetName();
    return String(kClassName);
}

void SurfaceInstance::SetName(const String& name)
{
    KernelServices* kernel = dynamic_cast<KernelServices*>(instanceKernel);
    if (kernel == nullptr) {
        target = ObjectRef();
        return;
    }
    Scene* scene = dynamic_cast<Scene*>(&kernel->EnsureCurrentScene());
    if (scene != nullptr) {
        for (const ObjectRef& proxy : scene->surfaceProxies) {
            const Object& entry = proxy ? *proxy : static_cast<const Object&>(SharedNullSurface());
            if (!entry.HasName(name)) continue;
            if (IsSurface(proxy)) target = proxy;
            else target = ObjectRef();
            return;
        }
    }
    target = ObjectRef();
    kernel->GetLogStream()
        .WriteText("Warning: Surface \"")
        .WriteText(name.Data())
        .WriteText("\" does not exist - can not create instance!\n");
}

bool SurfaceInstance::HasName(const String& name) const
{
    if (target && !target->GetLabelConst().IsEmpty()) return target->HasName(name);
    return name == kClassName;
}

String& SurfaceInstance::GetLabel() { return TargetOrNew().GetLabel(); }

const String& SurfaceInstance::GetLabelConst() const { return Target().GetLabelConst(); }

const Shape& SurfaceInstance::GetShape() const { return Target().GetShape(); }

Shape& SurfaceInstance::GetShape() { return TargetOrNew().GetShape(); }

ObjectRef* SurfaceInstance::GetInstanceTarget() { return &target; }

bool SurfaceInstance::SetInstanceTarget(const ObjectRef& newTarget)
{
    if (newTarget && !IsSurface(newTarget)) return false;
    target = newTarget;
    return true;
}

uint32_t SurfaceInstance::FaceCount() const
{
    const IndexList* selection = Selection();
    return selection != nullptr ? selection->Count() : GetShape().FaceCount();
}

uint32_t SurfaceInstance::MapFaceToTarget(uint32_t face) const
{
    const IndexList* selection = Selection();
    if (selection == nullptr) return face;
    return face < selection->Count() ? (*selection)[face] : face;
}

uint32_t SurfaceInstance::MapFaceFromTarget(uint32_t face) const
{
    const IndexList* selection = Selection();
    if (selection == nullptr) return face;
    for (uint32_t i = 0; i < selection->Count(); ++i) {
        if ((*selection)[i] == face) return i;
    }
    return 0xFFFFFFFFu;
}

float SurfaceInstance::Area(const Frame& placement) const
{
    const IndexList* selection = Selection();
    const Shape& shape = GetShape();
    if (selection == nullptr) return shape.TotalAreaIn(placement);
    float area = 0.0f;
    for (uint32_t face : *selection) area += shape.FaceAreaIn(face, placement);
    return area;
}

bool SurfaceInstance::GetSelectionBoundingBox(float minimum[3], float maximum[3], uint32_t) const
{
    return GetBoundingBox(minimum, maximum);
}

bool SurfaceInstance::GetBoundingBox(float minimum[3], float maximum[3]) const
{
    // A target without selection lists (plane, sphere) gives its whole bounds.
    if (Selection() == nullptr) return Target().GetBoundingBox(minimum, maximum);
    return Target().GetSelectionBoundingBox(minimum, maximum, static_cast<uint32_t>(selectionIndex));
}

bool SurfaceInstance::IntersectUV(const RaySegment& ray, Frame& hit, SurfaceParameters& out) const
{
    return Target().IntersectUV(ray, hit, out);
}

uint32_t SurfaceInstance::IntersectAllUV(const RaySegment& ray, Array<Frame>& hits,
                                         Array<SurfaceParameters>& out) const
{
    return Target().IntersectAllUV(ray, hits, out);
}

bool SurfaceInstance::Occluded(const RaySegment& ray) const { return Target().Occluded(ray); }

float SurfaceInstance::PrimitiveCountEstimate() const { return Target().PrimitiveCountEstimate(); }

bool SurfaceInstance::ApplyTransform(const Frame& transform)
{
    return target && static_cast<Surface&>(*target).ApplyTransform(transform);
}

bool SurfaceInstance::Subdivide(uint32_t scheme, uint32_t levels)
{
    return target && static_cast<Surface&>(*target).Subdivide(scheme, levels);
}

bool SurfaceInstance::FlipNormals() { return target && static_cast<Surface&>(*target).FlipNormals(); }

bool SurfaceInstance::CorrectNormals() { return target && static_cast<Surface&>(*target).CorrectNormals(); }

bool SurfaceInstance::WeldVertices(float tolerance, float mergeAngle, float blendAngle)
{
    return target && static_cast<Surface&>(*target).WeldVertices(tolerance, mergeAngle, blendAngle);
}

bool SurfaceInstance::IsSameFace(uint32_t a, uint32_t b) const { return Target().IsSameFace(a, b); }

bool SurfaceInstance::AcceptsShadingDirection(uint32_t face, const float direction[3], bool belowGeometric) const
{
    return Target().AcceptsShadingDirection(face, direction, belowGeometric);
}

bool SurfaceInstance::IsConvexFace(uint32_t face, bool outward) const { return Target().IsConvexFace(face, outward); }

float SurfaceInstance::GetSafeOffset(uint32_t face, const float point[3], const float normal[3]) const
{
    return Target().GetSafeOffset(face, point, normal);
}

const Array<Point2DList>& SurfaceInstance::GetMapChannelsConst() const { return Target().GetMapChannelsConst(); }

Array<Point2DList>& SurfaceInstance::GetMapChannels() { return TargetOrNew().GetMapChannels(); }

const Array<IndexList>& SurfaceInstance::GetSelectionListsConst() const { return Target().GetSelectionListsConst(); }

Array<IndexList>& SurfaceInstance::GetSelectionLists() { return TargetOrNew().GetSelectionLists(); }

const UIntArray* SurfaceInstance::GetFaceSubset() const
{
    const IndexList* selection = Selection();
    return selection != nullptr ? selection : Target().GetFaceSubset();
}

int32_t SurfaceInstance::GetSelectionIndex() const
{
    return Selection() != nullptr ? selectionIndex : Target().GetSelectionIndex();
}

uint32_t SurfaceInstance::GetMark() const { return Target().GetMark(); }

void SurfaceInstance::SetMark(uint32_t value) { TargetOrNew().SetMark(value); }

uint32_t SurfaceInstance::GetCounter() const { return Target().GetCounter(); }

void SurfaceInstance::SetCounter(uint32_t value) { TargetOrNew().SetCounter(value); }

}  // namespace mireo
