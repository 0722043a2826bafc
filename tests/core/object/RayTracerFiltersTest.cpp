#include <gtest/gtest.h>

#include <cmath>

#include "core/object/Filter.h"
#include "core/object/RayTracer.h"

namespace mireo {
namespace {

// A depth range with an exact inverse: level 1 is near, 0 is far.
class RangeFilter : public Filter {
public:
    float Invert(float level) override { return (nearDistance - farDistance) * level + farDistance; }
    float nearDistance = 0.0f;
    float farDistance = 10.0f;
};

// Scales colours; the base search finds the inverse.
class ScaleFilter : public Filter {
public:
    float* Apply(float out[3], const float in[3]) override
    {
        for (int c = 0; c < 3; ++c) out[c] = in[c] * scale;
        return out;
    }
    float scale = 1.0f;
};

class TrackedFilter : public RangeFilter {
public:
    explicit TrackedFilter(bool* destroyed) : destroyed_(destroyed) {}
    ~TrackedFilter() override { *destroyed_ = true; }

private:
    bool* destroyed_;
};

TEST(RayTracerFiltersTest, WithoutFiltersValuesPassAndTheRangeIsZeroToOne)
{
    RayTracer engine;
    EXPECT_EQ(engine.MapDisplayValue(0.125f), 0.125f);
    float nearDistance = -1.0f, farDistance = -1.0f;
    engine.GetDepthRange(nearDistance, farDistance);
    EXPECT_EQ(nearDistance, 0.0f);
    EXPECT_EQ(farDistance, 1.0f);

    // An object of another kind in a filter slot counts as no filter.
    ObjectRef other;
    other.InitNew(new RayTracer());
    engine.SetDisplay(other);
    engine.SetSecondObject(other);
    EXPECT_EQ(engine.MapDisplayValue(0.125f), 0.125f);
    engine.GetDepthRange(nearDistance, farDistance);
    EXPECT_EQ(nearDistance, 0.0f);
    EXPECT_EQ(farDistance, 1.0f);
}

TEST(RayTracerFiltersTest, FiltersGiveTheDepthRangeAndDisplayRadiance)
{
    RayTracer engine;
    auto* depth = new RangeFilter();
    depth->nearDistance = 2.0f;
    depth->farDistance = 10.0f;
    ObjectRef depthRef;
    depthRef.InitNew(depth);
    auto* tone = new ScaleFilter();
    tone->scale = 4.0f;
    ObjectRef toneRef;
    toneRef.InitNew(tone);
    EXPECT_TRUE(engine.SetDisplay(toneRef));
    EXPECT_TRUE(engine.SetSecondObject(depthRef));

    float nearDistance = 0.0f, farDistance = 0.0f;
    engine.GetDepthRange(nearDistance, farDistance);
    EXPECT_FLOAT_EQ(nearDistance, 2.0f);
    EXPECT_FLOAT_EQ(farDistance, 10.0f);
    // Display thresholds of the adaptive engine become radiance.
    EXPECT_NEAR(engine.MapDisplayValue(32.0f / 255.0f), 32.0f / 255.0f / 4.0f, 0.0002f);
    EXPECT_NEAR(engine.MapDisplayValue(1.0f), 0.25f, 0.0002f);
}

TEST(RayTracerFiltersTest, ReplacingAndReleasingDropTheHeldFilters)
{
    bool firstGone = false, secondGone = false, depthGone = false;
    RayTracer engine;
    {
        ObjectRef first, second, depth;
        first.InitNew(new TrackedFilter(&firstGone));
        second.InitNew(new TrackedFilter(&secondGone));
        depth.InitNew(new TrackedFilter(&depthGone));
        engine.SetDisplay(first);
        engine.SetSecondObject(depth);
        engine.SetDisplay(second);
        engine.SetDisplay(second);  // holding the same filter again keeps it
    }
    EXPECT_TRUE(firstGone);
    EXPECT_FALSE(secondGone);
    EXPECT_FALSE(depthGone);
    engine.ReleaseReferences();
    EXPECT_TRUE(secondGone);
    EXPECT_TRUE(depthGone);
    EXPECT_FALSE(engine.toneFilter);
    EXPECT_FALSE(engine.rangeFilter);
}

}  // namespace
}  // namespace mireo
