#include <gtest/gtest.h>

#include "core/object/MediumObject.h"
#include "core/object/Appearance.h"
#include "scene/GlobalSettings.h"
#include "core/object/BitmapEntry.h"

namespace mireo {
namespace {

Ref<GlobalSettings> NewSettings()
{
    Ref<GlobalSettings> settings;
    settings.InitNew(new GlobalSettings());
    settings->Reset();
    return settings;
}

TEST(GlobalSettingsObject, ResetDefaultsKeepTheLocationName)
{
    Ref<GlobalSettings> s = NewSettings();
    s->location = "Zagreb";
    s->latitude = 45.8f;
    s->timeZone = 1;
    s->illumination = GlobalSettings::IlluminationPhysicalSky;
    s->mapEnabled[GlobalSettings::Reflection] = true;
    s->frame.origin[2] = 3.0f;
    s->skyPortal = 1;
    s->Reset();
    EXPECT_EQ(s->location, "Zagreb");
    EXPECT_EQ(s->latitude, 0.0f);
    EXPECT_EQ(s->timeZone, 0);
    EXPECT_EQ(s->illumination, uint32_t(GlobalSettings::IlluminationNone));
    EXPECT_EQ(s->skyType, 0u);
    EXPECT_EQ(s->iblType, 1u);
    EXPECT_FALSE(s->mapEnabled[GlobalSettings::Reflection]);
    EXPECT_EQ(s->wrapping[GlobalSettings::Background], uint32_t(WrapSpherical));
    EXPECT_EQ(s->frame.origin[2], 0.0f);
    EXPECT_EQ(s->skyPortal, 0);
    EXPECT_EQ(s->FormatTime(), "12:00:00");
    EXPECT_EQ(s->date[0], 2014u);
    EXPECT_EQ(s->physicalSky.sunPolarAngle, 0.0f);
    EXPECT_TRUE(s->linearWorkflow);
}

TEST(GlobalSettingsObject, MediumIsTheOnlyChild)
{
    Ref<GlobalSettings> s = NewSettings();
    EXPECT_EQ(s->GetChildCount(), 1u);
    EXPECT_EQ(s->GetChildName(1), "");
    EXPECT_EQ(s->GetChildName(0), "./Medium/Medium");
    ObjectRef material;
    material.InitNew(new Appearance());
    EXPECT_EQ(s->SetChildByName("./Medium/", material, KindAppearance), nullptr);
    EXPECT_EQ(s->SetChildByName("./Medium/", ObjectRef(), KindMedium), nullptr);
    ObjectRef medium;
    medium.InitNew(new MediumObject());
    medium->SetName("Fog");
    EXPECT_EQ(s->SetChildByName("whatever", medium, KindMedium), &s->medium);
    EXPECT_EQ(s->GetChildName(0), "./Medium/Fog");

    // Without a registry only "Reset" is offered; it needs the right name.
    const StringArray messages = s->GetMessageNames(nullptr);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages[0], "./Medium/Fog/Reset");
    EXPECT_FALSE(s->Message("./Medium/Mist/Reset", nullptr));
    EXPECT_TRUE(s->medium);
    EXPECT_FALSE(s->Message("./Medium/Fog/Set Standard Medium", nullptr));
    EXPECT_FALSE(s->Message("./Material/Fog/Reset", nullptr));
    EXPECT_TRUE(s->Message("./Medium/Fog/Reset", nullptr));
    EXPECT_FALSE(s->medium);
    // An empty slot gets a base medium first, named "Medium".
    EXPECT_TRUE(s->Message("./Medium/Medium/Reset", nullptr));
}

TEST(GlobalSettingsObject, CloneSharesImagesButNotTheMedium)
{
    Ref<GlobalSettings> s = NewSettings();
    s->SetName("Sky");
    s->illumination = GlobalSettings::IlluminationDome;
    s->location = "Split";
    Ref<BitmapEntry> image;
    image.InitNew(new BitmapEntry());
    s->maps[GlobalSettings::Illumination].entry = image;
    s->medium.InitNew(new MediumObject());
    ObjectRef copy;
    s->Clone(copy);
    ASSERT_TRUE(copy);
    auto& c = static_cast<GlobalSettings&>(*copy);
    EXPECT_EQ(c.GetLabelConst(), "Sky");
    EXPECT_EQ(c.illumination, uint32_t(GlobalSettings::IlluminationDome));
    EXPECT_EQ(c.location, "Split");
    EXPECT_EQ(c.maps[GlobalSettings::Illumination].entry.Get(), image.Get());
    ASSERT_TRUE(c.medium);
    EXPECT_NE(c.medium.Get(), s->medium.Get());
    ASSERT_TRUE(c.mediumAppearance);
    EXPECT_NE(c.mediumAppearance.Get(), s->mediumAppearance.Get());
}

}  // namespace
}  // namespace mireo
