// Paths per second of "Unbiased Engine (MR1)" rendering a small studio (a
// constant dome over a matte sheet that fills the view) into a private
// film: one pass over the image per iteration, batches of 32 paths.
#include <benchmark/benchmark.h>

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

namespace {

using namespace mireo;

class QuietLog : public LogStream {
public:
    LogStream& WriteText(const char*) override { return *this; }
};

class StudioKernel : public KernelServices {
public:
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

    QuietLog log;
    ModuleRegistry registry;
    ObjectRef scene;
    RawEnvironment environment;
};

// The dome and a matte sheet three units ahead of the camera.
void BuildStudio(Scene& scene, uint32_t size)
{
    auto* camera = new StandardCamera();
    scene.activeCamera.InitNew(camera);
    camera->SetImageSize(int32_t(size), int32_t(size));
    GlobalSettings& settings = scene.EnsureGlobalSettings();
    settings.illumination = GlobalSettings::IlluminationDome;
    for (int k = 0; k < 3; ++k) {
        settings.backgroundColor[k] = settings.linearBackgroundColor[k] = 0.6f;
    }
    Frame frame;
    camera->GetFrameAtTime(frame, 0.0f);
    RaySegment ray;
    camera->GenerateRay(ray, 0.5f * float(size), 0.5f * float(size), frame);
    const bool up = ray.end[2] > ray.origin[2];
    const float z = frame.origin[2] + (up ? 3.0f : -3.0f);
    const float cx = frame.origin[0], cy = frame.origin[1];
    auto* mesh = new TriangularMesh();
    for (const Point3D& p : {Point3D{cx - 50, cy - 50, z}, Point3D{cx + 50, cy - 50, z}, Point3D{cx + 50, cy + 50, z},
                             Point3D{cx - 50, cy + 50, z}}) {
        mesh->vertexList.Append(p);
    }
    // Counter-clockwise seen from the camera.
    static const uint32_t kFacingUp[6] = {0, 2, 1, 0, 3, 2}, kFacingDown[6] = {0, 1, 2, 0, 2, 3};
    for (uint32_t i : up ? kFacingUp : kFacingDown) {
        mesh->indexList.Append(i);
    }
    ObjectRef model;
    model.InitNew(new Model());
    static_cast<Model&>(*model).SurfaceSlot().InitNew(mesh);
    ObjectRef& slot = static_cast<Model&>(*model).AppearanceSlot();
    slot.InitNew(new Appearance());
    ObjectRef reflectance;
    const float rgb[3] = {0.5f, 0.5f, 0.5f};
    MakeConstantTexture(reflectance, rgb);
    static_cast<Appearance&>(*slot).material.InitNew(new MatteMaterial(reflectance, ObjectRef(), 0.0f));
    scene.models.Append(model);
}

void BM_Mr1RenderPass(benchmark::State& state)
{
    const uint32_t size = uint32_t(state.range(0));
    StudioKernel kernel;
    KernelServices* saved = UnbiasedEngineMR1::Module().kernel;
    UnbiasedEngineMR1::SetKernel(&kernel);
    BuildStudio(static_cast<Scene&>(kernel.EnsureCurrentScene()), size);
    ObjectRef engineRef;
    engineRef.InitNew(UnbiasedEngineMR1::Create());
    auto& engine = static_cast<UnbiasedEngineMR1&>(*engineRef);
    engine.SetParameter(String("Super Sampling"), Variant::FromText("None"), nullptr);
    engine.SetParameter(String("Max Ray Tracing Depth"), Variant::FromInteger(8), nullptr);
    if (!engine.Initialize(0, 0)) {
        state.SkipWithError("the studio cannot be prepared");
        UnbiasedEngineMR1::SetKernel(saved);
        return;
    }
    Film film;
    ChannelEntryArray outputs;
    engine.GetOutputChannels(outputs);
    film.Prepare(engine.imageWidth, engine.imageHeight, 1, 1, 0.0, nullptr, &outputs, 1, nullptr, nullptr, 1);
    uint64_t paths = 0;
    const uint64_t pixels = uint64_t(engine.imageWidth) * engine.imageHeight;
    for (auto _ : state) {
        // Without a job and without limits a pass is one sweep of the image.
        engine.RenderPass(film, nullptr);
        paths += pixels < 64 ? 32 : (pixels / 32) * 32;
    }
    state.SetItemsProcessed(int64_t(paths));
    state.counters["paths/s"] = benchmark::Counter(double(paths), benchmark::Counter::kIsRate);
    engine.Shutdown();
    engineRef.Release();
    UnbiasedEngineMR1::SetKernel(saved);
}
BENCHMARK(BM_Mr1RenderPass)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);

}  // namespace
