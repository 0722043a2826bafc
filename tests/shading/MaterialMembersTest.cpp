#include <gtest/gtest.h>

#include <cmath>

#include "shading/BasicMaterial.h"
#include "shading/BitmapEvaluator.h"
#include "shading/MetaMaterial.h"

namespace mireo {
namespace {

// An evaluator whose value without coordinates is fixed.
class FixedEvaluator : public TextureEvaluator {
public:
    explicit FixedEvaluator(float v) : value(v) {}
    float GetAverageScalar() const override { return value; }
    float value;
};

// A BSDF that writes a stored index through GetIOR, as the classic ones do.
class StoredIndexBsdf : public BSDF {
public:
    explicit StoredIndexBsdf(float v) : index(v) {}
    bool GetIOR(float& value, Ref<SpectralFunction>&) const override
    {
        value = index;
        return true;
    }
    float index;
};

Ref<BSDF> WithIndex(float index)
{
    return MakeRef<StoredIndexBsdf>(index);
}

TEST(RefractiveIndexTest, BaseAndStoredForms)
{
    EXPECT_EQ(BSDF().GetIndexOfRefraction(), 1.0f);
    EXPECT_EQ(SharedFallbackBsdf().GetIndexOfRefraction(), 1.0f);
    EXPECT_EQ(SharedFallbackBsdf().weight, 1.0f);
    EXPECT_EQ(StoredIndexBsdf(1.33f).GetIndexOfRefraction(), 1.33f);

    BasicCoatBSDF coat;
    coat.SetIor(1.5f);
    float value = 0.0f;
    Ref<SpectralFunction> curve;
    EXPECT_TRUE(coat.GetIOR(value, curve));
    EXPECT_EQ(value, 1.5f);
    EXPECT_EQ(coat.GetIndexOfRefraction(), 1.5f);

    BasicBSDF basic;
    basic.coat.SetIor(1.6f);
    EXPECT_EQ(basic.GetIndexOfRefraction(), 1.6f);
    EXPECT_EQ(basic.GetType(), 16u);
    EXPECT_EQ(basic.coat.GetType(), 20u);
}

struct MetaCase {
    const char* what;
    std::vector<MetaLayerRecord> layers;
    uint32_t firstActive;
    float expected;
};

MetaLayerRecord Layer(Ref<BSDF> bsdf, float weight, float mapValue = -1.0f)
{
    MetaLayerRecord record;
    record.layer = bsdf;
    record.weight = weight;
    if (mapValue >= 0.0f) {
        record.weightMap = MakeRef<FixedEvaluator>(mapValue);
    }
    return record;
}

TEST(RefractiveIndexTest, MetaBsdfWeighsItsActiveLayers)
{
    const MetaCase cases[] = {
        {"no layers", {}, 0, 0.0f},
        {"first active past the end", {Layer(WithIndex(1.5f), 1.0f)}, 1, 0.0f},
        {"one empty layer reads the fallback", {Layer(Ref<BSDF>(), 0.0f)}, 0, 1.0f},
        {"one layer, its weight ignored", {Layer(WithIndex(1.4f), 0.2f)}, 0, 1.4f},
        {"weights zero", {Layer(WithIndex(1.5f), 0.0f), Layer(WithIndex(2.0f), 0.0f)}, 0, 0.0f},
        {"weighted mean", {Layer(WithIndex(1.5f), 1.0f), Layer(WithIndex(2.0f), 3.0f)}, 0, 1.875f},
        {"weight maps scale", {Layer(WithIndex(1.5f), 1.0f), Layer(WithIndex(2.0f), 3.0f, 0.5f)}, 0, 1.8f},
        {"empty layer in the mean", {Layer(Ref<BSDF>(), 1.0f), Layer(WithIndex(2.0f), 1.0f)}, 0, 1.5f},
        {"inactive layers skipped", {Layer(WithIndex(9.0f), 1.0f), Layer(WithIndex(2.0f), 1.0f)}, 1, 2.0f},
    };
    for (const MetaCase& c : cases) {
        MetaBSDF meta;
        for (const MetaLayerRecord& record : c.layers) {
            meta.layers.Append(record);
        }
        meta.firstActiveLayer = c.firstActive;
        EXPECT_FLOAT_EQ(meta.GetIndexOfRefraction(), c.expected) << c.what;
    }
}

TEST(BasicMaterialTest, NamesLinksAndChildSlots)
{
    BasicMaterial material;
    EXPECT_STREQ(material.GetClassName().GetText(), "Basic Material");
    EXPECT_STREQ(material.GetRevision().GetText(), "$Revision: 1335 $");
    EXPECT_EQ(material.GetKind(), KindMaterial);
    EXPECT_EQ(material.GetTextureLinkCount(), 9u);
    EXPECT_EQ(material.GetTextureLink(8), &material.links[8]);
    EXPECT_EQ(material.GetTextureLink(9), nullptr);
    EXPECT_EQ(material.GetTextureLinkConst(3), &material.links[3]);
    EXPECT_EQ(material.GetChildCount(), 9u);
    EXPECT_EQ(material.GetAllChildCount(), 10u);
    EXPECT_EQ(material.GetChildSlotConst(9), material.GetChildSlotConst(0));
    EXPECT_EQ(material.GetChildSlotConst(10), nullptr);
    EXPECT_EQ(material.GetBsdfSlot()->GetType(), 16u);
}

TEST(BasicMaterialTest, DeletingThroughTheBsdfDestroysTheMaterial)
{
    auto* material = new BasicMaterial();
    material->links[4].InitNew(new Object());
    material->coat.roughnessMap = MakeRef<FixedEvaluator>(0.5f);
    material->coat.reflectanceCurve.Reserve(16);
    BSDF* bsdf = material->GetBsdfSlot();
    delete bsdf;  // ASan reports a partial destruction or a leak
}

MetaLayerRecord OneLayer(float weight)
{
    MetaLayerRecord record;
    record.layer = WithIndex(1.5f);
    record.weight = weight;
    return record;
}

TEST(MetaMaterialTest, TrivialWhenItReducesToOneLayer)
{
    MetaMaterial material;
    EXPECT_STREQ(material.GetClassName().GetText(), "Meta Material");
    EXPECT_STREQ(material.GetRevision().GetText(), "$Revision: 1112 $");
    EXPECT_TRUE(material.IsEmpty());
    EXPECT_TRUE(material.IsTrivial());

    struct TrivialCase {
        const char* what;
        float weight;
        bool withMap, secondLayer, word, reference;
        bool trivial;
    };
    const TrivialCase cases[] = {
        {"one plain layer", 1.0f, false, false, false, false, true},
        {"weight 0.999", 0.999f, false, false, false, false, false},
        {"weight NaN", NAN, false, false, false, false, false},
        {"weight map", 1.0f, true, false, false, false, false},
        {"two layers", 1.0f, false, true, false, false, false},
        {"word set", 1.0f, false, false, true, false, false},
        {"reference held", 1.0f, false, false, false, true, false},
    };
    for (const TrivialCase& c : cases) {
        MetaMaterial meta;
        MetaLayerRecord record = OneLayer(c.weight);
        if (c.withMap) record.weightMap = MakeRef<FixedEvaluator>(1.0f);
        meta.layers.Append(record);
        if (c.secondLayer) meta.layers.Append(OneLayer(1.0f));
        if (c.word) meta.word = 1;
        if (c.reference) meta.reference = MakeRef<FixedEvaluator>(0.0f);
        EXPECT_FALSE(meta.IsEmpty()) << c.what;
        EXPECT_EQ(meta.IsTrivial(), c.trivial) << c.what;
    }
}

TEST(MetaMaterialTest, LayerSlotsAndDestruction)
{
    auto* material = new MetaMaterial();
    ObjectRef layerObject;
    layerObject.InitNew(new MaterialObject());
    ASSERT_NE(material->SetChildByName(String(""), layerObject, KindMaterial), nullptr);
    EXPECT_EQ(material->GetSubMaterialSlot(0)->Get(), layerObject.Get());
    EXPECT_EQ(material->GetSubMaterialSlot(1), nullptr);
    EXPECT_TRUE(material->Message(String("Fill Weights"), nullptr));
    EXPECT_EQ(material->GetTextureLinkCount(), 1u);
    ObjectRef weightMap = *material->GetTextureLink(0);

    MetaLayerRecord record = OneLayer(1.0f);
    record.weightMap = MakeRef<FixedEvaluator>(0.5f);
    record.projections = new TextureProjectionArray();
    record.projections->Append(TextureProjection());
    material->layers.Append(record);  // a deep copy of the projections
    EXPECT_NE(material->layers[1].projections, record.projections);
    EXPECT_EQ(material->GetBsdfSlot()->GetType(), 27u);

    BSDF* bsdf = material->GetBsdfSlot();
    delete bsdf;
    EXPECT_EQ(layerObject->GetCountWord(), 6u);
    EXPECT_EQ(weightMap->GetCountWord(), 6u);
    EXPECT_EQ(record.weightMap->GetCountWord(), 6u);
}

TEST(BitmapEvaluatorTest, ReleasesItsStateAndEntry)
{
    Ref<BitmapEntry> entry = MakeRef<BitmapEntry>();
    Ref<PlainRefCounted> state = MakeRef<PlainRefCounted>();
    {
        BitmapEvaluator evaluator;
        evaluator.entry = entry;
        evaluator.lookupState = state;
        EXPECT_EQ(evaluator.GetEvaluatorType(), 4u);
        EXPECT_EQ(entry->GetCountWord(), 10u);
        EXPECT_EQ(state->GetCountWord(), 10u);
    }
    EXPECT_EQ(entry->GetCountWord(), 6u);
    EXPECT_EQ(state->GetCountWord(), 6u);
}

}  // namespace
}  // namespace mireo
