#include <gtest/gtest.h>

#include <cmath>

#include "core/foundation/Spectrum.h"
#include "core/object/MediumObject.h"
#include "core/object/RaySegment.h"
#include "core/object/RayState.h"
#include "core/object/Ref.h"
#include "core/object/SpectralFunction.h"

namespace mireo {
namespace {

// k(lambda) = slope x lambda: the band's k / lambda is the slope for every band.
class LinearExtinction : public SpectralFunction {
public:
    explicit LinearExtinction(float slope) : slope_(slope) {}
    float ValueAt(float wavelength) const override { return slope_ * wavelength; }

private:
    float slope_;
};

Ref<SpectralFunction> Function(SpectralFunction* function)
{
    Ref<SpectralFunction> reference;
    reference.InitNew(function);
    return reference;
}

TEST(MediumObject, AbsorptionFollowsTheComplexIndexLaw)
{
    const double origin[3] = {0.0, 0.0, 0.0};
    const double metre[3] = {0.0, 0.6, 0.8};
    struct Case {
        const char* name;
        bool enabled;
        float k;
        Ref<SpectralFunction> spectrum;
        const double* to;
        bool answers;
        float expected;  // every band; -1: untouched
    };
    const Case cases[] = {
        {"switch off", false, 1e-8f, nullptr, metre, false, -1.0f},
        {"k = 0 without a function", true, 0.0f, nullptr, metre, false, -1.0f},
        {"negative k", true, -1e-8f, nullptr, metre, false, -1.0f},
        {"k = 1e-8 over 1 m, taken at 550 nm", true, 1e-8f, nullptr, metre, true, std::exp(-0.22847946f)},
        {"equal points", true, 1e-8f, nullptr, origin, true, 1.0f},
        {"a function that is 0 everywhere", true, 0.0f, Function(new SpectralFunction()), metre, true, 1.0f},
        // k / lambda = 1e-11 per nm in every band: exp(-4 pi 1e9 x 1e-11).
        {"a function replaces the constant", true, 5.0f, Function(new LinearExtinction(1e-11f)), metre, true,
         std::exp(-0.12566371f)},
    };
    for (const Case& c : cases) {
        MediumObject medium;
        if (c.enabled) medium.SetAbsorption(c.k, c.spectrum);
        Spectrum out(-1.0f, &SpectralBandTable);
        RayState query;
        EXPECT_EQ(medium.Transmittance(origin, c.to, query, out, nullptr), c.answers) << c.name;
        for (int i = 0; i < Spectrum::kBands; ++i) EXPECT_NEAR(out[i], c.expected, 2e-6f) << c.name << " band " << i;
    }
}

TEST(MediumObject, SpectralAbsorptionUsesEachBandsWavelength)
{
    // A constant k(lambda) = 1e-9 over 0.5 m: T_i = exp(-2 pi / lambda_i).
    class Constant : public SpectralFunction {
        float ValueAt(float) const override { return 1e-9f; }
    };
    MediumObject medium;
    medium.SetAbsorption(0.0f, Function(new Constant()));
    const double a[3] = {0.0, 0.0, 0.0};
    const double b[3] = {0.5, 0.0, 0.0};
    Spectrum out(&SpectralBandTable);
    ASSERT_TRUE(medium.EvaluateAbsorptionTransmittance(a, b, nullptr, out));
    for (int i = 0; i < Spectrum::kBands; ++i) {
        const float lambda = SpectralBandTable.wavelength[i];
        EXPECT_NEAR(out[i], std::exp(-6.2831853f / lambda), 1e-6f) << i;
    }
    EXPECT_LT(out[0], out[7]);  // shorter wavelengths absorb more
}

TEST(MediumObject, EvaluateWithPdfNeedsADensityAndAScatteringAnswer)
{
    // A medium with a fixed density and scattering value.
    class Fixed : public MediumObject {
    public:
        float density = 0.0f;
        uint32_t answer = 0;
        float DirectionPdf(const float*, const double*, RayState&, const float*, const GatheredModelEntry*,
                           uint8_t) const override
        {
            return density;
        }
        uint32_t EvaluateScattering(const float*, const double*, RayState&, const float*, Spectrum& out,
                                    const GatheredModelEntry*, uint32_t mask) const override
        {
            if (answer != 0) out.Fill(0.25f);
            return (mask & kScatteringComponent) != 0 ? answer : 0u;
        }
        float GetBlendWeight(const float*, const double*, const float*, uint32_t) const override { return 0.5f; }
    };
    const float wo[3] = {0.0f, 0.0f, 1.0f};
    const float wi[3] = {1.0f, 0.0f, 0.0f};
    const double at[3] = {0.0, 0.0, 0.0};

    struct Case {
        float density;
        uint32_t answer;
        bool result;
        float pdf;
        float weight;
    };
    // Zero density: nothing written; a density without scattering writes
    // the densities only; both: out, densities and the blend weight.
    constexpr uint32_t kScattering = MediumObject::kScatteringComponent;
    const Case cases[] = {{0.0f, kScattering, false, 7.0f, 7.0f},
                          {0.2f, 0u, false, 0.2f, 7.0f},
                          {0.2f, kScattering, true, 0.2f, 0.5f}};
    for (const Case& c : cases) {
        Fixed medium;
        medium.density = c.density;
        medium.answer = c.answer;
        RayState query;
        query.pdf = query.reversePdf = query.componentWeight = 7.0f;
        Spectrum out(3.0f, &SpectralBandTable);
        EXPECT_EQ(medium.EvaluateWithPdf(wo, at, query, wi, out, nullptr), c.result) << c.density;
        EXPECT_EQ(query.pdf, c.pdf);
        EXPECT_EQ(query.reversePdf, c.pdf);
        EXPECT_EQ(query.componentWeight, c.weight);
        EXPECT_EQ(out[0], c.answer != 0 && c.density > 0.0f ? 0.25f : 3.0f);
    }

    // The base medium neither scatters nor has densities.
    MediumObject plain;
    RayState query;
    Spectrum out(3.0f, &SpectralBandTable);
    EXPECT_FALSE(plain.EvaluateWithPdf(wo, at, query, wi, out, nullptr));
    double point[3];
    query.eventProbability = 0.5f;
    EXPECT_FALSE(plain.SampleDistance(RaySegment(), query, point, out, nullptr));
    EXPECT_EQ(query.eventProbability, 0.0f);
    float direction[3];
    query.pdf = 0.5f;
    EXPECT_FALSE(plain.SampleDirection(wo, at, query, direction, out, nullptr));
    EXPECT_EQ(query.pdf, 0.0f);
    EXPECT_EQ(plain.DistancePdf(RaySegment(), query, nullptr), 0.0f);
    EXPECT_EQ(plain.InteractionProbability(RaySegment(), query, nullptr), 0.0f);
    EXPECT_EQ(plain.GetBlendWeight(wo, at, wi, MediumObject::kEvaluationMask), 1.0f);
}

}  // namespace
}  // namespace mireo
