#include "core/object/RayTracer.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/object/Film.h"

namespace mireo {
namespace {

class ClayRayTracer : public RayTracer {
public:
    String GetClassName() const override { return String("Clay Ray Tracer"); }
};

// An engine with light channels; the third name throws when asked to.
class RelightEngine : public RayTracer {
public:
    bool throwAtThird = false;
    uint32_t GetLightCount() override { return 3; }
    uint32_t GetFilmChannelType() override { return 5; }
    String GetLightName(uint32_t index) override
    {
        if (throwAtThird && index == 2) {
            throw std::runtime_error("no name");
        }
        return String("Light ").AppendUnsigned(index);
    }
};

TEST(RayTracerTest, BaseAnswers)
{
    RayTracer engine;
    EXPECT_EQ(engine.GetKind(), KindRayTracer);
    EXPECT_STREQ(engine.GetClassName().GetText(), "Ray Tracer");
    uint32_t current = 9, x = 0, y = 0;
    EXPECT_EQ(engine.GetPassState(current), 1u);
    EXPECT_EQ(current, 0u);
    EXPECT_EQ(engine.GetSuperSampling(x, y), 1u);
    EXPECT_EQ(x, 1u);
    EXPECT_EQ(y, 1u);
    bool flag = true;
    EXPECT_FALSE(engine.QueryFlag(flag));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(engine.InitializeWorker(Ref<EngineThreadState>(), 2, 7));

    Spectrum a, b, c;
    a.Fill(3.0f);
    b.Fill(3.0f);
    c.Fill(3.0f);
    EXPECT_EQ(engine.TraceRayChannels(nullptr, nullptr, a, b, c), 0u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(a.values[i], 0.0f);
        EXPECT_EQ(b.values[i], 0.0f);
        EXPECT_EQ(c.values[i], 0.0f);
    }
}

TEST(RayTracerTest, ThreadStatePointsBackAtItsEngine)
{
    RayTracer engine;
    Ref<EngineThreadState> state;
    engine.CreateThreadState(state);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->engine, &engine);
    EXPECT_EQ(state->GetCountWord(), 6u);
}

TEST(RayTracerTest, ChannelNamesListEveryLight)
{
    ChannelEntryArray names;
    RayTracer().GetChannelNames(names);
    EXPECT_EQ(names.Count(), 0u);
    EXPECT_EQ(names.Items(), nullptr);

    RelightEngine engine;
    engine.GetChannelNames(names);
    ASSERT_EQ(names.Count(), 3u);
    EXPECT_STREQ(names[2].name.GetText(), "Light 2");
    EXPECT_EQ(names[0].type, 5u);
    EXPECT_EQ(names[1].subtype, 1u);

    // A failure while the list fills leaves no partly filled list.
    engine.throwAtThird = true;
    EXPECT_THROW(engine.GetChannelNames(names), std::runtime_error);
    EXPECT_EQ(names.Count(), 0u);
    EXPECT_EQ(names.Items(), nullptr);
}

TEST(RayTracerTest, StatusLineTagsTheFilm)
{
    Film film;
    film.statistics.causticPhotons = 5;
    ClayRayTracer().WriteStatusLine(film);
    EXPECT_STREQ(film.engineTag, "Cla");
    EXPECT_EQ(film.statistics.finalGatheringSamples, 0u);
    EXPECT_EQ(film.statistics.irradianceShare, 0.0f);
    EXPECT_EQ(film.statistics.fieldMapPhotons, 0u);
    EXPECT_EQ(film.statistics.causticPhotons, 0u);
    film.SetEngineInfo("AB", 1, 0.5f, 2, 3);
    EXPECT_STREQ(film.engineTag, "AB");
    film.SetEngineInfo(nullptr, 0, 0.0f, 0, 0);
    EXPECT_STREQ(film.engineTag, "");
}

TEST(RayTracerTest, NullEngine)
{
    ObjectRef slot;
    EnsureNullRayTracer(slot);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->GetKind(), KindRayTracer);
    EXPECT_STREQ(slot->GetClassName().GetText(), "Ray Tracer");
    EXPECT_EQ(slot->GetCountWord(), 6u);

    ObjectRef held;
    held.InitNew(new ClayRayTracer());
    Object* engine = held.Get();
    EnsureNullRayTracer(held);
    EXPECT_EQ(held.Get(), engine);
    EXPECT_EQ(engine->GetCountWord(), 6u);

    ObjectRef empty;
    RayTracer& shared = OrDefault<RayTracer>(empty);
    EXPECT_EQ(&shared, &SharedNullRayTracer());
    EXPECT_FALSE(shared.toneFilter);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(RayTracerTest, FiltersAreReleasedWithTheEngine)
{
    ObjectRef tone, range;
    tone.InitNew(new Object());
    range.InitNew(new Object());
    {
        ObjectRef engine;
        engine.InitNew(new RayTracer());
        auto& tracer = static_cast<RayTracer&>(*engine);
        EXPECT_TRUE(tracer.SetToneFilter(tone));
        EXPECT_TRUE(tracer.SetRangeFilter(range));
        EXPECT_EQ(tone->GetCountWord(), 10u);
    }
    EXPECT_EQ(tone->GetCountWord(), 6u);
    EXPECT_EQ(range->GetCountWord(), 6u);
}

}  // namespace
}  // namespace mireo
