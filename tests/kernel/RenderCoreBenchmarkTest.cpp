#include <gtest/gtest.h>

#include "scene/Environment.h"
#include "core/foundation/Spectrum.h"
#include "kernel/Kernel.h"
#include "core/object/MaterialObject.h"
#include "core/object/Model.h"
#include "core/object/Appearance.h"
#include "scene/Scene.h"
#include "scene/Sphere.h"
#include "core/object/BSDF.h"
#include "core/object/BitmapEntry.h"
#include "core/object/BitmapRGBE.h"
#include "tests/kernel/KernelTestModules.h"

namespace mireo {
namespace {

// Gathers the scene's models as they are and counts intersections.
class CountingEnvironment : public Environment {
public:
    bool Build(const ObjectRefArray& models, const ObjectRefArray*, bool, uint8_t, bool, bool, uint32_t) override
    {
        ++builds;
        Gather(models);
        return builds_succeed;
    }
    bool Intersect(const RaySegment&, IntersectionRecord&, float, uint32_t, int32_t) const override
    {
        ++intersections;
        return false;
    }
    bool Shutdown() override
    {
        ++shutdowns;
        gatheredModels.Destroy();
        return true;
    }
    void Gather(const ObjectRefArray& models)
    {
        gatheredModels.Destroy();
        for (const ObjectRef& slot : models) {
            gatheredModels.Append(GatheredModelEntry{slot, nullptr});
        }
    }

    bool builds_succeed = true;
    int builds = 0;
    mutable int intersections = 0;
    int shutdowns = 0;
};

class CountingBsdf : public BSDF {
public:
    // A scattering type, so that render preparation keeps the material.
    uint32_t GetType() const override { return 5; }
    bool SampleComponent(const float[3], const ShadingPoint&, RayState&, float wi[3], Spectrum&) const override
    {
        ++*samples;
        wi[0] = wi[1] = 0.0f;
        wi[2] = 1.0f;
        return 1;
    }
    int* samples = nullptr;
};

// Its render-time copies count into the same place.
class CountingMaterial : public MaterialObject {
public:
    explicit CountingMaterial(int* samples) { bsdf.samples = samples; }
    const BSDF* GetBsdfSlotConst() const override { return &bsdf; }
    BSDF* GetBsdfSlot() override { return &bsdf; }
    void Clone(ObjectRef& out) const override { out.ResetNew(new CountingMaterial(bsdf.samples)); }
    CountingBsdf bsdf;
};

class RenderCoreBenchmarkTest : public testing::Test {
protected:
    void SetUp() override
    {
        environment_.InitNew(new CountingEnvironment());
        kernel_.GetActiveModule(ListEnvironments) = ObjectRef(environment_);
        scene_.InitNew(new Scene());
        kernel_.PushScene(ObjectRef(scene_));
    }

    // A model of a unit sphere whose appearance has a counting material.
    void AddSphereModel()
    {
        ObjectRef model;
        model.InitNew(new Model());
        auto& typed = static_cast<Model&>(*model);
        typed.SurfaceSlot().InitNew(new Sphere());
        ObjectRef appearance;
        appearance.InitNew(new Appearance());
        static_cast<Appearance&>(*appearance).material.InitNew(new CountingMaterial(&samples_));
        typed.AppearanceSlot() = appearance;
        scene_->models.Append(model);
    }

    Kernel kernel_;
    Ref<CountingEnvironment> environment_;
    Ref<Scene> scene_;
    int samples_ = 0;
};

TEST_F(RenderCoreBenchmarkTest, MeasuresEveryOperationAndLeavesACamera)
{
    AddSphereModel();
    float rays = 5.9f;
    float surfaces = 3.0f;
    float bitmaps = 4.0f;
    float materials = 2.9f;
    ASSERT_FALSE(scene_->activeCamera);
    ASSERT_TRUE(kernel_.Benchmark(&rays, &surfaces, &bitmaps, &materials));
    EXPECT_EQ(environment_->intersections, 5);
    EXPECT_EQ(samples_, 2);
    EXPECT_TRUE(scene_->activeCamera);
    // The render data were released.
    EXPECT_EQ(environment_->shutdowns, 1);
    for (float seconds : {rays, surfaces, materials}) {
        EXPECT_GE(seconds, 0.0f);
        EXPECT_LT(seconds, 1.0f);
    }
    // An empty bitmap list leaves its value as it was.
    EXPECT_EQ(bitmaps, 4.0f);
}

TEST_F(RenderCoreBenchmarkTest, TimingsGoToTheLogOnePerLine)
{
    Ref<CapturingLog> log;
    log.InitNew(new CapturingLog());
    kernel_.SetLogStream(Ref<LogStream>(log));
    EXPECT_FALSE(kernel_.BenchmarkToLog(10, 10, 10, 10));
    EXPECT_EQ(log->lines, "");
    AddSphereModel();
    EXPECT_TRUE(kernel_.BenchmarkToLog(10, 10, 10, 10));
    // The bitmap count stays as given: the list is empty.
    uint32_t lines = 0;
    for (char c : log->lines) {
        lines += c == '\n' ? 1u : 0u;
    }
    EXPECT_EQ(lines, 4u) << log->lines;
    EXPECT_EQ(environment_->intersections, 10);
}

TEST_F(RenderCoreBenchmarkTest, NothingToMeasureLeavesEveryValue)
{
    float values[4] = {7.0f, 7.0f, 7.0f, 7.0f};
    // No model with a box.
    EXPECT_FALSE(kernel_.Benchmark(&values[0], &values[1], &values[2], &values[3]));
    EXPECT_EQ(environment_->builds, 0);

    AddSphereModel();
    environment_->builds_succeed = false;
    EXPECT_FALSE(kernel_.Benchmark(&values[0], &values[1], &values[2], &values[3]));
    EXPECT_EQ(environment_->intersections, 0);

    Kernel empty;
    EXPECT_FALSE(empty.Benchmark(&values[0], &values[1], &values[2], &values[3]));
    for (float value : values) {
        EXPECT_EQ(value, 7.0f);
    }
    // Counts of zero run nothing and give no time to speak of.
    environment_->builds_succeed = true;
    float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_TRUE(kernel_.Benchmark(&zero[0], &zero[1], nullptr, &zero[3]));
    EXPECT_EQ(environment_->intersections, 0);
    EXPECT_LT(zero[0], 0.5f);
}

TEST_F(RenderCoreBenchmarkTest, BitmapLookupsOverTheBitmapList)
{
    float seconds = 9.0f;
    EXPECT_FALSE(kernel_.BenchmarkBitmapLookups(10, seconds));
    EXPECT_EQ(seconds, 9.0f);

    // A one-row RGBE image, a 2 x 2 one and an entry without images.
    for (uint32_t rows : {1u, 2u, 0u}) {
        BitmapEntryRef entry;
        entry.InitNew(new BitmapEntry());
        if (rows != 0) {
            entry->rgbe.InitNew(new BitmapRGBE());
            entry->rgbe->image.rows = rows;
            entry->rgbe->image.columns = 2;
            entry->rgbe->image.pixels.Grow(rows * 2);
        }
        kernel_.GetBitmapList().entries.Append(entry);
    }
    EXPECT_TRUE(kernel_.BenchmarkBitmapLookups(200, seconds));
    EXPECT_GE(seconds, 0.0f);
    EXPECT_LT(seconds, 1.0f);
}

TEST_F(RenderCoreBenchmarkTest, SurfaceSamplingNeedsGatheredModels)
{
    float seconds = 3.0f;
    EXPECT_FALSE(kernel_.BenchmarkSurfaceSampling(*environment_, 10, seconds));
    EXPECT_EQ(seconds, 3.0f);
    AddSphereModel();
    ObjectRef empty;
    empty.InitNew(new Model());  // no surface: skipped, still a repetition
    scene_->models.Append(empty);
    environment_->Gather(scene_->models);
    EXPECT_TRUE(kernel_.BenchmarkSurfaceSampling(*environment_, 100, seconds));
    EXPECT_LT(seconds, 1.0f);
}

}  // namespace
}  // namespace mireo
