#pragma once
// The scene node that places a surface with an appearance: a Frame, a flag
// word, indices, references to its surface, appearance, interface appearance
// and motion, texture projections, child models and a small preview image.
// A model with child models is a group; its own Frame is a handle, the
// children's frames are not relative to it. Children: 0 the surface, 1 the
// motion, then the child models. The package operations answer "not a
// package" here; ModelPackage answers them.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/Frame.h"
#include "core/object/Object.h"
#include "core/object/StaticDefault.h"
#include "core/object/TextureProjection.h"

namespace mireo {

class Surface;

class Model : public Object {
public:
    // Bits 0-5 and 17; bit 0 is the enabled switch.
    static constexpr uint32_t kNewFlags = 0x2003F;
    static constexpr uint32_t kEnabledBit = 1u;
    static constexpr uint32_t kLayerShift = 24;
    static constexpr uint32_t kLayerMask = 0x0F000000u;
    static constexpr uint32_t kLevelOfDetailShift = 28;
    static constexpr uint32_t kLevelOfDetailMask = 0x70000000u;
    static constexpr uint32_t kSwappedYZBit = 0x80000u;
    // "Preview" reports this parameter type; its value is a pointer Variant.
    static constexpr int32_t kPreviewParameterType = 2005;

    // Set whenever a model's layer changes; the viewport reads and clears it.
    static inline uint8_t layersChanged = 0;
    // Set whenever a model's "Level Of Detail" changes.
    static inline uint8_t levelOfDetailChanged = 0;
    // Services of higher layers, installed by them at start-up: the kernel's
    // "Advanced User Mode" switch (normal mode while unset) and the maker of
    // a new default Appearance (none while unset).
    static inline bool (*advancedUserModeQuery)() = nullptr;
    static inline Object* (*appearanceFactory)() = nullptr;

    Model() = default;
    // Copies the members: the same surface, appearances and motion with one
    // more reference each, copies of the projections, children and preview.
    // The copy's count word and revision are 0.
    Model(const Model& source);
    Model& operator=(const Model&) = delete;
    ~Model() override;
    // The destructor body: releases the members in their fixed order and
    // leaves them empty.
    void DestroyMembers() noexcept;
    // The copy construction on an existing model: the label is replaced, the
    // revision rises by one, the references, projections, children and
    // preview become those of the source.
    void Assign(const Model& source);
    // Back to a new model's state, keeping the label; the revision rises.
    void Reset();
    // The undo restore's copy: label, one more revision, the members; the
    // projections are rebuilt from the source's, a preview of the same area
    // is overwritten in place.
    Model& CopyAssign(const Model& source);

    ObjectKind GetKind() const override;
    String GetClassName() const override;
    // A deep copy: its own surface, motion and child models (clones), the
    // same appearances; the source's label and revision.
    void Clone(ObjectRef& out) const override;
    bool SetEnabled(bool enabled) override;
    bool IsEnabled() const override;
    // The projection cameras, then the children (Object::Resolve).
    void Resolve(ObjectStack* stack) override;

    // Children: 0 the surface, 1 the motion, 2 + i child model i.
    uint32_t GetChildCount() const override;
    ObjectRef* GetChildSlot(uint32_t index) override;
    // An empty slot answers the class name of its default object.
    String GetChildName(uint32_t index) const override;
    // Places the object by its kind (the name is not consulted): a scene's
    // models are appended, an appearance, surface or motion replaces its
    // slot, a model is appended, a material or modifier goes to the
    // appearance. Answers the slot that holds it, or null.
    ObjectRef* SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind kind) override;

    // Parameters: "Frame", "Group Frame", "Appearance", "Interface
    // Appearance", the flag switches, "Layer", "Level Of Detail", "Mask
    // Index", "Light Buffer Index", "Preview", "Map Channel", "Volume File".
    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    String GetParameterHelp(const String& name, ObjectStack* stack) override;
    int32_t GetParameterType(const String& name, ObjectStack* stack) override;

    // Editor layout: one group, "General"; "Shadow Tight" only in advanced mode.
    uint32_t GetUiGroupCount() const override;
    String GetUiGroupName(uint32_t group) const override;
    uint32_t GetUiGroupSize(uint32_t group) const override;
    UiItemFlags GetUiItemFlags(uint32_t group, uint32_t entry) const override;
    String GetUiItemName(uint32_t group, uint32_t entry) const override;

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

    // Geometry operations. Depth 0 is this model alone, each child level
    // takes depth - 1; 0xFFFFFFFF (-1) reaches every level. Operations that
    // change models fill empty child slots with default models first.
    //
    // The box of the surface under the Frame (composed after the outer
    // frame when given), merged with the children's boxes taken under the
    // same outer frame; false when nothing has a box.
    bool GetBoundingBox(float minimum[3], float maximum[3], const Frame* outer, uint32_t depth) const;
    // Bakes the Frame into the surface (not for instances or models with a
    // motion), keeping the world pivot; clears "Swapped YZ".
    void CommitPosition(uint32_t depth, bool resetMode);
    // The surface's pivot (a base Surface is made when missing); a motion
    // is rebased so it keeps acting about the same world placement.
    Surface* SetPivot(const Frame& pivot);
    // Pivots of this model and every descendant placed at the world frame.
    void SetWorldPivot(const Frame& worldPivot);
    // Every child takes this model's world pivot.
    void AlignChildPivots();
    // The pivot at the centre of the surface's box (the identity without one).
    bool CenterPivot();
    // Stores each surface's shape in its cached word, through the tree.
    void AttachSurfaceShapes();

    // Commands: "./<surface name>/Set <class>", ".../Reset", "Subdivide",
    // "Flip Normals", "Weld Vertices" (also without the prefix),
    // "./<motion name>/Set <class>" and ".../Reset", "Group $G$A..." and
    // "Ungroup $G" on the children. Set needs the stack's "Linker".
    StringArray GetMessageNames(ObjectStack* stack) override;
    bool Message(const String& text, ObjectStack* stack) override;
    // The surface commands on this model and its children down to depth;
    // models without a surface are skipped.
    void Subdivide(uint32_t method, uint32_t levels, uint32_t depth);
    void FlipNormals(uint32_t depth);
    void CorrectNormals(uint32_t depth);
    void WeldVertices(float tolerance, float mergeAngle, float blendAngle, uint32_t depth);
    // The names commands address: the surface's and the motion's GetName
    // ("Surface" and "Null Position Modifier" when there is none).
    String SurfaceName() const;
    String MotionName() const;

    // Derived render bits, set from the appearance's render-time copies for
    // the engine's ray flags (0x80 transparency, 0x10000 shadow rays pass
    // non-casters); answers the new flag word.
    static constexpr uint32_t kSingleSided = 0x40, kPassThrough = 0x80, kUniformAcceptance = 0x100,
                              kOpaque = 0x200, kClosedVolume = 0x400, kHasInterfaceAppearance = 0x800,
                              kReflective = 0x1000, kTransmissive = 0x2000, kEmitterBit0 = 0x4000,
                              kEmitterBit1 = 0x8000, kShadowCatcher = 0x10000, kDisplaced = 0x40000;
    uint32_t UpdateRenderFlags(uint32_t engineFlags);
    // Frame := t after Frame; with the switch the children move along.
    virtual void TransformFrame(const Frame& t, bool moveChildren);
    // Frame := d after Frame, and the same for every child at any depth.
    virtual void TransformWithChildren(const Frame& d);
    // Axes and origin (x, y, z) -> (x, -z, y), mode at least Orthonormal;
    // mark sets "Swapped YZ"; recursive does the same to every child model
    // (an empty slot gets a default Model first).
    virtual void SwapYZ(bool mark, bool recursive);
    // TransformFrame, answering the mode of the new Frame.
    int32_t TransformBy(const Frame& g, bool withChildren);
    // Moves every child (and their descendants) by the change from the
    // current Frame to newFrame; empty child slots get a default Model first.
    // The model's own Frame is not changed.
    void MoveChildrenWithFrame(const Frame& newFrame);
    // Sets the layer (low 4 bits of the value) of this model and every model
    // below it, and the layers-changed flag.
    void SetLayer(uint32_t layer);
    uint32_t GetLayer() const { return (flags_ & kLayerMask) >> kLayerShift; }

    // Members.
    const Frame& GetFrame() const { return frame_; }
    void SetFrame(const Frame& frame) { frame_ = frame; }
    // With moveChildren the children move along (MoveChildrenWithFrame).
    void SetFrame(const Frame& frame, bool moveChildren);
    uint32_t GetFlags() const { return flags_; }
    void SetFlags(uint32_t flags) { flags_ = flags; }
    uint16_t GetMaskIndex() const { return maskIndex_; }
    void SetMaskIndex(uint16_t index) { maskIndex_ = index; }
    // The render-time channel of the mask, 0 for none.
    uint16_t GetMaskChannel() const { return maskChannel_; }
    void SetMaskChannel(uint16_t channel) { maskChannel_ = channel; }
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
    // Tree queries: the layer and level-of-detail bits of this model and
    // all descendants; the level of detail set on the whole tree; visible
    // when this model (behind any packages) and every descendant is, and
    // shown or hidden with the first level of children.
    uint32_t GetLayerMask() const;
    uint32_t GetLevelOfDetailMask() const;
    void SetLevelOfDetail(uint32_t value);
    bool IsVisibleWithChildren() const;
    void SetVisibleWithChildren(bool visible);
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
    uint16_t maskChannel_ = 0;
    uint16_t lightBufferIndex_ = 0;
    uint16_t reserved_ = 0;
    ObjectRef surface_;
    ObjectRef appearance_;
    ObjectRef interfaceAppearance_;
    TextureProjectionArray* projections_ = nullptr;
    ObjectRef motion_;
    ObjectRefArray children_;
    uint8_t* preview_ = nullptr;

private:
    // Assign without the preview: label, revision, members, projections, children.
    void AssignMembers(const Model& source);
    // Copies the members that the copy construction and Assign share.
    void CopyPlainMembers(const Model& source);
    // A copy of a preview block (null for none or, unless keepEmpty, for
    // one of zero area).
    static uint8_t* CopyPreview(const uint8_t* block, bool keepEmpty);
    // "Appearance" and "Interface Appearance": binds the scene's appearance
    // of the name given.
    bool BindAppearance(ObjectRef& slot, const Variant& value, bool emptyClears, ObjectStack* stack);
    // "Map Channel" and "Volume File" go to the surface, made first.
    bool SetSurfaceParameter(const String& name, const Variant& value, ObjectStack* stack);
    bool SetPreview(const Variant& value);
    // Texture projections: the names that go to them, their reads and
    // writes, their entries in the parameter list and their cameras' resolve.
    static bool IsProjectionParameterName(const String& name);
    bool EnsureProjections();
    bool GetProjectionParameter(const String& name, Variant& value) const;
    bool SetProjectionParameter(const String& name, const Variant& value, ObjectStack* stack);
    void AppendProjectionParameterNames(StringArray& names) const;
    void ResolveProjectionCameras(ObjectStack* stack);
};

// The first of the first `limit` entries that has the name (empty entries
// read as default models), or 0xFFFFFFFF.
uint32_t FindObjectIndexByName(const String& name, const ObjectRefArray& list, uint32_t limit);
// Walks model trees (packages through their packaged model) and appends
// each appearance, instance target surface, or packaged model not yet held
// (packaged models without the duplicate test); answers the number added.
uint32_t CollectModelAppearances(const ObjectRefArray& models, ObjectRefArray& out);
uint32_t CollectInstanceTargets(const ObjectRefArray& models, ObjectRefArray& out);
uint32_t CollectPackagedModels(const ObjectRefArray& models, ObjectRefArray& out);

inline Model& SharedDefaultModel()
{
    return SharedDefaultSlot<Model, DefaultRank::SharedDefaultModel>::Get();
}

template <>
struct SharedDefaultOf<Model> {
    static Model& Get() { return SharedDefaultModel(); }
};

}  // namespace mireo
