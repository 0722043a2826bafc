#include <string>

#include "engines/ProgressRecord.h"

#include <gtest/gtest.h>

namespace mireo {
namespace {

struct LineCase {
    uint32_t stage;
    float samplesPerPixel;
    uint16_t superX, superY;
    uint32_t threads, devices;
    uint8_t server, client, countsDevices;
    uint32_t pass, passCount;
    const char* expected;
};

TEST(ProgressRecord, FormatLineShowsStageWorkersAndRole)
{
    const LineCase cases[] = {
        {3, 12.0f, 1, 1, 8, 1, 1, 0, 0, 0, 1, "Ray Tracing : 12 s/p (Threads: 8) [Server]"},
        {3, 12.5f, 2, 2, 8, 1, 1, 0, 0, 0, 1, "Ray Tracing : 12.50x4 s/p (Threads: 8) [Server]"},
        {3, 12.5f, 1, 1, 8, 1, 0, 1, 0, 0, 1, "Ray Tracing : 12.50 s/p (Threads: 8) [Client]"},
        {3, 7.0f, 2, 1, 2, 1, 0, 0, 0, 0, 1, "Ray Tracing : 7x2 s/p (Threads: 2)"},
        {3, 3.0e12f, 1, 1, 1, 1, 0, 0, 0, 0, 1, "Ray Tracing : 2147483647 s/p (Threads: 1)"},
        {4, 0.0f, 1, 1, 6, 2, 0, 0, 1, 0, 1, "Shutting Down (Threads: 6)"},
        {2, 0.0f, 1, 1, 6, 2, 0, 0, 1, 0, 1, "Ray Tracing (Devices: 2)"},
        {3, 1.0f, 1, 1, 6, 2, 0, 0, 1, 0, 1, "Ray Tracing : 1 s/p (Devices: 2)"},
        {7, 0.0f, 1, 1, 6, 2, 1, 1, 1, 0, 1, "Synchronizing (Devices: 2) [Server]"},
        {12, 0.0f, 1, 1, 4, 1, 0, 0, 0, 0, 3, "Irradiance Precomputation Pass 1/3 (Threads: 4)"},
        {12, 0.0f, 1, 1, 4, 1, 0, 0, 0, 2, 3, "Irradiance Precomputation Pass 3/3 (Threads: 4)"},
        {12, 0.0f, 1, 1, 4, 1, 0, 0, 0, 0, 1, "Precomputing Irradiance Cache (Threads: 4)"},
        {0, 0.0f, 1, 1, 3, 1, 0, 0, 0, 0, 1, " (Threads: 3)"},
        {31, 0.0f, 1, 1, 3, 1, 0, 0, 0, 0, 1, " (Threads: 3)"},
        {1, 0.0f, 1, 1, 1, 1, 0, 0, 0, 0, 1, "Building Environment (Threads: 1)"},
        {17, 0.0f, 1, 1, 1, 1, 0, 0, 0, 0, 1, "Preparing Project (Threads: 1)"},
        {30, 0.0f, 1, 1, 1, 1, 0, 0, 0, 0, 1, "Finalizing Field Map (Threads: 1)"},
    };
    for (const LineCase& c : cases) {
        ProgressRecord record;
        record.stage = c.stage;
        record.samplesPerPixel = c.samplesPerPixel;
        record.factors[0] = c.superX;
        record.factors[1] = c.superY;
        record.threads = c.threads;
        record.devices = c.devices;
        record.server = c.server;
        record.client = c.client;
        record.countsDevices = c.countsDevices;
        record.pass = c.pass;
        record.passCount = c.passCount;
        String line("previous text");
        record.FormatLine(line);
        EXPECT_EQ(std::string(line.GetText()), c.expected) << "stage " << c.stage;
    }
}

TEST(ProgressRecord, StartsWithOneThreadAndResetsToTheInitialValues)
{
    ProgressRecord record;
    EXPECT_EQ(record.threads, 1u);
    EXPECT_EQ(record.devices, 1u);
    EXPECT_EQ(record.passCount, 1u);
    EXPECT_EQ(record.factors[0], 1u);
    record.stage = 9;
    record.threads = 12;
    record.server = 1;
    record.Reset();
    EXPECT_EQ(record.stage, 0u);
    EXPECT_EQ(record.threads, 1u);
    EXPECT_EQ(record.server, 0);
}

}  // namespace
}  // namespace mireo
