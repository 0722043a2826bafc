#include "core/object/PreviewBitmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "core/object/BitmapGray8.h"
#include "core/object/GammaDecodeTable.h"

namespace mireo {
namespace {

// A store of columns x rows pixels filled by f(x, y) -> Rgb8Pixel.
template <class F>
Ref<PreviewBitmap> Store(uint32_t columns, uint32_t rows, F f, bool mipmapping = true)
{
    Ref<PreviewBitmap> store = MakeRef<PreviewBitmap>();
    RgbPixelBuffer& image = store->image;
    EXPECT_TRUE(image.pixels.Reserve(columns * rows));
    image.pixels.SetCount(columns * rows);
    image.rows = rows;
    image.columns = columns;
    for (uint32_t y = 0; y < rows; ++y) {
        for (uint32_t x = 0; x < columns; ++x) image.pixels[y * columns + x] = f(x, y);
    }
    store->ComputeStatistics(mipmapping);
    return store;
}

Ref<PreviewBitmap> Row(std::initializer_list<uint8_t> reds)
{
    std::vector<uint8_t> values(reds);
    return Store(uint32_t(values.size()), 1, [&](uint32_t x, uint32_t) { return Rgb8Pixel{values[x], 0, 0}; });
}

float Red(const PreviewBitmap& store, float u, float v, uint32_t mode, bool repeat, bool decode = false,
          float footprint = 0.0f)
{
    const float uv[2] = {u, v};
    float out[3];
    store.Sample(out, uv, mode, footprint, repeat, repeat, decode);
    return out[0];
}

TEST(PreviewBitmapTest, NeighbourRules)
{
    const Ref<PreviewBitmap> row = Row({0, 40, 80, 200});
    struct Case { float u; uint32_t mode; bool repeat; float expected; };
    const Case cases[] = {
        {1.0f, 1, false, 200.0f},          // clamp: u = 1 on the last centre
        {0.0f, 1, false, 0.0f},
        {0.5f, 1, false, 60.0f},           // s = 1.5: 40 and 80 evenly
        {1.0f, 0, false, 200.0f},          // nearest: the last column
        {0.0f, 1, true, 100.0f},           // repeat: even mix of the last and first
        {-0.25f, 1, true, 140.0f},         // same as 0.75
        {0.75f, 1, true, 140.0f},
        {0.375f, 1, true, 40.0f},          // s = 2: texel 1 alone
        {0.3f, 0, true, 40.0f},            // nearest: trunc(4 x 0.3) = 1
        {-0.1f, 0, true, 200.0f},
        {0.5f, 3, false, 60.0f},          // odd modes are bilinear
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Red(*row, c.u, 0.0f, c.mode, c.repeat), c.expected * 0.003921569f, 1e-6f)
            << "u " << c.u << " mode " << c.mode << " repeat " << c.repeat;
    }
    // Non-finite coordinates read a texel, never outside the image.
    EXPECT_TRUE(std::isfinite(Red(*row, std::nanf(""), 0.0f, 1, true)));
    EXPECT_TRUE(std::isfinite(Red(*row, -HUGE_VALF, 0.0f, 0, false)));
}

TEST(PreviewBitmapTest, DecodeEmptyStoresAndGrey)
{
    const Ref<PreviewBitmap> one = Row({128});
    EXPECT_EQ(Red(*one, 0.5f, 0.5f, 0, false, true), 0.21952f);
    EXPECT_EQ(Red(*one, 0.5f, 0.5f, 0, false, false), 128.0f * 0.003921569f);
    EXPECT_EQ(GammaDecodeTable[1], 5.07705e-6f);
    EXPECT_EQ(GammaDecodeTable[255], 1.0f);

    const Ref<PreviewBitmap> empty = MakeRef<PreviewBitmap>();
    empty->ComputeStatistics(true);
    for (uint32_t mode : {0u, 1u, 2u}) EXPECT_EQ(Red(*empty, 0.3f, 0.3f, mode, true, true, 0.01f), 0.0f);

    Ref<BitmapGray8> grey = MakeRef<BitmapGray8>();
    ASSERT_TRUE(grey->image.pixels.Reserve(4));
    grey->image.pixels.SetCount(4);
    grey->image.rows = grey->image.columns = 2;
    for (uint32_t i = 0; i < 4; ++i) grey->image.pixels[i] = uint8_t(60 * i);
    grey->ComputeStatistics(true);
    for (uint32_t mode : {0u, 1u, 2u}) {
        const float uv[2] = {0.3f, 0.8f};
        float out[3];
        grey->Sample(out, uv, mode, 0.5f, true, false, true);
        EXPECT_EQ(out[0], out[1]);
        EXPECT_EQ(out[1], out[2]);
    }
    EXPECT_FLOAT_EQ(grey->rawAverage[0], 360.0f / (4 * 255.0f));
    EXPECT_FLOAT_EQ(grey->brightestRaw[2], 180.0f / 255.0f);
}

TEST(PreviewBitmapTest, StatisticsOfTheColourStore)
{
    // The brightest pixel by weighted sum: green outweighs red and blue.
    const Ref<PreviewBitmap> store = Store(3, 1, [](uint32_t x, uint32_t) {
        return x == 0 ? Rgb8Pixel{255, 0, 255} : x == 1 ? Rgb8Pixel{0, 255, 0} : Rgb8Pixel{0, 255, 0};
    });
    EXPECT_EQ(store->brightestRaw[0], 0.0f);
    EXPECT_EQ(store->brightestRaw[1], 1.0f);
    EXPECT_FLOAT_EQ(store->rawAverage[0], 255.0f / (3 * 255.0f));
    EXPECT_FLOAT_EQ(store->linearAverage[0], std::pow(1.0f / 3.0f, 2.2f));
    EXPECT_EQ(store->mipMapping, 1);
    EXPECT_EQ(store->displayLevel, 255);
    EXPECT_EQ(Row({9})->mipMapping, 0);  // one pixel
}

TEST(PreviewBitmapTest, TrilinearSelectsLevelsByFootprint)
{
    const Ref<PreviewBitmap> checker = Store(256, 256, [](uint32_t x, uint32_t y) {
        const uint8_t v = ((x ^ y) & 1) != 0 ? 200 : 0;
        return Rgb8Pixel{v, uint8_t(x), uint8_t(y)};
    });
    const float base = Red(*checker, 0.3f, 0.7f, 1, true);
    // Footprint x pixels exactly 1: the base; footprint 1: the average.
    EXPECT_EQ(Red(*checker, 0.3f, 0.7f, 2, true, false, 1.0f / 65536.0f), base);
    EXPECT_FALSE(checker->IsChainBuilt());
    EXPECT_FLOAT_EQ(Red(*checker, 0.3f, 0.7f, 2, true, false, 1.0f), checker->rawAverage[0]);
    // t = 4: the 128 x 128 level alone, which averages the checker to 100.
    EXPECT_NEAR(Red(*checker, 0.3f, 0.7f, 2, true, false, 1.0f / 16384.0f), 100.0f / 255.0f, 1e-6f);
    EXPECT_TRUE(checker->IsChainBuilt());
    ASSERT_EQ(checker->mipLevels.Count(), 7u);
    // Mipmapping off: bilinear.
    const Ref<PreviewBitmap> flat = Store(256, 256, [](uint32_t x, uint32_t y) {
        return Rgb8Pixel{uint8_t(((x ^ y) & 1) != 0 ? 200 : 0), 0, 0};
    }, false);
    EXPECT_EQ(Red(*flat, 0.3f, 0.7f, 2, true, false, 0.01f), Red(*flat, 0.3f, 0.7f, 1, true));
    EXPECT_FALSE(flat->IsChainBuilt());

    // A 2 x 2 base has no levels: base and average blended by L.
    const Ref<PreviewBitmap> small = Store(2, 2, [](uint32_t x, uint32_t y) {
        return Rgb8Pixel{uint8_t(x == 0 && y == 0 ? 255 : 0), 0, 0};
    });
    const float footprint = 2.0f / 4.0f;  // t = 2, L = 0.5
    const float expected = 0.5f * small->rawAverage[0] + 0.5f * Red(*small, 0.1f, 0.2f, 1, false);
    EXPECT_NEAR(Red(*small, 0.1f, 0.2f, 2, false, false, footprint), expected, 1e-6f);
    EXPECT_EQ(small->mipLevels.Count(), 0u);
}

TEST(PreviewBitmapTest, MipChainShapes)
{
    struct Case { uint32_t columns, rows; std::vector<std::pair<uint32_t, uint32_t>> levels; };
    const Case cases[] = {
        {256, 256, {{2, 2}, {4, 4}, {8, 8}, {16, 16}, {32, 32}, {64, 64}, {128, 128}}},
        {5, 3, {{2, 1}, {4, 2}}},
        {8, 1, {{2, 1}, {4, 1}}},
        {1, 8, {{1, 2}, {1, 4}}},
        {2, 2, {}},
        {1, 1, {}},
    };
    for (const Case& c : cases) {
        const Ref<PreviewBitmap> store = Store(c.columns, c.rows, [](uint32_t x, uint32_t y) {
            return Rgb8Pixel{uint8_t(x * 3), uint8_t(y * 5), 7};
        });
        store->lock.Lock();
        store->BuildMipChain(-1);
        store->lock.Unlock();
        EXPECT_TRUE(store->IsChainBuilt());
        ASSERT_EQ(store->mipLevels.Count(), c.levels.size()) << c.columns << "x" << c.rows;
        for (size_t k = 0; k < c.levels.size(); ++k) {
            EXPECT_EQ(store->mipLevels[uint32_t(k)].columns, c.levels[k].first);
            EXPECT_EQ(store->mipLevels[uint32_t(k)].rows, c.levels[k].second);
        }
    }
}

TEST(PreviewBitmapTest, MipLevelsAreFixedPointMeans)
{
    // Four texels 0, 0, 0, 255: 63.75 stored as 63.
    const Ref<PreviewBitmap> quad = Store(4, 4, [](uint32_t x, uint32_t y) {
        return Rgb8Pixel{uint8_t(x % 2 == 1 && y % 2 == 1 ? 255 : 0), 0, 0};
    });
    quad->lock.Lock();
    quad->BuildMipChain(-1);
    quad->lock.Unlock();
    ASSERT_EQ(quad->mipLevels.Count(), 1u);
    EXPECT_EQ(quad->mipLevels[0].At(1, 1).red, 63);
    // Two texels 1 and 2 in one row: 384, stored as 1.
    const Ref<PreviewBitmap> line = Row({1, 2, 1, 2});
    line->lock.Lock();
    line->BuildMipChain(-1);
    line->lock.Unlock();
    ASSERT_EQ(line->mipLevels.Count(), 1u);
    EXPECT_EQ(line->mipLevels[0].At(0, 1).red, 1);
}

TEST(PreviewBitmapTest, LimitedBuildStoresOneLevel)
{
    const Ref<PreviewBitmap> store = Store(256, 256, [](uint32_t x, uint32_t) { return Rgb8Pixel{uint8_t(x), 0, 0}; });
    store->lock.Lock();
    store->BuildMipChain(64);
    store->lock.Unlock();
    EXPECT_EQ(store->displayLevel, 5);
    EXPECT_FALSE(store->IsChainBuilt());
    EXPECT_EQ(store->mipLevels[5].columns, 64u);
    // A limit below every level stores nothing and builds no chain.
    const Ref<PreviewBitmap> other = Store(16, 16, [](uint32_t x, uint32_t) { return Rgb8Pixel{uint8_t(x), 0, 0}; });
    other->lock.Lock();
    other->BuildMipChain(1);
    other->lock.Unlock();
    EXPECT_FALSE(other->IsChainBuilt());
    EXPECT_EQ(other->displayLevel, 255);
    // The next trilinear lookup builds the whole chain.
    Red(*store, 0.5f, 0.5f, 2, true, false, 0.001f);
    EXPECT_TRUE(store->IsChainBuilt());
    EXPECT_EQ(store->mipLevels[0].columns, 2u);
}

TEST(PreviewBitmapTest, ConcurrentFirstTrilinearLookupsBuildOnce)
{
    const Ref<PreviewBitmap> store = Store(64, 32, [](uint32_t x, uint32_t y) {
        return Rgb8Pixel{uint8_t(x * 4), uint8_t(y * 8), 0};
    });
    const float expected = [&] {
        const Ref<PreviewBitmap> reference = Store(64, 32, [](uint32_t x, uint32_t y) {
            return Rgb8Pixel{uint8_t(x * 4), uint8_t(y * 8), 0};
        });
        return Red(*reference, 0.4f, 0.6f, 2, true, true, 0.01f);
    }();
    std::vector<std::thread> threads;
    std::vector<float> results(8);
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] { results[i] = Red(*store, 0.4f, 0.6f, 2, true, true, 0.01f); });
    }
    for (std::thread& t : threads) t.join();
    for (float r : results) EXPECT_EQ(r, expected);
}

}  // namespace
}  // namespace mireo
