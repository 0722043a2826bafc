// Films and images through the kernel: the file kinds SaveImage chooses,
// images assembled from partial films, the film-file operations on the
// scene display and the display handed to the engines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/Kernel.h"
#include "core/object/RayTracer.h"
#include "scene/Scene.h"
#include "scene/DepthFilter.h"
#include "scene/Display.h"
#include "scene/ExposureFilter.h"
#include "core/object/Film.h"
#include "core/object/Filter.h"
#include "session/ImageHandler.h"
#include "tests/core/foundation/TempFolder.h"
#include "tests/kernel/KernelTestModules.h"
#include "tests/kernel/RecordingImageHandler.h"

namespace mireo {

namespace {

// A film of width x height pixels whose main channel is one XYZ value, with
// a "Depth" output channel.
Film MakeFilm(uint32_t width, uint32_t height, float value, uint32_t supersampling = 1)
{
    Film film;
    film.mainChannel.type = 1;
    EXPECT_TRUE(film.mainChannel.Allocate(height, width));
    film.mainChannel.data.assign(film.mainChannel.data.size(), value);
    FilmChannel depth;
    depth.type = 3;
    depth.name = "Depth";
    EXPECT_TRUE(depth.Allocate(height, width));
    film.outputChannels.push_back(depth);
    film.supersamplingX = film.supersamplingY = supersampling;
    film.sampleWeight = 1.0;
    film.valid = 1;
    return film;
}

class KernelImageOutputTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        ObjectRef handler;
        handler.InitNew(new RecordingHandler());
        kernel.GetModuleList(ListImageHandlers).Append(handler);
        recorder = static_cast<RecordingHandler*>(handler.Get());
    }

    String Path(const std::string& relative) const { return String(At(relative).c_str()); }

    // Writes a film file of a part at the region given.
    void WritePart(const std::string& name, uint32_t width, uint32_t height, uint32_t x, uint32_t y, float value,
                   uint32_t supersampling)
    {
        Film part = MakeFilm(width, height, value, supersampling);
        part.regionX = x;
        part.regionY = y;
        Display display;
        ASSERT_TRUE(display.SaveFilm(part, Path(name), false));
    }

    Display& SceneDisplay()
    {
        return static_cast<Display&>(*static_cast<Scene&>(kernel.EnsureCurrentScene()).display);
    }

    Kernel kernel;
    RecordingHandler* recorder = nullptr;
    const float ones[3] = {1.0f, 1.0f, 1.0f};
};

}  // namespace

TEST_F(KernelImageOutputTest, FilmFileSuffixIsExactAndMakesADisplayInAnEmptySlot)
{
    Film film = MakeFilm(4, 2, 0.5f);
    ObjectRef slot;
    ASSERT_TRUE(kernel.SaveImage(Path("a.img.mireo"), film, slot, 0, 0, ones));
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->GetKind(), KindDisplay);
    Film read;
    ObjectRef other;
    ASSERT_TRUE(kernel.LoadFilmIntoDisplay(Path("a.img.mireo"), read, other, nullptr));
    EXPECT_EQ(read.mainChannel.data, film.mainChannel.data);
    EXPECT_TRUE(recorder->rgbPaths.empty());

    // In capitals the name is an ordinary image for the display.
    ASSERT_TRUE(kernel.SaveImage(Path("b.IMG.MIREO"), film, slot, 0, 0, ones));
    EXPECT_EQ(recorder->rgbPaths.size(), 1u);
    EXPECT_FALSE(FileExists(At("b.IMG.MIREO").c_str()));
}

TEST_F(KernelImageOutputTest, HighDynamicRangeNamesGoToTheHandlersWithoutAlpha)
{
    Film film = MakeFilm(4, 2, 0.5f);
    ObjectRef slot;
    ASSERT_TRUE(kernel.SaveImage(Path("a.EXR"), film, slot, 0x80000000u, 0x2000000u, ones));
    ASSERT_EQ(recorder->films.size(), 1u);
    EXPECT_EQ(recorder->films[0].selection, 0x80000000u);
    EXPECT_TRUE(recorder->flag);
    EXPECT_TRUE(recorder->rgbaPaths.empty());
    EXPECT_TRUE(slot);

    recorder->writesFilms = false;
    EXPECT_FALSE(kernel.SaveImage(Path("a.hdr"), film, slot, 0, 0, ones));
}

TEST_F(KernelImageOutputTest, OrdinaryImagesGoThroughTheDisplay)
{
    Film film = MakeFilm(4, 2, 1000.0f, 2);
    ObjectRef slot;
    ASSERT_TRUE(kernel.SaveImage(Path("a.png"), film, slot, 0, 0, ones));
    ASSERT_EQ(recorder->rgbPaths.size(), 1u);
    // One output pixel per 2 x 2 film pixels; a bright film saturates.
    EXPECT_EQ(recorder->rgb.columns, 2u);
    EXPECT_EQ(recorder->rgb.rows, 1u);
    EXPECT_EQ(recorder->rgb.At(0, 1).green, 255);

    // With an alpha selection one RGBA image is written.
    ASSERT_TRUE(kernel.SaveImage(Path("b.png"), film, slot, 0, 0x2000000u, ones));
    ASSERT_EQ(recorder->rgbaPaths.size(), 1u);
    EXPECT_EQ(recorder->rgba.columns, 2u);
    EXPECT_EQ(recorder->rgba.At(0, 0).alpha, 0);  // depth 0 within 0..10

    // A channel the film does not have fails.
    EXPECT_FALSE(kernel.SaveImage(Path("c.png"), film, slot, 0x2000000u | 5, 0, ones));
}

TEST_F(KernelImageOutputTest, SaveImageFileUsesTheCurrentScenesDisplay)
{
    Film film = MakeFilm(2, 2, 0.0f);
    EXPECT_EQ(kernel.GetCurrentScene(), nullptr);
    ASSERT_TRUE(kernel.SaveImageFile(Path("a.png"), film, 0, 0, ones));
    ASSERT_NE(kernel.GetCurrentScene(), nullptr);
    EXPECT_EQ(recorder->rgb.At(0, 0).red, 0);
}

TEST_F(KernelImageOutputTest, PartFilmsCoverTheFrame)
{
    WritePart("p1.img.mireo", 400, 6, 0, 0, 1.0f, 2);
    WritePart("p2.img.mireo", 400, 6, 400, 0, 1.0f, 2);
    Write("broken.img.mireo", "not a film");
    StringArray parts;
    for (const char* name : {"p1.img.mireo", "broken.img.mireo", "missing.img.mireo", "p2.img.mireo"}) {
        parts.Append(Path(name));
    }
    uint32_t width = 0;
    uint32_t height = 0;
    ASSERT_TRUE(kernel.CollectPartFilms(parts, width, height, false));
    EXPECT_EQ(width, 400u);
    EXPECT_EQ(height, 3u);
    ASSERT_TRUE(kernel.CollectPartFilms(parts, width, height, true));
    EXPECT_EQ(width, 800u);
    EXPECT_EQ(height, 6u);
    EXPECT_FALSE(kernel.CollectPartFilms(StringArray(), width, height, true));
    EXPECT_EQ(width, 0u);
}

TEST_F(KernelImageOutputTest, ImageFromPartsPlacesEachPartAtItsRegion)
{
    WritePart("left.img.mireo", 2, 2, 0, 0, 0.0f, 1);
    WritePart("right.img.mireo", 2, 2, 2, 0, 1000.0f, 1);
    StringArray parts;
    parts.Append(Path("left.img.mireo"));
    parts.Append(Path("gone.img.mireo"));
    parts.Append(Path("right.img.mireo"));
    ASSERT_TRUE(kernel.SaveImageFromParts(Path("out.png"), 6, 2, parts, nullptr, 0, 0, ones));
    ASSERT_TRUE(recorder->written);
    const RecordingSink& image = *recorder->written;
    EXPECT_EQ(image.mode, uint32_t(ImageSinkRgb8));
    EXPECT_EQ(image.begins, 3);  // once at the full size, then once per part drawn
    ASSERT_EQ(image.columns, 6u);
    ASSERT_EQ(image.rows, 2u);
    EXPECT_EQ(image.PixelAt(1, 1)[1], 0.0f);
    EXPECT_EQ(image.PixelAt(1, 3)[1], 255.0f);
    EXPECT_EQ(image.PixelAt(1, 5)[1], -1.0f);  // not covered: as the sink began it
    EXPECT_EQ(recorder->sinkPaths.back(), At("out.png"));

    // Float output makes a float sink and drops the alpha; a caller's film
    // receives the parts.
    Film film;
    ASSERT_TRUE(kernel.SaveImageFromParts(Path("out.exr"), 4, 2, parts, &film, 0, 0x2000000u, ones));
    EXPECT_EQ(recorder->written->mode, uint32_t(ImageSinkFloatRgb));
    EXPECT_EQ(recorder->written->PixelAt(0, 0)[1], 0.0f);
    EXPECT_GT(recorder->written->PixelAt(0, 2)[1], 1.0f);  // linear, not clipped to display white
    EXPECT_EQ(recorder->written->PixelAt(0, 2)[3], -1.0f);  // no alpha pass
    EXPECT_EQ(film.regionX, 2u);

    // With an alpha request an RGBA sink takes a second pass per part.
    ASSERT_TRUE(kernel.SaveImageFromParts(Path("alpha.png"), 4, 2, parts, nullptr, 0, 0x2000000u, ones));
    EXPECT_EQ(recorder->written->mode, uint32_t(ImageSinkRgba8));

    recorder->makesSinks = false;
    EXPECT_FALSE(kernel.SaveImageFromParts(Path("none.png"), 4, 2, parts, nullptr, 0, 0, ones));
}

TEST_F(KernelImageOutputTest, FilmMessagesWorkOnTheSceneDisplay)
{
    Film saved = MakeFilm(3, 2, 2.0f);
    ObjectRef slot;
    slot.InitNew(new Display());
    static_cast<Display&>(*slot).iso = 800.0f;
    ASSERT_TRUE(kernel.SaveFilmFromDisplay(Path("a.img.mireo"), saved, slot));

    Film film;
    ASSERT_TRUE(kernel.LoadFilm(Path("a.img.mireo"), film));
    EXPECT_EQ(SceneDisplay().iso, 800.0f);  // the file's settings replace the scene display's
    EXPECT_EQ(film.mainChannel.data, saved.mainChannel.data);

    ASSERT_TRUE(kernel.MergeFilm(Path("a.img.mireo"), film));
    EXPECT_EQ(film.mainChannel.data[0], 4.0f);
    EXPECT_EQ(film.sampleWeight, 2.0);
    std::vector<FilmDifference> differences;
    ASSERT_TRUE(kernel.CompareFilm(Path("a.img.mireo"), film, differences));
    ASSERT_EQ(differences.size(), 2u);
    EXPECT_EQ(differences[0].maxDifference, 2.0f);
    ASSERT_TRUE(kernel.SubtractFilm(Path("a.img.mireo"), film));
    EXPECT_EQ(film.mainChannel.data[0], 2.0f);

    Ref<CapturingLog> log = MakeRef<CapturingLog>();
    kernel.SetLogStream(log);
    EXPECT_FALSE(kernel.LoadFilm(Path("missing.img.mireo"), film));
    Write("plain.img.mireo", "plain text");
    EXPECT_FALSE(kernel.MergeFilm(Path("plain.img.mireo"), film));
    // A damaged film block is refused with a log line; the film stays.
    const std::string whole = Read("a.img.mireo");
    Write("cut.img.mireo", whole.substr(0, whole.size() - 3));
    const ChannelStorage before = film.mainChannel.data;
    EXPECT_FALSE(kernel.LoadFilm(Path("cut.img.mireo"), film));
    EXPECT_EQ(film.mainChannel.data, before);
    EXPECT_NE(log->lines.find("Error: Could not load film file \""), std::string::npos);
    EXPECT_NE(log->lines.find("cut.img.mireo\": missing, damaged"), std::string::npos);
    EXPECT_NE(log->lines.find("Error: Could not merge film file"), std::string::npos);
    ObjectRef merged;
    EXPECT_TRUE(kernel.MergeFilmIntoDisplay(Path("a.img.mireo"), film, merged));
}

TEST_F(KernelImageOutputTest, SceneDisplayIsHandedToEveryEngine)
{
    ObjectRef engine;
    engine.InitNew(new RayTracer());
    kernel.GetModuleList(ListRayTracers).Append(engine);
    EXPECT_FALSE(kernel.UpdateSceneDisplay());
    const RayTracer& tracer = static_cast<RayTracer&>(*engine);
    EXPECT_FALSE(tracer.toneFilter);

    kernel.EnsureCurrentScene();
    SceneDisplay().maxZ = 25.0f;
    EXPECT_TRUE(kernel.UpdateSceneDisplay());
    ASSERT_TRUE(tracer.toneFilter);
    ASSERT_TRUE(tracer.rangeFilter);
    EXPECT_EQ(static_cast<const DepthFilter&>(*tracer.rangeFilter).farDistance, 25.0f);
    EXPECT_FLOAT_EQ(static_cast<const ExposureFilter&>(*tracer.toneFilter).exposure,
                    683.0f / 179.0f * 100.0f / (250.0f * 5.6f * 5.6f));
}

namespace {

class UnreadyFilter : public Filter {
public:
    uint32_t GetFlags() override { return 3; }
    bool Prepare() override
    {
        ++prepared;
        return false;
    }
    int prepared = 0;
};

}  // namespace

TEST_F(KernelImageOutputTest, AnUnreadyFilterMakesTheUpdateFail)
{
    kernel.EnsureCurrentScene();
    ObjectRef filter;
    filter.InitNew(new Filter());
    kernel.GetModuleList(ListFilters).Append(filter);
    EXPECT_TRUE(kernel.UpdateSceneDisplay());
    ObjectRef unready;
    unready.InitNew(new UnreadyFilter());
    kernel.GetModuleList(ListFilters).Append(unready);
    ObjectRef second;
    second.InitNew(new UnreadyFilter());
    kernel.GetModuleList(ListFilters).Append(second);
    EXPECT_FALSE(kernel.UpdateSceneDisplay());
    // Every filter that asks for it is prepared, also after a failure.
    EXPECT_EQ(static_cast<UnreadyFilter&>(*unready).prepared, 1);
    EXPECT_EQ(static_cast<UnreadyFilter&>(*second).prepared, 1);
}

}  // namespace mireo
