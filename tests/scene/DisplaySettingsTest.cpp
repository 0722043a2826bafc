#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object/Variant.h"
#include "scene/Display.h"
#include "scene/StandardCamera.h"

namespace mireo {
namespace {

std::vector<std::string> Names(Display& display)
{
    std::vector<std::string> out;
    for (const String& name : display.GetParameterNames(nullptr)) {
        out.emplace_back(name.GetText());
    }
    return out;
}

Variant Get(Display& display, const char* name)
{
    Variant value;
    EXPECT_TRUE(display.GetParameter(String(name), value, nullptr)) << name;
    return value;
}

std::string Text(Display& display, const char* name)
{
    return Get(display, name).GetString().GetText();
}

bool Set(Display& display, const char* name, const Variant& value)
{
    return display.SetParameter(String(name), value, nullptr);
}

TEST(DisplaySettings, ANewDisplayListsTheFixedNamesThenTheBlendingNames)
{
    Display display;
    const std::vector<std::string> expected = {
        "Filter", "Balance", "Burn", "Bloom", "Glare", "Vignetting", "Chroma", "Contrast", "Enable CRF",
        "Sharpness", "Burn Weight", "Glare Blades", "Bloom Weight", "Bloom Radius", "Vignetting Weight",
        "Chroma Weight", "Contrast Weight", "Temperature", "Gamma", "Brightness", "ISO", "Shutter Speed",
        "f-number", "Focus Distance", "Min Z (m)", "Max Z (m)", "CRF File", "False Color", "Min Il-Lum",
        "Max Il-Lum", "Rois", "./Blending/Total Frames", "./Blending/Start Frame", "./Blending/End Frame",
        "./Blending/Current Frame", "./Blending/Begin Frames"};
    EXPECT_EQ(Names(display), expected);
}

TEST(DisplaySettings, ResetRestoresEveryDefault)
{
    Display display;
    // Change every setting first, then reset.
    for (const String& name : display.GetParameterNames(nullptr)) {
        Variant value;
        ASSERT_TRUE(display.GetParameter(name, value, nullptr));
        switch (value.GetKind()) {
        case VariantKind::Boolean: display.SetParameter(name, Variant::FromBoolean(!value.BooleanValue()), nullptr); break;
        case VariantKind::Real: display.SetParameter(name, Variant::FromReal(value.RealValue() + 3.0f), nullptr); break;
        default: break;
        }
    }
    display.SetParameter(String("Glare Blades"), Variant::FromInteger(9), nullptr);
    display.fastGamma = true;
    display.reduction = 7;
    display.Reset();

    struct Case {
        const char* name;
        float value;  // booleans as 0 or 1
    };
    const Case cases[] = {
        {"Filter", 1},         {"Balance", 0},          {"Burn", 1},            {"Bloom", 0},
        {"Glare", 1},          {"Vignetting", 0},       {"Chroma", 0},          {"Contrast", 0},
        {"Enable CRF", 0},     {"False Color", 0},      {"Sharpness", 0.5f},    {"Burn Weight", 0.1f},
        {"Bloom Weight", 0.2f}, {"Bloom Radius", 0.04f}, {"Vignetting Weight", 0.2f}, {"Chroma Weight", 0.2f},
        {"Contrast Weight", 0.2f}, {"Temperature", 6500}, {"Gamma", 2.2f},     {"Brightness", 1},
        {"ISO", 100},          {"Shutter Speed", 250},  {"f-number", 5.6f},     {"Focus Distance", 1},
        {"Min Z (m)", 0},      {"Max Z (m)", 10},       {"Min Il-Lum", 0},      {"Max Il-Lum", 15000},
    };
    for (const Case& c : cases) {
        const Variant value = Get(display, c.name);
        if (value.GetKind() == VariantKind::Boolean) {
            EXPECT_EQ(value.BooleanValue() != 0, c.value != 0.0f) << c.name;
        } else {
            EXPECT_EQ(value.GetKind(), VariantKind::Real) << c.name;
            EXPECT_FLOAT_EQ(value.RealValue(), c.value) << c.name;
        }
    }
    EXPECT_EQ(Get(display, "Glare Blades").IntegerValue(), 6);
    EXPECT_EQ(Get(display, "CRF File").GetKind(), VariantKind::File);
    EXPECT_TRUE(Get(display, "CRF File").GetFileName().IsEmpty());
    EXPECT_TRUE(display.dither);
    EXPECT_TRUE(display.finalImage);
    EXPECT_FALSE(display.fastGamma);
    EXPECT_FALSE(display.flipRows);
    EXPECT_EQ(display.reduction, 0u);
    EXPECT_FLOAT_EQ(display.filmWidth, 0.025f);
    EXPECT_FLOAT_EQ(display.focalLength, 0.025f);
}

TEST(DisplaySettings, SettingConvertsValuesAndUnknownNamesAreRefused)
{
    Display display;
    // Reals from text and integers; "Filter" stores 1 or 0.
    EXPECT_TRUE(Set(display, "Gamma", Variant::FromText("1.8")));
    EXPECT_FLOAT_EQ(display.gamma, 1.8f);
    EXPECT_TRUE(Set(display, "ISO", Variant::FromInteger(400)));
    EXPECT_FLOAT_EQ(display.iso, 400.0f);
    display.filterKind = 3;
    EXPECT_TRUE(Get(display, "Filter").BooleanValue());
    EXPECT_TRUE(Set(display, "Filter", Variant::FromBoolean(false)));
    EXPECT_EQ(display.filterKind, 0);
    // A value that does not convert stores 0 and still succeeds.
    EXPECT_TRUE(Set(display, "Brightness", Variant::FromRgb(1, 2, 3)));
    EXPECT_FLOAT_EQ(display.brightness, 0.0f);
    // Names are exact and case-sensitive.
    Variant value = Variant::FromInteger(42);
    EXPECT_FALSE(display.GetParameter(String("gamma"), value, nullptr));
    EXPECT_FALSE(Set(display, "Nothing", Variant::FromInteger(1)));
    // An unknown blending name answers true and leaves the value alone.
    EXPECT_TRUE(display.GetParameter(String("./Blending/Whatever"), value, nullptr));
    EXPECT_EQ(value.IntegerValue(), 42);
    EXPECT_TRUE(Set(display, "./Blending/Whatever", Variant::FromInteger(1)));
}

TEST(DisplaySettings, FrameWeightsAreCreatedGrownAndListed)
{
    Display display;
    EXPECT_TRUE(Set(display, "./Blending/Begin Frames", Variant::FromBoolean(true)));
    EXPECT_TRUE(Set(display, "./Blending/Frame 5/Weight 2", Variant::FromText("0.5 1 0 0 1")));
    const FrameWeights* entry = display.frameWeights.Find(5);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->Count(), 3u);
    for (uint32_t j = 0; j < 2; ++j) {
        EXPECT_EQ(entry->flags[j], 1);
        EXPECT_FLOAT_EQ(entry->weights[j], 1.0f);
        EXPECT_FLOAT_EQ(entry->colours[j * 3 + 1], 1.0f);
    }
    EXPECT_FLOAT_EQ(entry->weights[2], 0.5f);
    EXPECT_FLOAT_EQ(entry->colours[6], 1.0f);
    EXPECT_FLOAT_EQ(entry->colours[7], 0.0f);
    EXPECT_FLOAT_EQ(entry->colours[8], 0.0f);
    EXPECT_EQ(Text(display, "./Blending/Frame 5/Weight 2"), "0.5 1 0 0 1");
    // Values the text leaves out are 1.
    EXPECT_TRUE(Set(display, "./Blending/Frame 5/Weight 0", Variant::FromText("0.25")));
    EXPECT_EQ(Text(display, "./Blending/Frame 5/Weight 0"), "0.25 1 1 1 1");

    const std::vector<std::string> names = Names(display);
    EXPECT_EQ(names.size(), 36u + 3u);
    EXPECT_EQ(names.back(), "./Blending/Frame 5/Weight 2");

    // A bad element part fails but leaves the frame's entry.
    EXPECT_FALSE(Set(display, "./Blending/Frame 9/Weight x", Variant::FromText("1")));
    EXPECT_NE(display.frameWeights.Find(9), nullptr);
    // Asking for millions of elements is refused.
    EXPECT_FALSE(Set(display, "./Blending/Frame 5/Weight 4000000000", Variant::FromText("1")));
    EXPECT_EQ(display.frameWeights.Find(5)->Count(), 3u);
    // Reading missing entries fails; a non-text value changes nothing.
    Variant value;
    EXPECT_FALSE(display.GetParameter(String("./Blending/Frame 5/Weight 3"), value, nullptr));
    EXPECT_FALSE(display.GetParameter(String("./Blending/Frame 6/Weight 0"), value, nullptr));
    EXPECT_TRUE(Set(display, "./Blending/Frame 7/Weight 0", Variant::FromInteger(1)));
    EXPECT_EQ(display.frameWeights.Find(7), nullptr);

    EXPECT_TRUE(Set(display, "./Blending/Current Frame", Variant::FromInteger(12)));
    EXPECT_EQ(Get(display, "./Blending/Current Frame").IntegerValue(), 12);
    EXPECT_TRUE(Set(display, "./Blending/Begin Frames", Variant::FromBoolean(true)));
    EXPECT_TRUE(display.frameWeights.IsEmpty());
}

TEST(DisplaySettings, RegionsOfInterest)
{
    Display display;
    EXPECT_TRUE(Set(display, "Rois", Variant::FromInteger(2)));
    EXPECT_TRUE(Set(display, "Roi 1", Variant::FromText("1 2 3 4")));
    EXPECT_EQ(Text(display, "Roi 1"), "1 2 3 4");
    Variant value;
    EXPECT_FALSE(display.GetParameter(String("Roi 3"), value, nullptr));
    // Setting past the end grows the list with zero records.
    EXPECT_TRUE(Set(display, "Roi 3", Variant::FromText("-5 6 7 8")));
    EXPECT_EQ(Get(display, "Rois").IntegerValue(), 4);
    EXPECT_EQ(Text(display, "Roi 2"), "0 0 0 0");
    EXPECT_EQ(Text(display, "Roi 1"), "1 2 3 4");
    std::vector<std::string> names = Names(display);
    EXPECT_EQ(names[31], "Roi 0");
    EXPECT_EQ(names[34], "Roi 3");
    // Bad texts, non-text values and absurd counts are refused.
    EXPECT_FALSE(Set(display, "Roi 0", Variant::FromText("left")));
    EXPECT_FALSE(Set(display, "Roi 0", Variant::FromInteger(1)));
    EXPECT_FALSE(Set(display, "Roi x", Variant::FromText("1 2 3 4")));
    EXPECT_FALSE(Set(display, "Rois", Variant::FromInteger(2000000000)));
    EXPECT_FALSE(Set(display, "Roi 4000000000", Variant::FromText("1 2 3 4")));
    EXPECT_EQ(display.rois.Count(), 4u);
    // A negative count empties the list, as does 0.
    EXPECT_TRUE(Set(display, "Rois", Variant::FromInteger(-3)));
    EXPECT_EQ(display.rois.Count(), 0u);
    EXPECT_EQ(Names(display).size(), 36u);
}

TEST(DisplaySettings, ResetAndCopyKeepBlendingWhileCloneTakesIt)
{
    Display source;
    Set(source, "Rois", Variant::FromInteger(1));
    Set(source, "Roi 0", Variant::FromText("1 2 3 4"));
    Set(source, "./Blending/Frame 2/Weight 0", Variant::FromText("0.5"));
    Set(source, "./Blending/Total Frames", Variant::FromInteger(40));
    Set(source, "Gamma", Variant::FromReal(1.5f));
    source.SetName(String("Kept label"));

    source.Reset();
    EXPECT_EQ(source.rois.Count(), 1u);
    EXPECT_EQ(source.frameWeights.Count(), 1u);
    EXPECT_EQ(source.totalFrames, 40u);
    Set(source, "Gamma", Variant::FromReal(1.5f));

    Display copy;
    copy.CopyFrom(source);
    EXPECT_FLOAT_EQ(copy.gamma, 1.5f);
    EXPECT_EQ(copy.rois.Count(), 0u);
    EXPECT_TRUE(copy.frameWeights.IsEmpty());
    EXPECT_EQ(copy.totalFrames, 100u);

    ObjectRef clone;
    source.Clone(clone);
    ASSERT_TRUE(clone);
    Display& cloned = static_cast<Display&>(*clone);
    EXPECT_FLOAT_EQ(cloned.gamma, 1.5f);
    EXPECT_EQ(Text(cloned, "Roi 0"), "1 2 3 4");
    EXPECT_EQ(Text(cloned, "./Blending/Frame 2/Weight 0"), "0.5 1 1 1 1");
    EXPECT_EQ(cloned.totalFrames, 40u);
    EXPECT_TRUE(cloned.GetLabelConst().IsEmpty());
    // The clone's key frames are its own.
    Set(cloned, "./Blending/Frame 2/Weight 0", Variant::FromText("0.1"));
    EXPECT_EQ(Text(source, "./Blending/Frame 2/Weight 0"), "0.5 1 1 1 1");
}

TEST(DisplaySettings, UpdateFromCameraTakesFilmAndFocusOnly)
{
    Display display;
    display.UpdateFromCamera(nullptr, 0.0f);
    EXPECT_FLOAT_EQ(display.focusDistance, 1.0f);
    EXPECT_FLOAT_EQ(display.filmWidth, 0.025f);

    ObjectRef camera;
    camera.InitNew(new StandardCamera());
    auto& standard = static_cast<StandardCamera&>(*camera);
    standard.SetFilmSize(0.036f, 0.024f, 0.035f);
    standard.SetFocusDistance(4.5f);
    standard.SetShutterTime(0.5f);
    display.UpdateFromCamera(&camera, 0.0f);
    EXPECT_FLOAT_EQ(display.filmWidth, 0.036f);
    EXPECT_FLOAT_EQ(display.filmHeight, 0.024f);
    EXPECT_FLOAT_EQ(display.focalLength, 0.035f);
    EXPECT_FLOAT_EQ(display.focusDistance, 4.5f);
    EXPECT_FLOAT_EQ(display.shutterSpeed, 250.0f);
}

}  // namespace
}  // namespace mireo
