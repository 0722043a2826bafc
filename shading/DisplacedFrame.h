#pragma once
// The geometry of a displaced triangle at a hit: the micro-triangle of the
// face's grid that holds a point, and the shading frame of the displaced
// surface there. The accelerators build the same grid.

#include <cstdint>

#include "core/object/Frame.h"
#include "core/object/SurfaceParameters.h"

namespace mireo {

class Shape;
class TextureEvaluator;

// What the frame needs of a displacement.
struct DisplacedSurface {
    const TextureEvaluator* evaluator = nullptr;  // height texture, or none
    float height = 0.0f;                          // world units for a texture value of 1 above center
    float center = 0.5f;
    uint32_t segments = 1;  // per face edge
    bool meshSmoothing = false;
    bool normalSmoothing = true;
};

// Texture coordinates of the height texture and the tangents.
inline constexpr uint32_t kDisplacementChannel = 526;
inline constexpr uint32_t kTangentChannel = 518;

// Barycentric weights of a surface parameter: mode other than 0 (1 - u - v,
// u, v); mode 0 the point (u, v) of the unit square warped onto the face.
void ParameterBarycentric(const SurfaceParameters& at, float b[3]);
// The micro-triangle of an n-segment grid holding b: its corners A, B, C as
// (b1, b2) pairs.
void FindMicroTriangle(const float b[3], uint32_t n, float corners[3][2]);
// in / |in|, or in unchanged when shorter than the smallest normal float.
void NormalizeVector(const float in[3], float out[3]);
// A normal of the frame's source space carried to its target space, unit
// length (for a scaling or shearing frame through two tangents).
void TransformNormal(const Frame& frame, const float n[3], float out[3]);
// Orthonormal frames: Z along the normal, X the tangent made perpendicular;
// X along a, Y the part of b perpendicular to it.
Frame FrameFromNormalAndTangent(const float n[3], const float t[3], const float origin[3]);
Frame FrameFromTwoAxes(const float origin[3], const float a[3], const float b[3]);

// The shading frame at a hit on face at.face of a displaced triangle mesh
// placed by model; point is the hit point (the origin of the result).
Frame& DisplacedShadingFrame(Frame& out, const DisplacedSurface& surface, const Shape& shape,
                             const SurfaceParameters& at, const Frame& model, const float point[3]);

}  // namespace mireo
