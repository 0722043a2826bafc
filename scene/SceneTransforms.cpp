// Whole-scene transforms: moving the placed objects by one frame, to the
// origin or onto the ground, the Y-up to Z-up turn, and the sky's sun from
// the sun light.

#include <cfloat>

#include "core/object/Camera.h"
#include "core/object/Model.h"
#include "scene/Light.h"
#include "scene/Scene.h"
#include "scene/SceneReferences.h"

namespace mireo {

namespace {

// The quarter turn about X that carries Y onto Z: (x, y, z) -> (x, -z, y).
constexpr Frame kSwapYZ{{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 0.0f},
                        FrameMode::Orthonormal};

// The camera in a slot, a new default Camera in an empty one; null for an
// object that is no camera.
Camera* CameraInSlot(ObjectRef& slot)
{
    if (!slot) {
        slot.InitNew(new Camera());
    }
    return dynamic_cast<Camera*>(slot.Get());
}

// ASCII letters folded to lower case; other bytes compared exactly.
bool SameNameIgnoringCase(const String& a, const String& b)
{
    if (a.Length() != b.Length()) {
        return false;
    }
    const char* p = a.GetText();
    const char* q = b.GetText();
    for (uint32_t i = 0; i < a.Length(); ++i) {
        char x = p[i];
        char y = q[i];
        x = (x >= 'A' && x <= 'Z') ? char(x - 'A' + 'a') : x;
        y = (y >= 'A' && y <= 'Z') ? char(y - 'A' + 'a') : y;
        if (x != y) {
            return false;
        }
    }
    return true;
}

}  // namespace

void Scene::TransformModels(const Frame& t)
{
    for (ObjectRef& slot : models) {
        ModelInSlot(slot).TransformFrame(t, true);
    }
    for (ObjectRef& slot : lights) {
        LightInSlot(slot).Transform(t, true);
    }
    for (ObjectRef& slot : cameras) {
        if (Camera* camera = CameraInSlot(slot)) {
            camera->ApplyTransform(t);
        }
    }
}

bool Scene::MoveToOrigin()
{
    float minimum[3];
    float maximum[3];
    if (models.Count() == 0 || !GetBoundingBox(minimum, maximum)) {
        return false;
    }
    Frame t = Frame::Identity;
    for (int k = 0; k < 3; ++k) {
        t.origin[k] = -(minimum[k] + maximum[k]) / 2.0f;
    }
    TransformModels(t);
    return true;
}

bool Scene::MoveToGround()
{
    float minimum[3];
    float maximum[3];
    if (models.Count() == 0 || !GetBoundingBox(minimum, maximum)) {
        return false;
    }
    Frame t = Frame::Identity;
    t.origin[2] = -minimum[2];
    TransformModels(t);
    return true;
}

bool Scene::SwapYZ(int32_t mark)
{
    for (ObjectRef& slot : models) {
        ModelInSlot(slot).SwapYZ(mark != 0, true);
    }
    for (ObjectRef& slot : lights) {
        LightInSlot(slot).Transform(kSwapYZ, true);
    }
    for (ObjectRef& slot : cameras) {
        // The base class applies the turn; other cameras may have their own.
        if (Camera* camera = CameraInSlot(slot)) {
            camera->SwapYZ();
        }
    }
    return true;
}

bool Scene::UpdateSky(const String& lightName)
{
    for (ObjectRef& slot : lights) {
        const Light& light = LightInSlot(slot);
        if (!SameNameIgnoringCase(light.GetName(), lightName)) {
            continue;
        }
        const float towardsSun[3] = {-light.frame.axisZ[0], -light.frame.axisZ[1], -light.frame.axisZ[2]};
        SetSkySunDirection(towardsSun);
        return true;
    }
    return false;
}

}  // namespace mireo
