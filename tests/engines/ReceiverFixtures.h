#pragma once
// Hand-built receivers for the light evaluation tests: a model with a
// matte test BSDF, an optional surface that judges directions, a gathered
// entry and a hit on it.

#include <cmath>
#include <vector>

#include "core/object/Appearance.h"
#include "core/object/BSDF.h"
#include "core/object/GatheredModelEntry.h"
#include "core/object/MaterialObject.h"
#include "core/object/Model.h"
#include "core/object/Surface.h"
#include "tests/scene/EnvironmentTestScenes.h"

namespace mireo {
namespace testing_receivers {

constexpr float kPi = 3.14159265f;

// Lambertian reflection of an albedo, plus optional glossy lobes; records
// the masks it is asked with.
class MatteTestBsdf : public BSDF {
public:
    explicit MatteTestBsdf(float albedo, uint32_t flags = kDiffuseReflection) : albedo_(albedo)
    {
        componentFlags = flags;
    }
    uint32_t Evaluate(const float wo[3], const ShadingPoint&, RayState&, const float wi[3], Spectrum& out,
                      uint32_t mask) const override
    {
        masks.push_back(mask);
        if ((mask & componentFlags & kDiffuseReflection) == 0 || !(wo[2] > 0.0f) || !(wi[2] > 0.0f)) return 0;
        out.Fill(albedo_ / kPi * wi[2]);
        return kDiffuseReflection;
    }
    bool GetComponentColor(const float[3], const ShadingPoint&, RayState&, Spectrum& out,
                           uint32_t mask) const override
    {
        if ((componentFlags & mask & kDiffuseReflection) == 0) return false;
        out.Fill(albedo_);
        return true;
    }
    void AppendLobes(const float[3], const ShadingPoint&, RayState&, Array<BsdfLobe>& out) const override
    {
        for (const BsdfLobe& lobe : lobes) out.Append(lobe);
    }
    std::vector<BsdfLobe> lobes;
    mutable std::vector<uint32_t> masks;

private:
    float albedo_;
};

class TestMaterial : public MaterialObject {
public:
    explicit TestMaterial(const BSDF& bsdf) : bsdf_(&bsdf) {}
    const BSDF* GetBsdfSlotConst() const override { return bsdf_; }

private:
    const BSDF* bsdf_;
};

// A surface that answers every direction alike and counts the questions.
class JudgingSurface : public Surface {
public:
    explicit JudgingSurface(bool accept) : accept_(accept) {}
    bool AcceptsShadingDirection(uint32_t, const float[3], bool) const override
    {
        ++asked;
        return accept_;
    }
    mutable int asked = 0;

private:
    bool accept_;
};

struct Receiver {
    ObjectRef model;
    Frame frame = Frame::Identity;
    GatheredModelEntry entry;
    IntersectionRecord hit;
    JudgingSurface* surface = nullptr;

    // A receiver at the origin facing +z, of a model with the flags given
    // (Shadow Receiver added) and the BSDF.
    Receiver(const BSDF& bsdf, uint32_t flags = 0, int surfaceVerdict = -1)
    {
        model = NewModel(nullptr);
        if (surfaceVerdict >= 0) {
            surface = new JudgingSurface(surfaceVerdict != 0);
            AsModel(model).SurfaceSlot().InitNew(surface);
        }
        ObjectRef& slot = AsModel(model).AppearanceSlot();
        slot.InitNew(new Appearance());
        static_cast<Appearance&>(*slot).renderMaterial.InitNew(new TestMaterial(bsdf));
        AsModel(model).SetFlags(flags | 0x8u);
        entry.model = model;
        entry.frame = &frame;
        hit.entry = &entry;
        hit.parameters.face = 0;
        // No gathered model of a test environment.
        hit.objectIndex = 0xFFFFu;
        hit.surroundingAppearance = reinterpret_cast<uintptr_t>(slot.Get());
    }
    // Shading normal tilted by 45 degrees toward +x; the geometric and
    // second normals stay +z.
    void TiltShading()
    {
        const float h = std::sqrt(0.5f);
        const float s[3] = {h, 0.0f, h}, t[3] = {h, 0.0f, -h};
        for (int k = 0; k < 3; ++k) hit.shadingNormal[k] = s[k], hit.tangent[k] = t[k];
    }
    // The second normal tilted the same way; the others stay +z.
    void TiltSecond()
    {
        const float h = std::sqrt(0.5f);
        hit.baseNormal[0] = h, hit.baseNormal[1] = 0.0f, hit.baseNormal[2] = h;
    }
};

inline void Normalized(float v[3], float x, float y, float z)
{
    const float l = std::sqrt(x * x + y * y + z * z);
    v[0] = x / l, v[1] = y / l, v[2] = z / l;
}

}  // namespace testing_receivers
}  // namespace mireo
