// Layered materials written to a material file and read back through the
// kernel: layers by class, labels, regions, weights and weight maps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object/ObjectStack.h"
#include "core/object/TextureObject.h"
#include "core/object/Variant.h"
#include "shading/LayerStackMaterial.h"
#include "shading/MetaMaterial.h"
#include "shading/PhysicallyLayeredMaterial.h"
#include "tests/kernel/ModellerKernelTest.h"

namespace mireo {
namespace {

std::string Text(const String& s) { return s.GetText() != nullptr ? s.GetText() : ""; }

class LayeredMaterialFileTest : public ModellerKernelTest {};

TEST_F(LayeredMaterialFileTest, LayeredMaterialsRoundTrip)
{
    struct Case {
        const char* file;
        bool meta;
    } cases[] = {{"layered.mat.mireo", false}, {"meta.mat.mireo", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ObjectRef held;
        if (c.meta) {
            held.InitNew(new MetaMaterial());
        } else {
            held.InitNew(new PhysicallyLayeredMaterial());
        }
        auto& m = dynamic_cast<LayerStackMaterial&>(*held);
        held->SetName(String("Lacquer"));
        ObjectStack stack(kernel_.Get());
        for (const char* command : {"Add Glossy Material", "Add Basic Material", "Add Basic Material"}) {
            ASSERT_TRUE(m.Message(String(command), &stack)) << command;
        }
        const char* labels[] = {"Clear", "Pigment", "Base"};
        for (uint32_t i = 0; i < 3; ++i) m.GetChild(i)->SetName(String(labels[i]));
        ASSERT_TRUE(m.SetParameter(String("Coatings"), Variant::FromInteger(1), nullptr));
        ASSERT_TRUE(m.SetParameter(String("Stacks"), Variant::FromInteger(1), nullptr));
        ASSERT_TRUE(m.SetParameter(String("./Weight #1/Weight"), Variant::FromReal(0.5f), nullptr));
        ASSERT_TRUE(m.SetParameter(String("./Weight #2/Weight"), Variant::FromReal(0.25f), nullptr));
        ASSERT_TRUE(m.Message(String("Fill Weights"), nullptr));
        const std::string reset = c.meta ? "./Weight Map #1/Constant Texture/Reset" : "./Weight Map #1/Reset";
        ASSERT_TRUE(m.Message(String(reset.c_str()), &stack));

        const String path(At(c.file).c_str());
        ASSERT_TRUE(kernel_->SaveObjectFile(path, held, nullptr)) << log_->lines;
        ObjectRef read;
        ASSERT_TRUE(kernel_->LoadFile(path, read, nullptr)) << log_->lines;
        ASSERT_TRUE(read);
        EXPECT_EQ(Text(read->GetClassName()), Text(held->GetClassName()));
        EXPECT_EQ(Text(read->GetLabelConst()), "Lacquer");
        auto* loaded = dynamic_cast<LayerStackMaterial*>(read.Get());
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(loaded->LayerCount(), 3u);
        EXPECT_EQ(loaded->Coatings(), 1u);
        EXPECT_EQ(loaded->Stacks(), 1u);
        const char* classes[] = {"Glossy Material", "Basic Material", "Basic Material"};
        const float weights[] = {1.0f, 0.5f, 0.25f};
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(Text(loaded->GetChild(i)->GetClassName()), classes[i]) << i;
            EXPECT_EQ(Text(loaded->GetChild(i)->GetLabelConst()), labels[i]) << i;
            Variant value;
            float weight = 0.0f;
            const std::string name = "./Weight #" + std::to_string(i) + "/Weight";
            ASSERT_TRUE(loaded->GetParameter(String(name.c_str()), value, nullptr));
            ASSERT_TRUE(value.GetReal(weight));
            EXPECT_EQ(weight, weights[i]) << i;
        }
        // Maps 0 and 2 beside their layers, entry 1 empty.
        ASSERT_EQ(loaded->WeightMapCount(), 3u);
        EXPECT_TRUE(*loaded->GetTextureLink(0));
        EXPECT_FALSE(*loaded->GetTextureLink(1));
        EXPECT_TRUE(*loaded->GetTextureLink(2));
        EXPECT_EQ(loaded->GetWeightEvaluatorSlot(2)->Get(),
                  static_cast<TextureObject&>(*loaded->GetTextureLink(2)->Get()).GetEvaluator());
        EXPECT_FALSE(*loaded->GetWeightEvaluatorSlot(1));
    }
}

}  // namespace
}  // namespace mireo
