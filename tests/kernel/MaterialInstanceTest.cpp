// The Material Instance: forwarding to the instanced material, the name and
// label it shows, and naming, which unbinds it with a warning in the log.

#include <gtest/gtest.h>

#include <string>

#include "core/object/BSDF.h"
#include "core/object/SharedNullObjects.h"
#include "shading/MaterialInstance.h"
#include "shading/MatteMaterial.h"
#include "shading/PhysicallyLayeredMaterial.h"
#include "tests/kernel/ModellerKernelTest.h"

namespace mireo {
namespace {

std::string Text(const String& s) { return s.GetText() != nullptr ? s.GetText() : ""; }

ObjectRef NewInstance()
{
    ObjectRef instance;
    instance.InitNew(MaterialInstance::Create());
    return instance;
}

MaterialInstance& Of(ObjectRef& held) { return static_cast<MaterialInstance&>(*held); }

class MaterialInstanceTest : public ModellerKernelTest {
protected:
    void SetUp() override
    {
        ModellerKernelTest::SetUp();
        ASSERT_TRUE(MaterialInstance::SetKernel(kernel_.Get()));
    }
    void TearDown() override
    {
        EXPECT_FALSE(MaterialInstance::SetKernel(nullptr));
        ModellerKernelTest::TearDown();
    }
};

TEST_F(MaterialInstanceTest, UnboundInstanceReadsAsTheBareMaterial)
{
    ObjectRef held = NewInstance();
    auto& instance = Of(held);
    EXPECT_EQ(Text(instance.GetClassName()), "Material Instance");
    EXPECT_EQ(Text(instance.GetRevision()), "$Revision: 209 $");
    EXPECT_EQ(Text(instance.GetName()), "Material Instance");
    EXPECT_TRUE(instance.HasName(String("Material Instance")));
    EXPECT_FALSE(instance.HasName(String("material instance")));
    EXPECT_TRUE(instance.GetLabelConst().IsEmpty());
    EXPECT_EQ(instance.GetBsdfSlotConst(), SharedNullMaterial().GetBsdfSlotConst());
    EXPECT_EQ(instance.GetSubMaterialCount(), 0u);
    EXPECT_EQ(instance.GetSubMaterialSlot(0), nullptr);
    EXPECT_EQ(instance.GetTextureLinkCount(), 0u);
    EXPECT_EQ(instance.GetTextureLinkConst(0), nullptr);
    EXPECT_EQ(instance.GetRenderObjectSlotConst(0), nullptr);
    EXPECT_FALSE(instance.IsEmpty());
    instance.RebuildRenderObjects();
    EXPECT_FALSE(instance.Instanced());  // reading made nothing

    // A changing operation binds a bare material.
    EXPECT_EQ(instance.GetBsdfSlot()->GetType(), 0u);
    ASSERT_TRUE(instance.Instanced());
    EXPECT_EQ(Text(instance.Instanced()->GetClassName()), "Null Material");

    // The label edited through the instance is the bare material's.
    ObjectRef other = NewInstance();
    Of(other).GetLabel() = String("Brass");
    ASSERT_TRUE(Of(other).Instanced());
    EXPECT_EQ(Text(Of(other).GetName()), "Brass");
    EXPECT_TRUE(Of(other).HasName(String("Brass")));
    EXPECT_FALSE(Of(other).HasName(String("Material Instance")));
}

TEST_F(MaterialInstanceTest, BoundInstanceForwardsAndClonesShareTheMaterial)
{
    ObjectRef held = NewInstance();
    ObjectRef layered;
    layered.InitNew(new PhysicallyLayeredMaterial());
    ObjectRef matte;
    matte.InitNew(new MatteMaterial());
    ASSERT_NE(layered->SetChildByName(String(""), matte, KindMaterial), nullptr);
    ASSERT_TRUE(layered->Message(String("Fill Weights"), nullptr));
    *Of(held).GetInstancedMaterialSlot() = layered;
    auto& target = static_cast<MaterialObject&>(*layered);
    EXPECT_EQ(Of(held).GetBsdfSlotConst(), target.GetBsdfSlotConst());
    EXPECT_EQ(Of(held).GetBsdfSlot(), target.GetBsdfSlot());
    EXPECT_EQ(Of(held).GetSubMaterialCount(), 1u);
    EXPECT_EQ(Of(held).GetSubMaterialSlot(0), target.GetSubMaterialSlot(0));
    EXPECT_EQ(Of(held).GetTextureLinkCount(), 1u);
    EXPECT_EQ(Of(held).GetTextureLink(0), target.GetTextureLink(0));
    EXPECT_EQ(Text(Of(held).GetName()), "Material Instance");  // the target has no label

    // An instance of the instance answers with the same material.
    ObjectRef outer = NewInstance();
    *Of(outer).GetInstancedMaterialSlot() = held;
    EXPECT_EQ(Of(outer).GetBsdfSlotConst(), target.GetBsdfSlotConst());

    // Clones share the instanced material: a new label shows through both.
    ObjectRef copy;
    held->Clone(copy);
    ASSERT_TRUE(copy);
    EXPECT_EQ(Of(copy).Instanced().Get(), layered.Get());
    Of(held).GetLabel() = String("Lacquer");
    EXPECT_EQ(Text(Of(copy).GetName()), "Lacquer");
    EXPECT_EQ(Text(layered->GetLabelConst()), "Lacquer");

    // An instance of itself reads as the bare material instead of looping.
    ObjectRef self = NewInstance();
    *Of(self).GetInstancedMaterialSlot() = self;
    EXPECT_EQ(Of(self).GetBsdfSlotConst(), SharedNullMaterial().GetBsdfSlotConst());
    EXPECT_EQ(Text(Of(self).GetName()), "Material Instance");
    Of(self).GetInstancedMaterialSlot()->Release();
}

TEST_F(MaterialInstanceTest, NamingUnbindsAndWarns)
{
    ASSERT_FALSE(kernel_->GetCurrentSceneSlot());
    ObjectRef held = NewInstance();
    Of(held).GetLabel() = String("Gold");
    held->SetName(String("Silver"));
    EXPECT_FALSE(Of(held).Instanced());
    EXPECT_EQ(Text(Of(held).GetName()), "Material Instance");
    EXPECT_NE(log_->lines.find("Warning: Material \"Silver\" does not exist - can not create instance!\n"),
              std::string::npos)
        << log_->lines;
    EXPECT_TRUE(kernel_->GetCurrentSceneSlot());
}

}  // namespace
}  // namespace mireo
