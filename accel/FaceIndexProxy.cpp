#include "accel/FaceIndexProxy.h"

#include <new>

namespace mireo {

uint32_t FaceIndexProxy::ToWrapped(uint32_t face) const
{
    if (map_ == nullptr) {
        return face;
    }
    return face < map_->Count() ? (*map_)[face] : kNotInPart;
}

uint32_t FaceIndexProxy::ToPart(uint32_t wrappedFace) const
{
    if (map_ == nullptr) {
        return wrappedFace;
    }
    for (uint32_t k = 0; k < map_->Count(); ++k) {
        if ((*map_)[k] == wrappedFace) {
            return k;
        }
    }
    return kNotInPart;
}

const uint32_t* FaceIndexProxy::TriangleIndices(uint32_t*& owned) const
{
    owned = nullptr;
    if (map_ == nullptr) {
        return Wrapped().IndexData();
    }
    const uint32_t n = map_->Count();
    if (n == 0) {
        return nullptr;
    }
    auto* triples = new (std::nothrow) uint32_t[size_t(n) * 3];
    if (triples == nullptr) {
        return nullptr;
    }
    for (uint32_t i = 0; i < n; ++i) {
        if (FaceVertexCount(i) != 3 || GetFaceIndices(i, triples + 3 * size_t(i)) != 3) {
            delete[] triples;
            return nullptr;
        }
    }
    owned = triples;
    return triples;
}

void FaceIndexProxy::Position(float out[3], const SurfaceParameters& at) const
{
    Wrapped().Position(out, Forward(at));
}

void FaceIndexProxy::DerivativeU(float out[3], const SurfaceParameters& at) const
{
    Wrapped().DerivativeU(out, Forward(at));
}

void FaceIndexProxy::DerivativeV(float out[3], const SurfaceParameters& at) const
{
    Wrapped().DerivativeV(out, Forward(at));
}

void FaceIndexProxy::SecondDerivativeUU(float out[3], const SurfaceParameters& at) const
{
    Wrapped().SecondDerivativeUU(out, Forward(at));
}

void FaceIndexProxy::SecondDerivativeUV(float out[3], const SurfaceParameters& at) const
{
    Wrapped().SecondDerivativeUV(out, Forward(at));
}

void FaceIndexProxy::SecondDerivativeVV(float out[3], const SurfaceParameters& at) const
{
    Wrapped().SecondDerivativeVV(out, Forward(at));
}

void FaceIndexProxy::Normal(float out[3], const SurfaceParameters& at) const
{
    Wrapped().Normal(out, Forward(at));
}

Frame& FaceIndexProxy::GetFrame(Frame& out, const SurfaceParameters& at) const
{
    return Wrapped().GetFrame(out, Forward(at));
}

bool FaceIndexProxy::IsUVMirrored(const SurfaceParameters& at) const
{
    return Wrapped().IsUVMirrored(Forward(at));
}

float FaceIndexProxy::AreaDensity(const SurfaceParameters& at) const
{
    return Wrapped().AreaDensity(Forward(at));
}

float FaceIndexProxy::FaceArea(uint32_t face) const
{
    return Wrapped().FaceArea(ToWrapped(face));
}

float FaceIndexProxy::TotalArea() const
{
    if (map_ == nullptr) {
        return Wrapped().TotalArea();
    }
    float sum = 0.0f;
    for (uint32_t i = 0; i < map_->Count(); ++i) {
        sum += FaceArea(i);
    }
    return sum;
}

void FaceIndexProxy::GetWeingarten(const SurfaceParameters& at, float forms[4], float basis[2][3]) const
{
    Wrapped().GetWeingarten(Forward(at), forms, basis);
}

bool FaceIndexProxy::GetPrincipalCurvatures(const SurfaceParameters& at, float curvatures[2],
                                            float directions[2][3]) const
{
    return Wrapped().GetPrincipalCurvatures(Forward(at), curvatures, directions);
}

float FaceIndexProxy::MeanCurvature(const SurfaceParameters& at) const
{
    return Wrapped().MeanCurvature(Forward(at));
}

float FaceIndexProxy::GaussianCurvature(const SurfaceParameters& at) const
{
    return Wrapped().GaussianCurvature(Forward(at));
}

bool FaceIndexProxy::GetBounds(float minimum[3], float maximum[3]) const
{
    if (!wrapped_) {
        return false;
    }
    if (map_ == nullptr) {
        return wrapped_->GetBounds(minimum, maximum);
    }
    return wrapped_->GetFaceBounds(minimum, maximum, *map_);
}

bool FaceIndexProxy::GetFaceBounds(float minimum[3], float maximum[3], const UIntArray& faces) const
{
    if (map_ == nullptr) {
        return Wrapped().GetFaceBounds(minimum, maximum, faces);
    }
    UIntArray translated;
    if (faces.Count() != 0 && !translated.Reserve(faces.Count())) {
        return false;
    }
    for (uint32_t i = 0; i < faces.Count(); ++i) {
        translated[i] = ToWrapped(faces[i]);
    }
    translated.SetCount(faces.Count());
    return Wrapped().GetFaceBounds(minimum, maximum, translated);
}

void FaceIndexProxy::Centre(float out[3]) const
{
    Wrapped().Centre(out);
}

// The proxy intersects nothing: accelerators test the triangles they built.
bool FaceIndexProxy::IntersectFace(const ShapeRay&, Frame&, uint32_t&) const
{
    return false;
}

uint32_t FaceIndexProxy::IntersectAllFaces(const ShapeRay&, Array<Frame>& hits, UIntArray& faces) const
{
    hits.SetCount(0);
    faces.SetCount(0);
    return 0;
}

bool FaceIndexProxy::SilhouetteDistance(const ShapeRay&, float limit, float& distance) const
{
    distance = limit;
    return false;
}

bool FaceIndexProxy::Intersect(const ShapeRay&, Frame&) const
{
    return false;
}

uint32_t FaceIndexProxy::IntersectAll(const ShapeRay&, Array<Frame>& hits) const
{
    hits.SetCount(0);
    return 0;
}

bool FaceIndexProxy::Occluded(const ShapeRay&) const
{
    return false;
}

bool FaceIndexProxy::Blocks(const ShapeRay&) const
{
    return false;
}

SurfaceParameters FaceIndexProxy::Locate(const float point[3]) const
{
    return Back(Wrapped().Locate(point));
}

SurfaceParameters FaceIndexProxy::LocateInFace(const float point[3], uint32_t face) const
{
    // The hint is a face of the wrapped shape, as hit records carry it.
    return Back(Wrapped().LocateInFace(point, face));
}

bool FaceIndexProxy::IsValidParameter(const SurfaceParameters& at) const
{
    if (map_ == nullptr) {
        return Wrapped().IsValidParameter(at);
    }
    // The record's face is a face of the wrapped shape.
    return Wrapped().IsValidParameter(SurfaceParameters{at.u, at.v, ToPart(at.face), at.mode});
}

void FaceIndexProxy::GetUV(float out[2], const SurfaceParameters& at, uint32_t channel,
                                        float* area) const
{
    Wrapped().GetUV(out, Forward(at), channel, area);
}

void FaceIndexProxy::NormalAtPoint(float out[3], const float point[3]) const
{
    Wrapped().NormalAtPoint(out, point);
}

Frame& FaceIndexProxy::FrameAtPoint(Frame& out, const float point[3]) const
{
    return Wrapped().FrameAtPoint(out, point);
}

float FaceIndexProxy::SignedDistance(const float point[3]) const
{
    return Wrapped().SignedDistance(point);
}

bool FaceIndexProxy::IsOutside(const float point[3], float tolerance) const
{
    return Wrapped().IsOutside(point, tolerance);
}

bool FaceIndexProxy::IsInside(const float point[3], float tolerance) const
{
    return Wrapped().IsInside(point, tolerance);
}

bool FaceIndexProxy::IsOnSurface(const float point[3], float tolerance) const
{
    return Wrapped().IsOnSurface(point, tolerance);
}

uint32_t FaceIndexProxy::GetFaceVertices(uint32_t face, float out[3][3]) const
{
    return Wrapped().GetFaceVertices(ToWrapped(face), out);
}

uint32_t FaceIndexProxy::GetFaceNormals(uint32_t face, float out[3][3]) const
{
    return Wrapped().GetFaceNormals(ToWrapped(face), out);
}

bool FaceIndexProxy::HasElements() const
{
    return Wrapped().HasElements();
}

uint32_t FaceIndexProxy::VertexCount() const
{
    return Wrapped().VertexCount();
}

void FaceIndexProxy::GetVertex(uint32_t index, float out[3]) const
{
    Wrapped().GetVertex(index, out);
}

uint32_t FaceIndexProxy::FaceVertexCount(uint32_t face) const
{
    return Wrapped().FaceVertexCount(ToWrapped(face));
}

uint32_t FaceIndexProxy::GetFaceIndices(uint32_t face, uint32_t out[3]) const
{
    return Wrapped().GetFaceIndices(ToWrapped(face), out);
}

void FaceIndexProxy::FaceCentre(uint32_t face, float out[3]) const
{
    Wrapped().FaceCentre(ToWrapped(face), out);
}

uint32_t FaceIndexProxy::EdgeCount() const
{
    return Wrapped().EdgeCount();
}

uint32_t FaceIndexProxy::FaceEdgeCount(uint32_t face) const
{
    return Wrapped().FaceEdgeCount(ToWrapped(face));
}

uint32_t FaceIndexProxy::GetFaceEdges(uint32_t face, uint32_t out[3]) const
{
    return Wrapped().GetFaceEdges(ToWrapped(face), out);
}

bool FaceIndexProxy::GetEdgeIndices(uint32_t edge, uint32_t& v0, uint32_t& v1) const
{
    return Wrapped().GetEdgeIndices(edge, v0, v1);
}

bool FaceIndexProxy::GetEdgeVertices(uint32_t edge, float a[3], float b[3]) const
{
    return Wrapped().GetEdgeVertices(edge, a, b);
}

uint32_t FaceIndexProxy::EdgeFaceCount(uint32_t edge) const
{
    return Wrapped().EdgeFaceCount(edge);
}

uint32_t FaceIndexProxy::GetEdgeFaces(uint32_t edge, uint32_t out[2]) const
{
    return Wrapped().GetEdgeFaces(edge, out);
}

bool FaceIndexProxy::IsSilhouetteEdge(uint32_t edge, const float point[3]) const
{
    return Wrapped().IsSilhouetteEdge(edge, point);
}

uint32_t FaceIndexProxy::NormalCount() const
{
    return Wrapped().NormalCount();
}

bool FaceIndexProxy::HasNormals() const
{
    return Wrapped().HasNormals();
}

bool FaceIndexProxy::HasVertexNormals() const
{
    return Wrapped().HasVertexNormals();
}

bool FaceIndexProxy::HasCornerNormals() const
{
    return Wrapped().HasCornerNormals();
}

void FaceIndexProxy::GetNormal(uint32_t index, float out[3]) const
{
    Wrapped().GetNormal(index, out);
}

void FaceIndexProxy::GetCornerNormal(uint32_t face, uint32_t corner, float out[3]) const
{
    Wrapped().GetCornerNormal(ToWrapped(face), corner, out);
}

void FaceIndexProxy::FaceNormal(uint32_t face, float out[3]) const
{
    Wrapped().FaceNormal(ToWrapped(face), out);
}

uint32_t FaceIndexProxy::TangentCount() const
{
    return Wrapped().TangentCount();
}

bool FaceIndexProxy::HasTangents() const
{
    return Wrapped().HasTangents();
}

void FaceIndexProxy::GetTangent(uint32_t index, float out[3]) const
{
    Wrapped().GetTangent(index, out);
}

bool FaceIndexProxy::ComputeTangents(const Point2DList& channel)
{
    if (!wrapped_) {
        wrapped_.ResetNew(new Shape());
    }
    return wrapped_->ComputeTangents(channel);
}

const float* FaceIndexProxy::PositionData() const
{
    return Wrapped().PositionData();
}

const float* FaceIndexProxy::NormalData() const
{
    return Wrapped().NormalData();
}

const float* FaceIndexProxy::TangentData() const
{
    return Wrapped().TangentData();
}

const uint32_t* FaceIndexProxy::IndexData() const
{
    return map_ == nullptr ? Wrapped().IndexData() : nullptr;
}

bool FaceIndexProxy::IsEmpty() const
{
    return Wrapped().IsEmpty();
}

bool FaceIndexProxy::IsParametric() const
{
    return Wrapped().IsParametric();
}

bool FaceIndexProxy::UsesBarycentricParameters() const
{
    return Wrapped().UsesBarycentricParameters();
}

uint32_t FaceIndexProxy::FaceCount() const
{
    return map_ != nullptr ? map_->Count() : Wrapped().FaceCount();
}

bool FaceIndexProxy::HasMultipleFaces() const
{
    return Wrapped().HasMultipleFaces();
}

bool FaceIndexProxy::ShapeTraitH() const
{
    return Wrapped().ShapeTraitH();
}

}  // namespace mireo
