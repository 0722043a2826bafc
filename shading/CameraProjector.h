#pragma once
// What a shading point asks of the camera for the Front and Camera Map
// texture projections: the image coordinates of the hit. The tracing
// context installs one per render.

#include "core/object/TextureProjection.h"

namespace mireo {

struct ShadingPoint;

class CameraProjector {
public:
    virtual ~CameraProjector() = default;
    // The hit's coordinates in the rendering camera's image.
    virtual void Front(float out[2], const ShadingPoint& point) const = 0;
    // The hit's coordinates in the image of the camera bound in coordinates.
    virtual void CameraMap(float out[2], const ShadingPoint& point, const TextureProjection& coordinates) const = 0;
};

}  // namespace mireo
