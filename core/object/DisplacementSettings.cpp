#include "core/object/DisplacementSettings.h"

#include <cfloat>
#include <cmath>

#include "core/foundation/ReciprocalSqrt.h"
#include "core/object/BoundingBox.h"
#include "core/object/Shape.h"

namespace mireo {

namespace {

void Zero(float v[3])
{
    v[0] = v[1] = v[2] = 0.0f;
}

// Edge cross product of the face in double precision from its f32 points.
void FaceNormal(double out[3], const float p[3][3])
{
    const double e1[3] = {double(p[1][0]) - p[0][0], double(p[1][1]) - p[0][1], double(p[1][2]) - p[0][2]};
    const double e2[3] = {double(p[2][0]) - p[0][0], double(p[2][1]) - p[0][1], double(p[2][2]) - p[0][2]};
    out[0] = e1[1] * e2[2] - e1[2] * e2[1];
    out[1] = e1[2] * e2[0] - e1[0] * e2[2];
    out[2] = e1[0] * e2[1] - e1[1] * e2[0];
}

bool IsDegenerate(const double normal[3])
{
    const double area2 = normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2];
    return area2 > -DBL_MIN && area2 < DBL_MIN;
}

float Min3(float a, float b, float c)
{
    float m = a;
    if (b < m) m = b;
    if (c < m) m = c;
    return m;
}

float Max3(float a, float b, float c)
{
    float m = a;
    if (b > m) m = b;
    if (c > m) m = c;
    return m;
}

}  // namespace

bool DisplacementSettings::IsFrameNotRigid(const Frame& f)
{
    if (int32_t(f.mode) <= 1) {
        return false;
    }
    const float* axes[3] = {f.axisX, f.axisY, f.axisZ};
    float residual = 0.0f;
    for (int k = 0; k < 3; ++k) {
        const float unit = 1.0f - Frame::Dot(axes[k], axes[k]);
        residual += unit * unit;
    }
    for (int k = 0; k < 3; ++k) {
        const float d = Frame::Dot(axes[k], axes[(k + 1) % 3]);
        residual += d * d;
    }
    return residual > 1e-8f;
}

void DisplacementSettings::AxisScales(float& smallest, float& largest) const
{
    smallest = largest = 1.0f;
    if (frame == nullptr) {
        return;
    }
    const float* axes[3] = {frame->axisX, frame->axisY, frame->axisZ};
    for (int k = 0; k < 3; ++k) {
        const float length = std::sqrt(Frame::Dot(axes[k], axes[k]));
        if (k == 0 || length < smallest) smallest = length;
        if (k == 0 || length > largest) largest = length;
    }
}

bool DisplacementSettings::ComputeFaceBounds(const Shape& geometry, uint32_t face, float minimum[3],
                                             float maximum[3]) const
{
    float p[3][3] = {};
    float q[3][3] = {};
    geometry.GetFaceVertices(face, p);
    geometry.GetFaceNormals(face, q);
    const bool made = heightsCached != 0 && gridStored != 0 ? GridBounds(p, q, face, minimum, maximum)
                                                             : PrismBounds(p, q, minimum, maximum);
    if (!made) {
        Zero(minimum);
        Zero(maximum);
    }
    return made;
}

bool DisplacementSettings::GridBounds(const float p[3][3], const float q[3][3], uint32_t face, float minimum[3],
                                      float maximum[3]) const
{
    for (int k = 0; k < 3; ++k) {
        if (Frame::Dot(q[k], q[k]) < 1e-5f) {
            return false;
        }
    }
    double normal[3];
    FaceNormal(normal, p);
    if (IsDegenerate(normal)) {
        return false;
    }
    const uint32_t n = subdivision == 0 ? 1 : subdivision;
    // A face whose block lies beyond the stored heights has no grid to read.
    const uint64_t blockSize = uint64_t(GridPointCount(n)) + 2;
    const uint64_t start = uint64_t(face) * blockSize;
    if (start + blockSize > heights.Count()) {
        return false;
    }
    const float* block = heights.Items() + start;
    const float step = 1.0f / float(n);
    float e1[3], e2[3], dq1[3], dq2[3];
    for (int c = 0; c < 3; ++c) {
        e1[c] = p[1][c] - p[0][c];
        e2[c] = p[2][c] - p[0][c];
        dq1[c] = q[1][c] - q[0][c];
        dq2[c] = q[2][c] - q[0][c];
    }
    BoundingBox box;
    for (uint32_t i = 0; i <= n; ++i) {
        const float a = float(i) * step;
        for (uint32_t j = 0; j <= n - i; ++j) {
            const float b = float(j) * step;
            const float h = block[GridPosition(i, j, n)];
            float point[3];
            for (int c = 0; c < 3; ++c) {
                point[c] = p[0][c] + e1[c] * a + e2[c] * b + (q[0][c] + dq1[c] * a + dq2[c] * b) * h;
            }
            box.Include(point);
        }
    }
    for (int c = 0; c < 3; ++c) {
        minimum[c] = box.minimum[c];
        maximum[c] = box.maximum[c];
    }
    return true;
}

bool DisplacementSettings::PrismBounds(const float p[3][3], const float given[3][3], float minimum[3],
                                       float maximum[3]) const
{
    double wide[3];
    FaceNormal(wide, p);
    if (IsDegenerate(wide)) {
        return false;
    }
    float lower = offset;
    float upper = offset + height;
    const bool notRigid = frameNotRigid != 0 && frame != nullptr;
    float smallest = 1.0f, largest = 1.0f;
    if (notRigid) {
        AxisScales(smallest, largest);
    }
    float e1[3], e2[3], faceNormal[3];
    for (int c = 0; c < 3; ++c) {
        e1[c] = p[1][c] - p[0][c];
        e2[c] = p[2][c] - p[0][c];
    }
    Frame::Cross(faceNormal, e1, e2);
    float q[3][3];
    if (flatNormals != 0) {
        float unit[3] = {faceNormal[0], faceNormal[1], faceNormal[2]};
        Frame::Normalize(unit);
        for (int k = 0; k < 3; ++k) {
            q[k][0] = unit[0], q[k][1] = unit[1], q[k][2] = unit[2];
        }
        if (notRigid) {
            lower = Min3(lower, lower / smallest, lower / largest);
            upper = Max3(upper, upper / smallest, upper / largest);
        }
    } else {
        // The smallest cosine between a vertex normal and the face.
        const float inverseLength = ReciprocalSqrt(Frame::Dot(faceNormal, faceNormal));
        float cosine = 0.0f;
        for (int k = 0; k < 3; ++k) {
            for (int c = 0; c < 3; ++c) {
                q[k][c] = given[k][c];
            }
            const float value = std::fabs(Frame::Dot(q[k], faceNormal)) * inverseLength;
            if (k == 0 || value < cosine) cosine = value;
        }
        float scale = 1.0f;
        if (notRigid) {
            if (smallest < 1.0f) cosine *= smallest;
            scale = largest > 1.0f ? largest : 1.0f;
        }
        lower = Min3(lower, lower / cosine, lower / scale);
        upper = Max3(upper, upper / cosine, upper / scale);
    }
    BoundingBox box;
    for (int k = 0; k < 3; ++k) {
        const float high[3] = {p[k][0] + upper * q[k][0], p[k][1] + upper * q[k][1], p[k][2] + upper * q[k][2]};
        const float low[3] = {p[k][0] + lower * q[k][0], p[k][1] + lower * q[k][1], p[k][2] + lower * q[k][2]};
        box.Include(high);
        box.Include(low);
    }
    for (int c = 0; c < 3; ++c) {
        minimum[c] = box.minimum[c];
        maximum[c] = box.maximum[c];
    }
    return true;
}

}  // namespace mireo
