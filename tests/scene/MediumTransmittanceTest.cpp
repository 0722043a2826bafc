#include <gtest/gtest.h>

#include <cmath>

#include "core/object/Shape.h"
#include "scene/GlobalSettings.h"
#include "scene/MediumTransmittance.h"
#include "shading/MersenneSampler.h"
#include "tests/scene/ShadowTestScene.h"
#include "tests/scene/TestMedia.h"

namespace mireo {
namespace {

constexpr uint32_t kBoundary = 0x400u;

ObjectRef AbsorbingAppearance(float k)
{
    auto* medium = new MediumObject();
    medium->SetAbsorption(k, nullptr);
    return AppearanceWithMedium(medium);
}

IntersectionRecord At(double z, uintptr_t appearance = 0)
{
    IntersectionRecord record;
    record.position[2] = z;
    record.surroundingAppearance = appearance;
    return record;
}

// The volume of a model with its own medium: hits on its lower face point
// down (the ray comes from below), on its upper face up.
struct Box {
    SceneModel model;
    explicit Box(MediumObject* medium) : model(kBoundary | 0x80u, AppearanceWithMedium(medium)) {}
    IntersectionRecord Enter(double z) const { return model.Hit(z, -1.0f, true); }
    IntersectionRecord Leave(double z) const { return model.Hit(z, 1.0f, false); }
};

struct Walk {
    RayState state;
    MediumStack stack;
    MediumStack backup;
    IntersectionArray hits;
    Spectrum out{-1.0f, &SpectralBandTable};

    explicit Walk(uintptr_t outside) { stack.Push(outside, nullptr); }
};

TEST(MediumTransmittance, OneMediumGivesTheClosedFormOfTheWholeSegment)
{
    // An absorbing slab: exp(-4 pi 1e9 k d / 550 nm) over 2 m; a hit that
    // bounds no medium changes nothing.
    const ObjectRef fog = AbsorbingAppearance(1e-8f);
    const TintBsdf alpha(0.5f, 0x80u);
    const SceneModel layer(0x84u, AppearanceWithBsdf(alpha));
    Walk walk(WordOf(fog));
    walk.hits.Append(layer.Hit(1.0));
    EXPECT_TRUE(TransmittanceAlongHitsToPoint(At(0.0, WordOf(fog)), At(2.0), walk.state, walk.out, walk.hits,
                                              walk.stack, walk.backup));
    for (int i = 0; i < Spectrum::kBands; ++i) EXPECT_NEAR(walk.out[i], std::exp(-2.0f * 0.22847946f), 1e-6f);

    // No medium at all: false and the output untouched; without a boundary
    // the open walk answers false at once.
    Walk empty(0);
    EXPECT_FALSE(TransmittanceAlongHitsToPoint(At(0.0), At(2.0), empty.state, empty.out, empty.hits, empty.stack,
                                               empty.backup));
    empty.hits.Append(layer.Hit(1.0));
    EXPECT_FALSE(TransmittanceAlongHits(At(0.0, WordOf(fog)), empty.state, empty.out, empty.hits, empty.stack,
                                        empty.backup));
    EXPECT_EQ(empty.out[0], -1.0f);
}

TEST(MediumTransmittance, PiecesBetweenBoundariesTakeTheirOwnMedia)
{
    constexpr float kAir = 0.1f, kFog = 0.5f, kGlass = 2.0f;
    const ObjectRef air = AppearanceWithMedium(new GreyMedium(kAir, 0.0f));
    const Box fog(new GreyMedium(kFog, 0.0f));
    const Box glass(new GreyMedium(kGlass, 0.0f));
    struct Case {
        const char* name;
        std::vector<IntersectionRecord> farthestFirst;
        float airLength, fogLength, glassLength;  // of the segment 0 .. 6
    };
    const Case cases[] = {
        {"a closed volume entered and left", {glass.Leave(3.0), glass.Enter(1.0)}, 4.0f, 0.0f, 2.0f},
        {"glass nested in fog", {fog.Leave(5.0), glass.Leave(3.0), glass.Enter(2.0), fog.Enter(1.0)}, 2.0f, 3.0f,
         1.0f},
        // Overlapping volumes: the later one entered counts where both are.
        {"fog and glass overlapping", {glass.Leave(4.0), fog.Leave(3.0), glass.Enter(2.0), fog.Enter(1.0)}, 3.0f,
         1.0f, 2.0f},
    };
    for (const Case& c : cases) {
        Walk walk(WordOf(air));
        for (const IntersectionRecord& hit : c.farthestFirst) walk.hits.Append(hit);
        ASSERT_TRUE(TransmittanceAlongHitsToPoint(At(0.0, WordOf(air)), At(6.0), walk.state, walk.out, walk.hits,
                                                  walk.stack, walk.backup))
            << c.name;
        const float expected = std::exp(-(kAir * c.airLength + kFog * c.fogLength + kGlass * c.glassLength));
        EXPECT_NEAR(walk.out[3], expected, 1e-5f * expected) << c.name;
        // The hits come back nearest first; the stack as it was.
        for (uint32_t i = 1; i < walk.hits.Count(); ++i) {
            EXPECT_LT(walk.hits[i - 1].position[2], walk.hits[i].position[2]) << c.name;
        }
        ASSERT_EQ(walk.stack.Count(), 1u) << c.name;
        EXPECT_EQ(walk.stack[0].appearance, WordOf(air));

        // Without the target the walk ends at the last hit.
        Walk open(WordOf(air));
        for (const IntersectionRecord& hit : c.farthestFirst) open.hits.Append(hit);
        const double last = c.farthestFirst.front().position[2];
        ASSERT_TRUE(
            TransmittanceAlongHits(At(0.0, WordOf(air)), open.state, open.out, open.hits, open.stack, open.backup));
        const float upToLast = expected / std::exp(-kAir * float(6.0 - last));
        EXPECT_NEAR(open.out[3], upToLast, 1e-5f * upToLast) << c.name;
    }
}

TEST(MediumTransmittance, ArrivalDensityByMediumAndRecordKind)
{
    const ObjectRef grey = AppearanceWithMedium(new GreyMedium(0.5f, 1.0f));
    const ObjectRef absorbing = AbsorbingAppearance(1e-8f);
    IntersectionRecord event = At(2.0);
    event.media[0] = MediumOfAppearance(static_cast<const Appearance&>(*grey));
    IntersectionRecord plainEvent = At(2.0);
    plainEvent.media[0] = MediumOfAppearance(static_cast<const Appearance&>(*absorbing));
    struct Case {
        const char* name;
        IntersectionRecord a;
        float expected;
    };
    const Case cases[] = {
        {"no medium", At(2.0), 1.0f},
        {"a surface in a scattering medium", At(2.0, WordOf(grey)), std::exp(-1.0f)},
        {"an event in a scattering medium", event, 0.5f * std::exp(-1.0f)},
        {"a surface in an absorbing medium", At(2.0, WordOf(absorbing)), 1.0f},
        {"an event in an absorbing medium", plainEvent, 0.0f},
    };
    for (const Case& c : cases) {
        RayState state;
        EXPECT_NEAR(ArrivalPdf(c.a, At(0.0), state), c.expected, 1e-6f) << c.name;
    }
}

TEST(MediumTransmittance, MediumEventsFollowTheMeanFreePath)
{
    constexpr float kSigma = 2.0f;
    const ObjectRef grey = AppearanceWithMedium(new GreyMedium(kSigma, 1.0f));
    const Box glass(new GreyMedium(10.0f, 1.0f));
    Environment environment;
    MersenneSampler sampler(7);
    RayState state;
    state.sampler = &sampler;

    // Far target: the mean distance is 1 / sigma. Near one (0.5): the share
    // of segments that scatter is 1 - exp(-1).
    constexpr int kRuns = 20000;
    double sum = 0.0;
    int scattered = 0;
    for (int i = 0; i < kRuns; ++i) {
        IntersectionRecord event;
        Spectrum weight(&SpectralBandTable);
        IntersectionRecord from = At(0.0, WordOf(grey));
        if (SampleMediumEventTo(from, At(100.0), environment, state, weight, event)) sum += event.position[2];
        if (SampleMediumEventTo(from, At(0.5), environment, state, weight, event)) ++scattered;
    }
    EXPECT_NEAR(sum / kRuns, 1.0 / kSigma, 0.05 / kSigma);
    EXPECT_NEAR(double(scattered) / kRuns, 1.0 - std::exp(-1.0), 0.02);

    // The event record: the medium and its owner, no model, indices -1; its
    // tagged appearance and flag words stay the caller's.
    IntersectionRecord event;
    event.surroundingAppearance = 42;
    event.flagWords[0] = 5;
    Spectrum weight(&SpectralBandTable);
    IntersectionRecord from = glass.Enter(0.0);
    from.surroundingAppearance = WordOf(grey) | 1u;
    ASSERT_TRUE(SampleMediumEventTo(from, At(100.0), environment, state, weight, event));
    EXPECT_EQ(event.media[0], MediumOfAppearance(static_cast<const Appearance&>(*glass.model.GetModel().AppearanceSlot())));
    EXPECT_EQ(event.media[1], &glass.model.entry);
    EXPECT_EQ(event.entry, nullptr);
    EXPECT_EQ(event.primitiveId, 0xFFFFFFFFu);
    EXPECT_EQ(event.objectIndex, 0xFFFFFFFFu);
    EXPECT_FALSE(event.IsHit());
    EXPECT_EQ(event.shape, &SharedDefaultShape());
    EXPECT_EQ(event.surroundingAppearance, 42u);
    EXPECT_EQ(event.flagWords[0], 5u);
    EXPECT_GT(event.position[2], 0.0);
    EXPECT_LT(event.position[2], 100.0);
}

TEST(MediumTransmittance, TheEnvironmentsOverrideAndTheGlobalMedium)
{
    const ObjectRef grey = AppearanceWithMedium(new GreyMedium(1.0f, 1.0f));
    const ObjectRef absorbing = AbsorbingAppearance(1e-8f);
    MersenneSampler sampler(3);
    RayState state;
    state.sampler = &sampler;
    Spectrum weight(&SpectralBandTable);

    // No medium, or one that cannot scatter: false, the event untouched.
    Environment environment;
    IntersectionRecord event;
    event.position[0] = 9.0;
    state.eventProbability = 0.5f;
    EXPECT_FALSE(SampleMediumEventTo(At(0.0), At(1e6), environment, state, weight, event));
    EXPECT_FALSE(SampleMediumEventTo(At(0.0, WordOf(absorbing)), At(1e6), environment, state, weight, event));
    EXPECT_EQ(state.eventProbability, 0.0f);
    EXPECT_EQ(event.position[0], 9.0);

    // The override scatters where the surfaces name no medium, with no owner.
    auto* override = new GreyMedium(1.0f, 1.0f);
    environment.mediumOverride.InitNew(override);
    const Box glass(new GreyMedium(1.0f, 1.0f));
    ASSERT_TRUE(SampleMediumEventTo(glass.Enter(0.0), At(1e6), environment, state, weight, event));
    EXPECT_EQ(event.media[0], override);
    EXPECT_EQ(event.media[1], nullptr);

    // Rays that left the scene: the override, else the global medium.
    RaySegment up;
    up.further[2] = 1.0;
    up.end[2] = 1.0;
    up.unbounded = 1;
    GlobalSettings settings;
    settings.mediumAppearance = grey;
    ASSERT_TRUE(SampleMediumEventAlong(settings, up, environment, state, weight, event));
    EXPECT_EQ(event.media[0], override);
    environment.mediumOverride.Release();
    ASSERT_TRUE(SampleMediumEventAlong(settings, up, environment, state, weight, event));
    EXPECT_EQ(event.media[0], MediumOfAppearance(static_cast<const Appearance&>(*grey)));
    settings.mediumAppearance = absorbing;
    EXPECT_FALSE(SampleMediumEventAlong(settings, up, environment, state, weight, event));
}

}  // namespace
}  // namespace mireo
