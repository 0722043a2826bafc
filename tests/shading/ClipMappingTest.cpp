#include "shading/ClipMapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "core/object/BSDF.h"
#include "core/object/IntersectionRecord.h"
#include "core/object/Matrix.h"
#include "core/object/MaterialObject.h"
#include "core/object/ObjectStack.h"
#include "core/object/ShadingPoint.h"
#include "core/object/SharedNullObjects.h"
#include "core/object/TextureEvaluator.h"
#include "core/object/TextureObject.h"
#include "core/object/Variant.h"
#include "core/runtime/ClassDescriptor.h"
#include "core/runtime/ModuleRegistry.h"
#include "shading/AlphaMaterial.h"
#include "shading/ConstantTexture.h"
#include "shading/MatteMaterial.h"
#include "tests/shading/LinkerRoot.h"

namespace mireo {
namespace {

std::string Text(const String& s) { return s.GetText(); }

// A height that grows along x: its value at a hit is the hit's x.
class RampEvaluator : public TextureEvaluator {
public:
    float EvaluateScalar(const float*, const ShadingPoint& point, uint32_t code) const override
    {
        lastCode = code;
        return static_cast<float>(point.position[0]);
    }
    bool IsConstant() const override { return false; }
    mutable uint32_t lastCode = 0;
};

class RampTexture : public TextureObject {
public:
    TextureEvaluator* GetEvaluator() override { return &evaluator; }
    TextureEvaluator* CreateEvaluator() const override
    {
        auto* copy = new (std::nothrow) RampEvaluator();
        if (copy != nullptr) copy->SetCountWord(RampEvaluator::kFirstReference);
        return copy;
    }
    void Clone(ObjectRef& out) const override { out.ResetNew(new RampTexture()); }
    RampEvaluator evaluator;
};

// A BSDF that takes an alpha map, and its material.
class AlphaTakingBsdf : public BSDF {
public:
    bool SetTexture(uint32_t code, const Ref<TextureEvaluator>& texture) override
    {
        if (code != kAlphaMapped) return false;
        alpha = texture;
        return true;
    }
    Ref<TextureEvaluator> alpha;
};

class AlphaTakingMaterial : public MaterialObject {
public:
    BSDF* GetBsdfSlot() override { return &bsdf; }
    const BSDF* GetBsdfSlotConst() const override { return &bsdf; }
    AlphaTakingBsdf bsdf;
};

ObjectRef Ramp()
{
    ObjectRef texture;
    texture.InitNew(new RampTexture());
    return texture;
}

ObjectRef Constant(float v)
{
    ObjectRef texture;
    texture.InitNew(new ConstantTexture(v, v, v));
    return texture;
}

ShadingPoint PointAt(float x)
{
    ShadingPoint point;
    point.position[0] = x;
    return point;
}

ClipMapping WithTexture(const ObjectRef& texture, float threshold, bool soft)
{
    ClipMapping clip;
    clip.texture = texture;
    clip.threshold = threshold;
    clip.soft = soft ? 1 : 0;
    return clip;
}

TEST(ClipMappingTest, NewObjectIdentityAndDefaults)
{
    ClipMapping clip;
    EXPECT_EQ(clip.GetKind(), KindAcceptanceModifier);
    EXPECT_EQ(Text(clip.GetClassName()), "Clip Mapping");
    EXPECT_EQ(Text(clip.GetRevision()), "$Revision: 1092 $");
    EXPECT_EQ(clip.threshold, 0.5f);
    EXPECT_EQ(clip.soft, 0);
    EXPECT_FALSE(clip.texture);
    EXPECT_TRUE(clip.IsEmpty());
    ObjectRef duplicate;
    clip.Duplicate(duplicate);
    EXPECT_FALSE(duplicate);  // an empty modifier is dropped
}

TEST(ClipMappingTest, HardTestKeepsOnlyValuesAboveTheThreshold)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float threshold;
        float value;
        bool hit;
    };
    const Case cases[] = {
        {0.5f, 0.4f, false}, {0.5f, 0.5f, false}, {0.5f, 0.6f, true}, {0.5f, nan, false},
        {0.0f, 0.0f, false}, {0.0f, 1e-6f, true}, {-0.1f, -5.0f, true}, {-0.1f, nan, true},
    };
    const ObjectRef ramp = Ramp();
    for (const Case& c : cases) {
        const ClipMapping clip = WithTexture(ramp, c.threshold, false);
        EXPECT_EQ(clip.AcceptHit(PointAt(c.value)), c.hit) << c.threshold << " " << c.value;
        // The traversal's form on a hit record answers alike.
        IntersectionRecord record;
        record.position[0] = c.value;
        EXPECT_EQ(clip.AcceptHit(record), c.hit) << c.threshold << " " << c.value;
    }
    EXPECT_EQ(static_cast<RampTexture&>(*ramp).evaluator.lastCode, 13u);

    const ClipMapping clipping = WithTexture(ramp, 0.5f, false);
    EXPECT_FALSE(clipping.IsEmpty());
    EXPECT_FALSE(clipping.AcceptsAllHits());
    const ClipMapping negative = WithTexture(ramp, -0.1f, false);
    EXPECT_TRUE(negative.IsEmpty());
    EXPECT_TRUE(negative.AcceptsAllHits());
}

TEST(ClipMappingTest, WithoutAVaryingTextureNoHitIsRejected)
{
    ObjectRef plainTexture;
    plainTexture.InitNew(new TextureObject());
    struct Case {
        const char* what;
        ObjectRef texture;
    };
    const Case cases[] = {
        {"empty link", ObjectRef()},
        {"plain texture base", plainTexture},
        {"constant 0 below the threshold", Constant(0.0f)},
    };
    for (const Case& c : cases) {
        ClipMapping clip = WithTexture(c.texture, 0.5f, false);
        EXPECT_TRUE(clip.AcceptHit(PointAt(0.0f))) << c.what;
        EXPECT_TRUE(clip.AcceptsAllHits()) << c.what;
        EXPECT_TRUE(clip.IsEmpty()) << c.what;
        EXPECT_EQ(clip.GetOpacity(PointAt(0.0f)), 1.0f) << c.what;
        clip.soft = 1;
        EXPECT_FALSE(clip.IsEmpty()) << c.what;  // soft mode is never empty
    }
}

TEST(ClipMappingTest, SoftModeKeepsEveryHitAndGivesTheOpacity)
{
    ClipMapping clip = WithTexture(Ramp(), 0.9f, true);
    EXPECT_TRUE(clip.AcceptHit(PointAt(0.3f)));
    EXPECT_TRUE(clip.AcceptsAllHits());
    EXPECT_FALSE(clip.IsEmpty());
    EXPECT_FLOAT_EQ(clip.GetOpacity(PointAt(0.3f)), 0.3f);
    EXPECT_FLOAT_EQ(clip.GetOpacity(PointAt(1.7f)), 1.7f);  // not clamped
    EXPECT_EQ(clip.GetUiItemFlags(0, 1).first, 37u);

    const ClipMapping constant = WithTexture(Constant(0.25f), 0.5f, true);
    EXPECT_FLOAT_EQ(constant.GetOpacity(PointAt(0.0f)), 0.25f);

    const ClipMapping hard = WithTexture(Ramp(), 0.5f, false);
    EXPECT_EQ(hard.GetOpacity(PointAt(0.3f)), 1.0f);
}

TEST(ClipMappingTest, SoftModeWithoutTextureChangesNoMaterial)
{
    ClipMapping clip = WithTexture(ObjectRef(), 0.5f, true);
    EXPECT_EQ(clip.GetOpacity(PointAt(0.3f)), 1.0f);
    ObjectRef empty;
    EXPECT_TRUE(clip.PrepareMaterial(&empty));
    EXPECT_FALSE(empty);
    ObjectRef matte;
    matte.InitNew(new MatteMaterial(Constant(0.5f), ObjectRef(), 0.0f));
    Object* before = matte.Get();
    EXPECT_TRUE(clip.PrepareMaterial(&matte));
    EXPECT_EQ(matte.Get(), before);
}

TEST(ClipMappingTest, SoftModeHandsTheAlphaMapToATakingBsdf)
{
    ClipMapping clip = WithTexture(Ramp(), 0.5f, true);
    ObjectRef material;
    material.InitNew(new AlphaTakingMaterial());
    Object* before = material.Get();
    EXPECT_TRUE(clip.PrepareMaterial(&material));
    EXPECT_EQ(material.Get(), before);
    const auto& bsdf = static_cast<AlphaTakingMaterial&>(*material).bsdf;
    ASSERT_TRUE(bsdf.alpha);
    // A standalone evaluator, not the texture's own.
    EXPECT_NE(bsdf.alpha.Get(), &static_cast<RampTexture&>(*clip.texture).evaluator);
    EXPECT_FLOAT_EQ(bsdf.alpha->EvaluateScalar(nullptr, PointAt(0.75f), 13), 0.75f);

    AlphaTakingBsdf direct;
    EXPECT_TRUE(clip.PrepareBSDF(direct));
    EXPECT_TRUE(direct.alpha);
    BSDF plain;
    EXPECT_FALSE(clip.PrepareBSDF(plain));
    clip.soft = 0;
    AlphaTakingBsdf untouched;
    EXPECT_TRUE(clip.PrepareBSDF(untouched));
    EXPECT_FALSE(untouched.alpha);
}

TEST(ClipMappingTest, SoftModeWrapsOtherMaterialsInAnAlphaMaterial)
{
    ClipMapping clip = WithTexture(Ramp(), 0.5f, true);
    ObjectRef matte;
    matte.InitNew(new MatteMaterial(Constant(0.5f), ObjectRef(), 0.0f));
    Object* old = matte.Get();
    ObjectRef slot = matte;
    matte.Release();
    EXPECT_TRUE(clip.PrepareMaterial(&slot));
    auto* wrapper = dynamic_cast<AlphaMaterial*>(slot.Get());
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->baseMaterial.Get(), old);
    EXPECT_EQ(wrapper->alphaMap.Get(), clip.texture.Get());

    // An empty slot gets a plain material, which is wrapped too.
    ObjectRef empty;
    EXPECT_TRUE(clip.PrepareMaterial(&empty));
    wrapper = dynamic_cast<AlphaMaterial*>(empty.Get());
    ASSERT_NE(wrapper, nullptr);
    ASSERT_TRUE(wrapper->baseMaterial);
    EXPECT_EQ(wrapper->baseMaterial->GetKind(), KindMaterial);
}

TEST(ClipMappingTest, PrepareMaterialRefusesANonMaterial)
{
    ClipMapping clip = WithTexture(Ramp(), 0.5f, true);
    ObjectRef plain;
    plain.InitNew(new Object());
    ObjectRef texture = Constant(1.0f);
    for (ObjectRef* slot : {&plain, &texture}) {
        Object* before = slot->Get();
        EXPECT_FALSE(clip.PrepareMaterial(slot));
        EXPECT_EQ(slot->Get(), before);
    }
}

TEST(ClipMappingTest, ParametersRoundTripAndConvert)
{
    ClipMapping clip;
    std::vector<std::string> names;
    const StringArray list = clip.GetParameterNames(nullptr);
    for (uint32_t i = 0; i < list.Count(); ++i) names.push_back(Text(list[i]));
    EXPECT_EQ(names, (std::vector<std::string>{"Threshold", "Soft"}));

    Matrix single(1, 1);
    single.At(0, 0) = 0.125f;
    Matrix pair(1, 2);
    struct RealCase {
        Variant value;
        float stored;
    };
    const RealCase reals[] = {
        {Variant::FromReal(0.75f), 0.75f},       {Variant::FromReal(-3.0f), -3.0f},
        {Variant::FromInteger(2), 2.0f},         {Variant::FromBoolean(true), 1.0f},
        {Variant::FromText("0.25"), 0.25f},      {Variant::FromText("abc"), 0.0f},
        {Variant::FromMatrix(single), 0.125f},   {Variant::FromMatrix(pair), 0.0f},
        {Variant::FromVector(1, 2, 3), 0.0f},
    };
    for (const RealCase& c : reals) {
        clip.threshold = 9.0f;
        EXPECT_TRUE(clip.SetParameter(String("Threshold"), c.value, nullptr));
        EXPECT_FLOAT_EQ(clip.threshold, c.stored);
        Variant back;
        ASSERT_TRUE(clip.GetParameter(String("Threshold"), back, nullptr));
        EXPECT_EQ(back.GetKind(), VariantKind::Real);
        EXPECT_FLOAT_EQ(back.RealValue(), c.stored);
    }

    struct SoftCase {
        Variant value;
        bool stored;
    };
    const SoftCase softs[] = {
        {Variant::FromText("2"), true},     {Variant::FromText("0"), false},   {Variant::FromText("x"), false},
        {Variant::FromReal(0.5f), true},    {Variant::FromReal(0.0f), false},  {Variant::FromInteger(-1), true},
        {Variant::FromBoolean(true), true}, {Variant::FromBoolean(false), false}, {Variant::FromVector(1, 1, 1), false},
    };
    for (const SoftCase& c : softs) {
        clip.soft = c.stored ? 0 : 1;
        EXPECT_TRUE(clip.SetParameter(String("Soft"), c.value, nullptr));
        EXPECT_EQ(clip.soft != 0, c.stored);
        Variant back;
        ASSERT_TRUE(clip.GetParameter(String("Soft"), back, nullptr));
        EXPECT_EQ(back.GetKind(), VariantKind::Boolean);
        EXPECT_EQ(back.BooleanValue() != 0, c.stored);
    }

    Variant unused;
    EXPECT_FALSE(clip.SetParameter(String("Strength"), Variant::FromReal(1.0f), nullptr));
    EXPECT_FALSE(clip.GetParameter(String("threshold"), unused, nullptr));
}

TEST(ClipMappingTest, TextureLinkTakesOnlyTextures)
{
    ClipMapping clip;
    EXPECT_EQ(clip.GetChildCount(), 1u);
    EXPECT_EQ(Text(clip.GetChildName(0)), "./Texture/" + Text(SharedNullTexture().GetName()));
    EXPECT_EQ(Text(clip.GetChildName(1)), "");

    ObjectRef plain;
    plain.InitNew(new Object());
    ObjectRef matte;
    matte.InitNew(new MatteMaterial(Constant(0.5f), ObjectRef(), 0.0f));
    const ObjectRef ramp = Ramp();
    struct Refusal {
        const char* name;
        ObjectRef reference;
    };
    const Refusal refusals[] = {{"./Tex", ramp}, {"./Other/", ramp}, {"./Texture/", plain}, {"./Texture/", matte}};
    for (const Refusal& r : refusals) {
        EXPECT_EQ(clip.SetChildByName(String(r.name), r.reference, KindTexture), nullptr) << r.name;
        EXPECT_FALSE(clip.texture) << r.name;
    }
    EXPECT_EQ(clip.SetChildByName(String("./Texture/Whatever"), ramp, KindTexture), &clip.texture);
    EXPECT_EQ(clip.texture.Get(), ramp.Get());
    EXPECT_EQ(clip.GetChildSlotConst(0), &clip.texture);
    EXPECT_EQ(clip.GetTextureLinkCount(), 1u);
    EXPECT_EQ(clip.GetTextureLink(0), &clip.texture);
    EXPECT_EQ(clip.GetTextureLink(1), nullptr);
    int32_t usage = 0;
    EXPECT_EQ(clip.GetSelectedTextureLink(&usage), &clip.texture);
    EXPECT_EQ(usage, 13);
    EXPECT_EQ(clip.SetChildByName(String("./Texture/"), ObjectRef(), KindTexture), &clip.texture);
    EXPECT_FALSE(clip.texture);
}

std::vector<std::string> Texts(const StringArray& list)
{
    std::vector<std::string> out;
    for (uint32_t i = 0; i < list.Count(); ++i) out.push_back(Text(list[i]));
    return out;
}

TEST(ClipMappingTest, LinkCommandsSetAndResetTheTexture)
{
    ModuleRegistry registry{true};
    registry.AddClass(ClassDescriptor::Make([](void*) -> Object* { return new ConstantTexture(1.0f, 1.0f, 1.0f); },
                                            [] { return ConstantTexture::kClassName; },
                                            [] { return "$Revision: 116 $"; },
                                            [] { return uint32_t(KindTexture); }, nullptr, false));
    LinkerRoot root(registry);
    ObjectStack stack(&root);
    ClipMapping clip;
    const std::string set = std::string("./Texture/Set ") + ConstantTexture::kClassName;
    EXPECT_EQ(Texts(clip.GetMessageNames(&stack)), (std::vector<std::string>{set}));
    EXPECT_TRUE(clip.Message(String(set.c_str()), &stack));
    ASSERT_TRUE(clip.texture);
    EXPECT_EQ(Text(clip.texture->GetClassName()), ConstantTexture::kClassName);
    EXPECT_EQ(Texts(clip.GetMessageNames(&stack)), (std::vector<std::string>{"./Texture/Reset"}));
    EXPECT_FALSE(clip.Message(String("./Other/Reset"), &stack));
    EXPECT_FALSE(clip.Message(String("./Texture/Set No Such Texture"), &stack));
    EXPECT_TRUE(clip.texture);
    EXPECT_TRUE(clip.Message(String("./Texture/Reset"), &stack));
    EXPECT_FALSE(clip.texture);
}

TEST(ClipMappingTest, CloneCopiesSettingsAndTheTexture)
{
    ClipMapping clip = WithTexture(Ramp(), 0.3f, true);
    clip.SetName(String("Leaves"));
    ObjectRef copy;
    clip.Clone(copy);
    ASSERT_TRUE(copy);
    const auto& c = dynamic_cast<const ClipMapping&>(*copy);
    EXPECT_EQ(c.threshold, 0.3f);
    EXPECT_EQ(c.soft, 1);
    EXPECT_EQ(Text(c.GetLabelConst()), "Leaves");
    ASSERT_TRUE(c.texture);
    EXPECT_NE(c.texture.Get(), clip.texture.Get());

    ObjectRef duplicate;
    clip.Duplicate(duplicate);
    EXPECT_TRUE(duplicate);
}

TEST(ClipMappingTest, EditorLayout)
{
    ClipMapping clip;
    EXPECT_EQ(clip.GetUiGroupCount(), 1u);
    EXPECT_EQ(Text(clip.GetUiGroupName(0)), "Clip Mapping");
    clip.SetName(String("Holes"));
    EXPECT_EQ(Text(clip.GetUiGroupName(0)), "Holes");
    EXPECT_EQ(clip.GetUiGroupSize(0), 3u);
    EXPECT_EQ(clip.GetUiGroupSize(1), 0u);
    struct Entry {
        uint32_t group;
        uint32_t entry;
        uint32_t flags;
        std::string name;
    };
    const Entry entries[] = {{0, 0, 514, Text(clip.GetChildName(0))},
                             {0, 1, 33, "Threshold"},
                             {0, 2, 1, "Soft"},
                             {0, 3, 0, ""},
                             {1, 0, 0, ""}};
    for (const Entry& e : entries) {
        EXPECT_EQ(clip.GetUiItemFlags(e.group, e.entry).first, e.flags) << e.group << "/" << e.entry;
        EXPECT_EQ(clip.GetUiItemFlags(e.group, e.entry).second, 0u);
        EXPECT_EQ(Text(clip.GetUiItemName(e.group, e.entry)), e.name) << e.group << "/" << e.entry;
    }
}

}  // namespace
}  // namespace mireo
