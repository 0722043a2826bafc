#include <gtest/gtest.h>

#include <cmath>

#include "core/object/FilmChannel.h"
#include "core/object/FilmColorSpace.h"
#include "core/object/Variant.h"
#include "scene/DepthFilter.h"
#include "scene/Display.h"
#include "scene/ExposureFilter.h"
#include "scene/SimpleToneMapping.h"

namespace mireo {
namespace {

ExposureFilter& ExposureOf(ObjectRef& slot) { return static_cast<ExposureFilter&>(*slot); }

TEST(DisplayFilters, ExposureFilterIsASnapshotOfTheDisplay)
{
    Display display;
    display.gamma = 2.0f;
    display.brightness = 1.5f;
    display.burn = false;
    display.burnWeight = 0.3f;
    ObjectRef slot;
    display.CreateExposureFilter(slot);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->GetCountWord(), 6u);
    EXPECT_EQ(slot->GetKind(), KindFilter);
    ExposureFilter& filter = ExposureOf(slot);
    EXPECT_EQ(filter.exposure, display.GetExposureScale());
    EXPECT_EQ(filter.gamma, 2.0f);
    EXPECT_EQ(filter.inverseGamma, 0.5f);
    EXPECT_EQ(filter.brightness, 1.5f);
    EXPECT_EQ(filter.burnWeight, 1.0f);  // "Burn" off: exactly 1, no compression

    display.burn = true;
    display.gamma = 3.0f;  // later changes do not reach the existing filter
    EXPECT_EQ(filter.gamma, 2.0f);
    ObjectRef burned;
    display.CreateExposureFilter(burned);
    EXPECT_EQ(ExposureOf(burned).burnWeight, 0.3f);

    // The parameters the engines read; "Reverse Gamma" is 2.2 whatever the gamma.
    struct Case {
        const char* name;
        float expected;
    };
    for (const Case& c : {Case{"Exposure", display.GetExposureScale()}, Case{"Gamma", 3.0f},
                          Case{"Brightness", 1.5f}, Case{"Burn Weight", 0.3f}, Case{"Reverse Gamma", 2.2f}}) {
        Variant value;
        ASSERT_TRUE(burned->GetParameter(String(c.name), value, nullptr)) << c.name;
        EXPECT_EQ(value.GetTypeCode(), uint32_t(VariantKind::Real)) << c.name;
        EXPECT_EQ(value.RealValue(), c.expected) << c.name;
    }
    Variant flag;
    ASSERT_TRUE(burned->GetParameter(String("Reverse Correction"), flag, nullptr));
    EXPECT_EQ(flag.GetTypeCode(), uint32_t(VariantKind::Boolean));
    EXPECT_EQ(flag.BooleanValue(), 1);
    EXPECT_FALSE(burned->GetParameter(String("Method"), flag, nullptr));
}

TEST(DisplayFilters, ExposureFilterMapsByHand)
{
    ExposureFilter filter;
    filter.exposure = 2.0f;
    filter.gamma = 2.0f;
    filter.inverseGamma = 0.5f;
    filter.brightness = 3.0f;
    const float in[3] = {2.0f, -1.0f, 0.125f};
    float out[3];
    EXPECT_EQ(filter.Apply(out, in), out);
    EXPECT_FLOAT_EQ(out[0], 2.0f * 3.0f);   // sqrt(4) x 3
    EXPECT_EQ(out[1], 0.0f);                // negative clamps to 0
    EXPECT_FLOAT_EQ(out[2], 0.5f * 3.0f);   // sqrt(0.25) x 3

    // With a burn weight the highlights are compressed as the display burns them.
    filter.burnWeight = 0.5f;
    const float bright[3] = {4.0f, 2.0f, 1.0f};
    float burned[3] = {8.0f, 4.0f, 2.0f};
    BurnHighlights(burned, 0.5f);
    filter.Apply(out, bright);
    for (int c = 0; c < 3; ++c) {
        EXPECT_FLOAT_EQ(out[c], std::sqrt(burned[c]) * 3.0f) << c;
    }

    // The inverse is the base search over this mapping: a display level comes back.
    filter.burnWeight = 1.0f;
    for (const float level : {0.25f, 1.0f, 2.5f}) {
        const float film = filter.Invert(level);
        const float grey[3] = {film, film, film};
        filter.Apply(out, grey);
        EXPECT_NEAR(out[0], level, 0.0002f) << level;
        EXPECT_NEAR(film, level * level / 9.0f / 2.0f, 0.001f) << level;
    }
}

TEST(DisplayFilters, DepthFilterMapsTheRangeAndInvertsExactly)
{
    Display display;
    display.minZ = 2.0f;
    display.maxZ = 10.0f;
    ObjectRef slot;
    display.CreateDepthFilter(slot);
    ASSERT_TRUE(slot);
    auto& filter = static_cast<DepthFilter&>(*slot);
    const float in[3] = {2.0f, 6.0f, 10.0f};
    float out[3];
    filter.Apply(out, in);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);
    EXPECT_FLOAT_EQ(out[2], 0.0f);
    const float outside[3] = {0.0f, 20.0f, -5.0f};
    filter.Apply(out, outside);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_EQ(out[2], 1.0f);
    EXPECT_FLOAT_EQ(filter.Invert(1.0f), 2.0f);
    EXPECT_FLOAT_EQ(filter.Invert(0.0f), 10.0f);
    EXPECT_FLOAT_EQ(filter.Invert(0.25f), 8.0f);
    EXPECT_FLOAT_EQ(filter.Invert(2.0f), -6.0f);  // unclamped

    // An empty range divides by zero: z x inf - far x inf is NaN, which the
    // clamp turns into 0.
    filter.nearDistance = filter.farDistance = 4.0f;
    const float equal[3] = {4.0f, 5.0f, 3.0f};
    filter.Apply(out, equal);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_EQ(out[2], 0.0f);
    EXPECT_EQ(filter.Invert(1.0f), 4.0f);
}

struct ToneCase {
    const char* method;
    bool reverseCorrection;
    float reverseGamma, gamma, exposure, dark, bright;
    float in[3];
    float expected[3];
};

TEST(SimpleToneMappingTest, MethodsMapHandComputedPixels)
{
    const float e1 = 1.0f - std::exp(-1.0f);
    const ToneCase cases[] = {
        // Default: c^(1/2.2), negative to 0.
        {"Simple", true, 2.2f, 1.0f, 1.0f, 1.0f, 1.0f, {4.0f, -1.0f, 0.0f}, {std::pow(4.0f, 1.0f / 2.2f), 0.0f, 0.0f}},
        {"Simple", false, 2.2f, 2.0f, 3.0f, 1.0f, 1.0f, {4.0f, 0.25f, -2.0f}, {6.0f, 1.5f, 0.0f}},
        {"None", true, 1.0f, 1.0f, 5.0f, 1.0f, 1.0f, {0.5f, -0.5f, 2.0f}, {0.5f, 0.0f, 2.0f}},
        {"None", false, 2.2f, 1.0f, 5.0f, 1.0f, 1.0f, {0.5f, -0.5f, 2.0f}, {0.5f, -0.5f, 2.0f}},
        // Linear: m = 0.6 x 0.33333, k = 2m + 0.5(1 - m).
        {"Linear", false, 1.0f, 1.0f, 1.0f, 0.5f, 2.0f, {0.3f, 0.2f, 0.1f},
         {0.3f * (2.0f * 0.6f * 0.33333f + 0.5f * (1.0f - 0.6f * 0.33333f)),
          0.2f * (2.0f * 0.6f * 0.33333f + 0.5f * (1.0f - 0.6f * 0.33333f)),
          0.1f * (2.0f * 0.6f * 0.33333f + 0.5f * (1.0f - 0.6f * 0.33333f))}},
        // Linear above the mean 1: the dark share is 0.
        {"Linear", false, 1.0f, 1.0f, 1.0f, 0.5f, 2.0f, {3.0f, 3.0f, 3.0f}, {3.0f * 2.0f * 2.99997f, 3.0f * 2.0f * 2.99997f, 3.0f * 2.0f * 2.99997f}},
        // Exponential: 0 stays 0, large values tend to 1.
        {"Exponential", false, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, {0.0f, 1.0f, 50.0f}, {0.0f, e1, 1.0f}},
        {"Exponential", false, 1.0f, 1.0f, 1.0f, 2.0f, 0.5f, {1.0f, 0.0f, 0.0f}, {1.0f - std::exp(-2.0f) * 0.5f, 0.5f, 0.5f}},
        // Exponential HSV keeps hue and saturation.
        {"Exponential HSV", false, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, {1.0f, 0.0f, 0.0f}, {e1, 0.0f, 0.0f}},
        {"Exponential HSV", false, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, e1}},
        {"Exponential HSV", false, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, {1.0f, 1.0f, 1.0f}, {e1, e1, e1}},
        // Hue 30 (sector 0): (V, t, p) with S 1, f 0.5.
        {"Exponential HSV", false, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, {1.0f, 0.5f, 0.0f}, {e1, 0.5f * e1, 0.0f}},
        // Hue 300 (sector 5): (V, p, q) with S 1, f 0.
        {"Exponential HSV", false, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, {1.0f, 0.0f, 1.0f}, {e1, 0.0f, e1}},
        {"Exponential HSV", false, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const ToneCase& c : cases) {
        SimpleToneMapping filter;
        ASSERT_TRUE(filter.SetParameter(String("Method"), Variant::FromText(c.method), nullptr));
        filter.reverseCorrection = c.reverseCorrection;
        filter.reverseGamma = c.reverseGamma;
        filter.gamma = c.gamma;
        filter.exposure = c.exposure;
        filter.darkMultiplier = c.dark;
        filter.brightMultiplier = c.bright;
        float out[3];
        filter.Apply(out, c.in);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(out[i], c.expected[i], 1e-5f) << c.method << " " << c.in[0] << "," << c.in[1] << ","
                                                      << c.in[2] << " component " << i;
        }
    }
}

TEST(SimpleToneMappingTest, ParametersDefaultsAndConversions)
{
    ObjectRef slot;
    slot.InitNew(SimpleToneMapping::Create());
    ASSERT_TRUE(slot);
    auto& filter = static_cast<SimpleToneMapping&>(*slot);
    EXPECT_EQ(filter.GetName(), String("Simple Tone Mapping"));
    EXPECT_EQ(filter.GetRevision(), String("$Revision: 1335 $"));
    EXPECT_EQ(filter.GetKind(), KindFilter);
    EXPECT_TRUE(filter.QueryFlag());
    EXPECT_EQ(filter.GetFlags(), 2u);

    const char* names[] = {"Enabled",         "Method",           "Exposure",           "Gamma",
                           "Dark Multiplier", "Bright Multiplier", "Reverse Correction", "Reverse Gamma"};
    const StringArray listed = filter.GetParameterNames(nullptr);
    ASSERT_EQ(listed.Count(), 8u);
    for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(listed[i], String(names[i]));
    }
    Variant value;
    ASSERT_TRUE(filter.GetParameter(String("Method"), value, nullptr));
    EXPECT_EQ(value.GetString(), String("Simple"));
    ASSERT_TRUE(filter.GetParameter(String("Reverse Gamma"), value, nullptr));
    EXPECT_EQ(value.RealValue(), 2.2f);

    // "Method" takes only one of the five texts.
    EXPECT_TRUE(filter.SetParameter(String("Method"), Variant::FromText("Linear"), nullptr));
    EXPECT_EQ(filter.method, ToneMappingLinear);
    EXPECT_FALSE(filter.SetParameter(String("Method"), Variant::FromInteger(3), nullptr));
    EXPECT_FALSE(filter.SetParameter(String("Method"), Variant::FromText("linear"), nullptr));
    EXPECT_EQ(filter.method, ToneMappingLinear);
    filter.method = 9;
    EXPECT_FALSE(filter.GetParameter(String("Method"), value, nullptr));

    // "Gamma Correction" is a Set-only name.
    EXPECT_TRUE(filter.SetParameter(String("Gamma Correction"), Variant::FromReal(2.2f), nullptr));
    EXPECT_EQ(filter.reverseGamma, 2.2f);
    EXPECT_FLOAT_EQ(filter.gamma, 1.0f);
    EXPECT_FALSE(filter.GetParameter(String("Gamma Correction"), value, nullptr));

    // Values that do not convert store 0 and still succeed; Booleans from text.
    EXPECT_TRUE(filter.SetParameter(String("Exposure"), Variant::FromText("2.5"), nullptr));
    EXPECT_EQ(filter.exposure, 2.5f);
    EXPECT_TRUE(filter.SetParameter(String("Enabled"), Variant::FromInteger(0), nullptr));
    EXPECT_FALSE(filter.IsEnabled());
    EXPECT_TRUE(filter.SetEnabled(true));
    EXPECT_TRUE(filter.enabled);
    EXPECT_FALSE(filter.SetParameter(String("Unknown"), Variant::FromReal(1.0f), nullptr));

    EXPECT_EQ(filter.GetParameterOptions(String("Method"), nullptr).Count(), 5u);
    EXPECT_EQ(filter.GetParameterOptions(String("Gamma"), nullptr).Count(), 0u);

    // Clone copies the label and all eight fields.
    filter.SetName(String("Darkroom"));
    filter.method = ToneMappingExponentialHsv;
    filter.darkMultiplier = 0.75f;
    filter.brightMultiplier = 1.25f;
    filter.reverseCorrection = false;
    ObjectRef copySlot;
    filter.Clone(copySlot);
    ASSERT_TRUE(copySlot);
    const auto& copy = static_cast<const SimpleToneMapping&>(*copySlot);
    EXPECT_EQ(copy.GetLabelConst(), String("Darkroom"));
    EXPECT_EQ(copy.method, ToneMappingExponentialHsv);
    EXPECT_EQ(copy.darkMultiplier, 0.75f);
    EXPECT_EQ(copy.brightMultiplier, 1.25f);
    EXPECT_FALSE(copy.reverseCorrection);
    EXPECT_EQ(copy.exposure, 2.5f);
    EXPECT_EQ(copy.gamma, filter.gamma);
    EXPECT_EQ(copy.reverseGamma, 2.2f);
    EXPECT_TRUE(copy.enabled);
}

TEST(SimpleToneMappingTest, ProcessChannelMapsColourElementsInPlace)
{
    SimpleToneMapping filter;  // reverse gamma 2.2, "Simple" gamma 1, exposure 1
    FilmChannel xyz;
    xyz.SetType(1, 1);
    ASSERT_TRUE(xyz.Allocate(2, 2));
    const float rgb[4][3] = {{1.0f, 0.5f, 0.25f}, {4.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 0.0f}, {0.1f, 0.2f, 0.3f}};
    for (int i = 0; i < 4; ++i) {
        RgbToXyz(rgb[i], xyz.ElementAt(i / 2, i % 2));
    }
    FilmChannel plain;  // legacy RGB elements are mapped as RGB
    plain.SetType(0, 1);
    ASSERT_TRUE(plain.Allocate(1, 1));
    plain.data[0] = 4.0f, plain.data[1] = 1.0f, plain.data[2] = -1.0f;

    EXPECT_TRUE(filter.ProcessChannel(xyz));
    EXPECT_TRUE(filter.ProcessChannel(plain));
    for (int i = 0; i < 4; ++i) {
        float back[3];
        XyzToRgb(xyz.ElementAt(i / 2, i % 2), back);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(back[c], rgb[i][c] > 0.0f ? std::pow(rgb[i][c], 1.0f / 2.2f) : 0.0f, 2e-3f) << i << c;
        }
    }
    EXPECT_FLOAT_EQ(plain.data[0], std::pow(4.0f, 1.0f / 2.2f));
    EXPECT_FLOAT_EQ(plain.data[1], 1.0f);
    EXPECT_EQ(plain.data[2], 0.0f);

    // Disabled, scalar, empty and short channels are left alone.
    filter.SetEnabled(false);
    const float before = xyz.data[0];
    EXPECT_TRUE(filter.ProcessChannel(xyz));
    EXPECT_EQ(xyz.data[0], before);
    filter.SetEnabled(true);
    FilmChannel scalar;
    scalar.SetType(3, 1);
    ASSERT_TRUE(scalar.Allocate(1, 1));
    scalar.data[0] = 4.0f;
    EXPECT_TRUE(filter.ProcessChannel(scalar));
    EXPECT_EQ(scalar.data[0], 4.0f);
    FilmChannel empty;
    EXPECT_TRUE(filter.ProcessChannel(empty));
    FilmChannel shortChannel;
    shortChannel.SetType(1, 1);
    ASSERT_TRUE(shortChannel.Allocate(1, 1));
    shortChannel.height = 1000;  // a layout the storage does not cover
    EXPECT_TRUE(filter.ProcessChannel(shortChannel));
}

// A filter applied after another, and the chain's inverse through the search.
class ChainFilter : public Filter {
public:
    ChainFilter(Filter& first, Filter& second) : first_(first), second_(second) {}
    float* Apply(float out[3], const float in[3]) override
    {
        float middle[3];
        first_.Apply(middle, in);
        return second_.Apply(out, middle);
    }

private:
    Filter& first_;
    Filter& second_;
};

TEST(SimpleToneMappingTest, ChainsOfFiltersInvertThroughTheSearch)
{
    ExposureFilter exposure;
    exposure.exposure = 0.5f;
    exposure.gamma = 2.2f;
    exposure.inverseGamma = 1.0f / 2.2f;
    SimpleToneMapping tone;
    tone.reverseCorrection = false;
    tone.gamma = 2.0f;
    tone.exposure = 0.8f;
    ChainFilter chain(exposure, tone);
    for (const float level : {0.05f, 0.3f, 0.8f}) {
        const float film = chain.Invert(level);
        // By hand: ((film x 0.5)^(1/2.2))^(1/2) x 0.8 = level.
        EXPECT_NEAR(film, std::pow(level / 0.8f, 4.4f) / 0.5f, 2e-3f) << level;
        const float grey[3] = {film, film, film};
        float out[3];
        chain.Apply(out, grey);
        EXPECT_NEAR(out[0], level, 0.0002f) << level;
    }
    // Each stage's own inverse composes to the same film level.
    const float level = 0.5f;
    const float middle = tone.Invert(level);
    EXPECT_NEAR(exposure.Invert(middle), chain.Invert(level), 2e-3f);
}

}  // namespace
}  // namespace mireo
