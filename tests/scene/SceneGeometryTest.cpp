#include <gtest/gtest.h>

#include <cfloat>

#include "scene/SceneGeometry.h"
#include "scene/TextureMappingSummary.h"
#include "tests/scene/SceneTestObjects.h"

namespace mireo {
namespace {

ObjectRef MaskedModel(uint16_t mask)
{
    ObjectRef model = MakeNamed<Model>(nullptr);
    AsModel(model).SetMaskIndex(mask);
    return model;
}

TEST(MaskChannels, NumbersDistinctMasksDepthFirst)
{
    ObjectRef scene = NewScene();
    Scene& s = AsScene(scene);
    for (uint16_t mask : {7, 0, 3, 7}) {
        s.models.Append(MaskedModel(mask));
    }
    s.models.Append(ObjectRef());  // filled with a default model
    ObjectRef child = MaskedModel(3);
    ObjectRef grandChild = MaskedModel(9);
    AsModel(child).ChildModels().Append(grandChild);
    AsModel(s.models[1]).ChildModels().Append(child);
    UIntArray list;
    list.Append(5);  // numbering continues after what the list holds
    EXPECT_EQ(AssignMaskChannels(s, s.models, list), 5u);
    const uint16_t expected[] = {2, 0, 3, 2, 0};
    for (uint32_t i = 0; i < 5; ++i) {
        ASSERT_TRUE(s.models[i]);
        EXPECT_EQ(AsModel(s.models[i]).GetMaskChannel(), expected[i]) << i;
    }
    EXPECT_EQ(AsModel(child).GetMaskChannel(), 3);
    EXPECT_EQ(AsModel(grandChild).GetMaskChannel(), 4);
    ASSERT_EQ(list.Count(), 4u);
    const uint32_t masks[] = {5, 7, 3, 9};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i], masks[i]);
    }
}

TEST(SceneBoundingBox, EmptySceneAnswersFalseWithExtremes)
{
    ObjectRef scene = NewScene();
    float lo[3], hi[3];
    EXPECT_FALSE(AsScene(scene).GetBoundingBox(lo, hi));
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(lo[k], FLT_MAX);
        EXPECT_EQ(hi[k], -FLT_MAX);
    }
    AsScene(scene).models.Append(ObjectRef());
    EXPECT_FALSE(AsScene(scene).GetBoundingBox(lo, hi));
}

TEST(TextureMappingSummaryReset, GivesTheIdentityMappingAndFreesTheName)
{
    TextureMappingSummary summary;
    uint32_t merged = 3;
    summary.projection = 5;
    summary.offsetX = 2.0f;
    summary.uvScaleY = 4.0f;
    summary.rotation = 30.0f;
    summary.bitmapName = String("wood.png");
    summary.differs[TextureMappingSummary::BitmapName] = true;
    summary.differs[TextureMappingSummary::OffsetX] = true;
    summary.Reset(merged);
    EXPECT_EQ(merged, 0u);
    EXPECT_EQ(summary.projection, 1u);
    EXPECT_EQ(summary.offsetX, 0.0f);
    EXPECT_EQ(summary.offsetY, 0.0f);
    EXPECT_EQ(summary.spatialScaleX, 1.0f);
    EXPECT_EQ(summary.spatialScaleY, 1.0f);
    EXPECT_EQ(summary.uvScaleX, 1.0f);
    EXPECT_EQ(summary.uvScaleY, 1.0f);
    EXPECT_TRUE(summary.bitmapName.IsEmpty());
    for (bool flag : summary.differs) {
        EXPECT_FALSE(flag);
    }
}

}  // namespace
}  // namespace mireo
