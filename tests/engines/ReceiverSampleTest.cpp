#include <gtest/gtest.h>

#include <cmath>

#include "core/object/MediumObject.h"
#include "engines/ReceiverSample.h"
#include "tests/engines/ReceiverFixtures.h"

namespace mireo {
namespace {

using namespace testing_receivers;

constexpr uint32_t kCatcher = 0x10000u;

DirectLightQuery QueryWithMask(uint32_t mask)
{
    DirectLightQuery query;
    query.componentMask = mask;
    query.time = 0.25f;
    return query;
}

TEST(ReceiverSampleTest, SurfaceFormsTakeTheirColoursFromTheBsdfTheCatcherOrTheOverrides)
{
    const MatteTestBsdf matte(0.6f);
    const MatteTestBsdf glossyOnly(0.6f, kGlossyReflection);
    const Spectrum weight(0.5f, &SpectralBandTable);
    const float viewer[3] = {0.0f, 0.0f, 2.0f};
    struct Case {
        const char* name;
        const BSDF* bsdf;
        uint32_t flags;
        uint32_t mask;
        uint8_t front, back;
        bool receives;
        float reflection, transmission;  // band 0, weight 0.5 applied
    };
    const Case cases[] = {
        {"diffuse", &matte, 0, 0x1E, 0, 0, true, 0.6f / kPi * 0.5f, 0.0f},
        {"diffuse not asked for", &matte, 0, 0x18, 0, 0, false, 0.0f, 0.0f},
        {"catcher whatever the mask", &glossyOnly, kCatcher, 0, 0, 0, true, 0.5f / kPi, 0.0f},
        {"both overrides without a diffuse component", &glossyOnly, 0, 0x1E, 1, 1, true, 0.5f, 0.5f},
        {"front override", &matte, 0, 0, 1, 0, true, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        Receiver receiver(*c.bsdf, c.flags);
        DirectLightQuery query = QueryWithMask(c.mask);
        query.frontIrradiance = c.front;
        query.backIrradiance = c.back;
        ReceiverSample sample;
        RayState state;
        ASSERT_EQ(BuildReceiverSample(sample, viewer, receiver.hit, state, query, 0.7f, &weight), c.receives)
            << c.name;
        EXPECT_EQ(sample.outputSlot, -1) << c.name;
        if (!c.receives) continue;
        EXPECT_NEAR(sample.diffuseReflection[0], c.reflection, 1e-6f) << c.name;
        EXPECT_NEAR(sample.diffuseTransmission[0], c.transmission, 1e-6f) << c.name;
        EXPECT_EQ(sample.hasDiffuseReflection, c.reflection > 0.0f ? 1 : 0) << c.name;
        EXPECT_EQ(sample.hasDiffuseTransmission, c.transmission > 0.0f ? 1 : 0) << c.name;
        EXPECT_EQ(sample.lobes.Count(), 0u) << c.name;
        EXPECT_EQ(sample.bsdf, c.bsdf) << c.name;
        EXPECT_EQ(sample.time, 0.25f) << c.name;
        EXPECT_EQ(sample.sampleScale, 0.7f) << c.name;
        EXPECT_FLOAT_EQ(sample.toViewer[2], 1.0f) << c.name;
    }
}

TEST(ReceiverSampleTest, ViewerDirectionsKeepTheGeometricSide)
{
    const MatteTestBsdf matte(0.6f);
    Receiver receiver(matte);
    DirectLightQuery query = QueryWithMask(0x1E);
    ReceiverSample sample;
    RayState state;

    // A viewer at the hit position: the tiny difference stays unnormalised.
    const float atHit[3] = {0.0f, 0.0f, 0.0f};
    receiver.hit.position[0] = 1e-39;
    BuildReceiverSample(sample, atHit, receiver.hit, state, query, 1.0f, nullptr);
    EXPECT_EQ(sample.toViewer[0], float(-1e-39));
    receiver.hit.position[0] = 0.0;

    // The shading normal tilted so far that the viewer lies behind it while
    // in front of the geometric surface: the local normal component takes
    // the geometric side's sign.
    const float h = std::sqrt(0.5f);
    const float s[3] = {h, 0.0f, -h}, t[3] = {h, 0.0f, h};
    for (int k = 0; k < 3; ++k) receiver.hit.shadingNormal[k] = s[k], receiver.hit.tangent[k] = t[k];
    const float viewer[3] = {0.0f, 0.0f, 1.0f};
    BuildReceiverSample(sample, viewer, receiver.hit, state, query, 1.0f, nullptr);
    EXPECT_FLOAT_EQ(sample.toViewerLocal[2], h);
    EXPECT_FLOAT_EQ(sample.toViewerLocal[0], h);
}

TEST(ReceiverSampleTest, GlossyLobesGoToWorldSpaceMirroredOntoTheGeometricSide)
{
    MatteTestBsdf glossy(0.6f, kGlossyReflection | kGlossyTransmission);
    // Shading normal tilted 45 degrees toward +x over a +z geometric normal.
    const float h = std::sqrt(0.5f);
    BsdfLobe up, wrongSide, through;
    up.component = kGlossyReflection, up.weight = 2.0f;
    wrongSide = up;
    // Above the shading plane, but its world axis ends below the geometry.
    wrongSide.direction[0] = 0.8f, wrongSide.direction[1] = 0.0f, wrongSide.direction[2] = 0.6f;
    through.component = kGlossyTransmission, through.weight = 1.0f;
    through.direction[2] = -1.0f;
    glossy.lobes = {up, wrongSide, through};
    Receiver receiver(glossy);
    receiver.TiltShading();
    DirectLightQuery query = QueryWithMask(0x1E);
    const Spectrum weight(0.5f, &SpectralBandTable);
    const float viewer[3] = {0.0f, 0.0f, 1.0f};
    ReceiverSample sample;
    RayState state;
    ASSERT_TRUE(BuildReceiverSample(sample, viewer, receiver.hit, state, query, 1.0f, &weight));
    ASSERT_EQ(sample.lobes.Count(), 3u);
    EXPECT_EQ(sample.hasDiffuseReflection, 0);
    EXPECT_EQ(sample.hasReflectionLobes, 1);
    EXPECT_EQ(sample.hasTransmissionLobes, 1);
    const ReceiverLobe& first = sample.lobes[0];
    EXPECT_FLOAT_EQ(first.axis[0], h);
    EXPECT_FLOAT_EQ(first.axis[2], h);
    EXPECT_FLOAT_EQ(first.color[3], 1.0f);  // 2 x weight 0.5
    EXPECT_EQ(first.side, 0);
    // Mirrored through the geometric tangent plane.
    EXPECT_NEAR(sample.lobes[1].axis[0], 1.4f * h, 1e-6f);
    EXPECT_NEAR(sample.lobes[1].axis[2], 0.2f * h, 1e-6f);
    // The transmission axis lies on its own side: kept.
    EXPECT_FLOAT_EQ(sample.lobes[2].axis[2], -h);
    EXPECT_EQ(sample.lobes[2].side, 1);
    for (const ReceiverLobe& lobe : sample.lobes) {
        // tangent, bitangent and axis/|axis| form an orthonormal frame.
        EXPECT_NEAR(Frame::Dot(lobe.tangent, lobe.axis), 0.0f, 1e-6f);
        EXPECT_NEAR(Frame::Dot(lobe.tangent, lobe.tangent), 1.0f, 1e-6f);
        EXPECT_NEAR(Frame::Dot(lobe.bitangent, lobe.tangent), 0.0f, 1e-6f);
        EXPECT_NEAR(Frame::Dot(lobe.bitangent, lobe.axis), 0.0f, 1e-6f);
        float cross[3];
        Frame::Cross(cross, lobe.axis, lobe.tangent);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(cross[k], lobe.bitangent[k], 1e-6f);
    }
}

TEST(ReceiverSampleTest, FrameAroundAnAxisFallsBackToAFixedPerpendicular)
{
    struct Case {
        float axis[3];
        float hint[3];
        float tangent[3];
    };
    const Case cases[] = {
        {{0, 0, 1}, {1, 0, 1}, {1, 0, 0}},
        {{0, 0, 2}, {0, 0, 5}, {0, 1, 0}},    // hint parallel: (0, n.z, -n.y) normalised
        {{3, 1, 0}, {-6, -2, 0}, {0, 0, 1}},  // |n.x| > |n.y|: (-n.z, 0, n.x) normalised
    };
    for (const Case& c : cases) {
        float frame[9];
        BuildFrameAroundAxis(c.axis, c.hint, frame);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(frame[k], c.tangent[k], 1e-6f) << k;
            EXPECT_EQ(frame[6 + k], c.axis[k]) << "the axis is kept as given";
        }
        EXPECT_NEAR(Frame::Dot(frame + 3, frame + 3), 1.0f, 1e-6f);
        EXPECT_NEAR(Frame::Dot(frame + 3, frame), 0.0f, 1e-6f);
    }
}

TEST(ReceiverSampleTest, ResponseHonoursOverridesSidesCatchersAndTheMask)
{
    const MatteTestBsdf matte(0.6f);
    const float viewer[3] = {0.0f, 0.0f, 1.0f};
    float above[3], below[3], grazing[3] = {1.0f, 0.0f, 0.0f};
    Normalized(above, 0.0f, 0.6f, 0.8f);
    Normalized(below, 0.0f, 0.6f, -0.8f);

    {
        // Front override: |L.n| on the viewer's side, whatever the material.
        Receiver receiver(matte);
        DirectLightQuery query = QueryWithMask(0);
        query.frontIrradiance = 1;
        ReceiverSample sample;
        RayState state;
        ASSERT_TRUE(BuildReceiverSample(sample, viewer, receiver.hit, state, query, 1.0f, nullptr));
        Spectrum out(9.0f, &SpectralBandTable);
        float k = 0.0f;
        EXPECT_TRUE(sample.EvaluateResponse(state, above, out, query, k));
        EXPECT_FLOAT_EQ(out[7], 0.8f);
        EXPECT_FALSE(sample.EvaluateResponse(state, below, out, query, k));
        query.backIrradiance = 1;
        EXPECT_TRUE(sample.EvaluateResponse(state, below, out, query, k));
        EXPECT_TRUE(matte.masks.empty());
    }
    {
        // Diffuse reflection only: no light from below or in the plane
        // reaches the BSDF; the second-output cosine is reported above.
        Receiver receiver(matte);
        DirectLightQuery query = QueryWithMask(0xFFFFFFFFu);
        Spectrum second(0.0f, &SpectralBandTable);
        query.secondOutput = &second;
        ReceiverSample sample;
        RayState state;
        ASSERT_TRUE(BuildReceiverSample(sample, viewer, receiver.hit, state, query, 1.0f, nullptr));
        Spectrum out(9.0f, &SpectralBandTable);
        for (const float* light : {below, grazing}) {
            float k = 0.0f;
            EXPECT_FALSE(sample.EvaluateResponse(state, light, out, query, k));
            EXPECT_EQ(k, 0.0f);
        }
        EXPECT_TRUE(matte.masks.empty());
        float k = 0.0f;
        EXPECT_TRUE(sample.EvaluateResponse(state, above, out, query, k));
        EXPECT_FLOAT_EQ(k, 0.8f);
        EXPECT_FLOAT_EQ(out[0], 0.6f / kPi * 0.8f);
        ASSERT_EQ(matte.masks.size(), 1u);
        EXPECT_EQ(matte.masks[0], 0x501Eu);  // never bits outside 0x501E
        EXPECT_EQ(out.basis, &SpectralBandTable);
    }
    {
        // A catcher answers with its diffuse colour.
        matte.masks.clear();
        Receiver receiver(matte, kCatcher);
        DirectLightQuery query = QueryWithMask(0);
        ReceiverSample sample;
        RayState state;
        ASSERT_TRUE(BuildReceiverSample(sample, viewer, receiver.hit, state, query, 1.0f, nullptr));
        Spectrum out(9.0f, &SpectralBandTable);
        float k = 0.0f;
        EXPECT_TRUE(sample.EvaluateResponse(state, above, out, query, k));
        EXPECT_FLOAT_EQ(out[2], 1.0f / kPi);
        EXPECT_TRUE(matte.masks.empty());
    }
}

}  // namespace
}  // namespace mireo

namespace mireo {
namespace {

using namespace testing_receivers;

// A medium with a fixed scattering colour and phase value; records the
// masks of its phase evaluations.
class ScatteringTestMedium : public MediumObject {
public:
    uint32_t EvaluateScattering(const float[3], const double[3], RayState&, const float[3], Spectrum& out,
                                const GatheredModelEntry*, uint32_t mask) const override
    {
        masks.push_back(mask);
        if ((mask & 0x1000u) == 0) return 0;
        out.Fill(0.25f);
        return 0x1000u;
    }
    bool GetScatteringCoefficient(const float[3], const double[3], RayState&, Spectrum& out,
                                  const GatheredModelEntry*, uint32_t component) const override
    {
        if (component != 0x1000u) return false;
        out.Fill(2.0f);
        return true;
    }
    mutable std::vector<uint32_t> masks;
};

TEST(ReceiverSampleTest, MediumPointsScatterWithTheirMediumOnly)
{
    const MatteTestBsdf matte(0.6f);
    Receiver receiver(matte);
    const ScatteringTestMedium medium;
    receiver.hit.media[0] = &medium;
    const float viewer[3] = {0.0f, 0.0f, 1.0f}, light[3] = {0.0f, 0.0f, -1.0f};
    const Spectrum weight(0.5f, &SpectralBandTable);
    ReceiverSample sample;
    RayState state;

    DirectLightQuery query = QueryWithMask(0x1E);
    EXPECT_FALSE(BuildReceiverSample(sample, viewer, receiver.hit, state, query, 1.0f, &weight));
    query.componentMask = 0xFFFFFFFFu;
    ASSERT_TRUE(BuildReceiverSample(sample, viewer, receiver.hit, state, query, 1.0f, &weight));
    EXPECT_EQ(sample.bsdf, nullptr);
    EXPECT_NEAR(sample.mediumScattering[0], 2.0f * 0.5f * 0.07957747f, 1e-7f);

    // Light from any side; the phase function is asked with 0x1000 alone.
    Spectrum out(0.0f, &SpectralBandTable);
    float k = 0.0f;
    EXPECT_TRUE(sample.EvaluateResponse(state, light, out, query, k));
    EXPECT_EQ(out[0], 0.25f);
    ASSERT_EQ(medium.masks.size(), 1u);
    EXPECT_EQ(medium.masks[0], 0x1000u);
    EXPECT_TRUE(matte.masks.empty());

    const MediumObject plain;
    receiver.hit.media[0] = &plain;
    EXPECT_FALSE(BuildReceiverSample(sample, viewer, receiver.hit, state, query, 1.0f, &weight));
}

}  // namespace
}  // namespace mireo
