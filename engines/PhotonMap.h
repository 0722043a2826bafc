#pragma once
// A photon map: its bounds, the photons and their index arrays, and a held
// object. Destroyed members go in reverse order: the further array, the
// held object, the index arrays last first, the photons.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/BoundingBox.h"
#include "core/object/Ref.h"
#include "core/object/RefCounted.h"

namespace mireo {

struct Photon {
    float position[3] = {0.0f, 0.0f, 0.0f};
    float power[3] = {0.0f, 0.0f, 0.0f};
    float direction[3] = {0.0f, 0.0f, 0.0f};
};

class PhotonMap {
public:
    PhotonMap() = default;

    BoundingBox bounds;
    Array<Photon> photons;
    UIntArray indices[3];
    Ref<RefCounted> held;
    UIntArray further;
};

}  // namespace mireo
