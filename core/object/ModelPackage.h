#pragma once
// A Model that places one packaged model many times: the packaged model and
// one instance transform per placement.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/Model.h"

namespace mireo {

using FrameArray = Array<Frame>;

class ModelPackage : public Model {
public:
    ModelPackage() = default;
    // The Model copy, the same packaged model with one more reference and a
    // copy of the instance transforms (a borrowed list stays shared).
    ModelPackage(const ModelPackage& source);
    ~ModelPackage() override;

    String GetClassName() const override;
    // A new package sharing the Model part's objects and the packaged model,
    // with its own copy of the instances.
    void Clone(ObjectRef& out) const override;
    // "<label or class name> (<label of the packaged model>)".
    String GetName() const override;

    bool IsPackage() const override;
    const ObjectRef* GetPackagedModel() const override;
    ObjectRef* GetPackagedModel() override;
    bool SetPackagedModel(const ObjectRef& model) override;
    ObjectRefArray GetSubModels() const override;
    uint32_t GetInstanceCount() const override;
    // Null, and nothing stored, for an index at or beyond the count.
    Frame* GetInstanceTransform(uint32_t index) override;
    void SetInstanceTransform(uint32_t index, const Frame& frame) override;
    uint32_t IndexOfInstanceTransform(const void* address) const override;

    // No children: the packaged model is reached through its own slot.
    uint32_t GetChildCount() const override;
    ObjectRef* GetChildSlot(uint32_t index) override;
    ObjectRef* SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind kind) override;
    // "Add Instance" appends an identity frame; "Remove All" empties the list.
    StringArray GetMessageNames(ObjectStack* stack) override;
    bool Message(const String& text, ObjectStack* stack) override;
    // "Alias" (the packaged model, bound among the scene's model proxies),
    // "Position" (the instance list as an address value), "Layer", and
    // "#<n>" (instance n; a write grows the list). None raises the revision.
    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    int32_t GetParameterType(const String& name, ObjectStack* stack) override;
    uint32_t GetUiGroupCount() const override;
    String GetUiGroupName(uint32_t group) const override;
    uint32_t GetUiGroupSize(uint32_t group) const override;
    UiItemFlags GetUiItemFlags(uint32_t group, uint32_t entry) const override;
    String GetUiItemName(uint32_t group, uint32_t entry) const override;

    // The packaged model's box (its own frame applied) under every
    // instance; false without instances or without a box.
    bool GetBounds(float minimum[3], float maximum[3]) const override;
    // Every instance becomes t after the instance; the package's own frame
    // stays.
    void TransformFrame(const Frame& t, bool moveChildren) override;
    void TransformWithChildren(const Frame& d) override;
    // Turns every instance from Y-up to Z-up.
    void SwapYZ(bool mark, bool recursive) override;

    // "Transform List": the parameter type of "Position".
    static constexpr int32_t kTransformListType = 2003;

    FrameArray& InstanceTransforms() { return instances_; }
    const FrameArray& InstanceTransforms() const { return instances_; }

private:
    ObjectRef packaged_;
    FrameArray instances_;
};

}  // namespace mireo
