#pragma once
// Base of every render-core object: count word, kind, class name, label, and
// the table of virtual operations with the default answer of each. Classes
// override what they implement; a default answer means "not supported".

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/String.h"
#include "core/object/ObjectKind.h"
#include "core/object/ObjectRef.h"
#include "core/object/RefCounted.h"

namespace mireo {

class ObjectStack;
class SelectorCondition;
class Variant;

// Progress callback of engines: called with its user data between passes.
using ProgressCallback = void (*)(void* userData);

class Object : public RefCounted {
public:
    // The two editor flag words of one property-editor item.
    struct UiItemFlags {
        uint32_t first = 0;
        uint32_t second = 0;
    };

    constexpr Object() noexcept = default;
    // Copies the label only: the copy is unreferenced, its revision counter 0.
    Object(const Object& other) : RefCounted(), label_(other.label_) {}
    Object& operator=(const Object& other)
    {
        label_.Assign(other.label_);
        return *this;
    }
    ~Object() override;

    using RefCounted::Duplicate;

    // Kind, names and descriptions.
    virtual ObjectKind GetKind() const;
    virtual String GetClassName() const;
    virtual String GetRevision() const;
    virtual String GetDescription() const;
    virtual String GetSummary() const;
    virtual bool SetDescription(const String& description);

    // State.
    virtual bool Initialize();
    virtual bool Shutdown();
    virtual bool SetChangeFlags(uint32_t mask);
    virtual uint32_t GetChangeFlags() const;
    virtual uint32_t GetEffectiveChangeFlags() const;
    virtual int32_t ReservedOperation();
    virtual bool TakeChangedFlag();
    virtual bool SetProgressCallback(ProgressCallback callback, void* userData);
    virtual bool SetEnabled(bool enabled);
    virtual bool IsEnabled() const;
    // Progress 0..1; the stage text (may be null) is written by classes that have one.
    virtual float GetProgress(String* stage);
    virtual bool IsEmpty() const;
    virtual bool IsTrivial() const;
    // Post-load pass: visits the list children with the stack (may be null).
    virtual void Resolve(ObjectStack* stack);
    virtual void BeginUpdate();
    virtual void EndUpdate();
    virtual void Simplify();
    virtual void ReleaseReferences();
    // A new heap copy in the out reference (count word 6), or null.
    virtual void Clone(ObjectRef& out) const;
    // Clone, then Simplify on the copy.
    virtual void Duplicate(ObjectRef& out) const;

    // Children. The first GetChildCount indices are list children; fixed
    // children follow up to GetAllChildCount. Never-null lookups answer
    // &SharedEmptyChildSlot when there is no slot.
    virtual uint32_t GetChildCount() const;
    virtual uint32_t GetAllChildCount() const;
    virtual const ObjectRef* GetChildSlotConst(uint32_t index) const;
    virtual ObjectRef* GetChildSlot(uint32_t index);
    virtual const ObjectRef* FindChildSlotConst(const String& name, ObjectKind kind) const;
    virtual const ObjectRef* ChildSlotAtConst(uint32_t index) const;
    virtual ObjectRef* FindChildSlot(const String& name, ObjectKind kind);
    virtual ObjectRef* ChildSlotAt(uint32_t index);
    // Plain pointers: no reference is taken.
    virtual Object* FindChild(const String& name, ObjectKind kind);
    virtual Object* GetChild(uint32_t index);
    virtual bool ReplaceChild(ObjectRef& oldReference, const ObjectRef& newReference);
    virtual bool SetChild(uint32_t index, const ObjectRef& newReference);
    virtual String GetChildName(uint32_t index) const;
    virtual ObjectKind GetChildKind(uint32_t index) const;
    virtual ObjectRefArray GetChildren() const;
    virtual StringArray GetChildNames() const;
    virtual ObjectRef* SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind kind);
    virtual bool RemoveChild(uint32_t index);
    virtual bool RemoveChildByName(const String& name, ObjectKind kind);
    virtual uint32_t RemoveAllChildren();
    virtual int32_t IndexOfChild(const ObjectRef& reference) const;
    virtual int32_t FindChildIndex(const String& name, ObjectKind kind) const;
    virtual ObjectRef* SetChildAtPath(const String& path, const ObjectRef& newReference, ObjectKind kind);
    virtual bool RemoveChildAtPath(const String& path, ObjectKind kind);
    virtual const ObjectRef* FindChildSlotAtPathConst(const String& path, ObjectKind kind) const;
    virtual ObjectRef* FindChildSlotAtPath(const String& path, ObjectKind kind);
    virtual const ObjectRef* FindDescendantSlot(const String& path, ObjectKind kind, bool deep) const;
    virtual bool RenameChildAtPath(const String& path, const String& newName, ObjectKind kind);

    // Links: references to objects owned elsewhere.
    virtual uint32_t GetLinkCount() const;
    virtual String GetLinkName(uint32_t index) const;
    virtual const ObjectRef* GetLinkSlotConst(uint32_t index) const;
    virtual ObjectRef* GetLinkSlot(uint32_t index);
    virtual const ObjectRef* LinkSlotAtConst(uint32_t index) const;
    virtual ObjectRef* LinkSlotAt(uint32_t index);
    virtual int32_t IndexOfLink(const ObjectRef& reference) const;
    virtual bool IsLinkedTo(const Object* object) const;

    // Messages. The stack (may be null) holds the enclosing objects.
    virtual StringArray GetMessageNames(ObjectStack* stack);
    virtual bool HasMessage(const String& name, ObjectStack* stack);
    virtual bool Message(const String& text, ObjectStack* stack);
    virtual String GetMessageHelp(const String& name, ObjectStack* stack);
    virtual StringArray GetMessagePaths(ObjectStack* stack);
    virtual bool HasMessageAt(const String& path, ObjectStack* stack);
    virtual bool MessageAt(const String& text, ObjectStack* stack);
    virtual String GetMessageHelpAt(const String& path, ObjectStack* stack);

    // Parameters by name, then by path.
    virtual StringArray GetParameterNames(ObjectStack* stack);
    virtual bool HasParameter(const String& name, ObjectStack* stack);
    virtual bool GetParameter(const String& name, Variant& value, ObjectStack* stack);
    virtual bool SetParameter(const String& name, const Variant& value, ObjectStack* stack);
    virtual String GetParameterHelp(const String& name, ObjectStack* stack);
    // Type code of the parameter, 0 when unknown.
    virtual int32_t GetParameterType(const String& name, ObjectStack* stack);
    virtual StringArray GetParameterOptions(const String& name, ObjectStack* stack);
    virtual bool GetParameterRange(const String& name, float& minimum, float& maximum, float& step,
                                   ObjectStack* stack);
    virtual bool IsParameterEnabled(const String& name, ObjectStack* stack);
    virtual uint32_t CopyParametersFrom(Object& source, ObjectStack* stack);
    virtual StringArray GetParameterPaths(ObjectStack* stack);
    virtual bool HasParameterAt(const String& path, ObjectStack* stack);
    virtual bool GetParameterAt(const String& path, Variant& value, ObjectStack* stack);
    virtual bool SetParameterAt(const String& path, const Variant& value, ObjectStack* stack);
    virtual bool GetParameterAtDirect(const String& path, Variant& value, ObjectStack* stack);
    virtual bool SetParameterAtDirect(const String& path, const Variant& value, ObjectStack* stack);
    virtual bool GetParameterAtSimple(const String& name, Variant& value, ObjectStack* stack, bool firstOnly);
    virtual bool SetParameterAtSimple(const String& name, const Variant& value, ObjectStack* stack,
                                      bool firstOnly);
    virtual String GetParameterHelpAt(const String& path, ObjectStack* stack);
    virtual int32_t GetParameterTypeAt(const String& path, ObjectStack* stack);
    virtual StringArray GetParameterOptionsAt(const String& path, ObjectStack* stack);
    virtual bool GetParameterRangeAt(const String& path, float& minimum, float& maximum, float& step,
                                     ObjectStack* stack);
    virtual bool IsParameterEnabledAt(const String& path, ObjectStack* stack);
    virtual bool HasEqualParameters(Object& other, ObjectStack* stack);
    virtual bool IsEqualTo(Object& other, ObjectStack* stack);

    // Property-editor layout.
    virtual uint32_t GetUiGroupCount() const;
    virtual String GetUiGroupName(uint32_t group) const;
    virtual uint32_t GetUiGroupSize(uint32_t group) const;
    virtual UiItemFlags GetUiItemFlags(uint32_t group, uint32_t entry) const;
    virtual String GetUiItemName(uint32_t group, uint32_t entry) const;

    // Name: the label, or the class name when the label is empty.
    virtual String GetName() const;
    virtual void SetName(const String& name);
    virtual bool HasName(const String& name) const;
    virtual String& GetLabel();
    virtual const String& GetLabelConst() const;
    virtual bool SetLocked(bool locked);
    virtual bool IsLocked() const;

    // Segment matching of path walks (defined with the path operations):
    // MatchSelector answers 0, 1 (addressed) or 3 (addressed and deeper);
    // MatchPathSegment answers those signals, plus bit 31 when the child was
    // matched by its name.
    int32_t MatchSelector(const ObjectRef& childSlot, String& rest, uint32_t& matchCounter,
                          SelectorCondition& condition, ObjectStack* stack) const;
    int32_t MatchPathSegment(uint32_t index, const String& path, String& rest, uint32_t& matchCounter,
                             SelectorCondition& condition, bool pathHasWildcard, ObjectStack* stack) const;

    // The revision counter: rises by one with every accepted parameter change.
    uint32_t GetRevisionCounter() const noexcept { return revision_; }
    void SetRevisionCounter(uint32_t value) noexcept { revision_ = value; }
    void RaiseRevision() noexcept { ++revision_; }

    // The object in a slot, or SharedNullObject when the slot is empty.
    static Object& ObjectInSlot(const ObjectRef& slot) noexcept;

private:
    bool AddressesBelow(const String& name, uint32_t index) const;
    String RestBelowChild(const String& path, uint32_t index) const;

    uint32_t revision_ = 0;
    String label_;
};

// Answers for an empty reference: a base Object, count word 0, never deleted.
extern Object SharedNullObject;
// The null slot that never-null child and link lookups answer when there is none.
extern ObjectRef SharedEmptyChildSlot;

inline Object& Object::ObjectInSlot(const ObjectRef& slot) noexcept
{
    Object* object = slot.Get();
    return object != nullptr ? *object : SharedNullObject;
}

}  // namespace mireo
