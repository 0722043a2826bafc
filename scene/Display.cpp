#include "scene/Display.h"

#include <cmath>
#include <new>

#include "core/foundation/FileSystem.h"
#include "core/foundation/Spectrum.h"
#include "core/runtime/KernelServices.h"
#include "core/object/Film.h"
#include "scene/DepthFilter.h"
#include "scene/ExposureFilter.h"
#include "scene/PixelSink.h"
#include "scene/RgbaSinks.h"
#include "core/object/Camera.h"
#include "core/object/PositionModifier.h"
#include "core/object/ValueModifier.h"

namespace mireo {

Display::Display()
{
    lock.Init();
    Reset();
}

void Display::Reset()
{
    image.pixels.Destroy();
    image.rows = image.columns = image.rowPadding = 0;
    filterKind = 1;
    balance = false;
    vignetting = false;
    burn = true;
    chroma = false;
    contrast = false;
    bloom = false;
    glare = true;
    dither = true;
    enableCrf = false;
    finalImage = true;
    flipRows = false;
    fastGamma = false;
    falseColour = false;
    sharpness = 0.5f;
    burnWeight = 0.1f;
    chromaWeight = 0.2f;
    contrastWeight = 0.2f;
    vignettingWeight = 0.2f;
    bloomWeight = 0.2f;
    bloomRadius = 0.04f;
    glareBlades = 6;
    temperature = 6500.0f;
    gamma = 2.2f;
    brightness = 1.0f;
    iso = 100.0f;
    minZ = 0.0f;
    maxZ = 10.0f;
    minIlLum = 0.0f;
    maxIlLum = 15000.0f;
    reduction = 0;
    crfFile = String();
    for (Array<float>& curve : responseCurves) {
        curve.Destroy();
    }
    fNumber = 5.6f;
    shutterSpeed = 250.0f;
    focusDistance = 1.0f;
    filmWidth = 0.025f;
    filmHeight = 0.025f;
    focalLength = 0.025f;
}

void Display::CopyFrom(const Display& source)
{
    if (this == &source) {
        return;
    }
    filterKind = source.filterKind;
    balance = source.balance;
    vignetting = source.vignetting;
    burn = source.burn;
    chroma = source.chroma;
    contrast = source.contrast;
    bloom = source.bloom;
    glare = source.glare;
    dither = source.dither;
    enableCrf = source.enableCrf;
    finalImage = source.finalImage;
    flipRows = source.flipRows;
    fastGamma = source.fastGamma;
    falseColour = source.falseColour;
    sharpness = source.sharpness;
    burnWeight = source.burnWeight;
    chromaWeight = source.chromaWeight;
    contrastWeight = source.contrastWeight;
    vignettingWeight = source.vignettingWeight;
    bloomWeight = source.bloomWeight;
    bloomRadius = source.bloomRadius;
    glareBlades = source.glareBlades;
    temperature = source.temperature;
    gamma = source.gamma;
    brightness = source.brightness;
    iso = source.iso;
    minZ = source.minZ;
    maxZ = source.maxZ;
    minIlLum = source.minIlLum;
    maxIlLum = source.maxIlLum;
    reduction = source.reduction;
    crfFile = source.crfFile;
    for (int i = 0; i < 3; ++i) {
        responseCurves[i].CopyLiveFrom(source.responseCurves[i]);
    }
    fNumber = source.fNumber;
    shutterSpeed = source.shutterSpeed;
    focusDistance = source.focusDistance;
    filmWidth = source.filmWidth;
    filmHeight = source.filmHeight;
    focalLength = source.focalLength;
}

void Display::CopyBlendingFrom(const Display& source)
{
    if (this == &source) {
        return;
    }
    totalFrames = source.totalFrames;
    startFrame = source.startFrame;
    endFrame = source.endFrame;
    currentFrame = source.currentFrame;
    frameWeights = source.frameWeights;
    rois.CopyLiveFrom(source.rois);
}

void Display::Clone(ObjectRef& out) const
{
    auto* copy = new (std::nothrow) Display();
    if (copy == nullptr) {
        out.Release();
        return;
    }
    copy->CopyFrom(*this);
    copy->CopyBlendingFrom(*this);
    out.ResetNew(copy);
}

uint32_t Display::CopyParametersFrom(Object& source, ObjectStack* stack)
{
    auto* display = dynamic_cast<const Display*>(&source);
    if (display == nullptr) {
        return Object::CopyParametersFrom(source, stack);
    }
    CopyFrom(*display);
    CopyBlendingFrom(*display);
    return 1;
}

void Display::UpdateFromCamera(const ObjectRef* cameraSlot, float time)
{
    const Object* object = cameraSlot != nullptr && *cameraSlot ? cameraSlot->Get() : nullptr;
    if (object == nullptr || object->GetKind() != KindCamera) {
        focusDistance = SharedDefaultCamera().FocusDistance();
        return;
    }
    const Camera& camera = static_cast<const Camera&>(*object);
    float width = 0.0f;
    float height = 0.0f;
    float focal = 0.0f;
    if (camera.GetFilmSize(width, height, focal)) {
        filmWidth = width;
        filmHeight = height;
        focalLength = focal;
    }
    float distance = camera.FocusDistance();
    const ObjectRef& focusModifier = camera.FocusDistanceModifierSlot();
    const ObjectRef& target = camera.TargetMotionSlot();
    if (focusModifier && focusModifier->GetKind() == KindValueModifier) {
        distance = static_cast<const ValueModifier&>(*focusModifier).ModifyValue(time, distance);
    } else if (target && target->GetKind() == KindPositionModifier) {
        float targetPosition[3] = {0.0f, 0.0f, 0.0f};
        static_cast<const PositionModifier&>(*target).PositionAtTime(targetPosition, time);
        float local[3] = {0.0f, 0.0f, 0.0f};
        const ObjectRef& motion = camera.MotionSlot();
        if (motion && motion->GetKind() == KindPositionModifier) {
            static_cast<const PositionModifier&>(*motion).PositionAtTime(local, time);
        }
        float position[3];
        camera.GetFrame().TransformPoint(position, local);
        const float dx = targetPosition[0] - position[0];
        const float dy = targetPosition[1] - position[1];
        const float dz = targetPosition[2] - position[2];
        distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    focusDistance = distance;
}

bool Display::RenderImage(const Film& film, const String& path, KernelServices& kernel, uint32_t colourSelection,
                          uint32_t alphaSelection, const float weights[3])
{
    if (alphaSelection == 0) {
        lock.LockWrite();
        ImageRGB8Sink sink(&image);
        const bool done = ProcessFilm(film, sink, colourSelection, weights) && kernel.WriteRgbImage(path, image);
        lock.UnlockWrite();
        return done;
    }
    static const float kUnitGains[3] = {1.0f, 1.0f, 1.0f};
    lock.LockRead();
    RgbaPixelBuffer picture;
    RgbaColourSink colour(&picture);
    RgbaAlphaSink alpha(&picture);
    const bool done = ProcessFilm(film, colour, colourSelection, weights) &&
                      ProcessFilm(film, alpha, alphaSelection, kUnitGains) && kernel.WriteRgbaImage(path, picture);
    lock.UnlockRead();
    return done;
}

ObjectRef& Display::CreateExposureFilter(ObjectRef& out)
{
    auto* filter = new ExposureFilter();
    filter->exposure = GetExposureScale();
    filter->gamma = gamma;
    filter->inverseGamma = 1.0f / gamma;
    filter->brightness = brightness;
    filter->burnWeight = burn ? burnWeight : 1.0f;
    out.ResetNew(filter);
    return out;
}

ObjectRef& Display::CreateDepthFilter(ObjectRef& out)
{
    auto* filter = new DepthFilter();
    filter->nearDistance = minZ;
    filter->farDistance = maxZ;
    out.ResetNew(filter);
    return out;
}

}  // namespace mireo
