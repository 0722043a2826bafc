#pragma once
// Small scenes for the path starts and path kernels: emitters with known
// radiance and sampling, an environment with given bounds, and a scene
// holding emitting quads, lights and the sky around one tracing context.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/object/Appearance.h"
#include "core/object/BSDF.h"
#include "core/object/Emittance.h"
#include "core/object/MaterialObject.h"
#include "core/object/Emitter.h"
#include "engines/LightSet.h"
#include "engines/TracingContext.h"
#include "scene/Environment.h"
#include "scene/GlobalSettings.h"
#include "scene/Light.h"
#include "scene/Scene.h"
#include "shading/Sampler.h"
#include "tests/scene/EnvironmentTestScenes.h"

namespace mireo {
namespace pathtest {

constexpr float kPi = 3.1415927f;

// A Lambertian emitter of radiance `radiance` on its front side: cosine
// sampling, density cos / pi, weight radiance x pi.
class LambertEmitter : public Emitter {
public:
    bool EvaluateIntensity(const EmitterContext&, const float d[3], float, Spectrum& out) const override
    {
        if (!(d[2] > 0.0f)) return false;
        out.Fill(radiance * d[2]);
        return true;
    }
    bool EvaluateWithCosine(const EmitterContext&, const float d[3], float, Spectrum& out) const override
    {
        if (!(d[2] > 0.0f)) return false;
        out.Fill(radiance);
        return true;
    }
    bool EmitsToward(const EmitterContext&, const float d[3]) const override { return d[2] > 0.0f; }
    bool EvaluatePower(const EmitterContext&, Spectrum& out) const override
    {
        out.Fill(radiance);
        return true;
    }
    bool SampleDirection(const EmitterContext&, EmitterSampleRecord& sample, float d[3],
                         Spectrum& weight) const override
    {
        float s = 0.0f, t = 0.0f;
        sample.sampler->Next2D(s, t);
        const float r = std::sqrt(s), phi = 2.0f * kPi * t;
        d[0] = r * std::cos(phi), d[1] = r * std::sin(phi);
        d[2] = std::sqrt(std::fmax(0.0f, 1.0f - s));
        if (!(d[2] > 0.0f)) return false;
        sample.pdf = d[2] / kPi;
        weight.Fill(radiance * kPi);
        return true;
    }
    float Pdf(const EmitterContext&, const void*, const float d[3], const void*) const override
    {
        return d[2] > 0.0f ? d[2] / kPi : 0.0f;
    }
    uint32_t GetEmitterType() const override { return EmitterTypeDiffuse; }
    bool IsBlack() const override { return false; }
    float radiance = 1.0f;
};

// A point light of intensity `intensity` in every direction: uniform
// sphere sampling.
class PointEmitter : public Emitter {
public:
    PointEmitter()
    {
        constantAttenuation = 0.0f, linearAttenuation = 0.0f, quadraticAttenuation = 1.0f;
    }
    bool EvaluateIntensity(const EmitterContext&, const float[3], float distance, Spectrum& out) const override
    {
        out.Fill(intensity / Attenuation(distance));
        return true;
    }
    bool EmitsToward(const EmitterContext&, const float[3]) const override { return true; }
    bool EvaluatePower(const EmitterContext&, Spectrum& out) const override
    {
        out.Fill(intensity);
        return true;
    }
    bool SampleDirection(const EmitterContext&, EmitterSampleRecord& sample, float d[3],
                         Spectrum& weight) const override
    {
        float s = 0.0f, t = 0.0f;
        sample.sampler->Next2D(s, t);
        const float z = 1.0f - 2.0f * t, r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
        d[0] = r * std::cos(2.0f * kPi * s), d[1] = r * std::sin(2.0f * kPi * s), d[2] = z;
        sample.pdf = 1.0f / (4.0f * kPi);
        weight.Fill(intensity * 4.0f * kPi);
        return true;
    }
    float Pdf(const EmitterContext&, const void*, const float[3], const void*) const override
    {
        return 1.0f / (4.0f * kPi);
    }
    uint32_t GetEmitterType() const override { return EmitterTypeOmni; }
    bool IsBlack() const override { return false; }
    float intensity = 1.0f;
};

// Cosine-weighted densities on both sides, and a grey Lambert value.
class LambertDensityBsdf : public BSDF {
public:
    float Pdf(const float[3], const ShadingPoint&, RayState&, const float wi[3], uint8_t) const override
    {
        return std::fabs(wi[2]) / kPi;
    }
    uint32_t Evaluate(const float[3], const ShadingPoint&, RayState&, const float wi[3], Spectrum& out,
                      uint32_t mask) const override
    {
        if ((mask & 0x02u) == 0 || !(wi[2] > 0.0f)) return 0;
        out.Fill(albedo / kPi);
        return 0x02u;
    }
    float albedo = 0.5f;
};

class DensityMaterial : public MaterialObject {
public:
    const BSDF* GetBsdfSlotConst() const override { return &bsdf; }
    LambertDensityBsdf bsdf;
};

template <class E>
class TestEmittance : public Emittance {
public:
    const Emitter* GetEmitterConst() const override { return &emitter; }
    Emitter* GetEmitter() override { return &emitter; }
    E emitter;
};

class BoundsEnvironment : public Environment {
public:
    bool GetBounds(float lo[3], float hi[3]) const override
    {
        for (int i = 0; i < 3; ++i) lo[i] = low[i], hi[i] = high[i];
        return known;
    }
    float low[3] = {-1, -1, 0};
    float high[3] = {1, 1, 1};
    bool known = true;
};

// Lambert reflection with the cosine at wi, cosine-weighted densities;
// extra flags join the evaluated bits.
class CosineLambert : public BSDF {
public:
    uint32_t Evaluate(const float[3], const ShadingPoint&, RayState&, const float wi[3], Spectrum& out,
                      uint32_t mask) const override
    {
        if ((mask & 0x02u) == 0 || !(wi[2] > 0.0f)) return 0;
        out.Fill(albedo / kPi * wi[2]);
        return 0x02u | extraFlags;
    }
    float Pdf(const float[3], const ShadingPoint&, RayState&, const float wi[3], uint8_t) const override
    {
        return wi[2] > 0.0f ? wi[2] / kPi : 0.0f;
    }
    float albedo = 0.5f;
    uint32_t extraFlags = 0;
};

class LambertMaterial : public MaterialObject {
public:
    const BSDF* GetBsdfSlotConst() const override { return &bsdf; }
    CosineLambert bsdf;
};

inline ObjectRef LambertModel()
{
    ObjectRef model = QuadModel(-20.0f);
    AsModel(model).AppearanceSlot().InitNew(new Appearance());
    static_cast<Appearance&>(*AsModel(model).AppearanceSlot()).renderMaterial.InitNew(new LambertMaterial());
    return model;
}

inline IntersectionRecord SurfaceAt(double x, double y, double z, bool facingDown, const GatheredModelEntry* entry)
{
    IntersectionRecord hit;
    const double p[3] = {x, y, z};
    hit.SetSurfacePoint(p, Frame::Identity);
    if (facingDown) {
        for (float* n : {hit.geometricNormal, hit.shadingNormal, hit.baseNormal}) n[2] = -1.0f;
        hit.bitangent[1] = -1.0f;
    }
    hit.entry = entry;
    hit.objectIndex = 7;  // not among the environment's models
    hit.parameters.face = 0;
    return hit;
}

struct PathScene {
    ObjectRef scene;
    ObjectRef environment;
    std::vector<ObjectRef> lights;
    std::vector<ObjectRef> models;
    TracingContext context;

    PathScene()
    {
        scene.InitNew(new Scene());
        environment.InitNew(new BoundsEnvironment());
        context.lightSet.InitNew(new LightSet());
    }
    Scene& GetScene() { return static_cast<Scene&>(*scene); }
    GlobalSettings& Settings() { return static_cast<GlobalSettings&>(*GetScene().globalSettings); }
    BoundsEnvironment& Env() { return static_cast<BoundsEnvironment&>(*environment); }
    LightSet& Set() { return *context.lightSet; }

    Light& AddPointLight(float x, float y, float z, float softRadius = 0.0f, bool sun = false)
    {
        ObjectRef slot;
        auto* light = new Light();
        slot.InitNew(light);
        light->emittance.InitNew(new TestEmittance<PointEmitter>());
        light->frame.origin[0] = x, light->frame.origin[1] = y, light->frame.origin[2] = z;
        light->softShadow = softRadius > 0.0f ? 1 : 0;
        light->radius = softRadius;
        light->sunFlags = sun ? Light::kSunBit : 0;
        lights.push_back(slot);
        Env().lights.Append(light);
        GetScene().lights.Append(slot);
        return *light;
    }
    PointEmitter& PointOf(uint32_t i)
    {
        return static_cast<TestEmittance<PointEmitter>&>(*AsLight(lights[i]).emittance).emitter;
    }
    // An emitting unit quad at the height (normal +z), Lambertian.
    Model& AddEmittingQuad(float height, bool passive = false, float x0 = 0.0f)
    {
        ObjectRef model = QuadModel(height, x0);
        ObjectRef& slot = AsModel(model).AppearanceSlot();
        slot.InitNew(new Appearance());
        auto& appearance = static_cast<Appearance&>(*slot);
        appearance.renderEmittance.InitNew(new TestEmittance<LambertEmitter>());
        if (passive) appearance.SetName(String("Passive Emitter"));
        models.push_back(model);
        GatheredModelEntry entry;
        entry.model = model;
        entry.frame = &AsModel(model).GetFrame();
        Env().gatheredModels.Append(entry);
        Env().emitterCount += 1;
        Env().passiveEmitterCount += passive ? 1 : 0;
        GetScene().models.Append(model);
        return AsModel(model);
    }
    LightSet& Build(uint32_t options = 0, bool findSun = false)
    {
        context.lightSet->findSun = findSun ? 1 : 0;
        EXPECT_TRUE(context.lightSet->Build(context.lightQuery, scene, environment, true, options));
        context.lightSet->environment = &Env();
        return *context.lightSet;
    }
    // Values the sampler hands out next, in order.
    void Queue(std::initializer_list<float> values)
    {
        for (float v : values) context.sampler->replay.Push(v);
    }
};

}  // namespace pathtest
}  // namespace mireo
