#include "core/object/Object.h"

#include <gtest/gtest.h>

#include "core/object/ObjectStack.h"
#include "core/object/Variant.h"

namespace mireo {
namespace {

TEST(ObjectTest, BaseDefaults)
{
    Object object;
    EXPECT_EQ(object.GetKind(), 0);
    EXPECT_TRUE(object.GetName() == "Object");
}

}  // namespace
}  // namespace mireo
