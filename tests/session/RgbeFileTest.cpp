#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "session/HdrImageHandler.h"
#include "session/RgbeFile.h"
#include "tests/core/foundation/TempFolder.h"

namespace mireo {
namespace {

std::string Header(const std::string& resolution, const std::string& extra = "")
{
    return "#?RADIANCE\n# made by hand\nGAMMA=2.2\nEXPOSURE=0.5\n" + extra + "FORMAT=32-bit_rle_rgbe\n\n" + resolution;
}

std::string FlatPixels(uint32_t count, uint8_t seed)
{
    std::string out;
    for (uint32_t i = 0; i < count; ++i) {
        out += {char(seed + i), char(2 * i), char(255 - i), char(128 + i % 4)};
    }
    return out;
}

// A run-length scan line of width w whose R block is one run, G literals, B
// and E two runs each.
std::string CodedLine(uint32_t w)
{
    std::string out = {2, 2, char(w >> 8), char(w & 0xFF)};
    out += {char(128 + w), 9};  // R: a run of w nines
    out += char(w);             // G: w literals 0..w-1
    for (uint32_t i = 0; i < w; ++i) out += char(i);
    const uint32_t half = w / 2;
    out += {char(128 + half), 1, char(128 + w - half), 3};  // B
    out += {char(128 + half), char(130), char(128 + w - half), char(131)};  // E
    return out;
}

class RgbeFileTest : public TempFolderTest {
protected:
    String Path(const std::string& name) const { return String(At(name).c_str()); }
    bool Load(const std::string& content, ImageRGBE& image)
    {
        Write("p.hdr", content);
        return ReadRgbeFile(Path("p.hdr"), image);
    }
};

TEST_F(RgbeFileTest, FlatAndRunLengthScanLinesRead)
{
    // Width 7 and 40000 are read flat even when a line begins 2, 2.
    for (const uint32_t width : {7u, 40000u}) {
        std::string pixels = std::string{2, 2, 0, char(width & 0xFF)} + FlatPixels(width * 2 - 1, 5);
        ImageRGBE image;
        ASSERT_TRUE(Load(Header("-Y 2 +X " + std::to_string(width) + "\n") + pixels, image)) << width;
        EXPECT_EQ(image.rows, 2u);
        EXPECT_EQ(image.columns, width);
        EXPECT_EQ(image.At(0, 0).red, 2);
        EXPECT_EQ(image.At(0, 1).red, 5);
        EXPECT_EQ(image.At(1, width - 1).exponent, 128 + (width * 2 - 2) % 4);
    }

    // Run-length lines; the second line is flat, and so is everything after it.
    const uint32_t w = 10;
    const std::string content = Header("-Y 3 +X 10\n") + CodedLine(w) + FlatPixels(2 * w, 40);
    ImageRGBE image;
    ASSERT_TRUE(Load(content, image));
    for (uint32_t i = 0; i < w; ++i) {
        EXPECT_EQ(image.At(0, i).red, 9);
        EXPECT_EQ(image.At(0, i).green, i);
        EXPECT_EQ(image.At(0, i).blue, i < 5 ? 1 : 3);
        EXPECT_EQ(image.At(0, i).exponent, i < 5 ? 130 : 131);
    }
    EXPECT_EQ(image.At(1, 0).red, 40);
    EXPECT_EQ(image.At(2, 9).red, uint8_t(40 + 19));

    // "+X S +Y W" gives S scan lines of W pixels, not transposed.
    ImageRGBE other;
    ASSERT_TRUE(Load(Header("+X 3 +Y 2\n") + FlatPixels(6, 0), other));
    EXPECT_EQ(other.rows, 3u);
    EXPECT_EQ(other.columns, 2u);
}

TEST_F(RgbeFileTest, WrittenPicturesReadBackExactly)
{
    for (const uint32_t width : {1u, 7u, 8u, 300u, 32768u}) {
        for (const bool runLength : {true, false}) {
            ImageRGBE image;
            image.pixels.Reserve(width * 3);
            image.pixels.SetCount(width * 3);
            image.rows = 3;
            image.columns = width;
            for (uint32_t i = 0; i < width * 3; ++i) {
                // Runs, literals and single changes mixed.
                const uint8_t v = uint8_t(i % 50 < 20 ? 7 : i * 13);
                image.pixels[i] = RgbePixel{v, uint8_t(v + 1), uint8_t(i / 129), uint8_t(128 + i % 3)};
            }
            ASSERT_TRUE(WriteRgbeFile(Path("w.hdr"), image, runLength));
            ImageRGBE read;
            ASSERT_TRUE(ReadRgbeFile(Path("w.hdr"), read)) << width << runLength;
            ASSERT_EQ(read.rows, 3u);
            ASSERT_EQ(read.columns, width);
            for (uint32_t i = 0; i < width * 3; ++i) {
                ASSERT_EQ(std::memcmp(&read.pixels[i], &image.pixels[i], 4), 0) << width << " pixel " << i;
            }
            if (runLength && width == 300) {
                EXPECT_LT(Read("w.hdr").size(), 300u * 3 * 4);  // the runs were coded
            }
        }
    }
}

TEST_F(RgbeFileTest, ColoursKeepTheSharedExponentsPrecision)
{
    const float colours[][3] = {{1.0f, 0.5f, 0.25f}, {1000.0f, 3.0f, 0.0f}, {1e-3f, 2e-3f, 4e-3f},
                                {0.0f, 0.0f, 0.0f},  {1e-35f, 0.0f, 0.0f}, {-1.0f, 2.0f, 0.5f}};
    for (const auto& c : colours) {
        const RgbePixel pixel = EncodeRgbe(c[0], c[1], c[2]);
        float back[3];
        DecodeRgbe(pixel, back);
        const float largest = std::fmax(c[0], std::fmax(c[1], c[2]));
        for (int i = 0; i < 3; ++i) {
            const float expected = c[i] > 0.0f && largest >= 1e-32f ? c[i] : 0.0f;
            // Truncated mantissas: never above, at most one step of the largest below.
            EXPECT_LE(back[i], expected) << c[0] << " " << i;
            EXPECT_GE(back[i], expected - largest / 128.0f) << c[0] << " " << i;
        }
    }
    EXPECT_EQ(EncodeRgbe(1.0f, 0.5f, 0.25f).exponent, 129);
    EXPECT_EQ(EncodeRgbe(1.0f, 0.5f, 0.25f).red, 128);
    EXPECT_EQ(EncodeRgbe(NAN, 1.0f, 1.0f).red, 0);
    EXPECT_EQ(EncodeRgbe(NAN, 1.0f, 1.0f).exponent, 129);
    EXPECT_EQ(EncodeRgbe(INFINITY, 1.0f, 1.0f).exponent, 0);
}

TEST_F(RgbeFileTest, DamagedFilesAreRefused)
{
    const std::string good = Header("-Y 2 +X 10\n") + CodedLine(10) + CodedLine(10);
    std::vector<std::pair<std::string, std::string>> cases = {
        {"no #? line", "RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 1\n" + FlatPixels(1, 0)},
        {"no FORMAT line", "#?RADIANCE\n\n-Y 1 +X 1\n" + FlatPixels(1, 0)},
        {"FORMAT line with a carriage return", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\r\n\n-Y 1 +X 1\n" +
                                                   FlatPixels(1, 0)},
        {"over-long header line", "#?RADIANCE\n" + std::string(300, 'x') + "\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 1\n"},
        {"bad resolution", Header("-Y x +X 1\n") + FlatPixels(1, 0)},
        {"zero size", Header("-Y 0 +X 10\n")},
        {"negative size", Header("-Y -4 +X 10\n")},
        {"size past 2^31", Header("-Y 65536 +X 32768\n")},
        {"huge size in a small file", Header("-Y 40000 +X 30000\n") + CodedLine(10)},
        {"huge flat size", Header("-Y 1 +X 2000000000\n") + FlatPixels(4, 0)},
        {"marker of another width", Header("-Y 1 +X 10\n") + std::string{2, 2, 0, 11} + CodedLine(10).substr(4)},
        {"zero packet count", Header("-Y 1 +X 10\n") + std::string{2, 2, 0, 10, 0, 5} + std::string(60, 1)},
        {"run past the block", Header("-Y 1 +X 10\n") + std::string{2, 2, 0, 10, char(128 + 11), 5} +
                                   std::string(60, 1)},
        {"literals past the block", Header("-Y 1 +X 10\n") + std::string{2, 2, 0, 10, 11} + std::string(60, 1)},
        {"header cut", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n"},
    };
    for (size_t cut = good.size() - 40; cut < good.size(); cut += 3) {
        cases.push_back({"cut at " + std::to_string(cut), good.substr(0, cut)});
    }
    for (const auto& [name, content] : cases) {
        ImageRGBE image;
        EXPECT_FALSE(Load(content, image)) << name;
        EXPECT_LE(uint64_t(image.PixelCapacity()), 1u << 20) << name;  // no giant allocation
    }
    ImageRGBE image;
    EXPECT_TRUE(Load(good, image));
    EXPECT_FALSE(ReadRgbeFile(Path("absent.hdr"), image));

    // A borrowed record is never written past: it must have the picture's size.
    RgbePixel storage[4];
    ImageRGBE borrowed;
    borrowed.pixels.Adopt(4, storage, true);
    borrowed.rows = 2;
    borrowed.columns = 2;
    EXPECT_FALSE(Load(good, borrowed));
    EXPECT_EQ(borrowed.rows, 2u);
    ASSERT_TRUE(Load(Header("-Y 2 +X 2\n") + FlatPixels(4, 20), borrowed));
    EXPECT_EQ(storage[3].red, 23);
}

TEST_F(RgbeFileTest, HdrHandlerClaimsHdrPathsWithoutCaseAndOnlyReads)
{
    ObjectRef slot;
    slot.InitNew(HdrImageHandler::Create());
    ASSERT_TRUE(slot);
    auto& handler = static_cast<HdrImageHandler&>(*slot);
    EXPECT_EQ(handler.GetName(), String("Mireo HDR Image Handler"));
    EXPECT_EQ(handler.GetRevision(), String("$$"));
    EXPECT_EQ(handler.GetKind(), KindImageHandler);
    const std::pair<const char*, bool> paths[] = {{"a.hdr", true}, {"a.HDR", true},   {"/x/b.Hdr", true},
                                                  {"a.hdr.png", false}, {"hdr", false}, {"", false}};
    for (const auto& [path, claimed] : paths) {
        EXPECT_EQ(handler.CanRead(String(path)), claimed) << path;
        EXPECT_EQ(handler.IsRgbeFile(String(path)), claimed) << path;
        EXPECT_FALSE(handler.CanWrite(String(path))) << path;
        EXPECT_FALSE(handler.IsFloatFile(String(path))) << path;
    }
    const std::string content = Header("-Y 1 +X 2\n") + FlatPixels(2, 10);
    Write("p.HDR", content);
    Write("p.hdr.png", content);
    ImageRGBE image;
    EXPECT_TRUE(handler.ReadRgbeImage(Path("p.HDR"), image));
    EXPECT_EQ(image.At(0, 1).red, 11);
    EXPECT_FALSE(handler.ReadRgbeImage(Path("p.hdr.png"), image));
    // Writing is left to the other handlers.
    ImageRGB8 rgb;
    EXPECT_FALSE(handler.WriteRgbImage(Path("o.hdr"), rgb));
    EXPECT_FALSE(FileExists(At("o.hdr").c_str()));
}

}  // namespace
}  // namespace mireo
