#include "shading/TextureAdjustments.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/object/Variant.h"
#include "shading/TextureSettings.h"

namespace mireo {
namespace {

float Real(const TextureAdjustments& a, const char* name)
{
    Variant value;
    EXPECT_TRUE(a.Get(String(name), value)) << name;
    float number = -1.0f;
    value.GetReal(number);
    return number;
}

TEST(TextureAdjustmentsTest, NamesRangesAndFlags)
{
    StringArray names;
    TextureAdjustments::AppendNames(names);
    ASSERT_EQ(names.Count(), 11u);
    EXPECT_TRUE(names[0].EqualsExact("Invert"));
    EXPECT_TRUE(names[10].EqualsExact("Complement"));
    EXPECT_TRUE(TextureAdjustments::NameAt(8).EqualsExact("Clamp Min"));
    EXPECT_TRUE(TextureAdjustments::NameAt(11).IsEmpty());
    float lo = 0, hi = 0, step = 0;
    EXPECT_TRUE(TextureAdjustments::GetRange(String("Contrast"), lo, hi, step));
    EXPECT_EQ(lo, -100.0f);
    EXPECT_EQ(hi, 100.0f);
    EXPECT_EQ(step, 1.0f);
    for (const char* none : {"Clamp Min", "Clamp Max", "Invert", "Complement", "contrast"}) {
        EXPECT_FALSE(TextureAdjustments::GetRange(String(none), lo, hi, step)) << none;
    }
    EXPECT_EQ(TextureAdjustments::DisplayFlags(8), 33u);
    EXPECT_EQ(TextureAdjustments::DisplayFlags(9), 33u);
    EXPECT_EQ(TextureAdjustments::DisplayFlags(0), 1u);
    EXPECT_EQ(TextureAdjustments::DisplayFlags(11), 0u);
    StringArray options;
    TextureAdjustments::AppendComplementOptions(options);
    ASSERT_EQ(options.Count(), 8u);
    EXPECT_TRUE(options[1].EqualsExact("All"));
}

TEST(TextureAdjustmentsTest, ParametersAndNeutralFlag)
{
    TextureAdjustments a;
    EXPECT_EQ(a.identity, 1);
    EXPECT_TRUE(a.Set(String("Brightness"), Variant::FromReal(150.0f)));
    EXPECT_EQ(Real(a, "Brightness"), 100.0f);
    EXPECT_EQ(a.identity, 0);
    EXPECT_TRUE(a.Set(String("Brightness"), Variant::FromText("0")));
    EXPECT_EQ(a.identity, 1);
    EXPECT_TRUE(a.Set(String("Gamma"), Variant::FromReal(50.0f)));
    EXPECT_FLOAT_EQ(a.gamma, 0.5f);
    EXPECT_TRUE(a.Set(String("Gamma"), Variant::FromReal(0.0f)));
    EXPECT_EQ(a.identity, 1);
    EXPECT_TRUE(a.Set(String("Clamp Max"), Variant::FromReal(0.5f)));
    EXPECT_EQ(a.identity, 0);
    EXPECT_EQ(Real(a, "Clamp Max"), 0.5f);
    EXPECT_TRUE(a.Set(String("Clamp Max"), Variant::FromReal(1.0f)));

    // "Inverted" writes Invert and cannot be read.
    Variant value;
    EXPECT_TRUE(a.Set(String("Inverted"), Variant::FromBoolean(true)));
    ASSERT_TRUE(a.Get(String("Invert"), value));
    EXPECT_EQ(value.GetKind(), VariantKind::Boolean);
    EXPECT_EQ(value.BooleanValue(), 1);
    EXPECT_FALSE(a.Get(String("Inverted"), value));
    EXPECT_EQ(a.identity, 0);

    // The complement by name, by flag and by mask; it leaves the neutral flag alone.
    struct Case { Variant value; bool accepted; uint8_t mask; };
    const Case cases[] = {
        {Variant::FromText("Red-Blue"), true, 5},  {Variant::FromText("All"), true, 255},
        {Variant::FromText("red"), false, 255},     {Variant::FromReal(1.0f), false, 255},
        {Variant::FromBoolean(false), true, 0},    {Variant::FromBoolean(true), true, 255},
    };
    TextureAdjustments c;
    for (const Case& k : cases) {
        EXPECT_EQ(c.Set(String("Complement"), k.value), k.accepted);
        EXPECT_EQ(c.complementFlags, k.mask);
        EXPECT_EQ(c.identity, 1);
    }
    EXPECT_TRUE(c.Set(String("Complement Flags"), Variant::FromInteger(7)));
    ASSERT_TRUE(c.Get(String("Complement Flags"), value));
    EXPECT_EQ(value.IntegerValue(), 7);
    value = Variant::FromText("untouched");
    EXPECT_TRUE(c.Get(String("Complement"), value));
    EXPECT_TRUE(value.GetString().EqualsExact("untouched"));
    EXPECT_TRUE(c.Set(String("Complement"), Variant::FromText("Green-Blue")));
    ASSERT_TRUE(c.Get(String("Complement"), value));
    EXPECT_TRUE(value.GetString().EqualsExact("Green-Blue"));

    EXPECT_FALSE(c.Set(String("Offset X"), Variant::FromReal(1.0f)));
    EXPECT_FALSE(c.Get(String("gamma"), value));
}

TEST(TextureAdjustmentsTest, ColourForm)
{
    const float gamma = TextureSettings::Gamma();
    const float rgb[3] = {0.2f, 0.5f, 0.8f};
    Spectrum plain;
    plain.SetRgb(rgb[0], rgb[1], rgb[2]);

    TextureAdjustments neutral;
    Spectrum out(7.0f, &SpectralBandTable);
    neutral.Apply(rgb, out);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], plain[i]);

    // Brightness -100 scales the display-encoded channels by 1/256, not by 0.
    TextureAdjustments dark;
    dark.Set(String("Brightness"), Variant::FromReal(-100.0f));
    dark.Apply(rgb, out);
    Spectrum expected;
    auto decoded = [gamma](float c, float f) { return std::pow(std::pow(c, 1.0f / gamma) * f, gamma); };
    const float f = 1.0f - 0.99609375f;
    expected.SetRgb(decoded(rgb[0], f), decoded(rgb[1], f), decoded(rgb[2], f));
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(out[i], expected[i], 1e-7f);
    EXPECT_GT(out[0], 0.0f);

    // Clamp Max 0.5 caps the display-encoded channels.
    TextureAdjustments capped;
    capped.Set(String("Clamp Max"), Variant::FromReal(0.5f));
    const float white[3] = {1.0f, 1.0f, 1.0f};
    capped.Apply(white, out);
    expected.SetRgb(std::pow(0.5f, gamma), std::pow(0.5f, gamma), std::pow(0.5f, gamma));
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(out[i], expected[i], 1e-6f);

    // Invert of a channel at or above 1 gives 0.
    TextureAdjustments inverted;
    inverted.Set(String("Invert"), Variant::FromBoolean(true));
    const float bright[3] = {1.5f, 1.0f, 0.0f};
    float display[3];
    inverted.ApplyDisplay(bright, display);
    EXPECT_EQ(display[0], 0.0f);
    EXPECT_EQ(display[1], 0.0f);
    EXPECT_EQ(display[2], 1.0f);
    inverted.Apply(bright, out);
    expected.SetRgb(0.0f, 0.0f, 1.0f);
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(out[i], expected[i], 1e-6f);

    // A complement acts on a neutral record: "Red" only on band 0 of the
    // colour form and on red of the display form.
    TextureAdjustments red;
    red.Set(String("Complement"), Variant::FromText("Red"));
    red.Apply(rgb, out);
    EXPECT_FLOAT_EQ(out[0], plain[0] < 1.0f ? 1.0f - plain[0] : 0.0f);
    for (int i = 1; i < 8; ++i) EXPECT_EQ(out[i], plain[i]);
    red.ApplyDisplay(rgb, display);
    EXPECT_FLOAT_EQ(display[0], 0.8f);
    EXPECT_EQ(display[1], 0.5f);
    EXPECT_FLOAT_EQ(red.ApplyScalar(rgb), (0.8f + 0.5f + 0.8f) * 0.33333334f);
    TextureAdjustments all;
    all.Set(String("Complement"), Variant::FromText("All"));
    all.Apply(rgb, out);
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(out[i], plain[i] < 1.0f ? 1.0f - plain[i] : 0.0f);
}

TEST(TextureAdjustmentsTest, DisplayFormSteps)
{
    struct Case {
        const char* name;
        float percent;
        float in[3];
        float out[3];
    };
    const Case cases[] = {
        {"Gamma", 50.0f, {0.25f, 0.5f, 1.0f}, {0.5f, 0.70710677f, 1.0f}},       // c^(1/2)
        {"Gamma", -50.0f, {0.25f, 0.5f, 1.0f}, {0.0625f, 0.25f, 1.0f}},        // c^2
        {"Red", 50.0f, {0.2f, 0.2f, 0.2f}, {0.6f, 0.2f, 0.2f}},                // towards 1
        {"Blue", -50.0f, {0.2f, 0.2f, 0.4f}, {0.2f, 0.2f, 0.2f}},              // towards 0
        {"Saturation", 50.0f, {0.8f, 0.4f, 0.2f}, {0.8f, 0.2f, 0.1f}},
        {"Saturation", -100.0f, {0.8f, 0.4f, 0.2f}, {0.8f, 0.8f, 0.8f}},
        {"Saturation", 50.0f, {0.5f, 0.5f, 0.2f}, {0.25f, 0.5f, 0.1f}},        // ties go to the later channel
        {"Contrast", 100.0f, {0.25f, 0.5f, 0.75f}, {0.0f, 0.5f, 1.0f}},
        {"Clamp Min", 30.0f, {0.25f, 0.5f, 0.75f}, {30.0f, 30.0f, 30.0f}},     // above the maximum
    };
    for (const Case& c : cases) {
        TextureAdjustments a;
        ASSERT_TRUE(a.Set(String(c.name), Variant::FromReal(c.percent)));
        float out[3];
        a.ApplyDisplay(c.in, out);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], c.out[i], 1e-6f) << c.name << " " << c.percent << " " << i;
    }
}

}  // namespace
}  // namespace mireo
