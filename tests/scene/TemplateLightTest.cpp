#include <gtest/gtest.h>

#include "scene/TemplateLight.h"
#include "tests/plugins/TemplatePluginHost.h"

namespace mireo {
namespace {

class TemplateLightTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The light's host module is the scene's: the shared host lacks it.
        host.registry.AddClass(ClassDescriptor::Make(
            [](void* object) -> Object* { return TemplateLight::Create(object); },
            [] { return TemplateLight::kClassName; }, [] { return TemplateLight::kRevision; },
            [] { return uint32_t(KindEmittance) | ModuleRegistry::kTemplateHostFlag; }, nullptr, false));
        state = &host.Load("light");
        state->componentCount = 3;
        light = host.Make();
        ASSERT_TRUE(light);
    }

    TemplateLight& Light() { return static_cast<TemplateLight&>(*light); }
    ObjectRef NewConstant()
    {
        ObjectRef texture;
        texture.InitNew(new ConstantTexture(0.5f, 0.5f, 0.5f));
        return texture;
    }

    TemplatePluginHost host;
    TemplatePluginState* state = nullptr;
    ObjectRef light;
};

TEST_F(TemplateLightTest, LightWithoutTemplateIsAnEmptyEmitter)
{
    ObjectRef bare;
    bare.InitNew(TemplateLight::Create(nullptr));
    ASSERT_TRUE(bare);
    auto& empty = static_cast<TemplateLight&>(*bare);
    EXPECT_EQ(empty.GetKind(), KindEmittance);
    EXPECT_EQ(empty.GetClassName(), "");
    EXPECT_EQ(empty.GetRevision(), "");
    EXPECT_EQ(empty.GetDescription(), "");
    EXPECT_EQ(empty.GetParameterNames(nullptr).Count(), 0u);
    EXPECT_EQ(empty.GetUiGroupCount(), 0u);
    EXPECT_EQ(empty.GetChildCount(), 0u);
    const Emitter* emitter = empty.GetEmitter();
    ASSERT_EQ(emitter, static_cast<Emitter*>(&empty));
    EXPECT_EQ(emitter->GetEmitterType(), 10000u);
    EXPECT_EQ(emitter->intensity, 1.0f);
    EXPECT_EQ(emitter->sideFlags, 5u);
    EXPECT_EQ(emitter->quadraticAttenuation, 1.0f);
    EXPECT_FALSE(emitter->IsBlack());
    EXPECT_EQ(emitter->GetPowerToIntensityFactor(), 1.0f);
    empty.intensity = -0.0f;
    EXPECT_TRUE(emitter->IsBlack());

    EXPECT_FALSE(empty.HasTemplate());
    EXPECT_FALSE(empty.SetParameter("Size", Variant::FromReal(1.0f), nullptr));
    EXPECT_TRUE(empty.HasTemplate());
}

TEST_F(TemplateLightTest, PluginClassIsAnEmittanceWithComponents)
{
    EXPECT_EQ(host.registry.GetClassKind(host.classIndex), uint32_t(KindEmittance));
    EXPECT_EQ(host.registry.CreateObjectByName("Template Light", KindEmittance), nullptr);
    EXPECT_EQ(light->GetKind(), KindEmittance);
    EXPECT_EQ(light->GetClassName(), "Test Area Light");
    EXPECT_EQ(Light().unitIndex, 0);
    ASSERT_EQ(light->GetChildCount(), 3u);
    EXPECT_EQ(Light().GetTextureLinkCount(), 3u);
    EXPECT_EQ(Light().GetTextureLink(3), nullptr);
    EXPECT_EQ(light->GetChildName(2), "./Component #7/Null Texture");

    // "./Component #7/" addresses index 7, past the count.
    EXPECT_EQ(light->SetChildByName("./Component #7/", NewConstant(), KindTexture), nullptr);
    EXPECT_EQ(light->SetChildByName("./Component #5/", NewConstant(), KindTexture), nullptr);
    EXPECT_NE(light->SetChildByName("./Component #2/", NewConstant(), KindTexture), nullptr);
    EXPECT_EQ(light->GetChildName(2), "./Component #7/Constant Texture");
    EXPECT_TRUE(*Light().GetEvaluatorSlot(2));
    EXPECT_EQ(light->SetChildByName("./Diffuse/", light, KindTexture), nullptr);

    EXPECT_EQ(Texts(light->GetMessageNames(&host.stack)),
              (std::vector<std::string>{"./Diffuse/Set Constant Texture", "./Component #1/Set Constant Texture",
                                        "./Component #7/Reset"}));
    EXPECT_TRUE(light->Message("./Diffuse/Set Constant Texture", &host.stack));
    EXPECT_EQ(Light().GetTextureLink(0)->Get(), light->GetChild(0));
    EXPECT_TRUE(*Light().GetEvaluatorSlot(0));
    EXPECT_TRUE(light->Message("./Diffuse/Reset", &host.stack));
    EXPECT_FALSE(*Light().GetEvaluatorSlot(0));

    const char* names[] = {"Size", "./Diffuse/Null Texture", "", "Mode", "./Component #7/Constant Texture"};
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(light->GetUiItemName(0, i), names[i]) << i;
    }
    EXPECT_EQ(light->GetUiItemFlags(0, 4).first, 2u);
}

TEST_F(TemplateLightTest, ParametersForwardToTheTemplate)
{
    Variant value;
    ASSERT_TRUE(light->GetParameter("Tint", value, nullptr));
    EXPECT_EQ(value.GetKind(), VariantKind::Rgb);
    EXPECT_TRUE(light->SetParameter("Refresh", Variant::FromBoolean(false), nullptr));
    EXPECT_TRUE(state->lastBoolean);
    EXPECT_TRUE(light->SetParameter("Label", Variant::FromInteger(1), nullptr));
    EXPECT_STREQ(state->lastText, "");
    EXPECT_FALSE(light->SetParameter("Odd", Variant::FromInteger(1), nullptr));
    EXPECT_EQ(light->GetParameterHelp("Size", nullptr), "Pattern size");
}

TEST_F(TemplateLightTest, CloneCopiesEmitterComponentsAndTemplate)
{
    ASSERT_NE(light->SetChildByName("./Diffuse/", NewConstant(), KindTexture), nullptr);
    Light().intensity = 3.0f;
    Light().linearAttenuation = 0.5f;
    Light().unitIndex = 4;
    const int32_t destroyed = state->destroyCalls;
    ObjectRef copy;
    light->Clone(copy);
    ASSERT_TRUE(copy);
    auto& copied = static_cast<TemplateLight&>(*copy);
    EXPECT_EQ(copied.intensity, 3.0f);
    EXPECT_EQ(copied.linearAttenuation, 0.5f);
    EXPECT_EQ(copied.unitIndex, 4);
    EXPECT_EQ(static_cast<Object&>(copied).GetCountWord(), RefCounted::kFirstReference);
    ASSERT_NE(copy->GetChild(0), nullptr);
    EXPECT_NE(copy->GetChild(0), light->GetChild(0));
    EXPECT_EQ(copied.GetEvaluatorSlot(0)->Get(), static_cast<TextureObject*>(copy->GetChild(0))->GetEvaluator());

    light.Release();
    EXPECT_EQ(state->destroyCalls, destroyed + 1);
    EXPECT_EQ(copy->GetClassName(), "Test Area Light");
}

TEST_F(TemplateLightTest, BadComponentCountIsRefused)
{
    const int32_t live = state->liveObjects;
    state->componentCount = 0xFFFFFFFFu;
    EXPECT_FALSE(host.Make());
    EXPECT_EQ(state->liveObjects, live);
}

}  // namespace
}  // namespace mireo
