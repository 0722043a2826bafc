#include "core/object/BitmapRGBE.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/object/BitmapEntry.h"

namespace mireo {
namespace {

PixelImage<RgbePixel> MakeImage(uint32_t columns, uint32_t rows, std::initializer_list<RgbePixel> texels)
{
    PixelImage<RgbePixel> image;
    image.pixels.Reserve(uint32_t(texels.size()));
    uint32_t i = 0;
    for (const RgbePixel& texel : texels) {
        image.pixels[i++] = texel;
    }
    image.pixels.SetCount(i);
    image.columns = columns;
    image.rows = rows;
    return image;
}

struct DecodeCase {
    RgbePixel pixel;
    float red, green, blue;
};

TEST(BitmapRGBETest, DecodesMantissasAgainstSharedExponent)
{
    const DecodeCase cases[] = {
        {{128, 64, 32, 129}, 1.0f, 0.5f, 0.25f},
        {{255, 255, 255, 0}, 0.0f, 0.0f, 0.0f},  // exponent 0 is black
        {{128, 0, 0, 128}, 0.5f, 0.0f, 0.0f},
        {{1, 2, 3, 136}, 1.0f, 2.0f, 3.0f},
        {{200, 0, 0, 255}, 200.0f * std::ldexp(1.0f, 119), 0.0f, 0.0f},
        {{128, 0, 0, 1}, std::ldexp(128.0f, -135), 0.0f, 0.0f},  // below the normal range
    };
    for (const DecodeCase& c : cases) {
        float out[3];
        BitmapRGBE::Decode(out, c.pixel);
        EXPECT_EQ(out[0], c.red);
        EXPECT_EQ(out[1], c.green);
        EXPECT_EQ(out[2], c.blue);
    }
}

TEST(BitmapRGBETest, ImageWithoutPixelsIsBlack)
{
    PixelImage<RgbePixel> empty;
    float out[3] = {7, 7, 7};
    BitmapRGBE::Sample(out, empty, 0.5f, 0.5f, true, false);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_EQ(out[2], 0.0f);

    // Rows and columns that the storage does not cover read as no pixels.
    PixelImage<RgbePixel> uncovered = MakeImage(4, 4, {{128, 128, 128, 129}});
    BitmapRGBE::Sample(out, uncovered, 0.5f, 0.5f, false, false);
    EXPECT_EQ(out[0], 0.0f);
}

TEST(BitmapRGBETest, SingleTexelAnswersEverywhere)
{
    const PixelImage<RgbePixel> image = MakeImage(1, 1, {{128, 64, 32, 129}});
    const float coordinates[] = {-3.0f, 0.0f, 0.25f, 0.5f, 1.0f, 7.75f, NAN, INFINITY};
    for (bool wrap : {false, true}) {
        for (float u : coordinates) {
            float out[3];
            BitmapRGBE::Sample(out, image, u, 1.0f - u, wrap, wrap);
            EXPECT_FLOAT_EQ(out[0], 1.0f) << u << " wrap " << wrap;
            EXPECT_FLOAT_EQ(out[1], 0.5f);
            EXPECT_FLOAT_EQ(out[2], 0.25f);
        }
    }
}

// A 4 x 1 row whose red channels are 1, 2, 3 and 4.
PixelImage<RgbePixel> Ramp()
{
    return MakeImage(4, 1, {{128, 0, 0, 129}, {128, 0, 0, 130}, {192, 0, 0, 130}, {128, 0, 0, 131}});
}

struct SampleCase {
    float u;
    bool wrap;
    float red;
};

TEST(BitmapRGBETest, BilinearWeightsAlongU)
{
    const PixelImage<RgbePixel> image = Ramp();
    const SampleCase cases[] = {
        // Wrap: texel centres at (i + 0.5) / 4, the image repeats.
        {0.125f, true, 1.0f},   // 1 / (2W): the first column alone
        {0.375f, true, 2.0f},
        {0.25f, true, 1.5f},
        {0.0f, true, 2.5f},     // halfway between the last and the first column
        {1.0f, true, 2.5f},     // same as 0
        {1.125f, true, 1.0f},
        {-0.875f, true, 1.0f},
        {0.9375f, true, 3.25f},
        // No wrap: first and last centres at 0 and 1, clamped outside.
        {0.0f, false, 1.0f},
        {1.0f, false, 4.0f},
        {-2.0f, false, 1.0f},
        {5.0f, false, 4.0f},
        {0.5f, false, 2.5f},
        {1.0f / 6.0f, false, 1.5f},
        {NAN, false, 1.0f},
    };
    for (const SampleCase& c : cases) {
        float out[3];
        BitmapRGBE::Sample(out, image, c.u, 0.5f, c.wrap, false);
        EXPECT_NEAR(out[0], c.red, 1e-5f) << "u " << c.u << " wrap " << c.wrap;
        EXPECT_EQ(out[1], 0.0f);
    }
}

TEST(BitmapRGBETest, BilinearAcrossRowsUsesRowMajorStorage)
{
    // 2 x 2: rows (1, 2) and (3, 4) in red.
    const PixelImage<RgbePixel> image =
        MakeImage(2, 2, {{128, 0, 0, 129}, {128, 0, 0, 130}, {192, 0, 0, 130}, {128, 0, 0, 131}});
    float out[3];
    BitmapRGBE::Sample(out, image, 0.0f, 1.0f, false, false);
    EXPECT_FLOAT_EQ(out[0], 3.0f);
    BitmapRGBE::Sample(out, image, 1.0f, 0.0f, false, false);
    EXPECT_FLOAT_EQ(out[0], 2.0f);
    BitmapRGBE::Sample(out, image, 0.5f, 0.5f, false, false);
    EXPECT_FLOAT_EQ(out[0], 2.5f);
    BitmapRGBE::Sample(out, image, 0.25f, 0.75f, false, false);
    EXPECT_FLOAT_EQ(out[0], 0.25f * 0.75f * 1 + 0.75f * 0.75f * 3 + 0.25f * 0.25f * 2 + 0.75f * 0.25f * 4);
}

TEST(BitmapRGBETest, EmptyEntryReadsSharedEmptyStores)
{
    BitmapEntry entry;
    EXPECT_EQ(entry.index, -1);
    BitmapRGBE& store = OrDefault(entry.rgbe);
    EXPECT_EQ(&store, &SharedEmptyRgbePixelBuffer());
    EXPECT_TRUE(entry.rgbe.IsEmpty());
    float out[3] = {1, 1, 1};
    BitmapRGBE::Sample(out, store.image, 0.3f, 0.3f, true, true);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(OrDefault(entry.colour).displayLevel, 255);
    EXPECT_EQ(&OrDefault(entry.grey), &SharedEmptyLockedPixelBuffer());
    EXPECT_EQ(&OrDefault(entry.floatRgb), &SharedEmptyFloatPixelBuffer());
}

TEST(BitmapRGBETest, EntryReleasesItsStores)
{
    Ref<BitmapEntry> entry = MakeRef<BitmapEntry>();
    entry->name = "sky.hdr";
    entry->rgbe = MakeRef<BitmapRGBE>();
    entry->rgbe->image = MakeImage(1, 1, {{128, 64, 32, 129}});
    Ref<BitmapRGBE> kept = entry->rgbe;
    EXPECT_EQ(kept->GetCountWord(), 10u);
    entry = nullptr;  // the entry goes; the store keeps one reference
    EXPECT_EQ(kept->GetCountWord(), 6u);
}

}  // namespace
}  // namespace mireo
