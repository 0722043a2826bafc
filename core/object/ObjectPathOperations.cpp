// Object's message and parameter operations by name and by path, the path
// lists, the subtree broadcast, parameter copy and comparison, and the
// segment matching that the path walks share.

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "core/object/CommandTrustScope.h"
#include "core/object/Object.h"
#include "core/object/ObjectKind.h"
#include "core/object/ObjectStack.h"
#include "core/object/ParameterPath.h"
#include "core/object/SelectorCondition.h"
#include "core/object/Variant.h"
#include "core/object/ListValuesEqual.h"

namespace mireo {

namespace {

constexpr int32_t kAddressed = 1;
constexpr int32_t kDeeper = 2;
constexpr int32_t kFinal = INT32_MIN;  // bit 31

// Nesting limit of the recursive walks of one thread. Only a tree whose
// children lead back to an ancestor reaches it; the whole operation then
// stops instead of recursing without end.
constexpr uint32_t kMaxWalkDepth = 512;

// The (object, path) pairs one path operation has visited. With any-depth
// selectors an object can be reached with the same rest of the path along
// many routes; each pair is visited once, so a message is delivered once
// and the work stays linear in the size of the tree.
struct WalkOperation {
    bool anyDepth = false;
    std::set<std::pair<const Object*, std::string>> visited;
};

struct WalkState {
    uint32_t depth = 0;
    bool overflowed = false;
    WalkOperation* operation = nullptr;
    // The visit in progress: a walk of this object with this text continues
    // the current operation; any other walk (say, one that a message handler
    // starts) is an operation of its own.
    const Object* visitedObject = nullptr;
    const String* visitedText = nullptr;
};
thread_local WalkState walkState;

// Joins the operation whose visit led here, or starts one.
class OperationScope {
public:
    OperationScope(const Object& self, const String& text)
    {
        const bool continues = walkState.operation != nullptr && walkState.visitedObject == &self &&
                               walkState.visitedText != nullptr &&
                               walkState.visitedText->EqualsCaseSensitive(text);
        if (continues) {
            operation_ = walkState.operation;
        } else {
            outer_ = walkState.operation;
            outerObject_ = walkState.visitedObject;
            outerText_ = walkState.visitedText;
            own_.anyDepth = std::strstr(text.GetText(), "/.../") != nullptr;
            operation_ = walkState.operation = &own_;
            started_ = true;
        }
        walkState.visitedObject = nullptr;
        walkState.visitedText = nullptr;
    }
    ~OperationScope()
    {
        if (started_) {
            walkState.operation = outer_;
            walkState.visitedObject = outerObject_;
            walkState.visitedText = outerText_;
        }
    }
    OperationScope(const OperationScope&) = delete;
    OperationScope& operator=(const OperationScope&) = delete;

    // False when this operation has visited the object with the text before.
    bool FirstVisit(const Object& object, const String& text)
    {
        return !operation_->anyDepth ||
               operation_->visited.emplace(&object, std::string(text.GetText(), text.Length())).second;
    }

    template <typename Visitor>
    bool Visit(const Visitor& visitor, Object& object, const String& text)
    {
        if (!FirstVisit(object, text)) {
            return false;
        }
        walkState.visitedObject = &object;
        walkState.visitedText = &text;
        const bool result = visitor.Visit(object, text);
        walkState.visitedObject = nullptr;
        walkState.visitedText = nullptr;
        return result;
    }

private:
    WalkOperation own_;
    WalkOperation* operation_ = nullptr;
    WalkOperation* outer_ = nullptr;
    const Object* outerObject_ = nullptr;
    const String* outerText_ = nullptr;
    bool started_ = false;
};

// One level of a recursive walk; Entered() is false past the nesting limit,
// and Stopped() tells the loops of all enclosing levels to end.
class WalkLevel {
public:
    WalkLevel() : entered_(walkState.depth < kMaxWalkDepth)
    {
        if (entered_) {
            ++walkState.depth;
        } else {
            walkState.overflowed = true;
        }
    }
    ~WalkLevel()
    {
        if (entered_ && --walkState.depth == 0) {
            walkState.overflowed = false;
        }
    }
    WalkLevel(const WalkLevel&) = delete;
    WalkLevel& operator=(const WalkLevel&) = delete;

    bool Entered() const { return entered_; }
    static bool Stopped() { return walkState.overflowed; }

private:
    bool entered_;
};

// The operation a path walk applies to a matched child with a text.
class ChildVisitor {
public:
    virtual bool Visit(Object& child, const String& text) const = 0;

protected:
    ~ChildVisitor() = default;
};

template <typename F>
class VisitorOf final : public ChildVisitor {
public:
    explicit VisitorOf(F function) : function_(function) {}
    bool Visit(Object& child, const String& text) const override { return function_(child, text); }

private:
    F function_;
};

enum class Matches { First, Every };

// Walks the children that the text addresses. First: the first child that
// yields a result ends the walk (an empty slot answers as SharedNullObject).
// Every: every addressed child is visited (empty slots are passed over).
bool WalkChildren(Object& self, const String& text, ObjectStack* stack, Matches matches,
                  const ChildVisitor& visitor)
{
    if (PathFirstSegment(text).IsEmpty()) {
        return false;
    }
    const uint32_t count = self.GetAllChildCount();
    const bool wildcard = PathHasWildcard(text);
    WalkLevel level;
    if (!level.Entered()) {
        return false;
    }
    ObjectStack::Scope scope(stack, &self);
    OperationScope operation(self, text);
    uint32_t matchCounter = 0;
    SelectorCondition condition;
    String rest;
    bool result = false;
    for (uint32_t index = 0; index < count && !WalkLevel::Stopped(); ++index) {
        const int32_t signals =
            self.MatchPathSegment(index, text, rest, matchCounter, condition, wildcard, stack);
        const bool addressed = (signals & kAddressed) != 0;
        const bool deeper = (signals & kDeeper) != 0;
        if (addressed || deeper) {
            if (matches == Matches::Every) {
                if (Object* child = self.GetChild(index)) {
                    if (addressed && operation.Visit(visitor, *child, rest)) {
                        result = true;
                    }
                    if (deeper && operation.Visit(visitor, *child, text)) {
                        result = true;
                    }
                }
            } else {
                Object& child = Object::ObjectInSlot(*self.ChildSlotAtConst(index));
                result = (addressed && operation.Visit(visitor, child, rest)) ||
                         (deeper && operation.Visit(visitor, child, text));
            }
        }
        if ((signals & kFinal) != 0 || (matches == Matches::First && result)) {
            break;
        }
    }
    return result;
}

template <typename F>
bool WalkFirst(Object& self, const String& text, ObjectStack* stack, F function)
{
    return WalkChildren(self, text, stack, Matches::First, VisitorOf<F>(function));
}

template <typename F>
bool WalkEvery(Object& self, const String& text, ObjectStack* stack, F function)
{
    return WalkChildren(self, text, stack, Matches::Every, VisitorOf<F>(function));
}

// A child is reached when its head begins the path, or, with a wildcard in
// the path, when the path matches the head up to a "*" segment (byStar).
bool HeadMatches(const String& path, const String& head, bool pathHasWildcard, bool& byStar)
{
    byStar = false;
    return pathHasWildcard ? WildcardMatch(path, head, &byStar) : path.StartsWith(head.GetText());
}

// The path below a child reached by its head.
String RestBelowHead(const String& path, const String& head, bool byStar)
{
    return byStar ? PathSplitFirst(path, head) : PathAfterHead(path, head);
}

bool ListContains(const StringArray& list, const String& name)
{
    for (const String& entry : list) {
        if (entry.EqualsCaseSensitive(name)) {
            return true;
        }
    }
    return false;
}

// The value equals the actual text, or one piece of it when it is a
// ","-separated list (empty pieces dropped).
bool MatchesValueList(const char* actual, const String& value)
{
    StringArray pieces;
    if (!value.Split(pieces, ',')) {
        return value.EqualsExact(actual);
    }
    for (const String& piece : pieces) {
        if (piece.EqualsExact(actual)) {
            return true;
        }
    }
    return false;
}

// "N=V": the child has a parameter N whose value text matches V.
bool MatchesProperty(Object& child, const String& value, ObjectStack* stack)
{
    const uint32_t equals = value.FindChar('=');
    if (equals == String::kNone) {
        return false;
    }
    const String name = value.Left(equals);
    const String wanted(value.GetText() + equals + 1);
    Variant parameter;
    String typeName;
    String text;
    return child.GetParameter(name, parameter, stack) && parameter.ToText(typeName, text) &&
           MatchesValueList(text.GetText(), wanted);
}

// The paths of every child's list, each under the child's head, appended.
template <typename F>
void AppendChildPaths(Object& self, StringArray& list, ObjectStack* stack, F childPaths)
{
    const uint32_t count = self.GetAllChildCount();
    WalkLevel level;
    if (!level.Entered()) {
        return;
    }
    ObjectStack::Scope scope(stack, &self);
    for (uint32_t index = 0; index < count && !WalkLevel::Stopped(); ++index) {
        const String name = self.GetChildName(index);
        if (name.IsEmpty()) {
            continue;
        }
        StringArray paths = childPaths(Object::ObjectInSlot(*self.ChildSlotAtConst(index)));
        PrefixPathList(paths, PathChildHead(name));
        list.InsertAt(list.Count(), paths.Count(), paths.Items());
    }
}

}  // namespace

// --- Segment matching ---

int32_t Object::MatchSelector(const ObjectRef& childSlot, String& rest, uint32_t& matchCounter,
                              SelectorCondition& condition, ObjectStack* stack) const
{
    Object& child = ObjectInSlot(childSlot);
    bool anyDepth = false;
    // A child is counted once per level: when it reaches the first index
    // selector (so that index lists select by position among the children
    // that passed the selectors before it), or else when it passes them all.
    bool counted = false;
    uint32_t position = 0;
    String value;
    for (;;) {
        const SelectorKind kind = ParsePathSelector(rest, value);
        bool passed = true;
        switch (kind) {
        case SelectorNone:
            if (!counted) {
                ++matchCounter;
            }
            return anyDepth ? kAddressed | kDeeper : kAddressed;
        case SelectorLabel:
            passed = MatchesValueList(child.GetClassName().GetText(), value);
            break;
        case SelectorType: {
            const char* kindName = ObjectKindName(child.GetKind());
            passed = kindName != nullptr && MatchesValueList(kindName, value);
            break;
        }
        case SelectorIndex:
            if (!counted) {
                position = matchCounter++;
                counted = true;
            }
            if (condition.IsEmpty()) {
                condition.Parse(value);
            }
            passed = condition.Accepts(position);
            break;
        case SelectorProperty:
            passed = MatchesProperty(child, value, stack);
            break;
        case SelectorAnyDepth:
            anyDepth = true;
            break;
        }
        if (!passed) {
            return 0;
        }
        rest = PathRest(rest);
    }
}

int32_t Object::MatchPathSegment(uint32_t index, const String& path, String& rest, uint32_t& matchCounter,
                                 SelectorCondition& condition, bool pathHasWildcard, ObjectStack* stack) const
{
    const String name = GetChildName(index);
    if (name.IsEmpty()) {
        return 0;
    }
    const String head = PathChildHead(name);
    bool byStar = false;
    if (!HeadMatches(path, head, pathHasWildcard, byStar)) {
        return 0;
    }
    int32_t signals = 0;
    const ObjectRef& slot = *ChildSlotAtConst(index);
    if (slot) {
        rest = RestBelowHead(path, head, byStar);
        signals = MatchSelector(slot, rest, matchCounter, condition, stack);
    }
    if (!byStar) {
        signals |= kFinal;
    }
    return signals;
}

// --- Messages ---

bool Object::HasMessage(const String& name, ObjectStack* stack)
{
    return ListContains(GetMessageNames(stack), name);
}

StringArray Object::GetMessagePaths(ObjectStack* stack)
{
    StringArray list = GetMessageNames(stack);
    AppendChildPaths(*this, list, stack, [stack](Object& child) { return child.GetMessagePaths(stack); });
    return list;
}

bool Object::HasMessageAt(const String& path, ObjectStack* stack)
{
    if (HasMessage(path, nullptr)) {
        return true;
    }
    return WalkFirst(*this, path, stack,
                     [stack](Object& child, const String& text) { return child.HasMessageAt(text, stack); });
}

bool Object::MessageAt(const String& text, ObjectStack* stack)
{
    // Every delivery, at every level of the walk, passes the trust check.
    if (RefuseDelivery(text)) {
        return false;
    }
    if (Message(text, stack)) {
        return true;
    }
    return WalkEvery(*this, text, stack,
                     [stack](Object& child, const String& rest) { return child.MessageAt(rest, stack); });
}

String Object::GetMessageHelpAt(const String& path, ObjectStack* stack)
{
    if (HasMessage(path, stack)) {
        return GetMessageHelp(path, stack);
    }
    String help;
    WalkFirst(*this, path, stack, [stack, &help](Object& child, const String& text) {
        help = child.GetMessageHelpAt(text, stack);
        return !help.IsEmpty();
    });
    return help;
}

// --- Parameters ---

bool Object::HasParameter(const String& name, ObjectStack* stack)
{
    return ListContains(GetParameterNames(stack), name);
}

uint32_t Object::CopyParametersFrom(Object& source, ObjectStack* stack)
{
    const StringArray names = source.GetParameterNames(stack);
    uint32_t accepted = 0;
    for (const String& name : names) {
        Variant value;
        if (source.GetParameter(name, value, stack) && SetParameter(name, value, stack)) {
            ++accepted;
        }
    }
    return accepted;
}

StringArray Object::GetParameterPaths(ObjectStack* stack)
{
    StringArray list = GetParameterNames(stack);
    AppendChildPaths(*this, list, stack, [stack](Object& child) { return child.GetParameterPaths(stack); });
    return list;
}

bool Object::HasParameterAt(const String& path, ObjectStack* stack)
{
    if (HasParameter(path, stack)) {
        return true;
    }
    return WalkFirst(*this, path, stack,
                     [stack](Object& child, const String& text) { return child.HasParameterAt(text, stack); });
}

bool Object::GetParameterAt(const String& path, Variant& value, ObjectStack* stack)
{
    if (GetParameter(path, value, stack)) {
        return true;
    }
    return WalkFirst(*this, path, stack, [stack, &value](Object& child, const String& text) {
        return child.GetParameterAt(text, value, stack);
    });
}

bool Object::SetParameterAt(const String& path, const Variant& value, ObjectStack* stack)
{
    if (SetParameter(path, value, stack)) {
        return true;
    }
    return WalkEvery(*this, path, stack, [stack, &value](Object& child, const String& text) {
        return child.SetParameterAt(text, value, stack);
    });
}

bool Object::GetParameterAtDirect(const String& path, Variant& value, ObjectStack* stack)
{
    if (GetParameter(path, value, stack)) {
        return true;
    }
    return WalkFirst(*this, path, stack, [stack, &value](Object& child, const String& text) {
        return child.GetParameterAtDirect(text, value, stack);
    });
}

bool Object::SetParameterAtDirect(const String& path, const Variant& value, ObjectStack* stack)
{
    if (SetParameter(path, value, stack)) {
        return true;
    }
    return WalkEvery(*this, path, stack, [stack, &value](Object& child, const String& text) {
        return child.SetParameterAtDirect(text, value, stack);
    });
}

bool Object::GetParameterAtSimple(const String& name, Variant& value, ObjectStack* stack, bool firstOnly)
{
    bool result = GetParameter(name, value, stack);
    if (result && firstOnly) {
        return true;
    }
    const uint32_t count = GetChildCount();
    WalkLevel level;
    if (!level.Entered()) {
        return result;
    }
    ObjectStack::Scope scope(stack, this);
    for (uint32_t index = 0; index < count && !WalkLevel::Stopped(); ++index) {
        Object& child = ObjectInSlot(*ChildSlotAtConst(index));
        if (child.GetParameterAtSimple(name, value, stack, firstOnly)) {
            result = true;
            if (firstOnly) {
                break;
            }
        }
    }
    return result;
}

bool Object::SetParameterAtSimple(const String& name, const Variant& value, ObjectStack* stack, bool firstOnly)
{
    bool result = SetParameter(name, value, stack);
    if (result && firstOnly) {
        return true;
    }
    const uint32_t count = GetChildCount();
    WalkLevel level;
    if (!level.Entered()) {
        return result;
    }
    ObjectStack::Scope scope(stack, this);
    for (uint32_t index = 0; index < count && !WalkLevel::Stopped(); ++index) {
        Object* child = GetChild(index);
        if (child != nullptr && child->SetParameterAtSimple(name, value, stack, firstOnly)) {
            result = true;
            if (firstOnly) {
                break;
            }
        }
    }
    return result;
}

String Object::GetParameterHelpAt(const String& path, ObjectStack* stack)
{
    if (HasParameter(path, stack)) {
        return GetParameterHelp(path, stack);
    }
    String help;
    WalkFirst(*this, path, stack, [stack, &help](Object& child, const String& text) {
        help = child.GetParameterHelpAt(text, stack);
        return !help.IsEmpty();
    });
    return help;
}

int32_t Object::GetParameterTypeAt(const String& path, ObjectStack* stack)
{
    int32_t type = GetParameterType(path, stack);
    if (type != 0) {
        return type;
    }
    WalkFirst(*this, path, stack, [stack, &type](Object& child, const String& text) {
        type = child.GetParameterTypeAt(text, stack);
        return type != 0;
    });
    return type;
}

StringArray Object::GetParameterOptionsAt(const String& path, ObjectStack* stack)
{
    StringArray options = GetParameterOptions(path, stack);
    if (!options.IsEmpty()) {
        return options;
    }
    WalkFirst(*this, path, stack, [stack, &options](Object& child, const String& text) {
        StringArray found = child.GetParameterOptionsAt(text, stack);
        if (found.IsEmpty()) {
            return false;
        }
        options = static_cast<StringArray&&>(found);
        return true;
    });
    return options;
}

bool Object::GetParameterRangeAt(const String& path, float& minimum, float& maximum, float& step,
                                 ObjectStack* stack)
{
    if (GetParameterRange(path, minimum, maximum, step, stack)) {
        return true;
    }
    return WalkFirst(*this, path, stack, [&](Object& child, const String& text) {
        return child.GetParameterRangeAt(text, minimum, maximum, step, stack);
    });
}

bool Object::IsParameterEnabledAt(const String& path, ObjectStack* stack)
{
    if (!IsRelativePath(path)) {
        return IsParameterEnabled(path, stack);
    }
    if (PathFirstSegment(path).IsEmpty()) {
        return true;
    }
    const uint32_t count = GetAllChildCount();
    const bool wildcard = PathHasWildcard(path);
    WalkLevel level;
    if (!level.Entered()) {
        return false;
    }
    ObjectStack::Scope scope(stack, this);
    for (uint32_t index = 0; index < count; ++index) {
        const String name = GetChildName(index);
        if (name.IsEmpty()) {
            continue;
        }
        const String head = PathChildHead(name);
        bool byStar = false;
        if (HeadMatches(path, head, wildcard, byStar)) {
            return ObjectInSlot(*ChildSlotAtConst(index)).IsParameterEnabledAt(RestBelowHead(path, head, byStar), stack);
        }
    }
    return false;
}

// --- Comparison ---

bool Object::HasEqualParameters(Object& other, ObjectStack* stack)
{
    const StringArray names = GetParameterNames(stack);
    const StringArray otherNames = other.GetParameterNames(stack);
    if (names.Count() != otherNames.Count()) {
        return false;
    }
    for (uint32_t index = 0; index < names.Count(); ++index) {
        const String& name = names[index];
        if (!name.EqualsCaseSensitive(otherNames[index])) {
            return false;
        }
        Variant value;
        Variant otherValue;
        const bool found = GetParameter(name, value, stack);
        const bool otherFound = other.GetParameter(name, otherValue, stack);
        if (found != otherFound) {
            return false;
        }
        if (!found || value.type->Equals(value, otherValue)) {
            continue;
        }
        if (value.GetKind() != VariantKind::DataPointer || otherValue.GetKind() != VariantKind::DataPointer) {
            return false;
        }
        const int32_t type = GetParameterType(name, stack);
        if (type != other.GetParameterType(name, stack) || !ListValuesEqual(value, otherValue, type)) {
            return false;
        }
    }
    return true;
}

bool Object::IsEqualTo(Object& other, ObjectStack* stack)
{
    if (this == &other) {
        return true;
    }
    if (!GetLabelConst().EqualsCaseSensitive(other.GetLabelConst()) ||
        !GetClassName().EqualsCaseSensitive(other.GetClassName()) || !HasEqualParameters(other, stack)) {
        return false;
    }
    const uint32_t count = GetChildCount();
    if (count != other.GetChildCount()) {
        return false;
    }
    WalkLevel level;
    if (!level.Entered()) {
        return false;
    }
    for (uint32_t index = 0; index < count; ++index) {
        Object& child = ObjectInSlot(*ChildSlotAtConst(index));
        Object& otherChild = ObjectInSlot(*other.ChildSlotAtConst(index));
        if (WalkLevel::Stopped() || !child.IsEqualTo(otherChild, stack)) {
            return false;
        }
    }
    return true;
}

}  // namespace mireo
