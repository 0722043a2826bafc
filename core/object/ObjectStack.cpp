#include "core/object/ObjectStack.h"

namespace mireo {

ObjectStack::~ObjectStack() = default;

void ObjectStack::Push(Object* object)
{
    if (root_ == nullptr) {
        root_ = object;
        return;
    }
    // A full array grows to 2 x count + 1.
    pushed_.Append(object);
}

void ObjectStack::Pop() noexcept
{
    if (root_ == nullptr) {
        return;
    }
    if (pushed_.Count() != 0) {
        pushed_.SetCount(pushed_.Count() - 1);
        return;
    }
    root_ = nullptr;
}

Object* ObjectStack::GetHeld(uint32_t fromInnermost) const noexcept
{
    const uint32_t count = pushed_.Count();
    if (fromInnermost < count) {
        return static_cast<Object*>(pushed_[count - 1 - fromInnermost]);
    }
    if (fromInnermost == count) {
        return root_;
    }
    return nullptr;
}

ObjectKind ObjectStack::GetKind() const
{
    return KindObjectStack;
}

// The held objects are asked innermost first and without a stack, so their
// own walks push nothing.

namespace {

template <class Ask>
bool FirstHeldThat(const ObjectStack& stack, Ask ask)
{
    for (uint32_t i = 0; Object* held = stack.GetHeld(i); ++i) {
        if (ask(*held)) {
            return true;
        }
    }
    return false;
}

template <class List>
StringArray AllHeldLists(const ObjectStack& stack, List list)
{
    StringArray all;
    for (uint32_t i = 0; Object* held = stack.GetHeld(i); ++i) {
        StringArray own = list(*held);
        all.InsertAt(all.Count(), own.Count(), own.Items());
    }
    return all;
}

}  // namespace

StringArray ObjectStack::GetMessagePaths(ObjectStack*)
{
    return AllHeldLists(*this, [](Object& held) { return held.GetMessagePaths(nullptr); });
}

bool ObjectStack::MessageAt(const String& text, ObjectStack*)
{
    return FirstHeldThat(*this, [&](Object& held) { return held.MessageAt(text, nullptr); });
}

StringArray ObjectStack::GetParameterPaths(ObjectStack*)
{
    return AllHeldLists(*this, [](Object& held) { return held.GetParameterPaths(nullptr); });
}

bool ObjectStack::GetParameterAt(const String& path, Variant& value, ObjectStack*)
{
    return FirstHeldThat(*this, [&](Object& held) { return held.GetParameterAt(path, value, nullptr); });
}

bool ObjectStack::SetParameterAt(const String& path, const Variant& value, ObjectStack*)
{
    return FirstHeldThat(*this, [&](Object& held) { return held.SetParameterAt(path, value, nullptr); });
}

}  // namespace mireo
