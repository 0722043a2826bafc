// Geometry operations on a model and the tree below it: bounds, pivots,
// committing the placement into the surface and attaching surface shapes.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "core/object/Model.h"
#include "core/object/PositionModifier.h"
#include "core/object/Surface.h"

namespace mireo {

namespace {

// The model in a child slot, made a new default model first when empty.
Model* FilledChild(ObjectRef& slot)
{
    if (slot.IsEmpty()) {
        slot.ResetNew(new (std::nothrow) Model());
    }
    return dynamic_cast<Model*>(slot.Get());
}

// The motion when it is set and not of the null class.
PositionModifier* ActiveMotion(const ObjectRef& motion)
{
    auto* modifier = dynamic_cast<PositionModifier*>(motion.Get());
    if (modifier == nullptr || modifier->GetClassName() == "Null Position Modifier") {
        return nullptr;
    }
    return modifier;
}

void GrowBox(float minimum[3], float maximum[3], const float low[3], const float high[3])
{
    for (int k = 0; k < 3; ++k) {
        minimum[k] = std::fmin(minimum[k], low[k]);
        maximum[k] = std::fmax(maximum[k], high[k]);
    }
}

}  // namespace

bool Model::GetBoundingBox(float minimum[3], float maximum[3], const Frame* outer, uint32_t depth) const
{
    float low[3], high[3];
    bool found = false;
    if (surface_ && static_cast<const Surface&>(*surface_).GetBoundingBox(low, high)) {
        Frame placement = frame_;
        if (outer != nullptr && outer->mode != FrameMode::Identity) {
            if (frame_.mode == FrameMode::Identity) {
                placement = *outer;
            } else {
                outer->Compose(placement, frame_);
            }
        }
        // The box of the eight mapped corners.
        for (int corner = 0; corner < 8; ++corner) {
            const float local[3] = {(corner & 1) ? high[0] : low[0], (corner & 2) ? high[1] : low[1],
                                    (corner & 4) ? high[2] : low[2]};
            float world[3];
            if (placement.mode == FrameMode::Identity) {
                std::memcpy(world, local, sizeof(world));
            } else {
                placement.TransformPoint(world, local);
            }
            for (int i = 0; i < 3; ++i) {
                if (corner == 0 || world[i] < minimum[i]) minimum[i] = world[i];
                if (corner == 0 || world[i] > maximum[i]) maximum[i] = world[i];
            }
        }
        found = true;
    }
    if (depth == 0) {
        return found;
    }
    for (const ObjectRef& slot : children_) {
        if (slot.IsEmpty()) {
            continue;  // a default model has no box
        }
        const auto* child = dynamic_cast<const Model*>(slot.Get());
        if (child == nullptr || !child->Model::GetBoundingBox(low, high, outer, depth - 1)) {
            continue;
        }
        if (!found) {
            std::memcpy(minimum, low, sizeof(low));
            std::memcpy(maximum, high, sizeof(high));
            found = true;
        } else {
            GrowBox(minimum, maximum, low, high);
        }
    }
    return found;
}

void Model::CommitPosition(uint32_t depth, bool resetMode)
{
    if (frame_.HasIdentityNumbers()) {
        frame_.mode = resetMode ? FrameMode::Identity : FrameMode::Orthonormal;
    } else if (surface_ && static_cast<Surface&>(*surface_).GetInstanceTarget() == nullptr &&
               OrDefault<PositionModifier>(motion_).IsEmpty()) {
        Surface& surface = static_cast<Surface&>(*surface_);
        const Frame worldPivot = frame_ * surface.frame;
        if (surface.ApplyTransform(frame_)) {
            frame_ = Frame::Identity;
            flags_ &= ~0x80000u;  // "Swapped YZ"
            SetPivot(worldPivot);
            if (resetMode) {
                frame_.mode = FrameMode::Identity;
            }
        }
    }
    if (depth == 0) {
        return;
    }
    for (ObjectRef& slot : children_) {
        if (Model* child = FilledChild(slot)) {
            child->CommitPosition(depth - 1, resetMode);
        }
    }
}

Surface* Model::SetPivot(const Frame& pivot)
{
    if (PositionModifier* motion = ActiveMotion(motion_)) {
        const Frame& current = OrDefault<Surface>(surface_).frame;
        motion->Rebase(frame_ * current, frame_ * pivot);
    }
    if (!surface_) {
        surface_.ResetNew(new (std::nothrow) Surface());
        if (!surface_) {
            return nullptr;
        }
    }
    auto& surface = static_cast<Surface&>(*surface_);
    surface.frame = pivot;
    return &surface;
}

void Model::SetWorldPivot(const Frame& worldPivot)
{
    SetPivot(frame_.Inverted() * worldPivot);
    for (ObjectRef& slot : children_) {
        if (Model* child = FilledChild(slot)) {
            child->SetWorldPivot(worldPivot);
        }
    }
}

void Model::AlignChildPivots()
{
    if (children_.IsEmpty()) {
        return;
    }
    const Frame worldPivot = frame_ * OrDefault<Surface>(surface_).frame;
    for (ObjectRef& slot : children_) {
        Model* child = FilledChild(slot);
        if (child == nullptr) {
            continue;
        }
        child->SetPivot(child->frame_.Inverted() * worldPivot);
        for (ObjectRef& grandchild : child->children_) {
            if (Model* model = FilledChild(grandchild)) {
                model->SetWorldPivot(worldPivot);
            }
        }
    }
}

bool Model::CenterPivot()
{
    const Frame previous = OrDefault<Surface>(surface_).frame;
    if (!surface_) {
        surface_.ResetNew(new (std::nothrow) Surface());
        if (!surface_) {
            return false;
        }
    }
    auto& surface = static_cast<Surface&>(*surface_);
    Frame pivot = Frame::Identity;
    float low[3], high[3];
    if (surface.GetBoundingBox(low, high)) {
        for (int k = 0; k < 3; ++k) {
            pivot.origin[k] = 0.5f * (low[k] + high[k]);
        }
    }
    surface.frame = pivot;
    if (PositionModifier* motion = ActiveMotion(motion_)) {
        motion->Rebase(frame_ * previous, frame_ * pivot);
    }
    return true;
}

void Model::AttachSurfaceShapes()
{
    if (surface_) {
        auto& surface = static_cast<Surface&>(*surface_);
        surface.cachedWord = uint64_t(reinterpret_cast<uintptr_t>(&surface.GetShape()));
    }
    for (const ObjectRef& slot : children_) {
        if (auto* child = dynamic_cast<Model*>(slot.Get())) {
            child->AttachSurfaceShapes();
        }
    }
}

}  // namespace mireo
