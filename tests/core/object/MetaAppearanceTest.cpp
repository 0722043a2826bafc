#include "core/object/MetaAppearance.h"

#include <gtest/gtest.h>

#include "core/object/Camera.h"
#include "core/object/MaterialObject.h"
#include "core/object/TextureObject.h"
#include "core/object/Variant.h"
#include "tests/core/object/ModelTestScene.h"
#include "tests/CaseText.h"

namespace mireo {
namespace {

using testing_scene::SceneHolder;
using testing_scene::TestScene;

// A texture that clones itself (the base texture clones to nothing).
class CopyableTexture : public TextureObject {
public:
    void Clone(ObjectRef& out) const override { out.ResetNew(new CopyableTexture(*this)); }
};

// A texture with a label.
ObjectRef NamedTexture(const char* name)
{
    ObjectRef texture;
    texture.InitNew(new CopyableTexture());
    texture->SetName(String(name));
    return texture;
}

// A scene with the appearances "Red" and "Blue" and the camera "Top".
class MetaAppearanceTest : public testing::Test {
protected:
    MetaAppearanceTest() : stack(&holder)
    {
        sceneReference.InitNew(scene);
        holder.scene = scene;
        for (const char* name : {"Red", "Blue"}) {
            ObjectRef appearance;
            appearance.InitNew(new Object());
            appearance->SetName(String(name));
            scene->appearances.Append(appearance);
        }
        ObjectRef camera;
        camera.InitNew(new Camera());
        camera->SetName(String("Top"));
        scene->cameras.Append(camera);
    }

    bool Set(const char* name, const Variant& value) { return meta.SetParameter(String(name), value, &stack); }
    Variant Get(const char* name)
    {
        Variant value;
        EXPECT_TRUE(meta.GetParameter(String(name), value, &stack)) << name;
        return value;
    }
    float Real(const char* name)
    {
        float real = -99.0f;
        Get(name).GetReal(real);
        return real;
    }
    const TextureProjectionArray& Projections(uint32_t item) { return *meta.Item(item).projections; }

    TestScene* scene = new TestScene();
    ObjectRef sceneReference;
    SceneHolder holder;
    ObjectStack stack;
    MetaAppearance meta;
};

TEST_F(MetaAppearanceTest, NewObjectListsOnlyStacks)
{
    EXPECT_EQ(meta.GetKind(), KindMetaAppearance);
    EXPECT_TRUE(meta.GetClassName() == "Meta Appearance");
    const StringArray names = meta.GetParameterNames(nullptr);
    ASSERT_EQ(names.Count(), 1u);
    EXPECT_TRUE(names[0] == "Stacks");
    EXPECT_EQ(Get("Stacks").IntegerValue(), 0);
    EXPECT_EQ(meta.GetChildCount(), 0u);
    EXPECT_EQ(meta.GetChildSlot(0), nullptr);
    EXPECT_TRUE(meta.GetChildName(0).IsEmpty());
    Variant value;
    EXPECT_FALSE(meta.GetParameter(String("Appearance #0"), value, nullptr));
    EXPECT_FALSE(meta.GetParameter(String("./Item #0/Offset X"), value, nullptr));
    EXPECT_TRUE(Set("Stacks", Variant::FromInteger(3)));
    EXPECT_EQ(Get("Stacks").IntegerValue(), 3);
    EXPECT_TRUE(Set("Stacks", Variant::FromText("x")));
    EXPECT_EQ(Get("Stacks").IntegerValue(), 0);
}

TEST_F(MetaAppearanceTest, AppearancesBindByNameAndGrowTheStack)
{
    ASSERT_TRUE(Set("Appearance #3", Variant::FromText("Blue")));
    ASSERT_EQ(meta.ItemCount(), 4u);
    EXPECT_EQ(meta.Item(3).appearance.Get(), scene->appearances[1].Get());
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(meta.Item(i).appearance);
        EXPECT_FALSE(meta.Item(i).weightMap);
        EXPECT_EQ(meta.Item(i).projections, nullptr);
    }
    EXPECT_TRUE(Get("Appearance #0").GetString().IsEmpty());
    EXPECT_TRUE(Get("Appearance #3").GetString() == "Blue");
    EXPECT_EQ(meta.GetRevisionCounter(), 0u);

    // Failures keep the item's appearance.
    EXPECT_FALSE(meta.SetParameter(String("Appearance #3"), Variant::FromText("Red"), nullptr));  // no scene
    EXPECT_FALSE(Set("Appearance #3", Variant::FromText("")));
    EXPECT_FALSE(Set("Appearance #3", Variant::FromInteger(1)));
    EXPECT_FALSE(Set("Appearance #3", Variant::FromText("Green")));
    EXPECT_FALSE(Set("Appearance #x", Variant::FromText("Red")));
    EXPECT_FALSE(Set("Appearance #-1", Variant::FromText("Red")));
    EXPECT_FALSE(Set("Appearance #99999999", Variant::FromText("Red")));  // beyond the item limit
    EXPECT_EQ(meta.Item(3).appearance.Get(), scene->appearances[1].Get());
    EXPECT_EQ(meta.ItemCount(), 4u);
    const StringArray names = meta.GetParameterNames(nullptr);
    ASSERT_EQ(names.Count(), 5u);
    EXPECT_TRUE(names[4] == "Appearance #3");
}

TEST_F(MetaAppearanceTest, ProjectionEntriesOfAnItem)
{
    ASSERT_TRUE(Set("./Item #0/Offset X", Variant::FromReal(2.0f)));
    ASSERT_EQ(Projections(0).Count(), 1u);
    EXPECT_EQ(Projections(0)[0].offset[0], 2.0f);
    EXPECT_TRUE(Projections(0)[0].IsChanged());
    ASSERT_TRUE(Set("./Item #0/Offset X", Variant::FromReal(0.0f)));
    EXPECT_FALSE(Projections(0)[0].IsChanged());
    // A value that is not a number reads as 0.
    ASSERT_TRUE(Set("./Item #0/Rotation", Variant::FromReal(90.0f)));
    ASSERT_TRUE(Set("./Item #0/Rotation", Variant::FromText("none")));
    EXPECT_EQ(Projections(0)[0].rotation, 0.0f);

    ASSERT_TRUE(Set("./Item #0/Projection #2/Offset Y", Variant::FromReal(1.0f)));
    ASSERT_EQ(Projections(0).Count(), 3u);
    ASSERT_TRUE(Set("./Item #0/Scale Y", Variant::FromReal(4.0f)));
    for (uint32_t j = 0; j < 3; ++j) EXPECT_EQ(Projections(0)[j].uvScale[1], 4.0f) << j;
    ASSERT_TRUE(Set("./Item #0/Projection #1/Scale Y", Variant::FromReal(5.0f)));
    EXPECT_EQ(Projections(0)[1].spatialScale[1], 5.0f);
    EXPECT_EQ(Projections(0)[0].spatialScale[1], 4.0f);
    EXPECT_EQ(Projections(0)[2].spatialScale[1], 4.0f);
    EXPECT_EQ(Real("./Item #0/Scale Y"), 4.0f);
    EXPECT_EQ(Real("./Item #0/Projection #1/Scale Y"), 5.0f);
    EXPECT_EQ(Real("./Item #0/Projection #7/Scale X"), 1.0f);
    EXPECT_EQ(Real("./Item #0/Projection #x/Offset Y"), 0.0f);  // no record: the default

    Frame moved;
    moved.origin[0] = 3.0f;
    ASSERT_TRUE(Set("./Item #0/Projection Frame", Variant::FromTransform(moved)));
    for (uint32_t j = 0; j < 3; ++j) EXPECT_EQ(Projections(0)[j].projectionFrame.origin[0], 3.0f) << j;
    EXPECT_FALSE(Set("./Item #0/Frame", Variant::FromTransform(Frame::Identity)));
    ASSERT_TRUE(Set("./Item #0/Projection #1/Frame", Variant::FromTransform(Frame::Identity)));
    EXPECT_EQ(Projections(0)[1].projectionFrame.mode, FrameMode::Identity);
    EXPECT_EQ(Projections(0)[0].projectionFrame.origin[0], 3.0f);
    EXPECT_EQ(Get("./Item #0/Projection #1/Frame").GetTransform().mode, FrameMode::Identity);

    ASSERT_TRUE(Set("./Item #0/Projection", Variant::FromText("Cubic")));
    EXPECT_TRUE(Get("./Item #0/Projection #2/Projection").GetString() == "Cubic");
    ASSERT_TRUE(Set("./Item #0/Projection", Variant::FromText("Unknown")));
    EXPECT_EQ(Projections(0)[0].GetProjectionCode(), 0u);
    EXPECT_TRUE(Get("./Item #0/Projection").GetString() == "Default");
    EXPECT_FALSE(Set("./Item #0/Projection", Variant::FromInteger(2)));

    ASSERT_TRUE(Set("./Item #0/Camera", Variant::FromText("Top")));
    EXPECT_EQ(Projections(0)[2].camera.Get(), scene->cameras[0].Get());
    EXPECT_TRUE(Get("./Item #0/Camera").GetString() == "Top");
    EXPECT_FALSE(meta.SetParameter(String("./Item #0/Camera"), Variant::FromText("Top"), nullptr));

    EXPECT_EQ(meta.GetRevisionCounter(), 0u);
    // "Stacks", one appearance name and eight entries per projection.
    const StringArray names = meta.GetParameterNames(nullptr);
    ASSERT_EQ(names.Count(), 2u + 3u * 8u);
    EXPECT_TRUE(names[2] == "./Item #0/Projection #0/Offset X");
    EXPECT_TRUE(names[25] == "./Item #0/Projection #2/Frame");
}

struct RefusedItemPath {
    const char* name;
    uint32_t itemsAfter;  // the growth stays
    bool readable;        // reading answers the defaults
};
void PrintTo(const RefusedItemPath& c, std::ostream* os) { *os << CaseText(c.name); }

class MetaAppearanceRefusedTest : public MetaAppearanceTest, public testing::WithParamInterface<RefusedItemPath> {};

TEST_P(MetaAppearanceRefusedTest, RefusedEntries)
{
    const RefusedItemPath& c = GetParam();
    EXPECT_FALSE(Set(c.name, Variant::FromReal(1.0f)));
    EXPECT_EQ(meta.ItemCount(), c.itemsAfter);
    Variant value;
    EXPECT_EQ(meta.GetParameter(String(c.name), value, nullptr), c.readable);
}

INSTANTIATE_TEST_SUITE_P(Paths, MetaAppearanceRefusedTest,
                         testing::Values(RefusedItemPath{"./Item #1/Bogus", 2, false},
                                         RefusedItemPath{"./Item #0/Frame", 1, false},
                                         RefusedItemPath{"./Item #0/Offset W", 1, false},
                                         RefusedItemPath{"./Item #0/Projection #x/Offset X", 1, true},
                                         RefusedItemPath{"./Item #0/Projection #5000/Offset X", 1, true},
                                         RefusedItemPath{"./Item #x/Offset X", 0, false},
                                         RefusedItemPath{"./Item #0", 0, false},
                                         RefusedItemPath{"./Item #4294967295/Offset X", 0, false},
                                         RefusedItemPath{"./Item #-1/Offset X", 0, false},
                                         RefusedItemPath{"Offset X", 0, false}));

TEST_F(MetaAppearanceTest, WeightMapsAreTextureChildren)
{
    const ObjectRef map = NamedTexture("Mask");
    ObjectRef* slot = meta.SetChildByName(String("./Weight Map #2"), map, KindTexture);
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(meta.ItemCount(), 3u);
    EXPECT_EQ(meta.Item(2).weightMap.Get(), map.Get());
    EXPECT_EQ(slot, meta.GetChildSlot(2));
    EXPECT_EQ(meta.GetChildCount(), 3u);
    EXPECT_TRUE(meta.GetChildName(2) == "./Weight Map #2/Mask");
    EXPECT_TRUE(meta.GetChildName(0) == "./Weight Map #0/Null Texture");

    ObjectRef material;
    material.InitNew(new MaterialObject());
    EXPECT_EQ(meta.SetChildByName(String("./Weight Map #0"), material, KindMaterial), nullptr);
    EXPECT_EQ(meta.SetChildByName(String("./Other/Weight Map #0"), map, KindTexture), nullptr);
    EXPECT_EQ(meta.SetChildByName(String("./Weight Map #x"), map, KindTexture), nullptr);
    EXPECT_EQ(meta.SetChildByName(String("./Weight/Nothing"), map, KindTexture), nullptr);
    EXPECT_EQ(meta.SetChildByName(String("./Weight Map #9"), ObjectRef(), KindTexture), nullptr);
    EXPECT_EQ(meta.ItemCount(), 3u);

    // By name: the empty slots passed first get null textures.
    const ObjectRef other = NamedTexture("Other");
    ASSERT_EQ(meta.SetChildByName(String("./Weight/Null Texture"), other, KindTexture), meta.GetChildSlot(0));
    EXPECT_EQ(meta.Item(0).weightMap.Get(), other.Get());
    ASSERT_EQ(meta.SetChildByName(String("./Weight/Mask"), other, KindTexture), meta.GetChildSlot(2));
    EXPECT_TRUE(meta.Item(1).weightMap);  // passed on the way: a null texture
    EXPECT_TRUE(meta.GetChildName(1) == "./Weight Map #1/Null Texture");
    ASSERT_NE(meta.SetChildByName(String("./Weight/Weight Map #4"), map, KindTexture), nullptr);
    EXPECT_EQ(meta.ItemCount(), 5u);

    // A null child empties the slot.
    ASSERT_EQ(meta.SetChildByName(String("./Weight Map #2"), ObjectRef(), KindTexture), meta.GetChildSlot(2));
    EXPECT_FALSE(meta.Item(2).weightMap);
    EXPECT_EQ(meta.GetRevisionCounter(), 0u);
}

TEST_F(MetaAppearanceTest, CloneSharesAppearancesAndCopiesMapsAndProjections)
{
    meta.SetName(String("Layers"));
    ASSERT_TRUE(Set("Appearance #0", Variant::FromText("Red")));
    ASSERT_TRUE(Set("./Item #0/Projection #1/Camera", Variant::FromText("Top")));
    ASSERT_TRUE(Set("Stacks", Variant::FromInteger(2)));
    const ObjectRef map = NamedTexture("Mask");
    ASSERT_NE(meta.SetChildByName(String("./Weight Map #1"), map, KindTexture), nullptr);

    ObjectRef copyReference;
    meta.Clone(copyReference);
    ASSERT_TRUE(copyReference);
    const auto& copy = static_cast<const MetaAppearance&>(*copyReference);
    EXPECT_TRUE(copy.GetName() == "Layers");
    EXPECT_EQ(copy.GetStacks(), 2u);
    ASSERT_EQ(copy.ItemCount(), 2u);
    EXPECT_EQ(copy.Item(0).appearance.Get(), meta.Item(0).appearance.Get());
    ASSERT_TRUE(copy.Item(1).weightMap);
    EXPECT_NE(copy.Item(1).weightMap.Get(), map.Get());
    EXPECT_TRUE(copy.Item(1).weightMap->GetName() == "Mask");
    EXPECT_EQ(meta.Item(1).weightMap.Get(), map.Get());
    EXPECT_FALSE(copy.Item(0).weightMap);
    ASSERT_NE(copy.Item(0).projections, nullptr);
    EXPECT_NE(copy.Item(0).projections.get(), meta.Item(0).projections.get());
    ASSERT_EQ(copy.Item(0).projections->Count(), 2u);
    EXPECT_EQ((*copy.Item(0).projections)[1].camera.Get(), scene->cameras[0].Get());
    EXPECT_EQ(copy.Item(1).projections, nullptr);
}

}  // namespace
}  // namespace mireo
