#include "core/object/Model.h"

#include <cstdlib>
#include <iterator>
#include <cstring>
#include <new>

#include "core/object/LinkCycles.h"
#include "core/object/ObjectStack.h"
#include "core/object/PositionModifier.h"
#include "core/object/Surface.h"
#include "core/object/Variant.h"
#include "core/object/SceneModelLists.h"
#include "core/object/PixelImage.h"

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
      surface_(source.surface_),
      appearance_(source.appearance_),
      interfaceAppearance_(source.interfaceAppearance_),
      motion_(source.motion_),
      children_(source.children_)
{
    CopyPlainMembers(source);
    if (source.projections_ != nullptr) {
        projections_ = new (std::nothrow) TextureProjectionArray(*source.projections_);
    }
    preview_ = CopyPreview(source.preview_, false);
}

void Model::CopyPlainMembers(const Model& source)
{
    frame_ = source.frame_;
    flags_ = source.flags_;
    maskIndex_ = source.maskIndex_;
    maskChannel_ = source.maskChannel_;
    lightBufferIndex_ = source.lightBufferIndex_;
    reserved_ = source.reserved_;
}

uint8_t* Model::CopyPreview(const uint8_t* block, bool keepEmpty)
{
    const uint64_t pixels = PreviewPixelCount(block);
    if (block == nullptr || (pixels == 0 && !keepEmpty)) {
        return nullptr;
    }
    const size_t size = size_t(pixels * 3 + kPreviewHeader);
    auto* copy = static_cast<uint8_t*>(std::malloc(size));
    if (copy != nullptr) {
        std::memcpy(copy, block, size);
    }
    return copy;
}

void Model::Assign(const Model& source)
{
    if (this == &source) {
        return;
    }
    AssignMembers(source);
    uint8_t* preview = CopyPreview(source.preview_, false);
    std::free(preview_);
    preview_ = preview;
}

void Model::AssignMembers(const Model& source)
{
    GetLabel().Assign(source.GetLabelConst());
    RaiseRevision();
    CopyPlainMembers(source);
    surface_ = source.surface_;
    appearance_ = source.appearance_;
    interfaceAppearance_ = source.interfaceAppearance_;
    motion_ = source.motion_;
    SetProjections(source.projections_ != nullptr ? new (std::nothrow) TextureProjectionArray(*source.projections_)
                                                  : nullptr);
    children_.CopyFrom(source.children_);
}

void Model::Reset()
{
    frame_ = Frame::Identity;
    flags_ = kNewFlags;
    maskIndex_ = maskChannel_ = lightBufferIndex_ = reserved_ = 0;
    surface_.Release();
    appearance_.Release();
    interfaceAppearance_.Release();
    SetProjections(nullptr);
    motion_.Release();
    for (uint32_t i = children_.Count(); i-- > 0;) {
        children_[i].Release();
    }
    children_.Destroy();
    // A preview of zero area keeps its block.
    if (PreviewPixelCount(preview_) != 0) {
        std::free(preview_);
        preview_ = nullptr;
    }
    RaiseRevision();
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

void Model::Clone(ObjectRef& out) const
{
    auto* copy = new (std::nothrow) Model();
    if (copy == nullptr) {
        out.Release();
        return;
    }
    copy->GetLabel().Assign(GetLabelConst());
    copy->SetRevisionCounter(GetRevisionCounter());
    copy->CopyPlainMembers(*this);
    if (surface_) {
        surface_->Clone(copy->surface_);
    }
    if (projections_ != nullptr) {
        copy->projections_ = new (std::nothrow) TextureProjectionArray(*projections_);
    }
    copy->appearance_ = appearance_;
    copy->interfaceAppearance_ = interfaceAppearance_;
    if (motion_) {
        motion_->Clone(copy->motion_);
    }
    if (children_.Count() != 0 && copy->children_.Reserve(children_.Count())) {
        copy->children_.SetCount(children_.Count());
        for (uint32_t i = 0; i < children_.Count(); ++i) {
            if (children_[i]) {
                children_[i]->Clone(copy->children_[i]);
            } else {
                copy->children_[i].InitNew(new (std::nothrow) Model());
            }
        }
    }
    copy->preview_ = CopyPreview(preview_, true);
    out.ResetNew(copy);
}

bool Model::SetEnabled(bool enabled)
{
    flags_ = enabled ? (flags_ | kEnabledBit) : (flags_ & ~kEnabledBit);
    return true;
}

bool Model::IsEnabled() const { return (flags_ & kEnabledBit) != 0; }

void Model::Resolve(ObjectStack* stack)
{
    ResolveProjectionCameras(stack);
    Object::Resolve(stack);
}

uint32_t Model::GetChildCount() const { return 2 + children_.Count(); }

ObjectRef* Model::GetChildSlot(uint32_t index)
{
    if (index == 0) {
        return &surface_;
    }
    if (index == 1) {
        return &motion_;
    }
    return index - 2 < children_.Count() ? &children_[index - 2] : nullptr;
}

String Model::GetChildName(uint32_t index) const
{
    const ObjectRef* slot = GetChildSlotConst(index);
    if (slot == nullptr) {
        return String();
    }
    if (*slot) {
        return (*slot)->GetName();
    }
    if (index == 0) {
        return String("Surface");
    }
    return String(index == 1 ? "Null Position Modifier" : "Model");
}

ObjectRef* Model::SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind kind)
{
    Object* object = newReference.Get();
    if (object == nullptr || RefuseCyclicLink(*this, newReference)) {
        return nullptr;
    }
    ObjectRef* placed = nullptr;
    switch (object->GetKind()) {
    case KindScene: {
        auto* scene = dynamic_cast<SceneModelLists*>(object);
        if (scene == nullptr) {
            return nullptr;
        }
        for (const ObjectRef& model : scene->GetModels()) {
            if (children_.Append(model)) {
                placed = &children_[children_.Count() - 1];
            }
        }
        break;
    }
    case KindAppearance:
        appearance_ = newReference;
        placed = &appearance_;
        break;
    case KindModel:
        if (children_.Append(newReference)) {
            placed = &children_[children_.Count() - 1];
        }
        break;
    case KindSurface:
        surface_ = newReference;
        placed = &surface_;
        break;
    case KindPositionModifier:
        motion_ = newReference;
        placed = &motion_;
        break;
    case KindMaterial:
    case KindEmittance:
    case KindMedium:
    case KindIntersectionModifier:
    case KindAcceptanceModifier:
    case KindShapeModifier:
    case KindRadianceModifier:
        if (!appearance_ && appearanceFactory != nullptr) {
            appearance_.ResetNew(appearanceFactory());
        }
        if (!appearance_) {
            return nullptr;
        }
        placed = appearance_->SetChildByName(name, newReference, kind);
        break;
    default:
        return nullptr;
    }
    if (placed != nullptr) {
        RaiseRevision();
    }
    return placed;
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
    if (index == 0) {
        return &appearance_;
    }
    if (index == 1) {
        return &interfaceAppearance_;
    }
    if (projections_ != nullptr && index - 2 < projections_->Count()) {
        return &(*projections_)[index - 2].camera;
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

void Model::TransformFrame(const Frame& t, bool moveChildren)
{
    Frame moved;
    t.Compose(moved, frame_);
    if (moveChildren && children_.Count() != 0) {
        MoveChildrenWithFrame(moved);
    }
    frame_ = moved;
}

void Model::TransformWithChildren(const Frame& d)
{
    d.Compose(frame_, frame_);
    for (ObjectRef& slot : children_) {
        if (Model* child = ChildModel(slot)) {
            child->TransformWithChildren(d);
        }
    }
}

int32_t Model::TransformBy(const Frame& g, bool withChildren)
{
    TransformFrame(g, withChildren);
    return static_cast<int32_t>(frame_.mode);
}

void Model::MoveChildrenWithFrame(const Frame& newFrame)
{
    Frame change;
    frame_.Inverse(change);
    newFrame.Compose(change, change);
    for (ObjectRef& slot : children_) {
        if (Model* child = ChildModel(slot)) {
            child->TransformWithChildren(change);
        }
    }
}

void Model::SetFrame(const Frame& frame, bool moveChildren)
{
    if (moveChildren && children_.Count() != 0) {
        MoveChildrenWithFrame(frame);
    }
    frame_ = frame;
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

namespace {

struct FlagParameter {
    const char* name;
    uint32_t bit;
    const char* help;
};

// The switches of the flag word, in the order of the parameter list.
constexpr FlagParameter kFlagParameters[] = {
    {"Enabled", 0x1, "If false, the object will not be rendered."},
    {"Visible", 0x2, "If false, the object will not be visible. Tip: an invisible model can still cast light."},
    {"Shadow Tight", 0x20000,
     "If true, then the surface is assumed to have consistent mesh that prevents lighting leaks."},
    {"Shadow Caster", 0x4, "If true, then this surface casts shadows. (biased)"},
    {"Shadow Receiver", 0x8, "If true, then this surface receives shadows. (biased)"},
    {"Caustics Transmitter", 0x10, "If true, then this surface can produce caustics (on another one). (biased)"},
    {"Caustics Receiver", 0x20, "If true, then this surface can show caustics (produced by another one). (biased)"},
    {"Swapped YZ", 0x80000,
     "If true, then texture projection (other than UV) will be applied assuming Y-axis pointing upwards."},
};

const FlagParameter* FindFlag(const String& name)
{
    for (const FlagParameter& flag : kFlagParameters) {
        if (name == flag.name) {
            return &flag;
        }
    }
    return nullptr;
}

struct UiEntry {
    const char* name;
    Object::UiItemFlags flags;
};

constexpr UiEntry kAdvancedLayout[] = {
    {"Enabled", {0x1, 0x0}},
    {"Visible", {0x1, 0x3000}},
    {"Shadow Tight", {0x1, 0x3000}},
    {"Shadow Caster", {0x1, 0x3000}},
    {"Shadow Receiver", {0x401, 0x0}},
    {"Caustics Transmitter", {0x401, 0x0}},
    {"Caustics Receiver", {0x401, 0x0}},
    {"Mask Index", {0x1, 0x0}},
    {"Light Buffer Index", {0x1, 0x0}},
};
constexpr UiEntry kNormalLayout[] = {
    {"Enabled", {0x1, 0x0}},
    {"Visible", {0x1, 0x3000}},
    {"Shadow Caster", {0x1, 0x3000}},
    {"Shadow Receiver", {0x1, 0x3000}},
    {"Caustics Transmitter", {0x401, 0x0}},
    {"Caustics Receiver", {0x401, 0x0}},
    {"Mask Index", {0x1, 0x0}},
    {"Light Buffer Index", {0x1, 0x0}},
};

// The layout entry, or null outside the table.
const UiEntry* LayoutEntry(uint32_t group, uint32_t entry)
{
    if (group != 0) {
        return nullptr;
    }
    const bool advanced = Model::advancedUserModeQuery != nullptr && Model::advancedUserModeQuery();
    const uint32_t size = advanced ? std::size(kAdvancedLayout) : std::size(kNormalLayout);
    if (entry >= size) {
        return nullptr;
    }
    return advanced ? &kAdvancedLayout[entry] : &kNormalLayout[entry];
}

int32_t IntegerOf(const Variant& value)
{
    int32_t number = 0;
    value.GetInteger(number);
    return number;
}

}  // namespace

bool Model::BindAppearance(ObjectRef& slot, const Variant& value, bool emptyClears, ObjectStack* stack)
{
    SceneModelLists* scene = SceneModelListsOnStack(stack);
    if (scene == nullptr) {
        return false;
    }
    const String& name = value.GetString();
    if (name.IsEmpty()) {
        // An empty "Appearance" keeps the appearance it has.
        if (emptyClears) {
            slot.Release();
        }
        return true;
    }
    const int32_t index = scene->FindAppearanceIndexByName(name, 0xFFFFFFFFu);
    ObjectRef* found = index < 0 ? nullptr : scene->GetAppearanceSlot(uint32_t(index));
    if (found == nullptr) {
        return false;
    }
    slot = *found;
    return true;
}

bool Model::SetSurfaceParameter(const String& name, const Variant& value, ObjectStack* stack)
{
    if (!surface_) {
        surface_.ResetNew(new (std::nothrow) Surface());
        if (!surface_) {
            return false;
        }
    }
    return surface_->SetParameter(name, value, stack);
}

bool Model::SetPreview(const Variant& value)
{
    if (value.GetTypeCode() != uint32_t(VariantKind::DataPointer) || value.GetDataPointer() == nullptr) {
        return false;
    }
    const auto& image = *static_cast<const RgbPixelBuffer*>(value.GetDataPointer());
    const uint32_t width = image.rows;
    const uint32_t height = image.columns;
    const uint64_t pixels = uint64_t(width) * height;
    // The pixels must all be there.
    if (pixels != 0 && !image.HasPixels()) {
        return false;
    }
    if (!MakePreview(width, height)) {
        return false;
    }
    if (pixels != 0) {
        std::memcpy(preview_ + kPreviewHeader, image.pixels.Items(), size_t(pixels) * 3);
    }
    return true;
}

StringArray Model::GetParameterNames(ObjectStack*)
{
    StringArray names;
    names.Append(String("Frame"));
    names.Append(String("Appearance"));
    names.Append(String("Interface Appearance"));
    for (const FlagParameter& flag : kFlagParameters) {
        names.Append(String(flag.name));
    }
    for (const char* name : {"Layer", "Level Of Detail", "Mask Index", "Light Buffer Index"}) {
        names.Append(String(name));
    }
    AppendProjectionParameterNames(names);
    if (preview_ != nullptr) {
        names.Append(String("Preview"));
    }
    return names;
}

bool Model::GetParameter(const String& name, Variant& value, ObjectStack* stack)
{
    if (name == "Frame") {
        value = Variant::FromTransform(frame_);
    } else if (name == "Appearance" || name == "Interface Appearance") {
        const ObjectRef& slot = name == "Appearance" ? appearance_ : interfaceAppearance_;
        value = Variant::FromString(slot ? slot->GetLabelConst() : String());
    } else if (const FlagParameter* flag = FindFlag(name)) {
        value = Variant::FromBoolean((flags_ & flag->bit) != 0);
    } else if (name == "Layer") {
        value = Variant::FromInteger(int32_t((flags_ & kLayerMask) >> kLayerShift));
    } else if (name == "Level Of Detail") {
        const int32_t level = int32_t((flags_ & kLevelOfDetailMask) >> kLevelOfDetailShift);
        value = Variant::FromInteger(level == 7 ? -1 : level);
    } else if (name == "Mask Index") {
        value = Variant::FromInteger(maskIndex_);
    } else if (name == "Light Buffer Index") {
        value = Variant::FromInteger(lightBufferIndex_);
    } else if (IsProjectionParameterName(name)) {
        return GetProjectionParameter(name, value);
    } else if (name == "Preview") {
        value = Variant::FromDataPointer(&preview_, false);
    } else if (name == "Volume File") {
        return surface_ && surface_->GetParameter(name, value, stack);
    } else {
        return false;
    }
    return true;
}

bool Model::SetParameter(const String& name, const Variant& value, ObjectStack* stack)
{
    bool taken = true;
    if (name == "Map Channel" || name == "Volume File") {
        taken = SetSurfaceParameter(name, value, stack);
    } else if (name == "Frame") {
        frame_ = value.GetTransform();
    } else if (name == "Group Frame") {
        SetFrame(value.GetTransform(), true);
    } else if (name == "Appearance") {
        taken = BindAppearance(appearance_, value, false, stack);
    } else if (name == "Interface Appearance") {
        taken = BindAppearance(interfaceAppearance_, value, true, stack);
    } else if (const FlagParameter* flag = FindFlag(name)) {
        bool on = false;
        value.GetBoolean(on);
        flags_ = on ? (flags_ | flag->bit) : (flags_ & ~flag->bit);
    } else if (name == "Layer") {
        flags_ = (flags_ & ~kLayerMask) | ((uint32_t(IntegerOf(value)) & 15u) << kLayerShift);
        layersChanged = 1;
    } else if (name == "Level Of Detail") {
        const int32_t level = IntegerOf(value);
        const uint32_t stored = level == -1 ? 7u : uint32_t(level) & 7u;
        flags_ = (flags_ & ~kLevelOfDetailMask) | (stored << kLevelOfDetailShift);
        levelOfDetailChanged = 1;
    } else if (name == "Mask Index") {
        maskIndex_ = uint16_t(IntegerOf(value));
    } else if (name == "Light Buffer Index") {
        lightBufferIndex_ = uint16_t(IntegerOf(value));
    } else if (IsProjectionParameterName(name)) {
        taken = SetProjectionParameter(name, value, stack);
    } else if (name == "Preview") {
        taken = SetPreview(value);
    } else {
        taken = false;
    }
    if (taken) {
        RaiseRevision();
    }
    return taken;
}

String Model::GetParameterHelp(const String& name, ObjectStack*)
{
    if (name == "Frame") {
        return String("The position and orientation of the surface.");
    }
    if (name == "Group Frame") {
        return String("The position and orientation of the whole group.");
    }
    const FlagParameter* flag = FindFlag(name);
    return flag != nullptr ? String(flag->help) : String();
}

int32_t Model::GetParameterType(const String& name, ObjectStack* stack)
{
    if (name == "Preview") {
        return kPreviewParameterType;
    }
    Variant value;
    return GetParameter(name, value, stack) ? int32_t(value.GetTypeCode()) : 0;
}

uint32_t Model::GetUiGroupCount() const { return 1; }

String Model::GetUiGroupName(uint32_t group) const { return group == 0 ? String("General") : String(); }

uint32_t Model::GetUiGroupSize(uint32_t group) const
{
    if (group != 0) {
        return 0;
    }
    const bool advanced = advancedUserModeQuery != nullptr && advancedUserModeQuery();
    return advanced ? std::size(kAdvancedLayout) : std::size(kNormalLayout);
}

Object::UiItemFlags Model::GetUiItemFlags(uint32_t group, uint32_t entry) const
{
    const UiEntry* item = LayoutEntry(group, entry);
    return item != nullptr ? item->flags : UiItemFlags{};
}

String Model::GetUiItemName(uint32_t group, uint32_t entry) const
{
    const UiEntry* item = LayoutEntry(group, entry);
    return item != nullptr ? String(item->name) : String();
}

}  // namespace mireo
