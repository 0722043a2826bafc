#include "shading/BevelMapping.h"

#include <cfloat>
#include <cmath>
#include <new>
#include <string>

#include "core/object/ShadingPoint.h"
#include "core/object/Shape.h"
#include "core/object/Variant.h"
#include "shading/BumpMapping.h"
#include "shading/TextureLink.h"

namespace mireo {

namespace {

constexpr uint32_t kTriangleMeshType = 18;
constexpr uint32_t kNoFace = 0xFFFFFFFFu;

bool IsThickness(const String& name)
{
    return name.EqualsExact("Thickness");
}

bool IsSmoothingAngle(const String& name)
{
    return name.EqualsExact("Smoothing Angle");
}

bool StopVisiting(uint32_t, float&, void*)
{
    return false;
}

// The mesh builds its edge table once, under its own lock, on the first
// nearest-edge query and publishes it to later queries; an empty query
// makes sure it exists before any thread reads it.
bool EnsureEdgeTable(const Shape& shape)
{
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    float limit = 0.0f;
    shape.FindNearestEdge(origin, nullptr, limit, &StopVisiting, nullptr);
    return shape.EdgeCount() != 0;
}

float Dot(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void NormalizeIfLong(float v[3])
{
    const float length = std::sqrt(Dot(v, v));
    if (length >= FLT_MIN) {
        for (int k = 0; k < 3; ++k) v[k] /= length;
    }
}

// A mesh-space normal carried to world space by the object frame.
void NormalToWorld(float out[3], const Frame& frame, const float n[3])
{
    if (frame.mode == FrameMode::Identity) {
        out[0] = n[0], out[1] = n[1], out[2] = n[2];
        NormalizeIfLong(out);
        return;
    }
    float mapped[3];
    frame.TransformDirection(mapped, n);
    if (frame.mode == FrameMode::Orthonormal) {
        out[0] = mapped[0], out[1] = mapped[1], out[2] = mapped[2];
        NormalizeIfLong(out);
        return;
    }
    float t1[3], t2[3];
    if (std::fabs(n[0]) > std::fabs(n[1])) {
        t1[0] = -n[2], t1[1] = 0.0f, t1[2] = n[0];
        t2[0] = n[0] * n[1], t2[1] = -(n[0] * n[0] + n[2] * n[2]), t2[2] = n[1] * n[2];
    } else {
        t1[0] = 0.0f, t1[1] = n[2], t1[2] = -n[1];
        t2[0] = -(n[1] * n[1] + n[2] * n[2]), t2[1] = n[0] * n[1], t2[2] = n[0] * n[2];
    }
    float m1[3], m2[3];
    frame.TransformDirection(m1, t1);
    frame.TransformDirection(m2, t2);
    Frame::Cross(out, m1, m2);
    NormalizeIfLong(out);
    if (Dot(mapped, out) < 0.0f) {
        for (int k = 0; k < 3; ++k) out[k] = -out[k];
    }
}

}  // namespace

BevelMapping::~BevelMapping() = default;

String BevelMapping::GetClassName() const
{
    return String(kClassName);
}

String BevelMapping::GetRevision() const
{
    return String(kRevision);
}

bool BevelMapping::IsEmpty() const
{
    return !(thickness > 0.0f);
}

void BevelMapping::Clone(ObjectRef& out) const
{
    auto* copy = new (std::nothrow) BevelMapping();
    if (copy == nullptr) {
        out.Release();
        return;
    }
    copy->SetName(GetLabelConst());
    copy->thickness = thickness;
    copy->smoothingAngle = smoothingAngle;
    out.ResetNew(copy);
}

StringArray BevelMapping::GetParameterNames(ObjectStack*)
{
    StringArray names;
    names.Append(String("Thickness"));
    names.Append(String("Smoothing Angle"));
    return names;
}

bool BevelMapping::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    if (IsThickness(name)) {
        value = Variant::FromReal(thickness);
        return true;
    }
    if (IsSmoothingAngle(name)) {
        value = Variant::FromReal(smoothingAngle);
        return true;
    }
    return false;
}

bool BevelMapping::SetParameter(const String& name, const Variant& value, ObjectStack*)
{
    if (IsThickness(name)) {
        thickness = ModifierRealFromVariant(value);
        return true;
    }
    if (IsSmoothingAngle(name)) {
        smoothingAngle = ModifierRealFromVariant(value);
        return true;
    }
    return false;
}

StringArray BevelMapping::GetParameterOptions(const String& name, ObjectStack*)
{
    StringArray options;
    if (IsSmoothingAngle(name)) {
        for (int degrees = 0; degrees <= 90; degrees += 5) {
            options.Append(String(std::to_string(degrees).c_str()));
        }
    }
    return options;
}

uint32_t BevelMapping::GetUiGroupCount() const
{
    return 1;
}

String BevelMapping::GetUiGroupName(uint32_t group) const
{
    return group == 0 ? GetName() : String();
}

uint32_t BevelMapping::GetUiGroupSize(uint32_t group) const
{
    return group == 0 ? 2 : 0;
}

Object::UiItemFlags BevelMapping::GetUiItemFlags(uint32_t group, uint32_t entry) const
{
    return group == 0 && entry < 2 ? UiItemFlags{kParameterFlags, 0} : UiItemFlags{};
}

String BevelMapping::GetUiItemName(uint32_t group, uint32_t entry) const
{
    if (group != 0) {
        return String();
    }
    switch (entry) {
    case 0: return String("Smoothing Angle");
    case 1: return String("Thickness");
    default: return String();
    }
}

bool BevelMapping::ModifyIntersection(ShadingPoint& point) const
{
    if (!(thickness > 0.0f)) {
        return false;
    }
    const Shape* shape = point.shape;
    if (shape == nullptr || shape->GetShapeType() != kTriangleMeshType) {
        return false;
    }
    const uint32_t face = point.parameters.face;
    if (face >= shape->FaceCount() || !EnsureEdgeTable(*shape)) {
        return false;
    }
    uint32_t corners[3], edges[3];
    if (shape->GetFaceIndices(face, corners) != 3 || shape->GetFaceEdges(face, edges) != 3) {
        return false;
    }
    float vertices[3][3];
    if (shape->GetFaceVertices(face, vertices) != 3) {
        return false;
    }
    float q[3];
    point.GetLocalPoint(q);
    const float c = std::cos(smoothingAngle * 0.017453292f);

    float nearest = FLT_MAX;
    uint32_t neighbour = kNoFace;
    for (int k = 0; k < 3; ++k) {
        uint32_t faces[2];
        if (shape->GetEdgeFaces(edges[k], faces) != 2) {
            continue;  // a border edge is never bevelled
        }
        float nA[3], nB[3];
        shape->FaceNormal(faces[0], nA);
        shape->FaceNormal(faces[1], nB);
        if (!(c > std::fabs(Dot(nA, nB)))) {
            continue;
        }
        const float* a = vertices[k];
        const float* b = vertices[(k + 1) % 3];
        const float d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float qa[3] = {q[0] - a[0], q[1] - a[1], q[2] - a[2]};
        const float dd = Dot(d, d);
        if (!(dd > 0.0f)) {
            continue;
        }
        float cross[3];
        Frame::Cross(cross, qa, d);
        const float s = Dot(cross, cross) / dd;
        if (s < nearest) {
            nearest = s;
            neighbour = faces[0] == face ? faces[1] : faces[0];
        }
    }
    if (neighbour == kNoFace) {
        return false;
    }
    const float distance = std::sqrt(nearest);
    const float radius = 0.01f * thickness;
    if (!(distance < radius)) {
        return false;
    }
    float local[3], n[3];
    shape->FaceNormal(neighbour, local);
    NormalToWorld(n, point.objectFrame, local);

    const float w = (radius - distance) / radius;
    float blended[3];
    for (int k = 0; k < 3; ++k) blended[k] = point.normal[k] + w * n[k];
    const float q2 = Dot(blended, blended);
    // Opposite normals on the edge itself cancel: keep the old frame.
    if (!(q2 > 0.0f) || !std::isfinite(q2)) {
        return false;
    }
    point.cacheFlags |= kNormalPerturbed;
    float r = 1.0f / std::sqrt(q2);
    r = 0.5f * r * (3.0f - q2 * r * r);
    if (Dot(point.normal, blended) < 0.0f) {
        r = -r;
    }
    for (float& value : blended) value *= r;
    SetShadingNormal(point, blended);
    return true;
}

}  // namespace mireo
