#pragma once
// Render-time geometry of a surface. Every operation has a default, most of
// them computed from Position and Intersect through the interface, so a new
// shape needs little more than those two. The base object itself is the
// empty shape: no faces, no bounds, no hits.

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/Frame.h"
#include "core/object/RefCounted.h"
#include "core/object/StaticDefault.h"
#include "core/object/MeshLists.h"
#include "core/object/SurfaceParameters.h"

namespace mireo {

// Single-precision segment origin + t delta, 0 < t < 1 unless an end is open.
struct ShapeRay {
    float origin[3] = {0.0f, 0.0f, 0.0f};
    float end[3] = {0.0f, 0.0f, 0.0f};
    float delta[3] = {0.0f, 0.0f, 0.0f};
    uint8_t openStart = 0;
    uint8_t openEnd = 0;
};

// Called for each element a search reaches, with the squared distance limit
// it may lower; answers whether the element counted.
using ElementVisitor = bool (*)(uint32_t element, float& limit2, void* context);

class Shape : public RefCounted {
public:
    static constexpr float kDifferenceStep = 1e-5f;
    static constexpr float kFarDistance = FLT_MAX;

    constexpr Shape() noexcept = default;

    // Differential geometry.
    virtual void Position(float out[3], const SurfaceParameters& at) const
    {
        (void)at;
        out[0] = out[1] = out[2] = 0.0f;
    }
    virtual void DerivativeU(float out[3], const SurfaceParameters& at) const
    {
        CentralDifference(out, at, kDifferenceStep, 0.0f);
    }
    virtual void DerivativeV(float out[3], const SurfaceParameters& at) const
    {
        CentralDifference(out, at, 0.0f, kDifferenceStep);
    }
    // Each output that is given: P, dP/du, dP/dv.
    virtual void GetPositionAndDerivatives(const SurfaceParameters& at, float* position, float* du, float* dv) const
    {
        if (position != nullptr) Position(position, at);
        if (du != nullptr) DerivativeU(du, at);
        if (dv != nullptr) DerivativeV(dv, at);
    }
    // Central differences of the first derivatives with the same step.
    virtual void SecondDerivativeUU(float out[3], const SurfaceParameters& at) const
    {
        float ahead[3], behind[3];
        DerivativeU(ahead, SurfaceParameters{at.u + kDifferenceStep, at.v, at.face, at.mode});
        DerivativeU(behind, SurfaceParameters{at.u - kDifferenceStep, at.v, at.face, at.mode});
        for (int i = 0; i < 3; ++i) out[i] = (ahead[i] - behind[i]) / (2.0f * kDifferenceStep);
    }
    virtual void SecondDerivativeUV(float out[3], const SurfaceParameters& at) const
    {
        const float h = kDifferenceStep;
        float a[3], b[3], c[3], d[3];
        DerivativeU(a, SurfaceParameters{at.u + h, at.v + h, at.face, at.mode});
        DerivativeU(b, SurfaceParameters{at.u + h, at.v - h, at.face, at.mode});
        DerivativeU(c, SurfaceParameters{at.u - h, at.v + h, at.face, at.mode});
        DerivativeU(d, SurfaceParameters{at.u - h, at.v - h, at.face, at.mode});
        for (int i = 0; i < 3; ++i) out[i] = (a[i] - b[i] + c[i] - d[i]) / (4.0f * h);
    }
    virtual void SecondDerivativeVU(float out[3], const SurfaceParameters& at) const { SecondDerivativeUV(out, at); }
    virtual void SecondDerivativeVV(float out[3], const SurfaceParameters& at) const
    {
        float ahead[3], behind[3];
        DerivativeV(ahead, SurfaceParameters{at.u, at.v + kDifferenceStep, at.face, at.mode});
        DerivativeV(behind, SurfaceParameters{at.u, at.v - kDifferenceStep, at.face, at.mode});
        for (int i = 0; i < 3; ++i) out[i] = (ahead[i] - behind[i]) / (2.0f * kDifferenceStep);
    }
    virtual void Normal(float out[3], const SurfaceParameters& at) const
    {
        float du[3], dv[3];
        DerivativeU(du, at);
        DerivativeV(dv, at);
        Frame::Cross(out, du, dv);
        Frame::Normalize(out);
    }
    // GetFrame carried into m; the origin is the given point when there is one.
    virtual Frame& GetFrameIn(Frame& out, const SurfaceParameters& at, const Frame& m, const float* point) const
    {
        Frame local;
        GetFrame(local, at);
        Frame result;
        m.TransformDirection(result.axisX, local.axisX);
        m.TransformDirection(result.axisY, local.axisY);
        m.TransformDirection(result.axisZ, local.axisZ);
        if (point != nullptr) {
            result.origin[0] = point[0];
            result.origin[1] = point[1];
            result.origin[2] = point[2];
        } else {
            m.TransformPoint(result.origin, local.origin);
        }
        const int32_t mode = int32_t(m.mode) > int32_t(local.mode) ? int32_t(m.mode) : int32_t(local.mode);
        result.mode = FrameMode(mode < 1 ? 1 : mode);
        out = result;
        return out;
    }
    // Orthonormal frame from the derivatives, origin at the position.
    virtual Frame& GetFrame(Frame& out, const SurfaceParameters& at) const
    {
        Frame frame;
        float dv[3];
        GetPositionAndDerivatives(at, frame.origin, frame.axisX, dv);
        Frame::Normalize(frame.axisX);
        const float aa = Frame::Dot(frame.axisX, frame.axisX);
        const float f = aa > 0.0f ? Frame::Dot(frame.axisX, dv) / aa : 0.0f;
        for (int i = 0; i < 3; ++i) {
            frame.axisY[i] = dv[i] - frame.axisX[i] * f;
        }
        Frame::Normalize(frame.axisY);
        Frame::Cross(frame.axisZ, frame.axisX, frame.axisY);
        frame.mode = FrameMode::Orthonormal;
        out = frame;
        return out;
    }
    // The texture mapping at these parameters is mirrored.
    virtual bool IsUVMirrored(const SurfaceParameters& at) const
    {
        (void)at;
        return false;
    }
    virtual float AreaDensity(const SurfaceParameters& at) const
    {
        float du[3], dv[3], n[3];
        GetPositionAndDerivatives(at, nullptr, du, dv);
        Frame::Cross(n, du, dv);
        return std::sqrt(Frame::Dot(n, n));
    }
    // Area of a face after applying the frame; the base ignores the frame.
    virtual float FaceAreaIn(uint32_t face, const Frame& frame) const
    {
        (void)frame;
        return FaceArea(face);
    }
    virtual float SumFaceAreasIn(uint32_t first, uint32_t end, const Frame& frame) const
    {
        float sum = 0.0f;
        for (uint32_t face = first; face < end; ++face) sum += FaceAreaIn(face, frame);
        return sum;
    }
    virtual float TotalAreaIn(const Frame& frame) const
    {
        return HasMultipleFaces() ? SumFaceAreasIn(0, FaceCount(), frame) : FaceAreaIn(0, frame);
    }
    virtual float SumFaceAreas(uint32_t first, uint32_t end) const
    {
        float sum = 0.0f;
        for (uint32_t face = first; face < end; ++face) sum += FaceArea(face);
        return sum;
    }
    // 20 x 20 midpoint rule of the area density over the unit square.
    virtual float FaceArea(uint32_t face) const
    {
        float sum = 0.0f;
        for (int i = 0; i < 20; ++i) {
            for (int j = 0; j < 20; ++j) {
                const SurfaceParameters at{(float(j) + 0.5f) * 0.05f, (float(i) + 0.5f) * 0.05f, face, 0};
                sum += AreaDensity(at) * 0.0025000002f;
            }
        }
        return sum;
    }
    virtual float TotalArea() const { return HasMultipleFaces() ? SumFaceAreas(0, FaceCount()) : FaceArea(0); }

    // Curvature. The shape operator w: dN/du = w0 Pu + w2 Pv and dN/dv =
    // w1 Pu + w3 Pv, from the fundamental forms of the derivatives (no guard
    // for a degenerate metric); with the basis (Pu, Pv) when asked.
    virtual void GetWeingarten(const SurfaceParameters& at, float w[4], float basis[2][3]) const;
    // The negated larger and smaller eigenvalue of the shape operator and,
    // when asked, their unit directions; false for complex eigenvalues.
    virtual bool GetPrincipalCurvatures(const SurfaceParameters& at, float curvatures[2], float directions[2][3]) const;
    virtual float MeanCurvature(const SurfaceParameters& at) const
    {
        float forms[4];
        GetWeingarten(at, forms, nullptr);
        return -(forms[0] + forms[3]) * 0.5f;
    }
    virtual float GaussianCurvature(const SurfaceParameters& at) const
    {
        float forms[4];
        GetWeingarten(at, forms, nullptr);
        return forms[0] * forms[3] - forms[1] * forms[2];
    }
    // How much the normals bend over a face placed by the frame.
    virtual float FaceCurvature(uint32_t face, const Frame& frame) const
    {
        (void)face;
        (void)frame;
        return 0.0f;
    }

    // Queries in space.
    // Bounds in the shape's own coordinates; false when it has no finite ones.
    virtual bool GetBounds(float minimum[3], float maximum[3]) const
    {
        (void)minimum;
        (void)maximum;
        return false;
    }
    // Bounds of the listed faces.
    virtual bool GetFaceBounds(float minimum[3], float maximum[3], const UIntArray& faces) const
    {
        (void)minimum;
        (void)maximum;
        (void)faces;
        return false;
    }
    // Bounds of the shape's surface as a sphere; false when it has none.
    virtual bool GetBoundingSphere(float centre[3], float& radius) const
    {
        (void)centre, (void)radius;
        return false;
    }
    virtual bool SpareBounds() const { return false; }
    // The centre of the bounds, (0, 0, 0) without bounds.
    virtual void Centre(float out[3]) const
    {
        float minimum[3], maximum[3];
        if (!GetBounds(minimum, maximum)) {
            out[0] = out[1] = out[2] = 0.0f;
            return;
        }
        for (int i = 0; i < 3; ++i) {
            out[i] = (minimum[i] + maximum[i]) * 0.5f;
        }
    }
    // The nearest hit and the face hit.
    virtual bool IntersectFace(const ShapeRay& ray, Frame& hit, uint32_t& face) const
    {
        face = 0;
        return Intersect(ray, hit);
    }
    // Every hit as IntersectAll, and the face of each.
    virtual uint32_t IntersectAllFaces(const ShapeRay& ray, Array<Frame>& hits, UIntArray& faces) const
    {
        const uint32_t count = IntersectAll(ray, hits);
        faces.SetCount(0);
        if (count != 0 && faces.Grow(count)) {
            for (uint32_t i = 0; i < count; ++i) faces[i] = 0;
        }
        return count;
    }
    // Distance from the ray's end to the silhouette seen from its origin;
    // true when one below limit was found.
    virtual bool SilhouetteDistance(const ShapeRay& ray, float limit, float& distance) const
    {
        (void)ray;
        distance = limit;
        return false;
    }
    // The nearest hit: the shape's local frame there (normal as third axis).
    virtual bool Intersect(const ShapeRay& ray, Frame& hit) const
    {
        (void)ray;
        (void)hit;
        return false;
    }
    // Every hit along the ray, nearest first; the list holds exactly them.
    virtual uint32_t IntersectAll(const ShapeRay& ray, Array<Frame>& hits) const;
    // Any hit.
    virtual bool Occluded(const ShapeRay& ray) const
    {
        Frame scratch;
        return Intersect(ray, scratch);
    }
    // The segment starts inside the filled shape or meets its surface.
    virtual bool Blocks(const ShapeRay& ray) const
    {
        return IsInside(ray.origin, kDifferenceStep) || Occluded(ray);
    }
    // The parameters of the shape's point nearest to a point in space.
    virtual SurfaceParameters ParametersAtPoint(const float point[3]) const { return Locate(point); }
    virtual SurfaceParameters ParameterAtInFace(const float point[3], uint32_t face) const
    {
        return LocateInFace(point, face);
    }
    virtual SurfaceParameters UniformParameterAt(const float point[3]) const { return LocateUniform(point); }
    virtual SurfaceParameters Locate(const float point[3]) const
    {
        (void)point;
        return SurfaceParameters{};
    }
    virtual SurfaceParameters LocateInFace(const float point[3], uint32_t face) const
    {
        (void)point;
        (void)face;
        return SurfaceParameters{0.0f, 0.0f, 0, 0};
    }
    // Locate, with barycentric answers warped to the unit square.
    virtual SurfaceParameters LocateUniform(const float point[3]) const
    {
        SurfaceParameters at = Locate(point);
        if (at.mode == 1) {
            const float sum = at.u + at.v;
            at = SurfaceParameters{sum * sum, 1.0f - at.u / sum, at.face, at.mode};
        }
        return at;
    }
    // u, v >= 0 within the mode's domain, on an existing face.
    virtual bool IsValidParameter(const SurfaceParameters& at) const
    {
        if (!(at.u >= 0.0f && at.v >= 0.0f)) return false;
        if (at.mode == 1) {
            if (!(at.u + at.v <= 1.0f)) return false;
        } else if (at.mode == 0) {
            if (!(at.u <= 1.0f && at.v <= 1.0f)) return false;
        } else {
            return false;
        }
        return at.face < FaceCount();
    }
    // Texture coordinates of map channel `channel`; the base has no channels.
    // area, when given, receives the face's area in texture space.
    virtual void GetUV(float out[2], const SurfaceParameters& at, uint32_t channel, float* area) const
    {
        (void)channel;
        if (area != nullptr) *area = 0.0f;
        if (at.mode == 1) {
            const float sum = at.u + at.v;
            out[0] = sum * sum;
            out[1] = 1.0f - at.u / sum;
        } else {
            out[0] = at.u;
            out[1] = at.v;
        }
    }
    // Texture coordinates of the parameters of a point (mode 1 warped to
    // the unit square).
    virtual void UVAtPoint(float out[2], const float point[3]) const
    {
        const SurfaceParameters at = ParametersAtPoint(point);
        if (at.mode == 1) {
            const float sum = at.u + at.v;
            out[0] = sum * sum;
            out[1] = 1.0f - at.u / sum;
        } else {
            out[0] = at.u;
            out[1] = at.v;
        }
    }
    // Parameters within the tolerance of the domain are brought into it
    // (true); others are left as they are (false).
    virtual bool ClampParameters(SurfaceParameters& at, float tolerance) const;
    virtual void NormalAtPoint(float out[3], const float point[3]) const { Normal(out, ParametersAtPoint(point)); }
    virtual Frame& FrameAtPoint(Frame& out, const float point[3]) const;
    // Negative inside.
    virtual float SignedDistance(const float point[3]) const
    {
        (void)point;
        return kFarDistance;
    }
    virtual bool IsOutside(const float point[3], float tolerance) const { return tolerance < SignedDistance(point); }
    virtual bool IsInside(const float point[3], float tolerance) const { return SignedDistance(point) < -tolerance; }
    virtual bool IsOnSurface(const float point[3], float tolerance) const
    {
        const float distance = SignedDistance(point);
        return -tolerance <= distance && distance <= tolerance;
    }

    // Topology. Meshes answer these; the base has none.
    // The positions of the face's corners; answers how many were written.
    virtual uint32_t GetFaceVertices(uint32_t face, float out[3][3]) const
    {
        (void)face;
        (void)out;
        return 0;
    }
    // The face's corner normals as stored (not normalised).
    virtual uint32_t GetFaceNormals(uint32_t face, float out[3][3]) const
    {
        (void)face;
        (void)out;
        return 0;
    }
    // Element access; indices are trusted unless an answer says otherwise.
    // Element kinds: 1 vertex, 2 edge, 3 face.
    virtual bool HasElements() const { return false; }
    virtual uint32_t VertexCount() const { return 0; }
    virtual void GetVertex(uint32_t index, float out[3]) const
    {
        (void)index;
        out[0] = out[1] = out[2] = 0.0f;
    }
    virtual uint32_t FaceVertexCount(uint32_t face) const
    {
        (void)face;
        return 0;
    }
    virtual uint32_t GetFaceIndices(uint32_t face, uint32_t out[3]) const
    {
        (void)face;
        (void)out;
        return 0;
    }
    // Centre of a face: the middle of its parameters (1/3, 1/3 on a
    // triangle); Centre for single-face shapes.
    virtual void FaceCentre(uint32_t face, float out[3]) const
    {
        if (!HasMultipleFaces()) {
            Centre(out);
        } else if (UsesBarycentricParameters()) {
            Position(out, SurfaceParameters{1.0f / 3.0f, 1.0f / 3.0f, face, 1});
        } else {
            Position(out, SurfaceParameters{0.5f, 0.5f, face, 0});
        }
    }
    virtual uint32_t ElementCount(uint32_t kind) const
    {
        (void)kind;
        return 0;
    }
    // The element's points; answers how many were written (at most 3).
    virtual uint32_t GetElementPoints(uint32_t index, uint32_t kind, float out[][3]) const
    {
        (void)index;
        (void)kind;
        (void)out;
        return 0;
    }

    // Edges.
    virtual uint32_t EdgeCount() const { return 0; }
    virtual uint32_t FaceEdgeCount(uint32_t face) const
    {
        (void)face;
        return 0;
    }
    virtual uint32_t GetFaceEdges(uint32_t face, uint32_t out[3]) const
    {
        (void)face;
        (void)out;
        return 0;
    }
    virtual bool GetEdgeIndices(uint32_t edge, uint32_t& v0, uint32_t& v1) const
    {
        (void)edge;
        (void)v0;
        (void)v1;
        return false;
    }
    virtual bool GetEdgeVertices(uint32_t edge, float a[3], float b[3]) const
    {
        (void)edge;
        (void)a;
        (void)b;
        return false;
    }
    virtual uint32_t EdgeFaceCount(uint32_t edge) const
    {
        (void)edge;
        return 0;
    }
    virtual uint32_t GetEdgeFaces(uint32_t edge, uint32_t out[2]) const
    {
        (void)edge;
        (void)out;
        return 0;
    }
    virtual bool IsSilhouetteEdge(uint32_t edge, const float point[3]) const
    {
        (void)edge;
        (void)point;
        return false;
    }
    virtual bool IsConcaveEdge(uint32_t edge) const
    {
        (void)edge;
        return false;
    }
    virtual bool IsConvexEdge(uint32_t edge) const
    {
        (void)edge;
        return false;
    }
    virtual bool IsCreaseEdge(uint32_t edge, float limit) const
    {
        (void)edge;
        (void)limit;
        return false;
    }
    virtual float EdgeCosine(uint32_t edge) const
    {
        (void)edge;
        return 0.0f;
    }
    // The edge nearest to point within the squared limit, which it lowers;
    // 0xFFFFFFFF when none. A given visitor is called instead of the
    // default one, with its own context; extra goes to the default context.
    virtual uint32_t FindNearestEdge(const float point[3], const uint32_t extra[3], float& limit2,
                                     ElementVisitor visitor, void* context) const
    {
        (void)point;
        (void)extra;
        (void)limit2;
        (void)visitor;
        (void)context;
        return 0xFFFFFFFFu;
    }

    // Normals and tangents as stored.
    virtual uint32_t NormalCount() const { return 0; }
    virtual bool HasNormals() const { return false; }
    virtual bool HasVertexNormals() const { return false; }
    virtual bool HasCornerNormals() const { return false; }
    virtual void GetNormal(uint32_t index, float out[3]) const
    {
        (void)index;
        out[0] = out[1] = out[2] = 0.0f;
    }
    virtual void GetCornerNormal(uint32_t face, uint32_t corner, float out[3]) const
    {
        (void)corner;
        FaceNormal(face, out);
    }
    // The unit geometric normal of a face.
    virtual void FaceNormal(uint32_t face, float out[3]) const
    {
        (void)face;
        out[0] = out[1] = out[2] = 0.0f;
    }
    virtual uint32_t TangentCount() const { return 0; }
    virtual bool HasTangents() const { return false; }
    virtual void GetTangent(uint32_t index, float out[3]) const
    {
        (void)index;
        out[0] = out[1] = out[2] = 0.0f;
    }
    virtual uint32_t GetFaceTangents(uint32_t face, float out[3][3]) const
    {
        (void)face;
        (void)out;
        return 0;
    }
    // Derives tangents and mirror bits from a map channel.
    virtual bool ComputeTangents(const Point2DList& channel)
    {
        (void)channel;
        return false;
    }
    // The raw lists: three f32 per position, normal and tangent.
    virtual const float* PositionData() const { return nullptr; }
    virtual const float* NormalData() const { return nullptr; }
    virtual const float* TangentData() const { return nullptr; }
    virtual const uint32_t* IndexData() const { return nullptr; }

    // Classification and capabilities.
    virtual uint32_t GetShapeType() const { return 0; }
    virtual bool IsEmpty() const { return FaceCount() == 0; }
    // The parameters and GetFrame are meaningful.
    virtual bool IsParametric() const { return false; }
    // Locating and intersecting answer barycentric (mode 1) parameters.
    virtual bool UsesBarycentricParameters() const { return false; }
    virtual uint32_t FaceCount() const { return 0; }
    virtual bool HasMultipleFaces() const { return false; }
    // ParametersAtPoint and GetFrame are meaningful for one patch.
    virtual bool IsSingleParametricPatch() const { return IsParametric() && !HasMultipleFaces(); }
    virtual bool HasShadingNormals() const { return false; }
    virtual bool HasRigidFrame() const { return false; }
    // Capability queries whose answers the system's shapes fix: A, C, E
    // sphere, box, mesh and guide shapes; B, F plane, sphere, box; D plane,
    // box, mesh; G plane, sphere, box, guide shapes; H every shape; I and L
    // the sphere.
    virtual bool ShapeTraitA() const { return false; }
    virtual bool ShapeTraitB() const { return false; }
    virtual bool ShapeTraitC() const { return false; }
    virtual bool ShapeTraitD() const { return false; }
    virtual bool ShapeTraitE() const { return false; }
    virtual bool ShapeTraitF() const { return false; }
    virtual bool ShapeTraitG() const { return false; }
    virtual bool ShapeTraitH() const { return true; }
    virtual bool ShapeTraitI() const { return false; }
    virtual bool ShapeTraitJ() const { return false; }
    virtual bool ShapeTraitK(float value) const
    {
        (void)value;
        return false;
    }
    virtual bool ShapeTraitL(float value) const
    {
        (void)value;
        return false;
    }

private:
    // (P(at + step) - P(at - step)) / (2 |step|), face and mode unchanged.
    void CentralDifference(float out[3], const SurfaceParameters& at, float du, float dv) const
    {
        float ahead[3], behind[3];
        Position(ahead, SurfaceParameters{at.u + du, at.v + dv, at.face, at.mode});
        Position(behind, SurfaceParameters{at.u - du, at.v - dv, at.face, at.mode});
        const float scale = 1.0f / (2.0f * kDifferenceStep);
        for (int i = 0; i < 3; ++i) {
            out[i] = (ahead[i] - behind[i]) * scale;
        }
    }
};

inline uint32_t Shape::IntersectAll(const ShapeRay& ray, Array<Frame>& hits) const
{
    hits.SetCount(0);
    float direction[3] = {ray.delta[0], ray.delta[1], ray.delta[2]};
    Frame::Normalize(direction);
    Frame hit;
    if (!Intersect(ray, hit)) {
        return 0;
    }
    ShapeRay next = ray;
    do {
        if (!hits.Append(hit)) {
            break;
        }
        // Step past the hit and look again along the same direction.
        for (int i = 0; i < 3; ++i) {
            next.origin[i] = hit.origin[i] + 0.001f * direction[i];
            next.end[i] = hit.origin[i] + direction[i];
            next.delta[i] = next.end[i] - next.origin[i];
        }
    } while (Intersect(next, hit));
    return hits.Count();
}

inline void Shape::GetWeingarten(const SurfaceParameters& at, float w[4], float basis[2][3]) const
{
    float pu[3], pv[3], n[3], puu[3], puv[3], pvv[3];
    GetPositionAndDerivatives(at, nullptr, pu, pv);
    Normal(n, at);
    SecondDerivativeUU(puu, at);
    SecondDerivativeUV(puv, at);
    SecondDerivativeVV(pvv, at);
    const float e = Frame::Dot(pu, pu), f = Frame::Dot(pu, pv), g = Frame::Dot(pv, pv);
    const float l = Frame::Dot(puu, n), m = Frame::Dot(puv, n), q = Frame::Dot(pvv, n);
    const float d = e * g - f * f;
    w[0] = (f * m - g * l) / d;
    w[1] = (f * q - g * m) / d;
    w[2] = (f * l - e * m) / d;
    w[3] = (f * m - e * q) / d;
    if (basis != nullptr) {
        for (int i = 0; i < 3; ++i) basis[0][i] = pu[i], basis[1][i] = pv[i];
    }
}

inline bool Shape::GetPrincipalCurvatures(const SurfaceParameters& at, float curvatures[2], float directions[2][3]) const
{
    float w[4];
    float basis[2][3];
    GetWeingarten(at, w, directions != nullptr ? basis : nullptr);
    const float a = w[0], b = w[1], c = w[2], d = w[3];
    const float s = -(a + d);
    const float p = a * d - c * b;
    const float discriminant = s * s - 4.0f * p;
    float larger, smaller;
    if (discriminant >= FLT_MIN) {
        // The root without cancellation first, the other from the product.
        const float root = std::sqrt(discriminant);
        const float q = s >= 0.0f ? -0.5f * (s + root) : -0.5f * (s - root);
        const float other = p / q;
        larger = q > other ? q : other;
        smaller = q > other ? other : q;
    } else if (discriminant >= -1e-6f) {
        larger = smaller = -0.5f * s;
    } else {
        return false;
    }
    curvatures[0] = -larger;
    curvatures[1] = -smaller;
    if (directions != nullptr) {
        // The eigenvector of the better separated root, from the larger
        // entries of the shifted matrix.
        const bool useLarger = std::fmax(std::fabs(a - larger), std::fabs(d - larger)) >
                               std::fmax(std::fabs(a - smaller), std::fabs(d - smaller));
        const float lambda = useLarger ? larger : smaller;
        const float al = a - lambda, dl = d - lambda;
        float e = 1.0f, g = 0.0f, f = 0.0f;
        const float largest =
            std::fmax(std::fmax(std::fabs(al), std::fabs(dl)), std::fmax(std::fabs(b), std::fabs(c)));
        if (largest >= FLT_MIN) {
            if (std::fmax(std::fabs(al), std::fabs(c)) > std::fmax(std::fabs(b), std::fabs(dl))) {
                e = 1.0f;
                g = std::fabs(c) < std::fabs(al) ? -b / al : -dl / c;
            } else {
                g = 1.0f;
                e = std::fabs(b) > std::fabs(dl) ? -al / b : -c / dl;
            }
            const float length = std::sqrt(e * e + g * g);
            e /= length, g /= length;
            if (!useLarger) {
                f = e;
                const float before = e;
                e = g;
                g = -before;
            } else {
                f = -g;
            }
        }
        for (int i = 0; i < 3; ++i) {
            directions[0][i] = g * basis[0][i] + e * basis[1][i];
            directions[1][i] = e * basis[0][i] + f * basis[1][i];
        }
        Frame::Normalize(directions[0]);
        Frame::Normalize(directions[1]);
    }
    return true;
}

inline bool Shape::ClampParameters(SurfaceParameters& at, float t) const
{
    if (at.face >= FaceCount()) return false;
    if (at.mode == 0) {
        if (!(at.u >= -t && at.u <= 1.0f + t && at.v >= -t && at.v <= 1.0f + t)) return false;
        at.u = at.u < 0.0f ? 0.0f : (at.u > 1.0f ? 1.0f : at.u);
        at.v = at.v < 0.0f ? 0.0f : (at.v > 1.0f ? 1.0f : at.v);
        return true;
    }
    if (!(at.u >= -t && at.v >= -t && at.u + at.v <= 1.0f + t)) return false;
    float u = at.u < 0.0f ? 0.0f : at.u;
    float v = at.v < 0.0f ? 0.0f : at.v;
    if (u + v > 1.0f) {
        // Half the excess off each; what rounding leaves comes off u, and
        // neither goes below 0.
        const float excess = (u + v - 1.0f) * 0.5f;
        u -= excess;
        v -= excess;
        if (v < 0.0f) u += v, v = 0.0f;
        if (u < 0.0f) v += u, u = 0.0f;
        if (u + v > 1.0f) u = 1.0f - v;
    }
    at.u = u;
    at.v = v;
    return true;
}

inline Frame& Shape::FrameAtPoint(Frame& out, const float point[3]) const
{
    if (IsParametric()) {
        return GetFrame(out, ParametersAtPoint(point));
    }
    float normal[3];
    NormalAtPoint(normal, point);
    const float nx = normal[0], ny = normal[1], nz = normal[2];
    Frame frame;
    float* first = frame.axisX;
    if (std::fabs(ny) > std::fabs(nx) && std::fabs(nz) > std::fabs(nx)) {
        const float length = std::sqrt(nz * nz + ny * ny);
        first[0] = 0.0f, first[1] = -nz / length, first[2] = ny / length;
    } else if (std::fabs(nz) > std::fabs(ny)) {
        const float length = std::sqrt(nz * nz + nx * nx);
        first[0] = nz / length, first[1] = 0.0f, first[2] = -nx / length;
    } else {
        const float length = std::sqrt(ny * ny + nx * nx);
        first[0] = -ny / length, first[1] = nx / length, first[2] = 0.0f;
    }
    Frame::Normalize(normal);
    Frame::Cross(frame.axisY, normal, first);
    frame.axisZ[0] = normal[0], frame.axisZ[1] = normal[1], frame.axisZ[2] = normal[2];
    frame.origin[0] = point[0], frame.origin[1] = point[1], frame.origin[2] = point[2];
    frame.mode = FrameMode::Orthonormal;
    out = frame;
    return out;
}

// The shape of a surface without geometry.
inline Shape& SharedDefaultShape()
{
    return SharedDefaultSlot<Shape, DefaultRank::SharedDefaultShape>::Get();
}
// The wrapped shape of a face-index proxy that has none.
inline Shape& SharedFallbackShape()
{
    return SharedDefaultSlot<Shape, DefaultRank::SharedFallbackShape>::Get();
}
template <>
struct SharedDefaultOf<Shape> {
    static Shape& Get() { return SharedDefaultShape(); }
};

}  // namespace mireo
