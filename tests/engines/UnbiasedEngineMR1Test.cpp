// "Unbiased Engine (MR1)": its frame (defaults, change flags, the job's
// running byte, worker initialisation, shutdown), its channels, splats,
// parameters and commands, and its copies for worker threads.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>

#include "core/object/Film.h"
#include "core/object/Variant.h"
#include "core/runtime/KernelServices.h"
#include "core/runtime/LogStream.h"
#include "core/runtime/ModuleRegistry.h"
#include "engines/UnbiasedEngineMR1.h"
#include "scene/Environment.h"
#include "scene/Scene.h"

namespace mireo {
namespace {

class RecordingLog : public LogStream {
public:
    LogStream& WriteText(const char* text) override
    {
        lines += text != nullptr ? text : "";
        return *this;
    }
    std::string lines;
};

// The least of a kernel: a log, a registry, a current scene slot and an
// environment.
class TestKernel : public KernelServices {
public:
    LogStream& GetLogStream() override { return log; }
    LogStream* PeekLogStream() override { return &log; }
    ModuleRegistry& GetModuleRegistry() override { return registry; }
    Object& EnsureCurrentScene() override
    {
        if (!scene) {
            scene.InitNew(new Scene());
        }
        return *scene;
    }
    ObjectRef& GetCurrentSceneSlot() override { return scene; }
    Object& EnsureActiveEnvironment() override { return environment; }
    bool WriteRgbImage(const String&, const RgbPixelBuffer&) override { return false; }
    bool WriteRgbaImage(const String&, const PixelImage<Rgba8Pixel>&) override { return false; }

    RecordingLog log;
    ModuleRegistry registry;
    ObjectRef scene;
    Environment environment;
};

// Another engine class, for the class checks of the worker initialisation.
class OtherEngine : public RayTracer {
public:
    String GetClassName() const override { return String("Unbiased Engine (MR2)"); }
    bool Initialize(uint32_t, uint32_t) override
    {
        ++initialised;
        return true;
    }
    int initialised = 0;
};

ObjectRef NewEngine()
{
    ObjectRef engine;
    engine.InitNew(UnbiasedEngineMR1::Create());
    return engine;
}

UnbiasedEngineMR1& Mr1(const ObjectRef& reference)
{
    return static_cast<UnbiasedEngineMR1&>(*reference);
}

Ref<RenderJob> NewJob()
{
    Ref<RenderJob> job;
    job.InitNew(new RenderJob());
    return job;
}

TEST(UnbiasedEngineMR1Test, ANewEngineReportsItsDefaults)
{
    const ObjectRef reference = NewEngine();
    UnbiasedEngineMR1& engine = Mr1(reference);
    EXPECT_EQ(engine.GetKind(), KindRayTracer);
    EXPECT_STREQ(engine.GetName().GetText(), "Unbiased Engine (MR1)");
    EXPECT_STREQ(engine.GetRevision().GetText(), "$Revision: 1720 $");
    EXPECT_EQ(engine.GetEffectiveChangeFlags(), 0xFCFFF800u);
    EXPECT_FALSE(engine.IsInitialized());
    EXPECT_EQ(engine.GetThreadingMode(), 2u);
    EXPECT_TRUE(engine.SupportsPureServer());
    uint32_t x = 0, y = 0;
    EXPECT_EQ(engine.GetSuperSampling(x, y), 2u);
    EXPECT_EQ(y, 2u);
    EXPECT_TRUE(engine.SetChangeFlags(0xFFFFFFFFu));
    EXPECT_EQ(engine.GetChangeFlags(), 0xFFFFFFFFu);
    EXPECT_EQ(engine.GetEffectiveChangeFlags(), 0xFCFFF800u);
    EXPECT_FALSE(engine.Shutdown());

    // Relight off: no light channels even when asked.
    ChannelEntryArray names;
    EXPECT_EQ(engine.GetLightCount(), 0u);
    EXPECT_EQ(engine.GetChannelNames(names).Count(), 0u);
    EXPECT_EQ(engine.GetOutputChannels(names).Count(), 0u);
    Film film;
    engine.WriteStatusLine(film);
    EXPECT_STREQ(film.engineTag, "MR1");
}

TEST(UnbiasedEngineMR1Test, TheJobsRunningByteIsTheStopSignal)
{
    const ObjectRef reference = NewEngine();
    UnbiasedEngineMR1& engine = Mr1(reference);
    // Without a job: the shared default answers, nothing is cleared.
    EXPECT_TRUE(engine.TakeChangedFlag());
    EXPECT_TRUE(engine.Message(String("Stop Tracing"), nullptr));
    EXPECT_EQ(SharedDefaultRenderJob().running, 1);
    EXPECT_TRUE(engine.SetProgressCallback(nullptr, nullptr));

    // A record that is not a render job is refused.
    Ref<PlainRefCounted> foreign;
    foreign.InitNew(new PlainRefCounted());
    EXPECT_FALSE(engine.SetControl(foreign));
    EXPECT_FALSE(engine.host.job);

    Ref<RenderJob> job = NewJob();
    EXPECT_TRUE(engine.SetControl(Ref<PlainRefCounted>(job.Get())));
    EXPECT_EQ(engine.host.job.Get(), job.Get());
    static int calls = 0;
    int token = 0;
    EXPECT_TRUE(engine.SetProgressCallback([](void*) { ++calls; }, &token));
    EXPECT_EQ(job->callbackInstalled, 1);
    EXPECT_EQ(job->progressUserData, &token);

    // Only the exact command names stop; the command works while unlisted.
    EXPECT_EQ(engine.GetMessageNames(nullptr).Count(), 0u);
    EXPECT_FALSE(engine.HasMessage(String("Stop Tracing"), nullptr));
    for (const char* wrong : {"stop tracing", "Stop Tracing ", "Stop"}) {
        EXPECT_FALSE(engine.Message(String(wrong), nullptr)) << wrong;
        EXPECT_EQ(job->running, 1);
    }
    EXPECT_TRUE(engine.Message(String("Stop Tracing Next Pass"), nullptr));
    EXPECT_EQ(job->running, 0);
    EXPECT_FALSE(engine.Message(String("Stop Tracing"), nullptr));
    // A stopped job takes no callback.
    EXPECT_FALSE(engine.SetProgressCallback(nullptr, nullptr));
    EXPECT_EQ(job->callbackInstalled, 1);

    EXPECT_TRUE(engine.SetControl(Ref<PlainRefCounted>()));
    EXPECT_FALSE(engine.host.job);
}

TEST(UnbiasedEngineMR1Test, WorkerInitialisationChecksClassesAndOrder)
{
    TestKernel kernel;
    const ObjectRef first = NewEngine();
    Mr1(first).host.kernel = &kernel;
    ObjectRefArray workers;
    EXPECT_TRUE(Mr1(first).InitializeWorkers(workers, 0));

    // One foreign element: nothing is initialised, also before it.
    workers.Append(first);
    ObjectRef other;
    other.InitNew(new OtherEngine());
    workers.Append(other);
    EXPECT_FALSE(Mr1(first).InitializeWorkers(workers, 0));
    EXPECT_FALSE(Mr1(first).IsInitialized());
    EXPECT_EQ(static_cast<OtherEngine&>(*other).initialised, 0);
    workers[1] = ObjectRef();
    EXPECT_FALSE(Mr1(first).InitializeWorkers(workers, 0));
    EXPECT_FALSE(Mr1(first).IsInitialized());

    // A thread state of another class, or none, is refused.
    Ref<EngineThreadState> state;
    EXPECT_FALSE(Mr1(first).InitializeWorker(state, 1, 0));
    static_cast<RayTracer&>(*other).CreateThreadState(state);
    EXPECT_FALSE(Mr1(first).InitializeWorker(state, 1, 0));

    // Without a camera the preparation fails, but the engine counts as
    // initialised: a second initialisation is refused with the warning.
    EXPECT_FALSE(Mr1(first).Initialize(0, 0));
    EXPECT_TRUE(Mr1(first).IsInitialized());
    EXPECT_EQ(Mr1(first).GetMessageNames(nullptr).Count(), 2u);
    EXPECT_FALSE(Mr1(first).Initialize(0, 0));
    EXPECT_NE(kernel.log.lines.find("Warning: Unbiased Engine (MR1) already initialized.\n"), std::string::npos);
    EXPECT_TRUE(Mr1(first).Shutdown());
    EXPECT_FALSE(Mr1(first).IsInitialized());
    EXPECT_EQ(Mr1(first).GetMessageNames(nullptr).Count(), 0u);
    EXPECT_FALSE(Mr1(first).Shutdown());
}

TEST(UnbiasedEngineMR1Test, OutputChannelsFollowTheSwitchesAndMasks)
{
    const ObjectRef reference = NewEngine();
    UnbiasedEngineMR1& engine = Mr1(reference);
    engine.channelsFlag = 1;
    engine.depthChannel = 1;
    engine.maskChannel = 1;
    engine.invertMaskChannel = 1;
    engine.maskIds.Append(3);
    engine.maskIds.Append(7);
    engine.maskCount = 2;
    ChannelEntryArray out;
    engine.GetOutputChannels(out);
    ASSERT_EQ(out.Count(), 3u);
    struct Expected {
        const char* name;
        uint32_t type, subtype;
    };
    const Expected expected[] = {{"Depth", 3, 3}, {"Mask #3", 3, 4}, {"Mask #7", 3, 4}};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(out[i].name.GetText(), expected[i].name);
        EXPECT_EQ(out[i].type, expected[i].type);
        EXPECT_EQ(out[i].subtype, expected[i].subtype);
    }
    // Every auxiliary switch, in order; a mask count beyond the ids is bounded.
    engine.normalChannel = engine.positionChannel = engine.uvChannel = engine.alphaChannel = 1;
    engine.objectIdChannel = engine.materialIdChannel = 1;
    engine.invertMaskChannel = 0;
    engine.maskCount = 5;
    engine.GetOutputChannels(out);
    ASSERT_EQ(out.Count(), 9u);
    const char* names[] = {"Normal", "Position", "UV", "Depth", "Alpha", "Object Id", "Material Id", "Mask #3"};
    for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_STREQ(out[i].name.GetText(), names[i]);
    }
    EXPECT_EQ(out[2].type, 5u);
    EXPECT_EQ(out[7].subtype, 0u);
}

// A private 4 x 4 film with one output channel.
struct SplatFixture {
    SplatFixture()
    {
        film.mainChannel.SetType(1, 1);
        film.mainChannel.Allocate(4, 4);
        film.outputChannels.resize(1);
        film.outputChannels[0].SetType(1, 1);
        film.outputChannels[0].Allocate(4, 4);
        engine.film = &film;
        engine.filterKind = 0;
    }
    float Main(uint32_t row, uint32_t column) { return film.mainChannel.ElementAt(row, column)[1]; }
    float Output(uint32_t row, uint32_t column) { return film.outputChannels[0].ElementAt(row, column)[1]; }

    Film film;
    UnbiasedEngineMR1 engine;
};

TEST(UnbiasedEngineMR1Test, SplatsBelowTheFloorOrNotFiniteAreDropped)
{
    SplatFixture f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const float value : {0.0f, -1.0f, nan, inf}) {
        Spectrum radiance;
        radiance.Fill(value);
        f.engine.AddSplat(1.5f, 1.5f, 1, 1, radiance);
        EXPECT_EQ(f.Main(1, 1), 0.0f) << value;
    }
    Spectrum one;
    one.Fill(1.0f);
    // Outside the film: dropped.
    f.engine.AddSplat(0.5f, 0.5f, -1, 0, one);
    f.engine.AddSplat(0.5f, 0.5f, 4, 0, one);
    f.engine.AddSplat(0.5f, 0.5f, 0, 9, one);
    // Relight and repaint off: every code goes to the main channel.
    f.engine.AddSplatToChannel(1.5f, 1.5f, 1, 1, one, RayTracer::ChannelCode(RayTracer::kOutputChannelList, 0));
    EXPECT_GT(f.Main(1, 1), 0.0f);
    EXPECT_EQ(f.Output(1, 1), 0.0f);
    // Relight on: the output code selects the output channel; an index past
    // the list is dropped.
    f.engine.relight = 1;
    const float before = f.Main(1, 1);
    f.engine.AddSplatToChannel(1.5f, 1.5f, 1, 1, one, RayTracer::ChannelCode(RayTracer::kOutputChannelList, 0));
    f.engine.AddSplatToChannel(1.5f, 1.5f, 1, 1, one, RayTracer::ChannelCode(RayTracer::kOutputChannelList, 3));
    EXPECT_GT(f.Output(1, 1) + f.Output(1, 2) + f.Output(2, 1) + f.Output(2, 2), 0.0f);
    EXPECT_EQ(f.Main(1, 1), before);
}

TEST(UnbiasedEngineMR1Test, FlushesStopOnlyAboveTheSampleLimit)
{
    struct Case {
        double weight;
        bool stops;
    };
    for (const Case c : {Case{100.0, false}, Case{100.5, true}}) {
        SplatFixture f;
        Ref<RenderJob> job = NewJob();
        f.engine.SetControl(Ref<PlainRefCounted>(job.Get()));
        f.engine.filmLock = &f.film.lock;
        f.engine.sharedSampleTotal = &f.film.sampleWeight;
        f.engine.maxSamples = 100;
        f.engine.pendingSamples = c.weight;
        f.engine.FlushFilmUpdates();
        EXPECT_EQ(f.film.sampleWeight, c.weight);
        EXPECT_EQ(job->running == 0, c.stops) << c.weight;
    }
}

TEST(UnbiasedEngineMR1Test, ParametersRoundTripAndRefuseBadValues)
{
    const ObjectRef reference = NewEngine();
    UnbiasedEngineMR1& engine = Mr1(reference);
    auto read = [&engine](const char* name) {
        Variant value;
        EXPECT_TRUE(engine.GetParameter(String(name), value, nullptr)) << name;
        return value;
    };
    auto readInteger = [&read](const char* name) {
        int32_t out = -99;
        read(name).GetInteger(out);
        return out;
    };
    auto readText = [&read](const char* name) { return std::string(read(name).GetString().GetText()); };
    auto write = [&engine](const char* name, const Variant& value) {
        return engine.SetParameter(String(name), value, nullptr);
    };

    // Depth: stored plus one, at least 1.
    EXPECT_EQ(readInteger("Max Ray Tracing Depth"), 2499);
    for (const auto& [written, back] : {std::pair{7, 7}, std::pair{0, 1}, std::pair{-5, 1}}) {
        EXPECT_TRUE(write("Max Ray Tracing Depth", Variant::FromInteger(written)));
        EXPECT_EQ(readInteger("Max Ray Tracing Depth"), back) << written;
    }
    EXPECT_FALSE(engine.HasParameter(String("Max Ray Tracing Depth"), nullptr));

    // Random seed: "Automatic" for 5489, numbers from text, others refused.
    EXPECT_EQ(engine.GetParameterType(String("Random Seed"), nullptr), 4);
    EXPECT_TRUE(write("Random Seed", Variant::FromText("42")));
    EXPECT_EQ(readInteger("Random Seed"), 42);
    EXPECT_EQ(engine.GetParameterType(String("Random Seed"), nullptr), 2);
    for (const Variant& bad : {Variant::FromText("x1"), Variant::FromText(""), Variant::FromReal(3.0f)}) {
        EXPECT_FALSE(write("Random Seed", bad));
        EXPECT_EQ(readInteger("Random Seed"), 42);
    }
    EXPECT_TRUE(write("Random Seed", Variant::FromInteger(5489)));
    EXPECT_EQ(readText("Random Seed"), "Automatic");

    // Super sampling in text and by code.
    struct Text {
        const char* written;
        bool accepted;
        const char* back;
    };
    for (const Text t : {Text{"1x1", true, "None"}, Text{"3x2", true, "3x2"}, Text{"0x0", true, "0x0"},
                         Text{"4", false, "0x0"}, Text{"None", true, "None"}}) {
        EXPECT_EQ(write("Super Sampling", Variant::FromText(t.written)), t.accepted) << t.written;
        EXPECT_EQ(readText("Super Sampling"), t.back) << t.written;
    }
    EXPECT_FALSE(write("Super Sampling", Variant::FromInteger(2)));
    struct Code {
        int32_t code;
        bool accepted;
        const char* back;
    };
    for (const Code c : {Code{0, true, "2x2"}, Code{1, true, "None"}, Code{3, true, "3x3"}, Code{2, true, "2x2"},
                         Code{4, false, "2x2"}}) {
        EXPECT_EQ(write("Antialiasing", Variant::FromInteger(c.code)), c.accepted) << c.code;
        EXPECT_EQ(readText("Super Sampling"), c.back) << c.code;
    }

    // Filtering: names or any integer; an unknown stored value fails to read.
    EXPECT_EQ(readText("Filtering"), "Combo");
    EXPECT_FALSE(write("Filtering", Variant::FromText("box")));
    EXPECT_FALSE(write("Filtering", Variant::FromReal(1.0f)));
    EXPECT_TRUE(write("Filtering", Variant::FromText("Tent")));
    EXPECT_EQ(readText("Filtering"), "Tent");
    EXPECT_TRUE(write("Filtering", Variant::FromInteger(7)));
    Variant kept = Variant::FromInteger(11);
    EXPECT_FALSE(engine.GetParameter(String("Filtering"), kept, nullptr));
    int32_t untouched = 0;
    kept.GetInteger(untouched);
    EXPECT_EQ(untouched, 11);

    // Warm up 0..2 only.
    for (const int32_t bad : {3, -1}) {
        EXPECT_FALSE(write("Warm Up", Variant::FromInteger(bad)));
    }
    EXPECT_TRUE(write("Warm Up", Variant::FromInteger(1)));
    EXPECT_EQ(readInteger("Warm Up"), 1);
    const StringArray options = engine.GetParameterOptions(String("Warm Up"), nullptr);
    ASSERT_EQ(options.Count(), 3u);
    EXPECT_STREQ(options[2].GetText(), "Detail");
    EXPECT_EQ(engine.GetParameterOptions(String("Relight"), nullptr).Count(), 0u);

    // Texts, write-only names and unknown names.
    EXPECT_TRUE(write("Image Filename", Variant::FromInteger(3)));
    EXPECT_EQ(readText("Image Filename"), "");
    EXPECT_TRUE(write("Film Filename", Variant::FromText("out.img.mireo")));
    EXPECT_EQ(readText("Film Filename"), "out.img.mireo");
    EXPECT_TRUE(write("Clay Mode", Variant::FromBoolean(true)));
    EXPECT_EQ(engine.clayMode, 1);
    EXPECT_EQ(engine.GetParameterType(String("Clay Mode"), nullptr), 0);
    EXPECT_TRUE(write("Experimental", Variant::FromReal(2.0f)));
    EXPECT_TRUE(write("Custom Seed", Variant::FromInteger(9)));
    EXPECT_EQ(engine.customSeed, 9);
    EXPECT_FALSE(write("Unknown", Variant::FromInteger(1)));
    EXPECT_FALSE(write("relight", Variant::FromBoolean(true)));
    EXPECT_EQ(engine.GetParameterNames(nullptr).Count(), 12u);
}

TEST(UnbiasedEngineMR1Test, CopyingParametersTakesTheListedOnes)
{
    const ObjectRef sourceRef = NewEngine();
    const ObjectRef targetRef = NewEngine();
    UnbiasedEngineMR1& source = Mr1(sourceRef);
    UnbiasedEngineMR1& target = Mr1(targetRef);
    source.timeLimit = 30;
    source.relight = 1;
    source.superSamplingX = 3;
    source.superSamplingY = 3;
    source.filmFilename = String("a.img.mireo");
    source.randomSeed = 77;
    source.lightTracing = 0;
    source.joinedEvaluation = 0;
    source.filterKind = 1;
    source.depthLimit = 9;
    source.customSeed = 4;
    source.depthChannel = 1;
    EXPECT_EQ(target.CopyParametersFrom(source, nullptr), 12u);
    EXPECT_EQ(target.timeLimit, 30u);
    EXPECT_EQ(target.relight, 1);
    EXPECT_EQ(target.superSamplingX, 3u);
    EXPECT_STREQ(target.filmFilename.GetText(), "a.img.mireo");
    EXPECT_EQ(target.randomSeed, 77u);
    EXPECT_EQ(target.lightTracing, 1);
    EXPECT_EQ(target.joinedEvaluation, 1);
    EXPECT_EQ(target.filterKind, 3u);
    EXPECT_EQ(target.depthLimit, 2500u);
    EXPECT_EQ(target.customSeed, -1);
    EXPECT_EQ(target.depthChannel, 0);
}

TEST(UnbiasedEngineMR1Test, ClonesShareTheRenderObjectsAndOwnTheirState)
{
    const ObjectRef sourceRef = NewEngine();
    UnbiasedEngineMR1& source = Mr1(sourceRef);
    Ref<RenderJob> job = NewJob();
    source.SetControl(Ref<PlainRefCounted>(job.Get()));
    ObjectRef tone;
    tone.InitNew(new Object());
    source.SetToneFilter(tone);
    source.timeLimit = 12;
    source.CreatePixelSampler();
    source.maskIds.Append(5);
    source.maskIds.Append(6);
    ASSERT_TRUE(source.indexArray.Reserve(10));
    source.indexArray.Append(1);
    source.hitArray.Append(IntersectionArray());
    source.hitArray[0].Append(IntersectionRecord());
    const uint32_t sourceCount = source.GetCountWord();

    ObjectRef a, b;
    source.Clone(a);
    source.Clone(b);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetCountWord(), 6u);
    EXPECT_EQ(source.GetCountWord(), sourceCount);
    UnbiasedEngineMR1& copyA = Mr1(a);
    UnbiasedEngineMR1& copyB = Mr1(b);
    EXPECT_EQ(copyA.host.job.Get(), job.Get());
    EXPECT_EQ(copyA.toneFilter.Get(), tone.Get());
    EXPECT_EQ(copyA.timeLimit, 12u);
    EXPECT_STREQ(copyA.GetName().GetText(), "Unbiased Engine (MR1)");
    // Per-thread state is the copy's own: no pixel sampler until it is
    // initialised, a reset context with a sampler of its own.
    EXPECT_FALSE(copyA.pixelSampler);
    EXPECT_NE(copyA.context.sampler.Get(), source.context.sampler.Get());
    EXPECT_NE(copyA.context.sampler.Get(), copyB.context.sampler.Get());
    EXPECT_EQ(copyA.context.environment, nullptr);
    EXPECT_FALSE(copyA.context.lightSet);
    // Arrays: own storage of exactly the source's count.
    EXPECT_NE(copyA.maskIds.Items(), source.maskIds.Items());
    EXPECT_EQ(copyA.maskIds.Count(), 2u);
    EXPECT_EQ(copyA.indexArray.Capacity(), 1u);
    ASSERT_EQ(copyA.hitArray.Count(), 1u);
    EXPECT_NE(copyA.hitArray[0].Items(), source.hitArray[0].Items());
    // Strings change independently.
    copyA.filmFilename = String("other.img.mireo");
    EXPECT_STREQ(source.filmFilename.GetText(), "temp.img.mireo");
    // A clone of a clone keeps the same parameters and shared objects.
    ObjectRef c;
    copyA.Clone(c);
    EXPECT_EQ(Mr1(c).timeLimit, 12u);
    EXPECT_EQ(Mr1(c).host.job.Get(), job.Get());
    // Two fresh copies draw the same numbers until initialised.
    EXPECT_EQ(copyA.context.sampler->NextValue(), copyB.context.sampler->NextValue());
}

TEST(UnbiasedEngineMR1Test, TwoCopiesSplatIntoOneFilmFromTwoThreads)
{
    SplatFixture shared;
    const ObjectRef sourceRef = NewEngine();
    Mr1(sourceRef).film = &shared.film;
    Mr1(sourceRef).filmLock = &shared.film.lock;
    Mr1(sourceRef).sharedSampleTotal = &shared.film.sampleWeight;
    Mr1(sourceRef).filterKind = 0;
    ObjectRef copies[2];
    for (ObjectRef& copy : copies) {
        Mr1(sourceRef).Clone(copy);
    }
    constexpr int kSplats = 20000;
    auto work = [](UnbiasedEngineMR1* engine, int column) {
        Spectrum one;
        one.Fill(1.0f);
        for (int i = 0; i < kSplats; ++i) {
            engine->pendingSamples += 0.001;
            engine->AddSplat(0.5f, 0.5f, i % 4, column, one);
        }
        engine->FlushFilmUpdates();
    };
    std::thread first(work, &Mr1(copies[0]), 0);
    std::thread second(work, &Mr1(copies[1]), 1);
    first.join();
    second.join();
    Spectrum one;
    one.Fill(1.0f);
    float xyz[3];
    one.ToXYZ(xyz);
    float total = 0.0f;
    for (uint32_t row = 0; row < 4; ++row) {
        for (uint32_t column = 0; column < 4; ++column) {
            total += shared.Main(row, column);
        }
    }
    EXPECT_NEAR(total, 2.0f * kSplats * xyz[1], 1e-3f * 2 * kSplats * xyz[1]);
    EXPECT_NEAR(shared.film.sampleWeight, 2 * kSplats * 0.001, 1e-6);
}

}  // namespace
}  // namespace mireo
