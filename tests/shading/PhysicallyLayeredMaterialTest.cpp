#include "shading/PhysicallyLayeredMaterial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object/Variant.h"
#include "shading/ConstantTexture.h"
#include "shading/MatteMaterial.h"
#include "shading/MetaMaterial.h"
#include "LayerStackTestSupport.h"

namespace mireo {
namespace {

using namespace layer_test;

// A layer material that is its own BSDF and, when it is destroyed, notes
// how many layer records the watched material still holds.
class TeardownProbe : public MaterialObject, public BSDF {
public:
    ~TeardownProbe() override
    {
        ++destroyed;
        if (watched != nullptr) recordsAtDestruction = int(watched->layers.Count());
    }
    const BSDF* GetBsdfSlotConst() const override { return static_cast<const BSDF*>(this); }
    BSDF* GetBsdfSlot() override { return static_cast<BSDF*>(this); }

    static inline int destroyed = 0;
    static inline int recordsAtDestruction = -1;
    static inline const PhysicallyLayeredBSDF* watched = nullptr;
};

ObjectRef NewTeardownProbe()
{
    ObjectRef probe;
    probe.InitNew(new TeardownProbe());
    return probe;
}

ObjectRef NewMaterial()
{
    ObjectRef material;
    material.InitNew(new PhysicallyLayeredMaterial());
    return material;
}

PhysicallyLayeredMaterial& Of(ObjectRef& held) { return static_cast<PhysicallyLayeredMaterial&>(*held); }

// Layers appended as substrates, then the region counts set.
void Fill(PhysicallyLayeredMaterial& m, uint32_t layers, uint32_t coatings, uint32_t stacks)
{
    for (uint32_t i = 0; i < layers; ++i) {
        const std::string label = "L" + std::to_string(i);
        ASSERT_NE(m.SetChildByName(String(""), Matte(label.c_str()), KindMaterial), nullptr);
    }
    ASSERT_TRUE(m.SetParameter(String("Coatings"), Variant::FromInteger(int32_t(coatings)), nullptr));
    ASSERT_TRUE(m.SetParameter(String("Stacks"), Variant::FromInteger(int32_t(stacks)), nullptr));
}

std::vector<std::string> Labels(const PhysicallyLayeredMaterial& m)
{
    std::vector<std::string> out;
    for (uint32_t i = 0; i < m.LayerCount(); ++i) {
        const ObjectRef* slot = m.GetChildSlotConst(i);
        out.push_back(slot != nullptr && *slot ? Text((*slot)->GetLabelConst()) : "<empty>");
    }
    return out;
}

int32_t IntegerParameter(PhysicallyLayeredMaterial& m, const char* name)
{
    Variant value;
    int32_t n = -1;
    EXPECT_TRUE(m.GetParameter(String(name), value, nullptr)) << name;
    EXPECT_TRUE(value.GetInteger(n)) << name;
    return n;
}

// The records point into the layers without keeping them: they are emptied
// before the layers go, and references on the BSDF part never free the
// material.
TEST(PhysicallyLayeredMaterialTest, TeardownEmptiesRecordsBeforeLayersGo)
{
    TeardownProbe::destroyed = 0;
    TeardownProbe::recordsAtDestruction = -1;
    {
        ObjectRef held = NewMaterial();
        auto& material = Of(held);
        TeardownProbe::watched = &material;
        ASSERT_NE(material.SetChildByName(String("Coating"), NewTeardownProbe(), KindMaterial), nullptr);
        ASSERT_NE(material.SetChildByName(String("Base"), NewTeardownProbe(), KindMaterial), nullptr);
        ObjectRef weight;
        weight.InitNew(new ConstantTexture(0.5f, 0.5f, 0.5f));
        ASSERT_NE(material.SetChildByName(String("./Weight Map #1/"), weight, KindTexture), nullptr);
        material.RebuildRenderObjects();
        ASSERT_EQ(material.layers.Count(), 2u);
        EXPECT_TRUE(material.layers[0].layer);
        EXPECT_TRUE(material.layers[1].weightMap);
        for (int i = 0; i < 3; ++i) {
            Ref<BSDF> part;
            part.Assign(material.GetBsdfSlot());
            Ref<BSDF> again = part;
        }
        EXPECT_EQ(material.GetClassName(), String("Physically Layered Material"));
        EXPECT_EQ(material.GetRevision(), String("$Revision: 1687 $"));
        EXPECT_EQ(TeardownProbe::destroyed, 0);
    }
    EXPECT_EQ(TeardownProbe::destroyed, 2);
    EXPECT_EQ(TeardownProbe::recordsAtDestruction, 0);
    TeardownProbe::watched = nullptr;
}

TEST(PhysicallyLayeredMaterialTest, NewMaterialIsEmpty)
{
    ObjectRef held = NewMaterial();
    auto& m = Of(held);
    EXPECT_EQ(m.GetChildCount(), 0u);
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_TRUE(m.IsTrivial());
    EXPECT_EQ(Texts(m.GetParameterNames(nullptr)), (std::vector<std::string>{"Coatings", "Stacks"}));
    EXPECT_EQ(IntegerParameter(m, "Layers"), 0);
    MediumDescription subsurface;
    BumpMapRecord bump;
    EXPECT_FALSE(m.FillRecord1(&subsurface));
    EXPECT_FALSE(m.FillRecord2(&bump));
    EXPECT_EQ(m.GetSelectionIndex(), -1);
    EXPECT_EQ(m.GetBsdfSlot()->GetType(), 24u);
}

// Adding by region stops at 19 coatings and at 39 layers below them.
TEST(PhysicallyLayeredMaterialTest, AddingByRegionHasLimits)
{
    ObjectRef held = NewMaterial();
    auto& m = Of(held);
    for (int i = 0; i < 19; ++i) {
        ObjectRef layer = Matte();
        ObjectRef* slot = m.SetChildByName(String("Coating"), layer, KindMaterial);
        ASSERT_EQ(slot, m.GetChildSlot(0)) << i;
        EXPECT_EQ(m.GetChildSlot(0)->Get(), layer.Get());
    }
    EXPECT_EQ(m.Coatings(), 19u);
    EXPECT_EQ(m.SetChildByName(String("Coating"), Matte(), KindMaterial), nullptr);
    EXPECT_EQ(m.LayerCount(), 19u);

    ObjectRef other = NewMaterial();
    auto& s = Of(other);
    for (int i = 0; i < 39; ++i) ASSERT_NE(s.SetChildByName(String("Base"), Matte(), KindMaterial), nullptr) << i;
    EXPECT_EQ(s.SetChildByName(String("Base"), Matte(), KindMaterial), nullptr);
    EXPECT_EQ(s.LayerCount(), 39u);
    EXPECT_EQ(s.Coatings(), 0u);
    EXPECT_EQ(s.Stacks(), 0u);
}

// The child-name forms of the layer path.
TEST(PhysicallyLayeredMaterialTest, LayersByChildName)
{
    // "./Layer #0", "./Layer #1" on an empty material build the list in order.
    ObjectRef held = NewMaterial();
    auto& m = Of(held);
    ASSERT_NE(m.SetChildByName(String("./Layer #0"), Matte("A"), KindMaterial), nullptr);
    ASSERT_NE(m.SetChildByName(String("./Layer #1/"), Matte("B"), KindMaterial), nullptr);
    ASSERT_NE(m.SetChildByName(String(""), Matte("C"), KindMaterial), nullptr);
    EXPECT_EQ(Labels(m), (std::vector<std::string>{"A", "B", "C"}));

    // "./Layer #1" on three layers replaces, keeping the weight and map.
    ASSERT_TRUE(m.SetParameter(String("./Weight #1/Weight"), Variant::FromReal(0.5f), nullptr));
    ASSERT_NE(m.SetChildByName(String("./Weight Map #1"), White(), KindTexture), nullptr);
    ASSERT_EQ(m.SetChildByName(String("./Layer #1/B"), Matte("B2"), KindMaterial), m.GetChildSlot(1));
    EXPECT_EQ(Labels(m), (std::vector<std::string>{"A", "B2", "C"}));
    EXPECT_EQ(m.layers[1].weight, 0.5f);
    EXPECT_TRUE(m.layers[1].weightMap);
    EXPECT_EQ(m.layers[1].layer.Get(), static_cast<MaterialObject&>(*m.GetChildSlot(1)->Get()).GetBsdfSlot());

    // "./Layer #5" on two layers finds no such name and appends.
    ObjectRef two = NewMaterial();
    Fill(Of(two), 2, 0, 0);
    ObjectRef* appended = Of(two).SetChildByName(String("./Layer #5"), Matte("X"), KindMaterial);
    EXPECT_EQ(appended, Of(two).GetChildSlot(2));

    // A layer found by its name is replaced.
    ASSERT_EQ(m.SetChildByName(String("C"), Matte("C2"), KindMaterial), m.GetChildSlot(2));
    EXPECT_EQ(m.LayerCount(), 3u);

    // The material itself is never its own layer.
    EXPECT_EQ(m.SetChildByName(String("Stack"), held, KindMaterial), nullptr);
    EXPECT_FALSE(m.SetLayer(0, held));
    EXPECT_FALSE(m.InsertLayer(0, held));
    EXPECT_EQ(m.LayerCount(), 3u);
}

// Region forms address from the top of each region; "Insert" forms keep the
// counts so the layers below move down across the regions.
TEST(PhysicallyLayeredMaterialTest, RegionNamesAndInsertion)
{
    struct Case {
        const char* name;
        uint32_t layers, coatings, stacks;
        std::vector<std::string> after;
        uint32_t coatingsAfter, stacksAfter;
    } cases[] = {
        {"Substrate #0", 3, 1, 1, {"L0", "N", "L2"}, 1, 1},
        {"Stack #0", 3, 1, 1, {"L0", "N", "L2"}, 1, 1},
        {"Coating #0", 3, 1, 1, {"N", "L1", "L2"}, 1, 1},
        {"Insert Coating #0", 4, 2, 1, {"N", "L0", "L1", "L2", "L3"}, 2, 1},
        {"Insert Stack #1", 3, 1, 1, {"L0", "L1", "N", "L2"}, 1, 1},
        {"Insert Substrate #2", 3, 1, 0, {"L0", "L1", "L2", "N"}, 1, 0},
        {"Stack", 3, 1, 1, {"L0", "L1", "N", "L2"}, 1, 2},
        {"Coating", 2, 0, 0, {"N", "L0", "L1"}, 1, 0},
        // Past the end the insertion falls back to adding a substrate.
        {"Insert Coating #9", 2, 0, 0, {"L0", "L1", "N"}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectRef held = NewMaterial();
        auto& m = Of(held);
        Fill(m, c.layers, c.coatings, c.stacks);
        EXPECT_NE(m.SetChildByName(String(c.name), Matte("N"), KindMaterial), nullptr);
        EXPECT_EQ(Labels(m), c.after);
        EXPECT_EQ(m.Coatings(), c.coatingsAfter);
        EXPECT_EQ(m.Stacks(), c.stacksAfter);
        EXPECT_EQ(m.layers.Count(), m.LayerCount());
    }
}

// Weight maps by child name: placed beside their layers, appended to the
// first layer without one, emptied by an empty reference.
TEST(PhysicallyLayeredMaterialTest, WeightMapsByChildName)
{
    ObjectRef held = NewMaterial();
    auto& m = Of(held);
    Fill(m, 5, 0, 0);
    ObjectRef map = White("W");
    ASSERT_NE(m.SetChildByName(String("./Weight Map #3"), map, KindTexture), nullptr);
    EXPECT_EQ(m.WeightMapCount(), 4u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_FALSE(*m.GetTextureLink(i)) << i;
    EXPECT_EQ(m.GetTextureLink(3)->Get(), map.Get());
    EXPECT_EQ(m.layers[3].weightMap.Get(), static_cast<TextureObject&>(*map).GetEvaluator());
    EXPECT_EQ(m.GetChildCount(), 9u);
    EXPECT_EQ(Text(m.GetChildName(8)), "./Weight Map #3/W");
    EXPECT_EQ(Text(m.GetChildName(5)), "./Weight Map #0/Null Texture");
    EXPECT_EQ(m.FindChildIndex(String("./Weight/Weight Map #3"), KindTexture), 8);
    EXPECT_EQ(m.FindChildIndex(String("./Layer #2/L2"), AnyKind), 2);

    // Found by the map's name.
    ObjectRef second = White("W2");
    ASSERT_EQ(m.SetChildByName(String("./Weight/W"), second, KindTexture), m.GetTextureLink(3));
    EXPECT_EQ(m.GetTextureLink(3)->Get(), second.Get());

    // An empty reference empties the entry; the list keeps its length.
    ASSERT_EQ(m.SetChildByName(String("./Weight Map #3"), ObjectRef(), KindTexture), m.GetTextureLink(3));
    EXPECT_FALSE(*m.GetTextureLink(3));
    EXPECT_FALSE(m.layers[3].weightMap);
    EXPECT_EQ(m.WeightMapCount(), 4u);
    EXPECT_EQ(m.SetChildByName(String("./Weight Map #4"), ObjectRef(), KindTexture), nullptr);

    // Past the layers: the first layer without a map takes it.
    ObjectRef two = NewMaterial();
    auto& t = Of(two);
    Fill(t, 5, 0, 0);
    ASSERT_NE(t.SetChildByName(String("./Weight Map #1"), White(), KindTexture), nullptr);
    ObjectRef late = White("late");
    ObjectRef* slot = t.SetChildByName(String("./Weight Map #7"), late, KindTexture);
    ASSERT_EQ(slot, t.GetTextureLink(2));
    EXPECT_EQ(t.GetTextureLink(2)->Get(), late.Get());
    EXPECT_TRUE(t.layers[2].weightMap);
    ASSERT_TRUE(t.Message(String("Update Weights"), nullptr));
    EXPECT_EQ(t.SetChildByName(String("./Weight Map #7"), White(), KindTexture), nullptr);

    // Neither material nor texture, or a texture outside "./Weight": refused.
    ObjectRef plain;
    plain.InitNew(new Object());
    EXPECT_EQ(t.SetChildByName(String("./Weight Map #0"), plain, AnyKind), nullptr);
    EXPECT_EQ(t.SetChildByName(String("./Layer #0"), White(), KindTexture), nullptr);
}

TEST(PhysicallyLayeredMaterialTest, ParametersAndCounts)
{
    ObjectRef held = NewMaterial();
    auto& m = Of(held);
    Fill(m, 3, 0, 0);
    EXPECT_EQ(Texts(m.GetParameterNames(nullptr)),
              (std::vector<std::string>{"Coatings", "Stacks", "./Weight #0/Weight", "./Weight #1/Weight",
                                        "./Weight #2/Weight"}));
    struct Case {
        const char* name;
        Variant value;
        uint32_t coatings, stacks;
    } cases[] = {
        {"Coatings", Variant::FromInteger(10), 3, 0},
        {"Stacks", Variant::FromInteger(-1), 0, 3},
        {"Coatings", Variant::FromText("1"), 1, 2},
        {"Stacks", Variant::FromReal(1.9f), 1, 1},
        {"Coatings", Variant::FromText("lots"), 0, 1},
        {"Coatings", Variant::FromBoolean(true), 1, 1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(m.SetParameter(String(c.name), c.value, nullptr)) << c.name;
        EXPECT_EQ(m.Coatings(), c.coatings) << c.name;
        EXPECT_EQ(m.Stacks(), c.stacks) << c.name;
    }
    EXPECT_EQ(IntegerParameter(m, "Substrates"), 2);
    EXPECT_EQ(IntegerParameter(m, "Mix Substrates"), 1);
    EXPECT_EQ(IntegerParameter(m, "Layers"), 3);
    for (const char* readOnly : {"Substrates", "Mix Substrates", "Layers", "Unknown"}) {
        EXPECT_FALSE(m.SetParameter(String(readOnly), Variant::FromInteger(1), nullptr)) << readOnly;
    }

    Variant value;
    float weight = -1.0f;
    ASSERT_TRUE(m.SetParameter(String("./Weight #1/Weight"), Variant::FromText("0.25"), nullptr));
    ASSERT_TRUE(m.GetParameter(String("./Weight #1/Weight"), value, nullptr));
    ASSERT_TRUE(value.GetReal(weight));
    EXPECT_EQ(weight, 0.25f);
    EXPECT_EQ(m.layers[1].weight, 0.25f);
    ASSERT_TRUE(m.GetParameter(String("./Weight #9/Weight"), value, nullptr));
    ASSERT_TRUE(value.GetReal(weight));
    EXPECT_EQ(weight, 0.0f);
    for (const char* refused : {"./Weight #9/Weight", "./Weight #x/Weight", "./Weight #1", "./Weight #1/Width"}) {
        EXPECT_FALSE(m.SetParameter(String(refused), Variant::FromReal(1.0f), nullptr)) << refused;
    }
    EXPECT_FALSE(m.GetParameter(String("./Weight #x/Weight"), value, nullptr));
    // The weight commands as parameters.
    ASSERT_TRUE(m.SetParameter(String("Fill Weights"), Variant::FromInteger(0), nullptr));
    EXPECT_EQ(m.WeightMapCount(), 3u);
    EXPECT_TRUE(m.GetParameter(String("Remove Weights"), value, nullptr));
}

// Subsurface parameters: weighted mean over the layers below the coatings
// that answer; weight maps scale by their average.
TEST(PhysicallyLayeredMaterialTest, SubsurfaceParametersAndBumpMap)
{
    struct Case {
        const char* what;
        std::vector<bool> answers;
        std::vector<float> values, weights;
        uint32_t coatings;
        bool expected;
        float mean;
    } cases[] = {
        {"mean of two by weight", {true, true}, {1.0f, 4.0f}, {1.0f, 3.0f}, 0, true, 3.25f},
        {"coatings never count", {true, true}, {9.0f, 2.0f}, {5.0f, 1.0f}, 1, true, 2.0f},
        {"only substrate of weight zero", {true, true}, {9.0f, 2.0f}, {1.0f, 0.0f}, 1, false, 0.0f},
        {"a layer that does not answer", {false, true}, {9.0f, 2.0f}, {1.0f, 1.0f}, 0, true, 2.0f},
        {"none answers", {false, false}, {1.0f, 1.0f}, {1.0f, 1.0f}, 0, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ObjectRef held = NewMaterial();
        auto& m = Of(held);
        for (size_t i = 0; i < c.answers.size(); ++i) {
            ASSERT_NE(m.SetChildByName(String(""), Probe(c.answers[i], c.values[i]), KindMaterial), nullptr);
            m.layers[uint32_t(i)].weight = c.weights[i];
        }
        m.SetParameter(String("Coatings"), Variant::FromInteger(int32_t(c.coatings)), nullptr);
        MediumDescription out;
        EXPECT_EQ(m.FillRecord1(&out), c.expected);
        if (c.expected) {
            EXPECT_FLOAT_EQ(out.firstColor[0], c.mean);
            EXPECT_FLOAT_EQ(out.numbers[2], c.mean);
        }
    }

    // A weight map scales by its average value.
    ObjectRef held = NewMaterial();
    auto& m = Of(held);
    ASSERT_NE(m.SetChildByName(String(""), Probe(true, 1.0f), KindMaterial), nullptr);
    ASSERT_NE(m.SetChildByName(String(""), Probe(true, 3.0f), KindMaterial), nullptr);
    ObjectRef dark;
    dark.InitNew(new ConstantTexture(0.0f, 0.0f, 0.0f));
    ASSERT_NE(m.SetChildByName(String("./Weight Map #1"), dark, KindTexture), nullptr);
    MediumDescription out;
    ASSERT_TRUE(m.FillRecord1(&out));
    EXPECT_FLOAT_EQ(out.secondColor[1], 1.0f);

    // Bump map: the first layer that has one, coatings included.
    BumpMapRecord bump;
    EXPECT_FALSE(m.FillRecord2(&bump));
    ObjectRef bumpy = Probe(false, 0.7f, true);
    ASSERT_NE(m.SetChildByName(String("Coating"), bumpy, KindMaterial), nullptr);
    ASSERT_NE(m.SetChildByName(String(""), Probe(false, 0.2f, true), KindMaterial), nullptr);
    ASSERT_TRUE(m.FillRecord2(&bump));
    EXPECT_EQ(bump.link, &static_cast<ProbeMaterial&>(*bumpy).bumpLink);
    EXPECT_FLOAT_EQ(bump.strength, 0.7f);
}

TEST(PhysicallyLayeredMaterialTest, ChildNamesUseLabelOrClassName)
{
    ObjectRef held = NewMaterial();
    auto& m = Of(held);
    ASSERT_NE(m.SetChildByName(String(""), Matte(), KindMaterial), nullptr);
    ASSERT_NE(m.SetChildByName(String(""), Matte("Gold"), KindMaterial), nullptr);
    ASSERT_TRUE(m.InsertLayer(2, ObjectRef()));
    *m.GetChildSlot(2) = ObjectRef();
    EXPECT_EQ(Text(m.GetChildName(0)), "./Layer #0/Matte Material");
    EXPECT_EQ(Text(m.GetChildName(1)), "./Layer #1/Gold");
    EXPECT_EQ(Text(m.GetChildName(2)), "./Layer #2/Null Material");
    EXPECT_EQ(Text(m.GetChildName(3)), "");
    EXPECT_EQ(m.GetChild(1), m.GetChildSlot(1)->Get());
    EXPECT_EQ(m.GetChild(2), nullptr);
    EXPECT_EQ(m.GetChild(7), nullptr);
    EXPECT_FALSE(m.InsertLayer(4, Matte()));
    EXPECT_FALSE(m.SetLayer(3, Matte()));
    EXPECT_FALSE(m.SetWeightMap(0, White()));
}

// Merging: coatings after this one's up to 20, stacks after the stacks,
// substrates at the bottom; weights 1, the same objects.
TEST(PhysicallyLayeredMaterialTest, MergeLayersRegionByRegion)
{
    ObjectRef held = NewMaterial();
    auto& m = Of(held);
    for (int i = 0; i < 18; ++i) ASSERT_NE(m.SetChildByName(String("Coating"), Matte(), KindMaterial), nullptr);
    ObjectRef otherHeld = NewMaterial();
    auto& other = Of(otherHeld);
    Fill(other, 5, 3, 1);
    for (uint32_t i = 0; i < 5; ++i) other.layers[i].weight = 0.5f;
    m.SetSelectedLayer(3);
    Object* selected = m.GetChild(3);
    m.MergeLayers(other);
    EXPECT_EQ(m.Coatings(), 20u);
    EXPECT_EQ(m.Stacks(), 1u);
    ASSERT_EQ(m.LayerCount(), 22u);
    EXPECT_EQ(m.layers.Count(), 22u);
    EXPECT_EQ(m.GetChild(18), other.GetChild(0));
    EXPECT_EQ(m.GetChild(19), other.GetChild(1));
    EXPECT_EQ(m.GetChild(20), other.GetChild(3));
    EXPECT_EQ(m.GetChild(21), other.GetChild(4));
    for (uint32_t i = 0; i < 22; ++i) EXPECT_EQ(m.layers[i].weight, 1.0f) << i;
    EXPECT_EQ(m.GetChild(m.SelectedLayer()), selected);
    EXPECT_EQ(m.WeightMapCount(), 0u);

    // Weight maps are carried, padding both sides.
    ObjectRef a = NewMaterial();
    ObjectRef b = NewMaterial();
    Fill(Of(a), 2, 0, 0);
    Fill(Of(b), 2, 1, 0);
    ObjectRef map = White("M");
    ASSERT_NE(Of(b).SetChildByName(String("./Weight Map #1"), map, KindTexture), nullptr);
    Of(b).SetSelectedLayer(1);
    Of(a).SetSelectedLayer(LayerStackMaterial::kNoLayer);
    Of(a).MergeLayers(Of(b));
    EXPECT_EQ(Labels(Of(a)), (std::vector<std::string>{"L0", "L0", "L1", "L1"}));
    EXPECT_EQ(Of(a).Coatings(), 1u);
    ASSERT_EQ(Of(a).WeightMapCount(), 4u);
    EXPECT_EQ(Of(a).GetTextureLink(3)->Get(), map.Get());
    EXPECT_TRUE(Of(a).layers[3].weightMap);
    EXPECT_FALSE(Of(a).layers[0].weightMap);
    EXPECT_EQ(Of(a).SelectedLayer(), 3u);
    // Merging a material into itself changes nothing.
    Of(a).MergeLayers(Of(a));
    EXPECT_EQ(Of(a).LayerCount(), 4u);
}

// The Meta Material keeps the same model but has no "./Layer #" child form.
TEST(PhysicallyLayeredMaterialTest, MetaMaterialHasNoLayerPathForm)
{
    ObjectRef held;
    held.InitNew(new MetaMaterial());
    auto& meta = static_cast<MetaMaterial&>(*held);
    ASSERT_NE(meta.SetChildByName(String("./Layer #0"), Matte("A"), KindMaterial), nullptr);
    ASSERT_NE(meta.SetChildByName(String("./Layer #0"), Matte("B"), KindMaterial), nullptr);
    EXPECT_EQ(meta.LayerCount(), 2u);
    ASSERT_NE(meta.SetChildByName(String("Insert Coating #0"), Matte("C"), KindMaterial), nullptr);
    EXPECT_EQ(Text(meta.GetChildName(0)), "./Layer #0/C");
    EXPECT_EQ(meta.GetBsdfSlot()->GetType(), 27u);
    EXPECT_EQ(meta.layers.Count(), 3u);
    EXPECT_EQ(meta.layers[0].layer.Get(), static_cast<MaterialObject&>(*meta.GetChild(0)).GetBsdfSlot());
}

// One "Layer" group per layer; "Commands" and "Parameters" follow uncounted.
TEST(PhysicallyLayeredMaterialTest, EditorLayoutOfBothClasses)
{
    struct Item {
        uint32_t group, entry;
        const char* name;
        uint32_t flags;
    };
    const Item withThree[] = {
        {0, 0, "Weight", 3},
        {2, 1, "./Weight #2/Weight", 33},
        {2, 2, "./Weight/Weight Map #2", 2},
        {2, 3, "", 0},
        {3, 0, "Update Weights", 1},
        {3, 2, "Remove Weights", 1},
        {4, 0, "Coatings", 1},
        {4, 1, "Stacks", 1},
        {4, 2, "", 0},
        {5, 0, "", 0},
    };
    for (bool meta : {false, true}) {
        SCOPED_TRACE(meta ? "Meta" : "Physically Layered");
        ObjectRef held;
        if (meta) {
            held.InitNew(new MetaMaterial());
        } else {
            held = NewMaterial();
        }
        auto& m = static_cast<LayerStackMaterial&>(static_cast<MaterialObject&>(*held));
        EXPECT_EQ(m.GetUiGroupCount(), 0u);
        EXPECT_EQ(Text(m.GetUiGroupName(0)), "Commands");
        EXPECT_EQ(m.GetUiGroupSize(0), 3u);
        EXPECT_EQ(Text(m.GetUiGroupName(1)), "Parameters");
        EXPECT_EQ(m.GetUiGroupSize(1), 2u);
        EXPECT_EQ(Text(m.GetUiGroupName(2)), "");
        EXPECT_EQ(m.GetUiGroupSize(2), 0u);

        for (int i = 0; i < 3; ++i) ASSERT_TRUE(m.InsertLayer(m.LayerCount(), Matte()));
        m.SetParameter(String("Coatings"), Variant::FromInteger(1), nullptr);
        EXPECT_EQ(m.GetUiGroupCount(), 3u);
        EXPECT_EQ(Text(m.GetUiGroupName(1)), "Layer");
        EXPECT_EQ(m.GetUiGroupSize(2), 3u);
        for (const Item& item : withThree) {
            SCOPED_TRACE(std::to_string(item.group) + "/" + std::to_string(item.entry));
            EXPECT_EQ(Text(m.GetUiItemName(item.group, item.entry)), item.name);
            EXPECT_EQ(m.GetUiItemFlags(item.group, item.entry).first, item.flags);
            EXPECT_EQ(m.GetUiItemFlags(item.group, item.entry).second, 0u);
        }
    }
}

}  // namespace
}  // namespace mireo
