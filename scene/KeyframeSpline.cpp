#include "scene/KeyframeSpline.h"

#include <cmath>
#include <memory>
#include <new>
#include <utility>

namespace mireo {

bool KeyframeSpline::SolvePositions(uint32_t n, const float* times, const float* positions, uint32_t axisCount,
                                    bool closed, bool requireIncreasingTimes, CubicSpline* out)
{
    if (n < 2 || n > kMaxEntries || axisCount == 0) {
        return false;
    }
    if (requireIncreasingTimes) {
        for (uint32_t i = 0; i + 1 < n; ++i) {
            if (!(times[i] < times[i + 1])) {
                return false;
            }
        }
    }
    const size_t size = n;
    std::unique_ptr<float[]> a(new (std::nothrow) float[size * size]());
    std::unique_ptr<float[]> r(new (std::nothrow) float[size * axisCount]());
    if (!a || !r) {
        return false;
    }
    auto A = [&](size_t row, size_t column) -> float& { return a[row * size + column]; };
    auto R = [&](size_t row, size_t axis) -> float& { return r[row * axisCount + axis]; };
    auto P = [&](size_t entry, size_t axis) { return positions[entry * axisCount + axis]; };
    auto h = [&](size_t k) { return times[k + 1] - times[k]; };

    for (size_t k = 1; k + 1 < size; ++k) {
        A(k, k - 1) = h(k - 1);
        A(k, k) = 2.0f * (times[k + 1] - times[k - 1]);
        A(k, k + 1) = h(k);
        for (size_t axis = 0; axis < axisCount; ++axis) {
            R(k, axis) = 6.0f * ((P(k + 1, axis) - P(k, axis)) / h(k) - (P(k, axis) - P(k - 1, axis)) / h(k - 1));
        }
    }
    const size_t last = size - 1;
    if (!closed) {
        // Natural ends: no curvature at the first and the last entry.
        A(0, 0) = 1.0f;
        A(last, last) = 1.0f;
    } else {
        // Periodic ends: equal curvature and equal slope at both ends.
        A(0, 0) = 1.0f;
        A(0, last) = -1.0f;
        const float h0 = h(0);
        const float hn = h(last - 1);
        A(last, 0) += h0 * 0.33333334f;
        A(last, 1) += h0 * 0.16666667f;
        A(last, last - 1) += hn * 0.16666667f;
        A(last, last) += hn * 0.33333334f;
        for (size_t axis = 0; axis < axisCount; ++axis) {
            R(last, axis) = (P(1, axis) - P(0, axis)) / h0 - (P(last, axis) - P(last - 1, axis)) / hn;
        }
    }

    // Gaussian elimination with partial pivoting, then back substitution.
    for (size_t k = 0; k < size; ++k) {
        size_t pivot = k;
        float largest = std::fabs(A(k, k));
        for (size_t row = k + 1; row < size; ++row) {
            if (std::fabs(A(row, k)) > largest) {
                largest = std::fabs(A(row, k));
                pivot = row;
            }
        }
        if (!(largest != 0.0f)) {
            return false;
        }
        if (pivot != k) {
            for (size_t column = 0; column < size; ++column) std::swap(A(k, column), A(pivot, column));
            for (size_t axis = 0; axis < axisCount; ++axis) std::swap(R(k, axis), R(pivot, axis));
        }
        for (size_t row = k + 1; row < size; ++row) {
            const float factor = A(row, k) / A(k, k);
            if (factor == 0.0f) {
                continue;
            }
            for (size_t column = k + 1; column < size; ++column) A(row, column) -= factor * A(k, column);
            for (size_t axis = 0; axis < axisCount; ++axis) R(row, axis) -= factor * R(k, axis);
        }
    }
    for (size_t k = size; k-- > 0;) {
        for (size_t axis = 0; axis < axisCount; ++axis) {
            float sum = R(k, axis);
            for (size_t column = k + 1; column < size; ++column) sum -= A(k, column) * R(column, axis);
            R(k, axis) = sum / A(k, k);
        }
    }

    // R now holds the second derivatives M.
    for (uint32_t axis = 0; axis < axisCount; ++axis) {
        CubicSpline spline;
        if (!spline.Reserve(n - 1)) {
            return false;
        }
        spline.SetCount(n - 1);
        for (size_t k = 0; k + 1 < size; ++k) {
            const float hk = h(k);
            const float m0 = R(k, axis);
            const float m1 = R(k + 1, axis);
            SplineSegment& segment = spline[uint32_t(k)];
            segment.a = m1 / (6.0f * hk);
            segment.b = m0 / (6.0f * hk);
            segment.c = P(k + 1, axis) / hk - m1 * hk / 6.0f;
            segment.d = P(k, axis) / hk - m0 * hk / 6.0f;
            segment.t0 = times[k];
            segment.t1 = times[k + 1];
        }
        out[axis] = std::move(spline);
    }
    return true;
}

int KeyframeSpline::Build(uint32_t n, const float* times, const float* positions, const Quaternion* keyRotations,
                          bool closed)
{
    CubicSpline solved[3];
    if (n == 0 || !SolvePositions(n, times, positions, 3, closed, true, solved)) {
        x.Destroy();
        y.Destroy();
        z.Destroy();
        return 0;
    }
    x = std::move(solved[0]);
    y = std::move(solved[1]);
    z = std::move(solved[2]);

    rotations.Destroy();
    if (!rotations.Reserve(n)) {
        x.Destroy();
        y.Destroy();
        z.Destroy();
        return 0;
    }
    rotations.SetCount(n);
    for (uint32_t i = 0; i < n; ++i) {
        RotationKey& key = rotations[i];
        key.rotation = keyRotations[i];
        key.time = times[i];
        // Consecutive rotations on the same side: no spin through a full turn.
        if (i >= 1 && Quaternion::Dot(key.rotation, rotations[i - 1].rotation) < 0.0f) {
            key.rotation = -key.rotation;
        }
    }
    ComputeRotationControls(closed);
    return 1;
}

void KeyframeSpline::ComputeRotationControls(bool closed)
{
    const uint32_t n = rotations.Count();
    if (n <= 2) {
        return;
    }
    const uint32_t first = closed ? 0 : 1;
    const uint32_t end = closed ? n : n - 1;
    for (uint32_t i = first; i < end; ++i) {
        RotationKey& key = rotations[i];
        const Quaternion& q = key.rotation;
        const float previousDelta = i == 0 ? rotations[n - 1].time - rotations[n - 2].time
                                           : key.time - rotations[i - 1].time;
        const float nextDelta = i == n - 1 ? rotations[1].time - rotations[0].time
                                           : rotations[i + 1].time - key.time;
        const float ratio = nextDelta / previousDelta;
        Quaternion previous = i == 0 ? rotations[n - 2].rotation : rotations[i - 1].rotation;
        if (i == 0 && Quaternion::Dot(previous, q) < 0.0f) {
            previous = -previous;
        }
        const uint32_t nextIndex = i == n - 1 ? 1 : i + 1;
        Quaternion next = rotations[nextIndex].rotation;
        if (nextIndex == 1 && Quaternion::Dot(next, q) < 0.0f) {
            next = -next;
        }
        // The previous rotation carried past q by the time ratio, averaged
        // with the next one.
        const Quaternion carried = Quaternion::SlerpOf(previous, q, 1.0f + ratio).Normalized();
        const Quaternion bisector = Quaternion::SlerpOf(carried, next, 0.5f).Normalized();
        key.outgoing = Quaternion::SlerpOf(q, bisector, 0.33333334f).Normalized();
        key.incoming = Quaternion::SlerpOf(q, key.outgoing, -1.0f / ratio).Normalized();
    }
    if (!closed) {
        for (uint32_t i : {0u, n - 1}) {
            rotations[i].outgoing = rotations[i].rotation;
            rotations[i].incoming = rotations[i].rotation;
        }
    }
}

void KeyframeSpline::EvaluateRotation(Quaternion& out, float time) const
{
    const uint32_t m = rotations.Count();
    if (m == 0) {
        out = Quaternion{};
        return;
    }
    if (m == 1) {
        out = rotations[0].rotation;
        return;
    }
    if (m == 2) {
        const float u = (time - rotations[0].time) / (rotations[1].time - rotations[0].time);
        out = Quaternion::SlerpOf(rotations[0].rotation, rotations[1].rotation, u).Normalized();
        return;
    }
    uint32_t i = 0;
    while (i < m - 2 && !(time < rotations[i + 1].time)) {
        ++i;
    }
    const RotationKey& from = rotations[i];
    const RotationKey& to = rotations[i + 1];
    const float u = (time - from.time) / (to.time - from.time);
    // De Casteljau's construction with spherical steps.
    const Quaternion p01 = Quaternion::SlerpOf(from.rotation, from.outgoing, u);
    const Quaternion p12 = Quaternion::SlerpOf(from.outgoing, to.incoming, u);
    const Quaternion p23 = Quaternion::SlerpOf(to.incoming, to.rotation, u);
    const Quaternion p012 = Quaternion::SlerpOf(p01, p12, u);
    const Quaternion p123 = Quaternion::SlerpOf(p12, p23, u);
    out = Quaternion::SlerpOf(p012, p123, u).Normalized();
}

float KeyframeSpline::MapTime(const CubicSpline& spline, float time, bool periodic)
{
    const uint32_t count = spline.Count();
    if (count == 0) {
        return time;
    }
    const float t0 = spline[0].t0;
    const float t1 = spline[count - 1].t1;
    if (periodic) {
        if (count < 2) {
            return time;
        }
        if (time < t0) {
            return t1 + std::fmod(time - t0, t1 - t0);
        }
        if (time > t1) {
            return t0 + std::fmod(time - t0, t1 - t0);
        }
        return time;
    }
    return time < t0 ? t0 : (time > t1 ? t1 : time);
}

uint32_t KeyframeSpline::FindSegment(const CubicSpline& spline, float time)
{
    const uint32_t count = spline.Count();
    for (uint32_t i = 0; i < count; ++i) {
        if (spline[i].t1 > time) {
            return i;
        }
    }
    return count - 1;
}

bool KeyframeSpline::EvaluatePosition(float out[3], float time, bool periodic) const
{
    if (x.Count() == 0) {
        return false;
    }
    const float t = MapTime(x, time, periodic);
    const uint32_t i = FindSegment(x, t);
    out[0] = x[i].Evaluate(t);
    out[1] = y[i].Evaluate(t);
    out[2] = z[i].Evaluate(t);
    return true;
}

}  // namespace mireo
