// The named parameters of the Global Settings: conversions, refusals,
// older names, options, ranges, help texts and editor groups.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/object/MediumObject.h"
#include "core/object/ObjectStack.h"
#include "core/object/Variant.h"
#include "scene/GlobalSettings.h"
#include "scene/LocationTable.h"
#include "shading/BitmapParameters.h"

namespace mireo {
namespace {

std::string Text(const String& text) { return text.GetText(); }

Ref<GlobalSettings> NewSettings()
{
    Ref<GlobalSettings> settings;
    settings.InitNew(new GlobalSettings());
    settings->Reset();
    return settings;
}

std::string ReadText(GlobalSettings& settings, const char* name)
{
    Variant value;
    EXPECT_TRUE(settings.GetParameter(String(name), value, nullptr)) << name;
    String text;
    value.ToString(text, true);
    return Text(text);
}

float ReadReal(GlobalSettings& settings, const char* name)
{
    Variant value;
    EXPECT_TRUE(settings.GetParameter(String(name), value, nullptr)) << name;
    float out = -1.0f;
    EXPECT_TRUE(value.GetReal(out)) << name;
    return out;
}

bool Write(GlobalSettings& settings, const char* name, const Variant& value)
{
    return settings.SetParameter(String(name), value, nullptr);
}

TEST(GlobalSettingsParameters, ListedNamesComeInStorageOrder)
{
    Ref<GlobalSettings> s = NewSettings();
    const StringArray names = s->GetParameterNames(nullptr);
    const char* const first[] = {"Background Color", "Illumination", "Sky Type", "IBL Type", "Sky Frame",
                                 "Sun Direction", "Turbidity", "Ozone", "Water Vapor", "Turbidity Coefficient",
                                 "Wavelength Exponent", "Linear Workflow", "Index of Refraction",
                                 "./Location/Location", "./Location/Latitude", "./Location/Longitude",
                                 "./Location/Timezone", "./Location/Date", "./Location/Time",
                                 "./Sun/Polar Angle (deg)", "./Sun/Azimuth (deg)", "Light Buffer Index", "Albedo"};
    ASSERT_GT(names.Count(), 23u);
    for (uint32_t i = 0; i < 23; ++i) {
        EXPECT_EQ(Text(names[i]), first[i]);
    }
    // Each map: its file name first, its own names last, "Enable" for all
    // but the illumination map; every listed name reads back.
    EXPECT_EQ(Text(names[23]), "./Illumination Mapping/Filename");
    std::string all;
    for (const String& name : names) {
        all += Text(name) + "\n";
        Variant value;
        EXPECT_TRUE(s->GetParameter(name, value, nullptr)) << Text(name);
    }
    EXPECT_NE(all.find("./Illumination Mapping/Intensity\n./Illumination Mapping/Rotation\n./Background Mapping/"),
              std::string::npos);
    EXPECT_EQ(all.find("./Illumination Mapping/Enable"), std::string::npos);
    EXPECT_NE(all.find("./Refraction Mapping/Rotation\n./Refraction Mapping/Enable\n"), std::string::npos);
    const size_t background = all.find("./Background Mapping/Filename");
    const size_t reflection = all.find("./Reflection Mapping/Filename");
    const size_t refraction = all.find("./Refraction Mapping/Filename");
    EXPECT_LT(background, reflection);
    EXPECT_LT(reflection, refraction);
    EXPECT_TRUE(Text(names[names.Count() - 1]) == "./Refraction Mapping/Enable");
}

TEST(GlobalSettingsParameters, WrittenValuesReadBackConverted)
{
    struct Case {
        const char* name;
        Variant written;
        const char* read;  // as value editors show it
    };
    const Case cases[] = {
        {"Illumination", Variant::FromText("Physical Sky"), "Physical Sky"},
        {"Sky Type", Variant::FromText("Sun Only"), "Sun Only"},
        {"IBL Type", Variant::FromText("Sun+IBL"), "Sun+IBL"},
        {"Turbidity", Variant::FromReal(4.5f), "4.5"},
        {"Ozone", Variant::FromText("0.3"), "0.3"},
        {"Water Vapor", Variant::FromInteger(3), "3"},
        {"Turbidity Coefficient", Variant::FromText("not a number"), "0"},
        {"Wavelength Exponent", Variant::FromBoolean(true), "1"},
        {"Linear Workflow", Variant::FromInteger(0), "false"},
        {"Index of Refraction", Variant::FromReal(1.33f), "1.33"},
        {"./Location/Latitude", Variant::FromReal(45.5f), "45.5"},
        {"./Location/Longitude", Variant::FromReal(-73.5f), "-73.5"},
        {"./Location/Timezone", Variant::FromInteger(-5), "GT-05"},
        {"./Location/Timezone", Variant::FromInteger(10), "GT+10"},
        {"./Location/Timezone", Variant::FromInteger(0), "GT+00"},
        {"./Location/Timezone", Variant::FromText("GT-11"), "GT-11"},
        {"./Location/Timezone", Variant::FromText("GT+03"), "GT+03"},
        {"./Location/Date", Variant::FromText("24/12/2015"), "24/12/2015"},
        {"./Location/Date", Variant::FromText("0/0/2016"), "1/1/2016"},
        {"./Location/Time", Variant::FromText("7:5:3"), "07:05:03"},
        {"Light Buffer Index", Variant::FromInteger(70000), "4464"},
        {"Albedo", Variant::FromReal(1.7f), "1"},
        {"Albedo", Variant::FromReal(-0.2f), "0"},
        {"Sky Intensity", Variant::FromReal(2.5f), "2.5"},
        {"./Illumination Mapping/Intensity", Variant::FromReal(3.0f), "3"},
        {"./Background Mapping/Wrapping", Variant::FromText("Tile"), "Tile"},
        {"./Reflection Mapping/Enable", Variant::FromBoolean(true), "true"},
        {"./Refraction Mapping/Rotation", Variant::FromReal(400.0f), "400"},
    };
    Ref<GlobalSettings> s = NewSettings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Write(*s, c.name, c.written));
        EXPECT_EQ(ReadText(*s, c.name), c.read);
    }
    // "Intensity" and "Sky Intensity" are the illumination map's intensity.
    EXPECT_EQ(s->intensity[GlobalSettings::Illumination], 3.0f);
    EXPECT_EQ(ReadReal(*s, "Sky Intensity"), 3.0f);
    EXPECT_EQ(ReadReal(*s, "Intensity"), 3.0f);
    EXPECT_EQ(s->date[0], 2016u);
    EXPECT_EQ(s->timeZone, 3);
    Variant zone;
    ASSERT_TRUE(s->GetParameter(String("./Location/Timezone (GT)"), zone, nullptr));
    EXPECT_EQ(zone.IntegerValue(), 3);
}

TEST(GlobalSettingsParameters, RefusedValuesChangeNothing)
{
    struct Case {
        const char* name;
        Variant written;
    };
    const Case cases[] = {
        {"Illumination", Variant::FromText("Sunny")},
        {"Illumination", Variant::FromInteger(2)},
        {"Sky Type", Variant::FromText("sun+sky")},
        {"IBL Type", Variant::FromText("")},
        {"./Illumination Mapping/Wrapping", Variant::FromText("Cylinder")},
        {"./Illumination Mapping/Enable", Variant::FromBoolean(true)},
        {"Sun Direction", Variant::FromText("1 2")},
        {"Sun Direction", Variant::FromText("0 0 0")},
        {"Sun Direction", Variant::FromText("nan 0 1")},
        {"Sky Frame", Variant::FromText("1 0 0 0 0 1")},
        {"Sky Frame", Variant::FromInteger(3)},
        {"Sky Frame", Variant::FromText("1 0 0 0 0 1 0 0 0 0 0 0")},
        {"./Location/Timezone", Variant::FromText("GT")},
        {"./Location/Timezone", Variant::FromText("GT+x")},
        {"./Location/Timezone", Variant::FromBoolean(true)},
        {"./Location/Date", Variant::FromInteger(24)},
        {"./Location/Time", Variant::FromReal(7.0f)},
        {"Background Color", Variant::FromText("1 2")},
        {"Background Color", Variant::FromReal(1.0f)},
        {"Background Type", Variant::FromText("Cloudy")},
        {"Filename", Variant::FromText("a.hdr")},
        {"No Such Name", Variant::FromReal(1.0f)},
    };
    Ref<GlobalSettings> s = NewSettings();
    const StringArray names = s->GetParameterNames(nullptr);
    const auto snapshot = [&]() {
        std::string all;
        for (const String& name : names) {
            Variant value;
            s->GetParameter(name, value, nullptr);
            String text;
            value.ToString(text, true);
            all += Text(name) + "=" + Text(text) + "\n";
        }
        return all;
    };
    const std::string before = snapshot();
    for (const Case& c : cases) {
        EXPECT_FALSE(Write(*s, c.name, c.written)) << c.name;
    }
    EXPECT_EQ(snapshot(), before);
    Variant value;
    EXPECT_FALSE(s->GetParameter(String("./Illumination Mapping/Enable"), value, nullptr));
    EXPECT_FALSE(s->GetParameter(String("Background Type"), value, nullptr));
    EXPECT_FALSE(s->GetParameter(String("illumination"), value, nullptr));
    // A code outside the six wrappings does not read.
    s->wrapping[GlobalSettings::Background] = 9;
    EXPECT_FALSE(s->GetParameter(String("./Background Mapping/Wrapping"), value, nullptr));
}

TEST(GlobalSettingsParameters, SunDirectionAndAnglesAgree)
{
    Ref<GlobalSettings> s = NewSettings();
    ASSERT_TRUE(Write(*s, "Sun Direction", Variant::FromText("0 0 1")));
    EXPECT_NEAR(ReadReal(*s, "./Sun/Polar Angle (deg)"), 0.0f, 1e-4f);
    ASSERT_TRUE(Write(*s, "Sun Direction", Variant::FromText("1 0 0")));
    EXPECT_NEAR(ReadReal(*s, "./Sun/Polar Angle (deg)"), 90.0f, 1e-3f);
    EXPECT_NEAR(ReadReal(*s, "./Sun/Azimuth (deg)"), -90.0f, 1e-3f);

    // Any length: the unit vector reads back.
    ASSERT_TRUE(Write(*s, "Sun Direction", Variant::FromText("2 -4 4")));
    float d[3] = {};
    ASSERT_EQ(std::sscanf(ReadText(*s, "Sun Direction").c_str(), "%f %f %f", &d[0], &d[1], &d[2]), 3);
    EXPECT_NEAR(d[0], 1.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(d[1], -2.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(d[2], 2.0f / 3.0f, 1e-5f);

    // Angles in degrees move the sun and the derived sky.
    const float zenithBefore = s->physicalSky.zenith[2];
    ASSERT_TRUE(Write(*s, "./Sun/Polar Angle (deg)", Variant::FromReal(60.0f)));
    ASSERT_TRUE(Write(*s, "./Sun/Azimuth (deg)", Variant::FromReal(30.0f)));
    EXPECT_NEAR(s->physicalSky.sunPolarAngle, 1.0471976f, 1e-5f);
    EXPECT_NEAR(s->physicalSky.sunAzimuth, 0.5235988f, 1e-5f);
    EXPECT_NE(s->physicalSky.zenith[2], zenithBefore);
}

TEST(GlobalSettingsParameters, ColourAndFrameTakeValuesAndTexts)
{
    Ref<GlobalSettings> s = NewSettings();
    ASSERT_TRUE(Write(*s, "Background Color", Variant::FromText("0.5 1 0")));
    EXPECT_EQ(s->backgroundColor[0], 0.5f);
    EXPECT_NEAR(s->linearBackgroundColor[0], std::pow(0.5f, 2.2f), 1e-6f);
    ASSERT_TRUE(Write(*s, "Background Color", Variant::FromRgb(0.25f, 0.5f, 0.75f)));
    Variant colour;
    ASSERT_TRUE(s->GetParameter(String("Background Color"), colour, nullptr));
    EXPECT_EQ(colour.GetRgb().blue, 0.75f);

    // Twelve numbers by rows; the z axis is kept and the frame made orthonormal.
    ASSERT_TRUE(Write(*s, "Sky Frame", Variant::FromText("2 0 0 1  0 0 3 2  0 -1 0 3")));
    EXPECT_EQ(s->frame.mode, FrameMode::Orthonormal);
    EXPECT_NEAR(s->frame.axisZ[1], 1.0f, 1e-6f);
    EXPECT_NEAR(s->frame.axisX[0], 1.0f, 1e-6f);
    EXPECT_EQ(s->frame.origin[2], 3.0f);
    Variant frame;
    ASSERT_TRUE(s->GetParameter(String("Sky Frame"), frame, nullptr));
    EXPECT_EQ(frame.GetTransform().origin[1], 2.0f);
}

TEST(GlobalSettingsParameters, OlderNamesSetModesAndWrappings)
{
    struct Case {
        const char* text;
        uint32_t illumination;
        uint32_t illuminationWrapping;
        uint32_t backgroundWrapping;
    };
    const Case cases[] = {
        {"Sky Probe", GlobalSettings::IlluminationImageBased, WrapAngularProbe, WrapSpherical},
        {"Background Tiled Image", GlobalSettings::IlluminationNone, WrapSpherical, WrapTile},
        {"Sky Sphere", GlobalSettings::IlluminationImageBased, WrapHemispherical, WrapSpherical},
        {"Sky Color", GlobalSettings::IlluminationDome, WrapSpherical, WrapSpherical},
        {"Physical Sky", GlobalSettings::IlluminationPhysicalSky, WrapSpherical, WrapSpherical},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Ref<GlobalSettings> s = NewSettings();
        ASSERT_TRUE(Write(*s, "Background Type", Variant::FromText(c.text)));
        EXPECT_EQ(s->illumination, c.illumination);
        EXPECT_EQ(s->wrapping[GlobalSettings::Illumination], c.illuminationWrapping);
        EXPECT_EQ(s->wrapping[GlobalSettings::Background], c.backgroundWrapping);
        EXPECT_FALSE(s->mapEnabled[GlobalSettings::Background]);
    }
    Ref<GlobalSettings> s = NewSettings();
    EXPECT_FALSE(Write(*s, "Background Type", Variant::FromInteger(1)));
    // The older common wrapping: the illumination map takes a direction mapping.
    EXPECT_TRUE(Write(*s, "Wrapping", Variant::FromText("Tile")));
    EXPECT_EQ(s->wrapping[GlobalSettings::Background], uint32_t(WrapTile));
    EXPECT_EQ(s->wrapping[GlobalSettings::Illumination], uint32_t(WrapSpherical));
    EXPECT_TRUE(Write(*s, "Wrapping", Variant::FromText("Angular Probe")));
    EXPECT_EQ(s->wrapping[GlobalSettings::Illumination], uint32_t(WrapAngularProbe));
    EXPECT_TRUE(Write(*s, "Wrapping", Variant::FromText("Cube")));
    EXPECT_EQ(s->wrapping[GlobalSettings::Background], uint32_t(WrapAngularProbe));
}

TEST(GlobalSettingsParameters, MapRotationIsTheMapsOwn)
{
    Ref<GlobalSettings> s = NewSettings();
    ASSERT_TRUE(Write(*s, "./Illumination Mapping/Rotation", Variant::FromReal(90.0f)));
    EXPECT_EQ(s->rotation[GlobalSettings::Illumination], 90.0f);
    EXPECT_EQ(ReadReal(*s, "./Illumination Mapping/Rotation"), 90.0f);
    // The bitmap's own rotation is another setting and stays.
    Variant bitmapRotation;
    ASSERT_TRUE(BitmapParameters::Get(s->maps[GlobalSettings::Illumination], String("Rotation"), bitmapRotation,
                                      nullptr));
    float own = -1.0f;
    EXPECT_TRUE(bitmapRotation.GetReal(own));
    EXPECT_EQ(own, 0.0f);
    // Bitmap parameters go to the map's bitmap evaluator.
    ASSERT_TRUE(Write(*s, "./Background Mapping/UV Scale X", Variant::FromReal(2.0f)));
    EXPECT_EQ(ReadReal(*s, "./Background Mapping/UV Scale X"), 2.0f);
    EXPECT_NE(ReadReal(*s, "./Reflection Mapping/UV Scale X"), 2.0f);
}

TEST(GlobalSettingsParameters, OptionsRangesAndHelp)
{
    Ref<GlobalSettings> s = NewSettings();
    const auto options = [&](const char* name) {
        std::string all;
        for (const String& option : s->GetParameterOptions(String(name), nullptr)) {
            all += Text(option) + ",";
        }
        return all;
    };
    EXPECT_EQ(options("Illumination"), "None,Dome,Image Based Lighting,Physical Sky,");
    EXPECT_EQ(options("Sky Type"), "Sun+Sky,Sky Only,");
    EXPECT_EQ(options("IBL Type"), "Sun+IBL,IBL Only,");
    EXPECT_EQ(options("./Background Mapping/Wrapping"), "Spherical,Hemispherical,Angular Probe,Center,Tile,Fit,");
    EXPECT_EQ(options("./Reflection Mapping/Wrapping"), "Spherical,Hemispherical,Angular Probe,");
    EXPECT_EQ(options("Turbidity"), "");
    const StringArray zones = s->GetParameterOptions(String("./Location/Timezone"), nullptr);
    ASSERT_EQ(zones.Count(), 25u);
    EXPECT_EQ(Text(zones[0]), "GT-12");
    EXPECT_EQ(Text(zones[12]), "GT+00");
    EXPECT_EQ(Text(zones[24]), "GT+12");

    struct Range {
        const char* name;
        bool has;
        float minimum, maximum;
    };
    for (const Range& r : {Range{"./Illumination Mapping/Rotation", true, 0.0f, 360.0f},
                           Range{"./Sun/Polar Angle (deg)", true, 0.0f, 90.0f},
                           Range{"./Sun/Azimuth (deg)", true, -180.0f, 180.0f},
                           Range{"Turbidity", false, 0.0f, 0.0f}}) {
        float minimum = 0.0f, maximum = 0.0f, step = 0.0f;
        EXPECT_EQ(s->GetParameterRange(String(r.name), minimum, maximum, step, nullptr), r.has) << r.name;
        if (r.has) {
            EXPECT_EQ(minimum, r.minimum) << r.name;
            EXPECT_EQ(maximum, r.maximum) << r.name;
            EXPECT_EQ(step, 1.0f) << r.name;
        }
    }
    EXPECT_EQ(Text(s->GetParameterHelp(String("Turbidity"), nullptr)),
              "The sky turbidity factor used in physical sky calculations.");
    const std::string colourHelp = Text(s->GetParameterHelp(String("Background Color"), nullptr));
    EXPECT_EQ(colourHelp.substr(colourHelp.size() - 20), "e \"Background Type\".");
    EXPECT_EQ(Text(s->GetParameterHelp(String("Sky Frame"), nullptr)).back(), ')');
    EXPECT_EQ(Text(s->GetParameterHelp(String("Ozone"), nullptr)), "");
}

TEST(GlobalSettingsParameters, EditorGroupsAddTheMediumsGroups)
{
    Ref<GlobalSettings> s = NewSettings();
    ASSERT_EQ(s->GetUiGroupCount(), 7u);
    const char* const groups[] = {"Physical Sky",       "Location/Time",      "Image Based Lighting",
                                  "Background Mapping", "Reflection Mapping", "Refraction Mapping",
                                  "Sun Position"};
    const uint32_t sizes[] = {7, 6, 5, 5, 5, 5, 2};
    for (uint32_t g = 0; g < 7; ++g) {
        EXPECT_EQ(Text(s->GetUiGroupName(g)), groups[g]);
        EXPECT_EQ(s->GetUiGroupSize(g), sizes[g]);
        EXPECT_EQ(Text(s->GetUiItemName(g, sizes[g])), "");
    }
    EXPECT_EQ(Text(s->GetUiItemName(0, 6)), "Albedo");
    EXPECT_EQ(s->GetUiItemFlags(0, 6).first, 65u);
    EXPECT_EQ(s->GetUiItemFlags(0, 0).first, 1u);
    EXPECT_EQ(s->GetUiItemFlags(1, 3).first, 65u);
    EXPECT_EQ(s->GetUiItemFlags(6, 1).first, 65u);
    EXPECT_EQ(s->GetUiItemFlags(6, 1).second, 0u);
    EXPECT_EQ(Text(s->GetUiItemName(3, 0)), "./Background Mapping/Enable");
    EXPECT_EQ(Text(s->GetUiItemName(2, 1)), "./Illumination Mapping/Filename");

    // A medium with groups of its own: they follow, under its child path.
    class GroupedMedium : public MediumObject {
    public:
        uint32_t GetUiGroupCount() const override { return 1; }
        String GetUiGroupName(uint32_t) const override { return String("Fog"); }
        uint32_t GetUiGroupSize(uint32_t) const override { return 1; }
        UiItemFlags GetUiItemFlags(uint32_t, uint32_t) const override { return UiItemFlags{3, 7}; }
        String GetUiItemName(uint32_t, uint32_t) const override { return String("Density"); }
    };
    ObjectRef medium;
    medium.InitNew(new GroupedMedium());
    medium->SetName(String("Haze"));
    ASSERT_TRUE(s->SetChildByName(String("x"), medium, KindMedium));
    ASSERT_EQ(s->GetUiGroupCount(), 8u);
    EXPECT_EQ(Text(s->GetUiGroupName(7)), "Fog");
    EXPECT_EQ(s->GetUiGroupSize(7), 1u);
    EXPECT_EQ(Text(s->GetUiItemName(7, 0)), "./Medium/Haze/Density");
    EXPECT_EQ(Text(s->GetUiItemName(7, 1)), "");
    EXPECT_EQ(s->GetUiItemFlags(7, 0).second, 7u);
}

// A stack root that answers the kernel's "Mip Mapping" switch and counts
// its writes.
class MipMappingRoot : public Object {
public:
    bool GetParameterAt(const String& path, Variant& value, ObjectStack*) override
    {
        if (!(path == "Mip Mapping")) return false;
        // By reference, as a live setting may answer.
        value = Variant::InitBoolean(&mipMapping, false, true);
        return true;
    }
    bool SetParameterAt(const String& path, const Variant& value, ObjectStack*) override
    {
        if (!(path == "Mip Mapping")) return false;
        bool on = false;
        value.GetBoolean(on);
        mipMapping = on;
        ++writes;
        return true;
    }
    bool mipMapping = true;
    int writes = 0;
};

TEST(GlobalSettingsParameters, MapWritesSwitchMipMappingOffForTheirTime)
{
    Ref<GlobalSettings> s = NewSettings();
    MipMappingRoot root;
    ObjectStack stack(&root);
    EXPECT_TRUE(s->SetParameter(String("./Reflection Mapping/UV Scale Y"), Variant::FromReal(4.0f), &stack));
    EXPECT_EQ(root.writes, 2);
    EXPECT_TRUE(root.mipMapping);
    // The older background image reaches both the illumination and the background map.
    EXPECT_TRUE(s->SetParameter(String("./Background Image/UV Scale Y"), Variant::FromReal(3.0f), &stack));
    EXPECT_EQ(ReadReal(*s, "./Illumination Mapping/UV Scale Y"), 3.0f);
    EXPECT_EQ(ReadReal(*s, "./Background Mapping/UV Scale Y"), 3.0f);
    EXPECT_NE(ReadReal(*s, "./Refraction Mapping/UV Scale Y"), 3.0f);
}

// The location table is program-wide: each test leaves it as it found it.
class LocationParameter : public ::testing::Test {
protected:
    void SetUp() override { saved_ = LocationTable::Global().entries; }
    void TearDown() override { LocationTable::Global().entries = saved_; }
    Array<LocationEntry> saved_;
};

TEST_F(LocationParameter, NamedPlaceSuppliesItsSiteAndLaterValuesOverride)
{
    LocationTable& table = LocationTable::Global();
    table.Clear();
    table.AppendText("Europe\nParis        48 52' N     2 20' E  1\nTokyo 35 41' N 139 41' E 9\n");
    ASSERT_EQ(table.Count(), 2u);
    Ref<GlobalSettings> s = NewSettings();
    const StringArray options = s->GetParameterOptions(String("./Location/Location"), nullptr);
    ASSERT_EQ(options.Count(), 2u);
    EXPECT_EQ(options[0], table[0].name);

    ASSERT_TRUE(Write(*s, "./Location/Location", Variant::FromString(table[1].name)));
    EXPECT_EQ(s->location, table[1].name);
    EXPECT_NEAR(s->latitude, 35.68f, 0.01f);
    EXPECT_NEAR(s->longitude, 139.68f, 0.01f);
    EXPECT_EQ(s->timeZone, 9);

    // A name the table does not have keeps the site; the answer is still true.
    ASSERT_TRUE(Write(*s, "./Location/Location", Variant::FromText("Atlantis")));
    EXPECT_EQ(Text(s->location), "Atlantis");
    EXPECT_NEAR(s->latitude, 35.68f, 0.01f);
    EXPECT_EQ(s->timeZone, 9);

    // Stored order: the explicit site comes after the name and wins.
    ASSERT_TRUE(Write(*s, "./Location/Location", Variant::FromString(table[0].name)));
    ASSERT_TRUE(Write(*s, "./Location/Latitude", Variant::FromReal(10.0f)));
    EXPECT_EQ(s->latitude, 10.0f);
    EXPECT_NEAR(s->longitude, 2.33f, 0.01f);
}

}  // namespace
}  // namespace mireo
