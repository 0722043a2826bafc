// Saving the kernel's document: the whole kernel, the current scene, its
// render settings or a sky preset, through the first modeller that writes
// the file's name.

#include "kernel/Kernel.h"
#include "core/object/Modeller.h"
#include "core/object/ObjectStack.h"
#include "scene/Scene.h"
#include "scene/RenderSettings.h"

namespace mireo {

namespace {

constexpr uint32_t kSkyPreviewSize = 150;

// The first modeller in list order that writes the name; an empty element
// first becomes a base Modeller.
Modeller* FindSavingModeller(ObjectRefArray& modellers, const String& path)
{
    for (ObjectRef& slot : modellers) {
        if (!slot) {
            slot.InitNew(new Modeller());
        }
        if (slot->GetKind() == KindModeller && static_cast<Modeller&>(*slot).AcceptsFileForSave(path)) {
            return static_cast<Modeller*>(slot.Get());
        }
    }
    return nullptr;
}

Scene* CurrentSceneOf(const ObjectRef& slot)
{
    return slot && slot->GetKind() == KindScene ? static_cast<Scene*>(slot.Get()) : nullptr;
}

}  // namespace

bool Kernel::Save(const String& path, uint32_t mode, RgbPixelBuffer* preview)
{
    if (mode > 3) {
        return false;
    }
    if (path.EndsWith(".pack.mireo")) {
        return WritePackFile(path, preview, nullptr);
    }
    const String expanded = ExpandPathMacros(path);
    ObjectRef self;
    if (mode == 0) {
        self = ObjectRef(this);
    }

    // Material libraries are never written into a saved kernel.
    ObjectRefArray savedLibraries(std::move(libraries));
    ObjectRef savedActiveLibrary(std::move(activeLibrary));

    bool saved = false;
    if (Modeller* modeller = FindSavingModeller(modellers, expanded)) {
        ObjectRef object;
        RgbPixelBuffer skyPreview;
        RgbPixelBuffer* written = preview;
        Scene* scene = CurrentSceneOf(currentScene);
        switch (mode) {
        case 0: object = self; break;
        case 2: {
            auto* settings = new RenderSettings();
            if (scene != nullptr) {
                settings->Assign(scene->renderSettings);
            }
            object.InitNew(settings);
            break;
        }
        case 3:
            if (scene != nullptr) {
                scene->MakeSkySettings(object, preview == nullptr ? &skyPreview : nullptr, kSkyPreviewSize,
                                       kSkyPreviewSize);
                written = preview == nullptr ? &skyPreview : preview;
            }
            break;
        default: break;
        }
        ObjectStack stack(this);
        saved = modeller->Save(expanded, mode == 1 ? currentScene : object, written, stack);
    }

    libraries = std::move(savedLibraries);
    activeLibrary = std::move(savedActiveLibrary);
    return saved;
}

}  // namespace mireo
