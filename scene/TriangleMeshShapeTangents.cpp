// Tangent frames of TriangleMeshShape: least-squares tangents of a map
// channel, per vertex or per corner, and the per-face mirror bits.

#include <cfloat>
#include <cmath>

#include "scene/TriangleMeshShape.h"

namespace mireo {

namespace {

// Normal-equation sums of one tangent's fit.
struct TangentSums {
    float a11, a12, a22;
    float bu1, bu2, bv1, bv2;
};

// Two unit vectors spanning the plane perpendicular to n.
void TangentBasis(const Point3D& n, Point3D& s1, Point3D& s2)
{
    s1 = Normalized(std::fabs(n.x) > std::fabs(n.y) ? Point3D{-n.z, 0.0f, n.x} : Point3D{0.0f, n.z, -n.y});
    s2 = Normalized(Cross(n, s1));
}

// Adds one face corner's terms (edges e1, e2, texture differences) in the
// basis of normal n.
void AddTerms(TangentSums& sums, const Point3D& n, const Point3D& e1, const Point3D& e2, float du1, float dv1,
              float du2, float dv2)
{
    Point3D s1, s2;
    TangentBasis(n, s1, s2);
    const float x10 = Dot(s1, e1), x11 = Dot(s2, e1), x20 = Dot(s1, e2), x21 = Dot(s2, e2);
    sums.a11 += x10 * x10 + x20 * x20;
    sums.a12 += x10 * x11 + x20 * x21;
    sums.a22 += x11 * x11 + x21 * x21;
    sums.bu1 += du1 * x10 + du2 * x20;
    sums.bu2 += du1 * x11 + du2 * x21;
    sums.bv1 += dv1 * x10 + dv2 * x20;
    sums.bv2 += dv1 * x11 + dv2 * x21;
}

enum class TangentState { Plain, Mirrored, Degenerate };

// Solves the fit; the tangent in the plane of n, or (1, 0, 0) when undefined.
TangentState SolveTangent(const TangentSums& sums, const Point3D& n, Point3D& tangent)
{
    tangent = Point3D{1.0f, 0.0f, 0.0f};
    const float det = sums.a11 * sums.a22 - sums.a12 * sums.a12;
    if (std::fabs(det) < FLT_MIN) return TangentState::Degenerate;
    const float inverse = 1.0f / det;
    const float gu0 = (sums.a22 * sums.bu1 - sums.a12 * sums.bu2) * inverse;
    const float gu1 = (sums.a11 * sums.bu2 - sums.a12 * sums.bu1) * inverse;
    const float gv0 = (sums.a22 * sums.bv1 - sums.a12 * sums.bv2) * inverse;
    const float gv1 = (sums.a11 * sums.bv2 - sums.a12 * sums.bv1) * inverse;
    Point3D s1, s2;
    TangentBasis(n, s1, s2);
    const Point3D t = s1 * gu0 + s2 * gu1;
    const Point3D b = s1 * gv0 + s2 * gv1;
    const Point3D inPlane = Normalized(t - n * Dot(n, t));
    if (!(inPlane.x != 0.0f || inPlane.y != 0.0f || inPlane.z != 0.0f)) return TangentState::Degenerate;
    tangent = inPlane;
    return Dot(Cross(n, t), b) < 0.0f ? TangentState::Mirrored : TangentState::Plain;
}

}  // namespace

bool TriangleMeshShape::ComputeTangents(const Point2DList& channel)
{
    const uint32_t vertexCount = vertexList.Count();
    const uint32_t indexCount = indexList.Count();
    const uint32_t uvCount = channel.Count();
    if (vertexCount == 0 || indexCount == 0 || (uvCount != vertexCount && uvCount != indexCount)) {
        EmptyList(tangentList);
        EmptyList(mirrorBits);
        defaultMirror = 0;
        return false;
    }
    const uint32_t normalCount = normalList.Count();
    const bool vertexNormals = normalCount == vertexCount;
    const bool cornerNormalsUsed = !vertexNormals && normalCount == indexCount;
    const bool perVertex = uvCount == vertexCount && vertexNormals;
    const bool cornerUVs = uvCount == indexCount && uvCount != vertexCount;
    const uint32_t results = perVertex ? vertexCount : indexCount;
    if (tangentList.Count() == results) return true;

    const float angle = smoothingAngle < 0.0f ? 180.0f : smoothingAngle;
    const float cosine = std::cos(angle * 0.017453292f);
    const uint32_t faces = FaceCount();
    const uint32_t* index = indexList.Items();

    Array<TangentSums> sums;
    IndexList ring;       // per corner: the next corner around the same vertex
    Point3DList facing;   // per face: unit normal, for flat shading
    if (!SizeList(sums, results)) return false;
    for (TangentSums& s : sums) s = TangentSums{0, 0, 0, 0, 0, 0, 0};
    if (!perVertex) {
        IndexList last;
        if (!SizeList(ring, indexCount) || !SizeList(last, vertexCount)) return false;
        for (uint32_t& l : last) l = kNone;
        for (uint32_t c = 0; c < 3 * faces; ++c) {
            const uint32_t v = index[c];
            if (last[v] == kNone) {
                ring[c] = c;
            } else {
                ring[c] = ring[last[v]];
                ring[last[v]] = c;
            }
            last[v] = c;
        }
        if (!vertexNormals && !cornerNormalsUsed) {
            if (!SizeList(facing, faces)) return false;
            for (uint32_t f = 0; f < faces; ++f) FaceNormal(f, facing[f].Data());
        }
    }
    auto uvOf = [&](uint32_t corner) { return channel[cornerUVs ? corner : index[corner]]; };
    auto normalOf = [&](uint32_t corner) {
        if (vertexNormals) return normalList[index[corner]];
        if (cornerNormalsUsed) return normalList[corner];
        return facing[corner / 3];
    };

    for (uint32_t f = 0; f < faces; ++f) {
        for (uint32_t k = 0; k < 3; ++k) {
            const uint32_t c = 3 * f + k, c1 = 3 * f + (k + 1) % 3, c2 = 3 * f + (k + 2) % 3;
            const Point3D p = vertexList[index[c]];
            const Point3D e1 = vertexList[index[c1]] - p, e2 = vertexList[index[c2]] - p;
            const Point2D uv = uvOf(c), uv1 = uvOf(c1), uv2 = uvOf(c2);
            const float du1 = uv1.u - uv.u, dv1 = uv1.v - uv.v, du2 = uv2.u - uv.u, dv2 = uv2.v - uv.v;
            const Point3D n = normalOf(c);
            if (perVertex) {
                AddTerms(sums[index[c]], n, e1, e2, du1, dv1, du2, dv2);
                continue;
            }
            AddTerms(sums[c], n, e1, e2, du1, dv1, du2, dv2);
            for (uint32_t other = ring[c]; other != c; other = ring[other]) {
                if (cornerUVs) {
                    const Point2D w = channel[other];
                    const float du = w.u - uv.u, dv = w.v - uv.v;
                    if (!(du * du + dv * dv <= 1e-10f)) continue;
                }
                if (vertexNormals) {
                    AddTerms(sums[other], n, e1, e2, du1, dv1, du2, dv2);
                    continue;
                }
                const Point3D otherNormal = normalOf(other);
                const bool compatible = cornerNormalsUsed ? LengthSquared(otherNormal - n) <= 1e-8f
                                                          : cosine <= Dot(n, otherNormal);
                if (compatible) AddTerms(sums[other], otherNormal, e1, e2, du1, dv1, du2, dv2);
            }
        }
    }

    // Solve every fit; a face follows the majority of its corners' answers.
    ByteList mirrored;
    if (!SizeList(tangentList, results) || !SizeList(mirrored, results)) return false;
    bool degenerate = false;
    uint32_t mirroredCount = 0;
    for (uint32_t j = 0; j < results; ++j) {
        Point3D n;
        if (perVertex) n = normalList[j];
        else n = normalOf(j);
        const TangentState state = SolveTangent(sums[j], n, tangentList[j]);
        degenerate = degenerate || state == TangentState::Degenerate;
        mirrored[j] = state == TangentState::Mirrored ? 1 : 0;
        mirroredCount += mirrored[j];
    }
    ByteList bits;
    const uint32_t byteCount = (faces + 7) / 8;
    if (!SizeList(bits, byteCount)) return false;
    for (uint8_t& b : bits) b = 0;
    bool mixed = false;
    for (uint32_t f = 0; f < faces; ++f) {
        uint32_t votes = 0;
        for (uint32_t k = 0; k < 3; ++k) votes += mirrored[perVertex ? index[3 * f + k] : 3 * f + k];
        mixed = mixed || (votes == 1 || votes == 2);
        if (votes >= 2) bits[f >> 3] |= uint8_t(1u << (f & 7));
    }
    if (mirroredCount == 0 || mirroredCount == results) {
        EmptyList(mirrorBits);
    } else if (SizeList(mirrorBits, byteCount)) {
        for (uint32_t i = 0; i < byteCount; ++i) mirrorBits[i] = bits[i];
    }
    defaultMirror = mirroredCount > results - mirroredCount ? 1 : 0;
    return !degenerate && !mixed;
}

}  // namespace mireo
