#include <string>
#include <vector>

#include "core/foundation/Thread.h"
#include "kernel/Kernel.h"
#include "tests/kernel/KernelTestModules.h"
#include "tests/CaseText.h"

#include <gtest/gtest.h>

namespace mireo {
namespace {

class ConfigureThreadsTest : public testing::Test {
protected:
    ConfigureThreadsTest()
    {
        log = new CapturingLog();
        kernel.SetOwnLogStream(AdoptNew(log));
        Register<TestDistributed, kDistributed, KindRayTracer>(kernel);
    }

    TestEngine& AddEngine(const char* className, uint32_t renderMode)
    {
        ObjectRef engine;
        engine.InitNew(new TestEngine(className, renderMode));
        kernel.AddRayTracer(engine);
        kernel.GetActiveModule(ListRayTracers) = engine;
        return As<TestEngine>(engine);
    }

    std::vector<std::string> EngineNames() const
    {
        std::vector<std::string> names;
        for (const ObjectRef& engine : kernel.GetModuleList(ListRayTracers)) {
            names.push_back(NameOf(engine));
        }
        return names;
    }

    TestDistributed& Distributed() { return As<TestDistributed>(kernel.GetActiveModule(ListRayTracers)); }

    Kernel kernel;
    CapturingLog* log;
};

TEST_F(ConfigureThreadsTest, EveryProcessorGetsAClonedWorker)
{
    AddEngine(kUnbiasedMr1, 2).SetParameter(String("Max Samples"), Variant::FromReal(64.0f), nullptr);
    EXPECT_TRUE(kernel.ConfigureThreads(0, false, false, 0, String(), false));
    const uint32_t processors = GetProcessorCount();
    std::vector<std::string> expected;
    for (uint32_t i = 0; i < processors; ++i) {
        expected.push_back("#" + std::to_string(i));
    }
    expected.push_back(kDistributed);
    EXPECT_EQ(EngineNames(), expected);
    EXPECT_EQ(ClassOf(kernel.GetActiveModule(ListRayTracers)), kDistributed);
    EXPECT_EQ(Distributed().workers, processors);
    EXPECT_FLOAT_EQ(As<TestEngine>(kernel.GetModuleList(ListRayTracers)[0]).Real("Max Samples"), 64.0f);
    EXPECT_FALSE(Distributed().Has("Network Mode"));
    EXPECT_EQ(log->lines, "Using " + std::to_string(processors) + " worker threads of " + kUnbiasedMr1 +
                              " - networking unchanged\n");
}

TEST_F(ConfigureThreadsTest, OneThreadWithoutNetworkChangesNothing)
{
    TestEngine& engine = AddEngine(kUnbiasedMr1, 2);
    EXPECT_TRUE(kernel.ConfigureThreads(1, false, false, 6200, String(), false));
    EXPECT_EQ(EngineNames(), std::vector<std::string>{kUnbiasedMr1});
    EXPECT_EQ(&As<TestEngine>(kernel.GetActiveModule(ListRayTracers)), &engine);
    EXPECT_EQ(log->lines, "");
}

TEST_F(ConfigureThreadsTest, SingleThreadEnginesStayAlone)
{
    TestEngine& clay = AddEngine(kClay, 0);
    EXPECT_TRUE(kernel.ConfigureThreads(8, false, false, 0, String(), false));
    EXPECT_EQ(&As<TestEngine>(kernel.GetActiveModule(ListRayTracers)), &clay);
    EXPECT_EQ(kernel.GetModuleList(ListRayTracers).Count(), 1u);
    EXPECT_EQ(log->lines, "Warning: Multithreading is not supported by Clay Ray Tracer - switching to single thread.\n");
    log->lines.clear();
    EXPECT_TRUE(kernel.ConfigureThreads(8, false, false, 0, String(), true));
    EXPECT_EQ(log->lines, "");
}

struct RoleCase {
    const char* name;
    int32_t threads;
    bool pureServer;
    int32_t port;
    const char* host;
    std::vector<std::string> parameters;  // in the order set
    const char* mode;
    const char* logEnd;
};
void PrintTo(const RoleCase& c, std::ostream* os) { *os << CaseText(c.name); }

class NetworkRoleTest : public ConfigureThreadsTest, public testing::WithParamInterface<RoleCase> {};

TEST_P(NetworkRoleTest, TheRoleIsSetInOrder)
{
    const RoleCase& c = GetParam();
    AddEngine(kUnbiasedMr2, 2);
    EXPECT_TRUE(kernel.ConfigureThreads(c.threads, true, c.pureServer, c.port, String(c.host), false));
    EXPECT_EQ(Distributed().order, c.parameters);
    EXPECT_EQ(Distributed().Text("Network Mode"), c.mode);
    const std::string start = "Using " + std::to_string(c.threads) + " worker threads of " + kUnbiasedMr2 + " - ";
    EXPECT_EQ(log->lines, start + c.logEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Roles, NetworkRoleTest,
    testing::Values(RoleCase{"Client", 4, false, 6200, "10.0.0.5", {"Host", "Listening Port", "Network Mode"},
                             "Client", "network in client mode (host:10.0.0.5)\n"},
                    RoleCase{"Server", 2, false, 6200, "", {"Listening Port", "Network Mode"}, "Server",
                             "network in server mode (port:6200)\n"},
                    RoleCase{"PureServer", 2, true, 7000, "", {"Listening Port", "Network Mode"}, "Pure Server",
                             "network in server mode (port:7000)\n"},
                    RoleCase{"NoPort", 4, false, 0, "10.0.0.5", {"Network Mode"}, "None", "no networking\n"}),
    [](const testing::TestParamInfo<RoleCase>& info) { return info.param.name; });

TEST_F(ConfigureThreadsTest, ARefusedFillPutsTheEngineBackAlone)
{
    TestEngine& engine = AddEngine(kUnbiasedMr1, 2);
    EXPECT_TRUE(kernel.ConfigureThreads(1, true, false, 0, String(), false));
    EXPECT_EQ(EngineNames(), std::vector<std::string>{kUnbiasedMr1});
    EXPECT_EQ(&As<TestEngine>(kernel.GetActiveModule(ListRayTracers)), &engine);
    EXPECT_EQ(log->lines, "");
}

TEST_F(ConfigureThreadsTest, ARebuildStartsFromTheFirstWorkerAndKeepsTheRole)
{
    AddEngine(kUnbiasedMr1, 2);
    ASSERT_TRUE(kernel.ConfigureThreads(3, true, false, 7000, String(), true));
    ASSERT_EQ(Distributed().workers, 3u);

    // The same count without network changes nothing.
    const ObjectRef first = kernel.GetActiveModule(ListRayTracers);
    EXPECT_TRUE(kernel.ConfigureThreads(3, false, false, 0, String(), false));
    EXPECT_TRUE(kernel.ConfigureThreads(-1, false, false, 0, String(), false));
    EXPECT_EQ(kernel.GetActiveModule(ListRayTracers), first);

    EXPECT_TRUE(kernel.ConfigureThreads(2, false, false, 0, String(), false));
    EXPECT_NE(kernel.GetActiveModule(ListRayTracers), first);
    EXPECT_EQ(EngineNames(), (std::vector<std::string>{"#0", "#1", kDistributed}));
    EXPECT_EQ(Distributed().Text("Network Mode"), "Server");
    EXPECT_EQ(log->lines, std::string("Using 2 worker threads of ") + kUnbiasedMr1 + " - networking unchanged\n");
}

TEST_F(ConfigureThreadsTest, NothingToConfigure)
{
    EXPECT_FALSE(kernel.ConfigureThreads(4, false, false, 0, String(), false));

    ObjectRef distributed;
    distributed.InitNew(new TestDistributed());
    kernel.AddRayTracer(distributed);
    EXPECT_FALSE(kernel.ConfigureThreads(4, false, false, 0, String(), false));

    Kernel unregistered;
    ObjectRef engine;
    engine.InitNew(new TestEngine(kUnbiasedMr1));
    unregistered.AddRayTracer(engine);
    EXPECT_FALSE(unregistered.ConfigureThreads(4, false, false, 0, String(), false));
    EXPECT_EQ(unregistered.GetModuleList(ListRayTracers).Count(), 1u);
    EXPECT_EQ(unregistered.GetActiveModule(ListRayTracers), engine);
}

}  // namespace
}  // namespace mireo
