// Adding samples into film channels: element types, the "Tent", "Gauss"
// and "Combo" filters, per-thread batches of a shared film, and the
// identifier colours.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>
#include <vector>

#include "core/object/Film.h"
#include "core/object/FilmColorSpace.h"
#include "core/foundation/RadicalInverse.h"
#include "core/object/SplatBatch.h"

namespace mireo {

namespace {

constexpr int32_t kBox = 0;
constexpr int32_t kTent = 1;
constexpr int32_t kGauss = 2;
constexpr int32_t kCombo = 3;

FilmChannel Channel(uint32_t type, uint64_t height, uint64_t width)
{
    FilmChannel channel;
    channel.SetType(type, 1);
    EXPECT_TRUE(channel.Allocate(height, width));
    return channel;
}

// The Y share each element of a type-3 channel received.
float At(const FilmChannel& channel, uint64_t row, uint64_t column)
{
    return *channel.ElementAt(row, column);
}

const float kWhite[3] = {1.0f, 1.0f, 1.0f};

}  // namespace

TEST(FilmChannelSplattingTest, AddSampleConvertsToTheElementType)
{
    const float colour[3] = {0.2f, 0.5f, 0.3f};
    float rgb[3];
    XyzToRgb(colour, rgb);

    FilmChannel legacy = Channel(0, 2, 2);
    legacy.AddSample(1, 1, colour);
    EXPECT_FLOAT_EQ(legacy.ElementAt(1, 1)[2], rgb[2]);

    FilmChannel xyz = Channel(1, 2, 2);
    xyz.AddSample(1, 0, colour);
    xyz.AddSample(1, 0, colour);
    EXPECT_FLOAT_EQ(xyz.ElementAt(1, 0)[0], 0.4f);

    // Position (4, 5) of a block channel: element (1, 1), Y slot 3 + 2.
    FilmChannel block = Channel(2, 6, 6);
    block.AddSample(4, 5, colour);
    const float* record = block.ElementAt(1, 1);
    EXPECT_FLOAT_EQ(record[0], 0.2f);
    EXPECT_FLOAT_EQ(record[1], 0.3f);
    EXPECT_FLOAT_EQ(record[2 + 5], 0.5f);

    FilmChannel scalar = Channel(3, 2, 2);
    scalar.AddSample(0, 1, colour);
    EXPECT_FLOAT_EQ(At(scalar, 0, 1), 0.5f);

    // A pair passed as the XYZ of RGB (u, v, 0) arrives as (u, v).
    FilmChannel pair = Channel(5, 2, 2);
    const float uv[3] = {0.25f, 0.75f, 0.0f};
    float pairXyz[3];
    RgbToXyz(uv, pairXyz);
    pair.AddSample(1, 1, pairXyz);
    EXPECT_NEAR(pair.ElementAt(1, 1)[0], 0.25f, 1e-3f);
    EXPECT_NEAR(pair.ElementAt(1, 1)[1], 0.75f, 1e-3f);

    // Identifier channels take no samples from any adding operation.
    FilmChannel ids = Channel(4, 3, 3);
    const ChannelStorage before = ids.data;
    SplatBatch batch;
    for (int32_t kind : {kBox, kTent, kGauss, kCombo}) {
        ids.AddSample(1, 1, colour);
        ids.AddFilteredSample(colour, 1, 1, 1.3f, 1.6f, kind, 0.1f);
        ids.AddFilteredSampleShared(colour, 1, 1, 1.3f, 1.6f, kind, 0.1f, batch);
    }
    EXPECT_EQ(ids.data, before);
    EXPECT_TRUE(batch.IsEmpty());
}

TEST(FilmChannelSplattingTest, TentSharesAreBilinearAndDropOutsideShares)
{
    struct Case {
        float x, y;
        uint64_t row, column;
        float share;
    };
    const Case cases[] = {
        {1.5f, 2.5f, 2, 1, 1.0f},     // a pixel centre keeps the whole sample
        {0.2f, 0.5f, 0, 0, 0.7f},     // column -1 is dropped
        {1.75f, 1.5f, 1, 1, 0.75f},
        {1.75f, 1.5f, 1, 2, 0.25f},
        {2.0f, 2.0f, 1, 1, 0.25f},
        {2.0f, 2.0f, 2, 2, 0.25f},
    };
    for (const Case& c : cases) {
        FilmChannel channel = Channel(3, 4, 4);
        channel.AddFilteredSample(kWhite, uint32_t(c.y), uint32_t(c.x), c.x, c.y, kTent, 0.0f);
        EXPECT_FLOAT_EQ(At(channel, c.row, c.column), c.share) << c.x << ", " << c.y;
        float sum = 0.0f;
        for (float value : channel.data) {
            sum += value;
        }
        EXPECT_LE(sum, 1.0f + 1e-6f);
    }
}

TEST(FilmChannelSplattingTest, GaussWeightsAndBorderFactors)
{
    const float interior = (1.0f - 0.0625f) * 1.1549535f;
    struct Case {
        uint32_t row, column;
        float weight;
    };
    const Case centres[] = {{2, 2, interior}, {0, 2, interior * 1.0904796f}, {2, 4, interior * 1.0904796f},
                            {0, 0, interior * 1.1927204f}, {4, 4, interior * 1.1927204f}};
    for (const Case& c : centres) {
        FilmChannel channel = Channel(3, 5, 5);
        channel.AddFilteredSample(kWhite, c.row, c.column, c.column + 0.5f, c.row + 0.5f, kGauss, 0.0f);
        EXPECT_FLOAT_EQ(At(channel, c.row, c.column), c.weight) << c.row << ", " << c.column;
        // The side neighbours lie at distance 1 exactly: nothing reaches them.
        float others = 0.0f;
        for (float value : channel.data) {
            others += value;
        }
        EXPECT_FLOAT_EQ(others, c.weight);
    }

    // A sample in row 1 still applies the border factor to row 0 shares.
    FilmChannel channel = Channel(3, 5, 5);
    channel.AddFilteredSample(kWhite, 1, 2, 2.5f, 1.2f, kGauss, 0.0f);
    const float dy = 1.2f - 0.5f;
    const float d2 = dy * dy;
    const float expected = (std::exp(d2 * -2.7725887f) - 0.0625f) * 1.1549535f * 1.0904796f;
    EXPECT_FLOAT_EQ(At(channel, 0, 2), expected);
    EXPECT_GT(At(channel, 1, 2), 0.0f);
    EXPECT_EQ(At(channel, 2, 2), 0.0f);
}

TEST(FilmChannelSplattingTest, ComboSpreadsOnlyTheShareUpToTheThreshold)
{
    const float bright[3] = {4.0f, 4.0f, 4.0f};
    for (float threshold : {4.0f, 10.0f}) {
        FilmChannel gauss = Channel(3, 5, 5);
        FilmChannel combo = Channel(3, 5, 5);
        gauss.AddFilteredSample(bright, 2, 2, 2.3f, 2.6f, kGauss, 0.0f);
        combo.AddFilteredSample(bright, 2, 2, 2.3f, 2.6f, kCombo, threshold);
        EXPECT_EQ(combo.data, gauss.data) << threshold;
    }

    FilmChannel gauss = Channel(3, 5, 5);
    FilmChannel combo = Channel(3, 5, 5);
    gauss.AddFilteredSample(bright, 2, 2, 2.3f, 2.6f, kGauss, 0.0f);
    combo.AddFilteredSample(bright, 2, 2, 2.3f, 2.6f, kCombo, 1.0f);
    for (uint64_t r = 0; r < 5; ++r) {
        for (uint64_t c = 0; c < 5; ++c) {
            const float own = r == 2 && c == 2 ? 0.75f * 4.0f : 0.0f;
            EXPECT_NEAR(At(combo, r, c), own + 0.25f * At(gauss, r, c), 1e-5f) << r << ", " << c;
        }
    }

    // A NaN luminance is not above the threshold.
    const float nan[3] = {0.0f, std::nanf(""), 0.0f};
    FilmChannel nanCombo = Channel(1, 3, 3);
    nanCombo.AddFilteredSample(nan, 1, 1, 1.5f, 1.5f, kCombo, 1.0f);
    EXPECT_EQ(nanCombo.ElementAt(1, 1)[0], 0.0f);
}

TEST(FilmChannelSplattingTest, SharedBatchesAddWhatDirectSplattingAdds)
{
    const float colour[3] = {0.6f, 2.0f, 0.4f};
    struct Sample {
        uint32_t row, column;
        float x, y;
    };
    const Sample samples[] = {{0, 0, 0.1f, 0.3f}, {2, 3, 3.6f, 2.2f}, {4, 4, 4.9f, 4.9f}, {1, 2, 2.5f, 1.5f}};
    for (uint32_t type : {0u, 1u, 3u, 5u}) {
        for (int32_t kind : {kBox, kTent, kGauss, kCombo}) {
            FilmChannel direct = Channel(type, 5, 5);
            FilmChannel shared = Channel(type, 5, 5);
            SplatBatch batch(64);
            for (const Sample& s : samples) {
                if (kind == kBox) {
                    direct.AddSample(s.row, s.column, colour);
                } else {
                    direct.AddFilteredSample(colour, s.row, s.column, s.x, s.y, kind, 0.5f);
                }
                if (shared.AddFilteredSampleShared(colour, s.row, s.column, s.x, s.y, kind, 0.5f, batch)) {
                    batch.Apply();
                }
            }
            batch.Apply();
            EXPECT_TRUE(batch.IsEmpty());
            for (size_t i = 0; i < direct.data.size(); ++i) {
                EXPECT_NEAR(shared.data[i], direct.data[i], 1e-5f) << type << " " << kind << " " << i;
            }
        }
    }
}

TEST(FilmChannelSplattingTest, SharedCallAsksForAFlushBeforeNineFreeEntriesRunOut)
{
    FilmChannel channel = Channel(1, 4, 4);
    SplatBatch batch(30);
    batch.colours.count = 20;
    EXPECT_FALSE(channel.AddFilteredSampleShared(kWhite, 1, 1, 1.5f, 1.5f, kBox, 0.0f, batch));
    EXPECT_EQ(batch.colours.count, 21u);
    EXPECT_TRUE(channel.AddFilteredSampleShared(kWhite, 1, 1, 1.5f, 1.5f, kBox, 0.0f, batch));
    EXPECT_EQ(batch.colours.count, 22u);
    // Block channels take no entries; the colour list's test answers.
    FilmChannel block = Channel(2, 6, 6);
    EXPECT_TRUE(block.AddFilteredSampleShared(kWhite, 1, 1, 1.5f, 1.5f, kGauss, 0.0f, batch));
    EXPECT_EQ(batch.colours.count, 22u);
}

TEST(FilmChannelSplattingTest, WorkerThreadsFlushTheirBatchesIntoOneFilm)
{
    Film film;
    const uint32_t region[2] = {0, 0};
    const uint32_t full[2] = {16, 16};
    ASSERT_TRUE(film.Prepare(16, 16, 1, 1, 0.0, nullptr, nullptr, 1, region, full, 4));
    const int kThreads = 4;
    const int kSamples = 2000;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&film, t] {
            SplatBatch batch(64);
            for (int i = 0; i < kSamples; ++i) {
                const float x = float((i * 7 + t) % 160) / 10.0f;
                const float y = float((i * 13 + t * 3) % 160) / 10.0f;
                const uint32_t row = std::min(uint32_t(y), 15u);
                const uint32_t column = std::min(uint32_t(x), 15u);
                batch.pendingWeight += 1.0;
                if (film.mainChannel.AddFilteredSampleShared(kWhite, row, column, x, y, kTent, 0.0f, batch)) {
                    batch.Flush(film, film.lock);
                }
            }
            batch.Flush(film, film.lock);
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    EXPECT_EQ(film.sampleWeight, double(kThreads * kSamples));
    // Tent shares of samples inside the film sum to the sample; a few
    // shares of samples near the edge fall outside.
    double total = 0.0;
    for (size_t i = 1; i < film.mainChannel.data.size(); i += 3) {
        total += film.mainChannel.data[i];
    }
    EXPECT_LE(total, double(kThreads * kSamples) + 1e-2);
    EXPECT_GT(total, 0.8 * kThreads * kSamples);
}

TEST(FilmChannelSplattingTest, IdentifierColoursAreHaltonPoints)
{
    struct Case {
        uint32_t index;
        float x, y, z;
    };
    const Case cases[] = {{0, 0.5f, 1.0f / 3.0f, 0.2f},
                          {1, 0.25f, 2.0f / 3.0f, 0.4f},
                          {2, 0.75f, 1.0f / 9.0f, 0.6f},
                          {0xFFFFFFFFu, 0.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        const std::array<float, 3> point = RadicalInverse235(c.index);
        EXPECT_FLOAT_EQ(point[0], c.x) << c.index;
        EXPECT_FLOAT_EQ(point[1], c.y) << c.index;
        EXPECT_FLOAT_EQ(point[2], c.z) << c.index;
    }
}

}  // namespace mireo
