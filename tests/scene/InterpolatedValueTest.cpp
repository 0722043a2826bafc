#include "scene/InterpolatedValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/object/Variant.h"
#include "tests/CaseText.h"

namespace mireo {
namespace {

InterpolatedValue* Make(ObjectRef& holder, int32_t mode, std::vector<std::pair<float, float>> keys)
{
    auto* value = new InterpolatedValue();
    holder.InitNew(value);
    value->BeginUpdate();
    if (mode != InterpolatedValue::Spline) {
        value->SetSmooth(false);
    }
    uint32_t number = 0;
    for (auto [time, v] : keys) value->SetKey(number++, time, v);
    value->EndUpdate();
    if (mode == InterpolatedValue::None) {
        EXPECT_TRUE(value->SetParameter(String("Interpolation"), Variant::FromText("None"), nullptr));
    }
    return value;
}

TEST(InterpolatedValueTest, FactoryDefaults)
{
    ObjectRef holder;
    holder.InitNew(InterpolatedValue::Create());
    auto& value = static_cast<InterpolatedValue&>(*holder);
    EXPECT_EQ(value.GetKind(), 24);
    EXPECT_TRUE(value.GetClassName() == "Interpolated Value");
    EXPECT_TRUE(value.GetRevision() == "$Revision: 1364 $");
    EXPECT_TRUE(value.IsEmpty());
    Variant read;
    ASSERT_TRUE(value.GetParameter(String("Interpolation"), read, nullptr));
    EXPECT_TRUE(read.GetString() == "Spline");
    float duration = 0;
    value.GetParameter(String("Duration"), read, nullptr);
    read.GetReal(duration);
    EXPECT_EQ(duration, 200.0f);
    EXPECT_FALSE(value.IsClosed() || value.IsPeriodic());
    EXPECT_EQ(value.GetParameterNames(nullptr).Count(), 4u);
    for (float t : {-5.0f, 0.0f, 99.0f}) EXPECT_EQ(value.ModifyValue(t, 3.5f), 3.5f);
}

struct ValueCase {
    int32_t mode;
    bool closed, periodic;
    float time;
    float expected;
};
void PrintTo(const ValueCase& c, std::ostream* os) { *os << CaseText("mode", c.mode, c.closed ? "closed" : "open", c.periodic ? "periodic" : "once", "at", c.time); }

class LinearValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(LinearValueTest, InterpolatesBetweenKeys)
{
    const ValueCase& c = GetParam();
    ObjectRef holder;
    InterpolatedValue* value = Make(holder, c.mode, {{0, 0}, {10, 10}});
    value->SetDuration(20.0f);
    value->SetClosed(c.closed);
    value->SetPeriodic(c.periodic);
    EXPECT_FLOAT_EQ(value->ModifyValue(c.time, -99.0f), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinearValueTest,
    testing::Values(ValueCase{1, false, false, 2.5f, 2.5f}, ValueCase{1, false, false, -5, 0},
                    ValueCase{1, false, true, -5, 5}, ValueCase{1, false, false, 12, 10},
                    ValueCase{1, true, false, 15, 5}, ValueCase{1, true, false, 20, 0},
                    ValueCase{0, false, false, 2.5f, 2.5f}, ValueCase{0, true, false, 15, 5},
                    // Two keys: the natural spline is the straight line.
                    ValueCase{2, false, false, 2.5f, 2.5f}, ValueCase{2, false, false, 12, 10}));

TEST(InterpolatedValueTest, OneKeyAnswersItsValueEverywhere)
{
    for (int32_t mode : {0, 1, 2}) {
        ObjectRef holder;
        InterpolatedValue* value = Make(holder, mode, {{3, 7}});
        value->SetPeriodic(true);
        for (float t : {-10.0f, 3.0f, 50.0f}) EXPECT_EQ(value->ModifyValue(t, 1.0f), 7.0f);
    }
}

TEST(InterpolatedValueTest, SplineMatchesTheHandSolution)
{
    ObjectRef holder;
    InterpolatedValue* value = Make(holder, 2, {{0, 0}, {1, 1}, {2, 0}});
    EXPECT_FLOAT_EQ(value->ModifyValue(0.5f, 9), 0.6875f);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(value->ModifyValue(value->GetKeyTime(i), 9), value->GetKeyValue(i), 1e-6f);
    }

    // Closed: back at key 0's value at the duration with the same slope.
    value->SetDuration(3.0f);
    value->SetClosed(true);
    EXPECT_NEAR(value->ModifyValue(3.0f, 9), 0.0f, 1e-6f);
    const float h = 1e-3f;
    const float leaving = (value->ModifyValue(h, 9) - value->ModifyValue(0, 9)) / h;
    const float arriving = (value->ModifyValue(3, 9) - value->ModifyValue(3 - h, 9)) / h;
    EXPECT_NEAR(leaving, arriving, 1e-2f);
}

TEST(InterpolatedValueTest, UpdateBatchKeepsTheOldCurve)
{
    ObjectRef holder;
    InterpolatedValue* value = Make(holder, 2, {{0, 0}, {1, 1}, {2, 0}});
    value->BeginUpdate();
    value->SetKey(1, 1.0f, 5.0f);
    EXPECT_FLOAT_EQ(value->ModifyValue(1.0f, 9), 1.0f);
    EXPECT_FALSE(value->PrepareSpline());
    // A copy taken during the batch rebuilds at once.
    ObjectRef copy;
    value->Clone(copy);
    EXPECT_FLOAT_EQ(static_cast<InterpolatedValue&>(*copy).ModifyValue(1.0f, 9), 5.0f);
    value->EndUpdate();
    EXPECT_FLOAT_EQ(value->ModifyValue(1.0f, 9), 5.0f);
    value->EndUpdate();
    EXPECT_FLOAT_EQ(value->ModifyValue(1.0f, 9), 5.0f);
}

TEST(InterpolatedValueTest, KeysStayInKeyNumberOrder)
{
    InterpolatedValue value;
    value.SetKey(5, 5, 50);
    value.SetKey(1, 1, 10);
    value.SetKey(3, 3, 30);
    ASSERT_EQ(value.GetKeyCount(), 3u);
    EXPECT_EQ(value.GetKeyId(0), 1u);
    EXPECT_EQ(value.GetKeyId(1), 3u);
    EXPECT_EQ(value.GetKeyId(2), 5u);
    EXPECT_TRUE(value.SetParameter(String("./Node1/Speed"), Variant::FromReal(0.9f), nullptr));
    EXPECT_TRUE(value.SetKey(3, 3.5f, 35));
    EXPECT_EQ(value.GetKeyCount(), 3u);
    EXPECT_EQ(value.GetKeyValue(1), 35.0f);
    EXPECT_EQ(value.GetKeys()[1].speed, 0.25f);

    EXPECT_FALSE(value.MoveKey(3, 3, 1));
    EXPECT_FALSE(value.MoveKey(9, 4, 1));
    EXPECT_TRUE(value.MoveKey(3, 4, 4.0f));
    EXPECT_EQ(value.GetKeyId(1), 4u);
    EXPECT_EQ(value.GetKeyValue(1), 35.0f);
    EXPECT_EQ(value.GetKeyTime(1), 4.0f);
    EXPECT_TRUE(value.HasKey(4));
    EXPECT_FALSE(value.HasKey(3));
    EXPECT_TRUE(value.RemoveKey(4));
    EXPECT_FALSE(value.RemoveKey(4));
    EXPECT_EQ(value.GetKeyCount(), 2u);

    value.Scale(2.0f);
    EXPECT_EQ(value.GetKeyValue(1), 100.0f);
    // Out-of-range indices answer the base values.
    EXPECT_EQ(value.GetKeyId(9), 0xFFFFFFFFu);
    EXPECT_EQ(value.GetKeyValue(9), 0.0f);
}

TEST(InterpolatedValueTest, KeyParametersGrowTheList)
{
    InterpolatedValue value;
    value.SetKey(0, 0, 1);
    EXPECT_TRUE(value.SetParameter(String("./Node3/Value"), Variant::FromReal(4), nullptr));
    ASSERT_EQ(value.GetKeyCount(), 4u);
    const ValueKey& fresh = value.GetKeys()[1];
    EXPECT_EQ(fresh.value, 0.0f);
    EXPECT_EQ(fresh.time, -1.0f);
    EXPECT_EQ(fresh.speed, 0.25f);
    EXPECT_EQ(fresh.keyNumber, 0u);
    EXPECT_EQ(value.GetKeyValue(3), 4.0f);

    EXPECT_FALSE(value.SetParameter(String("./Node5/Colour"), Variant::FromReal(1), nullptr));
    EXPECT_EQ(value.GetKeyCount(), 6u);
    EXPECT_FALSE(value.SetParameter(String("./Node"), Variant::FromReal(1), nullptr));
    // An index the list cannot grow to leaves it unchanged.
    EXPECT_FALSE(value.SetParameter(String("./Node4000000000/Value"), Variant::FromReal(1), nullptr));
    EXPECT_EQ(value.GetKeyCount(), 6u);

    Variant read;
    EXPECT_FALSE(value.GetParameter(String("./Node6/Time"), read, nullptr));
    EXPECT_FALSE(value.GetParameter(String("./Node"), read, nullptr));
    ASSERT_TRUE(value.GetParameter(String("./Node3/Key"), read, nullptr));
    EXPECT_EQ(read.GetTypeCode(), uint32_t(VariantKind::Integer));
    EXPECT_TRUE(value.SetParameter(String("./Node3/Key"), Variant::FromInteger(12), nullptr));
    EXPECT_EQ(value.GetKeyId(3), 12u);

    const StringArray names = value.GetParameterNames(nullptr);
    ASSERT_EQ(names.Count(), 4u + 4u * 6u);
    EXPECT_TRUE(names[4] == "./Node0/Time");
    EXPECT_TRUE(names[11] == "./Node1/Key");
}

TEST(InterpolatedValueTest, SettingsAndMessages)
{
    InterpolatedValue value;
    EXPECT_FALSE(value.SetParameter(String("Interpolation"), Variant::FromText("spline"), nullptr));
    EXPECT_FALSE(value.SetParameter(String("Interpolation"), Variant::FromInteger(2), nullptr));
    EXPECT_TRUE(value.IsSmooth());
    EXPECT_TRUE(value.SetParameter(String("Interpolation"), Variant::FromText("Linear"), nullptr));
    EXPECT_FALSE(value.IsSmooth());
    EXPECT_TRUE(value.SetParameter(String("Closed"), Variant::FromText("garbage"), nullptr));
    EXPECT_FALSE(value.IsClosed());
    EXPECT_TRUE(value.SetParameter(String("Periodic"), Variant::FromBoolean(true), nullptr));
    EXPECT_TRUE(value.IsPeriodic());
    EXPECT_FALSE(value.SetParameter(String("Unknown"), Variant::FromBoolean(true), nullptr));

    EXPECT_TRUE(value.Message(String("Add Node"), nullptr));
    EXPECT_EQ(value.GetKeyCount(), 1u);
    EXPECT_EQ(value.GetKeyTime(0), -1.0f);
    EXPECT_FALSE(value.IsEmpty());
    EXPECT_TRUE(value.Message(String("Clear"), nullptr));
    EXPECT_EQ(value.GetKeyCount(), 0u);
    EXPECT_EQ(value.ModifyValue(4.0f, 2.0f), 2.0f);
    EXPECT_FALSE(value.Message(String("clear"), nullptr));
    EXPECT_EQ(value.GetMessageNames(nullptr).Count(), 2u);
}

TEST(InterpolatedValueTest, DegenerateTimesStayFinite)
{
    ObjectRef holder;
    InterpolatedValue* value = Make(holder, 1, {{2, 3}, {2, 8}});
    EXPECT_EQ(value->ModifyValue(2.0f, 0), 8.0f);
    value->SetPeriodic(true);
    value->SetClosed(true);
    value->SetDuration(1.0f);  // before key 0: no periodic range
    EXPECT_TRUE(std::isfinite(value->ModifyValue(7.0f, 0)));
    value->SetSmooth(true);
    EXPECT_TRUE(std::isfinite(value->ModifyValue(7.0f, 0)));
}

}  // namespace
}  // namespace mireo
