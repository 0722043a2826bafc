#include "core/object/TextureCoordinates.h"

#include <new>

#include "core/object/Camera.h"
#include "core/object/SceneModelLists.h"

namespace mireo {

namespace {

const TextureProjection* PresentEntry(const TextureProjectionArray* projections, int32_t index)
{
    return projections != nullptr && uint32_t(index) < projections->Count() ? &(*projections)[uint32_t(index)]
                                                                              : nullptr;
}

const float* ScalePair(const TextureProjection& record, uint32_t code)
{
    return code == 1 ? record.uvScale : record.spatialScale;
}

void RotateScaleOffset(const TextureProjection& record, const float* scale, float uv[2])
{
    const float u = uv[0], v = uv[1];
    uv[0] = (record.rotationCos * u - record.rotationSin * v) * scale[0] + record.offset[0];
    uv[1] = (record.rotationSin * u + record.rotationCos * v) * scale[1] + record.offset[1];
}

void UnrotateNormal(const TextureProjection& record, const float* scale, float& x, float& y)
{
    const float x1 = scale[0] >= 0.0f ? x : -x;
    const float y1 = scale[1] >= 0.0f ? y : -y;
    x = record.rotationCos * x1 + record.rotationSin * y1;
    y = record.rotationCos * y1 - record.rotationSin * x1;
}

}  // namespace

void TextureCoordinates::TransformUV(const TextureProjection& record, const TextureProjectionArray* projections,
                                     float uv[2])
{
    const TextureProjection* entry = PresentEntry(projections, record.projectionIndex);
    const uint32_t own = record.GetProjectionCode();
    const uint32_t effective = entry != nullptr && entry->GetProjectionCode() != 0 ? entry->GetProjectionCode() : own;
    if (record.IsChanged()) RotateScaleOffset(record, ScalePair(record, effective), uv);
    if (entry != nullptr && entry->IsChanged()) RotateScaleOffset(*entry, ScalePair(*entry, entry->GetProjectionCode()), uv);
}

void TextureCoordinates::TransformTangentNormal(const TextureProjection& record,
                                                const TextureProjectionArray* projections, float& x, float& y)
{
    const TextureProjection* entry = PresentEntry(projections, record.projectionIndex);
    const uint32_t own = record.GetProjectionCode();
    const uint32_t effective = entry != nullptr && entry->GetProjectionCode() != 0 ? entry->GetProjectionCode() : own;
    if (record.IsChanged()) UnrotateNormal(record, ScalePair(record, effective), x, y);
    if (entry != nullptr && entry->IsChanged()) UnrotateNormal(*entry, ScalePair(*entry, entry->GetProjectionCode()), x, y);
}

bool TextureCoordinates::SetCamera(TextureProjection& record, const String& name, ObjectStack* stack)
{
    if (name.IsEmpty()) {
        record.camera.Release();
        return true;
    }
    SceneModelLists* scene = SceneModelListsOnStack(stack);
    if (scene == nullptr) {
        return false;
    }
    ObjectRef found = scene->FindCameraByName(name);
    if (!found) {
        auto* placeholder = new (std::nothrow) Camera();
        if (placeholder == nullptr) {
            return false;
        }
        placeholder->SetName(name);
        found.ResetNew(placeholder);
        placeholder->MarkPlaceholder();
    }
    record.camera = found;
    return true;
}

StringArray TextureCoordinates::CameraOptions(ObjectStack* stack)
{
    StringArray out;
    if (const SceneModelLists* scene = SceneModelListsOnStack(stack)) {
        for (const ObjectRef& camera : scene->GetCameras()) {
            out.Append(camera ? camera->GetName() : String());
        }
    }
    return out;
}

bool TextureCoordinates::ResolveCamera(TextureProjection& record, ObjectStack* stack)
{
    if (!record.camera || !record.camera->IsPlaceholder()) {
        return false;
    }
    SceneModelLists* scene = SceneModelListsOnStack(stack);
    if (scene == nullptr) {
        return false;
    }
    ObjectRef found = scene->FindCameraByName(record.camera->GetName());
    if (!found) {
        return false;
    }
    record.camera = found;
    return true;
}

}  // namespace mireo
