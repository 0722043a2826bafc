// Starting renders of the current scene into a film, continuing them, and
// the copies of the scene's render settings that render sessions keep.

#include "kernel/Kernel.h"
#include "kernel/KernelFilm.h"
#include "core/runtime/LogStream.h"
#include "kernel/RenderStarter.h"
#include "core/object/Camera.h"
#include "core/object/RayTracer.h"
#include "scene/Scene.h"
#include "core/object/Film.h"
#include "session/RenderBatch.h"
#include "engines/EngineContext.h"
#include "engines/RenderJob.h"
#include "scene/RenderSettings.h"

namespace mireo {

namespace {

RenderStarter& InstalledStarter()
{
    static RenderStarter starter = nullptr;
    return starter;
}

Scene* SceneIn(const ObjectRef& slot)
{
    return slot && slot->GetKind() == KindScene ? static_cast<Scene*>(slot.Get()) : nullptr;
}

Camera* CameraIn(const ObjectRef& slot)
{
    return slot && slot->GetKind() == KindCamera ? static_cast<Camera*>(slot.Get()) : nullptr;
}

}  // namespace

Film& KernelFilm()
{
    static Film film;
    return film;
}

void SetRenderStarter(RenderStarter starter)
{
    InstalledStarter() = starter;
}

RenderStarter GetRenderStarter()
{
    RenderStarter starter = InstalledStarter();
    return starter != nullptr ? starter : RenderOnActiveEngine;
}

bool RenderOnActiveEngine(RenderBatch& batch, Kernel& kernel, Film& film, bool restart)
{
    kernel.EnsureCurrentScene();
    Scene* scene = SceneIn(kernel.GetActiveModule(ListScenes));
    if (scene != nullptr && !scene->activeCamera) {
        scene->activeCamera.InitNew(new Camera());
    }
    const Camera* camera = scene != nullptr ? CameraIn(scene->activeCamera) : nullptr;
    if (camera == nullptr || camera->ImageWidth() == 0 || camera->ImageHeight() == 0) {
        kernel.GetLogStream().WriteText("Error: Zero camera resolution defined - can not start rendering.\n");
        return false;
    }
    batch.kernel = &kernel;
    batch.film = &film;
    batch.renderSettings.Assign(scene->renderSettings);
    film.restart = restart ? 1 : 0;
    // The engine and the scene stay referenced while the render runs.
    EnsureNullRayTracer(kernel.GetActiveModule(ListRayTracers));
    const ObjectRef engine = kernel.GetActiveModule(ListRayTracers);
    const ObjectRef rendered = kernel.GetActiveModule(ListScenes);
    if (engine->GetKind() != KindRayTracer) {
        return false;
    }
    // One job for the render: the current scene, its display and a clone of
    // its camera, bound to every module of the kernel's lists.
    EngineContext& context = batch.engineContext;
    context.BindToKernel(&kernel);
    context.job->ResetRunBytes();
    AttachJobToModules(context.job, context.job);
    const bool renderedOk = static_cast<RayTracer&>(*engine).Render(film);
    // The modules let go of the job; a fresh one keeps the last render's state.
    context.DetachJob(true);
    return renderedOk;
}

bool Kernel::Render(Film& film, bool restart)
{
    RenderBatch batch;
    return GetRenderStarter()(batch, *this, film, restart);
}

bool Kernel::RenderCurrentScene(bool resume)
{
    EnsureCurrentScene();
    const ObjectRef sceneSlot = currentScene;
    if (Scene* scene = SceneIn(sceneSlot)) {
        ApplyRenderSettings(scene->renderSettings);
    }
    if (resume) {
        PrepareResume(KernelFilm());
    }
    return Render(KernelFilm(), !resume);
}

bool Kernel::RenderWithCallback(void (*callback)(void*), void* argument)
{
    const bool rendered = Render(KernelFilm(), true);
    if (callback != nullptr) {
        callback(argument);
    }
    return rendered;
}

bool Kernel::PrepareResume(const Film& film)
{
    Scene* scene = SceneIn(currentScene);
    Camera* camera = scene != nullptr ? CameraIn(scene->activeCamera) : nullptr;
    if (camera == nullptr) {
        return false;
    }
    const uint64_t width = film.mainChannel.PixelWidth();
    const uint64_t height = film.mainChannel.PixelHeight();
    // A film without supersampling factors counts one sample per pixel.
    const uint64_t sx = film.supersamplingX != 0 ? film.supersamplingX : 1;
    const uint64_t sy = film.supersamplingY != 0 ? film.supersamplingY : 1;
    const uint64_t ox = film.regionX;
    const uint64_t oy = film.regionY;
    if (ox == 0 && oy == 0 && width == uint64_t(uint32_t(camera->ImageWidth())) * sx &&
        height == uint64_t(uint32_t(camera->ImageHeight())) * sy) {
        return false;
    }
    const uint64_t x0 = ox / sx;
    const uint64_t x1 = (ox + width) / sx;
    const uint64_t y0 = oy / sy;
    const uint64_t y1 = (oy + height) / sy;
    camera->SetRenderRegion(int32_t(x0 < x1 ? x0 : x1), int32_t(y0 < y1 ? y0 : y1), int32_t(x0 < x1 ? x1 : x0),
                            int32_t(y0 < y1 ? y1 : y0));
    camera->SetRenderRegionEnabled(true);
    return true;
}

Ref<RenderSettings>& Kernel::CopyRenderSettings(Ref<RenderSettings>& out) const
{
    out.ResetNew(new RenderSettings());
    if (const Scene* scene = SceneIn(currentScene)) {
        out->Assign(scene->renderSettings);
    }
    return out;
}

void Kernel::StoreRenderSettings(const RenderSettings& settings)
{
    if (Scene* scene = SceneIn(currentScene)) {
        scene->renderSettings.Assign(settings);
    }
}

}  // namespace mireo
