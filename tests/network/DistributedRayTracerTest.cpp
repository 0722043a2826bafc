#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/object/Film.h"
#include "core/object/Variant.h"
#include "core/runtime/KernelSettings.h"
#include "core/runtime/ModuleRegistry.h"
#include "engines/RenderJob.h"
#include "kernel/BuiltinModuleTable.h"
#include "kernel/Kernel.h"
#include "kernel/KernelStartup.h"
#include "network/DistributedRayTracer.h"
#include "network/FrameScheduler.h"
#include "network/NetworkModuleClasses.h"
#include "tests/kernel/KernelTestModules.h"
#include "tests/network/SplatEngine.h"

#include <gtest/gtest.h>

namespace mireo {
namespace {

using namespace std::chrono_literals;

std::string Text(const String& text)
{
    return text.GetText();
}

class DistributedRayTracerTest : public testing::Test {
protected:
    DistributedRayTracerTest()
    {
        log = new CapturingLog();
        kernel.SetOwnLogStream(AdoptNew(log));
        DistributedRayTracer::SetKernel(&kernel);
        tracer.InitNew(DistributedRayTracer::Create());
        job.InitNew(new RenderJob());
        job->progress.InitNew(new ProgressRecord());
        job->partStatus.InitNew(new PartStatusMap());
        job->camera.InitNew(new RectangleCamera(0, 0, 40, 24));
        job->kernel = ObjectRef(&kernel);
    }
    ~DistributedRayTracerTest() override
    {
        tracer.Release();
        DistributedRayTracer::SetKernel(nullptr);
    }

    DistributedRayTracer& Tracer() { return *tracer; }

    SplatEngine& AddEngine(uint32_t mode, float value = 1.0f, uint32_t passLimit = 3, SplatLog* splatLog = nullptr)
    {
        ObjectRef engine;
        engine.InitNew(new SplatEngine(mode, value, passLimit, splatLog));
        engine->SetName(String("#").AppendUnsigned(kernel.GetModuleList(ListRayTracers).Count()));
        kernel.AddRayTracer(engine);
        return static_cast<SplatEngine&>(*engine);
    }
    SplatEngine& EngineAt(uint32_t index) { return static_cast<SplatEngine&>(*Tracer().Engines()[index]); }

    void BindJob() { ASSERT_TRUE(Tracer().SetControl(Ref<PlainRefCounted>(job.Get()))); }
    bool Send(const char* message) { return Tracer().Message(String(message), nullptr); }
    bool Set(const char* name, const Variant& value) { return Tracer().SetParameter(String(name), value, nullptr); }
    std::string Get(const char* name)
    {
        Variant value;
        if (!Tracer().GetParameter(String(name), value, nullptr)) {
            return "<refused>";
        }
        String type, text;
        value.ToText(type, text);
        return Text(text);
    }

    Kernel kernel;
    CapturingLog* log;
    Ref<DistributedRayTracer> tracer;
    Ref<RenderJob> job;
};

TEST(DistributedRayTracerRegistration, CreatedByItsNameAndItsOldName)
{
    InstallNetworkModuleClasses();
    ModuleRegistry registry;
    EXPECT_EQ(BuiltinModuleTable::RegisterUpperRows(registry), 1u);
    const int32_t index = registry.FindClass(String("Distributed Ray Tracer"), KindRayTracer);
    ASSERT_GE(index, 0);
    EXPECT_EQ(registry.FindClass(String("Threaded Ray Tracer"), KindRayTracer), index);
    ObjectRef made;
    made.InitNew(registry.CreateObject(index));
    ASSERT_TRUE(made);
    EXPECT_EQ(Text(made->GetClassName()), "Distributed Ray Tracer");
    EXPECT_EQ(Text(made->GetRevision()), "$Revision: 1733 $");
    EXPECT_EQ(Text(made->GetName()), "Distributed Ray Tracer");
    EXPECT_EQ(made->GetKind(), KindRayTracer);
    EXPECT_EQ(static_cast<RayTracer&>(*made).GetThreadingMode(), 0u);
    // Installing the table again registers it once.
    InstallNetworkModuleClasses();
    ModuleRegistry second;
    EXPECT_EQ(BuiltinModuleTable::RegisterUpperRows(second), 1u);
}

TEST_F(DistributedRayTracerTest, TheKernelWrapsItsEngineInTheRegisteredTracer)
{
    InstallNetworkModuleClasses();
    ModuleRegistry& registry = kernel.GetModuleRegistry();
    ASSERT_EQ(BuiltinModuleTable::RegisterUpperRows(registry), 1u);
    registry.SetKernelForAll(&kernel);
    ObjectRef base;
    base.InitNew(new SplatEngine(2, 1.0f, 1));
    kernel.AddRayTracer(base);
    kernel.GetActiveModule(ListRayTracers) = base;

    ASSERT_TRUE(kernel.ConfigureThreads(3, false, false, 0, String(), false));
    const ObjectRef& active = kernel.GetActiveModule(ListRayTracers);
    ASSERT_TRUE(active);
    EXPECT_EQ(Text(active->GetClassName()), "Distributed Ray Tracer");
    Variant threads;
    ASSERT_TRUE(active->GetParameter(String("Threads"), threads, nullptr));
    EXPECT_EQ(threads.IntegerValue(), 3);
    EXPECT_EQ(log->lines, "Using 3 worker threads of Splat Engine - networking unchanged\n");
    kernel.GetModuleList(ListRayTracers).Destroy();
    kernel.GetActiveModule(ListRayTracers).Release();
}

TEST_F(DistributedRayTracerTest, ParameterTableAndOptions)
{
    std::vector<std::string> names;
    for (const String& name : Tracer().GetParameterNames(nullptr)) {
        names.push_back(Text(name));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Time Limit (sec)", "Upload Low", "Upload High", "Network Mode",
                                               "Listening Port", "Server Beacon", "Host"}));
    std::vector<std::string> options;
    for (const String& option : Tracer().GetParameterOptions(String("Network Mode"), nullptr)) {
        options.push_back(Text(option));
    }
    EXPECT_EQ(options, (std::vector<std::string>{"None", "Server", "Client", "Pure Server"}));
    EXPECT_EQ(Tracer().GetParameterOptions(String("Host"), nullptr).Count(), 0u);

    EXPECT_EQ(Get("Time Limit (sec)"), "0");
    EXPECT_EQ(Get("Upload Low"), "1");
    EXPECT_EQ(Get("Network Mode"), "None");
    EXPECT_EQ(Get("Listening Port"), "6200");
    EXPECT_EQ(Get("Host"), "127.0.0.1");
    EXPECT_EQ(Get("Threads"), "0");
    EXPECT_EQ(Get("Max Samples"), "<refused>");
    EXPECT_FALSE(Set("Threads", Variant::FromInteger(4)));
    EXPECT_FALSE(Set("No Such Parameter", Variant::FromInteger(4)));
}

TEST_F(DistributedRayTracerTest, WritingParametersConvertsOrRefuses)
{
    struct Case {
        const char* name;
        Variant value;
        bool accepted;
        const char* readBack;
    };
    const Case cases[] = {
        {"Network Mode", Variant::FromText("Pure Server"), true, "Server"},
        {"Network Mode", Variant::FromText("Client"), true, "Client"},
        {"Network Mode", Variant::FromText("Peer"), false, "Client"},
        {"Network Mode", Variant::FromInteger(1), false, "Client"},
        {"Network Mode", Variant::FromText("None"), true, "None"},
        {"Host", Variant::FromText("srv:7000"), true, "srv:7000"},
        {"Host", Variant::FromText("srv: 42"), true, "srv:42"},
        {"Host", Variant::FromText("srv"), true, "srv"},
        {"Host", Variant::FromText("other:"), false, "srv"},
        {"Host", Variant::FromText("other:x"), false, "srv"},
        {"Listening Port", Variant::FromText("no number"), true, "0"},
        {"Listening Port", Variant::FromInteger(7100), true, "7100"},
        {"Upload High", Variant::FromReal(3.7f), true, "3"},
        {"Time Limit (sec)", Variant::FromText("12"), true, "12"},
        {"Server Beacon", Variant::FromText("nothing"), true, "0"},
        {"Server Beacon", Variant::FromInteger(5), true, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " <- case");
        EXPECT_EQ(Set(c.name, c.value), c.accepted);
        EXPECT_EQ(Get(c.name), c.readBack);
    }
    EXPECT_TRUE(Set("Max Samples", Variant::FromInteger(64)));
    EXPECT_EQ(Tracer().maxSamples, 64u);
}

TEST_F(DistributedRayTracerTest, PureServerStaysUntilServerIsChosen)
{
    ASSERT_TRUE(Set("Network Mode", Variant::FromText("Pure Server")));
    EXPECT_EQ(Tracer().pureServer, 1);
    ASSERT_TRUE(Set("Network Mode", Variant::FromText("Client")));
    EXPECT_EQ(Tracer().pureServer, 1);
    ASSERT_TRUE(Set("Network Mode", Variant::FromText("Server")));
    EXPECT_EQ(Tracer().pureServer, 0);
}

TEST_F(DistributedRayTracerTest, ThreadMessagesRecordTheRequest)
{
    struct Step {
        const char* message;
        bool result;
        uint32_t target;
        int32_t request;
    };
    // The bound starts at 1.
    const Step steps[] = {
        {"Add Thread", true, 2, 0},      {"Pause Thread", true, 2, 1},   {"Pause Threads", true, 2, 2},
        {"Pause Thread", false, 2, 2},   {"Pause Threads", false, 2, 2}, {"Unpause 3", true, 2, -3},
        {"Pause Thread", false, 2, -3},  {"Unpause ", true, 2, 0},       {"Unpause -2", true, 2, 2},
        {"Unpause x", true, 2, 0},       {"Unpause", false, 2, 0},       {"Remove Thread", true, 1, 0},
        {"Remove Thread", true, 0, 0},   {"Remove Thread", false, 0, 0}, {"Pause Threads", false, 0, 0},
        {"Stop Everything", false, 0, 0}, {"add thread", false, 0, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.message);
        EXPECT_EQ(Send(step.message), step.result);
        EXPECT_EQ(Tracer().targetWorkers.load(), step.target);
        EXPECT_EQ(Tracer().pauseRequest.load(), step.request);
    }
    EXPECT_EQ(Tracer().workerCountChanged.load(), 1);
    EXPECT_EQ(Tracer().pauseChanged.load(), 1);
}

TEST_F(DistributedRayTracerTest, MessageNamesListTheStopsOnlyWhileTheJobRuns)
{
    auto names = [this] {
        std::vector<std::string> out;
        for (const String& name : Tracer().GetMessageNames(nullptr)) {
            out.push_back(Text(name));
        }
        return out;
    };
    EXPECT_EQ(names(), std::vector<std::string>{"Fill"});
    BindJob();
    EXPECT_EQ(names(), (std::vector<std::string>{"Stop Tracing", "Stop Tracing Next Pass", "Fill"}));
    EXPECT_TRUE(Send("Stop Tracing Next Pass"));
    EXPECT_EQ(job->running, 0);
    EXPECT_FALSE(Send("Stop Tracing"));  // it was no longer running
    EXPECT_EQ(names(), std::vector<std::string>{"Fill"});
}

TEST_F(DistributedRayTracerTest, FillGathersTheEnginesThatRunOnWorkers)
{
    struct Case {
        std::vector<uint32_t> modes;  // the kernel's list before the tracer
        const char* message;
        const char* networkMode;
        bool result;
        std::vector<std::string> gathered;
    };
    const std::vector<Case> cases = {
        {{2, 2, 2}, "Fill", "None", true, {"#0", "#1", "#2"}},
        {{2, 2, 2}, "Fill 2", "None", true, {"#0", "#1"}},
        {{2, 2, 2}, "Fill 1", "None", false, {"#0"}},
        {{2, 2, 2}, "Fill 1", "Client", true, {"#0"}},
        {{2, 2, 2}, "Fill 0", "None", false, {}},
        {{0, 3, 0, 3}, "Fill", "None", true, {"#1", "#3"}},
        {{2, 1, 2}, "Fill", "None", true, {"#0", "#1"}},
        {{}, "Fill", "None", false, {}},
        {{}, "Fill", "Server", true, {}},
        {{}, "Fill", "Client", false, {}},
        {{2, 2}, "Fill 5 0x12345678", "None", true, {"#0", "#1"}},
        {{2, 2}, "Fill junk", "None", true, {"#0", "#1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        kernel.GetModuleList(ListRayTracers).Destroy();
        for (uint32_t mode : c.modes) {
            AddEngine(mode);
        }
        kernel.AddRayTracer(ObjectRef(tracer.Get()));
        ASSERT_TRUE(Set("Network Mode", Variant::FromText(c.networkMode)));
        EXPECT_EQ(Send(c.message), c.result);
        std::vector<std::string> gathered;
        for (const String& name : Tracer().EngineNames()) {
            gathered.push_back(Text(name));
        }
        EXPECT_EQ(gathered, c.gathered);
        EXPECT_EQ(Tracer().Engines().Count(), c.gathered.size());
        EXPECT_EQ(Get("Threads"), std::to_string(c.gathered.size()));
    }
    kernel.GetModuleList(ListRayTracers).Destroy();
}

TEST_F(DistributedRayTracerTest, FillHonoursTheKernelItIsGiven)
{
    Kernel other;
    ObjectRef engine;
    engine.InitNew(new SplatEngine(2, 1.0f, 1));
    other.AddRayTracer(engine);
    other.AddRayTracer(ObjectRef(engine));
    AddEngine(2);
    char message[64];
    std::snprintf(message, sizeof message, "Fill 8 %p", static_cast<void*>(&other));
    // A kernel the tracer does not know is never followed: its own is read.
    EXPECT_FALSE(Send(message));
    EXPECT_EQ(Tracer().Engines().Count(), 1u);
    std::snprintf(message, sizeof message, "Fill 8 %p", static_cast<void*>(&kernel));
    EXPECT_FALSE(Send(message));
    EXPECT_EQ(Tracer().Engines().Count(), 1u);
    // The program's own kernel is one the tracer knows.
    KernelStartup::SetApplicationKernel(&other);
    std::snprintf(message, sizeof message, "Fill 8 %p", static_cast<void*>(&other));
    EXPECT_TRUE(Send(message));
    EXPECT_EQ(Tracer().Engines().Count(), 2u);
    KernelStartup::SetApplicationKernel(nullptr);
}

TEST_F(DistributedRayTracerTest, CloneCarriesTheListedParametersOnly)
{
    AddEngine(2);
    AddEngine(2);
    ASSERT_TRUE(Send("Fill"));
    ASSERT_TRUE(Set("Network Mode", Variant::FromText("Pure Server")));
    ASSERT_TRUE(Set("Host", Variant::FromText("render-box:7001")));
    ASSERT_TRUE(Set("Time Limit (sec)", Variant::FromInteger(30)));
    ASSERT_TRUE(Set("Max Samples", Variant::FromInteger(500)));
    ObjectRef copy;
    Tracer().Clone(copy);
    ASSERT_TRUE(copy);
    auto& clone = static_cast<DistributedRayTracer&>(*copy);
    EXPECT_EQ(clone.Engines().Count(), 0u);
    EXPECT_EQ(clone.EngineNames().Count(), 0u);
    EXPECT_EQ(Text(clone.GetName()), "Distributed Ray Tracer");  // no label: the class name
    EXPECT_EQ(clone.networkMode, 1u);
    EXPECT_EQ(clone.pureServer, 0);
    EXPECT_EQ(Text(clone.host), "render-box");
    EXPECT_EQ(clone.hostPort, 7001u);
    EXPECT_EQ(clone.timeLimit, 30u);
    EXPECT_EQ(clone.maxSamples, 0u);
}

TEST_F(DistributedRayTracerTest, QueriesGoToTheBaseEngine)
{
    uint32_t width = 7, height = 9;
    EXPECT_FALSE(Tracer().GetTileSize(width, height));
    EXPECT_EQ(width, 7u);
    bool flag = true;
    EXPECT_FALSE(Tracer().QueryFlag(flag));
    EXPECT_FALSE(flag);
    EXPECT_EQ(Tracer().GetLightCount(), 0u);
    EXPECT_TRUE(Tracer().SetSharedMode(true));

    SplatEngine& engine = AddEngine(3);
    engine.tileWidth = 16;
    engine.tileHeight = 8;
    AddEngine(3);
    ASSERT_TRUE(Send("Fill"));
    EXPECT_TRUE(Tracer().GetTileSize(width, height));
    EXPECT_EQ(width, 16u);
    EXPECT_EQ(height, 8u);
    EXPECT_FALSE(Tracer().SetSharedMode(true));
}

TEST_F(DistributedRayTracerTest, InitializeTwiceWarnsAndShutdownAllowsItAgain)
{
    AddEngine(2);
    AddEngine(2);
    ASSERT_TRUE(Send("Fill"));
    BindJob();
    EXPECT_TRUE(Tracer().Initialize(0, 5));
    EXPECT_TRUE(Tracer().IsInitialized());
    EXPECT_EQ(EngineAt(1).seedBase, 5u);
    // The engines stay as they are while the tracer is initialised.
    EXPECT_FALSE(Send("Fill 1"));
    EXPECT_EQ(Tracer().Engines().Count(), 2u);
    log->lines.clear();
    EXPECT_FALSE(Tracer().Initialize(0, 0));
    EXPECT_EQ(log->lines, "Warning: Distributed ray tracer already initialized.\n");
    EXPECT_TRUE(Tracer().Shutdown());
    EXPECT_FALSE(Tracer().Shutdown());
    EXPECT_EQ(EngineAt(0).shutdowns, 1u);
    EXPECT_TRUE(Tracer().Initialize(0, 0));
    EXPECT_EQ(EngineAt(0).initializations, 2u);
    EXPECT_TRUE(Tracer().Shutdown());
}

TEST_F(DistributedRayTracerTest, SetupRefusesEnginesThatCannotRunOnWorkers)
{
    // Mode 1 needs a network role.
    AddEngine(1);
    ASSERT_TRUE(Set("Network Mode", Variant::FromText("Client")));
    ASSERT_TRUE(Send("Fill"));
    ASSERT_TRUE(Set("Network Mode", Variant::FromText("None")));
    BindJob();
    Film film;
    EXPECT_FALSE(Tracer().Render(film));
    EXPECT_EQ(log->lines, "Error: Base ray tracer module #0 does not support multi threading.\n");
    EXPECT_FALSE(Tracer().IsInitialized());

    kernel.GetModuleList(ListRayTracers).Destroy();
    Send("Fill");
    log->lines.clear();
    EXPECT_FALSE(Tracer().Setup(0));
    EXPECT_EQ(log->lines, "Error: No base ray tracing or server job has been defined.\n");
}

TEST_F(DistributedRayTracerTest, ChangeFlagsReachEveryEngineWithoutTheModeBits)
{
    struct FlagEngine : SplatEngine {
        using SplatEngine::SplatEngine;
        bool SetChangeFlags(uint32_t mask) override
        {
            given = mask;
            return true;
        }
        uint32_t GetEffectiveChangeFlags() const override { return given & RayTracer::kReportedChanges; }
        uint32_t given = 0;
    };
    for (int i = 0; i < 2; ++i) {
        ObjectRef engine;
        engine.InitNew(new FlagEngine(2, 1.0f, 1));
        kernel.AddRayTracer(engine);
    }
    ASSERT_TRUE(Send("Fill"));
    EXPECT_TRUE(Tracer().SetChangeFlags(0xFFFFF800u));
    EXPECT_EQ(Tracer().GetChangeFlags(), 0xFFFFF800u);
    EXPECT_EQ(Tracer().GetEffectiveChangeFlags(), 0xFCFFF800u);
    EXPECT_EQ(static_cast<FlagEngine&>(*Tracer().Engines()[1]).given, 0xFFFFF800u);
    Tracer().ReleaseReferences();
    EXPECT_EQ(Tracer().GetEffectiveChangeFlags(), 0u);
    EXPECT_EQ(Tracer().GetChangeFlags(), 0xFFFFF800u);
    EXPECT_EQ(Tracer().WorkerRecordCount(), 0u);
}

TEST_F(DistributedRayTracerTest, RenderWithoutEnginesDoesNothing)
{
    Film film;
    EXPECT_TRUE(Tracer().Render(film));
    EXPECT_FALSE(Tracer().IsInitialized());
    EXPECT_EQ(film.valid, 0);
}

TEST_F(DistributedRayTracerTest, WorkersMergeWholePassesIntoOneFilm)
{
    // Four workers of different values and pass counts: the film holds
    // exactly the sum of what every pass added.
    const float values[] = {1.0f, 2.0f, 4.0f, 8.0f};
    const uint32_t passes[] = {5, 3, 7, 2};
    for (uint32_t i = 0; i < 4; ++i) {
        AddEngine(2, values[i], passes[i]);
    }
    ASSERT_TRUE(Send("Fill"));
    BindJob();
    Film film;
    ASSERT_TRUE(Tracer().Render(film));

    float expected = 0.0f;
    double weight = 0.0;
    for (uint32_t i = 0; i < 4; ++i) {
        expected += values[i] * float(passes[i]);
        weight += passes[i];
        EXPECT_EQ(EngineAt(i).passes.load(), passes[i]);
        EXPECT_EQ(EngineAt(i).shutdowns, 1u);
    }
    ASSERT_EQ(film.mainChannel.data.size(), 40u * 24u * 3u);
    for (float element : film.mainChannel.data) {
        ASSERT_EQ(element, expected);
    }
    EXPECT_EQ(film.sampleWeight, weight);
    EXPECT_EQ(film.threadCount, 4u);
    EXPECT_EQ(film.statistics.timerStart, 0u);
    EXPECT_FALSE(Tracer().IsInitialized());
    EXPECT_EQ(Tracer().WorkerRecordCount(), 0u);
    EXPECT_EQ(job->progress->threads, 0u);
    EXPECT_EQ(job->progress->stage, 0u);
}

TEST_F(DistributedRayTracerTest, ResumedFilmGivesNewWorkersLaterIndices)
{
    AddEngine(2, 1.0f, 1);
    AddEngine(2, 1.0f, 1);
    ASSERT_TRUE(Send("Fill"));
    BindJob();
    Film film;
    ASSERT_TRUE(Tracer().Render(film));
    EXPECT_EQ(EngineAt(0).seedBase, 0u);
    film.restart = 0;
    film.threadCount = 8;
    ASSERT_TRUE(Tracer().Render(film));
    EXPECT_EQ(EngineAt(1).seedBase, 8u);
    EXPECT_EQ(film.threadCount, 10u);
}

TEST_F(DistributedRayTracerTest, RenderFailsWithoutAnImageOrWhenEveryWorkerFails)
{
    AddEngine(2, 1.0f, 1).failRender = true;
    AddEngine(2, 1.0f, 1).failRender = true;
    ASSERT_TRUE(Send("Fill"));
    BindJob();
    Film film;
    EXPECT_FALSE(Tracer().Render(film));
    EXPECT_FALSE(Tracer().IsInitialized());

    // One good worker is enough.
    EngineAt(1).failRender = false;
    EngineAt(1).passes = 0;
    EXPECT_TRUE(Tracer().Render(film));

    static_cast<RectangleCamera&>(*job->camera).x1 = 0;
    EXPECT_FALSE(Tracer().Render(film));
    EXPECT_FALSE(Tracer().IsInitialized());

    // A job stopped before the workers start: nothing rendered, true.
    static_cast<RectangleCamera&>(*job->camera).x1 = 40;
    job->running = 0;
    EngineAt(1).passes = 0;
    EXPECT_TRUE(Tracer().Render(film));
    EXPECT_EQ(EngineAt(1).passes.load(), 0u);
}

TEST_F(DistributedRayTracerTest, StopEndsAnOpenEndedRenderWithoutHanging)
{
    for (int i = 0; i < 3; ++i) {
        AddEngine(2, 1.0f, 0);
    }
    ASSERT_TRUE(Send("Fill"));
    BindJob();
    Film film;
    std::thread stopper([this] {
        while (EngineAt(2).passes.load() < 3 || Tracer().targetWorkers.load() != 3) {
            std::this_thread::sleep_for(1ms);
        }
        // "Add Thread" only raises the pause bound.
        EXPECT_TRUE(Send("Add Thread"));
        std::this_thread::sleep_for(10ms);
        EXPECT_EQ(Tracer().targetWorkers.load(), 4u);
        EXPECT_EQ(Tracer().runningWorkers.load(), 3u);
        EXPECT_EQ(Tracer().WorkerRecordCount(), 3u);
        EXPECT_TRUE(Send("Stop Tracing"));
    });
    EXPECT_TRUE(Tracer().Render(film));
    stopper.join();
    EXPECT_EQ(job->running, 0);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(EngineAt(i).stop.load());
    }
    // Whole passes only: every element holds the number of passes merged.
    EXPECT_EQ(double(film.mainChannel.data[0]), film.sampleWeight);
}

TEST_F(DistributedRayTracerTest, TimeLimitStopsTheRender)
{
    AddEngine(2, 1.0f, 0);
    AddEngine(2, 1.0f, 0);
    ASSERT_TRUE(Send("Fill"));
    ASSERT_TRUE(Set("Time Limit (sec)", Variant::FromInteger(1)));
    BindJob();
    Film film;
    EXPECT_TRUE(Tracer().Render(film));
    EXPECT_EQ(job->running, 0);
    EXPECT_GE(Tracer().renderEndTime - Tracer().renderStartTime, 1);
}

TEST_F(DistributedRayTracerTest, PausedWorkersWaitUntilUnpaused)
{
    for (int i = 0; i < 3; ++i) {
        AddEngine(2, 1.0f, 0);
    }
    ASSERT_TRUE(Send("Fill"));
    BindJob();
    Film film;
    std::thread controller([this] {
        // The render loop counts with the workers once it runs.
        while (EngineAt(0).passes.load() < 2 || Tracer().targetWorkers.load() != 3) {
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_TRUE(Send("Pause Threads"));
        // Every worker takes its token at its next callback and sleeps.
        while (Tracer().PauseTokens() != 0 || EngineAt(2).callback.load() == nullptr) {
            std::this_thread::sleep_for(1ms);
        }
        uint32_t before[3];
        for (uint32_t i = 0; i < 3; ++i) {
            before[i] = EngineAt(i).passes.load();
        }
        std::this_thread::sleep_for(50ms);
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(EngineAt(i).passes.load(), before[i]) << "worker " << i << " should be paused";
        }
        // Two run again, one stays paused.
        EXPECT_TRUE(Send("Unpause 2"));
        const uint32_t pausedTotal = before[0] + before[1] + before[2];
        while (EngineAt(0).passes.load() + EngineAt(1).passes.load() + EngineAt(2).passes.load() <
               pausedTotal + 6) {
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_TRUE(Send("Stop Tracing"));
    });
    EXPECT_TRUE(Tracer().Render(film));
    controller.join();
    EXPECT_EQ(Tracer().PauseTokens(), 0u);
}

TEST_F(DistributedRayTracerTest, PauseWorkersLeavesTokensWhenTheCountIsTooLarge)
{
    AddEngine(2);
    ASSERT_TRUE(Set("Network Mode", Variant::FromText("Client")));
    ASSERT_TRUE(Send("Fill"));
    Tracer().PauseWorkers(5);
    EXPECT_EQ(Tracer().PauseTokens(), 5u);
    EXPECT_EQ(EngineAt(0).callback.load(), nullptr);
    Tracer().PauseWorkers(0);
    EXPECT_EQ(Tracer().PauseTokens(), 0u);
    // A worker that finds no token does not wait.
    DistributedRayTracer::WaitIfPaused(tracer.Get());
    EXPECT_TRUE(Tracer().StopTracing());  // the shared default job reads as running
}

TEST_F(DistributedRayTracerTest, PartsAreRenderedOnceEachAcrossWorkers)
{
    for (uint32_t passCount : {1u, 3u}) {
        SCOPED_TRACE(passCount);
        kernel.GetModuleList(ListRayTracers).Destroy();
        SplatLog splatLog;
        for (int i = 0; i < 4; ++i) {
            SplatEngine& engine = AddEngine(3, 1.0f, 0, &splatLog);
            engine.tileWidth = 8;
            engine.tileHeight = 8;
            engine.passCount = passCount;
        }
        ASSERT_TRUE(Send("Fill"));
        job->running = 1;
        BindJob();
        Film film;
        ASSERT_TRUE(Tracer().Render(film));

        // 40 x 24 in 8 x 8 parts: 15 parts, each once per pass.
        std::multiset<std::tuple<uint32_t, uint32_t, uint32_t>> rendered;
        for (const RenderedRegion& region : splatLog.regions) {
            rendered.insert({region.left, region.top, region.pass});
        }
        EXPECT_EQ(splatLog.regions.size(), 15u * passCount);
        for (const auto& part : rendered) {
            EXPECT_EQ(rendered.count(part), 1u);
        }
        for (float element : film.mainChannel.data) {
            ASSERT_EQ(element, float(passCount));
        }
        // A part worker that ran out of parts stops every engine.
        EXPECT_TRUE(EngineAt(3).stop.load());
        // The last pass's parts were marked finished.
        EXPECT_EQ(job->partStatus->stateCounts[3].load(), 15u);
    }
}

TEST_F(DistributedRayTracerTest, TheBatchFrameThreadEndsTheRenderWhenAllFramesAreDone)
{
    AddEngine(2, 1.0f, 0);
    AddEngine(2, 1.0f, 0);
    ASSERT_TRUE(Send("Fill"));
    BindJob();
    FrameScheduler frames;
    frames.Reset(2, nullptr);
    RenderServerThread frameThread;
    frameThread.frameScheduler = &frames;
    frameThread.listenerMode = 1;
    frameThread.running = true;  // stands for a running listener
    Tracer().batchFrameThread = &frameThread;
    Film film;
    std::thread batch([this, &frames] {
        while (EngineAt(0).passes.load() < 2) {
            std::this_thread::sleep_for(1ms);
        }
        frames.FrameDone(0);
        frames.FrameDone(1);
    });
    EXPECT_TRUE(Tracer().Render(film));
    batch.join();
    EXPECT_EQ(job->running, 0);
    frameThread.running = false;
    Tracer().batchFrameThread = nullptr;
}

TEST_F(DistributedRayTracerTest, PrepareProjectNeedsASessionFolderAndRunsOnce)
{
    const String saved = GetSessionFolder();
    SetSessionFolder(String());
    BindJob();
    job->progress->stage = 9;
    EXPECT_FALSE(Send("Prepare Project"));
    EXPECT_EQ(Tracer().projectPrepared, 0);
    EXPECT_EQ(job->progress->stage, 9u);  // the stage before is shown again
    Tracer().projectPrepared = 1;
    EXPECT_TRUE(Send("Prepare Project"));
    SetSessionFolder(saved);
}

TEST_F(DistributedRayTracerTest, ProgressShowsTheWorkersAndTheStage)
{
    AddEngine(2, 1.0f, 0);
    AddEngine(2, 1.0f, 0);
    ASSERT_TRUE(Send("Fill"));
    BindJob();
    Film film;
    std::string during;
    std::thread watcher([this, &during] {
        while (EngineAt(1).passes.load() < 2) {
            std::this_thread::sleep_for(1ms);
        }
        while (job->progress->threads != 2) {
            std::this_thread::sleep_for(1ms);
        }
        String line;
        job->progress->FormatLine(line);
        during = Text(line);
        Send("Stop Tracing");
    });
    EXPECT_TRUE(Tracer().Render(film));
    watcher.join();
    EXPECT_EQ(during, "Synchronizing (Threads: 2)");
    String line;
    job->progress->FormatLine(line);
    EXPECT_EQ(Text(line), " (Threads: 0)");
}

}  // namespace
}  // namespace mireo
