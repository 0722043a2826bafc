// Films and rendered images through the kernel: saving a film as an image,
// a film file or a COLIMO project, assembling an image from partial film
// files, the film-file messages and the scene display handed to engines.

#include "kernel/Kernel.h"
#include "core/runtime/LogStream.h"
#include "core/object/RayTracer.h"
#include "scene/Scene.h"
#include "scene/Display.h"
#include "core/object/Film.h"
#include "core/object/Filter.h"
#include "session/ImageHandler.h"
#include "scene/PixelSink.h"

namespace mireo {

namespace {

const float kUnitWeights[3] = {1.0f, 1.0f, 1.0f};

const float* WeightsOrUnit(const float* weights)
{
    return weights != nullptr ? weights : kUnitWeights;
}

// The display in the slot, a new default one when the slot is empty; null
// when the slot holds another kind of object.
Display* DisplayInSlot(ObjectRef& slot)
{
    if (!slot) {
        slot.InitNew(new Display());
    }
    return slot->GetKind() == KindDisplay ? static_cast<Display*>(slot.Get()) : nullptr;
}

// The image handler of a list element; an empty element first becomes a
// base handler. Null for an element of another kind.
ImageHandler* HandlerAt(ObjectRef& slot)
{
    if (!slot) {
        slot.InitNew(new ImageHandler());
    }
    return slot->GetKind() == KindImageHandler ? static_cast<ImageHandler*>(slot.Get()) : nullptr;
}

// The current scene's display slot, the scene made when missing.
ObjectRef* SceneDisplaySlot(Kernel& kernel)
{
    Object& scene = kernel.EnsureCurrentScene();
    return scene.GetKind() == KindScene ? &static_cast<Scene&>(scene).display : nullptr;
}

Display* SceneDisplay(Kernel& kernel)
{
    ObjectRef* slot = SceneDisplaySlot(kernel);
    return slot != nullptr ? DisplayInSlot(*slot) : nullptr;
}

// Logs a film file that was refused; returns done.
bool ReportFilmFile(Kernel& kernel, bool done, const char* operation, const String& path)
{
    if (!done) {
        kernel.GetLogStream()
            .WriteText("Error: Could not ")
            .WriteText(operation)
            .WriteText(" film file \"")
            .WriteText(path.GetText())
            .WriteText("\": missing, damaged or of another film layout.\n");
    }
    return done;
}

}  // namespace

bool Kernel::SaveImage(const String& path, Film& film, ObjectRef& displaySlot, uint32_t colourSelection,
                       uint32_t alphaSelection, const float weights[3])
{
    weights = WeightsOrUnit(weights);
    if (path.EndsWith(".img.mireo")) {
        Display* display = DisplayInSlot(displaySlot);
        return display != nullptr && display->SaveFilm(film, ExpandPathMacros(path), false);
    }
    if (path.EndsWith(".clm")) {
        return ExportColimo(path, film, true, false);
    }
    const String expanded = ExpandPathMacros(path);
    if (IsRgbeImagePath(expanded) || IsFloatImagePath(expanded)) {
        Display* display = DisplayInSlot(displaySlot);
        if (display == nullptr) {
            return false;
        }
        for (ObjectRef& slot : imageHandlers) {
            ImageHandler* handler = HandlerAt(slot);
            if (handler != nullptr && handler->WriteFilm(expanded, film, *display, colourSelection, weights, true)) {
                return true;
            }
        }
        return false;
    }
    Display* display = DisplayInSlot(displaySlot);
    return display != nullptr &&
           display->RenderImage(film, expanded, *this, colourSelection, alphaSelection, weights);
}

bool Kernel::SaveImageFile(const String& path, Film& film, uint32_t colourSelection, uint32_t alphaSelection,
                           const float weights[3])
{
    ObjectRef* slot = SceneDisplaySlot(*this);
    return slot != nullptr && SaveImage(path, film, *slot, colourSelection, alphaSelection, weights);
}

bool Kernel::CollectPartFilms(const StringArray& parts, uint32_t& width, uint32_t& height, bool filmPixels)
{
    uint64_t maxWidth = 0;
    uint64_t maxHeight = 0;
    for (const String& part : parts) {
        Film film;
        Display display;
        FilmHeader header;
        if (!display.LoadFilm(film, ExpandPathMacros(part), &header)) {
            continue;
        }
        uint64_t right = uint64_t(header.regionX) + header.width;
        uint64_t bottom = uint64_t(header.regionY) + header.height;
        if (!filmPixels) {
            // A zero factor counts as 1.
            right /= header.supersamplingX != 0 ? header.supersamplingX : 1;
            bottom /= header.supersamplingY != 0 ? header.supersamplingY : 1;
        }
        maxWidth = right > maxWidth ? right : maxWidth;
        maxHeight = bottom > maxHeight ? bottom : maxHeight;
    }
    width = maxWidth <= UINT32_MAX ? uint32_t(maxWidth) : UINT32_MAX;
    height = maxHeight <= UINT32_MAX ? uint32_t(maxHeight) : UINT32_MAX;
    return width != 0 && height != 0;
}

bool Kernel::SaveImageFromParts(const String& path, uint32_t width, uint32_t height, const StringArray& parts,
                                Film* film, uint32_t colourSelection, uint32_t alphaSelection,
                                const float weights[3])
{
    weights = WeightsOrUnit(weights);
    const String expanded = ExpandPathMacros(path);
    Film temporary;
    Film& target = film != nullptr ? *film : temporary;

    uint32_t mode = alphaSelection != 0 ? ImageSinkRgba8 : ImageSinkRgb8;
    if (IsRgbeImagePath(expanded) || IsFloatImagePath(expanded)) {
        mode = ImageSinkFloatRgb;
        alphaSelection = 0;
    }
    Ref<PixelSink> sink;
    ImageHandler* writer = nullptr;
    for (ObjectRef& slot : imageHandlers) {
        ImageHandler* handler = HandlerAt(slot);
        if (handler != nullptr && handler->CreateImageSink(sink, mode)) {
            writer = handler;
            break;
        }
    }
    if (writer == nullptr) {
        return false;
    }
    // The list may drop the handler while the parts are drawn.
    ObjectRef keep(writer);
    sink->allocate = 1;
    sink->Begin(height, width);
    // Each part is drawn into the one image at its own offset.
    sink->allocate = 0;

    Display* sceneDisplay = SceneDisplay(*this);
    for (const String& part : parts) {
        Display partDisplay;
        if (sceneDisplay == nullptr || !partDisplay.LoadFilm(target, ExpandPathMacros(part), nullptr)) {
            continue;
        }
        const uint32_t sx = target.supersamplingX != 0 ? target.supersamplingX : 1;
        const uint32_t sy = target.supersamplingY != 0 ? target.supersamplingY : 1;
        sink->columnOffset = target.regionX / sx;
        sink->rowOffset = target.regionY / sy;
        sink->alphaPass = 0;
        sceneDisplay->ProcessFilm(target, *sink, colourSelection, weights);
        if (alphaSelection != 0) {
            sink->alphaPass = 1;
            sceneDisplay->ProcessFilm(target, *sink, alphaSelection, weights);
        }
    }
    return writer->WriteSinkImage(expanded, *sink);
}

bool Kernel::LoadFilm(const String& path, Film& film)
{
    Display* display = SceneDisplay(*this);
    const bool loaded = display != nullptr && display->LoadFilm(film, ExpandPathMacros(path), nullptr);
    return ReportFilmFile(*this, loaded, "load", path);
}

bool Kernel::MergeFilm(const String& path, Film& film)
{
    Display* display = SceneDisplay(*this);
    const bool merged = display != nullptr && display->MergeFilm(film, ExpandPathMacros(path));
    return ReportFilmFile(*this, merged, "merge", path);
}

bool Kernel::SubtractFilm(const String& path, Film& film)
{
    Display* display = SceneDisplay(*this);
    const bool subtracted = display != nullptr && display->SubtractFilm(film, ExpandPathMacros(path));
    return ReportFilmFile(*this, subtracted, "subtract", path);
}

bool Kernel::CompareFilm(const String& path, Film& film, std::vector<FilmDifference>& out)
{
    Display* display = SceneDisplay(*this);
    const bool compared = display != nullptr && display->CompareFilm(film, ExpandPathMacros(path), out);
    return ReportFilmFile(*this, compared, "compare", path);
}


bool Kernel::LoadFilmIntoDisplay(const String& path, Film& film, ObjectRef& displaySlot, FilmHeader* header)
{
    Display* display = DisplayInSlot(displaySlot);
    return display != nullptr && display->LoadFilm(film, ExpandPathMacros(path), header);
}

bool Kernel::MergeFilmIntoDisplay(const String& path, Film& film, ObjectRef& displaySlot)
{
    Display* display = DisplayInSlot(displaySlot);
    return display != nullptr && display->MergeFilm(film, ExpandPathMacros(path));
}

bool Kernel::SaveFilmFromDisplay(const String& path, Film& film, ObjectRef& displaySlot)
{
    Display* display = DisplayInSlot(displaySlot);
    return display != nullptr && display->SaveFilm(film, ExpandPathMacros(path), false);
}

bool Kernel::UpdateSceneDisplay()
{
    bool ready = true;
    for (const ObjectRef& slot : filters) {
        if (!slot || slot->GetKind() != KindFilter) {
            continue;
        }
        Filter& filter = static_cast<Filter&>(*slot);
        if ((filter.GetFlags() & 1u) != 0 && !filter.Prepare()) {
            ready = false;
        }
    }
    if (!currentScene || currentScene->GetKind() != KindScene) {
        return false;
    }
    Display* display = DisplayInSlot(static_cast<Scene&>(*currentScene).display);
    if (display == nullptr) {
        return false;
    }
    ObjectRef toneMapping;
    ObjectRef depthRange;
    display->CreateExposureFilter(toneMapping);
    display->CreateDepthFilter(depthRange);
    bool all = true;
    for (const ObjectRef& slot : rayTracers) {
        if (!slot || slot->GetKind() != KindRayTracer) {
            continue;
        }
        RayTracer& engine = static_cast<RayTracer&>(*slot);
        const bool tone = engine.SetToneFilter(toneMapping);
        const bool range = engine.SetRangeFilter(depthRange);
        all = all && tone && range;
    }
    return ready && all;
}

}  // namespace mireo
