#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "DisplayTestFilms.h"
#include "core/object/Film.h"
#include "scene/Display.h"
#include "scene/PixelSink.h"

namespace mireo {
namespace {

constexpr float kExposure = 0.0486689f;  // the default exposure scale
const float kUnit[3] = {1.0f, 1.0f, 1.0f};

// A display with the chain's optional stages off (burn is on by default).
void Plain(Display& d)
{
    d.burn = false;
    d.dither = false;
}

// One grey film pixel that the default exposure maps to 0.25.
TEST(DisplayPipeline, MainSettingsAgainstHandComputedValues)
{
    struct Case {
        const char* label;
        void (*apply)(Display&, Film&);
        float expected[3];
    };
    const Case cases[] = {
        {"exposure and gamma", [](Display&, Film&) {}, {136.3253f, 136.3253f, 136.3253f}},
        {"gamma 1, brightness 2", [](Display& d, Film&) { d.gamma = 1.0f, d.brightness = 2.0f; },
         {128.0f, 128.0f, 128.0f}},
        {"burn", [](Display& d, Film&) { d.burn = true; }, {133.0875f, 133.0875f, 133.0875f}},
        {"vignetting", [](Display& d, Film& f) {
             d.vignetting = true;
             f.fullWidth = f.fullHeight = 2;  // the pixel sits one pixel off the centre both ways
         },
         {66.5707f, 66.5707f, 66.5707f}},
        {"contrast", [](Display& d, Film&) { d.contrast = true, d.gamma = 1.0f; }, {53.6282f, 53.6282f, 53.6282f}},
        {"sample weight 2", [](Display& d, Film& f) { f.sampleWeight = 2.0, d.gamma = 1.0f; },
         {32.0f, 32.0f, 32.0f}},
        {"sample weight 0 counts as 1", [](Display& d, Film& f) { f.sampleWeight = 0.0, d.gamma = 1.0f; },
         {64.0f, 64.0f, 64.0f}},
        {"linear response curve on luminance", [](Display& d, Film&) {
             d.enableCrf = true;
             d.responseCurves[0].Append(0.0f);
             d.responseCurves[0].Append(1.0f);
         },
         {64.0f, 64.0f, 64.0f}},
        {"three response curves", [](Display& d, Film&) {
             d.enableCrf = true;
             for (int i = 0; i < 3; ++i) {
                 d.responseCurves[i].Append(0.0f);
                 d.responseCurves[i].Append(i == 1 ? 0.5f : 1.0f);
             }
         },
         {64.0f, 32.0f, 64.0f}},
        {"empty response curve uses gamma", [](Display& d, Film&) { d.enableCrf = true; },
         {136.3253f, 136.3253f, 136.3253f}},
        {"fast gamma table", [](Display& d, Film&) { d.fastGamma = true; }, {136.3253f, 136.3253f, 136.3253f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Film film;
        MakeColourFilm(film, 1, 1, 0.25f / kExposure);
        Display display;
        Plain(display);
        c.apply(display, film);
        RecordingSink sink;
        ASSERT_TRUE(display.ProcessFilm(film, sink, 0, kUnit));
        ASSERT_EQ(sink.pixels.size(), 1u);
        for (int i = 0; i < 3; ++i) {
            // The table form interpolates between 256 entries.
            EXPECT_NEAR(sink.pixels[0].value[i], c.expected[i], display.fastGamma ? 0.6f : 0.03f) << i;
        }
    }
}

TEST(DisplayPipeline, GainsWhiteBalanceAndFalseColour)
{
    Film film;
    MakeColourFilm(film, 1, 1, 0.25f / kExposure);
    Display display;
    Plain(display);
    display.gamma = 1.0f;
    RecordingSink gained;
    const float gains[3] = {2.0f, 1.0f, -1.0f};  // a negative gain counts as 0
    ASSERT_TRUE(display.ProcessFilm(film, gained, 0, gains));
    EXPECT_NEAR(gained.pixels[0].value[0], 128.0f, 0.03f);
    EXPECT_NEAR(gained.pixels[0].value[1], 64.0f, 0.03f);
    EXPECT_EQ(gained.pixels[0].value[2], 0.0f);

    display.balance = true;
    display.temperature = 3200.0f;
    float triple[3];
    display.GetWhiteBalanceTriple(triple);
    RecordingSink balanced(false);
    ASSERT_TRUE(display.ProcessFilm(film, balanced, 0, kUnit));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(balanced.pixels[0].value[i], 64.0f * triple[i], 0.05f * triple[i]) << i;
    }
    EXPECT_LT(balanced.pixels[0].value[0], balanced.pixels[0].value[2]);  // warm light made neutral: less red

    // False colour: luminance x 683 per watt, palette bytes as they are.
    display.balance = false;
    display.falseColour = true;
    struct Case {
        float candela;
        float expected[3];
    };
    const Case cases[] = {{0.0f, {111, 8, 132}}, {7530.0f, {137, 105, 80}}, {20000.0f, {254, 252, 40}}};
    for (const Case& c : cases) {
        const float rgb[3] = {1.0f, 1.0f, 1.0f};
        float white[3];
        RgbToXyz(rgb, white);
        float* p = film.mainChannel.ElementAt(0, 0);
        for (int i = 0; i < 3; ++i) {
            p[i] = white[i] * (c.candela / 683.0f) / white[1];
        }
        RecordingSink sink;
        ASSERT_TRUE(display.ProcessFilm(film, sink, 0, gains));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(sink.pixels[0].value[i], c.expected[i]) << c.candela;
        }
    }
}

// Output channels of other kinds: range, ratio, inverted, gamma-encoded.
TEST(DisplayPipeline, ChannelKindsMapTheirRanges)
{
    Film film;
    MakeColourFilm(film, 1, 3, 0.0f);
    film.outputChannels.resize(1);
    FilmChannel& channel = film.outputChannels[0];
    channel.name = "Depth";
    channel.SetType(3, 2);
    channel.Allocate(1, 3);
    const float depths[3] = {10.0f, 0.0f, 20.0f};
    for (uint32_t c = 0; c < 3; ++c) {
        *channel.ElementAt(0, c) = depths[c];
    }
    Display display;
    RecordingSink sink;
    ASSERT_TRUE(display.ProcessFilm(film, sink, Film::kOutputChannelList, kUnit));
    ASSERT_EQ(sink.pixels.size(), 3u);
    EXPECT_NEAR(sink.pixels[0].value[0], 0.0f, 1e-3f);    // "Max Z (m)" shows black
    EXPECT_NEAR(sink.pixels[1].value[0], 256.0f, 0.05f);  // "Min Z (m)" white
    EXPECT_EQ(sink.pixels[2].value[0], 0.0f);             // beyond: clamped
    EXPECT_TRUE(sink.ditheredAtBegin);                    // ranges dither in final images
    EXPECT_EQ(sink.gammaAtBegin, 1.0f);

    struct Case {
        uint32_t subtype;
        float value;
        float expected;
        bool eightBit;
    };
    const Case cases[] = {
        {6, 1.0f, 1000000.0f * 256.0f, true},  // ratio of exactly 1
        {6, 0.5f, 256.0f, true},               // 0.5 / 0.5
        {4, 0.25f, 192.0f, true},              // inverted
        {5, 0.25f, 256.0f * std::pow(0.25f, 1.0f / 2.2f), true},
        {0x100 | 7, -0.5f, -128.0f, true},     // signed content keeps its sign
        {7, -0.5f, -128.0f, false},            // float sinks keep negatives
        {7, -0.5f, 0.0f, true},
    };
    for (const Case& c : cases) {
        channel.SetType(3, c.subtype);
        channel.Allocate(1, 1);
        *channel.ElementAt(0, 0) = c.value;
        RecordingSink out(c.eightBit);
        ASSERT_TRUE(display.ProcessFilm(film, out, Film::kOutputChannelList, kUnit));
        EXPECT_NEAR(out.pixels[0].value[0], c.expected, std::fabs(c.expected) * 1e-4f + 0.02f)
            << c.subtype << " " << c.value;
        EXPECT_EQ(out.signedAtBegin, (c.subtype & 0x100) != 0 ? 1 : 0);
    }
}

TEST(DisplayPipeline, RefusalsLeaveTheSinkUntouched)
{
    Film film;
    MakeColourFilm(film, 2, 2, 1.0f);
    Display display;
    RecordingSink sink;
    sink.gamma = 3.0f;
    film.valid = 0;
    EXPECT_FALSE(display.ProcessFilm(film, sink, 0, kUnit));
    film.valid = 1;
    film.sampleWeight = 1e-300;  // 1 / weight is not a float
    EXPECT_FALSE(display.ProcessFilm(film, sink, 0, kUnit));
    film.sampleWeight = 1.0;
    display.shutterSpeed = 0.0f;  // infinite exposure
    EXPECT_FALSE(display.ProcessFilm(film, sink, 0, kUnit));
    display.shutterSpeed = 250.0f;
    EXPECT_FALSE(display.ProcessFilm(film, sink, Film::kOutputChannelList | 4, kUnit));  // no such channel
    film.mainChannel.height = 5;  // a layout larger than the storage
    EXPECT_FALSE(display.ProcessFilm(film, sink, 0, kUnit));
    EXPECT_EQ(sink.begins, 0);
    EXPECT_TRUE(sink.pixels.empty());
    EXPECT_EQ(sink.gamma, 3.0f);
}

TEST(DisplayPipeline, RowsFlipAndBadSamplesAreBlack)
{
    Film film;
    MakeColourFilm(film, 2, 1, 0.0f);
    SetGrey(film, 0, 0, 0.25f / kExposure);
    film.mainChannel.ElementAt(1, 0)[1] = std::numeric_limits<float>::quiet_NaN();
    Display display;
    Plain(display);
    display.flipRows = true;
    RecordingSink sink;
    ASSERT_TRUE(display.ProcessFilm(film, sink, 0, kUnit));
    ASSERT_EQ(sink.pixels.size(), 2u);
    EXPECT_EQ(sink.pixels[0].row, 1u);  // film row 0 arrives last
    EXPECT_NEAR(sink.pixels[0].value[0], 136.3253f, 0.03f);
    EXPECT_EQ(sink.pixels[1].row, 0u);
    EXPECT_TRUE(sink.pixels[1].cleared);
    EXPECT_EQ(sink.gamma, 1.0f);  // reset after the conversion
    EXPECT_EQ(sink.gammaAtBegin, 2.2f);
}

TEST(DisplayPipeline, ResponseCurvesNeedAnEightBitSink)
{
    Film film;
    MakeColourFilm(film, 1, 1, 0.25f / kExposure);
    Display display;
    Plain(display);
    display.enableCrf = true;
    display.responseCurves[0].Append(1.0f);  // a curve that maps everything to white
    RecordingSink eight(true);
    RecordingSink floats(false);
    ASSERT_TRUE(display.ProcessFilm(film, eight, 0, kUnit));
    ASSERT_TRUE(display.ProcessFilm(film, floats, 0, kUnit));
    EXPECT_NEAR(eight.pixels[0].value[0], 256.0f, 1e-3f);
    EXPECT_NEAR(floats.pixels[0].value[0], 136.3253f, 0.03f);
    EXPECT_EQ(floats.gammaAtBegin, 2.2f);
}

TEST(DisplayPipeline, NormalisedChannels)
{
    Film film;
    MakeColourFilm(film, 1, 2, 0.0f);
    film.outputChannels.resize(2);
    FilmChannel& pass = film.outputChannels[0];
    pass.SetType(1, 1 | 0x10);
    pass.Allocate(1, 2);
    const float rgb[3] = {0.5f, 0.5f, 0.5f};
    RgbToXyz(rgb, pass.ElementAt(0, 0));
    RgbToXyz(rgb, pass.ElementAt(0, 1));
    FilmChannel& norm = film.outputChannels[1];
    norm.name = "Norm";
    norm.SetType(3, 3);
    norm.Allocate(1, 2);
    *norm.ElementAt(0, 0) = 2.0f;
    *norm.ElementAt(0, 1) = 0.0f;
    film.sampleWeight = 100.0;  // ignored: the Norm channel divides instead
    Display display;
    Plain(display);
    display.gamma = 1.0f;
    display.iso = 250.0f * 5.6f * 5.6f * 179.0f / 683.0f;  // exposure 1
    struct Case {
        uint32_t subtype;
        float second;  // the pixel whose norm is 0
    };
    for (const Case& c : {Case{1 | 0x10, 128.0f}, Case{1 | 0x10 | 0x40, 256.0f}}) {
        pass.subtype = c.subtype;
        RecordingSink sink(false);
        ASSERT_TRUE(display.ProcessFilm(film, sink, Film::kOutputChannelList, kUnit));
        EXPECT_NEAR(sink.pixels[0].value[1], 64.0f, 0.05f);
        EXPECT_NEAR(sink.pixels[1].value[1], c.second, 0.2f);
    }
}

TEST(DisplayPipeline, DitheringIsReproducible)
{
    Film film;
    MakeColourFilm(film, 16, 16, 0.0f);
    for (uint32_t r = 0; r < 16; ++r) {
        for (uint32_t c = 0; c < 16; ++c) {
            SetGrey(film, r, c, float(r * 16 + c) * 0.004f / kExposure);
        }
    }
    Display display;
    RgbPixelBuffer first;
    RgbPixelBuffer second;
    RgbPixelBuffer plain;
    ImageRGB8Sink a(&first);
    ImageRGB8Sink b(&second);
    ImageRGB8Sink c(&plain);
    ASSERT_TRUE(display.ProcessFilm(film, a, 0, kUnit));
    ASSERT_TRUE(display.ProcessFilm(film, b, 0, kUnit));
    display.dither = false;
    ASSERT_TRUE(display.ProcessFilm(film, c, 0, kUnit));
    ASSERT_EQ(first.rows, 16u);
    ASSERT_EQ(first.columns, 16u);
    int differences = 0;
    for (uint32_t i = 0; i < 256; ++i) {
        const Rgb8Pixel& p = first.pixels[i];
        const Rgb8Pixel& q = second.pixels[i];
        EXPECT_EQ(p.red, q.red);
        EXPECT_EQ(p.green, q.green);
        EXPECT_EQ(p.blue, q.blue);
        differences += p.red != plain.pixels[i].red;
        EXPECT_LE(std::abs(int(p.red) - int(plain.pixels[i].red)), 1);
    }
    EXPECT_GT(differences, 0);
    EXPECT_EQ(a.ditherGenerator, nullptr);
}

TEST(DisplayPipeline, SupersampledFilmsAreReduced)
{
    Film film;
    MakeColourFilm(film, 4, 4, 0.25f / kExposure);
    film.supersamplingX = film.supersamplingY = 2;
    film.fullWidth = film.fullHeight = 4;
    film.mainChannel.ElementAt(0, 1)[1] = std::numeric_limits<float>::quiet_NaN();
    Display display;
    Plain(display);
    display.gamma = 1.0f;
    // Box: a block with a bad sample averages the other three over four.
    display.filterKind = 0;
    RecordingSink box;
    ASSERT_TRUE(display.ProcessFilm(film, box, 0, kUnit));
    EXPECT_EQ(box.beginRows, 2u);
    EXPECT_EQ(box.beginColumns, 2u);
    EXPECT_NEAR(box.At(0, 0)->value[1], 48.0f, 0.05f);
    EXPECT_NEAR(box.At(1, 1)->value[1], 64.0f, 0.05f);

    // Filtered: a uniform film stays uniform (the weights renormalise at
    // the border).
    SetGrey(film, 0, 1, 0.25f / kExposure);
    display.filterKind = 1;
    RecordingSink filtered;
    ASSERT_TRUE(display.ProcessFilm(film, filtered, 0, kUnit));
    ASSERT_EQ(filtered.pixels.size(), 4u);
    for (const auto& p : filtered.pixels) {
        EXPECT_NEAR(p.value[1], 64.0f, 0.05f);
    }
    // Fewer film rows than the supersampling: an empty image.
    Film thin;
    MakeColourFilm(thin, 1, 4, 1.0f);
    thin.supersamplingX = thin.supersamplingY = 2;
    RecordingSink none;
    ASSERT_TRUE(display.ProcessFilm(thin, none, 0, kUnit));
    EXPECT_EQ(none.begins, 1);
    EXPECT_EQ(none.beginRows, 0u);
    EXPECT_TRUE(none.pixels.empty());
}

TEST(DisplayPipeline, PreviewModes)
{
    Film film;
    MakeColourFilm(film, 10, 10, 0.25f / kExposure);
    Display display;
    Plain(display);
    display.gamma = 1.0f;
    display.reduction = 4 | (1u << 16);  // compact blocks of 4
    RecordingSink compact;
    ASSERT_TRUE(display.ProcessFilm(film, compact, 0, kUnit));
    ASSERT_EQ(compact.pixels.size(), 9u);
    for (uint32_t i = 0; i < 9; ++i) {
        EXPECT_EQ(compact.pixels[i].row, 0u);
        EXPECT_EQ(compact.pixels[i].column, i);
        EXPECT_NEAR(compact.pixels[i].value[0], 64.0f, 0.05f);
    }
    display.reduction = 4;  // blocks of 4, 4 and 2 columns fill the image
    RecordingSink blocks;
    ASSERT_TRUE(display.ProcessFilm(film, blocks, 0, kUnit));
    EXPECT_EQ(blocks.pixels.size(), 100u);

    Film big;
    MakeColourFilm(big, 101, 101, 0.0f);
    SetGrey(big, 2, 4, 0.25f / kExposure);
    display.reduction = 2 | (1u << 17);  // reduced by 2
    RecordingSink reduced;
    ASSERT_TRUE(display.ProcessFilm(big, reduced, 0, kUnit));
    EXPECT_EQ(reduced.beginRows, 50u);
    EXPECT_EQ(reduced.beginColumns, 50u);
    EXPECT_NEAR(reduced.At(1, 2)->value[0], 64.0f, 0.05f);
    EXPECT_EQ(reduced.At(1, 1)->value[0], 0.0f);
}

TEST(DisplayPipeline, BloomSpreadsBrightAreasOnly)
{
    Film film;
    MakeColourFilm(film, 21, 21, 0.0f);
    SetGrey(film, 10, 10, 100.0f);  // a single bright pixel: no bloom
    Display display;
    Plain(display);
    display.bloom = true;
    display.glare = false;
    display.bloomRadius = 0.2f;
    RecordingSink single(false);
    ASSERT_TRUE(display.ProcessFilm(film, single, 0, kUnit));
    EXPECT_EQ(single.At(10, 11)->value[1], 0.0f);
    for (uint32_t r = 9; r <= 11; ++r) {
        for (uint32_t c = 9; c <= 11; ++c) {
            SetGrey(film, r, c, 100.0f);
        }
    }
    RecordingSink area(false);
    ASSERT_TRUE(display.ProcessFilm(film, area, 0, kUnit));
    EXPECT_GT(area.At(10, 12)->value[1], 0.0f);
    display.finalImage = false;  // interactive: no bloom
    RecordingSink interactive(false);
    ASSERT_TRUE(display.ProcessFilm(film, interactive, 0, kUnit));
    EXPECT_EQ(interactive.At(10, 12)->value[1], 0.0f);
}

}  // namespace
}  // namespace mireo
