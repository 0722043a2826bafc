#include "scene/SceneGeometry.h"

#include <cfloat>
#include <cmath>

#include "core/object/Model.h"
#include "scene/Scene.h"
#include "scene/SceneReferences.h"

namespace mireo {

uint32_t AssignMaskChannels(Scene& scene, ObjectRefArray& models, UIntArray& maskIndices)
{
    for (ObjectRef& slot : models) {
        Model& model = ModelInSlot(slot);
        const uint32_t mask = model.GetMaskIndex();
        uint16_t channel = 0;
        if (mask != 0) {
            const uint32_t found = maskIndices.Find(mask);
            if (found != UIntArray::kNone) {
                channel = uint16_t(found + 1);
            } else {
                maskIndices.Append(mask);
                channel = uint16_t(maskIndices.Count());
            }
        }
        model.SetMaskChannel(channel);
        if (model.ChildModels().Count() != 0) {
            AssignMaskChannels(scene, model.ChildModels(), maskIndices);
        }
    }
    return models.Count();
}

bool Scene::GetBoundingBox(float minimum[3], float maximum[3]) const
{
    for (int k = 0; k < 3; ++k) {
        minimum[k] = FLT_MAX;
        maximum[k] = -FLT_MAX;
    }
    bool any = false;
    for (const ObjectRef& slot : models) {
        float lo[3], hi[3];
        if (!OrDefault<Model>(slot).GetBoundingBox(lo, hi, nullptr, -1)) {
            continue;
        }
        if (!(lo[0] <= hi[0] && lo[1] <= hi[1] && lo[2] <= hi[2])) {
            continue;
        }
        any = true;
        for (int k = 0; k < 3; ++k) {
            minimum[k] = std::fmin(minimum[k], lo[k]);
            maximum[k] = std::fmax(maximum[k], hi[k]);
        }
    }
    return any;
}

void Scene::CenterPivots(Scene& scene, ObjectRefArray& models)
{
    for (ObjectRef& slot : models) {
        Model& model = ModelInSlot(slot);
        if (model.SurfaceSlot()) {
            model.CenterPivot();
        }
        CenterPivots(scene, model.ChildModels());
    }
}

bool Scene::Scale(float factor)
{
    Frame scale;
    scale.mode = FrameMode::Orthogonal;
    for (int k = 0; k < 3; ++k) {
        scale.axisX[k] = k == 0 ? factor : 0.0f;
        scale.axisY[k] = k == 1 ? factor : 0.0f;
        scale.axisZ[k] = k == 2 ? factor : 0.0f;
        scale.origin[k] = 0.0f;
    }
    TransformModels(scale);
    return true;
}

}  // namespace mireo
