#include "shading/CombinedIntersectionModifier.h"

#include <new>
#include <string>
#include <typeinfo>

#include "core/object/ObjectStack.h"
#include "core/object/ParameterPath.h"
#include "core/runtime/ModuleRegistry.h"
#include "shading/LinkerCommands.h"

namespace mireo {

namespace {

std::string Text(const String& s)
{
    return s.GetText();
}

String Str(const std::string& s)
{
    return String(s.c_str());
}

// An unset slot or the plain kind base: no effect.
bool IsPlain(const ObjectRef& member)
{
    return !member || typeid(*member.Get()) == typeid(IntersectionModifier);
}

String MemberPrefix(const Object& member)
{
    return Str("./" + Text(member.GetName()) + "/");
}

// Whether target is the modifier or one of its sub-modifiers at any depth.
bool Reaches(Object& modifier, const Object* target)
{
    if (&modifier == target) return true;
    auto* intersection = dynamic_cast<IntersectionModifier*>(&modifier);
    if (intersection == nullptr) return false;
    for (uint32_t i = 0; i < intersection->GetSubModifierCount(); ++i) {
        const ObjectRef* slot = intersection->GetSubModifierSlot(i);
        if (slot != nullptr && *slot && Reaches(**slot, target)) return true;
    }
    return false;
}

}  // namespace

CombinedIntersectionModifier::~CombinedIntersectionModifier()
{
    for (ObjectRef& member : members) member.Release();
}

String CombinedIntersectionModifier::GetClassName() const
{
    return String(kClassName);
}

String CombinedIntersectionModifier::GetRevision() const
{
    return String(kRevision);
}

bool CombinedIntersectionModifier::IsEmpty() const
{
    for (const ObjectRef& member : members) {
        if (!member || !member->IsEmpty()) return false;
    }
    return true;
}

void CombinedIntersectionModifier::Clone(ObjectRef& out) const
{
    auto* copy = new (std::nothrow) CombinedIntersectionModifier();
    if (copy == nullptr) {
        out.Release();
        return;
    }
    ObjectRef held;
    held.InitNew(copy);
    copy->SetName(GetLabelConst());
    for (const ObjectRef& member : members) {
        ObjectRef clone;
        if (member) member->Clone(clone);
        if (!copy->members.Append(clone)) {
            out.Release();
            return;
        }
    }
    out = held;
}

void CombinedIntersectionModifier::Duplicate(ObjectRef& out) const
{
    ObjectRefArray kept;
    for (const ObjectRef& member : members) {
        if (!member) continue;
        ObjectRef duplicate;
        member->Duplicate(duplicate);
        if (duplicate && !kept.Append(duplicate)) {
            out.Release();
            return;
        }
    }
    if (kept.Count() == 0) {
        out.Release();
        return;
    }
    if (kept.Count() == 1) {
        out = kept[0];
        return;
    }
    auto* combined = new (std::nothrow) CombinedIntersectionModifier();
    if (combined == nullptr) {
        out.Release();
        return;
    }
    ObjectRef held;
    held.InitNew(combined);
    combined->members = kept;
    out = held;
}

uint32_t CombinedIntersectionModifier::GetChildCount() const
{
    return members.Count();
}

const ObjectRef* CombinedIntersectionModifier::GetChildSlotConst(uint32_t index) const
{
    return index < members.Count() ? &members[index] : nullptr;
}

ObjectRef* CombinedIntersectionModifier::GetChildSlot(uint32_t index)
{
    return index < members.Count() ? &members[index] : nullptr;
}

bool CombinedIntersectionModifier::AppendMember(const ObjectRef& member)
{
    // A combination inside itself would apply, copy and list itself forever.
    if (member && Reaches(*member, this)) return false;
    return members.Append(member);
}

void CombinedIntersectionModifier::FillSlot(uint32_t index)
{
    if (!members[index]) members[index].InitNew(new (std::nothrow) IntersectionModifier());
}

uint32_t CombinedIntersectionModifier::FindMember(const String& name)
{
    for (uint32_t i = 0; i < members.Count(); ++i) {
        FillSlot(i);
        if (members[i] && members[i]->GetName().EqualsExact(name.GetText())) return i;
    }
    return members.Count();
}

ObjectRef* CombinedIntersectionModifier::SetChildByName(const String& name, const ObjectRef& newReference,
                                                        ObjectKind kind)
{
    if (newReference && newReference->GetKind() == KindIntersectionModifier) {
        if (!AppendMember(newReference)) return nullptr;
        return &members[members.Count() - 1];
    }
    if (!name.StartsWith("./")) return nullptr;
    const uint32_t i = FindMember(PathFirstSegment(name));
    if (i >= members.Count()) return nullptr;
    const ObjectRef member = members[i];
    return member->SetChildByName(PathRest(name), newReference, kind);
}

bool CombinedIntersectionModifier::RemoveChild(uint32_t index)
{
    if (index >= members.Count()) return false;
    members[index].Release();
    members.RemoveAt(index, 1);
    members.ClearSpareSlots();
    return true;
}

StringArray CombinedIntersectionModifier::GetMessageNames(ObjectStack* stack)
{
    StringArray names;
    ObjectStack::Scope scope(stack, this);
    if (ModuleRegistry* registry = FindLinker(stack)) {
        for (int32_t c = registry->FindNextClassOfKind(KindIntersectionModifier, -1); c != -1;
             c = registry->FindNextClassOfKind(KindIntersectionModifier, c)) {
            const char* className = registry->GetClassName(c);
            if (className == nullptr) continue;
            bool taken = false;
            for (const ObjectRef& member : members) {
                if (member && member->GetName().EqualsExact(className)) taken = true;
            }
            if (!taken) names.Append(Str(std::string("Add ") + className));
        }
    }
    names.Append(String("Remove All"));
    for (uint32_t i = 0; i < members.Count(); ++i) {
        FillSlot(i);
        if (!members[i]) continue;
        const ObjectRef member = members[i];
        const String prefix = MemberPrefix(*member);
        StringArray paths = member->GetMessagePaths(stack);
        PrefixPathList(paths, prefix);
        for (const String& path : paths) names.Append(path);
        names.Append(String::ConcatText(prefix, "Remove"));
    }
    return names;
}

bool CombinedIntersectionModifier::Message(const String& text, ObjectStack* stack)
{
    ObjectStack::Scope scope(stack, this);
    if (text.StartsWith("./")) {
        const uint32_t i = FindMember(PathFirstSegment(text));
        if (i >= members.Count()) return false;
        const String rest = PathRest(text);
        if (rest.EqualsExact("Remove")) return RemoveChild(i);
        const ObjectRef member = members[i];
        return member->MessageAt(rest, stack);
    }
    if (text.StartsWith("Add ") && text.Length() > 4) {
        ModuleRegistry* registry = FindLinker(stack);
        if (registry == nullptr) return false;
        const int32_t c = registry->FindClass(Str(Text(text).substr(4)), KindIntersectionModifier);
        if (c < 0) return false;
        ObjectRef member;
        member.InitNew(registry->CreateObject(c));
        if (!member || member->GetKind() != KindIntersectionModifier) return false;
        return AppendMember(member);
    }
    if (text.EqualsExact("Remove All")) {
        members = ObjectRefArray();
        return true;
    }
    if (text.EqualsExact("Fill Modifiers")) {
        FillModifiers(stack);
        return true;
    }
    return false;
}

void CombinedIntersectionModifier::FillModifiers(ObjectStack* stack)
{
    ModuleRegistry* registry = FindLinker(stack);
    if (registry == nullptr) return;
    for (int32_t c = registry->FindNextClassOfKind(KindIntersectionModifier, -1); c != -1;
         c = registry->FindNextClassOfKind(KindIntersectionModifier, c)) {
        const char* className = registry->GetClassName(c);
        if (className == nullptr) continue;
        uint32_t k = 0;
        for (uint32_t i = 0; i < members.Count(); ++i) {
            FillSlot(i);
            if (!members[i] || !members[i]->GetClassName().EqualsExact(className)) continue;
            members[i]->SetName(Str(std::string(className) + " #" + std::to_string(k)));
            ++k;
        }
        ObjectRef member;
        member.InitNew(registry->CreateObject(c));
        if (!member || member->GetKind() != KindIntersectionModifier) continue;
        if (k > 0) member->SetName(Str(std::string(className) + " #" + std::to_string(k)));
        AppendMember(member);
    }
}

const Object* CombinedIntersectionModifier::GroupOwner(uint32_t& group, uint32_t* index) const
{
    for (uint32_t i = 0; i < members.Count(); ++i) {
        if (!members[i]) continue;
        const uint32_t count = members[i]->GetUiGroupCount();
        if (group < count) {
            if (index != nullptr) *index = i;
            return members[i].Get();
        }
        group -= count;
    }
    return nullptr;
}

uint32_t CombinedIntersectionModifier::GetUiGroupCount() const
{
    uint32_t count = 0;
    for (const ObjectRef& member : members) {
        if (member) count += member->GetUiGroupCount();
    }
    return count;
}

String CombinedIntersectionModifier::GetUiGroupName(uint32_t group) const
{
    const Object* owner = GroupOwner(group, nullptr);
    return owner != nullptr ? owner->GetUiGroupName(group) : String();
}

uint32_t CombinedIntersectionModifier::GetUiGroupSize(uint32_t group) const
{
    const Object* owner = GroupOwner(group, nullptr);
    return owner != nullptr ? owner->GetUiGroupSize(group) : 0;
}

Object::UiItemFlags CombinedIntersectionModifier::GetUiItemFlags(uint32_t group, uint32_t entry) const
{
    const Object* owner = GroupOwner(group, nullptr);
    return owner != nullptr ? owner->GetUiItemFlags(group, entry) : UiItemFlags{};
}

String CombinedIntersectionModifier::GetUiItemName(uint32_t group, uint32_t entry) const
{
    const Object* owner = GroupOwner(group, nullptr);
    if (owner == nullptr) return String();
    return PathJoinSelected(owner->GetUiItemName(group, entry), MemberPrefix(*owner));
}

bool CombinedIntersectionModifier::ModifyIntersection(ShadingPoint& point) const
{
    bool result = true;
    for (const ObjectRef& member : members) {
        if (IsPlain(member)) continue;
        const auto* modifier = dynamic_cast<const IntersectionModifier*>(member.Get());
        if (modifier == nullptr) continue;
        const bool answer = modifier->ModifyIntersection(point);
        result = result && answer;
    }
    return result;
}

uint32_t CombinedIntersectionModifier::GetSubModifierCount() const
{
    return members.Count();
}

ObjectRef* CombinedIntersectionModifier::GetSubModifierSlot(uint32_t index)
{
    return index < members.Count() ? &members[index] : nullptr;
}

}  // namespace mireo
