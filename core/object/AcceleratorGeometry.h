#pragma once
// The scene geometry an accelerator builds its tree over: a ShapeProxy whose
// inner shape is the geometry, with the displacement of the wrapped model
// and the environment's instances beside it. One bounds routine serves the
// four accelerator geometries: with box collection it also gives a build
// one box per face and per instance.

#include <atomic>
#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/BoundingBox.h"
#include "core/object/DisplacementSettings.h"
#include "core/object/Frame.h"
#include "core/object/Ref.h"
#include "core/object/ShapeProxy.h"

namespace mireo {

// One instance the environment keeps beside the inner shape.
struct InstanceEntry {
    Ref<Shape> shape;                // may be empty
    const Frame* transform = nullptr;
    // When set the instance's box is faceBoxes[faceIndex] and the shape is not asked.
    bool usesFaceBox = false;
    uint32_t faceIndex = 0;
};

class AcceleratorGeometry : public ShapeProxy {
public:
    // The larger of the inner shape's face count and the own face count.
    uint32_t FaceCount() const override;

    // Bounds of the faces (displaced ones by the displacement settings) and
    // of the instances. With an empty box array the bounds start empty,
    // otherwise from the caller's values. With collect set, boxes ends with
    // one box per face and per instance. A continue flag that is cleared
    // stops the routine with false. True when any part gave a valid box.
    bool ComputeBounds(float minimum[3], float maximum[3], Array<BoundingBox>& boxes, bool collect,
                       const std::atomic<bool>* proceed) const;

    DisplacementSettings displacement;
    Array<InstanceEntry> instances;
    Array<BoundingBox> faceBoxes;

protected:
    AcceleratorGeometry() = default;

    virtual uint32_t OwnFaceCount() const = 0;
    // The class's shared empty geometry, asked in place of an instance's
    // missing shape.
    virtual const Shape& EmptyGeometry() const = 0;
    // Bounds before any tree is built: the routine above without collection.
    bool ComputeUnbuiltBounds(float minimum[3], float maximum[3]) const;

private:
    // The box of instance j; false when it has none.
    bool InstanceBox(const InstanceEntry& entry, BoundingBox& box) const;
};

}  // namespace mireo
