#include "shading/ProceduralEvaluator.h"

#include <cmath>

#include "core/object/ShadingPoint.h"

namespace mireo {

namespace {

// Applies a model projection entry: its frame (when it has one), then its
// own transform.
void ApplyProjection(const TextureProjection& entry, float point[3])
{
    if (entry.projectionFrame.mode != FrameMode::Identity) {
        const double world[3] = {point[0], point[1], point[2]};
        double local[3];
        entry.projectionFrame.ToLocal(local, world);
        point[0] = float(local[0]);
        point[1] = float(local[1]);
        point[2] = float(local[2]);
    }
    TextureCoordinates::ApplyTransform(entry, point);
}

void ApplyProjectionIndex(const TextureProjectionArray* projections, int32_t index, float point[3])
{
    if (projections != nullptr && uint32_t(index) < projections->Count()) {
        ApplyProjection((*projections)[uint32_t(index)], point);
    }
}

// Differences of three samples: (f1 - f0, f2 - f0).
template <class Evaluate>
void Differences(float out[2], Evaluate evaluate, const float p0[3], const float t[3], const float b[3], float d)
{
    const float p1[3] = {p0[0] + d * t[0], p0[1] + d * t[1], p0[2] + d * t[2]};
    const float p2[3] = {p0[0] + d * b[0], p0[1] + d * b[1], p0[2] + d * b[2]};
    const float f0 = evaluate(p0);
    out[0] = evaluate(p1) - f0;
    out[1] = evaluate(p2) - f0;
}

}  // namespace

void ProceduralEvaluator::PointAt(float out[3], const ShadingPoint& point, uint32_t code) const
{
    if (space == TextureCoordinates::UV) {
        float uv[2];
        point.GetTextureUV(uv, coordinates, code, nullptr);
        out[0] = uv[0];
        out[1] = uv[1];
        out[2] = coordinates.offset[2];
        return;
    }
    if (space == TextureCoordinates::Local) {
        point.GetLocalPoint(out);
    } else {
        out[0] = float(point.position[0]);
        out[1] = float(point.position[1]);
        out[2] = float(point.position[2]);
    }
    TextureCoordinates::ApplyTransform(coordinates, out);
    ApplyProjectionIndex(point.projections, coordinates.projectionIndex, out);
}

void ProceduralEvaluator::PointAtCoordinates(float out[3], float u, float v, float w,
                                                  const TextureProjectionArray* projections) const
{
    out[0] = u;
    out[1] = v;
    out[2] = w;
    if (space != TextureCoordinates::UV) {
        TextureCoordinates::ApplyTransform(coordinates, out);
    }
    ApplyProjectionIndex(projections, coordinates.projectionIndex, out);
}

float ProceduralEvaluator::ScaleLength(const TextureProjectionArray* projections) const
{
    const float* s = coordinates.spatialScale;
    float scaled[3] = {s[0], s[1], s[2]};
    if (projections != nullptr && uint32_t(coordinates.projectionIndex) < projections->Count()) {
        const float* e = (*projections)[uint32_t(coordinates.projectionIndex)].spatialScale;
        for (int i = 0; i < 3; ++i) scaled[i] *= e[i];
    }
    return std::sqrt(scaled[0] * scaled[0] + scaled[1] * scaled[1] + scaled[2] * scaled[2]);
}

void ProceduralEvaluator::EvaluateNormal(float out[3], const ShadingPoint& point, uint32_t code) const
{
    const float d0 = point.footprint > 0.000001f ? std::sqrt(point.footprint) : 0.001f;
    const float d = d0 / GetBumpStepDivisor();
    const TextureProjectionArray* projections = point.projections;
    auto evaluate = [&](const float p[3]) { return EvaluateScalarAt(p[0], p[1], p[2], code, projections); };
    float differences[2];
    if (space == TextureCoordinates::UV) {
        float uv[2];
        point.GetTextureUV(uv, coordinates, code, nullptr);
        const float p0[3] = {uv[0], uv[1], coordinates.offset[2]};
        const float t[3] = {1.0f, 0.0f, 0.0f};
        const float b[3] = {0.0f, 1.0f, 0.0f};
        Differences(differences, evaluate, p0, t, b, d);
        point.PrepareUVChannel(coordinates.GetProjectionCode(), uint32_t(coordinates.projectionIndex));
        const float c = point.uDirection[0], s = point.uDirection[1];
        const float du = differences[0], dv = differences[1];
        if (point.IsUVMirrored()) {
            out[0] = du * c + dv * s;
            out[1] = du * s - dv * c;
        } else {
            out[0] = du * c - dv * s;
            out[1] = du * s + dv * c;
        }
        out[2] = d * ScaleLength(projections);
        return;
    }
    float p[3], t[3], b[3];
    if (space == TextureCoordinates::Local) {
        // Into object space: the inverse of the object frame as a full transform.
        Frame inverse;
        point.objectFrame.Inverse(inverse);
        const float* axes[3] = {inverse.axisX, inverse.axisY, inverse.axisZ};
        for (int i = 0; i < 3; ++i) {
            double sum = inverse.origin[i];
            for (int k = 0; k < 3; ++k) sum += double(axes[k][i]) * point.position[k];
            p[i] = float(sum);
        }
        inverse.TransformDirection(t, point.dpdu);
        inverse.TransformDirection(b, point.dpdv);
    } else {
        for (int i = 0; i < 3; ++i) {
            p[i] = float(point.position[i]);
            t[i] = point.dpdu[i];
            b[i] = point.dpdv[i];
        }
    }
    Differences(differences, evaluate, p, t, b, d);
    out[0] = differences[0];
    out[1] = differences[1];
    out[2] = d * ScaleLength(projections);
}

void ProceduralEvaluator::EvaluateNormalAtUV(float out[3], const float uv[2], const Frame& pointFrame,
                                             const Frame& objectFrame, uint32_t code,
                                             const TextureProjectionArray* projections) const
{
    const float d = 0.001f / GetBumpStepDivisor();
    auto evaluate = [&](const float p[3]) { return EvaluateScalarAt(p[0], p[1], p[2], code, projections); };
    float p[3], t[3], b[3];
    if (space == TextureCoordinates::UV) {
        p[0] = uv[0], p[1] = uv[1], p[2] = 0.0f;
        t[0] = 1.0f, t[1] = 0.0f, t[2] = 0.0f;
        b[0] = 0.0f, b[1] = 1.0f, b[2] = 0.0f;
    } else if (space == TextureCoordinates::Local) {
        for (int i = 0; i < 3; ++i) {
            p[i] = pointFrame.origin[i];
            t[i] = pointFrame.axisX[i];
            b[i] = pointFrame.axisY[i];
        }
    } else {
        objectFrame.TransformPoint(p, pointFrame.origin);
        objectFrame.TransformDirection(t, pointFrame.axisX);
        objectFrame.TransformDirection(b, pointFrame.axisY);
    }
    float differences[2];
    Differences(differences, evaluate, p, t, b, d);
    out[0] = differences[0];
    out[1] = differences[1];
    out[2] = d * ScaleLength(projections);
}

}  // namespace mireo
