#include "core/kernel/Kernel.h"

#include <gtest/gtest.h>

#include "core/object/RayTracer.h"

namespace mireo {
namespace {

ObjectRef NewEngine()
{
    ObjectRef engine;
    engine.InitNew(new RayTracer());
    return engine;
}

TEST(KernelTest, AddRayTracerActivatesTheFirstEngine)
{
    Kernel kernel;
    EXPECT_EQ(kernel.GetKind(), KindKernel);
    EXPECT_EQ(kernel.GetRayTracerSlot(0), nullptr);
    const ObjectRef first = NewEngine();
    const ObjectRef second = NewEngine();
    EXPECT_TRUE(kernel.AddRayTracer(first));
    EXPECT_EQ(kernel.activeRayTracer, first);
    EXPECT_EQ(first->GetCountWord(), 14u);  // ours, the list's, the active one
    EXPECT_TRUE(kernel.AddRayTracer(second));
    EXPECT_EQ(kernel.activeRayTracer, first);
    EXPECT_EQ(kernel.rayTracers.Count(), 2u);
    EXPECT_EQ(*kernel.GetRayTracerSlot(1), second);
    EXPECT_EQ(kernel.GetRayTracerSlot(2), nullptr);
}

TEST(KernelTest, WithoutAnActiveEngineTheFirstListedBecomesActive)
{
    Kernel kernel;
    const ObjectRef first = NewEngine();
    const ObjectRef second = NewEngine();
    kernel.AddRayTracer(first);
    kernel.activeRayTracer.Release();
    kernel.AddRayTracer(second);
    EXPECT_EQ(kernel.activeRayTracer, first);
}

TEST(KernelTest, ReusedSlotsReleaseTheirPreviousOccupant)
{
    Kernel kernel;
    const ObjectRef first = NewEngine();
    const ObjectRef stale = NewEngine();
    kernel.AddRayTracer(first);
    kernel.AddRayTracer(stale);
    kernel.rayTracers.SetCount(1);  // the stale engine stays in the spare slot
    EXPECT_EQ(stale->GetCountWord(), 10u);
    const ObjectRef next = NewEngine();
    kernel.AddRayTracer(next);
    EXPECT_EQ(stale->GetCountWord(), 6u);
    EXPECT_EQ(*kernel.GetRayTracerSlot(1), next);
}

}  // namespace
}  // namespace mireo
