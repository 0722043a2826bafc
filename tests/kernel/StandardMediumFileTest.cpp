// A Standard Medium in an appearance, written to a binary scene file and
// read back through the kernel: parameters, spectra and texture links.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/object/ObjectStack.h"
#include "core/object/Variant.h"
#include "shading/StandardMedium.h"
#include "tests/kernel/ModellerKernelTest.h"

namespace mireo {
namespace {

std::string Text(const String& s) { return s.GetText() != nullptr ? s.GetText() : ""; }

class StandardMediumFileTest : public ModellerKernelTest {};

std::string Values(StandardMedium& m)
{
    std::string out;
    for (const char* name : {"Phase Function", "Asymmetry", "Absorption Coefficient", "Scatter Coefficient",
                             "Coefficient File", "User Colors"}) {
        Variant v;
        EXPECT_TRUE(m.GetParameter(String(name), v, nullptr)) << name;
        out += std::string(name) + "=";
        switch (v.GetKind()) {
        case VariantKind::Real: out += std::to_string(v.RealValue()); break;
        case VariantKind::Boolean: out += v.BooleanValue() != 0 ? "true" : "false"; break;
        default: out += Text(v.GetString()); break;
        }
        out += ";";
    }
    return out;
}

TEST_F(StandardMediumFileTest, MediumRoundTripsThroughABinaryScene)
{
    std::ofstream(At("haze.med")) << "4 400 700 3\n0.5 1.5\n0.25 1.25\n0.125 1.0\n";
    Scene& scene = CurrentScene();
    AddOakAppearance(scene);
    Object& oak = *scene.appearanceProxies[0];

    ObjectRef held;
    held.InitNew(StandardMedium::Create());
    auto& medium = static_cast<StandardMedium&>(*held);
    medium.SetName(String("Haze"));
    ObjectStack stack(kernel_.Get());
    ASSERT_TRUE(medium.Message(String("./Scatter Color/Set Constant Texture"), &stack)) << log_->lines;
    ASSERT_TRUE(medium.Message(String("./Absorption Density/Set Checker Texture"), &stack)) << log_->lines;
    const struct {
        const char* name;
        Variant value;
    } writes[] = {
        {"Phase Function", Variant::FromText("Henyey Greenstein")},
        {"Asymmetry", Variant::FromReal(-0.35f)},
        {"Absorption Coefficient", Variant::FromReal(0.125f)},
        {"Scatter Coefficient", Variant::FromReal(4.0f)},
        {"Coefficient File", Variant::FromText(At("haze.med").c_str())},
        {"User Colors", Variant::FromBoolean(false)},
    };
    for (const auto& w : writes) {
        ASSERT_TRUE(medium.SetParameter(String(w.name), w.value, &stack)) << w.name << log_->lines;
    }
    ASSERT_TRUE(oak.SetChildByName(String("Medium"), held, KindMedium));
    const std::string written = Values(medium);

    const String path(At("haze.scn.mireo").c_str());
    ASSERT_TRUE(kernel_->Save(path, 1, nullptr)) << log_->lines;
    ASSERT_TRUE(kernel_->Load(path, false, nullptr)) << log_->lines;
    EXPECT_EQ(log_->lines.find("Error"), std::string::npos) << log_->lines;
    const ObjectRef active = kernel_->GetActiveModule(ListScenes);
    ASSERT_TRUE(active);
    Scene& loaded = static_cast<Scene&>(*active);
    ASSERT_EQ(loaded.appearanceProxies.Count(), 1u);
    const ObjectRef* slot = loaded.appearanceProxies[0]->GetChildSlotConst(2);
    ASSERT_TRUE(slot != nullptr && *slot);
    auto* back = dynamic_cast<StandardMedium*>(slot->Get());
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back, &medium);
    EXPECT_EQ(Text(back->GetLabelConst()), "Haze");
    EXPECT_EQ(Values(*back), written);
    EXPECT_EQ(Text(back->GetChildName(1)), "./Scatter Color/Constant Texture");
    EXPECT_EQ(Text(back->GetChildName(2)), "./Absorption Density/Checker Texture");
    EXPECT_FALSE(back->absorptionColor);
    // The spectra come back from the coefficient file.
    EXPECT_EQ(back->scatterCurve.SampleCount(), 3u);
    EXPECT_NEAR(back->absorptionCurve.ValueAt(400.0f), 0.5f, 1e-6f);
}

TEST_F(StandardMediumFileTest, DamagedCoefficientFileIsLogged)
{
    std::ofstream(At("torn.med")) << "4 400 700 9\n0.5 1.5\n";
    ObjectRef held;
    held.InitNew(StandardMedium::Create());
    auto& medium = static_cast<StandardMedium&>(*held);
    ASSERT_TRUE(StandardMedium::SetKernel(kernel_.Get()));
    log_->lines.clear();
    EXPECT_FALSE(medium.SetParameter(String("Coefficient File"), Variant::FromText(At("torn.med").c_str()), nullptr));
    EXPECT_NE(log_->lines.find("can not read coefficient file"), std::string::npos) << log_->lines;
    EXPECT_NE(log_->lines.find("torn.med"), std::string::npos) << log_->lines;
    EXPECT_EQ(medium.scatterCurve.SampleCount(), 0u);
    EXPECT_FALSE(StandardMedium::SetKernel(nullptr));
}

}  // namespace
}  // namespace mireo
