// "Raw Environment": creation, build, boxes and release. The ray tests over
// the model list are in RawEnvironmentQueries.cpp.

#include "accel/RawEnvironment.h"

#include <cfloat>
#include <new>

#include "scene/EnvironmentServices.h"
#include "accel/FaceIndexProxy.h"
#include "core/object/Model.h"
#include "core/object/Surface.h"

namespace mireo {

namespace {

Kernel*& ClassKernel()
{
    static Kernel* kernel = nullptr;
    return kernel;
}

}  // namespace

bool IsFacetedShape(const Shape& shape)
{
    switch (shape.GetShapeType()) {
    case BoxShape::kShapeType:
    case 18:  // triangle mesh
        return true;
    case FaceIndexProxy::kShapeType:
        return IsFacetedShape(static_cast<const FaceIndexProxy&>(shape).Wrapped());
    default:
        return false;
    }
}

RawEnvironment::RawEnvironment()
{
    threadHitFrames.Grow(1);
    threadHitParameters.Grow(1);
}

RawEnvironment::~RawEnvironment()
{
    threadHitParameters.Destroy();
    threadHitFrames.Destroy();
    modelBoxes.Destroy();
}

RawEnvironment* RawEnvironment::Create()
{
    auto* environment = new (std::nothrow) RawEnvironment();
    if (environment != nullptr) {
        environment->SetName(environment->GetClassName());
    }
    return environment;
}

bool RawEnvironment::SetKernel(Kernel* kernel)
{
    ClassKernel() = kernel;
    return kernel != nullptr;
}

bool RawEnvironment::Shutdown()
{
    if (!initialised) {
        return false;
    }
    if ((modeFlags & kReleaseOnDrop) != 0) {
        modelBoxes.Destroy();
        indexMap = nullptr;
    }
    return Environment::Shutdown();
}

void RawEnvironment::ReleaseReferences()
{
    modelBoxes.Destroy();
    indexMap = nullptr;
    Environment::ReleaseReferences();
}

bool RawEnvironment::Build(const ObjectRefArray& models, const ObjectRefArray* lightSlots, bool convertEmitters,
                           uint8_t option, bool displacement, bool areaFactors, uint32_t layerMask)
{
    if (initialised) {
        EnvironmentServices::WriteLog(ClassKernel(), "Warning: Environment already initialized.\n");
        return false;
    }
    if ((modeFlags & kRebuildBits) == 0 && gatheredModels.Count() != 0) {
        return true;
    }
    modeFlags |= kRebuildBits;
    if (!Environment::Build(models, lightSlots, convertEmitters, option, displacement, areaFactors, layerMask)) {
        return false;
    }
    ClearBuildModels();
    ready = true;
    return true;
}

void RawEnvironment::SetThreadCount(uint32_t count)
{
    threadHitFrames.Destroy();
    threadHitParameters.Destroy();
    if (count != 0) {
        threadHitFrames.Grow(count);
        threadHitParameters.Grow(count);
    }
}

bool RawEnvironment::AddGatheredModel(const GatheredModelEntry& entry)
{
    const Model& model = OrDefault<Model>(entry.model);
    if (OrDefault<Surface>(model.SurfaceSlot()).GetShape().IsEmpty()) {
        return false;
    }
    return gatheredModels.Append(entry);
}

RawEnvironment& RawEnvironment::ClearBuildModels()
{
    modelBoxes.Destroy();
    const uint32_t n = gatheredModels.Count();
    if (n == 0 || !modelBoxes.Reserve(n)) {
        return *this;
    }
    modelBoxes.SetCount(n);
    for (uint32_t j = 0; j < n; ++j) {
        const Model& model = OrDefault<Model>(gatheredModels[j].model);
        if ((model.GetFlags() & kEnabled) == 0) {
            continue;
        }
        ModelBox& record = modelBoxes[j];
        const Surface& surface = OrDefault<Surface>(model.SurfaceSlot());
        float minimum[3], maximum[3];
        record.hasBounds = surface.GetBoundingBox(minimum, maximum);
        record.useBoxTest = record.hasBounds && 1.0f < surface.PrimitiveCountEstimate();
        record.excludable = IsFacetedShape(surface.GetShape());
        if (record.hasBounds) {
            record.box.frame = Frame::Identity;
            for (int k = 0; k < 3; ++k) {
                record.box.frame.origin[k] = minimum[k];
                record.box.extents[k] = maximum[k] - minimum[k];
            }
            record.box.frame.mode = FrameMode::Orthonormal;
        }
    }
    return *this;
}

bool RawEnvironment::GetBounds(float minimum[3], float maximum[3]) const
{
    for (int k = 0; k < 3; ++k) {
        minimum[k] = FLT_MAX;
        maximum[k] = -FLT_MAX;
    }
    bool result = true;
    for (uint32_t j = 0; j < gatheredModels.Count(); ++j) {
        const GatheredModelEntry& entry = gatheredModels[j];
        const Model& model = OrDefault<Model>(entry.model);
        if ((model.GetFlags() & (kEnabled | kVisible)) != (kEnabled | kVisible)) {
            continue;
        }
        if (j >= modelBoxes.Count() || !modelBoxes[j].hasBounds) {
            result = false;
            continue;
        }
        const BoxShape& box = modelBoxes[j].box;
        float high[3];
        for (int k = 0; k < 3; ++k) {
            high[k] = box.frame.origin[k] + box.frame.axisX[k] * box.extents[0] + box.frame.axisY[k] * box.extents[1] +
                      box.frame.axisZ[k] * box.extents[2];
        }
        const float* corners[2] = {box.frame.origin, high};
        const Frame& placement = entry.frame != nullptr ? *entry.frame : Frame::Identity;
        for (const float* corner : corners) {
            float p[3];
            placement.TransformPoint(p, corner);
            for (int k = 0; k < 3; ++k) {
                minimum[k] = p[k] < minimum[k] ? p[k] : minimum[k];
                maximum[k] = p[k] > maximum[k] ? p[k] : maximum[k];
            }
        }
    }
    return result;
}

}  // namespace mireo
