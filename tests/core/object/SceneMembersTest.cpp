#include <gtest/gtest.h>

#include <memory>

#include "core/object/PointerEqualsPredicate.h"
#include "core/object/ViewportModelColors.h"

namespace mireo {
namespace {

TEST(ViewportModelColorsTest, ColoursAndTheDimmedPass)
{
    EXPECT_EQ(ViewportModelColors::For(false).red, 200);
    EXPECT_EQ(ViewportModelColors::For(true).red, 180);
    EXPECT_EQ(ViewportModelColors::For(true).green, 172);
    EXPECT_EQ(ViewportModelColors::For(true).blue, 164);
    {
        ViewportModelColors::DimmedPass pass;
        EXPECT_EQ(ViewportModelColors::For(false).green, 90);
        EXPECT_EQ(ViewportModelColors::For(true).blue, 90);
    }
    EXPECT_EQ(ViewportModelColors::For(false).green, 200);
    EXPECT_EQ(ViewportModelColors::For(true).blue, 164);
}

TEST(PointerPredicateTest, Searches)
{
    int a = 0, b = 0, c = 0;
    PointerArray items;
    for (void* item : {static_cast<void*>(&a), static_cast<void*>(&b), static_cast<void*>(&a)}) items.Append(item);

    const void* wanted = &a;
    PointerEqualsPredicate equals(wanted);
    struct Case {
        const void* value;
        uint32_t after;
        int32_t index;
    };
    const Case cases[] = {
        {&a, PointerArray::kNone, 0}, {&a, 0, 2}, {&a, 2, -1}, {&b, PointerArray::kNone, 1}, {&c, PointerArray::kNone, -1},
    };
    for (const Case& k : cases) {
        wanted = k.value;  // the predicate reads the variable it refers to
        EXPECT_EQ(equals.FindIn(items, k.after), k.index);
    }
    PointerPredicate none;
    EXPECT_EQ(none.FindIn(items), -1);

    std::unique_ptr<PointerPredicate> owned = std::make_unique<PointerEqualsPredicate>(wanted);
    EXPECT_TRUE(owned->Match(&c));
}

}  // namespace
}  // namespace mireo
