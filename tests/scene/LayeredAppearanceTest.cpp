// An appearance prepares a layered material for rendering: a render copy
// that shares no layer with the edited material, reduced to its only layer
// where it can be.

#include <gtest/gtest.h>

#include <string>

#include "core/object/Appearance.h"
#include "core/object/MaterialObject.h"
#include "shading/MatteMaterial.h"
#include "shading/MetaMaterial.h"
#include "shading/PhysicallyLayeredMaterial.h"

namespace mireo {
namespace {

std::string Text(const String& s) { return s.GetText() != nullptr ? s.GetText() : ""; }

ObjectRef Matte()
{
    ObjectRef m;
    m.InitNew(new MatteMaterial());
    return m;
}

TEST(LayeredAppearanceTest, RenderCopiesOfLayeredMaterials)
{
    struct Case {
        const char* what;
        bool meta;
        uint32_t layers;
        const char* renderClass;  // empty: no render material
    } cases[] = {
        {"empty", false, 0, ""},
        {"one layer", false, 1, "Matte Material"},
        {"two layers", false, 2, "Physically Layered Material"},
        {"Meta, one layer", true, 1, "Matte Material"},
        {"Meta, two layers", true, 2, "Meta Material"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ObjectRef material;
        if (c.meta) {
            material.InitNew(new MetaMaterial());
        } else {
            material.InitNew(new PhysicallyLayeredMaterial());
        }
        for (uint32_t i = 0; i < c.layers; ++i) ASSERT_NE(material->SetChildByName(String(""), Matte(), KindMaterial), nullptr);
        Appearance appearance;
        appearance.material = material;
        appearance.PrepareForRender(-1.0f, 0, false);
        if (*c.renderClass == '\0') {
            EXPECT_FALSE(appearance.renderMaterial);
            continue;
        }
        ASSERT_TRUE(appearance.renderMaterial);
        EXPECT_EQ(Text(appearance.renderMaterial->GetClassName()), c.renderClass);
        EXPECT_NE(appearance.renderMaterial.Get(), material.Get());
        for (uint32_t i = 0; i < c.layers; ++i) {
            EXPECT_NE(appearance.renderMaterial.Get(), material->GetChild(i)) << i;
        }
        if (c.layers < 2) continue;
        auto& copy = dynamic_cast<LayerStackMaterial&>(*appearance.renderMaterial);
        const auto& records = dynamic_cast<const MetaBSDF&>(*copy.GetBsdfSlotConst()).layers;
        ASSERT_EQ(records.Count(), c.layers);
        for (uint32_t i = 0; i < c.layers; ++i) {
            EXPECT_NE(copy.GetChild(i), material->GetChild(i)) << i;
            EXPECT_EQ(records[i].layer.Get(), static_cast<MaterialObject&>(*copy.GetChild(i)).GetBsdfSlot()) << i;
        }
        EXPECT_NE(copy.GetBsdfSlotConst()->hitRecordSize, 0u);
    }
}

}  // namespace
}  // namespace mireo
