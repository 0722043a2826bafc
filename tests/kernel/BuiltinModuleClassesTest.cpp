#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/BuiltinModuleClasses.h"

namespace mireo {
namespace {

// The kinds of the built-in classes in registration order; template hosts last.
constexpr uint32_t kKindOrder[] = {
    KindModeller,
    KindSurface,
    KindTexture,
    KindMaterial,
    KindEmittance,
    KindMedium,
    KindIntersectionModifier,
    KindAcceptanceModifier,
    KindPositionModifier,
    KindValueModifier,
    KindShapeModifier,
    KindCamera,
    KindEnvironment,
    KindFilter,
    KindImageHandler,
    KindDirectLightEstimator,
    KindIrradianceEstimator,
    KindRayTracer,
};

uint32_t OrderOf(uint32_t kind)
{
    if ((kind & ModuleRegistry::kTemplateHostFlag) != 0) {
        return sizeof kKindOrder / sizeof kKindOrder[0];
    }
    for (uint32_t i = 0; i < sizeof kKindOrder / sizeof kKindOrder[0]; ++i) {
        if (kKindOrder[i] == kind) {
            return i;
        }
    }
    return 1000;
}

class BuiltinModuleClassesTest : public testing::Test {
protected:
    void SetUp() override
    {
        InstallBuiltinModuleClasses();
        added = BuiltinModuleTable::RegisterAll(registry);
    }

    ModuleRegistry registry{true};
    uint32_t added = 0;
};

TEST_F(BuiltinModuleClassesTest, EveryRowMakesObjectsOfItsNameAndKind)
{
    ASSERT_EQ(added, BuiltinModuleTable::Count());
    ASSERT_GT(added, 0u);
    uint32_t previousOrder = 0;
    for (uint32_t i = 0; i < registry.GetClassCount(); ++i) {
        const std::string name = registry.GetClassName(int32_t(i));
        const uint32_t kind = registry.GetClassKind(int32_t(i));
        SCOPED_TRACE(name);
        EXPECT_EQ(registry.GetClassOption(int32_t(i)), BuiltinModuleTable::Rows()[i].option ? 1u : 0u);
        EXPECT_EQ(std::string(registry.GetClassRevision(int32_t(i))).rfind("$", 0), 0u);
        EXPECT_EQ(registry.FindClass(name.c_str(), kind), int32_t(i));

        const uint32_t order = OrderOf(kind);
        EXPECT_LT(order, 1000u);
        EXPECT_GE(order, previousOrder);
        previousOrder = order;
        if ((kind & ModuleRegistry::kTemplateHostFlag) != 0) {
            continue;
        }
        ObjectRef made;
        made.InitNew(registry.CreateObject(int32_t(i)));
        ASSERT_TRUE(made);
        EXPECT_EQ(uint32_t(made->GetKind()), kind);
        EXPECT_EQ(std::string(made->GetClassName().GetText()), name);
    }
}

TEST_F(BuiltinModuleClassesTest, MaterialsAreMadeByName)
{
    for (const char* name : {"Matte Material", "Basic Material", "Glossy Material", "Glossy Coating Material",
                             "Physically Layered Material"}) {
        ObjectRef made;
        made.InitNew(registry.CreateObjectByName(String(name), KindMaterial));
        ASSERT_TRUE(made) << name;
        EXPECT_EQ(std::string(made->GetClassName().GetText()), name);
    }
    EXPECT_EQ(registry.GetClassOption(registry.FindClass("Matte Material", KindMaterial)), 1u);
    EXPECT_EQ(registry.GetClassOption(registry.FindClass("Basic Material", KindMaterial)), 0u);
}

TEST_F(BuiltinModuleClassesTest, ClipMappingIsMadeUnderItsOldNameToo)
{
    // Old scenes name the acceptance modifier "Alpha Mapping", some under the
    // intersection-modifier kind.
    struct Case {
        const char* name;
        uint32_t kind;
    };
    for (const Case& c : {Case{"Clip Mapping", KindAcceptanceModifier}, Case{"Alpha Mapping", KindAcceptanceModifier},
                          Case{"Alpha Mapping", KindIntersectionModifier}}) {
        ObjectRef made;
        made.InitNew(registry.CreateObjectByName(String(c.name), c.kind));
        ASSERT_TRUE(made) << c.name << " " << c.kind;
        EXPECT_EQ(std::string(made->GetClassName().GetText()), "Clip Mapping");
        EXPECT_EQ(made->GetKind(), KindAcceptanceModifier);
    }
}

TEST_F(BuiltinModuleClassesTest, ImageHandlersInTheirOrderAndTheToneMappingFilter)
{
    const int32_t hdr = registry.FindClass("Mireo HDR Image Handler", KindImageHandler);
    const int32_t exr = registry.FindClass("Mireo OpenEXR Image Handler", KindImageHandler);
    const int32_t freeImage = registry.FindClass("Free Image Support", KindImageHandler);
    ASSERT_GE(hdr, 0);
    EXPECT_EQ(exr, hdr + 1);
    EXPECT_EQ(freeImage, exr + 1);
    const int32_t tone = registry.FindClass("Simple Tone Mapping", KindFilter);
    ASSERT_GE(tone, 0);
    EXPECT_EQ(registry.GetClassOption(tone), 1u);
    ObjectRef made;
    made.InitNew(registry.CreateObject(exr));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetName(), String("Mireo OpenEXR Image Handler"));
}

TEST_F(BuiltinModuleClassesTest, CoreClassesAboveTheKernelAreMade)
{
    for (int32_t index = ModuleRegistry::kFirstCoreIndex; index >= ModuleRegistry::kLastCoreIndex; --index) {
        const char* name = ModuleRegistry::GetCoreClassName(index);
        SCOPED_TRACE(name);
        ObjectRef made;
        made.InitNew(registry.CreateObject(index));
        if (!made) {
            continue;  // not built yet
        }
        EXPECT_EQ(registry.FindClass(name, uint32_t(made->GetKind())), index);
    }
    for (int32_t index : {-2, -4, -5, -7, -8, -10, -11, -13}) {
        ObjectRef made;
        made.InitNew(registry.CreateObject(index));
        EXPECT_TRUE(made) << index;
    }
}

}  // namespace
}  // namespace mireo

namespace mireo {
namespace {

TEST_F(BuiltinModuleClassesTest, SurfaceModifiersInTheirOrder)
{
    // The order in which a Combined Intersection Modifier lists and fills them.
    std::vector<std::string> intersection;
    for (int32_t c = registry.FindNextClassOfKind(KindIntersectionModifier, -1); c != -1;
         c = registry.FindNextClassOfKind(KindIntersectionModifier, c)) {
        intersection.push_back(registry.GetClassName(c));
    }
    EXPECT_EQ(intersection, (std::vector<std::string>{"Bump Mapping", "Normal Mapping", "Bevel Mapping",
                                                      "Combined Intersection Modifier"}));
    ObjectRef made;
    made.InitNew(registry.CreateObjectByName(String("Displacement Mapping"), KindShapeModifier));
    ASSERT_TRUE(made);
    EXPECT_EQ(std::string(made->GetRevision().GetText()), "$Revision: 1248 $");
}

}  // namespace
}  // namespace mireo
