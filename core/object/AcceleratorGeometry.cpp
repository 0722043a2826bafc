#include "core/object/AcceleratorGeometry.h"

namespace mireo {

namespace {

bool Stopped(const std::atomic<bool>* proceed)
{
    return proceed != nullptr && !proceed->load(std::memory_order_relaxed);
}

void Grow(float minimum[3], float maximum[3], const BoundingBox& box)
{
    BoundingBox::Include(minimum, maximum, box.minimum);
    BoundingBox::Include(minimum, maximum, box.maximum);
}

void ResetBounds(float minimum[3], float maximum[3])
{
    const BoundingBox empty;
    for (int i = 0; i < 3; ++i) {
        minimum[i] = empty.minimum[i];
        maximum[i] = empty.maximum[i];
    }
}

// New storage of exactly count boxes, all empty.
bool FreshBoxes(Array<BoundingBox>& boxes, uint32_t count)
{
    if (!boxes.Reserve(count)) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        boxes[i].Reset();
    }
    boxes.SetCount(count);
    return true;
}

}  // namespace

uint32_t AcceleratorGeometry::FaceCount() const
{
    const uint32_t innerCount = inner ? inner->FaceCount() : 0;
    const uint32_t own = OwnFaceCount();
    return innerCount > own ? innerCount : own;
}

bool AcceleratorGeometry::ComputeUnbuiltBounds(float minimum[3], float maximum[3]) const
{
    Array<BoundingBox> boxes;
    return ComputeBounds(minimum, maximum, boxes, false, nullptr);
}

bool AcceleratorGeometry::ComputeBounds(float minimum[3], float maximum[3], Array<BoundingBox>& boxes,
                                        bool collect, const std::atomic<bool>* proceed) const
{
    if (boxes.Count() == 0) {
        ResetBounds(minimum, maximum);
    }
    bool result = false;
    const uint32_t n = FaceCount();
    const uint32_t instanceCount = instances.Count();
    // Face points and normals come from the inner shape; faces beyond its
    // own count have none to give.
    const uint32_t innerFaces = inner ? inner->FaceCount() : 0;

    if (displacement.IsDisplaced()) {
        if (boxes.Count() != 0) {
            result = true;  // the boxes and bounds of an earlier pass stand
        } else if (FreshBoxes(boxes, n)) {
            ResetBounds(minimum, maximum);
            for (uint32_t f = 0; f < n && f < innerFaces; ++f) {
                BoundingBox box;
                if (displacement.ComputeFaceBounds(*this, f, box.minimum, box.maximum)) {
                    boxes[f] = box;
                    Grow(minimum, maximum, box);
                    result = true;
                    if (Stopped(proceed)) {
                        break;
                    }
                }
            }
        }
    } else {
        if (inner && inner->GetBounds(minimum, maximum)) {
            result = true;
        }
        if (collect && FreshBoxes(boxes, n + instanceCount)) {
            for (uint32_t f = 0; f < n && f < innerFaces; ++f) {
                float p[3][3] = {};
                GetFaceVertices(f, p);
                BoundingBox& box = boxes[f];
                box.Reset();
                for (int k = 0; k < 3; ++k) {
                    box.Include(p[k]);
                }
            }
        }
    }
    if (Stopped(proceed)) {
        return false;
    }
    if (collect) {
        const uint32_t wanted = n + instanceCount;
        if (boxes.Capacity() < wanted) {
            const uint32_t kept = boxes.Count();
            boxes.Resize(wanted, kept);
            for (uint32_t i = kept; i < boxes.Capacity(); ++i) {
                boxes[i].Reset();
            }
        }
        boxes.SetCount(wanted);
    }
    for (uint32_t j = 0; j < instanceCount; ++j) {
        BoundingBox box;
        const bool valid = InstanceBox(instances[j], box);
        if (collect && n + j < boxes.Count()) {
            boxes[n + j] = valid ? box : BoundingBox();
        }
        if (valid) {
            result = true;
            Grow(minimum, maximum, box);
        }
        if (Stopped(proceed)) {
            return false;
        }
    }
    return result;
}

bool AcceleratorGeometry::InstanceBox(const InstanceEntry& entry, BoundingBox& box) const
{
    if (entry.usesFaceBox) {
        if (entry.faceIndex >= faceBoxes.Count()) {
            return false;
        }
        box = faceBoxes[entry.faceIndex];
        return box.IsValid();
    }
    const Shape& shape = entry.shape ? *entry.shape : EmptyGeometry();
    float low[3], high[3];
    if (!shape.GetBounds(low, high)) {
        return false;
    }
    // The eight corners mapped through the instance's twelve values,
    // whatever its mode; no transform leaves the box as it is.
    const Frame* t = entry.transform;
    box.Reset();
    for (int corner = 0; corner < 8; ++corner) {
        const float p[3] = {(corner & 1) ? high[0] : low[0], (corner & 2) ? high[1] : low[1],
                            (corner & 4) ? high[2] : low[2]};
        if (t == nullptr) {
            box.Include(p);
            continue;
        }
        float mapped[3];
        t->TransformPoint(mapped, p);
        box.Include(mapped);
    }
    return true;
}

}  // namespace mireo
