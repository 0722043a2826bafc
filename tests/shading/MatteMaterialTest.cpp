#include "shading/MatteMaterial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/object/Matrix.h"
#include "core/object/ObjectStack.h"
#include "core/object/RayState.h"
#include "core/object/ShadingPoint.h"
#include "core/object/Variant.h"
#include "core/runtime/ClassDescriptor.h"
#include "core/runtime/ModuleRegistry.h"
#include "shading/ConstantTexture.h"
#include "tests/shading/LinkerRoot.h"

namespace mireo {
namespace {

ObjectRef Constant(float v)
{
    ObjectRef texture;
    texture.InitNew(new ConstantTexture(v, v, v));
    return texture;
}

std::string Text(const String& s) { return s.GetText() != nullptr ? s.GetText() : ""; }

std::vector<std::string> Texts(const StringArray& list)
{
    std::vector<std::string> out;
    for (uint32_t i = 0; i < list.Count(); ++i) out.push_back(Text(list[i]));
    return out;
}

const TextureEvaluator* EvaluatorOf(const ObjectRef& texture)
{
    return static_cast<TextureObject&>(*texture).GetEvaluator();
}

TEST(MatteMaterialTest, InitialValuesNamesAndChildren)
{
    ObjectRef reference;
    reference.InitNew(MatteMaterial::Create());
    auto& material = static_cast<MatteMaterial&>(*reference);
    EXPECT_EQ(material.GetKind(), KindMaterial);
    EXPECT_EQ(Text(material.GetClassName()), "Matte Material");
    EXPECT_EQ(Text(material.GetRevision()), "$Revision: 948 $");
    EXPECT_EQ(material.GetSelectionIndex(), -1);
    EXPECT_EQ(material.roughness, 0.0f);
    EXPECT_EQ(material.bumpStrength, 1.0f);
    EXPECT_EQ(material.normalMapping, 0);
    EXPECT_EQ(material.GetBsdfSlot()->GetType(), 5u);
    EXPECT_EQ(material.GetBsdfSlot()->UpdateFlags(0), 0x40000u);  // scatters nothing yet
    EXPECT_EQ(Texts(material.GetParameterNames(nullptr)),
              (std::vector<std::string>{"Roughness", "Bump Strength", "Normal Mapping"}));

    EXPECT_EQ(material.GetChildCount(), 4u);
    EXPECT_EQ(material.GetTextureLinkCount(), 4u);
    EXPECT_EQ(Text(material.GetChildName(3)), "./Bump Map/Null Texture");
    EXPECT_EQ(Text(material.GetChildName(4)), "");
    EXPECT_EQ(material.GetChildSlotConst(4), nullptr);
    EXPECT_EQ(material.GetChildSlot(0), nullptr);  // links change only by name
    EXPECT_EQ(material.GetTextureLink(2), &material.links[2]);

    // The bump map is applied but not reported as the material's.
    material.SetChildByName(String("./Bump Map/"), Constant(0.5f), KindTexture);
    int bumpRecord[8] = {};
    EXPECT_FALSE(material.FillRecord2(bumpRecord));
    EXPECT_EQ(material.GetBsdfSlot()->UpdateFlags(0) & 0x400u, 0x400u);
}

TEST(MatteMaterialTest, SetChildByNameMatchesLinkPaths)
{
    ObjectRef texture = Constant(0.5f);
    ObjectRef otherMaterial;
    otherMaterial.InitNew(MatteMaterial::Create());
    struct Case {
        const char* name;
        const ObjectRef* value;
        int link;  // -1: refused
    };
    const Case cases[] = {
        {"./Refl", &texture, -1},                    // shorter than the path
        {"./Reflectance/", &texture, 0},
        {"./Reflectance/Constant Texture", &texture, 0},
        {"./Transmittance/", &texture, 1},
        {"./Roughness Map/", &texture, 2},
        {"./Bump Map/", &texture, 3},
        {"./reflectance/", &texture, -1},            // case-sensitive
        {"./Reflectance/", &otherMaterial, -1},      // not a texture
    };
    for (const Case& c : cases) {
        MatteMaterial material;
        ObjectRef* slot = material.SetChildByName(String(c.name), *c.value, KindTexture);
        SCOPED_TRACE(c.name);
        if (c.link < 0) {
            EXPECT_EQ(slot, nullptr);
            for (const ObjectRef& link : material.links) EXPECT_FALSE(link);
            continue;
        }
        ASSERT_EQ(slot, &material.links[c.link]);
        EXPECT_EQ(material.links[c.link].Get(), texture.Get());
        EXPECT_EQ(material.EvaluatorField(uint32_t(c.link))->Get(), EvaluatorOf(texture));
        EXPECT_EQ(material.GetChild(uint32_t(c.link)), texture.Get());
    }
    // An empty reference empties the link and its evaluator.
    MatteMaterial material;
    material.SetChildByName(String("./Reflectance/"), texture, KindTexture);
    EXPECT_EQ(material.SetChildByName(String("./Reflectance/"), ObjectRef(), KindTexture), &material.links[0]);
    EXPECT_FALSE(material.links[0]);
    EXPECT_FALSE(material.reflectanceEvaluator);
}

TEST(MatteMaterialTest, Parameters)
{
    MatteMaterial material;
    struct Case {
        const char* name;
        Variant value;
        bool accepted;
        float roughness;
        float strength;
        uint8_t normalMapping;
    };
    Matrix matrix(1, 1);
    matrix.At(0, 0) = 0.75f;
    const Case cases[] = {
        {"Roughness", Variant::FromReal(-1.0f), true, -1.0f, 1.0f, 0},  // no limits
        {"Roughness", Variant::FromText("rough"), true, 0.0f, 1.0f, 0}, // no number: 0
        {"Roughness", Variant::FromText("0.25"), true, 0.25f, 1.0f, 0},
        {"Roughness", Variant::FromMatrix(matrix), true, 0.75f, 1.0f, 0},
        {"Bump Strength", Variant::FromBoolean(true), true, 0.75f, 1.0f, 0},
        {"Bump Strength", Variant::FromReal(3.0f), true, 0.75f, 3.0f, 0},
        {"Normal Mapping", Variant::FromInteger(2), true, 0.75f, 3.0f, 1},
        {"Normal Mapping", Variant::FromRgb(1.0f, 1.0f, 1.0f), true, 0.75f, 3.0f, 0},  // no boolean: false
        {"roughness", Variant::FromReal(0.5f), false, 0.75f, 3.0f, 0},
        {"Sigma", Variant::FromReal(0.5f), false, 0.75f, 3.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(material.SetParameter(String(c.name), c.value, nullptr), c.accepted);
        EXPECT_EQ(material.roughness, c.roughness);
        EXPECT_EQ(material.bumpStrength, c.strength);
        EXPECT_EQ(material.normalMapping, c.normalMapping);
    }
    Variant value;
    ASSERT_TRUE(material.GetParameter(String("Roughness"), value, nullptr));
    EXPECT_EQ(value.GetKind(), VariantKind::Real);
    EXPECT_EQ(value.RealValue(), 0.75f);
    ASSERT_TRUE(material.GetParameter(String("Normal Mapping"), value, nullptr));
    EXPECT_EQ(value.GetKind(), VariantKind::Boolean);

    // "@Base" gives the address of the bound evaluator field of the colour links.
    ASSERT_TRUE(material.GetParameter(String("./Transmittance/@Base"), value, nullptr));
    EXPECT_EQ(value.GetTypeCode(), 7u);
    EXPECT_EQ(value.GetDataPointer(), &material.transmittanceEvaluator);
    ASSERT_TRUE(material.GetParameter(String("./Reflectance/Constant Texture@Base"), value, nullptr));
    EXPECT_EQ(value.GetDataPointer(), &material.reflectanceEvaluator);
    EXPECT_FALSE(material.GetParameter(String("./Bump Map/@Base"), value, nullptr));
    EXPECT_FALSE(material.GetParameter(String("./Roughness Map/@Base"), value, nullptr));
    EXPECT_FALSE(material.GetParameter(String("Absorption Color"), value, nullptr));
}

TEST(MatteMaterialTest, CloneOwnsCopiesOfTheTextures)
{
    ObjectRef reflectance = Constant(0.4f);
    MatteMaterial material(reflectance, ObjectRef(), 0.3f);
    material.SetName(String("Clay"));
    material.bumpStrength = 2.0f;
    ASSERT_EQ(material.reflectanceEvaluator.Get(), EvaluatorOf(reflectance));

    ObjectRef copy;
    material.Clone(copy);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetCountWord(), RefCounted::kFirstReference);
    auto& clone = static_cast<MatteMaterial&>(*copy);
    EXPECT_EQ(Text(clone.GetName()), "Clay");
    EXPECT_EQ(clone.roughness, 0.3f);
    EXPECT_EQ(clone.bumpStrength, 2.0f);
    ASSERT_TRUE(clone.links[0]);
    EXPECT_NE(clone.links[0].Get(), reflectance.Get());
    EXPECT_EQ(Text(clone.links[0]->GetClassName()), "Constant Texture");
    EXPECT_EQ(clone.reflectanceEvaluator.Get(), EvaluatorOf(clone.links[0]));
    EXPECT_FALSE(clone.links[1]);
    EXPECT_FALSE(clone.transmittanceEvaluator);

    // The copy lives on when the source goes, and renders the same colour.
    reflectance.Release();
    material.SetChildByName(String("./Reflectance/"), ObjectRef(), KindTexture);
    clone.UpdateFlags(0);
    const float wo[3] = {0.0f, 0.0f, 1.0f};
    RayState state;
    Spectrum out;
    EXPECT_EQ(clone.Evaluate(wo, ShadingPoint(), state, wo, out, 0xFFu), 2u);
    EXPECT_GT(out.values[0], 0.0f);
}

TEST(MatteMaterialTest, RebuildFillsAndSimplifyEmptiesTheLinks)
{
    MatteMaterial material;
    ObjectRef roughnessMap = Constant(0.5f);
    material.SetChildByName(String("./Roughness Map/"), roughnessMap, KindTexture);
    material.RebuildRenderObjects();
    for (uint32_t i = 0; i < 4; ++i) ASSERT_TRUE(material.links[i]) << i;
    EXPECT_EQ(Text(material.links[0]->GetClassName()), "Null Texture");
    EXPECT_FALSE(material.reflectanceEvaluator);
    EXPECT_EQ(material.roughnessEvaluator.Get(), EvaluatorOf(roughnessMap));
    material.Simplify();
    EXPECT_FALSE(material.links[0]);
    EXPECT_FALSE(material.links[3]);
    EXPECT_EQ(material.links[2].Get(), roughnessMap.Get());
    EXPECT_TRUE(material.roughnessEvaluator);
}

TEST(MatteMaterialTest, LinkCommandsThroughTheLinker)
{
    ModuleRegistry registry{true};
    registry.AddClass(ClassDescriptor::Make([](void*) -> Object* { return new ConstantTexture(1.0f, 1.0f, 1.0f); },
                                            [] { return ConstantTexture::kClassName; },
                                            [] { return "$Revision: 116 $"; },
                                            [] { return uint32_t(KindTexture); }, nullptr, false));
    LinkerRoot root(registry);
    ObjectStack stack(&root);
    MatteMaterial material;
    material.SetChildByName(String("./Transmittance/"), Constant(0.2f), KindTexture);
    const std::vector<std::string> before = Texts(material.GetMessageNames(&stack));
    EXPECT_EQ(before, (std::vector<std::string>{"./Reflectance/Set Constant Texture", "./Transmittance/Reset",
                                                "./Roughness Map/Set Constant Texture",
                                                "./Bump Map/Set Constant Texture"}));
    EXPECT_EQ(stack.GetHeldCount(), 1u);
    EXPECT_TRUE(Texts(material.GetMessageNames(nullptr)) == (std::vector<std::string>{"./Transmittance/Reset"}));

    EXPECT_TRUE(material.Message(String("./Reflectance/Set Constant Texture"), &stack));
    ASSERT_TRUE(material.links[0]);
    EXPECT_EQ(material.reflectanceEvaluator.Get(), EvaluatorOf(material.links[0]));
    // Replacing a texture whose evaluator is bound leaves nothing dangling.
    EXPECT_TRUE(material.Message(String("./Reflectance/Set Constant Texture"), &stack));
    EXPECT_EQ(material.reflectanceEvaluator.Get(), EvaluatorOf(material.links[0]));
    EXPECT_TRUE(material.Message(String("./Transmittance/Reset"), &stack));
    EXPECT_FALSE(material.links[1]);
    EXPECT_FALSE(material.transmittanceEvaluator);
    EXPECT_FALSE(material.Message(String("./Reflectance/Set Nothing"), &stack));
    EXPECT_FALSE(material.Message(String("./Sigma Map/Reset"), &stack));
    EXPECT_FALSE(material.Message(String("./Reflectance/Set Constant Texture"), nullptr));  // no linker
    EXPECT_EQ(stack.GetHeldCount(), 1u);
}

TEST(MatteMaterialTest, EditorLayout)
{
    MatteMaterial material;
    EXPECT_EQ(material.GetUiGroupCount(), 2u);
    EXPECT_EQ(Text(material.GetUiGroupName(0)), "Scattering");
    EXPECT_EQ(Text(material.GetUiGroupName(1)), "Structure");
    EXPECT_EQ(material.GetUiGroupSize(0), 2u);
    EXPECT_EQ(material.GetUiGroupSize(1), 7u);
    EXPECT_EQ(material.GetUiGroupSize(2), 0u);
    const std::vector<std::string> names = {"Roughness",     "Roughness",
                                            "./Roughness Map/Null Texture", "Bump",
                                            "Bump Strength", "./Bump Map/Null Texture",
                                            "Normal Mapping"};
    const uint32_t flags[] = {3, 33, 2, 3, 33, 2, 1};
    for (uint32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(Text(material.GetUiItemName(1, i)), names[i]);
        EXPECT_EQ(material.GetUiItemFlags(1, i).first, flags[i]);
        EXPECT_EQ(material.GetUiItemFlags(1, i).second, 0u);
    }
    EXPECT_EQ(Text(material.GetUiItemName(0, 1)), "./Transmittance/Null Texture");
    EXPECT_EQ(material.GetUiItemFlags(0, 0).first, 2u);
    EXPECT_EQ(Text(material.GetUiItemName(1, 7)), "");
    EXPECT_EQ(material.GetUiItemFlags(2, 0).first, 0u);
}

TEST(MatteMaterialTest, DeletingThroughTheBsdfDestroysTheMaterial)
{
    ObjectRef texture = Constant(1.0f);
    auto* material = new MatteMaterial(texture, Constant(0.5f), 0.0f);
    texture.Release();
    BSDF* bsdf = material->GetBsdfSlot();
    delete bsdf;  // ASan reports a partial destruction, a leak or a late release
}

}  // namespace
}  // namespace mireo
