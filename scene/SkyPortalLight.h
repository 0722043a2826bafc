#pragma once
// "Sky Portal Light": put on a surface through its appearance's emittance,
// it makes the surface a window through which the environment lights the
// scene. It has no power, colour or efficacy of its own ("Unit" is kept but
// changes nothing), and its area factor is 1 for every area, so what it
// emits never depends on the size of its carrier. Scene preparation marks
// the environment as lit through portals while a visible model carries one.

#include "core/object/Emittance.h"
#include "scene/SkyPortalEmitter.h"

namespace mireo {

class SkyPortalLight : public Emittance, public SkyPortalEmitter {
public:
    static constexpr const char* kClassName = "Sky Portal Light";
    static constexpr const char* kRevision = "$Revision: 132 $";

    SkyPortalLight() { linearAttenuation = 1.0f; }

    // The registry hands the kernel over at start-up.
    static bool SetKernel(KernelServices* kernel) { return SkyPortalEmitter::SetKernel(kernel); }

    String GetClassName() const override { return String(kClassName); }
    String GetRevision() const override { return String(kRevision); }
    // The label, "Unit", attenuation, intensity and side flags.
    void Clone(ObjectRef& out) const override;
    float GetAreaFactor(float) const override { return 1.0f; }
    const Emitter* GetEmitterConst() const override { return static_cast<const SkyPortalEmitter*>(this); }
    Emitter* GetEmitter() override { return static_cast<SkyPortalEmitter*>(this); }
};

}  // namespace mireo
