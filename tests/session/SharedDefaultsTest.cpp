#include <gtest/gtest.h>

#include <memory>

#include "scene/Environment.h"
#include "core/runtime/LogStream.h"
#include "core/object/Modeller.h"
#include "core/runtime/ModuleRegistry.h"
#include "core/runtime/TemplateComponent.h"
#include "core/object/BvhGeometry.h"
#include "core/object/BvhGpuGeometry.h"
#include "core/object/Camera.h"
#include "core/object/KdTreeGeometry.h"
#include "core/object/Model.h"
#include "core/object/OctreeGeometry.h"
#include "core/object/PositionModifier.h"
#include "core/object/RayTracer.h"
#include "core/object/SharedNullObjects.h"
#include "core/object/SharedRecords.h"
#include "core/object/StaticDefaults.h"
#include "core/object/Surface.h"
#include "core/object/TextureProjection.h"
#include "engines/DeviceSelectionRecord.h"
#include "engines/HaltonTable.h"
#include "engines/IrradianceCacheStore.h"
#include "engines/IrradianceEstimator.h"
#include "engines/LightSet.h"
#include "core/object/Emitter.h"
#include "scene/GlobalSettings.h"
#include "scene/Light.h"
#include "scene/MeshLockHook.h"
#include "scene/Scene.h"
#include "scene/Display.h"
#include "core/object/Filter.h"
#include "session/ImageHandler.h"
#include "engines/RenderJob.h"
#include "core/object/BSDF.h"
#include "core/object/BitmapEntry.h"
#include "core/object/Shape.h"
#include "core/object/TextureEvaluator.h"

namespace mireo {
namespace {

TEST(SharedDefaultsTest, EveryDefaultIsMadeOnceBeforeMainInTableOrder)
{
    const uint32_t made = StaticDefaults::MadeCount();
    for (uint32_t i = 1; i < made; ++i) {
        EXPECT_LT(uint32_t(StaticDefaults::MadeAt(i - 1)), uint32_t(StaticDefaults::MadeAt(i))) << i;
    }
    // Every rank has its default in a program that links all layers, except
    // the default appearance, whose class is not built yet.
    for (uint32_t rank = 0, i = 0; rank < kDefaultRankCount; ++rank) {
        if (i < made && uint32_t(StaticDefaults::MadeAt(i)) == rank) {
            ++i;
            continue;
        }
        const DefaultRank absent = DefaultRank(rank);
        EXPECT_EQ(absent, DefaultRank::SharedDefaultAppearance) << "rank " << rank << " was not made";
    }
}

struct KindCase {
    const char* what;
    Object* object;
    ObjectKind kind;
};

TEST(SharedDefaultsTest, ObjectDefaultsHaveTheirKinds)
{
    const KindCase cases[] = {
        {"scene", &SharedDefaultScene(), KindScene},
        {"light", &SharedDefaultLight(), KindLight},
        {"display", &SharedDefaultDisplay(), KindDisplay},
        {"filter", &SharedNullFilter(), KindFilter},
        {"image handler", &SharedNullImageHandler(), KindImageHandler},
        {"modeller", &SharedNullModeller(), KindModeller},
        {"irradiance estimator", &SharedNullIrradianceEstimator(), KindIrradianceEstimator},
        {"environment", &SharedDefaultEnvironment(), KindEnvironment},
        {"global settings", &SharedDefaultGlobalSettings(), KindGlobalSettings},
        {"engine", &SharedNullRayTracer(), KindRayTracer},
    };
    for (const KindCase& c : cases) {
        EXPECT_EQ(c.object->GetKind(), c.kind) << c.what;
        EXPECT_EQ(c.object->GetCountWord(), 0u) << c.what;
    }
    EXPECT_STREQ(SharedNullModeller().GetClassName().GetText(), "Null Modeller");
    EXPECT_TRUE(SharedNullIrradianceEstimator().IsEnabled());
    EXPECT_EQ(SharedDefaultEnvironment().IsInitialized(), 0);
    IntersectionRecord hit;
    EXPECT_FALSE(SharedDefaultEnvironment().Intersect(RaySegment(), hit, 0.0f, 0, 0));
    EXPECT_EQ(SharedDefaultGlobalSettings().frame.mode, FrameMode::Orthonormal);
    EXPECT_FALSE(SharedDefaultGlobalSettings().maps[GlobalSettings::Background].entry);
}

TEST(SharedDefaultsTest, RecordDefaultsHoldTheirStartValues)
{
    const RenderJob& job = SharedDefaultRenderJob();
    EXPECT_EQ(job.running, 1);
    EXPECT_EQ(job.stopRequested, 0);
    EXPECT_EQ(job.deviceStop, 0);
    EXPECT_FALSE(job.kernel);
    EXPECT_FALSE(job.partStatus);
    EXPECT_FALSE(job.progress);
    EXPECT_EQ(&OrDefault(job.partStatus), &SharedDefaultPartStatusMap());
    EXPECT_EQ(&OrDefault(job.nodeTable), &SharedEmptyNodeTable());

    const PartStatusMap& status = SharedDefaultPartStatusMap();
    EXPECT_EQ(status.enabled, 0);
    EXPECT_EQ(status.oneWords[0], 1u);
    EXPECT_EQ(status.oneWords[1], 1u);
    EXPECT_EQ(status.zeroWords[0], 0u);
    EXPECT_EQ(status.states.Count(), 0u);

    EXPECT_EQ(SharedEmptyNodeTable().nodes.Count(), 0u);
    EXPECT_EQ(SharedEmptyModuleRegistry().classes.Count(), 0u);
    EXPECT_EQ(SharedEmptyModuleRegistry().kinds.Count(), 0u);
    EXPECT_EQ(SharedEmptyDeviceSelection().selected.Count(), 0u);
    EXPECT_EQ(SharedDefaultIrradianceCache().photonMap.photons.Count(), 0u);
    EXPECT_EQ(SharedDefaultBsdf().weight, 1.0f);
    EXPECT_EQ(SharedFallbackBsdf().componentFlags, 0u);
    EXPECT_EQ(SharedNullEvaluator().GetAverageScalar(), 0.0f);
    EXPECT_EQ(SharedNullMaterialTemplate().GetValue(7, nullptr), 0u);
    EXPECT_EQ(SharedNullLightTemplate().kOperationCount, 37u);
    std::unique_ptr<TemplateComponent> copy(SharedNullTextureTemplate().Clone());
    EXPECT_EQ(copy->GetValue(0, nullptr), 0u);

    EXPECT_STREQ(SharedEmptyString().GetText(), "");
    EXPECT_STREQ(ZivoToolkitChoice().GetText(), "");
    EXPECT_EQ(SharedEmptyList().Count(), 0u);
    EXPECT_EQ(StaticIdentityFrame.mode, FrameMode::Identity);
    EXPECT_EQ(Frame::Identity.mode, FrameMode::Orthonormal);
    EXPECT_EQ(DefaultEvaluationRequest.scale, 1.0f);
    EXPECT_EQ(SharedDefaultProjectionList().Count(), 1u);
}

TEST(SharedDefaultsTest, HaltonTablesAreFilledOnce)
{
    HaltonTable table;
    ASSERT_TRUE(table.EnsureFilled(5));
    const uint32_t primes[] = {2, 3, 5, 7, 11};
    for (uint32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(table.records[k].base, primes[k]);
        EXPECT_EQ(table.records[k].reciprocal, 1.0f / float(primes[k]));
    }
    // A filled table is reused unchanged.
    const HaltonBase* records = table.records.Items();
    ASSERT_TRUE(table.EnsureFilled(40));
    EXPECT_EQ(table.records.Items(), records);
    EXPECT_EQ(table.records.Count(), 5u);

    ASSERT_TRUE(SharedHaltonTableLarge().EnsureFilled(40));
    EXPECT_EQ(SharedHaltonTableLarge().records[39].base, 173u);
}

TEST(SharedDefaultsTest, MeshLockHookEntersAndLeavesTheRegisteredLock)
{
    EXPECT_EQ(MeshLockHook, nullptr);
    Mutex lock;
    EXPECT_TRUE(RegisterMeshLock(&lock));
    ASSERT_NE(MeshLockHook, nullptr);
    MeshLockHook(1);
    EXPECT_EQ(lock.Depth(), 1);
    MeshLockHook(0);
    EXPECT_EQ(lock.Depth(), 0);
    EXPECT_FALSE(RegisterMeshLock(nullptr));
    MeshLockHook(1);  // no lock: nothing happens
    MeshLockHook = nullptr;
}

}  // namespace
}  // namespace mireo
