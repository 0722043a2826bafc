#include "core/object/Object.h"

#include "core/object/LinkCycles.h"
#include "core/object/ObjectStack.h"
#include "core/object/ParameterPath.h"
#include "core/object/Variant.h"

namespace mireo {

constinit Object SharedNullObject;
constinit ObjectRef SharedEmptyChildSlot;

namespace {

// Mask of the change flags an object reports when it tracks none.
constexpr uint32_t kAllChangeFlags = 0xFFFFF800u;
constexpr uint32_t kEffectiveChangeFlags = 0xFCFFF800u;

bool HasCharacters(const String& text)
{
    return text.Data() != nullptr && text.Length() != 0;
}

}  // namespace

Object::~Object() = default;

// Kind, names and descriptions.

ObjectKind Object::GetKind() const
{
    return KindObject;
}

String Object::GetClassName() const
{
    const char* name = ObjectKindName(GetKind());
    return String(name != nullptr ? name : ObjectKindName(KindObject));
}

String Object::GetRevision() const
{
    return String();
}

String Object::GetDescription() const
{
    return String();
}

String Object::GetSummary() const
{
    return String();
}

bool Object::SetDescription(const String&)
{
    return false;
}

// State.

bool Object::Initialize()
{
    return true;
}

bool Object::Shutdown()
{
    return true;
}

bool Object::SetChangeFlags(uint32_t)
{
    return false;
}

uint32_t Object::GetChangeFlags() const
{
    return kAllChangeFlags;
}

uint32_t Object::GetEffectiveChangeFlags() const
{
    return kEffectiveChangeFlags;
}

int32_t Object::ReservedOperation()
{
    return 0;
}

bool Object::TakeChangedFlag()
{
    return false;
}

bool Object::SetProgressCallback(ProgressCallback, void*)
{
    return false;
}

bool Object::SetEnabled(bool)
{
    return false;
}

bool Object::IsEnabled() const
{
    return true;
}

float Object::GetProgress(String*)
{
    return 0.0f;
}

bool Object::IsEmpty() const
{
    return false;
}

bool Object::IsTrivial() const
{
    return false;
}

void Object::Resolve(ObjectStack* stack)
{
    const uint32_t count = GetChildCount();
    ObjectStack::Scope scope(stack, this);
    for (uint32_t i = 0; i < count; ++i) {
        if (Object* child = GetChild(i)) {
            child->Resolve(stack);
        }
    }
}

void Object::BeginUpdate() {}

void Object::EndUpdate() {}

void Object::Simplify() {}

void Object::ReleaseReferences() {}

void Object::Clone(ObjectRef& out) const
{
    out.Release();
}

void Object::Duplicate(ObjectRef& out) const
{
    Clone(out);
    if (!out) {
        return;
    }
    try {
        out->Simplify();
    } catch (...) {
        out.Release();
        throw;
    }
}

// Children.

uint32_t Object::GetChildCount() const
{
    return 0;
}

uint32_t Object::GetAllChildCount() const
{
    return GetChildCount();
}

const ObjectRef* Object::GetChildSlotConst(uint32_t index) const
{
    return const_cast<Object*>(this)->GetChildSlot(index);
}

ObjectRef* Object::GetChildSlot(uint32_t)
{
    return nullptr;
}

const ObjectRef* Object::FindChildSlotConst(const String& name, ObjectKind kind) const
{
    const int32_t index = FindChildIndex(name, kind);
    return index < 0 ? &SharedEmptyChildSlot : ChildSlotAtConst(uint32_t(index));
}

const ObjectRef* Object::ChildSlotAtConst(uint32_t index) const
{
    const ObjectRef* slot = GetChildSlotConst(index);
    return slot != nullptr ? slot : &SharedEmptyChildSlot;
}

ObjectRef* Object::FindChildSlot(const String& name, ObjectKind kind)
{
    const int32_t index = FindChildIndex(name, kind);
    return index < 0 ? &SharedEmptyChildSlot : ChildSlotAt(uint32_t(index));
}

ObjectRef* Object::ChildSlotAt(uint32_t index)
{
    ObjectRef* slot = GetChildSlot(index);
    return slot != nullptr ? slot : &SharedEmptyChildSlot;
}

Object* Object::FindChild(const String& name, ObjectKind kind)
{
    const int32_t index = FindChildIndex(name, kind);
    return index < 0 ? nullptr : GetChild(uint32_t(index));
}

Object* Object::GetChild(uint32_t index)
{
    return ChildSlotAt(index)->Get();
}

bool Object::ReplaceChild(ObjectRef& oldReference, const ObjectRef& newReference)
{
    if (!oldReference) {
        // A new base object stands in; no slot holds it, so nothing is replaced.
        oldReference.InitNew(new Object());
    }
    if (oldReference->GetKind() != ObjectInSlot(newReference).GetKind() || RefuseCyclicLink(*this, newReference)) {
        return false;
    }
    const uint32_t count = GetChildCount();
    for (uint32_t i = 0; i < count; ++i) {
        ObjectRef* slot = GetChildSlot(i);
        if (slot != nullptr && slot->Get() == oldReference.Get()) {
            slot->Assign(newReference.Get());
            return true;
        }
    }
    return false;
}

bool Object::SetChild(uint32_t index, const ObjectRef& newReference)
{
    ObjectRef* slot = GetChildSlot(index);
    if (slot == nullptr) {
        return false;
    }
    if (!*slot) {
        slot->InitNew(new Object());
    }
    if ((*slot)->GetKind() != ObjectInSlot(newReference).GetKind() || RefuseCyclicLink(*this, newReference)) {
        return false;
    }
    slot->Assign(newReference.Get());
    return true;
}

String Object::GetChildName(uint32_t index) const
{
    return ObjectInSlot(*ChildSlotAtConst(index)).GetName();
}

ObjectKind Object::GetChildKind(uint32_t index) const
{
    return ObjectInSlot(*ChildSlotAtConst(index)).GetKind();
}

ObjectRefArray Object::GetChildren() const
{
    const uint32_t count = GetChildCount();
    ObjectRefArray children;
    children.Reserve(count);
    children.SetCount(count);
    for (uint32_t i = 0; i < children.Count(); ++i) {
        children[i] = *ChildSlotAtConst(i);
    }
    return children;
}

StringArray Object::GetChildNames() const
{
    const uint32_t count = GetChildCount();
    StringArray names;
    names.Reserve(count);
    names.SetCount(count);
    for (uint32_t i = 0; i < names.Count(); ++i) {
        names[i] = GetChildName(i);
    }
    return names;
}

ObjectRef* Object::SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind kind)
{
    if (newReference) {
        kind = newReference->GetKind();
    }
    const int32_t index = FindChildIndex(name, kind);
    if (index < 0 || AddressesBelow(name, uint32_t(index))) {
        return nullptr;
    }
    ObjectRef* slot = GetChildSlot(uint32_t(index));
    if (slot == nullptr) {
        return nullptr;
    }
    if (newReference) {
        slot->Assign(newReference.Get());
    } else {
        slot->Release();
    }
    return slot;
}

bool Object::RemoveChild(uint32_t index)
{
    ObjectRef* slot = GetChildSlot(index);
    if (slot == nullptr) {
        return false;
    }
    slot->Release();
    return true;
}

bool Object::RemoveChildByName(const String& name, ObjectKind kind)
{
    const int32_t index = FindChildIndex(name, kind);
    return index >= 0 && !AddressesBelow(name, uint32_t(index)) && RemoveChild(uint32_t(index));
}

// A name that goes on below the child it matched (as "./A/B" matches A)
// addresses a descendant: setting or removing by name must not touch A.
bool Object::AddressesBelow(const String& name, uint32_t index) const
{
    return !RestBelowChild(name, index).IsEmpty();
}

// The part of a path below the child it reached (empty when none is left).
String Object::RestBelowChild(const String& path, uint32_t index) const
{
    return PathSplitFirst(path, PathChildHead(GetChildName(index)));
}

uint32_t Object::RemoveAllChildren()
{
    uint32_t removed = 0;
    for (uint32_t i = GetChildCount(); i-- > 0;) {
        if (RemoveChild(i)) {
            ++removed;
        }
    }
    return removed;
}

int32_t Object::IndexOfChild(const ObjectRef& reference) const
{
    const uint32_t count = GetChildCount();
    for (uint32_t i = 0; i < count; ++i) {
        const ObjectRef* slot = GetChildSlotConst(i);
        if (slot != nullptr && slot->Get() == reference.Get()) {
            return int32_t(i);
        }
    }
    return -1;
}

int32_t Object::FindChildIndex(const String& name, ObjectKind kind) const
{
    const uint32_t count = GetAllChildCount();
    if (name.EqualsExact("*")) {
        for (uint32_t i = 0; i < count; ++i) {
            if (kind == AnyKind || GetChildKind(i) == kind) {
                return int32_t(i);
            }
        }
        return -1;
    }
    const String nameHead = PathChildHead(name);
    const bool wildcard = PathHasWildcard(nameHead);
    for (uint32_t i = 0; i < count; ++i) {
        const String childName = GetChildName(i);
        if (childName.IsEmpty()) {
            continue;
        }
        const String childHead = PathChildHead(childName);
        const bool matches = wildcard ? WildcardMatch(nameHead, childHead, nullptr)
                                      : nameHead.StartsWith(childHead.GetText(), true);
        if (matches && (kind == AnyKind || GetChildKind(i) == kind)) {
            return int32_t(i);
        }
    }
    return -1;
}

ObjectRef* Object::SetChildAtPath(const String& path, const ObjectRef& newReference, ObjectKind kind)
{
    if (ObjectRef* slot = SetChildByName(path, newReference, kind)) {
        return slot;
    }
    if (!IsRelativePath(path)) {
        return nullptr;
    }
    const int32_t index = FindChildIndex(path, kind);
    if (index < 0) {
        return nullptr;
    }
    const String rest = RestBelowChild(path, uint32_t(index));
    Object* child = GetChild(uint32_t(index));
    return child != nullptr ? child->SetChildAtPath(rest, newReference, kind) : nullptr;
}

bool Object::RemoveChildAtPath(const String& path, ObjectKind kind)
{
    if (RemoveChildByName(path, kind)) {
        return true;
    }
    if (!IsRelativePath(path)) {
        return false;
    }
    const int32_t index = FindChildIndex(path, kind);
    if (index < 0) {
        return false;
    }
    const String rest = RestBelowChild(path, uint32_t(index));
    Object* child = GetChild(uint32_t(index));
    return child != nullptr && child->RemoveChildAtPath(rest, kind);
}

const ObjectRef* Object::FindChildSlotAtPathConst(const String& path, ObjectKind kind) const
{
    const int32_t index = FindChildIndex(path, kind);
    if (index < 0) {
        return &SharedEmptyChildSlot;
    }
    const String rest = RestBelowChild(path, uint32_t(index));
    const ObjectRef* slot = ChildSlotAtConst(uint32_t(index));
    if (rest.IsEmpty()) {
        return slot;
    }
    return ObjectInSlot(*slot).FindChildSlotAtPathConst(rest, kind);
}

ObjectRef* Object::FindChildSlotAtPath(const String& path, ObjectKind kind)
{
    const int32_t index = FindChildIndex(path, kind);
    if (index < 0) {
        return &SharedEmptyChildSlot;
    }
    const String rest = RestBelowChild(path, uint32_t(index));
    if (rest.IsEmpty()) {
        return ChildSlotAt(uint32_t(index));
    }
    Object* child = GetChild(uint32_t(index));
    return child != nullptr ? child->FindChildSlotAtPath(rest, kind) : &SharedEmptyChildSlot;
}

const ObjectRef* Object::FindDescendantSlot(const String& path, ObjectKind kind, bool deep) const
{
    const ObjectRef* found = FindChildSlotAtPathConst(path, kind);
    if (found != &SharedEmptyChildSlot || !deep) {
        return found;
    }
    const uint32_t count = GetChildCount();
    for (uint32_t i = 0; i < count; ++i) {
        found = ObjectInSlot(*ChildSlotAtConst(i)).FindDescendantSlot(path, kind, true);
        if (found != &SharedEmptyChildSlot) {
            return found;
        }
    }
    return &SharedEmptyChildSlot;
}

bool Object::RenameChildAtPath(const String& path, const String& newName, ObjectKind kind)
{
    const ObjectRef* slot = FindChildSlotAtPathConst(path, kind);
    if (*slot) {
        // Held while renaming, in case the rename drops the parent's reference.
        ObjectRef held = *slot;
        held->SetName(newName);
    }
    return true;
}

// Links.

uint32_t Object::GetLinkCount() const
{
    return 0;
}

String Object::GetLinkName(uint32_t) const
{
    return String();
}

const ObjectRef* Object::GetLinkSlotConst(uint32_t index) const
{
    return const_cast<Object*>(this)->GetLinkSlot(index);
}

ObjectRef* Object::GetLinkSlot(uint32_t)
{
    return nullptr;
}

const ObjectRef* Object::LinkSlotAtConst(uint32_t index) const
{
    const ObjectRef* slot = GetLinkSlotConst(index);
    return slot != nullptr ? slot : &SharedEmptyChildSlot;
}

ObjectRef* Object::LinkSlotAt(uint32_t index)
{
    ObjectRef* slot = GetLinkSlot(index);
    return slot != nullptr ? slot : &SharedEmptyChildSlot;
}

int32_t Object::IndexOfLink(const ObjectRef& reference) const
{
    const uint32_t count = GetLinkCount();
    for (uint32_t i = 0; i < count; ++i) {
        const ObjectRef* slot = GetLinkSlotConst(i);
        if (slot != nullptr && slot->Get() == reference.Get()) {
            return int32_t(i);
        }
    }
    return -1;
}

bool Object::IsLinkedTo(const Object*) const
{
    return false;
}

// Messages and parameters by name: an object has none of its own.

StringArray Object::GetMessageNames(ObjectStack*)
{
    return StringArray();
}

bool Object::Message(const String&, ObjectStack*)
{
    return false;
}

String Object::GetMessageHelp(const String&, ObjectStack*)
{
    return String();
}

StringArray Object::GetParameterNames(ObjectStack*)
{
    return StringArray();
}

bool Object::GetParameter(const String&, Variant&, ObjectStack*)
{
    return false;
}

bool Object::SetParameter(const String&, const Variant&, ObjectStack*)
{
    return false;
}

String Object::GetParameterHelp(const String&, ObjectStack*)
{
    return String();
}

int32_t Object::GetParameterType(const String& name, ObjectStack* stack)
{
    Variant value;
    if (!GetParameter(name, value, stack)) {
        return 0;
    }
    return int32_t(value.GetTypeCode());
}

StringArray Object::GetParameterOptions(const String&, ObjectStack*)
{
    return StringArray();
}

bool Object::GetParameterRange(const String&, float&, float&, float&, ObjectStack*)
{
    return false;
}

bool Object::IsParameterEnabled(const String&, ObjectStack*)
{
    return true;
}

// Property-editor layout.

uint32_t Object::GetUiGroupCount() const
{
    return 0;
}

String Object::GetUiGroupName(uint32_t) const
{
    return String();
}

uint32_t Object::GetUiGroupSize(uint32_t) const
{
    return 0;
}

Object::UiItemFlags Object::GetUiItemFlags(uint32_t, uint32_t) const
{
    return UiItemFlags();
}

String Object::GetUiItemName(uint32_t, uint32_t) const
{
    return String();
}

// Name and label.

String Object::GetName() const
{
    const String& label = GetLabelConst();
    if (HasCharacters(label)) {
        return label;
    }
    return GetClassName();
}

void Object::SetName(const String& name)
{
    GetLabel().Assign(name);
}

bool Object::HasName(const String& name) const
{
    const String& label = GetLabelConst();
    if (HasCharacters(label)) {
        return name.EqualsCaseSensitive(label);
    }
    return name.EqualsCaseSensitive(GetClassName());
}

String& Object::GetLabel()
{
    return label_;
}

const String& Object::GetLabelConst() const
{
    return label_;
}

bool Object::SetLocked(bool)
{
    return false;
}

bool Object::IsLocked() const
{
    return false;
}

}  // namespace mireo
