#include "core/object/RayTracer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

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

// Records the workers it was initialised as.
class CountingEngine : public RayTracer {
public:
    explicit CountingEngine(bool answer) : answer_(answer) {}
    bool Initialize(uint32_t index, uint32_t seedBase) override
    {
        calls.push_back({index, seedBase});
        return answer_;
    }
    std::vector<std::pair<uint32_t, uint32_t>> calls;

private:
    bool answer_;
};

TEST(RayTracerTest, BaseInitialisesEveryWorkerInOrderEvenAfterAFailure)
{
    RayTracer host;
    ObjectRefArray workers;
    EXPECT_TRUE(host.InitializeWorkers(workers, 4));

    std::vector<CountingEngine*> engines;
    for (const bool answer : {true, false, true}) {
        ObjectRef worker;
        worker.InitNew(new CountingEngine(answer));
        engines.push_back(static_cast<CountingEngine*>(worker.Get()));
        workers.Append(worker);
    }
    workers.Append(ObjectRef());  // an empty element
    ObjectRef other;
    other.InitNew(new Object());
    workers.Append(other);  // not an engine
    EXPECT_FALSE(host.InitializeWorkers(workers, 4));
    for (uint32_t i = 0; i < engines.size(); ++i) {
        ASSERT_EQ(engines[i]->calls.size(), 1u);
        EXPECT_EQ(engines[i]->calls[0], std::make_pair(i, 4u));
    }
    workers.SetCount(3);
    workers[1].Release();
    workers[1].InitNew(new CountingEngine(true));
    EXPECT_TRUE(host.InitializeWorkers(workers, 0));
}

TEST(RayTracerTest, OperationsOfOtherEnginesAnswerTheBaseResults)
{
    RayTracer engine;
    Film film;
    ObjectRefArray none;
    EXPECT_FALSE(engine.IsInitialized());
    EXPECT_FALSE(engine.SetControl(Ref<PlainRefCounted>()));
    EXPECT_FALSE(engine.SetRefreshListener(Ref<RefreshListener>()));
    EXPECT_EQ(engine.GetThreadingMode(), 0u);
    EXPECT_TRUE(engine.SupportsPureServer());
    EXPECT_EQ(engine.MapIndex(17), 17u);
    Spectrum result;
    EXPECT_EQ(engine.TracePixel(1, 2, result), 0u);
    EXPECT_FALSE(engine.RenderPass(film, nullptr));
    EXPECT_FALSE(engine.Render(film));
    EXPECT_FALSE(engine.RenderDevices(film, 1));
    uint32_t passes = 7, width = 9, height = 11;
    EXPECT_FALSE(engine.RenderRegion(film, 0, 0, 4, 4, passes, nullptr, 0));
    EXPECT_TRUE(engine.Precompute(none, 0));
    EXPECT_TRUE(engine.PrecomputeWorker(0));
    EXPECT_FALSE(engine.ConfigureWorkers(none, film));
    ChannelEntryArray channels;
    channels.SetCount(0);
    EXPECT_EQ(engine.GetOutputChannels(channels).Count(), 0u);
    EXPECT_EQ(engine.GetPreparedWeight(), 0.0);
    EXPECT_FALSE(engine.GetPassResolution(width, height));
    EXPECT_EQ(width, 9u);
    EXPECT_EQ(height, 11u);
    EXPECT_FALSE(engine.GetTileSize(width, height));
    EXPECT_FALSE(engine.GetPartGrid(width, height));
    EXPECT_FALSE(engine.FetchFilm(film));
    EXPECT_FALSE(engine.DeviceRequest(nullptr, 0.0, 0.0, 0));
    EXPECT_FALSE(engine.LoadCacheFile(0, String("a")));
    EXPECT_FALSE(engine.SaveMapFile(1, String("b")));
    EXPECT_FALSE(engine.NeedsMapFile(1));
    EXPECT_FALSE(engine.SetClientMode(true, false));
    EXPECT_TRUE(engine.GetRequiredEnvironment().IsEmpty());

    // Channel codes: list in bits 24 to 30, index in bits 0 to 23.
    constexpr uint32_t code = RayTracer::ChannelCode(RayTracer::kOutputChannelList, 5);
    static_assert(code == 0x02000005u);
    static_assert(RayTracer::ChannelList(code) == 2u && RayTracer::ChannelIndex(code) == 5u);
}

}  // namespace
}  // namespace mireo
