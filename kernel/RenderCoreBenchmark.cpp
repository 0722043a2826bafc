// Timings of the render core's basic operations on the current scene: ray
// intersection, surface sampling, bitmap lookups and material sampling.

#include <cmath>
#include <typeinfo>
#include <vector>

#include "scene/Environment.h"
#include "core/foundation/Spectrum.h"
#include "core/foundation/Time.h"
#include "kernel/Kernel.h"
#include "core/runtime/LogStream.h"
#include "core/runtime/MersenneTwister.h"
#include "core/object/AcceptanceModifier.h"
#include "core/object/Camera.h"
#include "core/object/Emittance.h"
#include "core/object/MaterialObject.h"
#include "core/object/Model.h"
#include "core/object/ShapeModifier.h"
#include "core/object/Surface.h"
#include "core/object/IntersectionRecord.h"
#include "core/object/Appearance.h"
#include "scene/Scene.h"
#include "core/object/BSDF.h"
#include "core/object/BitmapEntry.h"
#include "core/object/BitmapFloatRGB.h"
#include "core/object/BitmapRGBE.h"
#include "core/object/PreviewBitmap.h"
#include "core/object/RaySegment.h"
#include "core/object/RayState.h"
#include "shading/Sampler.h"
#include "core/object/ShadingPoint.h"
#include "core/object/Shape.h"

namespace mireo {

namespace {

float Uniform()
{
    return float(ProcessMersenneTwister.NextUnit());
}

uint32_t RandomIndex(uint32_t count)
{
    return count < 2 ? 0 : MersenneTwister::IndexFromUnit(Uniform(), count);
}

// Repetitions from a count value, truncated towards zero; negative or not a
// number is none.
uint32_t Repetitions(float count)
{
    if (!(count > 0.0f)) {
        return 0;
    }
    return count >= 4294967295.0f ? 0xFFFFFFFFu : uint32_t(count);
}

float Seconds(uint32_t start)
{
    return float(GetMilliseconds() - start) * 0.001f;
}

template <class T>
T* ObjectAs(const ObjectRef& slot, ObjectKind kind)
{
    return slot && slot->GetKind() == kind ? static_cast<T*>(slot.Get()) : nullptr;
}

// True when the object is of a class derived from Base rather than Base itself.
template <class Base>
bool HasClassOfItsOwn(const Object* object)
{
    return object != nullptr && typeid(*object) != typeid(Base);
}

// Bilinear lookup with wrap-around in both directions over texel centres;
// black below two rows.
template <class Pixel, class Decode>
void SampleWrapped(float out[3], const PixelImage<Pixel>& image, float u, float v, Decode decode)
{
    out[0] = out[1] = out[2] = 0.0f;
    if (image.rows < 2 || !image.HasPixels()) {
        return;
    }
    auto neighbours = [](float t, uint32_t n, uint32_t& first, uint32_t& second, float& weight) {
        float x = (t - std::floor(t)) * float(n) - 0.5f;
        if (!(x >= -0.5f && x <= float(n))) {
            x = 0.0f;
        }
        const float base = std::floor(x);
        weight = x - base;
        const auto wrapped = int64_t(base) % int64_t(n);
        first = uint32_t(wrapped < 0 ? wrapped + int64_t(n) : wrapped);
        second = first + 1 == n ? 0 : first + 1;
    };
    uint32_t c0, c1, r0, r1;
    float fu, fv;
    neighbours(u, image.columns, c0, c1, fu);
    neighbours(v, image.rows, r0, r1, fv);
    const float weights[4] = {(1.0f - fu) * (1.0f - fv), fu * (1.0f - fv), (1.0f - fu) * fv, fu * fv};
    const Pixel* corners[4] = {&image.At(r0, c0), &image.At(r0, c1), &image.At(r1, c0), &image.At(r1, c1)};
    for (int k = 0; k < 4; ++k) {
        float colour[3];
        decode(colour, *corners[k]);
        for (int i = 0; i < 3; ++i) {
            out[i] += weights[k] * colour[i];
        }
    }
}

void LookUp(float out[3], const BitmapEntry& entry, float u, float v)
{
    if (entry.rgbe && entry.rgbe->image.HasPixels()) {
        if (entry.rgbe->image.rows < 2) {
            out[0] = out[1] = out[2] = 0.0f;
            return;
        }
        BitmapRGBE::Sample(out, entry.rgbe->image, u, v, true, true);
    } else if (entry.floatRgb && entry.floatRgb->image.HasPixels()) {
        SampleWrapped(out, entry.floatRgb->image, u, v, [](float colour[3], const FloatRgbPixel& pixel) {
            colour[0] = pixel.red;
            colour[1] = pixel.green;
            colour[2] = pixel.blue;
        });
    } else if (entry.colour) {
        SampleWrapped(out, entry.colour->image, u, v, [](float colour[3], const Rgb8Pixel& pixel) {
            colour[0] = float(pixel.red) * (1.0f / 255.0f);
            colour[1] = float(pixel.green) * (1.0f / 255.0f);
            colour[2] = float(pixel.blue) * (1.0f / 255.0f);
        });
    } else {
        out[0] = out[1] = out[2] = 0.0f;
    }
}

// The material of an appearance as a material object, or null.
MaterialObject* MaterialIn(const ObjectRef& slot)
{
    return ObjectAs<MaterialObject>(slot, KindMaterial);
}

Appearance* AppearanceOf(const Model& model)
{
    return ObjectAs<Appearance>(model.AppearanceSlot(), KindAppearance);
}

void TimeRays(Environment& environment, const float minimum[3], const float maximum[3], uint32_t count,
              float& seconds)
{
    std::vector<double> points(size_t(count) * 6);
    for (uint32_t i = 0; i < count; ++i) {
        for (int end = 0; end < 2; ++end) {
            for (int axis = 0; axis < 3; ++axis) {
                points[size_t(i) * 6 + end * 3 + axis] =
                    double(minimum[axis] + Uniform() * (maximum[axis] - minimum[axis]));
            }
        }
    }
    const uint32_t start = GetMilliseconds();
    for (uint32_t i = 0; i < count; ++i) {
        const double* a = &points[size_t(i) * 6];
        const double* b = a + 3;
        RaySegment ray;
        for (int axis = 0; axis < 3; ++axis) {
            ray.origin[axis] = a[axis];
            ray.end[axis] = b[axis];
            ray.further[axis] = b[axis] - a[axis];
        }
        ray.kind = 0;
        ray.unbounded = 1;
        IntersectionRecord hit;
        environment.Intersect(ray, hit, 0.0f, 0, 0);
    }
    seconds = Seconds(start);
}

void TimeMaterials(Environment& environment, uint32_t count, float& seconds)
{
    const GatheredModelArray& gathered = environment.GetGatheredModels();
    const uint32_t n = gathered.Count();
    if (n == 0) {
        return;
    }
    for (uint32_t i = 0; i < n; ++i) {
        const Model* model = ObjectAs<Model>(gathered[i].model, KindModel);
        Appearance* appearance = model != nullptr ? AppearanceOf(*model) : nullptr;
        if (appearance == nullptr || !appearance->renderMaterial) {
            continue;
        }
        if (!appearance->material) {
            appearance->material.InitNew(new MaterialObject());
        }
        if (MaterialObject* material = MaterialIn(appearance->material)) {
            if (BSDF* bsdf = material->GetBsdfSlot()) {
                bsdf->UpdateFlags(0);
            }
        }
    }
    Ref<Sampler> sampler;
    sampler.InitNew(new Sampler());
    RayState query;
    query.sampler = sampler.Get();
    const float outgoing[3] = {0.0f, 0.0f, 1.0f};
    const ShadingPoint point;
    const uint32_t start = GetMilliseconds();
    for (uint32_t i = 0; i < count; ++i) {
        const Model* model = ObjectAs<Model>(gathered[RandomIndex(n)].model, KindModel);
        const Appearance* appearance = model != nullptr ? AppearanceOf(*model) : nullptr;
        const MaterialObject* material = appearance != nullptr ? MaterialIn(appearance->renderMaterial) : nullptr;
        const BSDF* bsdf = material != nullptr ? material->GetBsdfSlotConst() : nullptr;
        if (bsdf == nullptr) {
            bsdf = &SharedDefaultBsdf();
        }
        float incoming[3];
        Spectrum weight;
        bsdf->SampleComponent(outgoing, point, query, incoming, weight);
    }
    seconds = Seconds(start);
}

}  // namespace

bool Kernel::BenchmarkSurfaceSampling(Environment& environment, uint32_t count, float& seconds)
{
    const GatheredModelArray& gathered = environment.GetGatheredModels();
    const uint32_t n = gathered.Count();
    if (n == 0) {
        return false;
    }
    const uint32_t start = GetMilliseconds();
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t objectIndex = RandomIndex(n);
        const Model* model = ObjectAs<Model>(gathered[objectIndex].model, KindModel);
        const Surface* surface = model != nullptr ? ObjectAs<Surface>(model->SurfaceSlot(), KindSurface) : nullptr;
        if (surface == nullptr) {
            continue;
        }
        const Shape& shape = surface->GetShape();
        const uint32_t faces = surface->FaceCount();
        if (faces == 0) {
            continue;
        }
        const uint32_t face = surface->MapFaceToTarget(RandomIndex(faces));
        const Frame& frame = model->GetFrame();
        if (!(shape.FaceAreaIn(face, frame) > 0.0f)) {
            continue;
        }
        Appearance* appearance = AppearanceOf(*model);
        if (appearance != nullptr) {
            auto* emittance = ObjectAs<Emittance>(appearance->emittance, KindEmittance);
            if (HasClassOfItsOwn<Emittance>(emittance)) {
                emittance->GetEmitter();
            }
        }
        SurfaceParameters at;
        at.u = Uniform();
        at.v = Uniform();
        at.face = face;
        const int32_t offset = objectIndex < environment.primitiveOffsets.Count()
                                   ? int32_t(environment.primitiveOffsets[objectIndex])
                                   : -1;
        const int32_t primitive = offset < 0 ? -1 : offset + int32_t(face);
        (void)primitive;
        Frame surfaceFrame;
        const ShapeModifier* modifier =
            appearance != nullptr ? ObjectAs<ShapeModifier>(appearance->shapeModifier, KindShapeModifier) : nullptr;
        if (modifier != nullptr && Environment::displacementEnabled) {
            modifier->ModifyFrame(surfaceFrame, shape, 0, at, frame, nullptr);
        } else {
            shape.GetFrameIn(surfaceFrame, at, frame, nullptr);
        }
        IntersectionRecord hit;
        const double position[3] = {surfaceFrame.origin[0], surfaceFrame.origin[1], surfaceFrame.origin[2]};
        hit.SetSurfacePoint(position, surfaceFrame);
    }
    seconds = Seconds(start);
    return true;
}

bool Kernel::BenchmarkBitmapLookups(uint32_t count, float& seconds)
{
    const uint32_t n = bitmapList.Count();
    if (n == 0) {
        return false;
    }
    float sum = 0.0f;
    const uint32_t start = GetMilliseconds();
    for (uint32_t i = 0; i < count; ++i) {
        const BitmapEntry& entry = bitmapList.EntryAt(RandomIndex(n));
        const float u = Uniform();
        const float v = Uniform();
        Uniform();  // the footprint of a filtered lookup
        float colour[3];
        LookUp(colour, entry, u, v);
        sum += colour[0];
    }
    seconds = Seconds(start);
    // Keeps the lookups from being optimised away.
    volatile float sink = sum;
    (void)sink;
    return true;
}

bool Kernel::Benchmark(float* rays, float* surfaces, float* bitmaps, float* materials)
{
    const ObjectRef sceneSlot = currentScene;
    const ObjectRef environmentSlot = activeEnvironment;
    Scene* scene = ObjectAs<Scene>(sceneSlot, KindScene);
    Environment* environment = ObjectAs<Environment>(environmentSlot, KindEnvironment);
    if (scene == nullptr || environment == nullptr) {
        return false;
    }
    float minimum[3];
    float maximum[3];
    if (!scene->GetBoundingBox(minimum, maximum)) {
        return false;
    }
    if (!scene->activeCamera) {
        scene->activeCamera.InitNew(new Camera());
    }
    Camera* camera = ObjectAs<Camera>(scene->activeCamera, KindCamera);
    if (!scene->PrepareEnvironment(this, camera, *environment, 1, 1, -1.0f, 128, 0, nullptr)) {
        return false;
    }
    if (rays != nullptr) {
        TimeRays(*environment, minimum, maximum, Repetitions(*rays), *rays);
    }
    if (surfaces != nullptr) {
        BenchmarkSurfaceSampling(*environment, Repetitions(*surfaces), *surfaces);
    }
    if (bitmaps != nullptr) {
        BenchmarkBitmapLookups(Repetitions(*bitmaps), *bitmaps);
    }
    if (materials != nullptr) {
        TimeMaterials(*environment, Repetitions(*materials), *materials);
    }
    scene->ReleaseRenderData(*environment);
    return true;
}

bool Kernel::BenchmarkToLog(uint32_t rays, uint32_t surfaces, uint32_t bitmaps, uint32_t materials)
{
    float values[4] = {float(rays), float(surfaces), float(bitmaps), float(materials)};
    if (!Benchmark(&values[0], &values[1], &values[2], &values[3])) {
        return false;
    }
    LogStream& log = GetLogStream();
    for (float value : values) {
        log.WriteFloat(value).WriteText("\n");
    }
    return true;
}

}  // namespace mireo
