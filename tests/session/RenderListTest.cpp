#include "session/RenderList.h"

#include <gtest/gtest.h>

namespace mireo {
namespace {

TEST(RenderListTest, ClearRenderPauseClearsTheFirstRegisteredRender)
{
    EXPECT_FALSE(ClearRenderPause());
    RenderJob first, second;
    first.paused = 1;
    second.paused = 1;
    RenderList::Register(&first);
    RenderList::Register(&second);
    EXPECT_TRUE(ClearRenderPause());
    EXPECT_EQ(first.paused, 0);
    EXPECT_EQ(second.paused, 1);
    RenderList::Unregister(&first);
    EXPECT_TRUE(ClearRenderPause());
    EXPECT_EQ(second.paused, 0);
    RenderList::Unregister(&second);
    EXPECT_EQ(RenderList::Count(), 0u);
    EXPECT_FALSE(ClearRenderPause());
    // The lock was released on both paths.
    EXPECT_EQ(RenderList::Lock().Depth(), 0);
}

TEST(RenderListTest, JobReleasesItsMembers)
{
    ObjectRef scene;
    scene.InitNew(new Object());
    Ref<PartStatusMap> status = MakeRef<PartStatusMap>();
    {
        Ref<RenderJob> job = MakeRef<RenderJob>();
        job->scene = scene;
        job->partStatus = status;
        job->nodeTable = MakeRef<NodeTable>();
        job->nodeTable->nodes.Append(NetworkNodeRecord{String("10.0.0.2"), String("node"), String(), 1, 8});
        EXPECT_EQ(status->GetCountWord(), 10u);
    }
    EXPECT_EQ(scene->GetCountWord(), 6u);
    EXPECT_EQ(status->GetCountWord(), 6u);
}

}  // namespace
}  // namespace mireo
