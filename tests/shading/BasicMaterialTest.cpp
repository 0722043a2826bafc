#include "shading/BasicMaterial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/object/Matrix.h"
#include "core/object/RayState.h"
#include "core/object/ShadingPoint.h"
#include "core/object/Variant.h"
#include "shading/ConstantTexture.h"
#include "shading/MaterialLinkOperations.h"
#include "shading/MediumDescription.h"
#include "shading/Sampler.h"

namespace mireo {
namespace {


ObjectRef Constant(float v)
{
    ObjectRef texture;
    texture.InitNew(new ConstantTexture(v, v, v));
    return texture;
}

std::string Text(const String& s) { return s.GetText() != nullptr ? s.GetText() : ""; }

std::vector<std::string> Texts(const StringArray& list)
{
    std::vector<std::string> out;
    for (uint32_t i = 0; i < list.Count(); ++i) out.push_back(Text(list[i]));
    return out;
}

const TextureEvaluator* EvaluatorOf(const ObjectRef& texture)
{
    return static_cast<TextureObject&>(*texture).GetEvaluator();
}


TEST(BasicMaterialTest, InitialValuesAndParameterNames)
{
    ObjectRef reference;
    reference.InitNew(BasicMaterial::Create());
    auto& material = static_cast<BasicMaterial&>(*reference);
    EXPECT_EQ(material.coat.roughness, 0.1f);
    EXPECT_EQ(material.coat.ior, 1.5f);
    EXPECT_EQ(material.coat.thickness, 100.0f);
    EXPECT_EQ(material.coat.microHeight, 0.25f);
    EXPECT_EQ(material.coat.microWidth, 10.0f);
    EXPECT_EQ(material.coat.traceReflections, 1);
    EXPECT_EQ(material.coat.coatingAbsorption, 0);
    EXPECT_EQ(material.coat.nkMode, 0);
    EXPECT_EQ(material.sigma, 0.0f);
    EXPECT_EQ(material.GetSelectionIndex(), 6);
    EXPECT_EQ(Texts(material.GetParameterNames(nullptr)),
              (std::vector<std::string>{"Roughness", "Anisotropy", "Trace Reflections", "Rotation",
                                        "Index of Refraction", "Extinction Coefficient", "N-K File", "Sigma",
                                        "Bump Strength", "Normal Mapping", "Absorption Density", "Absorption Color",
                                        "Custom Curve", "Reflectance Curve", "./Micro Roughness/Enable",
                                        "./Micro Roughness/Width (um)", "./Micro Roughness/Height (um)"}));
    EXPECT_TRUE(material.GetReferencedFiles().Count() == 0);
    EXPECT_EQ(material.GetParameterType(String("Reflectance Curve"), nullptr), 2006);
    EXPECT_EQ(material.GetParameterType(String("Sigma"), nullptr), 3);
    EXPECT_EQ(material.GetParameterType(String("Nothing"), nullptr), 0);
    EXPECT_EQ(Text(material.GetParameterHelp(String("Rotation"), nullptr)).rfind("The rotation (in degrees)", 0), 0u);
    EXPECT_EQ(Text(material.GetParameterHelp(String("Sigma"), nullptr)), "");
    float low = 0.0f, high = 0.0f, step = 0.0f;
    EXPECT_TRUE(material.GetParameterRange(String("Rotation"), low, high, step, nullptr));
    EXPECT_EQ(high, 360.0f);
    EXPECT_EQ(step, 1.0f);
    EXPECT_FALSE(material.GetParameterRange(String("Roughness"), low, high, step, nullptr));
}

TEST(BasicMaterialTest, ParameterConversionsAndLimits)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Matrix one(1, 1);
    one.At(0, 0) = 0.3f;
    struct Case {
        const char* set;
        Variant value;
        bool accepted;
        const char* get;
        float expected;
    };
    const Case cases[] = {
        {"Index of Refraction", Variant::FromReal(0.0f), true, "Index of Refraction", 0.001f},
        {"Index of Refraction", Variant::FromReal(-2.0f), true, "Index of Refraction", 0.001f},
        {"Index of Refraction", Variant::FromReal(nan), true, "Index of Refraction", 0.001f},
        {"Index of Refraction", Variant::FromText("1.7"), true, "Index of Refraction", 1.7f},
        {"Extinction Coefficient", Variant::FromReal(-1.0f), true, "Extinction Coefficient", 0.0f},
        {"Extinction Coefficient", Variant::FromReal(nan), true, "Extinction Coefficient", 0.0f},
        {"Roughness", Variant::FromReal(7.0f), true, "Roughness", 7.0f},
        {"Roughness", Variant::FromMatrix(one), true, "Roughness", 0.3f},
        {"Roughness", Variant::FromText("smooth"), true, "Roughness", 0.0f},
        {"Sigma", Variant::FromReal(0.4f), true, "Sigma", 0.4f},
        {"Absorption Density", Variant::FromInteger(3), true, "Absorption Density", 3.0f},
        {"./Micro Roughness/Width (um)", Variant::FromReal(4.0f), true, "./Micro Roughness/Width", 4.0f},
        {"./Micro Roughness/Width", Variant::FromReal(9.0f), false, "./Micro Roughness/Width (um)", 4.0f},
        {"./Micro Roughness/Height", Variant::FromReal(9.0f), false, "./Micro Roughness/Height", 0.25f},
        {"Thickness", Variant::FromReal(9.0f), false, "Roughness", 0.0f},
    };
    BasicMaterial material;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.set) + " / " + c.get);
        EXPECT_EQ(material.SetParameter(String(c.set), c.value, nullptr), c.accepted);
        Variant value;
        ASSERT_TRUE(material.GetParameter(String(c.get), value, nullptr));
        EXPECT_FLOAT_EQ(value.RealValue(), c.expected);
    }
    // "Specular Sampling" reads and writes "Trace Reflections".
    EXPECT_TRUE(material.SetParameter(String("Specular Sampling"), Variant::FromBoolean(false), nullptr));
    EXPECT_EQ(material.coat.traceReflections, 0);
    Variant value;
    ASSERT_TRUE(material.GetParameter(String("Specular Sampling"), value, nullptr));
    EXPECT_EQ(value.BooleanValue(), 0);
    EXPECT_TRUE(material.SetParameter(String("Trace Reflections"), Variant::FromText("1"), nullptr));
    EXPECT_EQ(material.coat.traceReflections, 1);
    EXPECT_FALSE(material.SetParameter(String("N-K File"), Variant::FromReal(1.0f), nullptr));
}

TEST(BasicMaterialTest, EvaluatorFieldsByBaseName)
{
    BasicMaterial material;
    struct Case {
        const char* name;
        const Ref<TextureEvaluator>* field;
    };
    const Case cases[] = {
        {"./Diffuse/@Base", &material.diffuseEvaluator},
        {"./Reflectance/@Base", &material.coat.reflectance0Map},
        {"./Reflectance 0/Bitmap Texture@Base", &material.coat.reflectance0Map},
        {"./Reflectance 90/@Base", &material.coat.reflectance90Map},
        {"./Translucent/@Base", &material.translucentEvaluator},
        {"./Sigma Map/@Base", &material.sigmaEvaluator},
        {"./Bump Map/@Base", &material.coat.bumpMap},
        {"./Nothing/@Base", nullptr},
    };
    for (const Case& c : cases) {
        Variant value;
        EXPECT_EQ(material.GetParameter(String(c.name), value, nullptr), c.field != nullptr) << c.name;
        if (c.field != nullptr) {
            EXPECT_EQ(value.GetTypeCode(), 7u);
            EXPECT_EQ(value.GetDataPointer(), c.field) << c.name;
        }
    }
    Variant value;
    EXPECT_FALSE(material.SetParameter(String("./Diffuse/@Base"), value, nullptr));
}

TEST(BasicMaterialTest, AbsorptionColourAndInterior)
{
    struct Case {
        Variant colour;
        float density;
        bool absorbs;
        float red;
    };
    const Case cases[] = {
        {Variant::FromText("0.2 0.4 0.6"), 0.0f, false, 0.2f},  // no density, no interior
        {Variant::FromText("0.2 0.4 0.6"), 2.0f, true, 0.2f},
        {Variant::FromText("0.2 0.4"), 2.0f, true, 1e-6f},      // two numbers give black
        {Variant::FromRgb(0.0f, 0.0f, 0.0f), 1.0f, true, 1e-6f},
        {Variant::FromRgb(0.5f, 0.1f, 0.0f), 1.0f, true, 0.5f},
    };
    for (const Case& c : cases) {
        BasicMaterial material;
        EXPECT_TRUE(material.SetParameter(String("Absorption Color"), c.colour, nullptr));
        EXPECT_TRUE(material.SetParameter(String("Absorption Density"), Variant::FromReal(c.density), nullptr));
        MediumDescription interior;
        EXPECT_EQ(material.FillRecord1(&interior), c.absorbs);
        if (!c.absorbs) continue;
        EXPECT_FLOAT_EQ(interior.firstColor[0], c.red);
        EXPECT_GE(interior.firstColor[2], 1e-6f);
        EXPECT_EQ(interior.numbers[0], c.density);
        EXPECT_EQ(interior.numbers[1], 0.0f);
        EXPECT_EQ(material.NeedsInteriorMedium(), c.red > 1e-6f);
    }
    BasicMaterial material;
    Variant value;
    ASSERT_TRUE(material.GetParameter(String("Absorption Color"), value, nullptr));
    EXPECT_EQ(value.GetKind(), VariantKind::Rgb);
    EXPECT_EQ(value.GetRgb().red, 0.0f);
}

TEST(BasicMaterialTest, ReflectanceCurves)
{
    BasicMaterial material;
    Array<float> values;
    for (float v : {-0.5f, 0.0f, 0.25f, 1.0f, 3.0f}) values.Append(v);
    ASSERT_TRUE(material.SetParameter(String("Reflectance Curve (f)"), Variant::FromList(&values, 2102, true), nullptr));
    const uint16_t expected[] = {0, 0, 16384, 65535, 65535};
    ASSERT_EQ(material.coat.reflectanceCurve.Count(), 5u);
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(material.coat.reflectanceCurve[i], expected[i]) << i;
    EXPECT_FALSE(material.SetParameter(String("Reflectance Curve (f)"), Variant::FromReal(1.0f), nullptr));
    EXPECT_FALSE(material.SetParameter(String("Reflectance Curve"), Variant::FromList(&values, 2102, true), nullptr));

    // A reader hands its list over and receives the previous curve.
    Array<uint16_t> read;
    read.Append(7);
    read.Append(9);
    ASSERT_TRUE(material.SetParameter(String("Reflectance Curve"), Variant::FromList(&read, 2101, false), nullptr));
    ASSERT_EQ(material.coat.reflectanceCurve.Count(), 2u);
    EXPECT_EQ(material.coat.reflectanceCurve[1], 9);
    EXPECT_EQ(read.Count(), 5u);

    // Another material's value is copied; the source keeps its curve.
    BasicMaterial other;
    Variant value;
    ASSERT_TRUE(material.GetParameter(String("Reflectance Curve"), value, nullptr));
    ASSERT_TRUE(other.SetParameter(String("Reflectance Curve"), value, nullptr));
    EXPECT_EQ(other.coat.reflectanceCurve.Count(), 2u);
    EXPECT_EQ(material.coat.reflectanceCurve.Count(), 2u);
}

TEST(BasicMaterialTest, MeasuredNkFile)
{
    const std::string path = testing::TempDir() + "basic_material_gold.nk";
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("4 380 780 3\n0.4 3.0\n0.4 3.0\n0.4 3.0\n", file);
    std::fclose(file);

    BasicMaterial material;
    EXPECT_TRUE(material.SetParameter(String("N-K File"), Variant::FromText(path.c_str()), nullptr));
    EXPECT_EQ(material.coat.nkMode, 1);
    Variant value;
    ASSERT_TRUE(material.GetParameter(String("Index of Refraction"), value, nullptr));
    EXPECT_NEAR(value.RealValue(), 0.4f, 1e-4f);
    ASSERT_TRUE(material.GetParameter(String("Extinction Coefficient"), value, nullptr));
    EXPECT_NEAR(value.RealValue(), 3.0f, 1e-4f);
    EXPECT_TRUE(material.GetReferencedFiles().Count() == 0);  // the file is not a material dependency

    // A missing file keeps the name and nothing else.
    EXPECT_FALSE(material.SetParameter(String("N-K File"), Variant::FromText("missing-metal.nk"), nullptr));
    ASSERT_TRUE(material.GetParameter(String("N-K File"), value, nullptr));
    EXPECT_EQ(Text(value.GetString()), "missing-metal.nk");
    EXPECT_EQ(material.coat.nkMode, 1);
    EXPECT_NEAR(material.coat.extinction, 3.0f, 1e-4f);
    // An empty name is accepted and keeps the measured curves.
    EXPECT_TRUE(material.SetParameter(String("N-K File"), Variant::FromText(""), nullptr));
    EXPECT_EQ(material.coat.nkMode, 1);
    std::remove(path.c_str());
}

TEST(BasicMaterialTest, ChildrenAndTheReflectanceAlias)
{
    BasicMaterial material;
    EXPECT_EQ(Text(material.GetChildName(6)), "./Diffuse/Object");
    ObjectRef texture = Constant(0.5f);
    ASSERT_EQ(material.SetChildByName(String("./Reflectance/"), texture, KindTexture), &material.links[0]);
    EXPECT_EQ(material.coat.reflectance0Map.Get(), EvaluatorOf(texture));
    // Grazing incidence is filled with white while it is empty.
    ASSERT_TRUE(material.links[1]);
    EXPECT_EQ(Text(material.links[1]->GetClassName()), "Constant Texture");
    EXPECT_EQ(material.coat.reflectance90Map.Get(), EvaluatorOf(material.links[1]));
    EXPECT_EQ(Text(material.GetChildName(9)), "./Reflectance/Constant Texture");
    EXPECT_EQ(Text(material.GetChildName(10)), "");
    EXPECT_EQ(material.GetChild(9), texture.Get());

    // A second texture keeps the grazing one.
    const Object* grazing = material.links[1].Get();
    material.SetChildByName(String("./Reflectance/"), Constant(0.2f), KindTexture);
    EXPECT_EQ(material.links[1].Get(), grazing);
    // An empty reference through the alias empties both.
    EXPECT_EQ(material.SetChildByName(String("./Reflectance/"), ObjectRef(), KindTexture), &material.links[0]);
    EXPECT_FALSE(material.links[0]);
    EXPECT_FALSE(material.links[1]);
    EXPECT_FALSE(material.coat.reflectance90Map);

    ObjectRef otherMaterial;
    otherMaterial.InitNew(BasicMaterial::Create());
    EXPECT_EQ(material.SetChildByName(String("./Diffuse/"), otherMaterial, KindTexture), nullptr);
    EXPECT_EQ(material.SetChildByName(String("./Glossy/"), texture, KindTexture), nullptr);
    EXPECT_EQ(material.SetChildByName(String("./Sigma Map/"), texture, KindTexture), &material.links[7]);
    EXPECT_EQ(material.sigmaEvaluator.Get(), EvaluatorOf(texture));

    // The bump map is reported with its link.
    BumpMapRecord bump;
    EXPECT_FALSE(material.FillRecord2(&bump));
    material.SetChildByName(String("./Bump Map/"), texture, KindTexture);
    material.coat.bumpStrength = 2.0f;
    ASSERT_TRUE(material.FillRecord2(&bump));
    EXPECT_EQ(bump.link, &material.links[5]);
    EXPECT_EQ(bump.strength, 2.0f);
}

TEST(BasicMaterialTest, SelectedChannel)
{
    BasicMaterial material;
    int32_t usage = -1;
    EXPECT_EQ(material.GetSelectedTextureLink(&usage), &material.links[6]);
    EXPECT_EQ(usage, 0);
    EXPECT_TRUE(material.SelectTextureLink(String("./Translucent/Bitmap Texture/")));
    EXPECT_EQ(material.GetSelectedTextureLink(&usage), &material.links[8]);
    EXPECT_EQ(usage, 1);
    EXPECT_TRUE(material.SelectTextureLink(String("./Reflectance/")));
    EXPECT_EQ(material.GetSelectedTextureLink(&usage), &material.links[0]);
    EXPECT_EQ(usage, 2);
    EXPECT_FALSE(material.SelectTextureLink(String("./Glossy/")));
    EXPECT_EQ(material.GetSelectionIndex(), -1);
    const ObjectRef* slot = material.GetSelectedTextureLink(&usage);
    EXPECT_EQ(usage, 0);
    EXPECT_FALSE(*slot);
}

TEST(BasicMaterialTest, RebuildSimplifyAndClone)
{
    BasicMaterial fresh;
    fresh.RebuildRenderObjects();
    for (uint32_t i = 0; i < 9; ++i) {
        ASSERT_TRUE(fresh.links[i]) << i;
        EXPECT_EQ(fresh.EvaluatorField(i)->Get(), nullptr) << i;
    }
    fresh.Simplify();
    for (uint32_t i = 0; i < 9; ++i) EXPECT_FALSE(fresh.links[i]) << i;

    ObjectRef diffuse = Constant(0.6f);
    BasicMaterial material(ObjectRef(), ObjectRef(), diffuse, ObjectRef(), 1.4f, 0.0f, 0.2f, true);
    material.SetParameter(String("Absorption Color"), Variant::FromRgb(0.3f, 0.3f, 0.3f), nullptr);
    material.SetParameter(String("Sigma"), Variant::FromReal(0.5f), nullptr);
    material.nkFileName = String("gold.nk");
    ObjectRef copy;
    material.Clone(copy);
    ASSERT_TRUE(copy);
    auto& clone = static_cast<BasicMaterial&>(*copy);
    ASSERT_TRUE(clone.links[6]);
    EXPECT_NE(clone.links[6].Get(), diffuse.Get());
    EXPECT_EQ(clone.diffuseEvaluator.Get(), EvaluatorOf(clone.links[6]));
    EXPECT_EQ(clone.absorptionColor.Get(), material.absorptionColor.Get());
    EXPECT_EQ(clone.sigma, 0.5f);
    EXPECT_EQ(clone.coat.ior, 1.4f);
    EXPECT_EQ(clone.coat.roughness, 0.2f);
    EXPECT_EQ(Text(clone.nkFileName), "gold.nk");
    EXPECT_EQ(clone.GetSelectionIndex(), 6);
}

TEST(BasicMaterialTest, EditorLayoutFollowsTheSwitches)
{
    BasicMaterial material;
    EXPECT_EQ(material.GetUiGroupCount(), 4u);
    const uint32_t sizes[] = {9, 16, 3, 3};
    for (uint32_t g = 0; g < 4; ++g) EXPECT_EQ(material.GetUiGroupSize(g), sizes[g]);
    EXPECT_EQ(Text(material.GetUiGroupName(3)), "Micro Roughness");
    EXPECT_EQ(Text(material.GetUiItemName(0, 0)), "./Diffuse/Object");
    EXPECT_EQ(Text(material.GetUiItemName(0, 1)), "./Reflectance/Object");
    EXPECT_EQ(material.GetUiItemFlags(0, 8).first, 1025u);
    EXPECT_EQ(material.GetUiItemFlags(2, 0).first, 66u);
    EXPECT_EQ(material.GetUiItemFlags(2, 2).first, 69u);
    EXPECT_EQ(material.GetUiItemFlags(3, 1).first, 5u);
    EXPECT_EQ(material.GetUiItemFlags(3, 2).first, 5u);
    material.SetParameter(String("Custom Curve"), Variant::FromBoolean(true), nullptr);
    material.SetParameter(String("./Micro Roughness/Enable"), Variant::FromBoolean(true), nullptr);
    EXPECT_EQ(material.GetUiItemFlags(2, 2).first, 65u);
    EXPECT_EQ(material.GetUiItemFlags(3, 1).first, 1u);
    EXPECT_EQ(material.GetUiItemFlags(4, 0).first, 0u);
    EXPECT_EQ(Text(material.GetUiItemName(1, 16)), "");
}

}  // namespace
}  // namespace mireo
