#include "core/object/ModelPackage.h"

#include <cfloat>
#include <cstdio>
#include <new>
#include <utility>

#include "core/object/ObjectStack.h"
#include "core/object/Variant.h"
#include "core/object/SceneModelLists.h"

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

void ModelPackage::Clone(ObjectRef& out) const
{
    auto* copy = new (std::nothrow) ModelPackage(*this);
    if (copy != nullptr && !instances_.IsBorrowed()) {
        copy->instances_.Destroy();
        copy->instances_.CopyLiveFrom(instances_);
    }
    out.ResetNew(copy);
}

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

namespace {

// Parameter type of the instance frames, carried by their address values.
constexpr uint32_t kTransformListType = 2003;

// The index after "#", or false when none can be read.
bool InstanceIndex(const String& name, uint32_t& index)
{
    unsigned value = 0;
    if (name.Length() < 2 || name[0] != '#' || std::sscanf(name.GetText() + 1, "%u", &value) != 1) {
        return false;
    }
    index = value;
    return true;
}


}  // namespace

uint32_t ModelPackage::GetChildCount() const { return 0; }
ObjectRef* ModelPackage::GetChildSlot(uint32_t) { return nullptr; }
ObjectRef* ModelPackage::SetChildByName(const String&, const ObjectRef&, ObjectKind) { return nullptr; }

StringArray ModelPackage::GetMessageNames(ObjectStack*)
{
    StringArray names;
    names.Append(String("Add Instance"));
    names.Append(String("Remove All"));
    return names;
}

bool ModelPackage::Message(const String& text, ObjectStack*)
{
    if (text == "Add Instance") {
        return instances_.Append(Frame::Identity);
    }
    if (text == "Remove All") {
        instances_.Destroy();  // borrowed storage is left to its owner
        return true;
    }
    return false;
}

StringArray ModelPackage::GetParameterNames(ObjectStack*)
{
    StringArray names;
    for (const char* name : {"Alias", "Position", "Layer"}) {
        names.Append(String(name));
    }
    return names;
}

bool ModelPackage::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    if (name == "Alias") {
        value = Variant::FromString(packaged_ ? packaged_->GetLabelConst() : String());
    } else if (name == "Position") {
        value = Variant::FromList(&instances_, kTransformListType, true);
    } else if (name == "Layer") {
        value = Variant::FromInteger(int32_t(GetLayer()));
    } else {
        uint32_t index = 0;
        if (!InstanceIndex(name, index) || index >= instances_.Count()) {
            return false;
        }
        value = Variant::FromTransform(instances_[index]);
    }
    return true;
}

bool ModelPackage::SetParameter(const String& name, const Variant& value, ObjectStack* stack)
{
    if (name == "Alias") {
        SceneModelLists* scene = SceneModelListsOnStack(stack);
        if (scene == nullptr) {
            return false;
        }
        const String alias = value.GetTypeCode() == uint32_t(VariantKind::String) ? value.GetString() : String();
        if (alias.IsEmpty()) {
            return true;
        }
        const ObjectRefArray& proxies = scene->GetModelProxies();
        const uint32_t index = FindObjectIndexByName(alias, proxies, 0xFFFFFFFFu);
        if (index == 0xFFFFFFFFu) {
            return false;
        }
        packaged_ = proxies[index];
        return true;
    }
    if (name == "Position") {
        // Only a transform list can be taken: another list would be read
        // past its end.
        if (value.GetTypeCode() != uint32_t(VariantKind::DataPointer) || value.GetDataPointer() == nullptr ||
            value.GetListType() != kTransformListType) {
            return false;
        }
        auto* source = static_cast<FrameArray*>(value.GetDataPointer());
        if (source == &instances_) {
            return true;
        }
        if (value.IsConst()) {
            instances_.CopyLiveFrom(*source);
        } else {
            FrameArray held(std::move(instances_));
            instances_ = std::move(*source);
            *source = std::move(held);
        }
        return true;
    }
    if (name == "Layer") {
        int32_t layer = 0;
        if (!value.GetInteger(layer)) {
            layer = 0;
        }
        flags_ = (flags_ & ~kLayerMask) | ((uint32_t(layer) & 15u) << kLayerShift);
        layersChanged = 1;
        return true;
    }
    uint32_t index = 0;
    if (!InstanceIndex(name, index) || index >= FrameArray::kMaxCapacity) {
        return false;
    }
    if (index >= instances_.Count()) {
        const uint32_t first = instances_.Count();
        if (!instances_.Grow(index + 1 - first)) {
            return false;
        }
        for (uint32_t k = first; k < instances_.Count(); ++k) {
            instances_[k] = Frame::Identity;
        }
    }
    instances_[index] = value.GetTransform();
    return true;
}

int32_t ModelPackage::GetParameterType(const String& name, ObjectStack* stack)
{
    if (name == "Position") {
        return kTransformListType;
    }
    Variant value;
    return GetParameter(name, value, stack) ? int32_t(value.GetTypeCode()) : 0;
}

uint32_t ModelPackage::GetUiGroupCount() const { return 0; }
String ModelPackage::GetUiGroupName(uint32_t) const { return String(); }
uint32_t ModelPackage::GetUiGroupSize(uint32_t) const { return 0; }
Object::UiItemFlags ModelPackage::GetUiItemFlags(uint32_t, uint32_t) const { return UiItemFlags{}; }
String ModelPackage::GetUiItemName(uint32_t, uint32_t) const { return String(); }

bool ModelPackage::GetBounds(float minimum[3], float maximum[3]) const
{
    if (instances_.Count() == 0 || !packaged_) {
        return false;
    }
    const auto* model = dynamic_cast<const Model*>(packaged_.Get());
    float low[3], high[3];
    if (model == nullptr || !model->GetBoundingBox(low, high, nullptr, 0xFFFFFFFFu)) {
        return false;
    }
    for (int k = 0; k < 3; ++k) {
        minimum[k] = FLT_MAX;
        maximum[k] = -FLT_MAX;
    }
    for (const Frame& instance : instances_) {
        for (int corner = 0; corner < 8; ++corner) {
            const float x = (corner & 1) ? high[0] : low[0];
            const float y = (corner & 2) ? high[1] : low[1];
            const float z = (corner & 4) ? high[2] : low[2];
            for (int k = 0; k < 3; ++k) {
                const float p = instance.origin[k] + x * instance.axisX[k] + y * instance.axisY[k] +
                                z * instance.axisZ[k];
                minimum[k] = p < minimum[k] ? p : minimum[k];
                maximum[k] = p > maximum[k] ? p : maximum[k];
            }
        }
    }
    return true;
}

void ModelPackage::TransformFrame(const Frame& t, bool)
{
    if (t.mode == FrameMode::Identity) {
        return;
    }
    for (Frame& instance : instances_) {
        Frame moved;
        t.Compose(moved, instance);
        instance = moved;
    }
}

void ModelPackage::TransformWithChildren(const Frame& d) { TransformFrame(d, false); }

void ModelPackage::SwapYZ(bool, bool)
{
    for (Frame& instance : instances_) {
        instance.SwapYZ();
    }
}

}  // namespace mireo
