#pragma once
// The surface point of a ray hit or of a made-up point (a point sampled on a
// light, a point chosen by a direct-light estimator): position, normals and
// the shading frame.

#include <cstdint>

#include "core/object/Frame.h"
#include "shading/SurfaceParameters.h"

namespace mireo {

struct GatheredModelEntry;

struct IntersectionRecord {
    // flags bit: the base normal keeps its value when the surface point is set.
    static constexpr uint8_t kKeepBaseNormal = 2;

    // Zero in a new record.
    const void* media[2] = {nullptr, nullptr};
    const GatheredModelEntry* entry = nullptr;
    uint32_t flagWords[2] = {0, 0};
    // From here on a new record copies the default record.
    SurfaceParameters parameters;
    double position[3] = {0.0, 0.0, 0.0};
    float geometricNormal[3] = {0.0f, 0.0f, 1.0f};
    float baseNormal[3] = {0.0f, 0.0f, 1.0f};
    // Shading frame.
    float tangent[3] = {1.0f, 0.0f, 0.0f};
    float bitangent[3] = {0.0f, 1.0f, 0.0f};
    float shadingNormal[3] = {0.0f, 0.0f, 1.0f};
    uint8_t frameSet = 0;
    uint8_t flags = 0;
    uint32_t sampleWord = 0;
    uint64_t sampleTag = 0;

    // Sets the point and its frame from a Frame's axes: rigid frames are
    // taken as they are; others get the normal axisX x axisY and a shading
    // frame orthonormalised about axisZ.
    void SetSurfacePoint(const double point[3], const Frame& frame);
    // A point chosen on a surface: the parameters, the point and frame as
    // above, the sample word and tag; then the clipping of the appearance of
    // the entry's model. False when the clipping rejects the point.
    bool SetSurfacePoint(const double point[3], const Frame& frame, const SurfaceParameters& at, uint32_t word,
                         uint64_t tag);
};

inline void IntersectionRecord::SetSurfacePoint(const double point[3], const Frame& frame)
{
    for (int i = 0; i < 3; ++i) {
        position[i] = point[i];
        tangent[i] = frame.axisX[i];
        bitangent[i] = frame.axisY[i];
        shadingNormal[i] = frame.axisZ[i];
        geometricNormal[i] = frame.axisZ[i];
    }
    frameSet = 1;
    if (frame.mode == FrameMode::Orthogonal || frame.mode == FrameMode::General) {
        Frame::Cross(geometricNormal, frame.axisX, frame.axisY);
        Frame::Normalize(geometricNormal);
        Frame::Normalize(shadingNormal);
        Frame::RemoveComponent(tangent, shadingNormal);
        Frame::Normalize(tangent);
        Frame::Cross(bitangent, shadingNormal, tangent);
    }
    if ((flags & kKeepBaseNormal) == 0) {
        for (int i = 0; i < 3; ++i) baseNormal[i] = shadingNormal[i];
    }
}

}  // namespace mireo
