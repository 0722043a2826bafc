#include "engines/TracingContext.h"

#include <gtest/gtest.h>

#include "core/object/Camera.h"
#include "core/runtime/MersenneTwister.h"

namespace mireo {
namespace {

// The sampler draws the published MT19937 sequence of seed 5489.
float FirstDrawOfSeed5489()
{
    MersenneTwister reference = MersenneTwister::Seeded(5489);
    return float(reference.NextUnit());
}

void ExpectQueriesPointAtOwn(const TracingContext& context)
{
    EXPECT_EQ(context.pathState.sampler, context.sampler.Get());
    EXPECT_EQ(context.lightState.sampler, context.sampler.Get());
    EXPECT_EQ(context.lightQuery.sampler, context.sampler.Get());
    EXPECT_EQ(context.pathState.wavelengths, &context.bandTable);
    EXPECT_EQ(context.lightState.wavelengths, &context.bandTable);
    EXPECT_EQ(context.lightQuery.bandTable, &context.bandTable);
}

TEST(TracingContext, ResetGivesDefaultsAndAFreshSeededSampler)
{
    TracingContext context;
    ASSERT_TRUE(context.sampler);
    EXPECT_EQ(context.sampler->Next1D(), FirstDrawOfSeed5489());
    ExpectQueriesPointAtOwn(context);
    EXPECT_EQ(context.camera, &SharedDefaultCamera());
    EXPECT_FALSE(context.lightSet);
    EXPECT_EQ(context.directLightingMask, 0x101Eu);
    EXPECT_EQ(context.maxDepth, 100u);
    EXPECT_EQ(context.regionRight, 1);

    // lightState is pathState but for the surface flag and the ray kind.
    EXPECT_EQ(context.pathState.surfaceFlag, 1);
    EXPECT_EQ(context.lightState.surfaceFlag, 0);
    EXPECT_EQ(context.lightState.sampledComponent, 0x80u);
    for (const RayState* state : {&context.pathState, &context.lightState}) {
        EXPECT_EQ(state->wavelength, -1.0f);
        EXPECT_EQ(state->bandIndex, -1);
        EXPECT_EQ(state->time, 0.0f);
        EXPECT_EQ(state->componentMask, 0xFFFFFFFFu);
        EXPECT_EQ(state->wantDensities, 1);
    }

    // A second reset draws the sequence from its start again.
    context.sampler->Next1D();
    context.maxDepth = 7;
    context.Reset();
    EXPECT_EQ(context.sampler->Next1D(), FirstDrawOfSeed5489());
    EXPECT_EQ(context.maxDepth, 100u);
}

TEST(TracingContext, WorkerCopiesShareTheSceneButOwnSamplerStacksAndScratch)
{
    TracingContext control;
    control.lightSet.InitNew(new LightSet());
    const uint32_t countWord = control.lightSet->GetCountWord();
    const Camera camera;
    control.camera = &camera;
    control.maxDepth = 9;
    control.bandTable.wavelength[0] = 401.0f;
    for (uintptr_t i = 1; i <= 3; ++i) control.mediumStack.Push(i * 8, nullptr);
    control.hitData.Append(42);
    control.hitDataUsed = 1;
    control.sampler->Next1D();

    TracingContext first(control);
    TracingContext second;
    second.mediumStack.Reserve(2);
    second.CopyFrom(control);

    EXPECT_EQ(control.lightSet->GetCountWord(), countWord + 2 * LightSet::kOneReference);
    for (TracingContext* copy : {&first, &second}) {
        EXPECT_EQ(copy->lightSet.Get(), control.lightSet.Get());
        EXPECT_EQ(copy->camera, &camera);
        EXPECT_EQ(copy->maxDepth, 9u);
        EXPECT_NE(copy->sampler.Get(), control.sampler.Get());
        ExpectQueriesPointAtOwn(*copy);
        EXPECT_EQ(copy->bandTable.wavelength[0], 401.0f);
        // Each worker starts its own sequence of seed 5489.
        EXPECT_EQ(copy->sampler->Next1D(), FirstDrawOfSeed5489());
        ASSERT_EQ(copy->mediumStack.Count(), 3u);
        EXPECT_NE(copy->mediumStack.Items(), control.mediumStack.Items());
        EXPECT_EQ(copy->mediumStack[2].appearance, 24u);
        ASSERT_EQ(copy->hitData.Count(), 1u);
        EXPECT_NE(copy->hitData.Items(), control.hitData.Items());
        EXPECT_EQ(copy->hitDataUsed, 1u);
    }
    EXPECT_NE(first.sampler.Get(), second.sampler.Get());
    EXPECT_GE(second.mediumStack.Capacity(), 3u);

    first.Release();
    second.Release();
    EXPECT_EQ(control.lightSet->GetCountWord(), countWord);
}

TEST(TracingContext, ReleaseDropsOnlyTheSceneReferences)
{
    TracingContext context;
    context.lightSet.InitNew(new LightSet());
    const Camera camera;
    context.camera = context.cameraObject = &camera;
    context.maxDepth = 5;
    context.joinWeights.Append(1.0f);
    Sampler* sampler = context.sampler.Get();

    EXPECT_EQ(context.Release(), 1);
    EXPECT_EQ(context.camera, &SharedDefaultCamera());
    EXPECT_EQ(context.cameraObject, nullptr);
    EXPECT_FALSE(context.lightSet);
    EXPECT_EQ(context.sampler.Get(), sampler);
    EXPECT_EQ(context.maxDepth, 5u);
    EXPECT_EQ(context.joinWeights.Count(), 1u);
}

TEST(TracingContext, QueriesNeverHoldANullSampler)
{
    TracingContext context;
    context.SetSampler(Ref<Sampler>());
    ASSERT_TRUE(context.sampler);
    ExpectQueriesPointAtOwn(context);

    Ref<Sampler> own = MakeRef<Sampler>();
    context.SetSampler(own);
    EXPECT_EQ(context.pathState.sampler, own.Get());
    context.InstallDefaultSampler();
    EXPECT_NE(context.sampler.Get(), own.Get());
    EXPECT_EQ(context.lightQuery.sampler, context.sampler.Get());
    EXPECT_EQ(context.sampler->Next1D(), FirstDrawOfSeed5489());
}

TEST(TracingContext, ReplayedValuesComeFirst)
{
    TracingContext context;
    Sampler& sampler = *context.sampler;
    sampler.replay.Push(0.25f);
    sampler.replay.Push(0.5f);
    sampler.replay.PushFront(0.125f);
    EXPECT_EQ(sampler.Next1D(), 0.125f);
    float a, b;
    sampler.Next2D(a, b);
    EXPECT_EQ(a, 0.25f);
    EXPECT_EQ(b, 0.5f);
    EXPECT_EQ(sampler.Next1D(), FirstDrawOfSeed5489());
}

}  // namespace
}  // namespace mireo
