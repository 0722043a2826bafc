#include <set>
#include <tuple>

#include "core/object/Film.h"
#include "core/object/PixelImage.h"
#include "engines/PartStatusMap.h"

#include <gtest/gtest.h>

namespace mireo {
namespace {

RgbPixelBuffer BlankImage(uint32_t columns, uint32_t rows)
{
    RgbPixelBuffer image;
    image.pixels.Grow(columns * rows);
    image.columns = columns;
    image.rows = rows;
    return image;
}

// The coloured pixels as (x, y, green byte).
std::set<std::tuple<uint32_t, uint32_t, uint8_t>> Marked(const RgbPixelBuffer& image)
{
    std::set<std::tuple<uint32_t, uint32_t, uint8_t>> out;
    for (uint32_t y = 0; y < image.rows; ++y) {
        for (uint32_t x = 0; x < image.columns; ++x) {
            const Rgb8Pixel& p = image.At(y, x);
            if (p.green != 0 || p.blue != 0) {
                out.insert({x, y, p.green});
            }
        }
    }
    return out;
}

class TileMarksTest : public testing::Test {
protected:
    TileMarksTest()
    {
        map.SizeGrid(2, 2);
        map.enabled = 1;
        map.oneWords[0] = map.oneWords[1] = 16;
    }
    PartStatusMap map;
};

TEST_F(TileMarksTest, CornerBracketsMarkPartsInProgress)
{
    ASSERT_TRUE(map.SetState(0, 0, 1));
    ASSERT_TRUE(map.SetState(1, 1, 2));
    RgbPixelBuffer image = BlankImage(32, 32);
    ASSERT_TRUE(map.DrawMarks(image));
    const auto marked = Marked(image);
    // Seven pixels at each of four corners of two parts.
    EXPECT_EQ(marked.size(), 56u);
    EXPECT_EQ(marked.count({2, 2, 0xFF}), 1u);
    EXPECT_EQ(marked.count({3, 1, 0xFF}), 1u);
    EXPECT_EQ(marked.count({13, 2, 0xFF}), 1u);
    EXPECT_EQ(marked.count({13, 13, 0xFF}), 1u);
    EXPECT_EQ(marked.count({14, 12, 0xFF}), 1u);
    EXPECT_EQ(marked.count({18, 18, 0x40}), 1u);
    EXPECT_EQ(marked.count({29, 29, 0x40}), 1u);
    EXPECT_EQ(image.At(2, 2).blue, 0);
    EXPECT_EQ(image.At(18, 18).blue, 0xFF);
    EXPECT_EQ(marked.count({8, 8, 0xFF}), 0u);
}

TEST_F(TileMarksTest, MarksOutsideTheImageAreSkipped)
{
    // Origin above and left of the image, and supersampling 2: display
    // cells of 8 x 8 pixels.
    Film film;
    film.supersamplingX = film.supersamplingY = 2;
    map.film = &film;
    map.zeroWords[0] = map.zeroWords[1] = uint32_t(-8);
    ASSERT_TRUE(map.SetState(0, 0, 1));
    ASSERT_TRUE(map.SetState(1, 0, 1));
    RgbPixelBuffer image = BlankImage(10, 5);
    ASSERT_TRUE(map.DrawMarks(image));
    for (const auto& [x, y, green] : Marked(image)) {
        EXPECT_LT(x, 10u);
        EXPECT_LT(y, 5u);
    }
    // Part (1, 0) spans display x 4 to 11: its left corners show.
    EXPECT_EQ(image.At(1, 6).green, 0xFF);
    EXPECT_EQ(image.At(1, 9).green, 0xFF);
    EXPECT_EQ(film.updateBits & Film::kNetworkPartMerged, Film::kNetworkPartMerged);
}

TEST_F(TileMarksTest, NothingIsDrawnWhenDisabledOrEveryStartedPartIsDone)
{
    RgbPixelBuffer image = BlankImage(32, 32);
    EXPECT_FALSE(map.DrawMarks(image));  // nothing started
    ASSERT_TRUE(map.SetState(0, 0, 1));
    ASSERT_TRUE(map.SetState(0, 0, 3));
    EXPECT_FALSE(map.DrawMarks(image));
    ASSERT_TRUE(map.SetState(1, 0, 1));
    map.enabled = 0;
    EXPECT_FALSE(map.DrawMarks(image));
    EXPECT_TRUE(Marked(image).empty());
}

}  // namespace
}  // namespace mireo
