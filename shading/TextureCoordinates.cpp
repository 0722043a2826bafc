#include "shading/TextureCoordinates.h"

#include <new>

#include "core/object/Camera.h"
#include "scene/SceneModelLists.h"

namespace mireo {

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
