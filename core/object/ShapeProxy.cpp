#include "core/object/ShapeProxy.h"

namespace mireo {

void ShapeProxy::Position(float out[3], const SurfaceParameters& at) const
{
    return inner ? inner->Position(out, at) : Shape::Position(out, at);
}

void ShapeProxy::DerivativeU(float out[3], const SurfaceParameters& at) const
{
    return inner ? inner->DerivativeU(out, at) : Shape::DerivativeU(out, at);
}

void ShapeProxy::DerivativeV(float out[3], const SurfaceParameters& at) const
{
    return inner ? inner->DerivativeV(out, at) : Shape::DerivativeV(out, at);
}

void ShapeProxy::Normal(float out[3], const SurfaceParameters& at) const
{
    return inner ? inner->Normal(out, at) : Shape::Normal(out, at);
}

Frame& ShapeProxy::GetFrame(Frame& out, const SurfaceParameters& at) const
{
    return inner ? inner->GetFrame(out, at) : Shape::GetFrame(out, at);
}

float ShapeProxy::AreaDensity(const SurfaceParameters& at) const
{
    return inner ? inner->AreaDensity(at) : Shape::AreaDensity(at);
}

float ShapeProxy::FaceAreaIn(uint32_t face, const Frame& frame) const
{
    return inner ? inner->FaceAreaIn(face, frame) : Shape::FaceAreaIn(face, frame);
}

float ShapeProxy::TotalAreaIn(const Frame& frame) const
{
    return inner ? inner->TotalAreaIn(frame) : Shape::TotalAreaIn(frame);
}

float ShapeProxy::FaceArea(uint32_t face) const
{
    return inner ? inner->FaceArea(face) : Shape::FaceArea(face);
}

float ShapeProxy::TotalArea() const
{
    return inner ? inner->TotalArea() : Shape::TotalArea();
}

bool ShapeProxy::GetBounds(float minimum[3], float maximum[3]) const
{
    return inner ? inner->GetBounds(minimum, maximum) : Shape::GetBounds(minimum, maximum);
}

bool ShapeProxy::Intersect(const ShapeRay& ray, Frame& hit) const
{
    return inner ? inner->Intersect(ray, hit) : Shape::Intersect(ray, hit);
}

uint32_t ShapeProxy::IntersectAll(const ShapeRay& ray, Array<Frame>& hits) const
{
    return inner ? inner->IntersectAll(ray, hits) : Shape::IntersectAll(ray, hits);
}

bool ShapeProxy::Occluded(const ShapeRay& ray) const
{
    return inner ? inner->Occluded(ray) : Shape::Occluded(ray);
}

SurfaceParameters ShapeProxy::ParametersAtPoint(const float point[3]) const
{
    return inner ? inner->ParametersAtPoint(point) : Shape::ParametersAtPoint(point);
}

void ShapeProxy::NormalAtPoint(float out[3], const float point[3]) const
{
    return inner ? inner->NormalAtPoint(out, point) : Shape::NormalAtPoint(out, point);
}

Frame& ShapeProxy::FrameAtPoint(Frame& out, const float point[3]) const
{
    return inner ? inner->FrameAtPoint(out, point) : Shape::FrameAtPoint(out, point);
}

float ShapeProxy::SignedDistance(const float point[3]) const
{
    return inner ? inner->SignedDistance(point) : Shape::SignedDistance(point);
}

bool ShapeProxy::IsOutside(const float point[3], float tolerance) const
{
    return inner ? inner->IsOutside(point, tolerance) : Shape::IsOutside(point, tolerance);
}

bool ShapeProxy::IsInside(const float point[3], float tolerance) const
{
    return inner ? inner->IsInside(point, tolerance) : Shape::IsInside(point, tolerance);
}

bool ShapeProxy::IsOnSurface(const float point[3], float tolerance) const
{
    return inner ? inner->IsOnSurface(point, tolerance) : Shape::IsOnSurface(point, tolerance);
}

uint32_t ShapeProxy::GetFaceVertices(uint32_t face, float out[3][3]) const
{
    return inner ? inner->GetFaceVertices(face, out) : Shape::GetFaceVertices(face, out);
}

uint32_t ShapeProxy::GetFaceNormals(uint32_t face, float out[3][3]) const
{
    return inner ? inner->GetFaceNormals(face, out) : Shape::GetFaceNormals(face, out);
}

bool ShapeProxy::IsEmpty() const
{
    return inner ? inner->IsEmpty() : Shape::IsEmpty();
}

bool ShapeProxy::IsParametric() const
{
    return inner ? inner->IsParametric() : Shape::IsParametric();
}

uint32_t ShapeProxy::FaceCount() const
{
    return inner ? inner->FaceCount() : Shape::FaceCount();
}

bool ShapeProxy::HasMultipleFaces() const
{
    return inner ? inner->HasMultipleFaces() : Shape::HasMultipleFaces();
}

bool ShapeProxy::ShapeTraitH() const
{
    return inner ? inner->ShapeTraitH() : Shape::ShapeTraitH();
}

uint32_t ShapeProxy::GetShapeType() const
{
    return kShapeType;
}

void ShapeProxy::GetWeingarten(const SurfaceParameters& at, float forms[4], float basis[2][3]) const
{
    return inner ? inner->GetWeingarten(at, forms, basis) : Shape::GetWeingarten(at, forms, basis);
}

float ShapeProxy::MeanCurvature(const SurfaceParameters& at) const
{
    return inner ? inner->MeanCurvature(at) : Shape::MeanCurvature(at);
}

float ShapeProxy::GaussianCurvature(const SurfaceParameters& at) const
{
    return inner ? inner->GaussianCurvature(at) : Shape::GaussianCurvature(at);
}

float ShapeProxy::FaceCurvature(uint32_t face, const Frame& frame) const
{
    return inner ? inner->FaceCurvature(face, frame) : Shape::FaceCurvature(face, frame);
}

bool ShapeProxy::GetFaceBounds(float minimum[3], float maximum[3], const UIntArray& faces) const
{
    return inner ? inner->GetFaceBounds(minimum, maximum, faces) : Shape::GetFaceBounds(minimum, maximum, faces);
}

void ShapeProxy::Centre(float out[3]) const
{
    return inner ? inner->Centre(out) : Shape::Centre(out);
}

bool ShapeProxy::IntersectFace(const ShapeRay& ray, Frame& hit, uint32_t& face) const
{
    return inner ? inner->IntersectFace(ray, hit, face) : Shape::IntersectFace(ray, hit, face);
}

uint32_t ShapeProxy::IntersectAllFaces(const ShapeRay& ray, Array<Frame>& hits, UIntArray& faces) const
{
    return inner ? inner->IntersectAllFaces(ray, hits, faces) : Shape::IntersectAllFaces(ray, hits, faces);
}

bool ShapeProxy::SilhouetteDistance(const ShapeRay& ray, float limit, float& distance) const
{
    return inner ? inner->SilhouetteDistance(ray, limit, distance) : Shape::SilhouetteDistance(ray, limit, distance);
}

SurfaceParameters ShapeProxy::ParameterAtInFace(const float point[3], uint32_t face) const
{
    return inner ? inner->ParameterAtInFace(point, face) : Shape::ParameterAtInFace(point, face);
}

SurfaceParameters ShapeProxy::UniformParameterAt(const float point[3]) const
{
    return inner ? inner->UniformParameterAt(point) : Shape::UniformParameterAt(point);
}

SurfaceParameters ShapeProxy::Locate(const float point[3]) const
{
    return inner ? inner->Locate(point) : Shape::Locate(point);
}

SurfaceParameters ShapeProxy::LocateInFace(const float point[3], uint32_t face) const
{
    return inner ? inner->LocateInFace(point, face) : Shape::LocateInFace(point, face);
}

SurfaceParameters ShapeProxy::LocateUniform(const float point[3]) const
{
    return inner ? inner->LocateUniform(point) : Shape::LocateUniform(point);
}

bool ShapeProxy::IsValidParameter(const SurfaceParameters& at) const
{
    return inner ? inner->IsValidParameter(at) : Shape::IsValidParameter(at);
}

void ShapeProxy::GetUV(float out[2], const SurfaceParameters& at, uint32_t channel, float* area) const
{
    return inner ? inner->GetUV(out, at, channel, area) : Shape::GetUV(out, at, channel, area);
}

bool ShapeProxy::HasElements() const
{
    return inner ? inner->HasElements() : Shape::HasElements();
}

uint32_t ShapeProxy::VertexCount() const
{
    return inner ? inner->VertexCount() : Shape::VertexCount();
}

void ShapeProxy::GetVertex(uint32_t index, float out[3]) const
{
    return inner ? inner->GetVertex(index, out) : Shape::GetVertex(index, out);
}

uint32_t ShapeProxy::FaceVertexCount(uint32_t face) const
{
    return inner ? inner->FaceVertexCount(face) : Shape::FaceVertexCount(face);
}

uint32_t ShapeProxy::GetFaceIndices(uint32_t face, uint32_t out[3]) const
{
    return inner ? inner->GetFaceIndices(face, out) : Shape::GetFaceIndices(face, out);
}

void ShapeProxy::FaceCentre(uint32_t face, float out[3]) const
{
    return inner ? inner->FaceCentre(face, out) : Shape::FaceCentre(face, out);
}

uint32_t ShapeProxy::EdgeCount() const
{
    return inner ? inner->EdgeCount() : Shape::EdgeCount();
}

uint32_t ShapeProxy::FaceEdgeCount(uint32_t face) const
{
    return inner ? inner->FaceEdgeCount(face) : Shape::FaceEdgeCount(face);
}

uint32_t ShapeProxy::GetFaceEdges(uint32_t face, uint32_t out[3]) const
{
    return inner ? inner->GetFaceEdges(face, out) : Shape::GetFaceEdges(face, out);
}

bool ShapeProxy::GetEdgeIndices(uint32_t edge, uint32_t& v0, uint32_t& v1) const
{
    return inner ? inner->GetEdgeIndices(edge, v0, v1) : Shape::GetEdgeIndices(edge, v0, v1);
}

bool ShapeProxy::GetEdgeVertices(uint32_t edge, float a[3], float b[3]) const
{
    return inner ? inner->GetEdgeVertices(edge, a, b) : Shape::GetEdgeVertices(edge, a, b);
}

uint32_t ShapeProxy::EdgeFaceCount(uint32_t edge) const
{
    return inner ? inner->EdgeFaceCount(edge) : Shape::EdgeFaceCount(edge);
}

uint32_t ShapeProxy::GetEdgeFaces(uint32_t edge, uint32_t out[2]) const
{
    return inner ? inner->GetEdgeFaces(edge, out) : Shape::GetEdgeFaces(edge, out);
}

bool ShapeProxy::IsSilhouetteEdge(uint32_t edge, const float point[3]) const
{
    return inner ? inner->IsSilhouetteEdge(edge, point) : Shape::IsSilhouetteEdge(edge, point);
}

uint32_t ShapeProxy::NormalCount() const
{
    return inner ? inner->NormalCount() : Shape::NormalCount();
}

bool ShapeProxy::HasNormals() const
{
    return inner ? inner->HasNormals() : Shape::HasNormals();
}

bool ShapeProxy::HasVertexNormals() const
{
    return inner ? inner->HasVertexNormals() : Shape::HasVertexNormals();
}

bool ShapeProxy::HasCornerNormals() const
{
    return inner ? inner->HasCornerNormals() : Shape::HasCornerNormals();
}

void ShapeProxy::GetNormal(uint32_t index, float out[3]) const
{
    return inner ? inner->GetNormal(index, out) : Shape::GetNormal(index, out);
}

void ShapeProxy::GetCornerNormal(uint32_t face, uint32_t corner, float out[3]) const
{
    return inner ? inner->GetCornerNormal(face, corner, out) : Shape::GetCornerNormal(face, corner, out);
}

void ShapeProxy::FaceNormal(uint32_t face, float out[3]) const
{
    return inner ? inner->FaceNormal(face, out) : Shape::FaceNormal(face, out);
}

uint32_t ShapeProxy::TangentCount() const
{
    return inner ? inner->TangentCount() : Shape::TangentCount();
}

bool ShapeProxy::HasTangents() const
{
    return inner ? inner->HasTangents() : Shape::HasTangents();
}

void ShapeProxy::GetTangent(uint32_t index, float out[3]) const
{
    return inner ? inner->GetTangent(index, out) : Shape::GetTangent(index, out);
}

bool ShapeProxy::ComputeTangents(const Point2DList& channel)
{
    return inner ? inner->ComputeTangents(channel) : Shape::ComputeTangents(channel);
}

const float* ShapeProxy::PositionData() const
{
    return inner ? inner->PositionData() : Shape::PositionData();
}

const float* ShapeProxy::NormalData() const
{
    return inner ? inner->NormalData() : Shape::NormalData();
}

const float* ShapeProxy::TangentData() const
{
    return inner ? inner->TangentData() : Shape::TangentData();
}

const uint32_t* ShapeProxy::IndexData() const
{
    return inner ? inner->IndexData() : Shape::IndexData();
}

bool ShapeProxy::UsesBarycentricParameters() const
{
    return inner ? inner->UsesBarycentricParameters() : Shape::UsesBarycentricParameters();
}

}  // namespace mireo
