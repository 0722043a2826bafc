#pragma once
// The scene node that places a surface with an appearance: a Frame, a flag
// word, indices, references to its surface, appearance, interface appearance
// and motion, texture projections, child models and a small preview image.
// The package operations answer "not a package" here; ModelPackage answers
// them.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/Frame.h"
#include "core/object/Object.h"
#include "core/object/StaticDefault.h"
#include "core/object/TextureProjection.h"

namespace mireo {

class Model : public Object {
public:
    // Bits 0-5 and 17; bit 0 is the enabled switch.
    static constexpr uint32_t kNewFlags = 0x2003F;
    static constexpr uint32_t kEnabledBit = 1u;
    static constexpr uint32_t kLayerShift = 24;
    static constexpr uint32_t kLayerMask = 0x0F000000u;

    // Set whenever a model's layer changes; the viewport reads and clears it.
    static inline uint8_t layersChanged = 0;

    Model() = default;
    // Copies the members: the same surface, appearances and motion with one
    // more reference each, copies of the projections, children and preview.
    // The copy's count word is 0.
    Model(const Model& source);
    Model& operator=(const Model&) = delete;
    ~Model() override;
    // The destructor body: releases the members in their fixed order and
    // leaves them empty.
    void DestroyMembers() noexcept;

    ObjectKind GetKind() const override;
    String GetClassName() const override;
    void Clone(ObjectRef& out) const override;
    bool SetEnabled(bool enabled) override;
    bool IsEnabled() const override;

    // List children: the child models.
    uint32_t GetChildCount() const override;
    ObjectRef* GetChildSlot(uint32_t index) override;

    // Links: "Appearance", "Interface Appearance", then the camera of each
    // projection, "./Projection #%u/Camera".
    uint32_t GetLinkCount() const override;
    String GetLinkName(uint32_t index) const override;
    ObjectRef* GetLinkSlot(uint32_t index) override;

    // Package operations.
    virtual bool IsPackage() const;
    virtual const ObjectRef* GetPackagedModel() const;
    virtual ObjectRef* GetPackagedModel();
    virtual bool SetPackagedModel(const ObjectRef& model);
    // A package answers a borrowed one-item view of its packaged model.
    virtual ObjectRefArray GetSubModels() const;
    virtual uint32_t GetInstanceCount() const;
    virtual Frame* GetInstanceTransform(uint32_t index);
    virtual void SetInstanceTransform(uint32_t index, const Frame& frame);
    // The index of the transform that holds the address, or 0xFFFFFFFF.
    virtual uint32_t IndexOfInstanceTransform(const void* address) const;
    // GetBoundingBox with no parent transform and index -1.
    virtual bool GetBounds(float minimum[3], float maximum[3]) const;

    // The bounds of the surface under the model's Frame, composed with the
    // parent transform when one is given; false when the surface has none.
    bool GetBoundingBox(float minimum[3], float maximum[3], const Frame* parent, int32_t index) const;
    // Frame := g after Frame; with the switch the children move along.
    // Answers the mode of the new Frame.
    int32_t TransformBy(const Frame& g, bool withChildren);
    // Moves every child (and their descendants) by the change from the
    // current Frame to newFrame; empty child slots get a default Model first.
    void MoveChildModels(const Frame& newFrame);
    // Sets the layer (low 4 bits of the value) of this model and every model
    // below it, and the layers-changed flag.
    void SetLayer(uint32_t layer);
    uint32_t GetLayer() const { return (flags_ & kLayerMask) >> kLayerShift; }

    // Members.
    const Frame& GetFrame() const { return frame_; }
    void SetFrame(const Frame& frame) { frame_ = frame; }
    uint32_t GetFlags() const { return flags_; }
    void SetFlags(uint32_t flags) { flags_ = flags; }
    uint16_t GetMaskIndex() const { return maskIndex_; }
    void SetMaskIndex(uint16_t index) { maskIndex_ = index; }
    uint16_t GetLightBufferIndex() const { return lightBufferIndex_; }
    void SetLightBufferIndex(uint16_t index) { lightBufferIndex_ = index; }
    ObjectRef& SurfaceSlot() { return surface_; }
    ObjectRef& AppearanceSlot() { return appearance_; }
    ObjectRef& InterfaceAppearanceSlot() { return interfaceAppearance_; }
    ObjectRef& MotionSlot() { return motion_; }
    const ObjectRef& SurfaceSlot() const { return surface_; }
    const ObjectRef& AppearanceSlot() const { return appearance_; }
    const ObjectRef& InterfaceAppearanceSlot() const { return interfaceAppearance_; }
    const ObjectRef& MotionSlot() const { return motion_; }
    ObjectRefArray& ChildModels() { return children_; }
    const ObjectRefArray& ChildModels() const { return children_; }
    // The heap-held projection list, or null.
    TextureProjectionArray* GetProjections() const { return projections_; }
    // Takes over a heap-held list (new'd), releasing the previous one.
    void SetProjections(TextureProjectionArray* projections);
    // The preview block: two u32 dimensions, then width x height RGB bytes.
    uint8_t** PreviewSlot() { return &preview_; }
    // Replaces the preview with a new block of the given size (pixels zero);
    // false when it cannot be allocated.
    bool MakePreview(uint32_t width, uint32_t height);

protected:
    Frame frame_ = Frame::Identity;
    uint32_t flags_ = kNewFlags;
    uint16_t maskIndex_ = 0;
    uint16_t secondIndex_ = 0;
    uint16_t lightBufferIndex_ = 0;
    uint16_t fourthIndex_ = 0;
    ObjectRef surface_;
    ObjectRef appearance_;
    ObjectRef interfaceAppearance_;
    TextureProjectionArray* projections_ = nullptr;
    ObjectRef motion_;
    ObjectRefArray children_;
    uint8_t* preview_ = nullptr;
};

inline Model& SharedDefaultModel()
{
    return SharedDefaultSlot<Model, DefaultRank::SharedDefaultModel>::Get();
}

template <>
struct SharedDefaultOf<Model> {
    static Model& Get() { return SharedDefaultModel(); }
};

}  // namespace mireo
