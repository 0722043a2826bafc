#include "shading/BasicCoatBSDF.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/object/MaterialObject.h"
#include "core/object/Variant.h"
#include "core/object/ShadingPoint.h"

namespace mireo {
namespace {

// Every query answers one value: colour, scalar and a fixed normal.
class FlatEvaluator : public TextureEvaluator {
public:
    explicit FlatEvaluator(float v, bool zero = false) : value(v), zero_(zero) {}
    void EvaluateColor(const float[3], const ShadingPoint&, Spectrum& out, uint32_t) const override
    {
        for (float& band : out.values) band = value;
    }
    float EvaluateScalar(const float[3], const ShadingPoint&, uint32_t) const override { return value; }
    void EvaluateNormal(float out[3], const ShadingPoint&, uint32_t) const override
    {
        out[0] = normal[0], out[1] = normal[1], out[2] = normal[2];
    }
    bool IsZero() const override { return zero_; }
    bool IsConstant() const override { return true; }
    float value;
    float normal[3] = {0.0f, 0.0f, 1.0f};

private:
    bool zero_;
};

Ref<TextureEvaluator> Flat(float v) { return MakeRef<FlatEvaluator>(v); }

// A coat that reflects (a white reflectance at normal incidence).
BasicCoatBSDF& Reflecting(BasicCoatBSDF& coat)
{
    coat.reflectance0Map = Flat(1.0f);
    return coat;
}

TEST(BasicCoatBSDFTest, DefaultsAndParameters)
{
    BasicCoatBSDF coat;
    EXPECT_EQ(coat.GetType(), 20u);
    EXPECT_EQ(coat.roughness, 0.1f);
    EXPECT_EQ(coat.ior, 1.5f);
    EXPECT_EQ(coat.iorCurve.SampleCount(), 81u);
    EXPECT_EQ(coat.iorCurve.SampleValue(40), 1.5f);
    EXPECT_EQ(coat.traceReflections, 1);

    struct Case {
        const char* name;
        Variant value;
        bool absorbing;
        bool accepted;
    };
    const Case cases[] = {
        {"Roughness", Variant::FromReal(0.4f), false, true},
        {"Index of Refraction", Variant::FromReal(0.0f), false, true},  // becomes 0.001
        {"Extinction Coefficient", Variant::FromReal(-2.0f), false, true},  // becomes 0
        {"Specular Sampling", Variant::FromBoolean(false), false, true},
        {"./Micro Roughness/Enable", Variant::FromBoolean(true), false, true},
        {"Thickness", Variant::FromReal(5.0f), false, false},  // the Basic Material's coat has none
        {"Thickness", Variant::FromReal(5.0f), true, true},
        {"Thickness", Variant::FromBoolean(true), true, true},  // a Boolean sets the absorption switch
        {"Roughness", Variant::FromText("rough"), false, false},
        {"Colour", Variant::FromReal(1.0f), true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(coat.SetParameter(String(c.name), c.value, c.absorbing), c.accepted) << c.name;
    }
    EXPECT_EQ(coat.roughness, 0.4f);
    EXPECT_EQ(coat.ior, 0.001f);
    EXPECT_EQ(coat.iorCurve.SampleValue(0), 0.001f);
    EXPECT_EQ(coat.extinction, 0.0f);
    EXPECT_EQ(coat.traceReflections, 0);
    EXPECT_EQ(coat.microRoughness, 1);
    EXPECT_EQ(coat.thickness, 5.0f);
    EXPECT_EQ(coat.coatingAbsorption, 1);
    Variant read;
    ASSERT_TRUE(coat.GetParameter(String("Roughness"), read, false));
    EXPECT_EQ(read.RealValue(), 0.4f);
    EXPECT_FALSE(coat.GetParameter(String("Coating Absorption"), read, false));
    coat.UpdateIOR();
    EXPECT_EQ(coat.indexOfRefraction, 0.001f);
}

TEST(BasicCoatBSDFTest, ReflectanceCurveFromFloats)
{
    BasicCoatBSDF coat;
    Array<float> values;
    for (float v : {-0.5f, 0.0f, 0.5f, 1.0f, 2.0f}) values.Append(v);
    ASSERT_TRUE(coat.SetParameter(String("Reflectance Curve (f)"), Variant::FromList(&values, 2102, true), false));
    ASSERT_EQ(coat.reflectanceCurve.Count(), 5u);
    const uint16_t expected[5] = {0, 0, 32768, 65535, 65535};
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(coat.reflectanceCurve[i], expected[i]);
    // A list of another type is refused.
    EXPECT_FALSE(coat.SetParameter(String("Reflectance Curve"), Variant::FromList(&values, 2102, true), false));
}

TEST(BasicCoatBSDFTest, FlagsFromRequest)
{
    struct Case {
        float roughness;
        uint32_t request;
        uint32_t expected;
    };
    const Case cases[] = {
        {0.0f, 0x4000, 0x20 | 0x4000 | 0x40000},
        {0.0f, 0x4000 | 0x8000, 0x28 | 0x4000 | 0x40000},
        {0.0f, 0, 0x8 | 0x40000},
        {0.1f, 0x4000, 0x8 | 0x40000},
    };
    for (const Case& c : cases) {
        BasicCoatBSDF coat;
        Reflecting(coat).roughness = c.roughness;
        EXPECT_EQ(coat.UpdateFlags(c.request), c.expected) << c.roughness << " " << c.request;
        EXPECT_EQ(coat.componentFlags, c.expected);
    }
    // No reflectance maps: no component at all.
    BasicCoatBSDF bare;
    EXPECT_EQ(bare.GetFlags(0), 0u);
    EXPECT_EQ(bare.UpdateFlags(0x4000), 0x40000u);
    EXPECT_EQ(bare.GetMaxRoughness(0), 0.0f);
    // Anisotropy, bump and absorption bits.
    BasicCoatBSDF all;
    Reflecting(all).anisotropy = 0.5f;
    all.bumpMap = Flat(0.0f);
    all.coatingAbsorption = 1;
    EXPECT_EQ(all.GetFlags(0), 0x8u | 0x200u | 0x400u | 0x2000u);
    EXPECT_FLOAT_EQ(all.GetMaxRoughness(0), 0.5f + 0.5f * 0.1f);
    // A smooth request with an anisotropic coat stays glossy.
    EXPECT_EQ(all.UpdateFlags(0x4000) & 0x4000u, 0u);
}

TEST(BasicCoatBSDFTest, PrepareHitRoughnessAndExponents)
{
    const ShadingPoint point;
    const float wo[3] = {0.0f, 0.0f, 1.0f};
    struct Case {
        float roughness;
        float floor;  // < 0: no floor
        float expectedRoughness;
    };
    const Case cases[] = {
        {0.1f, -1.0f, 0.1f},
        {0.1f, 0.3f, 0.3f},    // the tracer's floor raises it
        {0.001f, -1.0f, 0.001f},
    };
    for (const Case& c : cases) {
        BasicCoatBSDF coat;
        Reflecting(coat).roughness = c.roughness;
        coat.UpdateHitRecordSize();
        RayState state;
        state.roughnessFloorOn = c.floor >= 0.0f ? 1 : 0;
        state.pathRoughness = c.floor;
        coat.PrepareHit(wo, point, state);
        const CoatHitRecord& r = coat.Record(state);
        EXPECT_FLOAT_EQ(r.roughness, c.expectedRoughness);
        const float clamped = std::fmax(0.002f, c.expectedRoughness);
        const float nu = 1.0f / (clamped * clamped * clamped) - 1.0f;
        EXPECT_FLOAT_EQ(r.exponentU, nu);
        EXPECT_FLOAT_EQ(r.exponentV, nu);
        EXPECT_FLOAT_EQ(r.normEval, nu + 2.0f);
        EXPECT_FLOAT_EQ(r.normPdf, nu + 1.0f);
        EXPECT_FLOAT_EQ(r.meanRoughness, c.expectedRoughness);
        EXPECT_FLOAT_EQ(coat.GetRoughness(wo, point, state), c.expectedRoughness);
    }
    // Below 0.002 the exponent is that of 0.002.
    BasicCoatBSDF fine;
    fine.roughness = 0.0001f;
    RayState state;
    fine.PrepareHit(wo, point, state);
    EXPECT_NEAR(fine.Record(state).exponentU, 1.25e8f, 1e3f);
}

TEST(BasicCoatBSDFTest, AnisotropyAndSelectionWeights)
{
    const ShadingPoint point;
    const float wo[3] = {0.0f, 0.0f, 1.0f};
    // Zero anisotropy stays isotropic even with a map: the map multiplies it.
    BasicCoatBSDF coat;
    Reflecting(coat).anisotropyMap = Flat(0.8f);
    coat.reflectance90Map = Flat(0.25f);
    RayState state;
    coat.PrepareHit(wo, point, state);
    const CoatHitRecord& r = coat.Record(state);
    EXPECT_EQ(r.anisotropy, 0.0f);
    EXPECT_EQ(r.exponentU, r.exponentV);
    EXPECT_FLOAT_EQ(r.selectWeight0, 1.0f);
    EXPECT_FLOAT_EQ(r.selectWeight90, std::pow(0.25f, 0.45454547f));
    EXPECT_FLOAT_EQ(r.reflectance90.values[3], 0.25f);

    coat.anisotropy = 0.5f;
    coat.rotationMap = Flat(0.25f);
    coat.PrepareHit(wo, point, state);
    const CoatHitRecord& a = coat.Record(state);
    EXPECT_FLOAT_EQ(a.anisotropy, 0.4f);
    EXPECT_FLOAT_EQ(a.rotation, 90.0f);
    const float r2 = 0.4f + 0.6f * 0.1f;
    EXPECT_FLOAT_EQ(a.meanRoughness, (r2 + 0.1f) / 2.0f);
    EXPECT_FLOAT_EQ(a.exponentV, 1.0f / (r2 * r2 * r2) - 1.0f);
    EXPECT_FLOAT_EQ(a.normRatio, a.normEval / a.normPdf);

    // Measured curves: both weights 1 whatever the colour.
    BasicCoatBSDF measured;
    measured.reflectance0Map = Flat(0.01f);
    SpectralCurve n(380.0f, 780.0f), k(380.0f, 780.0f);
    BasicCoatBSDF::FillCurve(n, 0.2f);
    BasicCoatBSDF::FillCurve(k, 3.0f);
    measured.SetMeasuredCurves(n, k);
    measured.PrepareHit(wo, point, state);
    EXPECT_EQ(measured.Record(state).selectWeight0, 1.0f);
    EXPECT_EQ(measured.Record(state).selectWeight90, 1.0f);
    float value = 0.0f;
    Ref<SpectralFunction> curve;
    measured.GetExtinction(value, curve);
    EXPECT_FLOAT_EQ(value, k.Luminance());
}

TEST(BasicCoatBSDFTest, MicroRoughnessAndSmoothness)
{
    const ShadingPoint point;
    BasicCoatBSDF coat;
    Reflecting(coat).microRoughness = 1;
    RayState state;
    const float normal[3] = {0.0f, 0.0f, 1.0f};
    coat.PrepareHit(normal, point, state);
    EXPECT_NEAR(coat.Record(state).roughness, 0.1f, 1e-6f);  // unchanged at normal incidence
    const float grazing[3] = {1.0f, 0.0f, 0.0f};
    coat.PrepareHit(grazing, point, state);
    EXPECT_EQ(coat.Record(state).roughness, 0.0f);

    BasicCoatBSDF smooth;
    Reflecting(smooth).roughness = 0.0f;
    smooth.UpdateFlags(0x4000);
    smooth.PrepareHit(normal, point, state);
    EXPECT_EQ(smooth.Record(state).smooth, 1);
    state.roughnessFloorOn = 1;
    state.pathRoughness = 0.2f;
    smooth.UpdateRoughness(normal, point, state);
    EXPECT_EQ(smooth.Record(state).smooth, 0);
    EXPECT_FLOAT_EQ(smooth.Record(state).roughness, 0.2f);
    EXPECT_FLOAT_EQ(smooth.Record(state).selectProbability,
                    state.selectRough * 0.2f + 0.8f * state.selectSmooth);
}

TEST(BasicCoatBSDFTest, MappedNormalRotation)
{
    // The rotation takes the mapped normal to the z axis.
    const float n[3] = {0.6f, 0.0f, 0.8f};
    float out[3];
    BasicCoatBSDF::RotateIntoNormal(n, 1.0f, n, out, false);
    EXPECT_NEAR(out[0], 0.0f, 1e-5f);
    EXPECT_NEAR(out[1], 0.0f, 1e-5f);
    EXPECT_NEAR(out[2], 1.0f, 1e-5f);
    float back[3];
    BasicCoatBSDF::RotateIntoNormal(n, 1.0f, out, back, true);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], n[i], 1e-5f);
    // A flat normal leaves directions unchanged.
    const float flat[3] = {0.0f, 0.0f, 1.0f};
    const float v[3] = {0.3f, 0.4f, 0.866f};
    BasicCoatBSDF::RotateIntoNormal(flat, 1.0f, v, out, false);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], v[i]);

    // PrepareHit stores the normalised map normal.
    BasicCoatBSDF coat;
    Reflecting(coat);
    auto map = MakeRef<FlatEvaluator>(0.0f);
    map->normal[0] = 3.0f, map->normal[2] = 4.0f;
    coat.bumpMap = map;
    const ShadingPoint point;
    RayState state;
    coat.PrepareHit(flat, point, state);
    EXPECT_FLOAT_EQ(coat.Record(state).mappedNormal[0], 0.6f);
    EXPECT_FLOAT_EQ(coat.Record(state).mappedNormal[2], 0.8f);
}

TEST(BasicCoatBSDFTest, ColoursThroughTheRecordAndTheRetrieval)
{
    const ShadingPoint point;
    const float wo[3] = {0.0f, 0.0f, 1.0f};
    BasicCoatBSDF coat;
    coat.reflectance0Map = Flat(0.5f);
    RayState state;
    Spectrum out;
    // Without a record: evaluated and converted (squared here).
    MaterialObject::SetColorRetrieval(nullptr, 1.0f, true);
    EXPECT_TRUE(coat.GetComponentColor(wo, point, state, out, 8));
    EXPECT_FLOAT_EQ(out.values[0], 0.25f);
    MaterialObject::SetColorRetrieval(nullptr, 1.0f, false);
    EXPECT_FALSE(coat.GetComponentColor(wo, point, state, out, 0x20));
    // With a record: its colour.
    alignas(32) uint8_t bytes[sizeof(CoatHitRecord) + 32];
    state.hitRecord = bytes;
    coat.PrepareHit(wo, point, state);
    coat.Record(state).reflectance0.values[0] = 0.75f;
    EXPECT_TRUE(coat.GetComponentColor(wo, point, state, out, 8));
    EXPECT_EQ(out.values[0], 0.75f);
    EXPECT_TRUE(coat.CanScatter(wo, point, wo, 8));
    const float below[3] = {0.0f, 0.0f, -1.0f};
    EXPECT_FALSE(coat.CanScatter(wo, point, below, 8));
    EXPECT_TRUE(coat.HasConstantColor());
    Ref<TextureEvaluator> texture;
    coat.GetTexture(texture, 8);
    EXPECT_EQ(texture.Get(), coat.reflectance0Map.Get());
    coat.GetTexture(texture, 2);
    EXPECT_FALSE(texture);
}

}  // namespace
}  // namespace mireo
