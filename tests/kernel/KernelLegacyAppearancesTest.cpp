#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/object/IntersectionModifier.h"
#include "core/object/MaterialObject.h"
#include "core/object/Variant.h"
#include "kernel/Kernel.h"
#include "core/runtime/KernelSettings.h"
#include "core/object/Appearance.h"
#include "shading/BasicMaterial.h"
#include "shading/ConstantEvaluator.h"
#include "shading/ConstantTexture.h"
#include "shading/GlossyMaterial.h"
#include "tests/kernel/KernelTestModules.h"

namespace mireo {
namespace {

// A classic material with a glossy reflection and a diffuse colour, or with
// glossy and mirror reflection (lossy).
class ClassicMaterial : public MaterialObject {
public:
    explicit ClassicMaterial(bool lossy) { bsdf.lossy = lossy; }
    class Bsdf : public BSDF {
    public:
        uint32_t GetType() const override { return 13; }
        void GetTexture(Ref<TextureEvaluator>& out, uint32_t code) const override
        {
            const bool present = code == kGlossyReflection || code == (lossy ? kSpecularReflection : kDiffuseReflection);
            if (present) {
                out = MakeRef<ConstantEvaluator>(0.5f, 0.5f, 0.5f);
            } else {
                out.Release();
            }
        }
        bool lossy = false;
    } bsdf;
    const BSDF* GetBsdfSlotConst() const override { return &bsdf; }
    BSDF* GetBsdfSlot() override { return &bsdf; }
};

// "Bump Mapping" / "Normal Mapping" / another intersection modifier with a
// texture link and a strength.
class ReliefModifier : public IntersectionModifier {
public:
    ReliefModifier(const char* name, bool withTexture) : name_(name)
    {
        if (withTexture) texture.InitNew(new ConstantTexture(0.5f, 0.5f, 0.5f));
    }
    String GetClassName() const override { return String(name_); }
    uint32_t GetTextureLinkCount() const override { return 1; }
    ObjectRef* GetTextureLink(uint32_t index) override { return index == 0 ? &texture : nullptr; }
    bool GetParameter(const String& name, Variant& value, ObjectStack*) override
    {
        if (!(name == "Strength")) return false;
        value = Variant::FromReal(3.0f);
        return true;
    }
    ObjectRef texture;
    const char* name_;
};

ObjectRef NewAppearance(const char* label, bool lossy, const char* modifier, bool withTexture)
{
    ObjectRef reference;
    reference.InitNew(new Appearance());
    auto& a = static_cast<Appearance&>(*reference);
    a.SetName(String(label));
    a.material.InitNew(new ClassicMaterial(lossy));
    if (modifier != nullptr) a.intersectionModifier.InitNew(new ReliefModifier(modifier, withTexture));
    return reference;
}

Appearance& As(const ObjectRef& r) { return static_cast<Appearance&>(*r); }

struct Fixture {
    Kernel kernel;
    Ref<CapturingLog> log = MakeRef<CapturingLog>();
    Fixture() { kernel.SetLogStream(log); }
};

TEST(KernelLegacyAppearancesTest, ConversionWithTheModifiersBump)
{
    Fixture f;
    ObjectRefArray list;
    list.Append(NewAppearance("Wood", false, "Bump Mapping", true));
    list.Append(ObjectRef());
    list.Append(NewAppearance("Chrome", true, nullptr, false));
    list.Append(NewAppearance("Bevel", false, "Bevel Mapping", true));
    f.kernel.ConvertLegacyAppearances(list, false);

    const Appearance& wood = As(list[0]);
    ASSERT_TRUE(wood.material);
    EXPECT_EQ(std::string(wood.material->GetClassName().GetText()), "Basic Material");
    const auto& basic = static_cast<const BasicMaterial&>(*wood.material);
    EXPECT_TRUE(basic.links[5]);  // the modifier's texture
    EXPECT_EQ(basic.coat.bumpStrength, 3.0f);
    EXPECT_EQ(basic.coat.normalMapping, 0);
    EXPECT_FALSE(wood.intersectionModifier);
    // The empty entry became a default appearance.
    ASSERT_TRUE(list[1]);
    EXPECT_EQ(list[1]->GetKind(), KindAppearance);
    // The lossy one is skipped without force and keeps its material.
    EXPECT_EQ(std::string(As(list[2]).material->GetClassName().GetText()), "Null Material");
    EXPECT_EQ(f.log->lines,
              "Converting appearance Wood... done.\n"
              "Converting appearance Chrome... [warning: double specularity has been defined - keeping first] "
              "skipped.\n"
              "Converting appearance Bevel... done.\n"
              "[warning: dropping intersection modifier from appearance Bevel]\n");
    EXPECT_FALSE(As(list[3]).intersectionModifier);

    // With force the lossy conversion replaces the material.
    f.log->lines.clear();
    f.kernel.ConvertLegacyAppearances(list, true);
    EXPECT_EQ(std::string(As(list[2]).material->GetClassName().GetText()), "Glossy Material");
    EXPECT_EQ(f.log->lines,
              "Converting appearance Chrome... [warning: double specularity has been defined - keeping first] "
              "done.\n");
}

TEST(KernelLegacyAppearancesTest, LayeredMaterialsKeepTheirMaterialAndLoseTheModifier)
{
    Fixture f;
    ObjectRefArray list;
    list.Append(NewAppearance("Paint", false, "Normal Mapping", true));
    As(list[0]).material.ResetNew(new BasicMaterial());
    const Object* before = As(list[0]).material.Get();
    f.kernel.ConvertLegacyAppearances(list, true);
    EXPECT_EQ(As(list[0]).material.Get(), before);
    EXPECT_FALSE(As(list[0]).intersectionModifier);
    EXPECT_EQ(f.log->lines, "[warning: dropping intersection modifier from appearance Paint]\n");
}

TEST(KernelLegacyAppearancesTest, RepositoryNamesThatFindNoFile)
{
    Fixture f;
    const String keep = GetDataFolder();
    GetDataFolder() = String("/nonexistent-mireo-data");
    ObjectRefArray list;
    for (const char* label : {"@@", "@@Glass", "@@Glass.xml", "@@Glass.MAT.MIREO"}) {
        ObjectRef a;
        a.InitNew(new Appearance());
        a->SetName(String(label));
        list.Append(a);
    }
    f.kernel.ConvertLegacyAppearances(list, true);
    EXPECT_EQ(f.log->lines,
              "Warning: could not find material \".mat.mireo\" in repository.\n"
              "Warning: could not find material \"Glass.mat.mireo\" in repository.\n"
              "Warning: could not find material \"Glass.xml\" in repository.\n"
              "Warning: could not find material \"Glass.MAT.MIREO.mat.mireo\" in repository.\n");
    EXPECT_EQ(std::string(list[1]->GetLabelConst().GetText()), "@@Glass");
    GetDataFolder() = keep;
}

TEST(KernelLegacyAppearancesTest, AssignSharesChildrenAndCopiesSettings)
{
    Appearance source;
    source.SetName(String("Stored"));
    source.material.InitNew(new BasicMaterial());
    source.renderMaterial = source.material;
    source.tracingDepth = 5;
    source.prepared = 1;
    source.SetDescription(String("from file"));
    Appearance target;
    const uint32_t revision = target.GetRevisionCounter();
    target.Assign(source);
    EXPECT_EQ(target.GetRevisionCounter(), revision + 1);
    EXPECT_EQ(target.material.Get(), source.material.Get());
    EXPECT_EQ(target.renderMaterial.Get(), source.renderMaterial.Get());
    EXPECT_EQ(target.tracingDepth, 5);
    EXPECT_EQ(target.prepared, 1);
    EXPECT_EQ(std::string(target.GetDescription().GetText()), "from file");
    EXPECT_EQ(std::string(target.GetLabelConst().GetText()), "Stored");
}

}  // namespace
}  // namespace mireo
