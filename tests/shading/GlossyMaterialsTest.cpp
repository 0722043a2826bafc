#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/object/ObjectKind.h"
#include "core/object/ObjectStack.h"
#include "core/object/TextureObject.h"
#include "core/object/Variant.h"
#include "core/runtime/KernelSettings.h"
#include "core/runtime/ModuleRegistry.h"
#include "shading/ConstantTexture.h"
#include "shading/GlossyCoatingMaterial.h"
#include "shading/GlossyMaterial.h"
#include "shading/MaterialLinkOperations.h"
#include "shading/MediumDescription.h"
#include "tests/shading/LinkerRoot.h"

namespace mireo {
namespace {

namespace fs = std::filesystem;

std::string Text(const String& s) { return std::string(s.GetText()); }

ObjectRef Constant(float v)
{
    ObjectRef texture;
    texture.InitNew(new ConstantTexture(v, v, v));
    return texture;
}

ObjectRef NullTexture()
{
    ObjectRef texture;
    texture.InitNew(new TextureObject());
    return texture;
}

float Real(Object& object, const char* name)
{
    Variant value;
    EXPECT_TRUE(object.GetParameter(String(name), value, nullptr)) << name;
    float real = -12345.0f;
    value.GetReal(real);
    return real;
}

bool Boolean(Object& object, const char* name)
{
    Variant value;
    EXPECT_TRUE(object.GetParameter(String(name), value, nullptr)) << name;
    bool flag = false;
    value.GetBoolean(flag);
    return flag;
}

std::string Str(Object& object, const char* name)
{
    Variant value;
    EXPECT_TRUE(object.GetParameter(String(name), value, nullptr)) << name;
    return Text(value.GetString());
}

// A data folder of its own with "/ior/" files for the measured-data cases.
class DataFolder {
public:
    DataFolder()
    {
        root_ = fs::temp_directory_path() /
                ("mireo-glossy-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "ior");
        previous_ = GetDataFolder();
        SetDataFolder(String(root_.string().c_str()));
    }
    ~DataFolder()
    {
        SetDataFolder(previous_);
        fs::remove_all(root_);
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(root_ / "ior" / name) << text; }
    void WriteBinary(const std::string& name, const std::vector<float>& n, const std::vector<float>& k)
    {
        std::ofstream out(root_ / "ior" / name, std::ios::binary);
        const uint8_t magic[4] = {0x00, 0x52, 0x4F, 0x49};
        out.write(reinterpret_cast<const char*>(magic), 4);
        for (const std::vector<float>* curve : {&n, &k}) {
            const float range[2] = {380.0f, 780.0f};
            const uint32_t count = uint32_t(curve->size());
            out.write(reinterpret_cast<const char*>(range), sizeof(range));
            out.write(reinterpret_cast<const char*>(&count), sizeof(count));
            out.write(reinterpret_cast<const char*>(curve->data()), std::streamsize(curve->size() * sizeof(float)));
        }
    }

private:
    fs::path root_;
    String previous_;
};

TEST(GlossyMaterialTest, DefaultsNamesAndSelection)
{
    ObjectRef reference;
    reference.InitNew(new GlossyMaterial());
    auto& material = static_cast<GlossyMaterial&>(*reference);
    EXPECT_EQ(material.GetKind(), KindMaterial);
    EXPECT_EQ(Text(material.GetClassName()), "Glossy Material");
    EXPECT_EQ(Text(material.GetRevision()), "$Revision: 1718 $");
    EXPECT_EQ(material.GetBsdfSlot()->GetType(), 19u);
    struct RealCase {
        const char* name;
        float value;
    };
    const RealCase reals[] = {{"Roughness", 0.1f},          {"Roughness Tr.", 0.1f},
                          {"Anisotropy", 0.0f},         {"Rotation", 0.0f},
                          {"Abbe Number", 50.0f},       {"Index of Refraction", 1.5f},
                          {"Extinction Coefficient", 0.0f}, {"Absorption Density", 0.0f},
                          {"./Micro Roughness/Width (um)", 10.0f}, {"./Micro Roughness/Height (um)", 0.25f},
                          {"Bump Strength", 1.0f}};
    for (const RealCase& r : reals) EXPECT_EQ(Real(material, r.name), r.value) << r.name;
    struct Switch {
        const char* name;
        bool value;
    };
    const Switch switches[] = {{"Trace Reflections", true},  {"Trace Refractions", true}, {"Rough Tr.", false},
                               {"Custom Curve", false},      {"Normal Mapping", false},
                               {"./Micro Roughness/Enable", false}};
    for (const Switch& s : switches) EXPECT_EQ(Boolean(material, s.name), s.value) << s.name;
    EXPECT_EQ(Str(material, "IOR Source"), "Constant");
    EXPECT_EQ(Str(material, "IOR File"), "");
    const StringArray names = material.GetParameterNames(nullptr);
    ASSERT_EQ(names.Count(), 21u);
    EXPECT_EQ(Text(names[0]), "Roughness");
    EXPECT_EQ(Text(names[20]), "./Micro Roughness/Height (um)");
    int32_t usage = -1;
    EXPECT_EQ(material.GetSelectedTextureLink(&usage), &material.links[0]);
    EXPECT_EQ(usage, 2);
    EXPECT_TRUE(material.SelectTextureLink(String("./Transmittance/")));
    EXPECT_EQ(material.GetSelectedTextureLink(&usage), &material.links[2]);
    EXPECT_EQ(usage, 3);
    EXPECT_FALSE(material.SelectTextureLink(String("./Diffuse/")));
    EXPECT_FALSE(*material.GetSelectedTextureLink(&usage));
    EXPECT_EQ(usage, 0);
    EXPECT_EQ(Text(material.GetChildName(8)), "./Reflectance/Object");
    EXPECT_EQ(material.GetParameterType(String("Reflectance Curve"), nullptr), 2006);
    EXPECT_EQ(material.GetParameterType(String("Absorption Color"), nullptr), 1000);
    EXPECT_EQ(material.GetParameterType(String("Nothing"), nullptr), 0);
}

TEST(GlossyMaterialTest, ParameterWrites)
{
    struct Case {
        const char* name;
        Variant value;
        bool accepted;
        const char* readName;
        float expected;  // real, or 1/0 for switches
    };
    const Case cases[] = {
        {"Index of Refraction", Variant::FromReal(0.0f), true, "Index of Refraction", 0.001f},
        {"Index of Refraction", Variant::FromReal(-3.0f), true, "Index of Refraction", 0.001f},
        {"Index of Refraction", Variant::FromText("glass"), true, "Index of Refraction", 0.001f},
        {"Extinction Coefficient", Variant::FromReal(-1.0f), true, "Extinction Coefficient", 0.0f},
        {"Rotation", Variant::FromReal(720.0f), true, "Rotation", 720.0f},
        {"Roughness Tr.", Variant::FromReal(0.4f), true, "Roughness Tr.", 0.4f},
        {"Roughness Tr.", Variant::FromBoolean(true), true, "Rough Tr.", 1.0f},
        {"Abbe Number", Variant::FromBoolean(true), true, "Abbe Number", 50.0f},
        {"Transmitted Sampling", Variant::FromBoolean(false), true, "Trace Refractions", 0.0f},
        {"Specular Sampling", Variant::FromBoolean(false), true, "Trace Reflections", 0.0f},
        {"./Micro Roughness/Width", Variant::FromReal(3.0f), false, "./Micro Roughness/Width", 10.0f},
        {"./Micro Roughness/Width (um)", Variant::FromReal(3.0f), true, "./Micro Roughness/Width", 3.0f},
        {"Absorption Density", Variant::FromReal(2.0f), true, "Absorption Density", 2.0f},
        {"Diffuse", Variant::FromReal(1.0f), false, "Roughness", 0.1f},
    };
    for (const Case& c : cases) {
        GlossyMaterial material;
        EXPECT_EQ(material.SetParameter(String(c.name), c.value, nullptr), c.accepted) << c.name;
        Variant value;
        ASSERT_TRUE(material.GetParameter(String(c.readName), value, nullptr)) << c.readName;
        float real = -1.0f;
        if (value.GetKind() == VariantKind::Boolean) {
            real = value.BooleanValue() != 0 ? 1.0f : 0.0f;
        } else {
            value.GetReal(real);
        }
        EXPECT_FLOAT_EQ(real, c.expected) << c.name;
    }

    GlossyMaterial material;
    EXPECT_FALSE(material.SetParameter(String("IOR Source"), Variant::FromText("abbe"), nullptr));
    EXPECT_EQ(Str(material, "IOR Source"), "Constant");
    EXPECT_TRUE(material.SetParameter(String("IOR Source"), Variant::FromText("Abbe"), nullptr));
    EXPECT_EQ(material.iorSource, GlossyBSDF::kAbbeIor);
    EXPECT_TRUE(material.SetParameter(String("Abbe Number"), Variant::FromBoolean(false), nullptr));
    EXPECT_EQ(material.iorSource, GlossyBSDF::kConstantIor);
    EXPECT_TRUE(material.SetParameter(String("IOR File"), Variant::FromBoolean(true), nullptr));
    EXPECT_EQ(material.iorSource, GlossyBSDF::kSpectralIor);
    EXPECT_EQ(Str(material, "IOR Source"), "Spectral");
    EXPECT_FALSE(material.SetParameter(String("IOR File"), Variant::FromReal(1.0f), nullptr));
    const StringArray options = material.GetParameterOptions(String("IOR Source"), nullptr);
    ASSERT_EQ(options.Count(), 3u);
    EXPECT_EQ(Text(options[2]), "Spectral");
    float low = 0.0f;
    float high = 0.0f;
    float step = 0.0f;
    EXPECT_TRUE(material.GetParameterRange(String("Abbe Number"), low, high, step, nullptr));
    EXPECT_FLOAT_EQ(high, 1000.0f);
    EXPECT_FLOAT_EQ(step, 0.1f);
    EXPECT_FALSE(material.GetParameterRange(String("Roughness"), low, high, step, nullptr));
}

TEST(GlossyMaterialTest, ReflectanceCurveAndBaseAddresses)
{
    GlossyMaterial material;
    Array<float> floats;
    for (float v : {-0.5f, 0.25f, 1.2f}) floats.Append(v);
    ASSERT_TRUE(material.SetParameter(String("Reflectance Curve (f)"), Variant::FromList(&floats, 2102, true), nullptr));
    ASSERT_EQ(material.reflectanceCurve.Count(), 3u);
    EXPECT_EQ(material.reflectanceCurve[0], 0);
    EXPECT_EQ(material.reflectanceCurve[1], 16384);
    EXPECT_EQ(material.reflectanceCurve[2], 65535);

    // Handed over, the caller's array receives the previous curve.
    Array<uint16_t> mine;
    mine.Append(7);
    ASSERT_TRUE(material.SetParameter(String("Reflectance Curve"), Variant::FromList(&mine, 2101, false), nullptr));
    ASSERT_EQ(material.reflectanceCurve.Count(), 1u);
    EXPECT_EQ(material.reflectanceCurve[0], 7);
    EXPECT_EQ(mine.Count(), 3u);
    // Copied, the caller keeps its own.
    ASSERT_TRUE(material.SetParameter(String("Reflectance Curve"), Variant::FromList(&mine, 2101, true), nullptr));
    EXPECT_EQ(material.reflectanceCurve.Count(), 3u);
    EXPECT_EQ(mine.Count(), 3u);
    EXPECT_FALSE(material.SetParameter(String("Reflectance Curve"), Variant::FromReal(1.0f), nullptr));

    Variant base;
    ASSERT_TRUE(material.GetParameter(String("./Reflectance/@Base"), base, nullptr));
    EXPECT_EQ(base.GetDataPointer(), &material.reflectance0Map);
    ASSERT_TRUE(material.GetParameter(String("./Bump Map/@Base"), base, nullptr));
    EXPECT_EQ(base.GetDataPointer(), &material.bumpMap);
    EXPECT_FALSE(material.GetParameter(String("./Roughness Tr. Map/@Base"), base, nullptr));
}

TEST(GlossyMaterialTest, InteriorAbsorption)
{
    GlossyMaterial material;
    MediumDescription interior;
    EXPECT_FALSE(material.FillRecord1(&interior));
    material.SetParameter(String("Absorption Density"), Variant::FromReal(2.0f), nullptr);
    material.SetParameter(String("Absorption Color"), Variant::FromRgb(0.0f, 0.5f, 1.0f), nullptr);
    ASSERT_TRUE(material.FillRecord1(&interior));
    EXPECT_FLOAT_EQ(interior.firstColor[0], 0.000001f);
    EXPECT_FLOAT_EQ(interior.firstColor[1], 0.5f);
    EXPECT_FLOAT_EQ(interior.firstColor[2], 1.0f);
    EXPECT_FLOAT_EQ(interior.numbers[0], 2.0f);
    Variant colour;
    ASSERT_TRUE(material.GetParameter(String("Absorption Color"), colour, nullptr));
    EXPECT_FLOAT_EQ(colour.GetRgb().green, 0.5f);
    material.iorSource = GlossyBSDF::kSpectralIor;
    EXPECT_FALSE(material.FillRecord1(&interior));
}

TEST(GlossyMaterialTest, LinksWithTheLegacyPath)
{
    GlossyMaterial material;
    ASSERT_EQ(material.SetChildByName(String("./Reflectance/"), Constant(0.5f), KindTexture), &material.links[0]);
    ASSERT_TRUE(material.links[1]);
    EXPECT_EQ(Text(material.links[1]->GetClassName()), "Constant Texture");
    EXPECT_TRUE(material.reflectance90Map);
    EXPECT_TRUE(material.reflectance90Map->IsOne());
    // A texture without evaluator at the legacy path clears the grazing link.
    material.SetChildByName(String("./Reflectance/"), NullTexture(), KindTexture);
    EXPECT_FALSE(material.links[1]);
    EXPECT_FALSE(material.reflectance90Map);
    material.SetChildByName(String("./Reflectance 90/"), Constant(0.2f), KindTexture);
    material.SetChildByName(String("./Reflectance/"), ObjectRef(), KindTexture);
    EXPECT_FALSE(material.links[0]);
    EXPECT_FALSE(material.links[1]);

    ObjectRef notTexture;
    notTexture.InitNew(new GlossyMaterial());
    EXPECT_EQ(material.SetChildByName(String("./Bump Map/"), notTexture, KindMaterial), nullptr);
    EXPECT_EQ(material.SetChildByName(String("./Diffuse/"), Constant(0.5f), KindTexture), nullptr);
    ASSERT_EQ(material.SetChildByName(String("./Roughness Tr. Map/"), Constant(0.5f), KindTexture),
              &material.links[7]);
    EXPECT_TRUE(material.roughnessTrMap);
    EXPECT_EQ(Text(material.GetChildName(7)), "./Roughness Tr. Map/Constant Texture");
    BumpMapRecord bump;
    EXPECT_FALSE(material.FillRecord2(&bump));
    material.SetChildByName(String("./Bump Map/"), Constant(0.5f), KindTexture);
    ASSERT_TRUE(material.FillRecord2(&bump));
    EXPECT_EQ(bump.link, &material.links[6]);
}

TEST(GlossyMaterialTest, CloneSimplifyAndRebuild)
{
    GlossyMaterial material;
    material.SetChildByName(String("./Bump Map/"), Constant(0.4f), KindTexture);
    material.SetChildByName(String("./Transmittance/"), NullTexture(), KindTexture);
    material.SetParameter(String("Roughness"), Variant::FromReal(0.3f), nullptr);
    ObjectRef copy;
    material.Clone(copy);
    ASSERT_TRUE(copy);
    auto& clone = static_cast<GlossyMaterial&>(*copy);
    EXPECT_EQ(clone.roughness, 0.3f);
    ASSERT_TRUE(clone.links[6]);
    EXPECT_NE(clone.links[6].Get(), material.links[6].Get());
    ASSERT_TRUE(clone.bumpMap);
    EXPECT_NE(clone.bumpMap.Get(), material.bumpMap.Get());

    clone.Simplify();
    EXPECT_FALSE(clone.links[2]);  // the Null Texture goes
    EXPECT_TRUE(clone.links[6]);
    GlossyMaterial fresh;
    fresh.Simplify();
    for (const ObjectRef& link : fresh.links) EXPECT_FALSE(link);
    fresh.RebuildRenderObjects();
    for (const ObjectRef& link : fresh.links) EXPECT_TRUE(link);
    EXPECT_FALSE(fresh.reflectance0Map);
}

TEST(GlossyMaterialTest, LinkCommandsThroughTheLinker)
{
    ModuleRegistry registry{true};
    registry.AddClass(ClassDescriptor::Make([](void*) -> Object* { return new ConstantTexture(1.0f, 1.0f, 1.0f); },
                                            [] { return ConstantTexture::kClassName; },
                                            [] { return "$Revision: 116 $"; },
                                            [] { return uint32_t(KindTexture); }, nullptr, false));
    LinkerRoot root(registry);
    ObjectStack stack(&root);
    GlossyMaterial material;
    const StringArray names = material.GetMessageNames(&stack);
    ASSERT_EQ(names.Count(), 8u);
    EXPECT_EQ(Text(names[7]), "./Roughness Tr. Map/Set Constant Texture");
    EXPECT_TRUE(material.Message(String("./Reflectance/Set Constant Texture"), &stack));
    EXPECT_TRUE(material.links[0]);
    EXPECT_TRUE(material.reflectance0Map);
    EXPECT_TRUE(material.Message(String("./Reflectance 0/Reset"), &stack));
    EXPECT_FALSE(material.links[0]);
    EXPECT_FALSE(material.reflectance0Map);
    EXPECT_FALSE(material.Message(String("./Diffuse/Reset"), &stack));
}

TEST(GlossyMaterialTest, MeasuredIndexFiles)
{
    DataFolder folder;
    folder.WriteBinary("odd.ior", {}, {-0.5f, 0.2f});
    folder.Write("dense.nk", "4 400 700 2 0.0 -1 1.8 0.3");
    GlossyMaterial material;
    EXPECT_TRUE(material.SetParameter(String("IOR File"), Variant::FromText(""), nullptr));
    EXPECT_FALSE(material.iorCurve);
    EXPECT_FALSE(material.SetParameter(String("IOR File"), Variant::FromText("missing.nk"), nullptr));
    EXPECT_EQ(Str(material, "IOR File"), "missing.nk");
    EXPECT_FALSE(material.iorCurve);

    ASSERT_TRUE(material.SetParameter(String("IOR File"), Variant::FromFile(String("odd.ior")), nullptr));
    ASSERT_TRUE(material.iorCurve);
    // No index samples: two samples of 1.5; negative extinction becomes 0.
    EXPECT_EQ(material.iorCurve->SampleCount(), 2u);
    EXPECT_FLOAT_EQ(material.iorCurve->ValueAt(500.0f), 1.5f);
    EXPECT_FLOAT_EQ(material.extinctionCurve->SampleValue(0), 0.0f);
    EXPECT_EQ(material.iorSource, GlossyBSDF::kConstantIor);  // loading does not switch the source

    const Ref<SpectralCurve> earlier = material.iorCurve;
    ASSERT_TRUE(material.SetParameter(String("IOR File"), Variant::FromText("dense.nk"), nullptr));
    EXPECT_FLOAT_EQ(material.iorCurve->SampleValue(0), 0.001f);
    EXPECT_FLOAT_EQ(material.extinctionCurve->SampleValue(0), 0.0f);
    // A copy made earlier keeps its own curve.
    EXPECT_EQ(earlier->SampleCount(), 2u);
    material.iorSource = GlossyBSDF::kSpectralIor;
    float n = 0.0f;
    Ref<SpectralFunction> curve;
    ASSERT_TRUE(material.GetIOR(n, curve));
    EXPECT_EQ(curve.Get(), material.iorCurve.Get());
    EXPECT_EQ(material.GetIndexOfRefraction(), 1.5f);
    const StringArray files = material.GetReferencedFiles();
    ASSERT_EQ(files.Count(), 1u);
    EXPECT_NE(Text(files[0]).find("dense.nk"), std::string::npos);
    Variant dispersion;
    ASSERT_TRUE(material.GetParameter(String("Dispersion"), dispersion, nullptr));
    EXPECT_EQ(dispersion.GetSpectrum().SampleCount(), 2u);
}

TEST(GlossyMaterialTest, EditorLayout)
{
    GlossyMaterial material;
    EXPECT_EQ(material.GetUiGroupCount(), 4u);
    const uint32_t sizes[] = {11, 16, 3, 3, 0};
    for (uint32_t g = 0; g < 5; ++g) EXPECT_EQ(material.GetUiGroupSize(g), sizes[g]);
    EXPECT_EQ(Text(material.GetUiItemName(0, 0)), "./Reflectance/Object");
    EXPECT_EQ(Text(material.GetUiItemName(1, 5)), "./Roughness Tr. Map/Object");
    struct Case {
        uint8_t source;
        uint8_t roughTr;
        uint32_t group;
        uint32_t entry;
        uint32_t flags;
    };
    const Case cases[] = {{0, 0, 0, 0, 2},  {2, 0, 0, 0, 6},   {2, 0, 0, 2, 7},    {1, 0, 0, 7, 9},
                          {0, 0, 0, 7, 13}, {2, 0, 0, 8, 9},   {0, 0, 0, 9, 1025}, {0, 0, 1, 3, 15},
                          {0, 1, 1, 3, 11}, {0, 0, 2, 2, 69},  {0, 0, 3, 1, 5}};
    for (const Case& c : cases) {
        material.iorSource = c.source;
        material.separateTrRoughness = c.roughTr;
        EXPECT_EQ(material.GetUiItemFlags(c.group, c.entry).first, c.flags) << c.group << " " << c.entry;
        EXPECT_EQ(material.GetUiItemFlags(c.group, c.entry).second, 0u);
    }
}

TEST(GlossyCoatingMaterialTest, DefaultsAndParameters)
{
    GlossyCoatingMaterial material(Constant(0.5f), Constant(1.0f));
    EXPECT_EQ(Text(material.GetRevision()), "$Revision: 1335 $");
    EXPECT_TRUE(material.reflectance0Map);
    EXPECT_TRUE(material.reflectance90Map);
    struct RealCase {
        const char* name;
        float value;
    };
    const RealCase reals[] = {{"Roughness", 0.1f},        {"Anisotropy", 0.0f},
                          {"Rotation", 0.0f},         {"Index of Refraction", 1.5f},
                          {"Extinction Coefficient", 0.0f}, {"Thickness", 100.0f},
                          {"./Micro Roughness/Width", 10.0f}, {"./Micro Roughness/Height", 0.25f}};
    for (const RealCase& r : reals) EXPECT_EQ(Real(material, r.name), r.value) << r.name;
    EXPECT_TRUE(Boolean(material, "Trace Reflections"));
    EXPECT_FALSE(Boolean(material, "Coating Absorption"));
    EXPECT_EQ(material.GetParameterNames(nullptr).Count(), 16u);
    EXPECT_EQ(material.GetParameterType(String("Reflectance Curve"), nullptr), 2006);

    // "Thickness" with a Boolean switches the absorption and keeps the value.
    EXPECT_TRUE(material.SetParameter(String("Thickness"), Variant::FromBoolean(true), nullptr));
    EXPECT_TRUE(Boolean(material, "Coating Absorption"));
    EXPECT_EQ(Real(material, "Thickness"), 100.0f);
    EXPECT_TRUE(material.SetParameter(String("Thickness"), Variant::FromReal(5.0f), nullptr));
    EXPECT_EQ(Real(material, "Thickness"), 5.0f);
    for (float v : {0.0f, -2.0f}) {
        EXPECT_TRUE(material.SetParameter(String("Index of Refraction"), Variant::FromReal(v), nullptr));
        EXPECT_FLOAT_EQ(Real(material, "Index of Refraction"), 0.001f);
    }
    EXPECT_TRUE(material.SetParameter(String("Extinction Coefficient"), Variant::FromReal(-1.0f), nullptr));
    EXPECT_EQ(Real(material, "Extinction Coefficient"), 0.0f);
    EXPECT_TRUE(material.SetParameter(String("Specular Sampling"), Variant::FromBoolean(false), nullptr));
    EXPECT_FALSE(Boolean(material, "Trace Reflections"));
    EXPECT_FALSE(material.SetParameter(String("./Micro Roughness/Width"), Variant::FromReal(2.0f), nullptr));

    Array<float> floats;
    for (float v : {1.2f, -0.1f, 0.5f}) floats.Append(v);
    ASSERT_TRUE(material.SetParameter(String("Reflectance Curve (f)"), Variant::FromList(&floats, 2102, true), nullptr));
    EXPECT_EQ(material.reflectanceCurve[0], 65535);
    EXPECT_EQ(material.reflectanceCurve[1], 0);
    EXPECT_EQ(material.reflectanceCurve[2], 32768);

    Variant base;
    ASSERT_TRUE(material.GetParameter(String("./Roughness Map/@Base"), base, nullptr));
    EXPECT_EQ(base.GetDataPointer(), &material.roughnessMap);
    EXPECT_FALSE(material.GetParameter(String("./Thickness Map/@Base"), base, nullptr));
}

TEST(GlossyCoatingMaterialTest, ChildrenLinksAndLayout)
{
    GlossyCoatingMaterial material;
    EXPECT_EQ(material.GetChildSlotConst(8), &material.links[0]);
    EXPECT_EQ(material.GetTextureLink(8), nullptr);
    EXPECT_EQ(material.GetAllChildCount(), 9u);
    // Children are read through their slots but changed only by name, so
    // every change rebinds the evaluator.
    material.SetChildByName(String("./Reflectance 0/"), Constant(0.3f), KindTexture);
    EXPECT_EQ(material.GetChild(8), material.links[0].Get());
    EXPECT_EQ(material.GetChildSlot(0), nullptr);
    EXPECT_FALSE(material.RemoveChild(0));
    EXPECT_TRUE(material.reflectance0Map);
    material.SetChildByName(String("./Reflectance/"), Constant(0.5f), KindTexture);
    ASSERT_TRUE(material.links[1]);
    EXPECT_TRUE(material.reflectance90Map->IsOne());
    material.SetChildByName(String("./Reflectance/"), ObjectRef(), KindTexture);
    EXPECT_FALSE(material.links[0]);
    EXPECT_FALSE(material.links[1]);
    material.Simplify();
    for (const ObjectRef& link : material.links) EXPECT_FALSE(link);
    EXPECT_TRUE(material.SelectTextureLink(String("./Absorption Map/")));
    int32_t usage = 0;
    EXPECT_EQ(material.GetSelectedTextureLink(&usage), &material.links[7]);
    EXPECT_EQ(usage, 11);

    EXPECT_EQ(material.GetUiGroupSize(0), 7u);
    EXPECT_EQ(material.GetUiGroupSize(1), 13u);
    EXPECT_EQ(Text(material.GetUiItemName(0, 5)), "./Thickness Map/Object");
    EXPECT_EQ(material.GetUiItemFlags(0, 3).first, 15u);
    material.coatingAbsorption = 1;
    EXPECT_EQ(material.GetUiItemFlags(0, 3).first, 11u);
    EXPECT_EQ(material.GetUiItemFlags(0, 6).first, 2u);
}

TEST(GlossyCoatingMaterialTest, MeasuredFileStaysMeasured)
{
    DataFolder folder;
    folder.Write("gold.nk", "4 400 700 2 0.3 3.0 0.2 2.0");
    GlossyCoatingMaterial material;
    EXPECT_TRUE(material.SetParameter(String("IOR File"), Variant::FromText(""), nullptr));
    EXPECT_EQ(material.nkMode, 0);
    EXPECT_FALSE(material.SetParameter(String("IOR File"), Variant::FromText("silver.nk"), nullptr));
    EXPECT_EQ(material.nkMode, 0);
    ASSERT_TRUE(material.SetParameter(String("IOR File"), Variant::FromText("gold.nk"), nullptr));
    EXPECT_EQ(material.nkMode, 1);
    EXPECT_NEAR(material.iorCurve.ValueAt(550.0f), 0.25f, 1e-5f);
    EXPECT_TRUE(material.SetParameter(String("Index of Refraction"), Variant::FromReal(1.3f), nullptr));
    EXPECT_EQ(material.nkMode, 1);
    EXPECT_FLOAT_EQ(material.iorCurve.ValueAt(550.0f), 1.3f);
    EXPECT_TRUE(material.GetReferencedFiles().Count() == 0);
}

}  // namespace
}  // namespace mireo
