#include "core/object/Model.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/object/Surface.h"

namespace mireo {

namespace {

constexpr uint32_t kPreviewHeader = 8;

uint64_t PreviewPixelCount(const uint8_t* block)
{
    if (block == nullptr) {
        return 0;
    }
    uint32_t size[2];
    std::memcpy(size, block, sizeof(size));
    return uint64_t(size[0]) * size[1];
}

// The child in a slot as a Model, giving an empty slot a new default Model.
Model* ChildModel(ObjectRef& slot)
{
    if (slot.IsEmpty()) {
        slot.ResetNew(new Model());
    }
    return dynamic_cast<Model*>(slot.Get());
}

}  // namespace

Model::Model(const Model& source)
    : Object(source),
      frame_(source.frame_),
      flags_(source.flags_),
      maskIndex_(source.maskIndex_),
      secondIndex_(source.secondIndex_),
      lightBufferIndex_(source.lightBufferIndex_),
      fourthIndex_(source.fourthIndex_),
      surface_(source.surface_),
      appearance_(source.appearance_),
      interfaceAppearance_(source.interfaceAppearance_),
      motion_(source.motion_),
      children_(source.children_)
{
    if (source.projections_ != nullptr) {
        projections_ = new (std::nothrow) TextureProjectionArray(*source.projections_);
    }
    // A preview of zero area is not copied.
    const uint64_t pixels = PreviewPixelCount(source.preview_);
    if (pixels != 0) {
        const size_t size = size_t(pixels * 3 + kPreviewHeader);
        preview_ = static_cast<uint8_t*>(std::malloc(size));
        if (preview_ != nullptr) {
            std::memcpy(preview_, source.preview_, size);
        }
    }
}

Model::~Model() { DestroyMembers(); }

void Model::DestroyMembers() noexcept
{
    std::free(preview_);
    preview_ = nullptr;
    children_.Destroy();
    motion_.Release();
    delete projections_;
    projections_ = nullptr;
    interfaceAppearance_.Release();
    appearance_.Release();
    surface_.Release();
}

ObjectKind Model::GetKind() const { return KindModel; }
String Model::GetClassName() const { return String("Model"); }

void Model::Clone(ObjectRef& out) const { out.ResetNew(new (std::nothrow) Model(*this)); }

bool Model::SetEnabled(bool enabled)
{
    flags_ = enabled ? (flags_ | kEnabledBit) : (flags_ & ~kEnabledBit);
    return true;
}

bool Model::IsEnabled() const { return (flags_ & kEnabledBit) != 0; }

uint32_t Model::GetChildCount() const { return children_.Count(); }

ObjectRef* Model::GetChildSlot(uint32_t index)
{
    return index < children_.Count() ? &children_[index] : nullptr;
}

uint32_t Model::GetLinkCount() const
{
    return 2 + (projections_ != nullptr ? projections_->Count() : 0);
}

String Model::GetLinkName(uint32_t index) const
{
    if (index == 0) {
        return String("Appearance");
    }
    if (index == 1) {
        return String("Interface Appearance");
    }
    if (index < GetLinkCount()) {
        String name("./Projection #");
        name.AppendUnsigned(index - 2).AppendText("/Camera");
        return name;
    }
    return String();
}

ObjectRef* Model::GetLinkSlot(uint32_t index)
{
    // Projection cameras are counted without a lock and have no ObjectRef slot.
    if (index == 0) {
        return &appearance_;
    }
    if (index == 1) {
        return &interfaceAppearance_;
    }
    return nullptr;
}

bool Model::IsPackage() const { return false; }
const ObjectRef* Model::GetPackagedModel() const { return nullptr; }
ObjectRef* Model::GetPackagedModel() { return nullptr; }
bool Model::SetPackagedModel(const ObjectRef&) { return false; }
ObjectRefArray Model::GetSubModels() const { return ObjectRefArray(); }
uint32_t Model::GetInstanceCount() const { return 0; }
Frame* Model::GetInstanceTransform(uint32_t) { return nullptr; }
void Model::SetInstanceTransform(uint32_t, const Frame&) {}
uint32_t Model::IndexOfInstanceTransform(const void*) const { return 0xFFFFFFFFu; }

bool Model::GetBounds(float minimum[3], float maximum[3]) const
{
    return GetBoundingBox(minimum, maximum, nullptr, -1);
}

bool Model::GetBoundingBox(float minimum[3], float maximum[3], const Frame* parent, int32_t) const
{
    float low[3], high[3];
    if (!OrDefault<Surface>(surface_).GetBounds(low, high)) {
        return false;
    }
    Frame placement = frame_;
    if (parent != nullptr) {
        parent->Compose(placement, frame_);
    }
    // The box of the eight transformed corners.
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
    return true;
}

int32_t Model::TransformBy(const Frame& g, bool withChildren)
{
    Frame composed;
    g.Compose(composed, frame_);
    if (withChildren && children_.Count() != 0) {
        MoveChildModels(composed);
    }
    frame_ = composed;
    return static_cast<int32_t>(frame_.mode);
}

void Model::MoveChildModels(const Frame& newFrame)
{
    Frame inverse;
    frame_.Inverse(inverse);
    for (ObjectRef& slot : children_) {
        Model* child = ChildModel(slot);
        if (child == nullptr) {
            continue;
        }
        // newFrame after the inverse of the old Frame after the child's Frame.
        Frame relative;
        inverse.Compose(relative, child->frame_);
        Frame moved;
        newFrame.Compose(moved, relative);
        if (child->children_.Count() != 0) {
            child->MoveChildModels(moved);
        }
        child->frame_ = moved;
    }
}

void Model::SetLayer(uint32_t layer)
{
    flags_ = (flags_ & ~kLayerMask) | ((layer << kLayerShift) & kLayerMask);
    layersChanged = 1;
    for (ObjectRef& slot : children_) {
        if (Model* child = ChildModel(slot)) {
            child->SetLayer(layer);
        }
    }
}

void Model::SetProjections(TextureProjectionArray* projections)
{
    TextureProjectionArray* previous = projections_;
    projections_ = projections;
    delete previous;
}

bool Model::MakePreview(uint32_t width, uint32_t height)
{
    const size_t size = size_t(uint64_t(width) * height * 3 + kPreviewHeader);
    auto* block = static_cast<uint8_t*>(std::calloc(1, size));
    if (block == nullptr) {
        return false;
    }
    const uint32_t dimensions[2] = {width, height};
    std::memcpy(block, dimensions, sizeof(dimensions));
    std::free(preview_);
    preview_ = block;
    return true;
}

}  // namespace mireo
