#include "core/object/ModelPackage.h"

#include <new>

namespace mireo {

ModelPackage::ModelPackage(const ModelPackage& source)
    : Model(source), packaged_(source.packaged_), instances_(source.instances_)
{
}

// The transforms go first, then the packaged model, then the Model part.
ModelPackage::~ModelPackage()
{
    instances_.Destroy();
    packaged_.Release();
}

String ModelPackage::GetClassName() const { return String("Model Package"); }

void ModelPackage::Clone(ObjectRef& out) const { out.ResetNew(new (std::nothrow) ModelPackage(*this)); }

String ModelPackage::GetName() const
{
    const String& label = GetLabelConst();
    // An owned String: appending to a copy of a borrowed label would write
    // into the label's block.
    String name;
    name.AppendString(label.IsEmpty() ? GetClassName() : label);
    const Object& packaged = packaged_ ? *packaged_ : static_cast<const Object&>(SharedDefaultModel());
    return name.AppendText(" (").AppendString(packaged.GetLabelConst()).AppendText(")");
}

bool ModelPackage::IsPackage() const { return true; }
const ObjectRef* ModelPackage::GetPackagedModel() const { return &packaged_; }
ObjectRef* ModelPackage::GetPackagedModel() { return &packaged_; }

bool ModelPackage::SetPackagedModel(const ObjectRef& model)
{
    packaged_.Assign(model.Get());
    return true;
}

ObjectRefArray ModelPackage::GetSubModels() const
{
    return ObjectRefArray::View(const_cast<ObjectRef*>(&packaged_), 1);
}

uint32_t ModelPackage::GetInstanceCount() const { return instances_.Count(); }

Frame* ModelPackage::GetInstanceTransform(uint32_t index)
{
    return index < instances_.Count() ? &instances_[index] : nullptr;
}

void ModelPackage::SetInstanceTransform(uint32_t index, const Frame& frame)
{
    if (index < instances_.Count()) {
        instances_[index] = frame;
    }
}

uint32_t ModelPackage::IndexOfInstanceTransform(const void* address) const
{
    const auto* first = reinterpret_cast<const unsigned char*>(instances_.Items());
    const auto* byte = static_cast<const unsigned char*>(address);
    const size_t size = size_t(instances_.Count()) * sizeof(Frame);
    if (first == nullptr || byte < first || byte >= first + size) {
        return 0xFFFFFFFFu;
    }
    return uint32_t(size_t(byte - first) / sizeof(Frame));
}

}  // namespace mireo
