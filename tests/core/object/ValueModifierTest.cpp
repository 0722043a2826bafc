#include "core/object/ValueModifier.h"

#include <gtest/gtest.h>

namespace mireo {
namespace {

TEST(ValueModifierTest, NullValueModifierIsNeutral)
{
    ValueModifier modifier;
    EXPECT_EQ(modifier.GetKind(), 24);
    EXPECT_TRUE(modifier.GetClassName() == "Null Value Modifier");
    EXPECT_TRUE(modifier.GetRevision().IsEmpty());
    ObjectRef copy;
    modifier.Clone(copy);
    EXPECT_FALSE(copy);

    EXPECT_EQ(modifier.GetKeyCount(), 0u);
    for (uint32_t index : {0u, 7u}) {
        EXPECT_EQ(modifier.GetKeyId(index), 0xFFFFFFFFu);
        EXPECT_EQ(modifier.GetKeyTime(index), 0.0f);
        EXPECT_EQ(modifier.GetKeyValue(index), 0.0f);
    }
    EXPECT_FALSE(modifier.SetKey(1, 2.0f, 3.0f));
    EXPECT_FALSE(modifier.RemoveKey(1));
    EXPECT_FALSE(modifier.MoveKey(1, 2, 3.0f));
    EXPECT_FALSE(modifier.HasKey(1));
    modifier.SetSmooth(true);
    modifier.SetClosed(true);
    modifier.SetPeriodic(true);
    modifier.SetDuration(5.0f);
    modifier.Scale(3.0f);
    EXPECT_FALSE(modifier.IsSmooth() || modifier.IsClosed() || modifier.IsPeriodic());
    EXPECT_EQ(modifier.GetDuration(), 200.0f);
    EXPECT_EQ(modifier.GetKeyCount(), 0u);
    for (float time : {-10.0f, 0.0f, 1e6f}) {
        EXPECT_EQ(modifier.ModifyValue(time, 4.5f), 4.5f);
    }
}

}  // namespace
}  // namespace mireo
