// Render preparation of the layered materials: records rebuilt from the
// layers, copies for rendering, simplification, the display texture, and
// the prepared BSDF mixing its layers by weight and weight map.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/foundation/Spectrum.h"
#include "core/object/RayState.h"
#include "core/object/ShadingPoint.h"
#include "core/object/TextureObject.h"
#include "shading/BasicBSDF.h"
#include "shading/ConstantTexture.h"
#include "shading/MetaMaterial.h"
#include "shading/PhysicallyLayeredMaterial.h"
#include "BsdfTestSupport.h"
#include "LayerStackTestSupport.h"

namespace mireo {
namespace {

using namespace layer_test;

ObjectRef NewLayered()
{
    ObjectRef m;
    m.InitNew(new PhysicallyLayeredMaterial());
    return m;
}

PhysicallyLayeredMaterial& Of(ObjectRef& held) { return static_cast<PhysicallyLayeredMaterial&>(*held); }

void Fill(LayerStackMaterial& m, uint32_t layers, uint32_t coatings = 0, uint32_t stacks = 0)
{
    for (uint32_t i = 0; i < layers; ++i) {
        const std::string label = "L" + std::to_string(i);
        ASSERT_TRUE(m.InsertLayer(m.LayerCount(), Matte(label.c_str())));
    }
    m.SetParameter(String("Coatings"), Variant::FromInteger(int32_t(coatings)), nullptr);
    m.SetParameter(String("Stacks"), Variant::FromInteger(int32_t(stacks)), nullptr);
}

// A material whose BSDF is a diffuse Basic BSDF of a fixed reflectance.
class DiffuseMaterial : public MaterialObject {
public:
    explicit DiffuseMaterial(float reflectance) : bsdf_(MakeRef<BasicBSDF>())
    {
        bsdf_->diffuseEvaluator = bsdf_test::Fixed(reflectance);
        bsdf_->UpdateFlags(0);
        bsdf_->UpdateHitRecordSize();
    }
    const BSDF* GetBsdfSlotConst() const override { return bsdf_.Get(); }
    BSDF* GetBsdfSlot() override { return bsdf_.Get(); }

private:
    Ref<BasicBSDF> bsdf_;
};

ObjectRef Diffuse(float reflectance)
{
    ObjectRef m;
    m.InitNew(new DiffuseMaterial(reflectance));
    return m;
}

// A texture whose evaluator answers one fixed scalar everywhere.
class FixedTexture : public TextureObject {
public:
    explicit FixedTexture(float value) : evaluator_(bsdf_test::Fixed(value)) {}
    TextureEvaluator* GetEvaluator() override { return evaluator_.Get(); }
    const TextureEvaluator* GetEvaluatorConst() const override { return evaluator_.Get(); }

private:
    Ref<TextureEvaluator> evaluator_;
};

ObjectRef Mask(float value)
{
    ObjectRef t;
    t.InitNew(new FixedTexture(value));
    return t;
}

// What the appearance's render preparation does with a material.
const BSDF& Prepare(PhysicallyLayeredMaterial& m)
{
    m.RebuildRenderObjects();
    BSDF& bsdf = *m.GetBsdfSlot();
    bsdf.UpdateFlags(0);
    bsdf.UpdateHitRecordSize();
    bsdf.UpdateIOR();
    return bsdf;
}

// Mean sampled weight over many directions: the albedo seen from wo.
double Albedo(const BSDF& bsdf)
{
    const ShadingPoint point;
    float wo[3] = {0.3f, -0.2f, 0.9f};
    bsdf_test::Normalise(wo);
    bsdf_test::SeededSampler sampler(17);
    RayState state;
    state.sampler = &sampler;
    state.allowAbsorption = 0;
    double sum = 0.0;
    constexpr int kSamples = 20000;
    for (int n = 0; n < kSamples; ++n) {
        float wi[3];
        Spectrum weight;
        if (bsdf.Sample(wo, point, state, wi, weight)) sum += weight.values[0];
    }
    return sum / kSamples;
}

// Two diffuse substrates mixed by weight: white ones pass the white furnace,
// coloured ones give the weighted mean, and a zero weight map masks a layer
// out at every hit.
TEST(LayerStackPreparationTest, PreparedBsdfMixesLayersByWeight)
{
    struct Case {
        const char* what;
        float first, second;          // reflectances
        float firstWeight, secondWeight;
        float firstMask;              // < 0: no weight map
        double albedo;
    } cases[] = {
        {"white furnace", 1.0f, 1.0f, 1.0f, 3.0f, -1.0f, 1.0},
        {"weighted mean", 1.0f, 0.2f, 1.0f, 3.0f, -1.0f, 0.4},
        {"first masked out", 1.0f, 0.2f, 1.0f, 3.0f, 0.0f, 0.2},
        {"first half masked", 1.0f, 0.2f, 1.0f, 1.0f, 0.5f, (0.5 * 1.0 + 0.2) / 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ObjectRef held = NewLayered();
        auto& m = Of(held);
        ASSERT_NE(m.SetChildByName(String(""), Diffuse(c.first), KindMaterial), nullptr);
        ASSERT_NE(m.SetChildByName(String(""), Diffuse(c.second), KindMaterial), nullptr);
        ASSERT_TRUE(m.SetParameter(String("./Weight #0/Weight"), Variant::FromReal(c.firstWeight), nullptr));
        ASSERT_TRUE(m.SetParameter(String("./Weight #1/Weight"), Variant::FromReal(c.secondWeight), nullptr));
        if (c.firstMask >= 0.0f) {
            ASSERT_NE(m.SetChildByName(String("./Weight Map #0"), Mask(c.firstMask), KindTexture), nullptr);
        }
        const BSDF& bsdf = Prepare(m);
        EXPECT_NEAR(Albedo(bsdf), c.albedo, 0.02 * c.albedo + 0.005);

        // The evaluated value (with the cosine) is the weighted sum of the
        // Lambertian layers.
        const ShadingPoint point;
        const float wo[3] = {0.0f, 0.0f, 1.0f};
        const float wi[3] = {0.6f, 0.0f, 0.8f};
        RayState state;
        Spectrum value;
        ASSERT_NE(bsdf.Evaluate(wo, point, state, wi, value, 0xFFFFFFFFu), 0u);
        EXPECT_NEAR(value.values[0], c.albedo * wi[2] / bsdf_test::kPi, 1e-4);
    }
}

// Rebuilding derives every record again: W is cut to L, empty entries get
// placeholders, the selection follows its layer, and a second rebuild
// changes nothing.
TEST(LayerStackPreparationTest, RebuildDerivesTheRecords)
{
    ObjectRef held = NewLayered();
    auto& m = Of(held);
    Fill(m, 5);
    ASSERT_TRUE(m.Message(String("Fill Weights"), nullptr));
    m.layers[2].weight = 0.75f;
    // Records let go before their objects do.
    m.layers[1].layer.Release();
    *m.GetChildSlot(1) = ObjectRef();
    m.layers[3].weightMap.Release();
    *m.GetTextureLink(3) = ObjectRef();
    m.layers[4].layer.Release();
    m.layers[0].weightMap.Release();
    m.SetSelectedLayer(3);
    Object* selected = m.GetChild(3);
    m.RebuildRenderObjects();
    ASSERT_EQ(m.layers.Count(), 5u);
    EXPECT_EQ(m.SelectedLayer(), 3u);
    EXPECT_EQ(m.GetChild(3), selected);
    ASSERT_NE(m.GetChild(1), nullptr);
    EXPECT_EQ(Text(m.GetChild(1)->GetClassName()), "Null Material");
    EXPECT_EQ(m.layers[1].layer->GetType(), 0u);
    ASSERT_NE(m.GetTextureLink(3)->Get(), nullptr);
    EXPECT_EQ(Text(m.GetTextureLink(3)->Get()->GetClassName()), "Null Texture");
    EXPECT_FALSE(m.layers[3].weightMap);
    EXPECT_TRUE(m.layers[0].weightMap);
    EXPECT_TRUE(m.layers[4].layer);
    EXPECT_EQ(m.layers[2].weight, 0.75f);
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(m.layers[i].layer.Get(), static_cast<MaterialObject&>(*m.GetChild(i)).GetBsdfSlot()) << i;
    }
    EXPECT_EQ(m.GetWeightEvaluatorSlot(2), &m.layers[2].weightMap);
    EXPECT_EQ(m.GetWeightEvaluatorSlot(5), nullptr);
    m.RebuildRenderObjects();
    EXPECT_EQ(m.layers.Count(), 5u);
    EXPECT_EQ(m.SelectedLayer(), 3u);

    // More records than layers, or more maps: both cut to the layers.
    m.layers.Append(MetaLayerRecord());
    m.RebuildRenderObjects();
    EXPECT_EQ(m.layers.Count(), 5u);
    ASSERT_TRUE(m.Message(String("Remove All"), nullptr));
    m.RebuildRenderObjects();
    EXPECT_EQ(m.WeightMapCount(), 0u);
    EXPECT_EQ(m.SelectedLayer(), LayerStackMaterial::kNoLayer);
}

TEST(LayerStackPreparationTest, DuplicateReducesToTheOnlyLayer)
{
    enum Extra { None, Weight0999, MapWithEvaluator, PlaceholderMap, Coating, Stack, Opacity, NanWeight };
    struct Case {
        const char* what;
        Extra extra;
        bool reduces;
    } cases[] = {
        {"plain substrate", None, true},       {"weight 0.999", Weight0999, false},
        {"weight map", MapWithEvaluator, false}, {"placeholder map", PlaceholderMap, true},
        {"one coating", Coating, false},       {"one stack", Stack, true},
        {"overall opacity", Opacity, false},   {"NaN weight", NanWeight, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ObjectRef held = NewLayered();
        auto& m = Of(held);
        ObjectRef layer = Matte("Only");
        ASSERT_TRUE(m.InsertLayer(0, layer));
        switch (c.extra) {
        case Weight0999: m.layers[0].weight = 0.999f; break;
        case NanWeight: m.layers[0].weight = std::nanf(""); break;
        case MapWithEvaluator: m.SetChildByName(String("./Weight Map #0"), White(), KindTexture); break;
        case PlaceholderMap: {
            ObjectRef bare;
            bare.InitNew(new TextureObject());
            m.SetChildByName(String("./Weight Map #0"), bare, KindTexture);
            break;
        }
        case Coating: m.SetParameter(String("Coatings"), Variant::FromInteger(1), nullptr); break;
        case Stack: m.SetParameter(String("Stacks"), Variant::FromInteger(1), nullptr); break;
        case Opacity: m.SetTexture(2048, bsdf_test::Fixed(0.5f)); break;
        case None: break;
        }
        EXPECT_EQ(m.IsTrivial(), c.reduces);
        ObjectRef copy;
        held->Duplicate(copy);
        ASSERT_TRUE(copy);
        if (c.reduces) {
            EXPECT_EQ(Text(copy->GetClassName()), "Matte Material");
            EXPECT_NE(copy.Get(), layer.Get());
        } else {
            EXPECT_EQ(Text(copy->GetClassName()), "Physically Layered Material");
        }
    }
    ObjectRef empty = NewLayered();
    ObjectRef none;
    empty->Duplicate(none);
    EXPECT_FALSE(none);

    // The Meta Material stands for its one layer itself.
    ObjectRef metaHeld;
    metaHeld.InitNew(new MetaMaterial());
    ObjectRef layer = Matte("Only");
    ASSERT_TRUE(static_cast<MetaMaterial&>(*metaHeld).InsertLayer(0, layer));
    ObjectRef same;
    metaHeld->Duplicate(same);
    EXPECT_EQ(same.Get(), layer.Get());
}

// Simplify drops empty layers and layers whose map is a placeholder; the
// regions and the selection follow.
TEST(LayerStackPreparationTest, SimplifyDropsLayersWithoutEffect)
{
    ObjectRef held = NewLayered();
    auto& m = Of(held);
    // L0 coating, L1 empty coating, L2 empty stack, L3 stack, L4 substrate
    // with a placeholder map, L5 substrate with an empty map entry.
    Fill(m, 6, 2, 2);
    ASSERT_TRUE(m.SetLayer(1, NewLayered()));
    ASSERT_TRUE(m.SetLayer(2, NewLayered()));
    ObjectRef bare;
    bare.InitNew(new TextureObject());
    ASSERT_NE(m.SetChildByName(String("./Weight Map #4"), bare, KindTexture), nullptr);
    ASSERT_TRUE(m.Message(String("Update Weights"), nullptr));
    m.layers[5].weightMap.Release();
    *m.GetTextureLink(5) = ObjectRef();
    m.SetSelectedLayer(3);
    Object* selected = m.GetChild(3);
    m.Simplify();
    ASSERT_EQ(m.LayerCount(), 3u);
    EXPECT_EQ(Text(m.GetChild(0)->GetLabelConst()), "L0");
    EXPECT_EQ(m.GetChild(1), selected);
    EXPECT_EQ(Text(m.GetChild(2)->GetLabelConst()), "L5");
    EXPECT_EQ(m.Coatings(), 1u);
    EXPECT_EQ(m.Stacks(), 1u);
    EXPECT_EQ(m.SelectedLayer(), 1u);
    EXPECT_EQ(m.layers.Count(), 3u);
    EXPECT_EQ(m.WeightMapCount(), 3u);

    // The selected layer itself dropped: no selection.
    ObjectRef other = NewLayered();
    Fill(Of(other), 2);
    ASSERT_TRUE(Of(other).SetLayer(0, NewLayered()));
    Of(other).SetSelectedLayer(0);
    Of(other).Simplify();
    EXPECT_EQ(Of(other).LayerCount(), 1u);
    EXPECT_EQ(Of(other).SelectedLayer(), LayerStackMaterial::kNoLayer);
}

// A clone shares no layer and no weight map; an empty entry stays empty and
// keeps its record.
TEST(LayerStackPreparationTest, CloneSharesNoLayerOrMap)
{
    ObjectRef held = NewLayered();
    auto& m = Of(held);
    Fill(m, 3, 1, 1);
    ASSERT_TRUE(m.Message(String("Fill Weights"), nullptr));
    m.layers[1].weight = 0.5f;
    m.SetName(String("Layered"));
    ObjectRef bareLayer;
    bareLayer.InitNew(new MaterialObject());
    ASSERT_TRUE(m.SetLayer(2, bareLayer));
    ObjectRef copy;
    m.Clone(copy);
    ASSERT_TRUE(copy);
    auto& c = Of(copy);
    EXPECT_EQ(Text(c.GetLabelConst()), "Layered");
    EXPECT_EQ(c.Coatings(), 1u);
    EXPECT_EQ(c.Stacks(), 1u);
    EXPECT_EQ(c.layers[1].weight, 0.5f);
    ASSERT_EQ(c.LayerCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_NE(c.GetChild(i), m.GetChild(i)) << i;
        EXPECT_NE(c.GetTextureLink(i)->Get(), m.GetTextureLink(i)->Get()) << i;
        EXPECT_EQ(c.layers[i].layer.Get(), static_cast<MaterialObject&>(*c.GetChild(i)).GetBsdfSlot()) << i;
        EXPECT_EQ(c.layers[i].weightMap.Get(),
                  static_cast<TextureObject&>(*c.GetTextureLink(i)->Get()).GetEvaluator())
            << i;
    }
    EXPECT_EQ(Text(c.GetChild(2)->GetClassName()), "Null Material");
    EXPECT_EQ(c.layers[2].layer->GetType(), 0u);
    held.Release();
    EXPECT_EQ(Text(c.GetChild(0)->GetLabelConst()), "L0");
}

// The Meta Material's records carry projection lists: a clone copies them,
// a removal frees them, and a layer move takes its list along.
TEST(LayerStackPreparationTest, MetaProjectionsAreCopiedAndFreed)
{
    ObjectRef held;
    held.InitNew(new MetaMaterial());
    auto& meta = static_cast<MetaMaterial&>(*held);
    Fill(meta, 3);
    meta.layers[0].projections = new TextureProjectionArray();
    meta.layers[0].projections->Append(TextureProjection());
    meta.layers[0].projections->Append(TextureProjection());
    const TextureProjectionArray* own = meta.layers[0].projections;
    ObjectRef copy;
    held->Clone(copy);
    ASSERT_TRUE(copy);
    auto& clone = static_cast<MetaMaterial&>(*copy);
    ASSERT_NE(clone.layers[0].projections, nullptr);
    EXPECT_NE(clone.layers[0].projections, own);
    EXPECT_EQ(clone.layers[0].projections->Count(), 2u);
    EXPECT_EQ(clone.layers[1].projections, nullptr);

    ASSERT_TRUE(meta.Message(String("MoveDown 0"), nullptr));
    EXPECT_EQ(meta.layers[1].projections, own);
    EXPECT_EQ(meta.layers[0].projections, nullptr);
    ASSERT_TRUE(meta.Message(String("Delete #1"), nullptr));  // freed with its record
    EXPECT_EQ(meta.layers[1].projections, nullptr);
    EXPECT_EQ(meta.layers.Count(), 2u);
}

// The display texture: the selected layer's weight map, the selected
// layer's own texture, or the default layer's.
TEST(LayerStackPreparationTest, DisplayTextureSelection)
{
    ObjectRef held = NewLayered();
    auto& m = Of(held);
    ObjectRef c0 = Probe(false, 0.0f);
    ObjectRef c1 = Probe(false, 0.0f);
    ObjectRef s2 = Probe(false, 0.0f);
    for (ObjectRef* p : {&c0, &c1, &s2}) ASSERT_TRUE(m.InsertLayer(m.LayerCount(), *p));
    m.SetParameter(String("Coatings"), Variant::FromInteger(2), nullptr);
    auto& probe1 = static_cast<ProbeMaterial&>(*c1);
    auto& probe2 = static_cast<ProbeMaterial&>(*s2);
    probe1.accepts = "./Reflectance/";
    probe1.SetName(String("Gold"));

    int32_t usage = -1;
    // Nothing selected: the first layer below the coatings.
    m.SetSelectedLayer(LayerStackMaterial::kNoLayer);
    EXPECT_EQ(m.GetSelectedTextureLink(&usage), &probe2.bumpLink);
    EXPECT_EQ(usage, 2);

    // A weight map by its linked path.
    ASSERT_TRUE(m.SelectTextureLink(String("./Weight/Weight Map #2")));
    EXPECT_EQ(m.SelectedLayer(), 2u);
    EXPECT_EQ(m.GetSelectionIndex(), 0);
    EXPECT_EQ(m.GetSelectedTextureLink(&usage), &probe2.bumpLink);  // W < 3: falls back
    ASSERT_TRUE(m.Message(String("Fill Weights"), nullptr));
    EXPECT_EQ(m.GetSelectedTextureLink(&usage), m.GetTextureLink(2));
    EXPECT_EQ(usage, 10);

    struct Case {
        const char* path;
        bool accepted;
        uint32_t selected;
    } cases[] = {
        {"./Weight/Weight Map #x", false, LayerStackMaterial::kNoLayer},
        {"./Layer #1/Gold/Reflectance/", true, 1},
        {"./Layer #1/Gol", false, LayerStackMaterial::kNoLayer},
        {"./Layer #1/Gold/Roughness/", false, LayerStackMaterial::kNoLayer},
        {"./Weight/Weight Map 2", false, LayerStackMaterial::kNoLayer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(m.SelectTextureLink(String(c.path)), c.accepted);
        EXPECT_EQ(m.SelectedLayer(), c.selected);
        EXPECT_EQ(m.GetSelectionIndex(), -1);
    }
    ASSERT_TRUE(m.SelectTextureLink(String("./Layer #1/Gold/Reflectance/")));
    EXPECT_EQ(probe1.lastPath, "./Reflectance/");
    EXPECT_EQ(m.GetSelectedTextureLink(&usage), &probe1.bumpLink);

    // Two coatings and nothing else: layer 0 is the default.
    ObjectRef coated = NewLayered();
    ObjectRef top = Probe(false, 0.0f);
    ASSERT_TRUE(Of(coated).InsertLayer(0, top));
    ASSERT_TRUE(Of(coated).InsertLayer(1, Probe(false, 0.0f)));
    Of(coated).SetParameter(String("Coatings"), Variant::FromInteger(2), nullptr);
    Of(coated).SetSelectedLayer(LayerStackMaterial::kNoLayer);
    EXPECT_EQ(Of(coated).GetSelectedTextureLink(nullptr), &static_cast<ProbeMaterial&>(*top).bumpLink);

    // No layers: the shared empty reference, usage 0.
    ObjectRef empty = NewLayered();
    const ObjectRef* link = Of(empty).GetSelectedTextureLink(&usage);
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(*link);
    EXPECT_EQ(usage, 0);
}

TEST(LayerStackPreparationTest, ReferencedFilesOfTheLayers)
{
    ObjectRef held = NewLayered();
    auto& m = Of(held);
    EXPECT_EQ(m.GetReferencedFiles().Count(), 0u);
    ObjectRef a = Probe(false, 0.0f);
    ObjectRef b = Probe(false, 0.0f);
    static_cast<ProbeMaterial&>(*a).files_ = {"a.png", "b.ies"};
    static_cast<ProbeMaterial&>(*b).files_ = {"c.med"};
    ASSERT_TRUE(m.InsertLayer(0, a));
    ASSERT_TRUE(m.InsertLayer(1, Matte()));
    ASSERT_TRUE(m.InsertLayer(2, b));
    EXPECT_EQ(Texts(m.GetReferencedFiles()), (std::vector<std::string>{"a.png", "b.ies", "c.med"}));
}

}  // namespace
}  // namespace mireo
