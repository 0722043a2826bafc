// "Unbiased Engine (MR1)" rendering a small studio scene: a constant dome
// and a matte sheet in front of the camera. The film's mean against the
// known radiance, batches per pass, the limits with and without a render
// job, shared passes and the auxiliary channels.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "accel/RawEnvironment.h"
#include "core/object/Appearance.h"
#include "core/object/Film.h"
#include "core/object/Model.h"
#include "core/object/Variant.h"
#include "core/runtime/KernelServices.h"
#include "core/runtime/LogStream.h"
#include "core/runtime/ModuleRegistry.h"
#include "engines/UnbiasedEngineMR1.h"
#include "scene/GlobalSettings.h"
#include "scene/Scene.h"
#include "scene/StandardCamera.h"
#include "scene/TriangularMesh.h"
#include "shading/ConstantTexture.h"
#include "shading/MatteMaterial.h"
#include "shading/TextureSettings.h"
#include "tests/scene/EnvironmentTestScenes.h"

namespace mireo {
namespace {

class RecordingLog : public LogStream {
public:
    LogStream& WriteText(const char* text) override
    {
        lines += text != nullptr ? text : "";
        return *this;
    }
    std::string lines;
};

// A raw environment that reports a build option (as one with a shadow
// catcher does) when asked to.
class OptionEnvironment : public RawEnvironment {
public:
    int32_t GetBuildOption() const override { return buildOption; }
    int32_t buildOption = -1;
};

// A kernel whose active environment traces the scene's models; an object
// so that a render job can hold it.
class StudioKernel : public Object, public KernelServices {
public:
    ObjectKind GetKind() const override { return KindKernel; }
    LogStream& GetLogStream() override { return log; }
    LogStream* PeekLogStream() override { return &log; }
    ModuleRegistry& GetModuleRegistry() override { return registry; }
    Object& EnsureCurrentScene() override
    {
        if (!scene) {
            scene.InitNew(new Scene());
        }
        return *scene;
    }
    ObjectRef& GetCurrentSceneSlot() override { return scene; }
    Object& EnsureActiveEnvironment() override { return environment; }
    bool WriteRgbImage(const String&, const RgbPixelBuffer&) override { return false; }
    bool WriteRgbaImage(const String&, const PixelImage<Rgba8Pixel>&) override { return false; }

    RecordingLog log;
    ModuleRegistry registry;
    ObjectRef scene;
    OptionEnvironment environment;
};

constexpr float kDome[3] = {0.6f, 0.6f, 0.6f};
constexpr float kSheetAlbedo = 0.5f;

// The Y of a constant RGB radiance.
float LuminanceOf(const float rgb[3])
{
    Spectrum s(0.0f, &SpectralBandTable);
    s.SetRgb(rgb[0], rgb[1], rgb[2]);
    float xyz[3];
    s.ToXYZ(xyz);
    return xyz[1];
}

// A studio: a camera of the given size, a dome of constant radiance and
// optionally a matte sheet filling the view; one MR1 engine bound to the
// kernel without a render job.
struct Studio {
    explicit Studio(uint32_t width = 16, uint32_t height = 16, bool sheet = false)
        : kernel(*new StudioKernel())
    {
        kernelRef.InitNew(&kernel);
        savedKernel = UnbiasedEngineMR1::Module().kernel;
        UnbiasedEngineMR1::SetKernel(&kernel);
        Scene& scene = static_cast<Scene&>(kernel.EnsureCurrentScene());
        auto* camera = new StandardCamera();
        scene.activeCamera.InitNew(camera);
        camera->SetImageSize(int32_t(width), int32_t(height));
        GlobalSettings& settings = scene.EnsureGlobalSettings();
        settings.illumination = GlobalSettings::IlluminationDome;
        for (int k = 0; k < 3; ++k) {
            settings.backgroundColor[k] = settings.linearBackgroundColor[k] = kDome[k];
        }
        if (sheet) {
            AddSheet(scene, *camera);
        }
        engineRef.InitNew(UnbiasedEngineMR1::Create());
        Engine().SetParameter(String("Super Sampling"), Variant::FromText("None"), nullptr);
        Engine().SetParameter(String("Filtering"), Variant::FromText("Box"), nullptr);
    }
    ~Studio()
    {
        engineRef.Release();
        UnbiasedEngineMR1::SetKernel(savedKernel);
        kernelRef.Release();
    }
    Studio(const Studio&) = delete;
    Studio& operator=(const Studio&) = delete;

    UnbiasedEngineMR1& Engine() { return static_cast<UnbiasedEngineMR1&>(*engineRef); }
    // Binds a running job holding this kernel, the scene and its camera.
    Ref<RenderJob> BindJob()
    {
        Ref<RenderJob> job;
        job.InitNew(new RenderJob());
        EXPECT_TRUE(Engine().SetControl(Ref<PlainRefCounted>(job.Get())));
        Engine().host.PrepareJobForScene(&kernel.scene);
        job->ResetRunBytes();
        return job;
    }

    // A large square 3 units ahead of the camera, facing it.
    static void AddSheet(Scene& scene, StandardCamera& camera)
    {
        Frame frame;
        camera.GetFrameAtTime(frame, 0.0f);
        RaySegment ray;
        camera.GenerateRay(ray, 0.5f * float(camera.ImageWidth()), 0.5f * float(camera.ImageHeight()), frame);
        const double dz = ray.end[2] - ray.origin[2];
        const double length = std::sqrt((ray.end[0] - ray.origin[0]) * (ray.end[0] - ray.origin[0]) +
                                        (ray.end[1] - ray.origin[1]) * (ray.end[1] - ray.origin[1]) + dz * dz);
        ASSERT_GT(std::fabs(dz / length), 0.9) << "the sheet is horizontal";
        const bool up = dz > 0.0;
        const float z = frame.origin[2] + (up ? 3.0f : -3.0f);
        const float cx = frame.origin[0], cy = frame.origin[1];
        // Counter-clockwise seen from the camera.
        ObjectRef model = up ? NewModel(NewMesh({{cx - 50, cy - 50, z}, {cx + 50, cy - 50, z}, {cx + 50, cy + 50, z},
                                                 {cx - 50, cy + 50, z}},
                                                {0u, 2u, 1u, 0u, 3u, 2u}))
                             : NewModel(NewMesh({{cx - 50, cy - 50, z}, {cx + 50, cy - 50, z}, {cx + 50, cy + 50, z},
                                                 {cx - 50, cy + 50, z}},
                                                {0u, 1u, 2u, 0u, 2u, 3u}));
        ObjectRef& slot = AsModel(model).AppearanceSlot();
        slot.InitNew(new Appearance());
        ObjectRef reflectance;
        const float rgb[3] = {kSheetAlbedo, kSheetAlbedo, kSheetAlbedo};
        MakeConstantTexture(reflectance, rgb);
        static_cast<Appearance&>(*slot).material.InitNew(new MatteMaterial(reflectance, ObjectRef(), 0.0f));
        scene.models.Append(model);
    }

    // The mean Y of the main channel per unit of sample weight.
    double MeanY() const
    {
        float xyz[3];
        film.mainChannel.SumRect(0, 0, film.mainChannel.height, film.mainChannel.width, false, xyz);
        return double(xyz[1]) / (double(film.mainChannel.height * film.mainChannel.width) * film.sampleWeight);
    }
    // The Y summed over the main channel: each path adds its radiance once.
    double SumY() const
    {
        float xyz[3];
        film.mainChannel.SumRect(0, 0, film.mainChannel.height, film.mainChannel.width, false, xyz);
        return double(xyz[1]);
    }

    StudioKernel& kernel;
    ObjectRef kernelRef;
    KernelServices* savedKernel = nullptr;
    ObjectRef engineRef;
    Film film;
};

Ref<RenderJob> NewJob()
{
    Ref<RenderJob> job;
    job.InitNew(new RenderJob());
    job->ResetRunBytes();
    return job;
}

TEST(UnbiasedEngineMR1RenderTest, RendersTheDomeToItsRadiance)
{
    // Every camera ray escapes to the constant dome: the film's mean is
    // the dome's radiance.
    const double dome = LuminanceOf(kDome);
    ASSERT_GT(dome, 0.0);
    Studio sky(16, 16, false);
    sky.Engine().maxSamples = 16;
    ASSERT_TRUE(sky.Engine().Render(sky.film)) << sky.kernel.log.lines;
    EXPECT_FALSE(sky.Engine().IsInitialized());
    // Stopped by the sample limit after the batch that passed 16 samples
    // per pixel.
    EXPECT_DOUBLE_EQ(sky.film.sampleWeight, 16.125);
    EXPECT_EQ(std::string(sky.film.engineTag), "MR1");
    EXPECT_NEAR(sky.MeanY(), dome, 0.05 * dome);
}

TEST(UnbiasedEngineMR1RenderTest, AMatteSheetReflectsItsLinearAlbedoTimesTheDome)
{
    // The sheet's entered grey is display-encoded: it reflects that grey
    // raised to the texture gamma. Without the sky among the lights only
    // escaped paths bring the dome's light, unweighted; with it (an
    // environment that reports a build option) escaped paths and sky
    // connections share it by their weights. Both give albedo x dome.
    const float albedo = std::pow(kSheetAlbedo, TextureSettings::Gamma());
    ASSERT_LT(albedo, 0.3f);
    const float reflected[3] = {albedo * kDome[0], albedo * kDome[1], albedo * kDome[2]};
    const double expected = LuminanceOf(reflected);
    for (const int32_t option : {-1, 0}) {
        Studio sheet(16, 16, true);
        sheet.kernel.environment.buildOption = option;
        sheet.Engine().maxSamples = 16;
        ASSERT_TRUE(sheet.Engine().Render(sheet.film)) << sheet.kernel.log.lines;
        EXPECT_NEAR(sheet.MeanY(), expected, 0.05 * expected) << option;
    }
}

TEST(UnbiasedEngineMR1RenderTest, PreparationSetsTheLightSetOptions)
{
    struct Case {
        int32_t option;
        uint32_t illumination;
        uint8_t forceSkyLight;
        bool skyTable;
    };
    // The sky table is asked for only when the physical sky's status as a
    // light may change: a set not yet built (no entries) meets an
    // environment with the option, or a built one meets one without.
    for (const Case c : {Case{-1, GlobalSettings::IlluminationDome, 0, false},
                         Case{0, GlobalSettings::IlluminationDome, 1, false},
                         Case{-1, GlobalSettings::IlluminationPhysicalSky, 0, false},
                         Case{0, GlobalSettings::IlluminationPhysicalSky, 1, true}}) {
        Studio studio(8, 8, true);
        studio.kernel.environment.buildOption = c.option;
        Scene& scene = static_cast<Scene&>(studio.kernel.EnsureCurrentScene());
        scene.EnsureGlobalSettings().illumination = c.illumination;
        UnbiasedEngineMR1& engine = studio.Engine();
        uint32_t flags = 0;
        engine.ConfigureLightSet(scene, studio.kernel.environment, flags);
        const LightSet& lights = engine.context.GetLightSet();
        EXPECT_EQ(lights.testEnvironmentLight, 1);
        EXPECT_EQ(lights.forceSkyLight, c.forceSkyLight) << c.option;
        EXPECT_EQ(lights.forceSkyTable, 1);
        EXPECT_EQ(lights.findSun, 1);
        EXPECT_EQ(lights.useSunModel, 0);
        EXPECT_EQ(lights.redistributeSun, 1);
        EXPECT_EQ((flags & LightSet::kBuildSkyTable) != 0, c.skyTable) << c.option << " " << c.illumination;
        // The options survive the preparation's build; the dome or the
        // physical sky is a light entry only when forced.
        ASSERT_TRUE(engine.Initialize(0, 0)) << studio.kernel.log.lines;
        const LightSet& built = engine.context.GetLightSet();
        EXPECT_EQ(built.forceSkyLight, c.forceSkyLight);
        EXPECT_EQ(built.findSun, 1);
        EXPECT_EQ(built.skyLight, c.forceSkyLight) << c.option << " " << c.illumination;
        engine.Shutdown();
    }
}

// An open box in front of the camera, lit by the dome through its open
// sides: a red wall on the image's left, a green one on its right and a
// white wall behind. Axes from the camera's own rays.
struct OpenBox {
    explicit OpenBox(Studio& studio)
    {
        Scene& scene = static_cast<Scene&>(studio.kernel.EnsureCurrentScene());
        auto& camera = static_cast<StandardCamera&>(*scene.activeCamera);
        Frame frame;
        camera.GetFrameAtTime(frame, 0.0f);
        const float w = float(camera.ImageWidth()), h = float(camera.ImageHeight());
        float centre[3], edge[3];
        Direction(camera, frame, 0.5f * w, 0.5f * h, centre);
        Direction(camera, frame, w, 0.5f * h, edge);
        // f: the view axis; r: towards the image's right; u completes them.
        const float along = Dot(edge, centre);
        float f[3], r[3], u[3];
        for (int k = 0; k < 3; ++k) f[k] = centre[k], r[k] = edge[k] / along - centre[k];
        const float tanHalf = std::sqrt(Dot(r, r));
        for (float& v : r) v /= tanHalf;
        u[0] = f[1] * r[2] - f[2] * r[1], u[1] = f[2] * r[0] - f[0] * r[2], u[2] = f[0] * r[1] - f[1] * r[0];
        auto at = [&](float a, float b, float c) {
            return Point3D{frame.origin[0] + a * r[0] + b * u[0] + c * f[0],
                           frame.origin[1] + a * r[1] + b * u[1] + c * f[1],
                           frame.origin[2] + a * r[2] + b * u[2] + c * f[2]};
        };
        const float wall = 1.5f * tanHalf;  // the side walls fill the outer halves at depth 3
        const float minusR[3] = {-r[0], -r[1], -r[2]}, minusF[3] = {-f[0], -f[1], -f[2]};
        AddQuad(scene, {at(-wall, -5, 1), at(-wall, -5, 3), at(-wall, 5, 3), at(-wall, 5, 1)}, r, kRed);
        AddQuad(scene, {at(wall, -5, 1), at(wall, -5, 3), at(wall, 5, 3), at(wall, 5, 1)}, minusR, kGreen);
        AddQuad(scene, {at(-wall, -5, 3), at(wall, -5, 3), at(wall, 5, 3), at(-wall, 5, 3)}, minusF, kWhite);
    }
    static float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
    static void Direction(StandardCamera& camera, const Frame& frame, float x, float y, float out[3])
    {
        RaySegment ray;
        camera.GenerateRay(ray, x, y, frame);
        double d[3], length = 0.0;
        for (int k = 0; k < 3; ++k) d[k] = ray.end[k] - ray.origin[k], length += d[k] * d[k];
        for (int k = 0; k < 3; ++k) out[k] = float(d[k] / std::sqrt(length));
    }
    // A matte quad of the colour whose front faces along the normal.
    static void AddQuad(Scene& scene, std::initializer_list<Point3D> corners, const float normal[3],
                        const float rgb[3])
    {
        const Point3D* p = corners.begin();
        const float e1[3] = {p[1].x - p[0].x, p[1].y - p[0].y, p[1].z - p[0].z};
        const float e2[3] = {p[2].x - p[0].x, p[2].y - p[0].y, p[2].z - p[0].z};
        const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        auto* mesh = new TriangularMesh();
        for (const Point3D& corner : corners) mesh->vertexList.Append(corner);
        const bool facing = Dot(n, normal) > 0.0f;
        for (uint32_t i : facing ? kForward : kBackward) mesh->indexList.Append(i);
        ObjectRef model = NewModel(mesh);
        ObjectRef& slot = AsModel(model).AppearanceSlot();
        slot.InitNew(new Appearance());
        ObjectRef reflectance;
        MakeConstantTexture(reflectance, rgb);
        static_cast<Appearance&>(*slot).material.InitNew(new MatteMaterial(reflectance, ObjectRef(), 0.0f));
        scene.models.Append(model);
    }
    static constexpr uint32_t kForward[6] = {0, 1, 2, 0, 2, 3};
    static constexpr uint32_t kBackward[6] = {0, 2, 1, 0, 3, 2};
    static constexpr float kRed[3] = {0.7f, 0.1f, 0.1f};
    static constexpr float kGreen[3] = {0.1f, 0.7f, 0.1f};
    static constexpr float kWhite[3] = {0.7f, 0.7f, 0.7f};
};

// The film's XYZ sum of a block back in RGB (the inverse of the engine's
// RGB-to-XYZ matrix).
void BlockRgb(const Film& film, uint64_t row, uint64_t column, uint64_t rows, uint64_t columns, float rgb[3])
{
    float xyz[3];
    film.mainChannel.SumRect(row, column, rows, columns, false, xyz);
    rgb[0] = 2.68999f * xyz[0] - 1.27602f * xyz[1] - 0.41384f * xyz[2];
    rgb[1] = -1.02209f * xyz[0] + 1.97826f * xyz[1] + 0.04382f * xyz[2];
    rgb[2] = 0.0612f * xyz[0] - 0.22441f * xyz[1] + 1.16286f * xyz[2];
}

TEST(UnbiasedEngineMR1RenderTest, TheWallsOfAnOpenBoxTakeTheirColours)
{
    Studio studio(32, 32);
    OpenBox box(studio);
    studio.Engine().maxSamples = 8;
    ASSERT_TRUE(studio.Engine().Render(studio.film)) << studio.kernel.log.lines;
    // Middle rows: the outer eighths of the image show the side walls, the
    // middle the white wall.
    float left[3], right[3], middle[3];
    BlockRgb(studio.film, 8, 0, 16, 4, left);
    BlockRgb(studio.film, 8, 28, 16, 4, right);
    BlockRgb(studio.film, 8, 12, 16, 8, middle);
    EXPECT_GT(left[0], 2.0f * left[1]);
    EXPECT_GT(left[0], 2.0f * left[2]);
    EXPECT_GT(right[1], 2.0f * right[0]);
    EXPECT_GT(right[1], 2.0f * right[2]);
    EXPECT_GT(middle[0], 0.0f);
    EXPECT_GT(middle[2], 0.5f * middle[0]);
}

TEST(UnbiasedEngineMR1RenderTest, TheSameSeedRendersTheSameImage)
{
    auto render = [](int32_t seed, std::vector<float>& out) {
        Studio studio(8, 8, true);
        studio.Engine().maxSamples = 2;
        studio.Engine().customSeed = seed;
        ASSERT_TRUE(studio.Engine().Render(studio.film));
        const auto& data = studio.film.mainChannel.data;
        out.assign(data.begin(), data.end());
    };
    std::vector<float> first, second, other;
    render(7, first);
    render(7, second);
    render(8, other);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
}

TEST(UnbiasedEngineMR1RenderTest, APassRunsOneBatchPer32PixelsAndAtLeastOne)
{
    // Without a job and without limits a render is one pass; with the dome
    // alone and the box filter every path adds the dome's radiance to one
    // pixel, so the film's sum counts the paths.
    struct Case {
        uint32_t width, height;
        double paths;
    };
    const double dome = LuminanceOf(kDome);
    for (const Case c : {Case{4, 4, 32}, Case{8, 8, 64}, Case{16, 16, 256}, Case{7, 9, 32}}) {
        Studio studio(c.width, c.height);
        ASSERT_TRUE(studio.Engine().Render(studio.film));
        EXPECT_NEAR(studio.film.sampleWeight, 1.0, 1e-9) << c.width << "x" << c.height;
        EXPECT_NEAR(studio.SumY() / dome, c.paths, 0.05 * c.paths) << c.width << "x" << c.height;
    }
}

TEST(UnbiasedEngineMR1RenderTest, LimitsEndTheRenderWithAndWithoutAJob)
{
    struct Case {
        bool job;
        uint32_t maxSamples;
        double weight;
    };
    // 8 batches of 32 paths per pass on 16 x 16: the weight grows by 1/8.
    for (const Case c : {Case{false, 5, 5.125}, Case{true, 5, 5.125}, Case{false, 0, 1.0}}) {
        Studio studio;
        Ref<RenderJob> job = c.job ? studio.BindJob() : NewJob();
        studio.Engine().maxSamples = c.maxSamples;
        ASSERT_TRUE(studio.Engine().Render(studio.film));
        EXPECT_DOUBLE_EQ(studio.film.sampleWeight, c.weight) << c.job << " " << c.maxSamples;
        // The pass clears the job's running byte when it ends.
        EXPECT_EQ(job->running, c.job ? 0 : 1);
    }
    // "Stop Tracing" reaches an engine without a job through its own byte.
    Studio idle;
    EXPECT_FALSE(idle.Engine().StopRequested());
    idle.Engine().Message(String("Stop Tracing"), nullptr);
    EXPECT_TRUE(idle.Engine().StopRequested());
}

void CountCall(void* data)
{
    ++*static_cast<int*>(data);
}

TEST(UnbiasedEngineMR1RenderTest, StopRequestsAndCallbacksAreSeenAfterEachBatch)
{
    Studio studio;
    Ref<RenderJob> job = studio.BindJob();
    int calls = 0;
    ASSERT_TRUE(studio.Engine().SetProgressCallback(&CountCall, &calls));
    studio.Engine().maxSamples = 1;
    ASSERT_TRUE(studio.Engine().Render(studio.film));
    // Called after every batch until the limit (9 batches of 1/8).
    EXPECT_EQ(calls, 9);

    Studio stopped;
    Ref<RenderJob> stopJob = stopped.BindJob();
    ASSERT_TRUE(stopped.Engine().Initialize(0, 0));
    stopJob->stopRequested = 1;
    ASSERT_TRUE(stopped.film.Prepare(16, 16, 1, 1, 0.0, nullptr, nullptr, 1, nullptr, nullptr, 1));
    EXPECT_TRUE(stopped.Engine().RenderPass(stopped.film, nullptr));
    EXPECT_DOUBLE_EQ(stopped.film.sampleWeight, 0.125);
}

TEST(UnbiasedEngineMR1RenderTest, ASharedPassFlushesEveryPendingAddition)
{
    // Two workers render one shared film in turn: nothing stays pending.
    Studio studio;
    UnbiasedEngineMR1& first = studio.Engine();
    ObjectRef second;
    first.Clone(second);
    ObjectRefArray workers;
    workers.Append(studio.engineRef);
    workers.Append(second);
    ASSERT_TRUE(first.InitializeWorkers(workers, 0));
    ASSERT_TRUE(studio.film.Prepare(16, 16, 1, 1, 0.0, nullptr, nullptr, 1, nullptr, nullptr, 2));
    EXPECT_TRUE(first.RenderPass(studio.film, &studio.film.lock));
    EXPECT_TRUE(static_cast<UnbiasedEngineMR1&>(*second).RenderPass(studio.film, &studio.film.lock));
    EXPECT_NEAR(studio.film.sampleWeight, 2.0, 1e-9);
    EXPECT_NEAR(UnbiasedEngineMR1::Module().sharedSampleTotal, 2.0, 1e-9);
    EXPECT_NEAR(studio.SumY() / LuminanceOf(kDome), 512.0, 0.05 * 512.0);
    first.Shutdown();
    static_cast<UnbiasedEngineMR1&>(*second).Shutdown();
}

TEST(UnbiasedEngineMR1RenderTest, RepaintRendersIntoTheGroupChannels)
{
    Studio studio(8, 8, true);
    Scene& scene = static_cast<Scene&>(studio.kernel.EnsureCurrentScene());
    auto& appearance = static_cast<Appearance&>(*AsModel(scene.models[0]).AppearanceSlot());
    appearance.SetName(String("Wall Paint"));
    appearance.repaintable = 1;
    appearance.repaintId = 7;
    UnbiasedEngineMR1& engine = studio.Engine();
    ASSERT_TRUE(engine.SetParameter(String("Repaint"), Variant::FromInteger(1), nullptr));
    engine.maxSamples = 2;
    ASSERT_TRUE(engine.Initialize(0, 0)) << studio.kernel.log.lines;
    ASSERT_EQ(engine.repaintActive, 1);
    ASSERT_EQ(UnbiasedEngineMR1::Module().repaintIds.Count(), 1u);
    EXPECT_EQ(UnbiasedEngineMR1::Module().repaintIds[0], 7u);
    EXPECT_EQ(UnbiasedEngineMR1::Module().repaintNames[0], String("Wall Paint"));
    engine.Shutdown();

    ASSERT_TRUE(engine.Render(studio.film)) << studio.kernel.log.lines;
    // The group's radiance, its "~" map and its weight channel.
    ASSERT_EQ(studio.film.outputChannels.size(), 3u);
    EXPECT_EQ(studio.film.outputChannels[0].name, String("Wall Paint"));
    EXPECT_EQ(studio.film.outputChannels[1].name, String("Wall Paint~"));
    float xyz[3];
    studio.film.mainChannel.SumRect(0, 0, 8, 8, false, xyz);
    EXPECT_GT(xyz[1], 0.0f);
    EXPECT_TRUE(std::isfinite(xyz[1]));
    studio.film.outputChannels[0].SumRect(0, 0, 8, 8, false, xyz);
    EXPECT_GE(xyz[1], 0.0f);
    EXPECT_TRUE(std::isfinite(xyz[1]));
    // Where the sheet is seen its coordinates fill the "~" map with weight 1.
    float map[3], weight[3];
    studio.film.outputChannels[1].SumRect(0, 0, 8, 8, false, map);
    studio.film.outputChannels[2].SumRect(0, 0, 8, 8, false, weight);
    EXPECT_GT(weight[1], 0.0f);
    EXPECT_TRUE(std::isfinite(map[1]));
    EXPECT_GT(map[0] + map[1] + map[2], 0.0f);
}

TEST(UnbiasedEngineMR1RenderTest, AuxiliaryChannelsOfTheSheetAndTheSky)
{
    struct Case {
        bool sheet;
        double alphaLow, alphaHigh;
        double depthLow, depthHigh;
    };
    // The sky is transparent and far; the sheet opaque and 3 units ahead
    // (1/3 on the axis). The Gauss filter keeps the sums only roughly.
    for (const Case c : {Case{false, -0.01, 0.1, 0.0, 0.0}, Case{true, 0.7, 1.3, 0.15, 0.45}}) {
        Studio studio(8, 8, c.sheet);
        UnbiasedEngineMR1& engine = studio.Engine();
        ASSERT_TRUE(engine.SetParameter(String("Alpha Channel"), Variant::FromInteger(1), nullptr));
        ASSERT_TRUE(engine.SetParameter(String("Depth Channel"), Variant::FromInteger(1), nullptr));
        engine.maxSamples = 2;
        ASSERT_TRUE(engine.Render(studio.film));
        ASSERT_EQ(studio.film.outputChannels.size(), 2u);
        const FilmChannel& depth = studio.film.outputChannels[0];
        const FilmChannel& alpha = studio.film.outputChannels[1];
        EXPECT_EQ(depth.name, String("Depth"));
        EXPECT_EQ(alpha.name, String("Alpha"));
        float a[3], d[3];
        alpha.SumRect(0, 0, alpha.height, alpha.width, false, a);
        depth.SumRect(0, 0, depth.height, depth.width, false, d);
        const double pixels = double(alpha.height * alpha.width) * studio.film.sampleWeight;
        EXPECT_GE(a[1] / pixels, c.alphaLow) << c.sheet;
        EXPECT_LE(a[1] / pixels, c.alphaHigh) << c.sheet;
        EXPECT_GE(d[1] / pixels, c.depthLow) << c.sheet;
        EXPECT_LE(d[1] / pixels, c.depthHigh) << c.sheet;
    }
}

TEST(UnbiasedEngineMR1RenderTest, ChannelValuesOfShortAndStraightThroughPaths)
{
    Studio studio(8, 8, true);
    UnbiasedEngineMR1& engine = studio.Engine();
    ChannelValues values;
    IntersectionArray hits;
    PathSegmentArray segments;
    // No segments, no hits: the defaults.
    engine.GatherChannelValues(values, 2.5f, 3.5f, segments, hits);
    EXPECT_EQ(values.x, 2.5f);
    EXPECT_EQ(values.y, 3.5f);
    EXPECT_EQ(values.normal[0], -1.0f);
    EXPECT_EQ(values.objectId, -1);
    EXPECT_EQ(values.materialId, -1);
    EXPECT_EQ(values.mask, 0);
    EXPECT_EQ(values.alpha, 1.0f);

    // Camera vertex, a pass-through hit, then the sheet: the channel hit is
    // the sheet.
    Scene& scene = static_cast<Scene&>(studio.kernel.EnsureCurrentScene());
    GatheredModelEntry entry;
    entry.model = scene.models[0];
    ASSERT_TRUE(hits.Reserve(3));
    ASSERT_TRUE(segments.Reserve(3));
    hits.SetCount(3);
    segments.SetCount(3);
    hits[2].entry = &entry;
    hits[2].objectIndex = 4;
    hits[2].position[2] = 7.0;
    segments[2].event = TracingContext::kPassThrough;
    hits[1].entry = nullptr;
    engine.GatherChannelValues(values, 0.0f, 0.0f, segments, hits);
    EXPECT_EQ(values.objectId, 4);
    EXPECT_EQ(values.position[2], 7.0f);
    EXPECT_EQ(values.materialId, 0);

    // An escaped path: alpha from the mean throughput of the last segment.
    engine.alphaChannel = 1;
    hits.SetCount(2);
    segments[2].event = 0;
    segments[2].pathEvents = 0;
    segments[2].throughput.Fill(0.25f);
    engine.GatherChannelValues(values, 0.0f, 0.0f, segments, hits);
    EXPECT_FLOAT_EQ(values.alpha, 0.75f);
    segments[2].pathEvents = 0x2;  // diffuse on the way: opaque
    engine.GatherChannelValues(values, 0.0f, 0.0f, segments, hits);
    EXPECT_EQ(values.alpha, 1.0f);
}

TEST(UnbiasedEngineMR1RenderTest, PositionsOutsideTheImageLandOnItsLastRowAndColumn)
{
    Studio studio(8, 4);
    UnbiasedEngineMR1& engine = studio.Engine();
    engine.imageWidth = 8;
    engine.imageHeight = 4;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float x, y;
        int32_t row, column;
    };
    for (const Case c : {Case{2.5f, 1.5f, 1, 2}, Case{-3.0f, 100.0f, 3, 7}, Case{8.0f, 2.5f, 2, 7},
                         Case{nan, 0.5f, 0, 7}, Case{2.5f, -0.5f, 0, 2}, Case{2.5f, -1.5f, 3, 2},
                         Case{7.99f, 3.99f, 3, 7}}) {
        int32_t row = -1, column = -1;
        engine.PixelOf(c.x, c.y, row, column);
        EXPECT_EQ(row, c.row) << c.x << "," << c.y;
        EXPECT_EQ(column, c.column) << c.x << "," << c.y;
    }
}

}  // namespace
}  // namespace mireo
