#include <gtest/gtest.h>

#include "core/runtime/ModuleRegistry.h"
#include "core/object/MetaAppearance.h"

namespace mireo {
namespace {

TEST(MetaAppearanceRegistrationTest, RegistryCreatesAnEmptyStackByName)
{
    ModuleRegistry registry(true);
    ObjectRef made;
    made.InitNew(registry.CreateObjectByName("Meta Appearance", KindMetaAppearance));
    ASSERT_TRUE(made);
    ASSERT_EQ(made->GetKind(), KindMetaAppearance);
    EXPECT_EQ(made->GetClassName(), String("Meta Appearance"));
    EXPECT_EQ(static_cast<MetaAppearance&>(*made).ItemCount(), 0u);
}

}  // namespace
}  // namespace mireo
