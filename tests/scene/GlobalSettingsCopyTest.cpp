#include <gtest/gtest.h>

#include <cmath>

#include "core/foundation/Spectrum.h"
#include "core/object/BitmapEntry.h"
#include "scene/GlobalSettings.h"

namespace mireo {
namespace {

TEST(GlobalSettingsCopy, AssignCarriesTheSkyButNotTheTargetsOwnSettings)
{
    GlobalSettings source, target;
    source.Reset();
    target.Reset();
    source.illumination = GlobalSettings::IlluminationPhysicalSky;
    const float sun[3] = {0.2f, -0.4f, 0.8f};
    source.physicalSky.SetSunDirection(sun);
    source.maps[GlobalSettings::Reflection].entry.InitNew(new BitmapEntry());
    source.intensity[GlobalSettings::Illumination] = 4.0f;
    source.rotation[GlobalSettings::Background] = 33.0f;
    source.location = String("Europe - Paris");
    source.latitude = 48.8f;
    source.timeOfDay[0] = 7;
    source.indexOfRefraction = 1.33f;
    source.linearWorkflow = false;
    source.lightBufferIndex = 9;
    source.skyPortal = 1;
    target.GetLabel() = String("Target");
    target.indexOfRefraction = 1.0f;
    target.linearWorkflow = true;

    target.Assign(source);
    EXPECT_EQ(std::string(target.GetLabelConst().GetText()), "Target");
    EXPECT_EQ(target.illumination, GlobalSettings::IlluminationPhysicalSky);
    EXPECT_EQ(target.intensity[GlobalSettings::Illumination], 4.0f);
    EXPECT_EQ(target.rotation[GlobalSettings::Background], 33.0f);
    EXPECT_EQ(std::string(target.location.GetText()), "Europe - Paris");
    EXPECT_EQ(target.latitude, 48.8f);
    EXPECT_EQ(target.timeOfDay[0], 7u);
    // Images are shared, not copied.
    EXPECT_EQ(target.maps[GlobalSettings::Reflection].entry.Get(), source.maps[GlobalSettings::Reflection].entry.Get());
    // The target's own settings stay.
    EXPECT_EQ(target.indexOfRefraction, 1.0f);
    EXPECT_TRUE(target.linearWorkflow);
    EXPECT_EQ(target.lightBufferIndex, 0u);
    EXPECT_EQ(target.skyPortal, 0u);
    // The copied sky evaluates the same without being updated again.
    const float up[3] = {0.3f, 0.1f, 0.95f};
    Spectrum a, b;
    source.EvaluateIllumination(up, a);
    target.EvaluateIllumination(up, b);
    for (int k = 0; k < Spectrum::kBands; ++k) {
        EXPECT_EQ(a[k], b[k]);
    }
}

TEST(GlobalSettingsCopy, DefaultViewFrame)
{
    struct Case {
        const char* name;
        Frame reference;
        FrameMode mode;
    };
    Frame identity = Frame::Identity;
    identity.mode = FrameMode::Identity;
    Frame junkIdentity = identity;  // mode 0: the stored axes do not count
    junkIdentity.axisX[0] = 5.0f;
    junkIdentity.origin[2] = 3.0f;
    Frame general = Frame::Identity;
    general.mode = FrameMode::General;
    const Case cases[] = {
        {"identity", identity, FrameMode::Orthonormal},
        {"mode 0 with other axes", junkIdentity, FrameMode::Orthonormal},
        {"orthonormal", Frame::Identity, FrameMode::Orthonormal},
        {"general", general, FrameMode::General},
    };
    for (const Case& c : cases) {
        Frame out;
        MakeDefaultViewFrame(out, c.reference);
        const float expected[4][3] = {
            {-0.70710678f, 0.70710678f, 0.0f}, {0.5f, 0.5f, -0.70710678f}, {-0.5f, -0.5f, -0.70710678f},
            {5.0f, 5.0f, 7.0710678f}};
        const float* got[4] = {out.axisX, out.axisY, out.axisZ, out.origin};
        for (int v = 0; v < 4; ++v) {
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(got[v][k], expected[v][k], 1e-5f) << c.name << " vector " << v << " " << k;
            }
        }
        EXPECT_EQ(out.mode, c.mode) << c.name;
    }
}

}  // namespace
}  // namespace mireo
