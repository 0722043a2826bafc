#include "shading/GlobalCoordinatesTexture.h"

#include <gtest/gtest.h>

#include "core/object/Variant.h"
#include "shading/BitmapTexture.h"

namespace mireo {
namespace {

std::string TextOf(const Variant& value)
{
    String type, text;
    value.ToText(type, text);
    return text.GetText();
}

TEST(GlobalCoordinatesTextureTest, PassesEveryParameterToTheEditedTexture)
{
    ObjectRef edited;
    edited.InitNew(new BitmapTexture());
    GlobalCoordinatesTexture proxy(edited);
    EXPECT_TRUE(proxy.GetClassName().EqualsExact("Global Coordinates Texture"));
    EXPECT_EQ(proxy.GetParameterNames(nullptr).Count(), 0u);
    EXPECT_TRUE(proxy.GetRevision().EqualsExact(""));

    ASSERT_TRUE(proxy.SetParameter(String("Complement"), Variant::FromText("All"), nullptr));
    Variant own, through;
    ASSERT_TRUE(edited->GetParameter(String("Complement"), own, nullptr));
    ASSERT_TRUE(proxy.GetParameter(String("Complement"), through, nullptr));
    EXPECT_EQ(TextOf(own), TextOf(through));
    EXPECT_EQ(proxy.GetParameterType(String("Complement"), nullptr),
              edited->GetParameterType(String("Complement"), nullptr));

    // Names the panel never asks for pass through as well, refusals included.
    for (const char* name : {"Gamma", "Brightness", "No Such Parameter"}) {
        Variant a, b;
        EXPECT_EQ(proxy.GetParameter(String(name), a, nullptr), edited->GetParameter(String(name), b, nullptr))
            << name;
        EXPECT_EQ(TextOf(a), TextOf(b)) << name;
    }
    EXPECT_FALSE(proxy.SetParameter(String("No Such Parameter"), Variant::FromReal(1.0f), nullptr));
}

TEST(GlobalCoordinatesTextureTest, ShowsOneGroupWithOneEntry)
{
    GlobalCoordinatesTexture proxy;
    EXPECT_EQ(proxy.GetUiGroupCount(), 1u);
    EXPECT_TRUE(proxy.GetUiGroupName(0).EqualsExact("Global Operation"));
    EXPECT_EQ(proxy.GetUiGroupSize(0), 1u);
    EXPECT_TRUE(proxy.GetUiItemName(0, 0).EqualsExact("Complement"));
    EXPECT_EQ(proxy.GetUiItemFlags(0, 0).first, 1u);
    EXPECT_EQ(proxy.GetUiItemFlags(0, 0).second, 0u);
    struct Case {
        uint32_t group, entry;
    };
    for (const Case c : {Case{0, 1}, Case{1, 0}, Case{7, 3}}) {
        EXPECT_TRUE(proxy.GetUiItemName(c.group, c.entry).EqualsExact("")) << c.group << "," << c.entry;
        EXPECT_EQ(proxy.GetUiItemFlags(c.group, c.entry).first, 0u);
        EXPECT_EQ(proxy.GetUiItemFlags(c.group, c.entry).second, 0u);
    }
    EXPECT_TRUE(proxy.GetUiGroupName(1).EqualsExact(""));
    EXPECT_EQ(proxy.GetUiGroupSize(1), 0u);
}

TEST(GlobalCoordinatesTextureTest, WithNothingEditedEveryReadAndWriteFails)
{
    GlobalCoordinatesTexture proxy;
    Variant value;
    EXPECT_FALSE(proxy.GetParameter(String("Complement"), value, nullptr));
    EXPECT_FALSE(proxy.SetParameter(String("Complement"), Variant::FromText("All"), nullptr));
    // The first write left an empty texture behind, which refuses as well.
    ASSERT_TRUE(proxy.Wrapped());
    EXPECT_TRUE(proxy.Wrapped()->GetClassName() == TextureObject().GetClassName());
    EXPECT_FALSE(proxy.GetParameter(String("Complement"), value, nullptr));
    EXPECT_FALSE(proxy.SetParameter(String("Complement"), Variant::FromText("All"), nullptr));
}

TEST(GlobalCoordinatesTextureTest, ReleasesExactlyItsOneReference)
{
    ObjectRef edited;
    edited.InitNew(new BitmapTexture());
    const uint32_t before = edited->GetCountWord();
    {
        ObjectRef proxy;
        proxy.InitNew(new GlobalCoordinatesTexture(edited));
        EXPECT_EQ(edited->GetCountWord(), before + 4);
    }
    EXPECT_EQ(edited->GetCountWord(), before);
}

}  // namespace
}  // namespace mireo
