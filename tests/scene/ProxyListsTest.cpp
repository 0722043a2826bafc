#include <gtest/gtest.h>

#include "core/object/Plane.h"
#include "scene/ProxyLists.h"
#include "tests/scene/SceneTestObjects.h"
#include "tests/CaseText.h"

namespace mireo {
namespace {

struct NameCase {
    const char* wanted;
    std::vector<const char*> taken;
    const char* expected;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << CaseText(c.wanted, "taken", c.taken.size(), c.taken.empty() ? "" : c.taken.back()); }

class UniqueNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(UniqueNameTest, FirstFreeNumberedName)
{
    const NameCase& c = GetParam();
    ObjectRef scene = NewScene();
    Scene& s = AsScene(scene);
    for (const char* name : c.taken) {
        s.appearanceProxies.Append(MakeNamed<Appearance>(name));
    }
    String out;
    EXPECT_EQ(Text(s.MakeUniqueAppearanceName(out, String(c.wanted), 0xFFFFFFFFu)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, UniqueNameTest,
    ::testing::Values(NameCase{"Chair", {"Table"}, "Chair"}, NameCase{"Chair", {"Chair"}, "Chair #2"},
                      NameCase{"Chair", {"Chair", "Chair #2"}, "Chair #3"},
                      NameCase{"Chair #5", {"Chair #5"}, "Chair #6"},
                      NameCase{"Chair #5", {"Chair #6", "Chair #5"}, "Chair #7"},
                      NameCase{"Chair #5", {"Chair"}, "Chair #5"}, NameCase{"Box#3", {"Box#3"}, "Box#4"},
                      NameCase{"Box12", {"Box12"}, "Box12 #2"}, NameCase{"2024", {"2024"}, "2024 #2"},
                      NameCase{"Lamp#", {"Lamp#"}, "Lamp# #2"}, NameCase{"", {}, "Default #2"},
                      NameCase{"Chair #0", {"Chair #0"}, "Chair #1"},
                      NameCase{"Chair #007", {"Chair #007"}, "Chair #8"},
                      NameCase{"chair", {"Chair"}, "chair"},
                      // An unlabelled entry bears its class name.
                      NameCase{"Appearance", {nullptr}, "Appearance #2"},
                      // A trailing number beyond 32 bits wraps and still ends.
                      NameCase{"X #4294967295", {"X #4294967295", "X #0"}, "X #1"}));

TEST(UniqueName, LimitIgnoresLaterEntries)
{
    ObjectRef scene = NewScene();
    Scene& s = AsScene(scene);
    s.modelProxies.Append(MakeNamed<Model>("A"));
    s.modelProxies.Append(MakeNamed<Model>("Chair"));
    String out;
    EXPECT_EQ(Text(s.MakeUniqueModelProxyName(out, String("Chair"), 1)), "Chair");
    EXPECT_EQ(Text(s.MakeUniqueModelProxyName(out, String("A"), 0)), "A");
    EXPECT_EQ(Text(s.MakeUniqueModelProxyName(out, String("Chair"), 2)), "Chair #2");
    s.surfaceProxies.Append(ObjectRef());  // reads as a default surface
    EXPECT_EQ(Text(s.MakeUniqueSurfaceProxyName(out, String("Surface"), 5)), "Surface #2");
}

TEST(UniqueName, RenamingPassComparesOnlyWithEarlierEntries)
{
    ObjectRef scene = NewScene();
    Scene& s = AsScene(scene);
    for (const char* name : {"Glass", "Glass #2", "Glass", "Glass #2", "Wood", "Wood"}) {
        s.appearanceProxies.Append(MakeNamed<Appearance>(name));
    }
    s.appearanceProxies.Append(ObjectRef());
    s.MakeAppearanceNamesUnique(2, 2);
    const char* expected[] = {"Glass", "Glass #2", "Glass #3", "Glass #3", "Wood", "Wood", "Appearance"};
    for (uint32_t i = 0; i < 7; ++i) {
        ASSERT_TRUE(s.appearanceProxies[i]) << i;  // the empty slot got a default element
        EXPECT_EQ(Text(s.appearanceProxies[i]->GetName()), expected[i]) << i;
    }
}

TEST(SplitNumberedName, BaseAndFirstNumber)
{
    String base;
    uint32_t first = 0;
    EXPECT_EQ(Text(SplitNumberedName(base, String("Chair #5"), first)), "Chair #");
    EXPECT_EQ(first, 6u);
    EXPECT_EQ(Text(SplitNumberedName(base, String(""), first)), "Default #");
    EXPECT_EQ(first, 2u);
    EXPECT_EQ(Text(SplitNumberedName(base, String("#"), first)), "# #");
    EXPECT_EQ(first, 2u);
}

TEST(PoolAdder, EqualEntryIsReusedOtherwiseACloneUnderAFreeName)
{
    ObjectRef scene = NewScene();
    Scene& s = AsScene(scene);
    ObjectRef glass = MakeNamed<Appearance>("Glass");
    EXPECT_EQ(s.AddAppearance(glass), 0u);
    ASSERT_EQ(s.appearanceProxies.Count(), 1u);
    EXPECT_NE(s.appearanceProxies[0].Get(), glass.Get());  // the pool holds its own clone
    EXPECT_EQ(s.activeAppearanceProxy, s.appearanceProxies[0]);

    // Equal content under the same label: the existing entry.
    ObjectRef again = MakeNamed<Appearance>("Glass");
    EXPECT_EQ(s.AddAppearance(again), 0u);
    EXPECT_EQ(s.appearanceProxies.Count(), 1u);

    // Another label: appended, keeping the free label.
    ObjectRef wood = MakeNamed<Appearance>("Wood");
    EXPECT_EQ(s.AddAppearance(wood), 1u);
    EXPECT_EQ(Text(s.appearanceProxies[1]->GetName()), "Wood");
    EXPECT_EQ(s.activeAppearanceProxy, s.appearanceProxies[0]);

    // Changing the caller's object does not reach the pool.
    wood->SetName(String("Oak"));
    EXPECT_EQ(Text(s.appearanceProxies[1]->GetName()), "Wood");
}

TEST(PoolAdder, DifferentContentUnderATakenLabelIsNumbered)
{
    ObjectRef scene = NewScene();
    Scene& s = AsScene(scene);
    s.surfaceProxies.Append(MakeNamed<Surface>("Chair"));
    ObjectRef plane = MakeNamed<Plane>("Chair");
    EXPECT_EQ(s.AddSurfaceProxy(plane), 1u);
    EXPECT_EQ(Text(s.surfaceProxies[1]->GetName()), "Chair #2");
    EXPECT_EQ(Text(s.surfaceProxies[1]->GetClassName()), "Plane");
    EXPECT_EQ(Text(plane->GetName()), "Chair");
    // The same object is found by identity.
    EXPECT_EQ(s.AddSurfaceProxy(s.surfaceProxies[1]), 1u);
}

}  // namespace
}  // namespace mireo
