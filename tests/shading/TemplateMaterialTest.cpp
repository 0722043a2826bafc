#include <gtest/gtest.h>

#include "core/foundation/Spectrum.h"
#include "core/object/RayState.h"
#include "core/object/ShadingPoint.h"
#include "tests/plugins/TemplatePluginHost.h"

namespace mireo {
namespace {

class TemplateMaterialTest : public testing::Test {
protected:
    void SetUp() override
    {
        state = &host.Load("material");
        state->componentCount = 3;
        material = host.Make();
        ASSERT_TRUE(material);
    }

    TemplateMaterial& Material() { return static_cast<TemplateMaterial&>(*material); }
    ObjectRef NewConstant()
    {
        ObjectRef texture;
        texture.InitNew(new ConstantTexture(0.5f, 0.5f, 0.5f));
        return texture;
    }
    bool Set(const char* name, const Variant& value) { return material->SetParameter(name, value, nullptr); }

    TemplatePluginHost host;
    TemplatePluginState* state = nullptr;
    ObjectRef material;
};

TEST_F(TemplateMaterialTest, PluginClassIsAMaterialWithComponents)
{
    EXPECT_EQ(host.registry.GetClassKind(host.classIndex), uint32_t(KindMaterial));
    EXPECT_EQ(host.registry.CreateObjectByName("Template Material", KindMaterial), nullptr);
    EXPECT_EQ(material->GetKind(), KindMaterial);
    EXPECT_EQ(material->GetClassName(), "Test Lambert");
    EXPECT_EQ(material->GetRevision(), "$Revision: 7 $");
    EXPECT_EQ(Material().GetType(), 10000u);
    EXPECT_EQ(Material().GetBsdfSlot(), static_cast<BSDF*>(&Material()));
    ASSERT_EQ(material->GetChildCount(), 3u);
    EXPECT_EQ(Material().GetTextureLinkCount(), 3u);
    EXPECT_EQ(material->GetChildName(0), "./Diffuse/Null Texture");
    EXPECT_EQ(material->GetChildName(1), "./Component #1/Null Texture");
    EXPECT_EQ(material->GetChildName(2), "./Component #7/Null Texture");
    EXPECT_EQ(material->GetChildName(3), "");
    EXPECT_EQ(material->GetChildSlotConst(3), nullptr);
    EXPECT_EQ(material->GetChild(0), nullptr);
}

TEST_F(TemplateMaterialTest, PathsNameComponents)
{
    const struct {
        const char* path;
        int32_t index;
    } cases[] = {
        {"./Component #0/", 0}, {"./Component #7", 7},   {"./Component #", -1}, {"Component #1/", -1},
        {"./Diffuse/Reset", 0}, {"./Diffuse/", 0},       {"./Nope/", -1},       {"Diffuse", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Material().FindComponentIndex(c.path), c.index) << c.path;
    }
    // A component named like a numbered path is still addressed by number.
    EXPECT_EQ(Material().ComponentPath(2), "./Component #7/");
    EXPECT_EQ(material->SetChildByName("./Component #7/", NewConstant(), KindTexture), nullptr);
}

TEST_F(TemplateMaterialTest, ChildrenTakeTexturesWithTheirEvaluators)
{
    ObjectRef texture = NewConstant();
    texture->SetName("Base");
    ObjectRef* slot = material->SetChildByName("./Diffuse/", texture, KindTexture);
    ASSERT_EQ(slot, material->GetChildSlot(0));
    EXPECT_EQ(material->GetChild(0), texture.Get());
    EXPECT_EQ(Material().GetEvaluatorSlot(0)->Get(), static_cast<TextureObject&>(*texture).GetEvaluator());
    EXPECT_EQ(material->GetChildName(0), "./Diffuse/Base");

    // Refused: not a texture, no such component.
    EXPECT_EQ(material->SetChildByName("./Component #1/", material, KindTexture), nullptr);
    EXPECT_EQ(material->SetChildByName("./Component #5/", texture, KindTexture), nullptr);
    EXPECT_EQ(material->GetChild(1), nullptr);

    EXPECT_EQ(material->SetChildByName("./Component #0/", ObjectRef(), KindTexture), slot);
    EXPECT_FALSE(*slot);
    EXPECT_FALSE(*Material().GetEvaluatorSlot(0));
    EXPECT_EQ(Material().GetEvaluatorSlot(3), nullptr);
}

TEST_F(TemplateMaterialTest, LinkerCommandsPerComponent)
{
    ASSERT_NE(material->SetChildByName("./Component #1/", NewConstant(), KindTexture), nullptr);
    EXPECT_EQ(Texts(material->GetMessageNames(&host.stack)),
              (std::vector<std::string>{"./Diffuse/Set Constant Texture", "./Component #1/Reset",
                                        "./Component #7/Set Constant Texture"}));
    EXPECT_EQ(host.stack.GetHeldCount(), 1u);

    EXPECT_TRUE(material->Message("./Diffuse/Set Constant Texture", &host.stack));
    ASSERT_NE(material->GetChild(0), nullptr);
    EXPECT_EQ(material->GetChild(0)->GetClassName(), "Constant Texture");
    EXPECT_TRUE(*Material().GetEvaluatorSlot(0));

    EXPECT_FALSE(material->Message("./Component #5/Reset", &host.stack));
    EXPECT_FALSE(material->Message("./Diffuse/Set Nothing", &host.stack));
    EXPECT_TRUE(material->Message("./Component #1/Reset", &host.stack));
    EXPECT_TRUE(material->Message("./Component #1/Reset", &host.stack));
    EXPECT_EQ(material->GetChild(1), nullptr);
    EXPECT_FALSE(*Material().GetEvaluatorSlot(1));
    EXPECT_EQ(host.stack.GetHeldCount(), 1u);
}

TEST_F(TemplateMaterialTest, ScatteringGoesToThePlugin)
{
    ASSERT_NE(material->SetChildByName("./Diffuse/", NewConstant(), KindTexture), nullptr);
    const BSDF& bsdf = Material();
    const float wo[3] = {0.0f, 0.0f, 1.0f};
    float wi[3] = {0.0f, 0.0f, 0.0f};
    ShadingPoint point;
    RayState query;
    Spectrum out;

    EXPECT_EQ(bsdf.Evaluate(wo, point, query, wi, out, 0xFF), 1u);
    EXPECT_EQ(state->query, &query);
    EXPECT_EQ(state->wo, wo);
    EXPECT_EQ(state->scatterPoint, &point);
    EXPECT_EQ(state->scatterDirection, wi);
    EXPECT_EQ(state->scatterResult, &out);
    EXPECT_EQ(state->bsdf, &bsdf);
    EXPECT_EQ(state->roleTwoEvaluator, Material().GetEvaluatorSlot(0)->Get());
    EXPECT_EQ(out.values[0], 0.25f);
    EXPECT_TRUE(bsdf.CanScatter(wo, point, wi, 0xFF));
    EXPECT_EQ(state->query, nullptr);

    EXPECT_TRUE(bsdf.Sample(wo, point, query, wi, out));  // the plug-in answers 2
    EXPECT_EQ(wi[2], 1.0f);
    query.sampleIndex = 1;
    EXPECT_TRUE(bsdf.SampleComponent(wo, point, query, wi, out));  // the plug-in answers 3
    EXPECT_EQ(state->sampledComponent, 1);
    EXPECT_EQ(query.sampleIndex, 2);
    query.sampleIndex = -1;
    bsdf.SampleComponent(wo, point, query, wi, out);
    EXPECT_EQ(query.sampleIndex, -1);

    EXPECT_EQ(bsdf.Pdf(wo, point, query, wi, 0), 0.5f);
    EXPECT_EQ(state->scatterResult, nullptr);
    EXPECT_EQ(bsdf.GetSelectionProbability(wo, point, query), 0.125f);
    EXPECT_EQ(state->scatterDirection, nullptr);

    // Roles: component 0, an empty component, a component the material lacks.
    const struct {
        uint32_t role;
        bool found;
    } roles[] = {{2, true}, {4, false}, {8, false}, {16, false}};
    for (const auto& r : roles) {
        Ref<TextureEvaluator> evaluator;
        bsdf.GetTexture(evaluator, r.role);
        EXPECT_EQ(bool(evaluator), r.found) << r.role;
    }
}

TEST_F(TemplateMaterialTest, ParameterValuesConvertByTemplateType)
{
    EXPECT_TRUE(Set("Count", Variant::FromText("12ab")));
    Variant value;
    ASSERT_TRUE(material->GetParameter("Count", value, nullptr));
    EXPECT_EQ(value.IntegerValue(), 12);
    EXPECT_TRUE(Set("Count", Variant::FromText("abc")));
    ASSERT_TRUE(material->GetParameter("Count", value, nullptr));
    EXPECT_EQ(value.IntegerValue(), 0);
    EXPECT_TRUE(Set("Count", Variant::FromReal(-2.7f)));
    ASSERT_TRUE(material->GetParameter("Count", value, nullptr));
    EXPECT_EQ(value.IntegerValue(), -2);
    EXPECT_TRUE(Set("Count", Variant::FromReal(1e30f)));

    EXPECT_TRUE(Set("Label", Variant::FromInteger(5)));
    EXPECT_STREQ(state->lastText, "");
    EXPECT_TRUE(Set("Label", Variant::FromText("pine")));
    ASSERT_TRUE(material->GetParameter("Label", value, nullptr));
    EXPECT_EQ(value.GetString(), "pine");

    EXPECT_TRUE(Set("Enabled", Variant::FromReal(0.5f)));
    EXPECT_TRUE(state->lastBoolean);
    EXPECT_TRUE(Set("Refresh", Variant::FromBoolean(false)));
    EXPECT_TRUE(state->lastBoolean);
    ASSERT_TRUE(material->GetParameter("Refresh", value, nullptr));
    EXPECT_EQ(value.GetKind(), VariantKind::DataPointer);

    ASSERT_TRUE(material->GetParameter("Tint", value, nullptr));
    EXPECT_EQ(value.GetKind(), VariantKind::Rgb);
    EXPECT_EQ(value.GetRgb().blue, 0.75f);

    int marker = 0;
    EXPECT_TRUE(Set("Data", Variant::FromDataPointer(&marker, false)));
    EXPECT_EQ(state->lastPointer, &marker);
    EXPECT_TRUE(Set("Data", Variant::FromInteger(3)));
    EXPECT_EQ(state->lastPointer, nullptr);

    // Unanswered, unknown type, unknown name: false, value untouched.
    value = Variant::FromInteger(42);
    EXPECT_FALSE(material->GetParameter("Path", value, nullptr));
    EXPECT_FALSE(material->GetParameter("Odd", value, nullptr));
    EXPECT_FALSE(material->GetParameter("Nothing", value, nullptr));
    EXPECT_EQ(value.IntegerValue(), 42);
    EXPECT_FALSE(Set("Odd", Variant::FromInteger(1)));
    EXPECT_FALSE(Set("Nothing", Variant::FromInteger(1)));
    EXPECT_EQ(material->GetParameterHelp("Size", nullptr), "Pattern size");
    EXPECT_EQ(material->GetParameterHelp("Nothing", nullptr), "");
    EXPECT_EQ(Texts(material->GetParameterOptions("Mode", nullptr)), (std::vector<std::string>{"Flat", "", "Round"}));
    EXPECT_EQ(material->GetParameterNames(nullptr).Count(), 10u);
}

TEST_F(TemplateMaterialTest, EditorShowsParametersAndComponents)
{
    ASSERT_EQ(material->GetUiGroupCount(), 1u);
    EXPECT_EQ(material->GetUiGroupName(0), "Pattern");
    EXPECT_EQ(material->GetUiGroupSize(0), 5u);
    const char* names[] = {"Size", "./Diffuse/Null Texture", "", "Mode", "./Component #7/Null Texture"};
    const uint32_t flags[] = {1, 2, 0, 1, 2};
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(material->GetUiItemName(0, i), names[i]) << i;
        EXPECT_EQ(material->GetUiItemFlags(0, i).first, flags[i]) << i;
    }
}

TEST_F(TemplateMaterialTest, CloneCopiesComponentsAndTemplate)
{
    // Both components clone: the clone holds its own textures and their
    // evaluators.
    ObjectRef cloneable;
    cloneable.InitNew(TemplateTexture::Create(nullptr));
    ASSERT_NE(material->SetChildByName("./Diffuse/", cloneable, KindTexture), nullptr);
    ASSERT_NE(material->SetChildByName("./Component #1/", NewConstant(), KindTexture), nullptr);
    material->SetName("walnut");
    const int32_t destroyed = state->destroyCalls;
    ObjectRef copy;
    material->Clone(copy);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetLabelConst(), "walnut");
    auto& copied = static_cast<TemplateMaterial&>(*copy);
    ASSERT_NE(copy->GetChild(0), nullptr);
    EXPECT_NE(copy->GetChild(0), material->GetChild(0));
    EXPECT_EQ(copied.GetEvaluatorSlot(0)->Get(), static_cast<TextureObject*>(copy->GetChild(0))->GetEvaluator());
    EXPECT_NE(copied.GetEvaluatorSlot(0)->Get(), Material().GetEvaluatorSlot(0)->Get());
    ASSERT_NE(copy->GetChild(1), nullptr);
    EXPECT_EQ(copy->GetChild(1)->GetClassName(), "Constant Texture");
    EXPECT_NE(copy->GetChild(1), material->GetChild(1));
    EXPECT_EQ(copied.GetEvaluatorSlot(1)->Get(), static_cast<TextureObject*>(copy->GetChild(1))->GetEvaluator());

    material.Release();
    EXPECT_EQ(state->destroyCalls, destroyed + 1);
    EXPECT_EQ(copy->GetChildCount(), 3u);
    EXPECT_EQ(copy->GetClassName(), "Test Lambert");
    copy.Release();
    EXPECT_EQ(state->destroyCalls, destroyed + 2);
}

TEST_F(TemplateMaterialTest, BadComponentCountsAreRefusedWithoutLeaks)
{
    const int32_t live = state->liveObjects;
    state->componentCount = 0x7FFFFFFF;
    EXPECT_FALSE(host.Make());
    EXPECT_EQ(state->liveObjects, live);

    state->componentCount = 0;
    ObjectRef empty = host.Make();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->GetChildCount(), 0u);
    EXPECT_TRUE(empty->GetMessageNames(&host.stack).IsEmpty());
    EXPECT_FALSE(empty->Message("./Component #0/Reset", &host.stack));
    EXPECT_EQ(empty->GetChildName(0), "");
    Ref<TextureEvaluator> evaluator;
    static_cast<TemplateMaterial&>(*empty).GetTexture(evaluator, 2);
    EXPECT_FALSE(evaluator);
}

TEST_F(TemplateMaterialTest, MaterialWithoutTemplateScattersNothing)
{
    ObjectRef bare;
    bare.InitNew(TemplateMaterial::Create(nullptr));
    ASSERT_TRUE(bare);
    auto& empty = static_cast<TemplateMaterial&>(*bare);
    EXPECT_EQ(empty.GetClassName(), "");
    EXPECT_EQ(empty.GetChildCount(), 0u);
    EXPECT_EQ(empty.GetUiGroupCount(), 0u);
    const float wo[3] = {0.0f, 0.0f, 1.0f};
    ShadingPoint point;
    Spectrum out;
    RayState scratchState;
    EXPECT_EQ(empty.Evaluate(wo, point, scratchState, wo, out, 0xFF), 0u);
    EXPECT_EQ(empty.Pdf(wo, point, scratchState, wo, 0), 0.0f);
    ObjectRef copy;
    bare->Clone(copy);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(static_cast<TemplateMaterial&>(*copy).HasTemplate());
    EXPECT_FALSE(empty.SetParameter("Size", Variant::FromReal(1.0f), nullptr));
}

}  // namespace
}  // namespace mireo
