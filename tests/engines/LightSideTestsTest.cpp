#include <gtest/gtest.h>

#include "core/object/MediumObject.h"
#include "engines/LightSideTests.h"
#include "tests/engines/ReceiverFixtures.h"

namespace mireo {
namespace {

using namespace testing_receivers;

constexpr uint32_t kTight = 0x20000u;

TEST(LightSideTests, BsdfTowardALightHonoursSidesTightModelsAndTheSurfaceVerdict)
{
    const MatteTestBsdf matte(0.5f);
    const MatteTestBsdf dark(0.5f, 0);
    const float viewer[3] = {0.0f, 0.0f, 1.0f};
    float above[3], grazing[3] = {1.0f, 0.0f, 0.0f}, between[3], below[3];
    Normalized(above, 0.6f, 0.0f, 0.8f);
    // Above the geometric surface, below the tilted shading surface.
    Normalized(between, -1.0f, 0.0f, 0.2f);
    Normalized(below, 0.0f, 0.6f, -0.8f);
    enum Tilt { kNone, kShading, kSecond };
    struct Case {
        const char* name;
        const BSDF* bsdf;
        uint32_t flags;
        int surfaceVerdict;
        Tilt tilt;
        const float* light;
        uint32_t bits;
        int asked;
    };
    const Case cases[] = {
        {"light above", &matte, 0, 1, kNone, above, 0x2, 0},
        {"light in the geometric tangent plane", &matte, 0, 1, kNone, grazing, 0, 0},
        {"light below", &matte, 0, 1, kNone, below, 0, 0},
        {"below the shading surface, accepted", &matte, 0, 1, kShading, between, 0x2 | kLightBelowGeometry, 1},
        {"below the shading surface, refused", &matte, 0, 0, kShading, between, 0, 1},
        {"below the shading surface, BSDF gives nothing", &dark, 0, 1, kShading, between, 0, 1},
        {"tight: below the second normal reaches the BSDF", &matte, kTight, 0, kSecond, between, 0x2, 0},
        {"not tight: below the second normal is refused", &matte, 0, 0, kSecond, between, 0, 0},
    };
    for (const Case& c : cases) {
        Receiver receiver(*c.bsdf, c.flags, c.surfaceVerdict);
        if (c.tilt == kShading) receiver.TiltShading();
        if (c.tilt == kSecond) receiver.TiltSecond();
        RayState state;
        Spectrum out(7.0f, &SpectralBandTable);
        uint8_t data = 0;
        EXPECT_EQ(EvaluateBsdfToward(viewer, receiver.hit, c.light, state, out, &data, 0x1E), c.bits) << c.name;
        EXPECT_EQ(receiver.surface->asked, c.asked) << c.name;
        if (c.bits == 0) continue;
        EXPECT_EQ(state.hitRecord, &data) << c.name;
        EXPECT_EQ(state.adjoint, 0) << c.name;
    }
    // The value is the BSDF's, the light's cosine taken on the geometric side.
    Receiver receiver(matte);
    RayState state;
    Spectrum out(0.0f, &SpectralBandTable);
    EvaluateBsdfToward(viewer, receiver.hit, above, state, out, nullptr, 0x1E);
    EXPECT_FLOAT_EQ(out[0], 0.5f / kPi * 0.8f);
}

TEST(LightSideTests, MediumPointsAskTheirMedium)
{
    const MatteTestBsdf matte(0.5f);
    Receiver receiver(matte);
    const MediumObject plain;
    receiver.hit.media[0] = &plain;
    const float viewer[3] = {0.0f, 0.0f, 1.0f}, light[3] = {0.0f, 0.0f, -1.0f};
    RayState state;
    Spectrum out(3.0f, &SpectralBandTable);
    // A plain medium scatters nothing: no answer, nothing written.
    EXPECT_EQ(EvaluateBsdfToward(viewer, receiver.hit, light, state, out, nullptr, 0x1000), 0u);
    EXPECT_EQ(out[0], 3.0f);
    int32_t verdict = -1;
    const float point[3] = {0.0f, 0.0f, -5.0f};
    EXPECT_TRUE(AcceptsLightPoint(receiver.hit, point, -1.0f, verdict));
}

TEST(LightSideTests, LightPointsKeepTheSurfaceVerdictOfTheEvaluation)
{
    const MatteTestBsdf matte(0.5f);
    // The second normal and the geometric normal disagree about points low
    // on the -x side; the shading normal sees them above.
    Receiver refusing(matte, 0, 0);
    refusing.TiltSecond();
    const float low[3] = {-1.0f, 0.0f, 0.5f};
    const float high[3] = {0.2f, 0.0f, 1.0f};
    int32_t verdict = -1;
    EXPECT_FALSE(AcceptsLightPoint(refusing.hit, low, 1.0f, verdict));
    EXPECT_EQ(verdict, 0);
    EXPECT_EQ(refusing.surface->asked, 1);
    EXPECT_TRUE(AcceptsLightPoint(refusing.hit, high, 1.0f, verdict));
    EXPECT_FALSE(AcceptsLightPoint(refusing.hit, low, 1.0f, verdict));
    EXPECT_EQ(refusing.surface->asked, 1);  // not asked again

    Receiver accepting(matte, 0, 1);
    accepting.TiltSecond();
    verdict = -1;
    EXPECT_TRUE(AcceptsLightPoint(accepting.hit, high, 1.0f, verdict));
    EXPECT_EQ(verdict, -1);  // the normals agreed: nothing asked
    EXPECT_TRUE(AcceptsLightPoint(accepting.hit, low, 1.0f, verdict));
    EXPECT_EQ(verdict, 1);
    EXPECT_TRUE(AcceptsLightPoint(accepting.hit, low, 1.0f, verdict));
    EXPECT_EQ(accepting.surface->asked, 1);

    // Side 0 (light centre in the shading plane) refuses every point; a
    // point on the far side of the shading plane too.
    for (const float* point : {low, high}) {
        verdict = -1;
        EXPECT_FALSE(AcceptsLightPoint(accepting.hit, point, 0.0f, verdict));
        EXPECT_FALSE(AcceptsLightPoint(accepting.hit, point, -1.0f, verdict));
    }
}

}  // namespace
}  // namespace mireo
