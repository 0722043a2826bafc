// The Animation Camera's path: node poses, Hermite tangents from a C2
// system, timing by speed-weighted cost and evaluation at a time.

#include <cmath>

#include "scene/AnimationCamera.h"
#include "scene/DenseMatrix.h"

namespace mireo {

namespace {

constexpr float kStep = 0.0025f;
constexpr float kStepMargin = 0.00125f;
constexpr float kSmallestNormal = 1.1754944e-38f;
// A march never goes past the end of its segment by more than this many
// steps: node times edited after initialisation cannot make it run away.
constexpr uint32_t kMaxMarchSteps = 400;

struct Hermite {
    float h00, h10, h11;
    explicit Hermite(float u)
        : h00((1.0f + 2.0f * u) * (u - 1.0f) * (u - 1.0f)), h10((u - 1.0f) * (u - 1.0f) * u), h11(u * u * (u - 1.0f))
    {
    }
    float Value(float p0, float p1, float m0, float m1) const { return (p0 - p1) * h00 + p1 + m0 * h10 + m1 * h11; }
};

const Camera& CameraIn(const ObjectRef& slot)
{
    const Object* camera = slot.Get();
    return camera ? static_cast<const Camera&>(*camera) : SharedDefaultCamera();
}

}  // namespace

void AnimationCamera::ClearPath()
{
    nodePoses_.Destroy();
    poseTangents_.Destroy();
    speedTangents_.Destroy();
}

bool AnimationCamera::PrepareSpline()
{
    const uint32_t n = nodes_.Count();
    if (n < 2) {
        ClearPath();
        return false;
    }
    if (!nodePoses_.Reserve(n)) {
        ClearPath();
        return false;
    }
    nodePoses_.SetCount(n);
    for (uint32_t i = 0; i < n; ++i) {
        nodePoses_[i] = CameraPose::FromFrame(EnsureCamera(nodes_[i].camera).GetFrame());
    }
    DenseMatrix a;
    DenseMatrix b;
    if (!a.Reset(n, n) || !b.Reset(n, 8)) {
        ClearPath();
        return false;
    }
    // Row r of b: the differences of the eight curves from node i to node j.
    auto delta = [&](uint32_t r, uint32_t j, uint32_t i) {
        const CameraPose& pj = nodePoses_[j];
        const CameraPose& pi = nodePoses_[i];
        b(r, 0) = pj.x - pi.x;
        b(r, 1) = pj.y - pi.y;
        b(r, 2) = pj.z - pi.z;
        for (int k = 0; k < 3; ++k) b(r, 3 + k) = CameraPose::AngleDifference(pj.Angle(k), pi.Angle(k));
        b(r, 6) = nodes_[j].translationSpeed - nodes_[i].translationSpeed;
        b(r, 7) = nodes_[j].rotationSpeed - nodes_[i].rotationSpeed;
    };
    for (uint32_t r = 1; r + 1 < n; ++r) {
        a(r, r - 1) = 0.33333334f;
        a(r, r) = 1.3333334f;
        a(r, r + 1) = 0.33333334f;
        delta(r, r + 1, r - 1);
    }
    if (!closed_) {
        a(0, 0) = 0.6666667f;
        a(0, 1) = 0.33333334f;
        delta(0, 1, 0);
        a(n - 1, n - 2) = 0.33333334f;
        a(n - 1, n - 1) = 0.6666667f;
        delta(n - 1, n - 1, n - 2);
    } else {
        // The last node stands for the first: equal tangents at both ends.
        a(0, 0) = 0.33333334f;
        a(0, n - 1) = -0.33333334f;
        a(n - 1, n - 2) = 0.33333334f;
        a(n - 1, 1) = 0.33333334f;
        a(n - 1, n - 1) = 1.3333334f;
        delta(n - 1, 1, n - 2);
    }
    if (!DenseMatrix::SolveInPlace(a, b) || !poseTangents_.Reserve(n) || !speedTangents_.Reserve(2 * n)) {
        ClearPath();
        return false;
    }
    poseTangents_.SetCount(n);
    speedTangents_.SetCount(2 * n);
    for (uint32_t i = 0; i < n; ++i) {
        CameraPose& t = poseTangents_[i];
        t.x = b(i, 0);
        t.y = b(i, 1);
        t.z = b(i, 2);
        t.roll = b(i, 3);
        t.pitch = b(i, 4);
        t.yaw = b(i, 5);
        speedTangents_[2 * i] = b(i, 6);
        speedTangents_[2 * i + 1] = b(i, 7);
    }
    return true;
}

void AnimationCamera::SplinePoseAt(CameraPose& out, uint32_t k, float u) const
{
    const CameraPose& p = nodePoses_[k];
    const CameraPose& q = nodePoses_[k + 1];
    const CameraPose& s = poseTangents_[k];
    const CameraPose& t = poseTangents_[k + 1];
    const Hermite h(u);
    out.x = h.Value(p.x, q.x, s.x, t.x);
    out.y = h.Value(p.y, q.y, s.y, t.y);
    out.z = h.Value(p.z, q.z, s.z, t.z);
    // Angles unwrapped against the end node.
    for (int i = 0; i < 3; ++i) {
        out.Angle(i) = q.Angle(i) + s.Angle(i) * h.h10 + t.Angle(i) * h.h11 +
                       CameraPose::AngleDifference(p.Angle(i), q.Angle(i)) * h.h00;
    }
}

float AnimationCamera::StepCost(CameraPose& start, CameraPose& pose, uint32_t k, float u, float step) const
{
    start = pose;
    SplinePoseAt(pose, k, u + step);
    const Hermite h(u + step * 0.5f);
    const float* m = speedTangents_.Items();
    float vt = std::fabs(h.Value(nodes_[k].translationSpeed, nodes_[k + 1].translationSpeed, m[2 * k], m[2 * k + 2]));
    float vr = std::fabs(h.Value(nodes_[k].rotationSpeed, nodes_[k + 1].rotationSpeed, m[2 * k + 1], m[2 * k + 3]));
    vt = vt < 0.001f ? 0.001f : vt;
    vr = vr < 5e-05f ? 5e-05f : vr;
    const float dx = pose.x - start.x, dy = pose.y - start.y, dz = pose.z - start.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    float turn = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float d = std::fabs(CameraPose::AngleDifference(start.Angle(i), pose.Angle(i)));
        turn = d > turn ? d : turn;
    }
    const float byTurn = turn / vr;
    const float byDistance = distance / vt;
    const float cost = byTurn > byDistance ? byTurn : byDistance;
    if (cost >= kSmallestNormal) {
        return cost;
    }
    // Standing still: charged for the change of the lens between the nodes.
    const Camera& a = CameraIn(nodes_[k].camera);
    const Camera& b = CameraIn(nodes_[k + 1].camera);
    const float f1 = a.FocusDistance();
    const float f2 = b.FocusDistance();
    float q = 0.0f, z = 0.0f;
    float w1, h1, l1, w2, h2, l2;
    if (a.GetFilmSize(w1, h1, l1) && b.GetFilmSize(w2, h2, l2)) {
        const float larger = l1 > l2 ? l1 : l2;
        const float smaller = l1 > l2 ? l2 : l1;
        q = larger / smaller;
        z = 1.0f;
    }
    const float lens = std::sqrt((f1 - f2) * (f1 - f2) + (z - q) * (z - q)) / vt;
    return lens < kSmallestNormal ? 0.001f : lens;
}

bool AnimationCamera::Initialize()
{
    const uint32_t n = nodes_.Count();
    if (n < 2) {
        return false;
    }
    closed_ = !nodes_[0].camera.IsEmpty() && nodes_[n - 1].camera.Get() == nodes_[0].camera.Get();
    if (interpolation_ == None) {
        for (uint32_t i = 0; i < n; ++i) {
            nodes_[i].time = float(i);
        }
        return true;
    }
    // The timing measures the spline path, for "Linear" as well.
    if (!PrepareSpline()) {
        // Without tables the duration is spread evenly.
        costPerSecond_ = 0.0f;
        for (uint32_t i = 0; i < n; ++i) {
            nodes_[i].time = duration_ * float(i) / float(n - 1);
        }
        return true;
    }
    nodes_[0].time = 0.0f;
    float sum = 0.0f;
    for (uint32_t k = 0; k + 1 < n; ++k) {
        CameraPose pose;
        SplinePoseAt(pose, k, 0.0f);
        CameraPose start;
        float total = 0.0f;
        float u = 0.0f;
        do {
            total += StepCost(start, pose, k, u, kStep);
            u += kStep;
        } while (u + kStepMargin <= 1.0f);
        sum += total;
        nodes_[k + 1].time = sum;
    }
    costPerSecond_ = sum / duration_;
    const float scale = duration_ / sum;
    for (uint32_t i = 1; i < n; ++i) {
        nodes_[i].time *= scale;
    }
    return true;
}

bool AnimationCamera::EvaluateAt(float t, ObjectRef& slot) const
{
    const uint32_t n = nodes_.Count();
    if (n == 0) {
        return false;
    }
    uint32_t i = 0;
    while (i < n && !(nodes_[i].time >= t)) {
        ++i;
    }
    if (slot.IsEmpty() || i == 0) {
        ObjectRef cloned;
        if (!nodes_[0].camera.IsEmpty()) {
            nodes_[0].camera->Clone(cloned);
        }
        slot = cloned;
        if (i == 0) {
            return true;
        }
    }
    Camera& current = EnsureCamera(slot);
    // Frame, focus and film of one node.
    auto takeNode = [&current](const Camera& node) {
        current.SetFrame(node.GetFrame());
        current.SetFocusDistance(node.FocusDistance());
        float w, h, f;
        if (node.GetFilmSize(w, h, f)) {
            current.SetFilmSize(w, h, f);
        }
    };
    if (i == n) {
        takeNode(CameraIn(nodes_[n - 1].camera));
        return true;
    }
    const CameraNode& previous = nodes_[i - 1];
    const CameraNode& next = nodes_[i];
    const Camera& a = CameraIn(previous.camera);
    const Camera& b = CameraIn(next.camera);
    const float wA = (next.time - t) / (next.time - previous.time);
    const float wB = 1.0f - wA;
    if (interpolation_ == None) {
        takeNode(t - previous.time < next.time - t ? a : b);
        return true;
    }
    Frame frame;
    if (interpolation_ == Linear) {
        CameraPose pose;
        CameraPose::Lerp(pose, CameraPose::FromFrame(a.GetFrame()), CameraPose::FromFrame(b.GetFrame()), wB);
        frame = pose.ToFrame();
    } else if (!IsSplinePrepared()) {
        frame = a.GetFrame();
    } else {
        const uint32_t k = i - 1;
        const float c = (t - previous.time) * costPerSecond_;
        CameraPose pose;
        SplinePoseAt(pose, k, 0.0f);
        if (c >= 0.0f) {
            CameraPose running = pose;
            CameraPose start;
            float u = 0.0f;
            float accumulated = 0.0f;
            float before = 0.0f;
            uint32_t steps = 0;
            do {
                before = accumulated;
                accumulated += StepCost(start, running, k, u, kStep);
                u += kStep;
            } while (c >= accumulated && ++steps < 2 * kMaxMarchSteps);
            float parameter = 1.0f;
            if (!(c >= accumulated)) {
                parameter = (u - kStep) + kStep * (c - before) / (accumulated - before);
            }
            SplinePoseAt(pose, k, parameter);
        }
        frame = pose.ToFrame();
    }
    current.SetFrame(frame);
    current.SetFocusDistance(wA * a.FocusDistance() + wB * b.FocusDistance());
    float w1, h1, l1, w2, h2, l2;
    if (a.GetFilmSize(w1, h1, l1) && b.GetFilmSize(w2, h2, l2)) {
        current.SetFilmSize(wA * w1 + wB * w2, wA * h1 + wB * h2, wA * l1 + wB * l2);
    }
    return true;
}

}  // namespace mireo
