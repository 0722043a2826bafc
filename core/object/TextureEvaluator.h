#pragma once
// Render-time form of a texture. The base is the empty evaluator: black,
// zero, the flat normal (0, 0, 1) and the vector (0, 0, 0) everywhere.
// Evaluators are immutable while a render runs and shared by counted
// references, so one instance serves every render thread. The order of the
// virtual operations is fixed: texture plug-ins implement it.
//
// A usage code travels with every query and says what the value is for:
// colours 1-4, 10, 15; roughness 5, anisotropy 7, rotation 8, bump and
// normal maps 9, thickness and absorption 11, alpha and clipping 13, dirt
// 24. Evaluators pass it on to the texture mapping and do not otherwise read
// it. Colour results are written into the eight bands of an output Spectrum
// whose wavelength record the caller has set.

#include <cstdint>

#include "core/foundation/Spectrum.h"
#include "core/object/RefCounted.h"
#include "core/object/StaticDefault.h"

namespace mireo {

struct Frame;
struct ShadingPoint;
class TextureProjectionArray;

class TextureEvaluator : public RefCounted {
public:
    // Usage codes passed by callers.
    enum Usage : uint32_t {
        kUsageColor = 1,
        kUsageReflectance = 2,
        kUsageColor3 = 3,
        kUsageThinFilm = 4,
        kUsageRoughness = 5,
        kUsageAnisotropy = 7,
        kUsageRotation = 8,
        kUsageBump = 9,
        kUsageLayerWeight = 10,
        kUsageThickness = 11,
        kUsageAlpha = 13,
        kUsageLightColor = 15,
        kUsageDirt = 24,
    };
    // What GetColorRepresentation answers when no single representation applies.
    static constexpr uint32_t kNoRepresentation = 7;

    constexpr TextureEvaluator() noexcept = default;

    // Colour at coordinates (u, v, w).
    virtual void EvaluateColorAt(float u, float v, float w, Spectrum& out, uint32_t code,
                                 const TextureProjectionArray* projections) const
    {
        (void)u, (void)v, (void)w, (void)code, (void)projections;
        out.SetZero();
    }
    // Colour at texture coordinates uv and a point of the texture's space.
    virtual void EvaluateColorAtUV(const float uv[2], const float point[3], Spectrum& out, uint32_t code,
                                   const TextureProjectionArray* projections) const
    {
        (void)uv, (void)point, (void)code, (void)projections;
        out.SetZero();
    }
    // Colour at a hit; direction in the hit's local shading frame.
    virtual void EvaluateColor(const float direction[3], const ShadingPoint& point, Spectrum& out,
                               uint32_t code) const
    {
        (void)direction, (void)point, (void)code;
        out.SetZero();
    }
    virtual void GetAverageColor(Spectrum& out) const { out.SetZero(); }
    // The brightest colour the texture can produce, by luminance.
    virtual void GetBrightestColor(Spectrum& out) const { out.SetZero(); }
    // Bump gradient at coordinates: pointFrame has its origin at the point
    // and the two directions of differencing as its first axes; objectFrame
    // places the object.
    virtual void EvaluateNormalAtUV(float out[3], const float uv[2], const Frame& pointFrame,
                                    const Frame& objectFrame, uint32_t code,
                                    const TextureProjectionArray* projections) const
    {
        (void)uv, (void)pointFrame, (void)objectFrame, (void)code, (void)projections;
        out[0] = 0.0f, out[1] = 0.0f, out[2] = 1.0f;
    }
    // Bump gradient at a hit: (difference along u, along v, step x scale).
    virtual void EvaluateNormal(float out[3], const ShadingPoint& point, uint32_t code) const
    {
        (void)point, (void)code;
        out[0] = 0.0f, out[1] = 0.0f, out[2] = 1.0f;
    }
    virtual float EvaluateScalarAtUV(const float uv[2], const float point[3], uint32_t code,
                                     const TextureProjectionArray* projections) const
    {
        (void)uv, (void)point, (void)code, (void)projections;
        return 0.0f;
    }
    // EvaluateScalarAtUV at uv (u, v) and point (u, v, w).
    virtual float EvaluateScalarAt(float u, float v, float w, uint32_t code,
                                   const TextureProjectionArray* projections) const;
    // EvaluateScalarAtUV at (x, y) and (x, y, z) of the world hit position,
    // with the hit's projection list; the direction is not used.
    virtual float EvaluateScalar(const float direction[3], const ShadingPoint& point, uint32_t code) const;
    virtual float GetAverageScalar() const { return 0.0f; }
    virtual void EvaluateVectorAt(float out[3], float u, float v, float w, uint32_t code,
                                  const TextureProjectionArray* projections) const
    {
        (void)u, (void)v, (void)w, (void)code, (void)projections;
        out[0] = out[1] = out[2] = 0.0f;
    }
    virtual void EvaluateVector(float out[3], const float direction[3], const ShadingPoint& point,
                                uint32_t code) const
    {
        (void)direction, (void)point, (void)code;
        out[0] = out[1] = out[2] = 0.0f;
    }
    // The vector (x, y, z) decoded as a normal map: (x - 0.5, 0.5 - y, 0.5 z),
    // not normalised.
    virtual void EvaluateNormalMap(float out[3], const float direction[3], const ShadingPoint& point,
                                   uint32_t code) const;
    virtual float SpareScalar() const { return 0.0f; }
    // 0 base and procedural base, 1 constant, 2 black body, 3 constant
    // spectrum, 4 bitmap, 8 checker ... 25-27 compound, 10000 template.
    virtual uint32_t GetEvaluatorType() const { return 0; }
    // The spectral representation of the colours produced (2 RGB), or 7.
    virtual uint32_t GetColorRepresentation() const { return kNoRepresentation; }
    // Zero (one) everywhere.
    virtual bool IsZero() const { return true; }
    virtual bool IsOne() const { return false; }
    // The value does not depend on position.
    virtual bool IsConstant() const { return true; }
    // The value depends on more than the texture coordinates.
    virtual bool NeedsShadingPoint() const { return false; }
    // Derives from ProceduralEvaluator.
    virtual bool IsProcedural() const { return false; }
};

// The evaluator of a texture that has none.
inline TextureEvaluator& SharedNullEvaluator()
{
    return SharedDefaultSlot<TextureEvaluator, DefaultRank::SharedNullEvaluator>::Get();
}
template <>
struct SharedDefaultOf<TextureEvaluator> {
    static TextureEvaluator& Get() { return SharedNullEvaluator(); }
};

}  // namespace mireo
