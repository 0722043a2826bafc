#pragma once
// A keyed path through time: a C2 cubic spline per coordinate axis with the
// key times as knots (natural ends for an open path, periodic for a closed
// one) and a rotation curve of spherical Bezier segments whose controls come
// from the neighbouring keys. A closed path is built with one extra closing
// entry that repeats the first key at the time the path returns to it.
// Building allocates; evaluation does not.

#include <cstdint>

#include "core/foundation/Array.h"
#include "scene/Quaternion.h"
#include "scene/RotationKey.h"
#include "scene/SplineSegment.h"

namespace mireo {

class KeyframeSpline {
public:
    // Entries beyond this many make a build fail: the dense system grows
    // with the square of the count.
    static constexpr uint32_t kMaxEntries = 8192;

    // Builds from n entries (times, positions as xyz triples, rotations);
    // 1 on success. A failure leaves x, y and z empty and the rotations as
    // they were.
    int Build(uint32_t n, const float* times, const float* positions, const Quaternion* rotations, bool closed);

    // Solves the spline of each of axisCount coordinates (positions hold
    // axisCount values per entry) into out[0 .. axisCount - 1]. False, with
    // nothing written, when the times do not increase strictly (if asked),
    // the system is singular or too large.
    static bool SolvePositions(uint32_t n, const float* times, const float* positions, uint32_t axisCount,
                               bool closed, bool requireIncreasingTimes, CubicSpline* out);

    // Fills the control quaternions of the rotation keys.
    void ComputeRotationControls(bool closed);

    // The rotation at a time, normalised.
    void EvaluateRotation(Quaternion& out, float time) const;
    // The position at a time; false when the splines are empty.
    bool EvaluatePosition(float out[3], float time, bool periodic) const;

    // Time mapping of a spline: clamped to its range, or with periodic and at
    // least two segments wrapped into it; a single periodic segment extends.
    static float MapTime(const CubicSpline& spline, float time, bool periodic);
    // The first segment whose end is after the time, else the last one.
    static uint32_t FindSegment(const CubicSpline& spline, float time);

    CubicSpline x;
    CubicSpline y;
    CubicSpline z;
    Array<RotationKey> rotations;
};

}  // namespace mireo
