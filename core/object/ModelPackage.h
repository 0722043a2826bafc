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

    FrameArray& InstanceTransforms() { return instances_; }
    const FrameArray& InstanceTransforms() const { return instances_; }

private:
    ObjectRef packaged_;
    FrameArray instances_;
};

}  // namespace mireo
