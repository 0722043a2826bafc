#include <gtest/gtest.h>

#include "scene/ShadowRays.h"
#include "tests/scene/ShadowTestScene.h"

namespace mireo {
namespace {

constexpr uint32_t kCaster = 0x4u, kTight = 0x20000u;

// Which of the four shadow tests a case runs.
enum class Form { ToPoint, ToSample, Direction, CollectedHits };

struct Shadow {
    ListedEnvironment environment;
    IntersectionRecord origin;
    IntersectionRecord target;
    RayState state;
    IntersectionArray hits;
    Spectrum transmission{-1.0f, &SpectralBandTable};
    float pdf = -1.0f;

    Shadow() { target.position[2] = 10.0; }

    bool Run(Form form, ScratchArena* arena = nullptr)
    {
        const float up[3] = {0.0f, 0.0f, 1.0f};
        switch (form) {
        case Form::ToPoint:
            return TraceShadowToPoint(origin, target, environment, state, transmission, hits, 0.0f, 0, arena);
        case Form::ToSample:
            return TraceShadowToSample(origin, target, environment, state, transmission, pdf, hits, 0.0f, 0, arena);
        case Form::Direction:
            return TraceShadow(origin, up, environment, state, transmission, pdf, hits, 0.0f, 0, arena);
        case Form::CollectedHits:
            for (const IntersectionRecord& hit : environment.listed) hits.Append(hit);
            return TransmissionThroughHits(up, state, transmission, hits, arena);
        }
        return false;
    }
};

const Form kQueryForms[] = {Form::ToPoint, Form::ToSample, Form::Direction};

TEST(ShadowRays, AFreeWayPassesWholeAndABlockedOneWritesNothing)
{
    for (Form form : kQueryForms) {
        Shadow free;
        free.hits.Append(IntersectionRecord());  // refilled by the query
        ScratchArena arena;
        EXPECT_TRUE(free.Run(form, &arena));
        for (int i = 0; i < Spectrum::kBands; ++i) EXPECT_EQ(free.transmission[i], 1.0f);
        EXPECT_EQ(free.pdf, form == Form::ToPoint ? -1.0f : 1.0f);
        EXPECT_EQ(free.hits.Count(), 0u);
        EXPECT_EQ(arena.buffer.Count(), 0u);
        EXPECT_EQ(free.environment.lastOffset, kShadowEndOffset);

        Shadow blocked;
        blocked.environment.blocked = true;
        EXPECT_FALSE(blocked.Run(form));
        EXPECT_EQ(blocked.transmission[0], -1.0f);
        EXPECT_EQ(blocked.pdf, -1.0f);
    }
    // Along a direction the query gets an unbounded ray from the origin.
    Shadow along;
    along.origin.position[0] = 2.0;
    along.Run(Form::Direction);
    EXPECT_EQ(along.environment.lastRay.unbounded, 1);
    EXPECT_EQ(along.environment.lastRay.end[0], 2.0);
    EXPECT_EQ(along.environment.lastRay.end[2], 1.0);
}

TEST(ShadowRays, PassThroughSurfacesMultiplyTheirBands)
{
    const TintBsdf alpha(0.5f, kPassThroughComponent);
    const TintBsdf glass(0.8f, 0x40u);  // transmits, but not as a pass-through
    const SceneModel caster(kCaster, AppearanceWithBsdf(alpha));
    const SceneModel nonCaster(0, AppearanceWithBsdf(alpha));
    const SceneModel glassCaster(kCaster, AppearanceWithBsdf(glass));

    struct Case {
        const char* name;
        Form form;
        std::vector<const SceneModel*> models;
        uint32_t mask;
        bool free;
        float scale;  // band i holds scale x ((i + 1) / 8)^surfaces evaluated
        int evaluated;
    };
    const Case cases[] = {
        {"one alpha surface to a point", Form::ToPoint, {&caster}, 0xFFFFFFFFu, true, 0.5f, 1},
        {"two alpha surfaces to a sample", Form::ToSample, {&caster, &caster}, 0xFFFFFFFFu, true, 0.25f, 2},
        {"two alpha surfaces along a direction", Form::Direction, {&caster, &caster}, 0xFFFFFFFFu, true, 0.25f, 2},
        {"collected hits", Form::CollectedHits, {&caster, &caster}, 0u, true, 0.25f, 2},
        {"non-casters do not count to a point", Form::ToPoint, {&nonCaster, &caster}, 0xFFFFFFFFu, true, 0.5f, 1},
        {"non-casters do not count in collected hits", Form::CollectedHits, {&nonCaster}, 0u, true, 1.0f, 0},
        {"non-casters count to a sample", Form::ToSample, {&nonCaster}, 0xFFFFFFFFu, true, 0.5f, 1},
        {"glass blocks a shadow ray to a point", Form::ToPoint, {&glassCaster}, 0xFFFFFFFFu, false, 0.0f, 0},
        {"glass passes under a transmission mask", Form::ToSample, {&glassCaster}, 0x40u, true, 0.8f, 1},
        {"glass blocks under a diffuse mask", Form::Direction, {&glassCaster}, 0x2u, false, 0.0f, 0},
    };
    for (const Case& c : cases) {
        Shadow shadow;
        shadow.state.componentMask = c.mask;
        double z = 1.0;
        for (const SceneModel* model : c.models) shadow.environment.listed.push_back(model->Hit(z++));
        ASSERT_EQ(shadow.Run(c.form), c.free) << c.name;
        if (!c.free) continue;
        for (int i = 0; i < Spectrum::kBands; ++i) {
            float expected = c.scale;
            for (int n = 0; n < c.evaluated; ++n) expected *= float(i + 1) / 8.0f;
            EXPECT_FLOAT_EQ(shadow.transmission[i], expected) << c.name << " band " << i;
        }
        if (c.form == Form::ToSample || c.form == Form::Direction) {
            float pdf = 1.0f;
            for (int n = 0; n < c.evaluated; ++n) pdf *= 0.5f;
            EXPECT_FLOAT_EQ(shadow.pdf, pdf) << c.name;
        }
    }
}

TEST(ShadowRays, TheOriginsMediumSetsTheRayStateOnce)
{
    TintBsdf outer(1.0f, 0);
    outer.indexOfRefraction = 1.5f;
    TintBsdf surfaceSide(1.0f, 0);
    surfaceSide.indexOfRefraction = 1.33f;
    const ObjectRef outerAppearance = AppearanceWithBsdf(outer);
    const ObjectRef hitSide = AppearanceWithBsdf(surfaceSide);
    const TintBsdf alpha(0.5f, kPassThroughComponent);
    const SceneModel caster(kCaster, AppearanceWithBsdf(alpha));

    for (Form form : {Form::ToPoint, Form::CollectedHits}) {
        Shadow shadow;
        shadow.origin.surroundingAppearance = reinterpret_cast<uintptr_t>(outerAppearance.Get()) | 1u;
        IntersectionRecord hit = caster.Hit(1.0);
        hit.surroundingAppearance = reinterpret_cast<uintptr_t>(hitSide.Get());
        shadow.environment.listed.push_back(hit);
        shadow.state.adjoint = 1;
        shadow.state.sideBit = 0;
        ASSERT_TRUE(shadow.Run(form));
        // The queries see every hit from the origin's side; collected hits
        // each from their own tagged appearance.
        const bool fromOrigin = form == Form::ToPoint;
        EXPECT_EQ(shadow.state.outerIor, fromOrigin ? 1.5f : 1.33f);
        EXPECT_EQ(shadow.state.sideBit, fromOrigin ? 1 : 0);
        EXPECT_EQ(shadow.state.adjoint, 0);
    }
}

TEST(ShadowRays, PerHitScratchComesFromTheArenaAndIsRolledBack)
{
    const TintBsdf alpha(0.5f, kPassThroughComponent, 16);
    const SceneModel caster(kCaster, AppearanceWithBsdf(alpha));

    ScratchArena arena;
    arena.used = 8;
    arena.buffer.Grow(8);
    Shadow shadow;
    IntersectionRecord first = caster.Hit(1.0);
    first.flagWords[0] = 3;  // the two low flag bits survive
    shadow.environment.listed = {first, caster.Hit(2.0)};
    ASSERT_TRUE(shadow.Run(Form::ToPoint, &arena));
    EXPECT_EQ(alpha.prepared, 2);
    EXPECT_EQ(arena.used, 8u);
    EXPECT_EQ(arena.buffer.Count(), 8u + 2 * 16);
    EXPECT_EQ(shadow.hits[0].flagWords[0], (8u << 2) | 3u);
    EXPECT_EQ(shadow.hits[1].flagWords[0], 24u << 2);
    EXPECT_EQ(alpha.preparedRecord, arena.buffer.Items() + 24);

    // A buffer long enough already is not grown again.
    ASSERT_TRUE(shadow.Run(Form::ToPoint, &arena));
    EXPECT_EQ(arena.buffer.Count(), 8u + 2 * 16);

    // Without an arena nothing is prepared and the words stay.
    Shadow bare;
    bare.environment.listed = {first};
    ASSERT_TRUE(bare.Run(Form::ToPoint));
    EXPECT_EQ(alpha.prepared, 4);
    EXPECT_EQ(bare.hits[0].flagWords[0], 3u);
    EXPECT_EQ(bare.state.hitRecord, nullptr);
}

TEST(ShadowRays, LocalDirectionsFollowTheGeometricSideUnlessShadowTight)
{
    const TintBsdf loose(1.0f, kPassThroughComponent);
    const TintBsdf tight(1.0f, kPassThroughComponent);
    const SceneModel looseModel(kCaster, AppearanceWithBsdf(loose));
    const SceneModel tightModel(kCaster | kTight, AppearanceWithBsdf(tight));
    struct Case {
        const SceneModel* model;
        const TintBsdf* bsdf;
        float localZ;
    };
    // Going up (+z) through a hit whose shading normal points down while the
    // geometric normal points up.
    for (const Case& c : {Case{&looseModel, &loose, 1.0f}, Case{&tightModel, &tight, -1.0f}}) {
        Shadow shadow;
        IntersectionRecord hit = c.model->Hit(1.0);
        hit.shadingNormal[2] = -1.0f;
        shadow.environment.listed = {hit};
        ASSERT_TRUE(shadow.Run(Form::ToPoint));
        EXPECT_EQ(c.bsdf->seenWi[2], c.localZ);
        EXPECT_EQ(c.bsdf->seenWo[2], -c.localZ);
    }
    // A target at the origin: the zero direction is not normalised.
    Shadow here;
    here.target = here.origin;
    here.environment.listed = {looseModel.Hit(0.0)};
    ASSERT_TRUE(here.Run(Form::ToPoint));
    EXPECT_EQ(loose.seenWi[0] * loose.seenWi[0] + loose.seenWi[1] * loose.seenWi[1] + loose.seenWi[2] * loose.seenWi[2],
              0.0f);
}

}  // namespace
}  // namespace mireo
