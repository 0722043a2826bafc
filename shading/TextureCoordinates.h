#pragma once
// Services of the texture coordinate settings on a projection record: the
// camera of a "Camera Map" projection, bound by name through the scene of
// an object stack.

#include "core/foundation/String.h"
#include "core/object/TextureProjection.h"

namespace mireo {

class ObjectStack;

struct TextureCoordinates {
    // The empty name releases the camera (true). Otherwise the scene's
    // first camera of that name is bound, or, when it has none, a new base
    // camera of that name marked as a placeholder (true). False without a
    // scene on the stack; nothing changes then.
    static bool SetCamera(TextureProjection& record, const String& name, ObjectStack* stack);
    // Replaces a placeholder camera by the scene's camera of its name; false
    // (nothing changed) when the camera is not a placeholder, there is no
    // scene or the scene has no such camera.
    static bool ResolveCamera(TextureProjection& record, ObjectStack* stack);
};

}  // namespace mireo
