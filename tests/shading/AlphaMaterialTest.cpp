#include "shading/AlphaMaterial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/foundation/Spectrum.h"
#include "core/object/ObjectStack.h"
#include "core/object/RayState.h"
#include "core/object/ShadingPoint.h"
#include "core/object/SharedNullObjects.h"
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

ObjectRef Constant(float v)
{
    ObjectRef texture;
    texture.InitNew(new ConstantTexture(v, v, v));
    return texture;
}

ObjectRef Matte(float reflectance)
{
    ObjectRef material;
    material.InitNew(new MatteMaterial(Constant(reflectance), ObjectRef(), 0.0f));
    return material;
}

const TextureEvaluator* EvaluatorOf(const ObjectRef& texture)
{
    return static_cast<TextureObject&>(*texture).GetEvaluator();
}

const BSDF* BsdfOf(const ObjectRef& material) { return static_cast<MaterialObject&>(*material).GetBsdfSlot(); }

TEST(AlphaMaterialTest, NewMaterialChildrenAndNames)
{
    ObjectRef reference;
    reference.InitNew(AlphaMaterial::Create());
    auto& material = static_cast<AlphaMaterial&>(*reference);
    EXPECT_EQ(material.GetKind(), KindMaterial);
    EXPECT_EQ(Text(material.GetClassName()), "Alpha Material");
    EXPECT_EQ(Text(material.GetRevision()), "$Revision: 948 $");
    EXPECT_EQ(material.GetBsdfSlot()->GetType(), 26u);
    EXPECT_EQ(material.GetChildCount(), 2u);
    EXPECT_EQ(Text(material.GetChildName(0)), "./Base Material/" + Text(SharedNullMaterial().GetName()));
    EXPECT_EQ(Text(material.GetChildName(1)), "./Alpha Map/" + Text(SharedNullTexture().GetName()));
    EXPECT_EQ(Text(material.GetChildName(2)), "");
    EXPECT_EQ(material.GetChild(0), nullptr);
    EXPECT_EQ(material.GetChild(1), nullptr);
    EXPECT_EQ(material.GetSubMaterialCount(), 1u);
    EXPECT_EQ(material.GetSubMaterialSlot(0), &material.baseMaterial);
    EXPECT_EQ(material.GetSubMaterialSlot(1), nullptr);
}

TEST(AlphaMaterialTest, LinksBindTheRenderObjectsAtOnce)
{
    AlphaMaterial material;
    const ObjectRef matte = Matte(0.5f);
    const ObjectRef alpha = Constant(0.25f);
    struct Refusal {
        const char* path;
        ObjectRef reference;
    };
    const Refusal refusals[] = {{"./Base Material/", alpha}, {"./Alpha Map/", matte}, {"./Other/", alpha}};
    for (const Refusal& r : refusals) {
        EXPECT_EQ(material.SetChildByName(String(r.path), r.reference, KindObject), nullptr) << r.path;
    }
    EXPECT_FALSE(material.baseMaterial);
    EXPECT_FALSE(material.alphaMap);

    EXPECT_EQ(material.SetChildByName(String("./Base Material/x"), matte, KindMaterial), &material.baseMaterial);
    EXPECT_EQ(material.baseBSDF.Get(), BsdfOf(matte));
    EXPECT_EQ(material.SetChildByName(String("./Alpha Map/"), alpha, KindTexture), &material.alphaMap);
    EXPECT_EQ(material.alphaEvaluator.Get(), EvaluatorOf(alpha));
    EXPECT_EQ(material.componentFlags, 0u);  // until the next flag update
    material.UpdateFlags(0);
    EXPECT_EQ(material.componentFlags & 0x880u, 0x880u);

    // The material renders the weighted base plus the pass-through.
    static_cast<MaterialObject&>(*matte).RebuildRenderObjects();
    material.UpdateHitRecordSize();
    const float wo[3] = {0.0f, 0.0f, 1.0f};
    const float wi[3] = {0.0f, 0.6f, 0.8f};
    const ShadingPoint point;
    RayState state;
    Spectrum out;
    Spectrum base;
    RayState baseState;
    ASSERT_NE(BsdfOf(matte)->Evaluate(wo, point, baseState, wi, base, ~0x80u), 0u);
    EXPECT_NE(material.Evaluate(wo, point, state, wi, out, ~0u) & 0x80u, 0u);
    EXPECT_NEAR(out.values[0], 0.25f * base.values[0] + 0.75f, 1e-5f);

    EXPECT_EQ(material.SetChildByName(String("./Base Material/"), ObjectRef(), KindMaterial), &material.baseMaterial);
    EXPECT_FALSE(material.baseMaterial);
    EXPECT_FALSE(material.baseBSDF);
}

TEST(AlphaMaterialTest, CommandsReachTheBaseAndTheAlphaLink)
{
    ModuleRegistry registry{true};
    registry.AddClass(ClassDescriptor::Make([](void*) -> Object* { return new ConstantTexture(1.0f, 1.0f, 1.0f); },
                                            [] { return ConstantTexture::kClassName; },
                                            [] { return "$Revision: 116 $"; },
                                            [] { return uint32_t(KindTexture); }, nullptr, false));
    LinkerRoot root(registry);
    ObjectStack stack(&root);
    AlphaMaterial material(Matte(0.5f), ObjectRef());
    const std::vector<std::string> names = Texts(material.GetMessageNames(&stack));
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "./Base Material/Reflectance/Reset");
    EXPECT_EQ(names.back(), "./Alpha Map/Set Constant Texture");
    EXPECT_EQ(stack.GetHeldCount(), 1u);

    EXPECT_TRUE(material.Message(String("./Alpha Map/Set Constant Texture"), &stack));
    ASSERT_TRUE(material.alphaMap);
    EXPECT_EQ(material.alphaEvaluator.Get(), EvaluatorOf(material.alphaMap));
    EXPECT_EQ(Texts(material.GetMessageNames(nullptr)).back(), "./Alpha Map/Reset");
    EXPECT_TRUE(material.Message(String("./Alpha Map/Reset"), &stack));
    EXPECT_FALSE(material.alphaMap);
    EXPECT_FALSE(material.alphaEvaluator);
    EXPECT_FALSE(material.Message(String("./Other/Reset"), &stack));

    // A command for a missing base gives it a Null Material first.
    AlphaMaterial bare;
    bare.Message(String("./Base Material/Reset"), &stack);
    ASSERT_TRUE(bare.baseMaterial);
    EXPECT_EQ(Text(bare.baseMaterial->GetClassName()), Text(SharedNullMaterial().GetClassName()));
    EXPECT_EQ(stack.GetHeldCount(), 1u);
}

TEST(AlphaMaterialTest, CloneRebuildSimplifyAndParameter)
{
    AlphaMaterial source(Matte(0.5f), Constant(0.3f));
    ObjectRef copyRef;
    source.Clone(copyRef);
    ASSERT_TRUE(copyRef);
    auto& copy = static_cast<AlphaMaterial&>(*copyRef);
    EXPECT_NE(copy.baseMaterial.Get(), source.baseMaterial.Get());
    EXPECT_NE(copy.alphaMap.Get(), source.alphaMap.Get());
    EXPECT_EQ(copy.baseBSDF.Get(), BsdfOf(copy.baseMaterial));
    EXPECT_EQ(copy.alphaEvaluator.Get(), EvaluatorOf(copy.alphaMap));
    copy.SetChildByName(String("./Base Material/"), Matte(0.1f), KindMaterial);
    EXPECT_EQ(source.baseBSDF.Get(), BsdfOf(source.baseMaterial));

    // Rebuilding fills both links; the material then neither scatters nor passes.
    AlphaMaterial bare;
    bare.RebuildRenderObjects();
    ASSERT_TRUE(bare.baseMaterial);
    ASSERT_TRUE(bare.alphaMap);
    EXPECT_FALSE(bare.alphaEvaluator);
    EXPECT_EQ(bare.baseBSDF.Get(), BsdfOf(bare.baseMaterial));
    EXPECT_EQ(bare.UpdateFlags(0), 0x40000u);

    // Simplifying keeps a Null Material base and drops the empty alpha map.
    AlphaMaterial empty;
    empty.Simplify();
    EXPECT_TRUE(empty.baseMaterial);
    EXPECT_FALSE(empty.alphaMap);
    bare.Simplify();
    EXPECT_FALSE(bare.alphaMap);
    EXPECT_FALSE(bare.alphaEvaluator);

    struct Case {
        const char* name;
        bool answered;
    };
    for (const Case& c : {Case{"./Alpha/@Base", true}, Case{"./Alpha/x@Base", true}, Case{"./Alpha Map/@Base", false},
                          Case{"./Alpha/", false}}) {
        Variant value;
        EXPECT_EQ(source.GetParameter(String(c.name), value, nullptr), c.answered) << c.name;
    }
}

TEST(AlphaMaterialTest, NestsInsideAnotherAlphaMaterial)
{
    ObjectRef inner;
    inner.InitNew(new AlphaMaterial(Matte(0.5f), Constant(0.5f)));
    AlphaMaterial outer(inner, Constant(0.5f));
    outer.RebuildRenderObjects();
    outer.UpdateFlags(0);
    const uint16_t size = outer.UpdateHitRecordSize();
    EXPECT_EQ(size, BsdfOf(inner)->hitRecordSize + 4);
    EXPECT_GE(size, 8u);
    const float wo[3] = {0.0f, 0.0f, 1.0f};
    const float wi[3] = {0.0f, 0.0f, -1.0f};
    const ShadingPoint point;
    RayState state;
    Spectrum out;
    // Straight through: 0.5 from the outer, 0.5 * 0.5 from the inner.
    EXPECT_EQ(outer.Evaluate(wo, point, state, wi, out, 0x80u), 0x80u);
    EXPECT_NEAR(out.values[0], 0.75f, 1e-6f);
}

}  // namespace
}  // namespace mireo
