#pragma once
// The render-time emitter of a "Sky Portal Light": every point of its
// surface sends toward its front side (+z) the radiance the environment
// sends in along the same direction, so the opening lets the sky in. It has
// no strength of its own: the intensity, the attenuation and the side flags
// are kept but never read.
//
// The environment is the Global Settings of the kernel's current scene, read
// at every evaluation; a missing scene or missing settings are made once,
// under a lock, the first time they are needed.

#include "core/object/Emitter.h"

namespace mireo {

class GlobalSettings;
class KernelServices;

class SkyPortalEmitter : public Emitter {
public:
    static constexpr float kTwoPi = 6.2831855f;
    static constexpr float kInverseTwoPi = 0.15915494f;

    SkyPortalEmitter() = default;

    // The kernel whose current scene the portals look out on (one for the
    // whole class); false for null.
    static bool SetKernel(KernelServices* kernel);
    // The environment of the kernel's current scene; the shared default
    // settings while no kernel is set.
    static const GlobalSettings& CurrentEnvironment();
    // The radiance arriving from the world direction's opposite, -direction
    // (1 in every band while a reflection or refraction map is enabled).
    static void EnvironmentRadiance(const GlobalSettings& environment, const float worldDirection[3], Spectrum& out);
    // Whether the environment has nothing to send through a portal.
    static bool EnvironmentIsBlack(const GlobalSettings& environment);

    bool EvaluateIntensity(const EmitterContext& context, const float direction[3], float distance,
                           Spectrum& out) const override;
    bool EvaluateWithCosine(const EmitterContext& context, const float direction[3], float distance,
                            Spectrum& out) const override;
    bool EmitsToward(const EmitterContext&, const float direction[3]) const override { return direction[2] > 0.0f; }
    bool EvaluatePower(const EmitterContext& context, Spectrum& out) const override;
    bool EvaluateFilter(const float direction[3], Spectrum& out) const override;
    // Uniform over the front hemisphere: density 1/(2 pi), weight the
    // radiance times 2 pi.
    bool SampleDirection(const EmitterContext& context, EmitterSampleRecord& sample, float direction[3],
                         Spectrum& weight) const override;
    float Pdf(const EmitterContext& context, const void* point, const float direction[3],
              const void* reserved) const override;
    uint32_t GetEmitterType() const override { return EmitterTypeSkyPortal; }
    bool HasUniformColor() const override { return false; }
    bool IsBlack() const override;
    float GetPowerToIntensityFactor() const override { return 1.0f; }

private:
    // The radiance for a local direction of the emitting point.
    static void RadianceToward(const EmitterContext& context, const float direction[3], Spectrum& out);
};

}  // namespace mireo
