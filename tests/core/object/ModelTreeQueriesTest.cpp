#include <gtest/gtest.h>

#include "core/object/Model.h"
#include "core/object/ModelPackage.h"

namespace mireo {
namespace {

ObjectRef NewModel(uint32_t layer = 0)
{
    ObjectRef model;
    model.ResetNew(new Model());
    Model& m = static_cast<Model&>(*model);
    m.SetFlags((m.GetFlags() & ~Model::kLayerMask) | (layer << Model::kLayerShift));
    return model;
}

Model& AsModel(const ObjectRef& reference) { return static_cast<Model&>(*reference); }

TEST(ModelTreeQueriesTest, LayerAndLevelOfDetailMasks)
{
    ObjectRef group = NewModel(3);
    AsModel(group).ChildModels().Append(NewModel(0));
    AsModel(group).ChildModels().Append(NewModel(5));
    AsModel(group).ChildModels().Append(ObjectRef());  // reads as a default model
    EXPECT_EQ(AsModel(group).GetLayerMask(), 0b101001u);
    Model::levelOfDetailChanged = 0;
    AsModel(group).SetLevelOfDetail(7);
    EXPECT_EQ(Model::levelOfDetailChanged, 1);
    EXPECT_EQ(AsModel(group).GetLevelOfDetailMask(), 0x80u);
    EXPECT_TRUE(AsModel(group).ChildModels()[2]);  // filled
    Model::levelOfDetailChanged = 0;
}

TEST(ModelTreeQueriesTest, VisibilityOverTheTree)
{
    ObjectRef group = NewModel();
    ObjectRef child = NewModel();
    ObjectRef grandchild = NewModel();
    AsModel(child).ChildModels().Append(grandchild);
    AsModel(group).ChildModels().Append(child);
    EXPECT_TRUE(AsModel(group).IsVisibleWithChildren());
    AsModel(grandchild).SetFlags(AsModel(grandchild).GetFlags() & ~2u);
    EXPECT_FALSE(AsModel(group).IsVisibleWithChildren());
    AsModel(group).SetVisibleWithChildren(true);
    EXPECT_FALSE(AsModel(group).IsVisibleWithChildren());  // grandchildren untouched
    AsModel(group).SetVisibleWithChildren(false);
    EXPECT_EQ(AsModel(child).GetFlags() & 2u, 0u);
}

TEST(ModelTreeQueriesTest, FindByName)
{
    ObjectRefArray list;
    list.Append(NewModel());
    list.Append(NewModel());
    list.Append(NewModel());
    list[1]->GetLabel() = String("Chair");
    list[2]->GetLabel() = String("Chair");
    EXPECT_EQ(FindObjectIndexByName(String("Chair"), list, 10), 1u);
    EXPECT_EQ(FindObjectIndexByName(String("Chair"), list, 0), 0xFFFFFFFFu);
    EXPECT_EQ(FindObjectIndexByName(String("Model"), list, 10), 0u);
    EXPECT_EQ(FindObjectIndexByName(String("Table"), list, 10), 0xFFFFFFFFu);
}

TEST(ModelTreeQueriesTest, CollectorsWalkTheTrees)
{
    ObjectRef appearance;
    appearance.ResetNew(new Object());
    ObjectRefArray models;
    for (int k = 0; k < 3; ++k) {
        models.Append(NewModel());
        *AsModel(models[k]).GetLinkSlot(0) = appearance;
    }
    ObjectRefArray out;
    EXPECT_EQ(CollectModelAppearances(models, out), 1u);
    EXPECT_EQ(CollectModelAppearances(models, out), 0u);

    ObjectRef packaged = NewModel();
    ObjectRef first, second;
    first.ResetNew(new ModelPackage());
    second.ResetNew(new ModelPackage());
    AsModel(first).SetPackagedModel(packaged);
    AsModel(second).SetPackagedModel(packaged);
    ObjectRef group = NewModel();
    AsModel(group).ChildModels().Append(first);
    AsModel(group).ChildModels().Append(second);
    ObjectRefArray groups, packagedOut;
    groups.Append(group);
    EXPECT_EQ(CollectPackagedModels(groups, packagedOut), 2u);
    EXPECT_EQ(packagedOut[0].Get(), packaged.Get());
    EXPECT_EQ(packagedOut[1].Get(), packaged.Get());
    ObjectRefArray targets;
    EXPECT_EQ(CollectInstanceTargets(groups, targets), 0u);
}

}  // namespace
}  // namespace mireo
