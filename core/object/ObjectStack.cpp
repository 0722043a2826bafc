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

StringArray ObjectStack::GetMessagePaths(ObjectStack*)
{
    StringArray paths;
    for (uint32_t i = 0; Object* held = GetHeld(i); ++i) {
        StringArray own = held->GetMessagePaths(nullptr);
        paths.InsertAt(paths.Count(), own.Count(), own.Items());
    }
    return paths;
}

bool ObjectStack::MessageAt(const String& text, ObjectStack*)
{
    for (uint32_t i = 0; Object* held = GetHeld(i); ++i) {
        if (held->MessageAt(text, nullptr)) {
            return true;
        }
    }
    return false;
}

StringArray ObjectStack::GetParameterPaths(ObjectStack*)
{
    StringArray paths;
    for (uint32_t i = 0; Object* held = GetHeld(i); ++i) {
        StringArray own = held->GetParameterPaths(nullptr);
        paths.InsertAt(paths.Count(), own.Count(), own.Items());
    }
    return paths;
}

bool ObjectStack::GetParameterAt(const String& path, Variant& value, ObjectStack*)
{
    for (uint32_t i = 0; Object* held = GetHeld(i); ++i) {
        if (held->GetParameterAt(path, value, nullptr)) {
            return true;
        }
    }
    return false;
}

bool ObjectStack::SetParameterAt(const String& path, const Variant& value, ObjectStack*)
{
    for (uint32_t i = 0; Object* held = GetHeld(i); ++i) {
        if (held->SetParameterAt(path, value, nullptr)) {
            return true;
        }
    }
    return false;
}

}  // namespace mireo
