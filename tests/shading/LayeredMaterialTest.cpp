#include "shading/LayeredMaterial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/foundation/Spectrum.h"
#include "core/object/ObjectStack.h"
#include "core/object/RayState.h"
#include "core/object/ShadingPoint.h"
#include "core/object/TextureObject.h"
#include "core/object/Variant.h"
#include "core/runtime/ClassDescriptor.h"
#include "core/runtime/ModuleRegistry.h"
#include "shading/ConstantTexture.h"
#include "shading/MatteMaterial.h"
#include "tests/shading/LinkerRoot.h"

namespace mireo {
namespace {

std::string Text(const String& s) { return s.GetText() != nullptr ? s.GetText() : ""; }

std::vector<std::string> Texts(const StringArray& list)
{
    std::vector<std::string> out;
    for (uint32_t i = 0; i < list.Count(); ++i) out.push_back(Text(list[i]));
    return out;
}

class LayeredMaterialTest : public ::testing::Test {
protected:
    LayeredMaterialTest() : registry(true), root(registry), stack(&root)
    {
        registry.AddClass(ClassDescriptor::Make([](void*) -> Object* { return new ConstantTexture(1.0f, 1.0f, 1.0f); },
                                                [] { return ConstantTexture::kClassName; },
                                                [] { return "$Revision: 116 $"; },
                                                [] { return uint32_t(KindTexture); }, nullptr, false));
        registry.AddClass(ClassDescriptor::Make([](void*) -> Object* { return new MatteMaterial(); },
                                                [] { return MatteMaterial::kClassName; },
                                                [] { return MatteMaterial::kRevision; },
                                                [] { return uint32_t(KindMaterial); }, nullptr, false));
    }
    bool Send(const char* text) { return material.Message(String(text), &stack); }
    std::string Label(const ObjectRef& child) { return Text(child->GetName()); }
    // Both render lists follow the children.
    void ExpectBound()
    {
        ASSERT_EQ(material.layerBsdfs.size(), material.layers.size());
        for (size_t i = 0; i < material.layers.size(); ++i) {
            EXPECT_EQ(material.layerBsdfs[i].Get(), static_cast<MaterialObject&>(*material.layers[i]).GetBsdfSlot());
        }
        ASSERT_EQ(material.weightEvaluators.size(), material.weights.size());
        for (size_t i = 0; i < material.weights.size(); ++i) {
            EXPECT_EQ(material.weightEvaluators[i].Get(),
                      static_cast<TextureObject&>(*material.weights[i]).GetEvaluator());
        }
    }

    ModuleRegistry registry;
    LinkerRoot root;
    ObjectStack stack;
    LayeredMaterial material;
};

TEST_F(LayeredMaterialTest, AddRemoveAndWeightCommands)
{
    EXPECT_EQ(Text(material.GetClassName()), "Layered Material");
    EXPECT_EQ(material.GetBsdfSlot()->GetType(), 23u);
    EXPECT_TRUE(material.IsEmpty());

    ASSERT_TRUE(Send("Add Matte Material"));
    EXPECT_EQ(Label(material.layers[0]), "#0");
    EXPECT_TRUE(material.weights.empty());
    ASSERT_TRUE(Send("Fill Weights"));
    EXPECT_EQ(Label(material.weights[0]), "Weight #0");
    ASSERT_TRUE(Send("Add Matte Material"));
    EXPECT_EQ(Label(material.layers[1]), "#1");
    EXPECT_EQ(Label(material.weights[1]), "Weight #1");
    ExpectBound();

    for (const char* refused : {"Add Nothing", "Add ", "Add Constant Texture", "./Weight #1/Remove", "./#9/Remove",
                                "Unknown"}) {
        EXPECT_FALSE(Send(refused)) << refused;
    }
    EXPECT_FALSE(material.Message(String("Add Matte Material"), nullptr));  // no registry
    EXPECT_EQ(material.layers.size(), 2u);

    // The next number follows the largest "#n" label.
    material.layers[0]->SetName(String("#3"));
    material.layers[1]->SetName(String("#7"));
    ASSERT_TRUE(Send("Remove Weights"));
    ObjectRef top;
    top.InitNew(new MatteMaterial());
    top->SetName(String("Top"));
    material.SetChildByName(String("Top"), top, KindMaterial);
    ASSERT_TRUE(Send("Add Matte Material"));
    EXPECT_EQ(Label(material.layers[3]), "#8");

    ASSERT_TRUE(Send("./#7/Remove"));
    EXPECT_EQ(material.layers.size(), 3u);
    ExpectBound();
    ASSERT_TRUE(Send("Remove All"));
    EXPECT_TRUE(material.layers.empty());
    EXPECT_TRUE(material.layerBsdfs.empty());
}

TEST_F(LayeredMaterialTest, UpdateWeightsFollowsTheLayers)
{
    struct Case {
        size_t layers;
        size_t weights;
    };
    for (const Case& c : {Case{2, 0}, Case{3, 1}, Case{3, 5}}) {
        Send("Remove All");
        for (size_t i = 0; i < c.layers; ++i) Send("Add Matte Material");
        for (size_t i = 0; i < c.weights; ++i) {
            ObjectRef grey;
            grey.InitNew(new ConstantTexture(0.5f, 0.5f, 0.5f));
            grey->SetName(String(("w" + std::to_string(i)).c_str()));
            material.SetChildByName(grey->GetName(), grey, KindTexture);
        }
        EXPECT_TRUE(material.SetParameter(String("Update Weights"), Variant(), &stack));
        ASSERT_EQ(material.weights.size(), c.layers);
        for (size_t i = 0; i < c.layers; ++i) EXPECT_EQ(Label(material.weights[i]), "Weight #" + std::to_string(i));
        ExpectBound();
    }
    Variant value;
    EXPECT_TRUE(material.GetParameter(String("Fill Weights"), value, nullptr));
    EXPECT_FALSE(material.GetParameter(String("Roughness"), value, nullptr));
}

TEST_F(LayeredMaterialTest, WeightLinksAndSimplify)
{
    Send("Add Matte Material");
    Send("Add Matte Material");
    Send("Fill Weights");
    ASSERT_TRUE(Send("./Weight #0/Set Constant Texture"));
    EXPECT_EQ(Label(material.weights[0]), "Weight #0");
    ExpectBound();
    ASSERT_TRUE(Send("./Weight #0/Reset"));
    ASSERT_TRUE(material.weights[0]);
    EXPECT_EQ(Label(material.weights[0]), "Weight #0");
    EXPECT_FALSE(material.weightEvaluators[0]);
    material.Simplify();
    EXPECT_EQ(material.layers.size(), 1u);
    EXPECT_EQ(Label(material.layers[0]), "#1");
    EXPECT_EQ(material.weights.size(), 1u);

    // Children by kind; anything else is refused.
    ObjectRef plain;
    plain.InitNew(new Object());
    EXPECT_EQ(material.SetChildByName(String("x"), plain, KindMaterial), nullptr);
    EXPECT_EQ(material.SetChildByName(String("x"), ObjectRef(), KindMaterial), nullptr);
    EXPECT_EQ(material.GetChildCount(), 2u);
}

TEST_F(LayeredMaterialTest, CommandListGroupsCloneAndRendering)
{
    EXPECT_EQ(material.GetUiGroupCount(), 0u);
    Send("Add Matte Material");
    const std::vector<std::string> names = Texts(material.GetMessageNames(&stack));
    ASSERT_GE(names.size(), 5u);
    EXPECT_EQ(names[0], "Add Matte Material");
    EXPECT_EQ(names[1], "Remove All");
    EXPECT_EQ(names[names.size() - 4], "./#0/Remove");
    EXPECT_EQ(names.back(), "Remove Weights");
    EXPECT_EQ(material.GetUiGroupCount(), 1u);
    EXPECT_EQ(Text(material.GetUiGroupName(0)), "Commands");

    Send("Fill Weights");
    EXPECT_EQ(material.GetUiGroupCount(), 2u);
    EXPECT_EQ(Text(material.GetUiGroupName(0)), "Weighting");
    EXPECT_EQ(material.GetUiItemFlags(0, 0).first, 2u);
    EXPECT_EQ(Text(material.GetUiItemName(1, 1)), "Fill Weights");

    ObjectRef copyRef;
    material.Clone(copyRef);
    auto& copy = static_cast<LayeredMaterial&>(*copyRef);
    ASSERT_EQ(copy.layers.size(), 1u);
    EXPECT_NE(copy.layers[0].Get(), material.layers[0].Get());
    EXPECT_NE(copy.weights[0].Get(), material.weights[0].Get());

    // A white-weighted Matte layer renders as the Matte alone.
    static_cast<MatteMaterial&>(*copy.layers[0]).SetChildByName(String("./Reflectance/"), [] {
        ObjectRef t;
        t.InitNew(new ConstantTexture(0.5f, 0.5f, 0.5f));
        return t;
    }(), KindTexture);
    copy.RebuildRenderObjects();
    copy.UpdateFlags(0);
    copy.UpdateHitRecordSize();
    const float wo[3] = {0.0f, 0.0f, 1.0f};
    const float wi[3] = {0.0f, 0.6f, 0.8f};
    const ShadingPoint point;
    RayState a;
    RayState b;
    Spectrum layered;
    Spectrum matte;
    ASSERT_NE(copy.Evaluate(wo, point, a, wi, layered, ~0u), 0u);
    ASSERT_NE(copy.layerBsdfs[0]->Evaluate(wo, point, b, wi, matte, ~0u), 0u);
    EXPECT_NEAR(layered.values[0], matte.values[0], 1e-6f);
}

}  // namespace
}  // namespace mireo
