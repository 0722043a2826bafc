// Library items made from parts of a scene: model files and sky presets.

#include <cstring>

#include "kernel/Kernel.h"
#include "core/object/Model.h"
#include "scene/Scene.h"

namespace mireo {

namespace {

// The model's own thumbnail (two u32 dimensions, then RGB bytes) as an
// image; false when it stores none.
bool CopyThumbnail(Model& model, RgbPixelBuffer& out)
{
    const uint8_t* block = *model.PreviewSlot();
    if (block == nullptr) {
        return false;
    }
    uint32_t dimensions[2];
    std::memcpy(dimensions, block, sizeof(dimensions));
    const uint64_t count = uint64_t(dimensions[0]) * dimensions[1];
    if (count == 0 || count > 0x7FFFFFFFu || !out.pixels.Reserve(uint32_t(count))) {
        return false;
    }
    out.pixels.SetCount(uint32_t(count));
    std::memcpy(out.pixels.Items(), block + sizeof(dimensions), size_t(count) * 3);
    out.columns = dimensions[0];
    out.rows = dimensions[1];
    return true;
}

}  // namespace

bool Kernel::SaveModelFile(const String& path, const ObjectRef& model, RgbPixelBuffer* preview)
{
    RgbPixelBuffer thumbnail;
    if (preview == nullptr && model && model->GetKind() == KindModel &&
        CopyThumbnail(static_cast<Model&>(*model), thumbnail)) {
        preview = &thumbnail;
    }
    auto* scene = new Scene();
    ObjectRef sceneSlot;
    sceneSlot.InitNew(scene);
    scene->models.Append(model);
    scene->EnsureCurrentModel();
    CollectModelAppearances(scene->models, scene->appearanceProxies);
    CollectInstanceTargets(scene->models, scene->surfaceProxies);
    CollectPackagedModels(scene->models, scene->modelProxies);
    return SaveObjectFile(path, sceneSlot, preview);
}

ObjectRef& Kernel::MakeSkySettings(ObjectRef& out, RgbPixelBuffer* preview, uint32_t width, uint32_t height)
{
    if (!currentScene || currentScene->GetKind() != KindScene) {
        out.Release();
        return out;
    }
    return static_cast<Scene&>(*currentScene).MakeSkySettings(out, preview, width, height);
}

}  // namespace mireo
