#include <gtest/gtest.h>

#include "core/object/ObjectStack.h"
#include "core/object/SharedNullObjects.h"
#include "core/object/Variant.h"
#include "shading/AlphaMaterial.h"
#include "shading/BasicMaterial.h"
#include "shading/BitmapTexture.h"
#include "shading/ConstantTexture.h"
#include "shading/StandardMedium.h"

namespace mireo {
namespace {

uint32_t BsdfType(const ObjectRef& material)
{
    return static_cast<MaterialObject&>(*material).GetBsdfSlotConst()->GetType();
}

ObjectRef& AlphaMap(const ObjectRef& material)
{
    return *static_cast<MaterialObject&>(*material).GetTextureLink(0);
}

TEST(ObjectFactoriesTest, ConstantTexture)
{
    const float colors[][3] = {{0.2f, 0.4f, 0.6f}, {0, 0, 0}, {1, 1, 1}};
    for (const auto& color : colors) {
        ObjectRef texture;
        MakeConstantTexture(texture, color);
        ASSERT_FALSE(texture.IsEmpty());
        EXPECT_EQ(texture->GetCountWord(), 6u);
        EXPECT_EQ(texture->GetKind(), 18);
        EXPECT_TRUE(texture->GetClassName() == "Constant Texture");
        EXPECT_FALSE(texture->IsEmpty());
        float out[3] = {9, 9, 9};
        ConstantTexture::GetColor(out, texture);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], color[i]);
        const TextureEvaluator* evaluator = static_cast<TextureObject&>(*texture).GetEvaluatorConst();
        ASSERT_NE(evaluator, nullptr);
        EXPECT_EQ(evaluator->GetEvaluatorType(), 1u);
        EXPECT_TRUE(evaluator->IsConstant());
        EXPECT_EQ(evaluator->IsZero(), color[0] == 0.0f);
    }
    // An empty reference or another texture keeps no colour.
    float out[3] = {9, 9, 9};
    ConstantTexture::GetColor(out, ObjectRef());
    EXPECT_EQ(out[0] + out[1] + out[2], 0.0f);
    ObjectRef bitmap;
    bitmap.InitNew(new BitmapTexture());
    out[1] = 9;
    ConstantTexture::GetColor(out, bitmap);
    EXPECT_EQ(out[1], 0.0f);
}

TEST(ObjectFactoriesTest, AlphaMaterialHoldsTheOnlyReferenceToItsAlphaMap)
{
    for (float value : {0.0f, 0.25f}) {
        ObjectRef material;
        MakeAlphaMaterial(material, value);
        ASSERT_FALSE(material.IsEmpty());
        EXPECT_EQ(material->GetCountWord(), 6u);
        EXPECT_EQ(material->GetKind(), 17);
        EXPECT_TRUE(material->GetClassName() == "Alpha Material");
        EXPECT_EQ(BsdfType(material), 26u);
        EXPECT_TRUE(static_cast<MaterialObject&>(*material).GetSubMaterialSlot(0)->IsEmpty());
        const ObjectRef& alphaMap = AlphaMap(material);
        ASSERT_FALSE(alphaMap.IsEmpty());
        EXPECT_EQ(alphaMap->GetCountWord(), 6u);
        float color[3];
        ConstantTexture::GetColor(color, alphaMap);
        for (float c : color) EXPECT_EQ(c, value);
    }
}

TEST(ObjectFactoriesTest, BasicMaterial)
{
    ObjectRef material;
    MakeBasicMaterial(material);
    ASSERT_FALSE(material.IsEmpty());
    EXPECT_EQ(material->GetCountWord(), 6u);
    EXPECT_EQ(material->GetKind(), 17);
    EXPECT_TRUE(material->GetClassName() == "Basic Material");
    EXPECT_EQ(BsdfType(material), 16u);
}

ObjectRef NewAlpha(const ObjectRef& base)
{
    ObjectRef material;
    material.InitNew(new AlphaMaterial(base, ObjectRef()));
    return material;
}

TEST(ObjectFactoriesTest, UnwrapAlphaMaterial)
{
    // Nothing changes for an empty reference or a material that is no Alpha Material.
    ObjectRef empty;
    UnwrapAlphaMaterial(empty);
    EXPECT_TRUE(empty.IsEmpty());
    ObjectRef basic;
    MakeBasicMaterial(basic);
    ObjectRef same = basic;
    UnwrapAlphaMaterial(same);
    EXPECT_EQ(same.Get(), basic.Get());
    EXPECT_EQ(basic->GetCountWord(), 10u);
    same.Release();

    // An Alpha Material without a base material is dropped.
    ObjectRef alpha;
    MakeAlphaMaterial(alpha, 0.0f);
    UnwrapAlphaMaterial(alpha);
    EXPECT_TRUE(alpha.IsEmpty());

    // So is one whose base renders nothing.
    ObjectRef nullMaterial;
    nullMaterial.InitNew(new MaterialObject());
    alpha = NewAlpha(nullMaterial);
    UnwrapAlphaMaterial(alpha);
    EXPECT_TRUE(alpha.IsEmpty());
    EXPECT_EQ(nullMaterial->GetCountWord(), 6u);

    // One with a base material gives way to it.
    alpha = NewAlpha(basic);
    EXPECT_EQ(basic->GetCountWord(), 10u);
    UnwrapAlphaMaterial(alpha);
    EXPECT_EQ(alpha.Get(), basic.Get());
    EXPECT_EQ(basic->GetCountWord(), 10u);  // ours and the unwrapped reference

    // An Alpha Material over an Alpha Material is unwrapped one level.
    ObjectRef inner = NewAlpha(basic);
    alpha = NewAlpha(inner);
    UnwrapAlphaMaterial(alpha);
    EXPECT_EQ(alpha.Get(), inner.Get());
}

TEST(ObjectFactoriesTest, MediumFromMaterial)
{
    MediumDescription description;
    description.firstColor[0] = 0.5f;
    description.secondColor[2] = 0.75f;
    description.numbers[0] = 1.5f;
    description.numbers[2] = 3.0f;
    ObjectRef medium;
    MakeMediumFromMaterial(medium, description);
    ASSERT_FALSE(medium.IsEmpty());
    EXPECT_EQ(medium->GetCountWord(), 6u);
    EXPECT_EQ(medium->GetKind(), 20);
    EXPECT_TRUE(medium->GetClassName() == "Standard Medium");
    auto& standard = static_cast<StandardMedium&>(*medium);
    EXPECT_TRUE(standard.IsMediumEnabled());
    float color[3];
    ConstantTexture::GetColor(color, standard.ColorTexture(0));
    EXPECT_EQ(color[0], 0.5f);
    ConstantTexture::GetColor(color, standard.ColorTexture(1));
    EXPECT_EQ(color[2], 0.75f);
    EXPECT_EQ(standard.ColorTexture(0)->GetCountWord(), 6u);
    EXPECT_EQ(standard.absorptionCoefficient, 1.5f);
    EXPECT_EQ(standard.asymmetry, 3.0f);
    EXPECT_EQ(standard.AbsorptionCurve().MinWavelength(), 380.0f);
    EXPECT_EQ(standard.ScatteringCurve().MaxWavelength(), 780.0f);

    // A medium that is not enabled refuses the description.
    StandardMedium disabled(0);
    EXPECT_FALSE(disabled.SetFromMaterial(description));
    EXPECT_TRUE(disabled.ColorTexture(0).IsEmpty());
}

// A texture whose "Filename" is held in a value of any kind.
class ValueTexture : public TextureObject {
public:
    explicit ValueTexture(Variant value) : value_(std::move(value)) {}
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override
    {
        EXPECT_NE(stack, nullptr);
        if (!(name == "Filename")) return false;
        value = value_;
        return true;
    }

private:
    Variant value_;
};

TEST(ObjectFactoriesTest, BitmapFileName)
{
    EXPECT_TRUE(BitmapTexture::GetFileName(nullptr).IsEmpty());

    BitmapTexture bitmap;
    EXPECT_TRUE(BitmapTexture::GetFileName(&bitmap).IsEmpty());
    bitmap.SetFileName(String("maps/wood.png"));
    EXPECT_TRUE(BitmapTexture::GetFileName(&bitmap) == "maps/wood.png");
    EXPECT_FALSE(bitmap.IsEmpty());

    struct Case {
        Variant value;
        const char* name;
    };
    const Case cases[] = {
        {Variant::FromText("maps/stone.jpg"), "maps/stone.jpg"},
        {Variant::FromFile(String("a.hdr")), "a.hdr"},
        {Variant::FromInteger(3), ""},
        {Variant::FromRgb(1, 1, 1), ""},
        {Variant(), ""},
    };
    for (const Case& c : cases) {
        ValueTexture texture(c.value);
        EXPECT_TRUE(BitmapTexture::GetFileName(&texture) == c.name) << c.name;
    }
    TextureObject none;
    EXPECT_TRUE(BitmapTexture::GetFileName(&none).IsEmpty());
}

}  // namespace
}  // namespace mireo
