#pragma once
// Render-time shape of the "Plane" surface: the unbounded plane w = 0 of the
// plane coordinates (u, v, w) = toPlane(p). No finite bounds, one face.

#include <cfloat>

#include "core/foundation/Array.h"
#include "core/object/Frame.h"
#include "core/object/Shape.h"

namespace mireo {

class PlaneShape : public Shape {
public:
    PlaneShape() = default;

    // World point p -> plane coordinates; identity: the plane z = 0.
    Frame toPlane;
    float centre[3] = {0.0f, 0.0f, 0.0f};

    void Position(float out[3], const SurfaceParameters& at) const override
    {
        const float q[3] = {at.u, at.v, 0.0f};
        toPlane.Inverted().TransformPoint(out, q);
    }
    void DerivativeU(float out[3], const SurfaceParameters& at) const override
    {
        (void)at;
        const Frame inverse = toPlane.Inverted();
        out[0] = inverse.axisX[0], out[1] = inverse.axisX[1], out[2] = inverse.axisX[2];
    }
    void DerivativeV(float out[3], const SurfaceParameters& at) const override
    {
        (void)at;
        const Frame inverse = toPlane.Inverted();
        out[0] = inverse.axisY[0], out[1] = inverse.axisY[1], out[2] = inverse.axisY[2];
    }
    bool IsUVMirrored(const SurfaceParameters& at) const override
    {
        (void)at;
        return true;
    }
    bool Intersect(const ShapeRay& ray, Frame& hit) const override
    {
        float t;
        if (!HitDistance(ray, t)) {
            return false;
        }
        const float point[3] = {ray.origin[0] + t * ray.delta[0], ray.origin[1] + t * ray.delta[1],
                                ray.origin[2] + t * ray.delta[2]};
        FrameAtPoint(hit, point);
        return true;
    }
    // At most one hit; without one the list is left as it was.
    uint32_t IntersectAll(const ShapeRay& ray, Array<Frame>& hits) const override
    {
        Frame hit;
        if (!Intersect(ray, hit)) {
            return 0;
        }
        if (hits.Capacity() == 0 && !hits.Reserve(1)) {
            return 0;
        }
        hits[0] = hit;
        hits.SetCount(1);
        return 1;
    }
    SurfaceParameters ParametersAtPoint(const float point[3]) const override
    {
        float q[3];
        toPlane.TransformPoint(q, point);
        return SurfaceParameters{q[0], q[1], 0, 0};
    }
    // The gradient of w, as stored.
    void NormalAtPoint(float out[3], const float point[3]) const override
    {
        (void)point;
        Row(out, 2);
    }
    Frame& FrameAtPoint(Frame& out, const float point[3]) const override
    {
        Row(out.axisX, 0);
        Row(out.axisY, 1);
        Row(out.axisZ, 2);
        out.origin[0] = point[0], out.origin[1] = point[1], out.origin[2] = point[2];
        out.mode = FrameMode::Orthonormal;
        return out;
    }
    float SignedDistance(const float point[3]) const override
    {
        float n[3];
        Row(n, 2);
        return Frame::Dot(n, point) + toPlane.origin[2];
    }
    uint32_t GetShapeType() const override { return 1; }
    bool IsParametric() const override { return true; }
    uint32_t FaceCount() const override { return 1; }

private:
    // Row r of toPlane's linear part.
    void Row(float out[3], int r) const
    {
        out[0] = toPlane.axisX[r], out[1] = toPlane.axisY[r], out[2] = toPlane.axisZ[r];
    }
    // The ray parameter of the crossing, when it counts as a hit. A ray
    // parallel to the plane never hits, even when it lies in it.
    bool HitDistance(const ShapeRay& ray, float& t) const
    {
        float n[3];
        Row(n, 2);
        const float denominator = Frame::Dot(ray.delta, n);
        if (denominator > -FLT_MIN && denominator < FLT_MIN) {
            return false;
        }
        t = -SignedDistance(ray.origin) / denominator;
        return (ray.openStart != 0 || t > 0.0f) && (ray.openEnd != 0 || t < 1.0f);
    }
};

}  // namespace mireo
