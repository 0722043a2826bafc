#pragma once
// An object with list children, named fixed children and links, for the
// tests of the object base.

#include <cstdint>

#include "core/object/Object.h"
#include "core/object/ObjectStack.h"

namespace mireo::testing {

class TestNode : public Object {
public:
    static constexpr uint32_t kFixedCount = 2;
    static constexpr uint32_t kLinkCount = 2;

    explicit TestNode(ObjectKind kind = KindObject, const char* label = nullptr, int* destroyed = nullptr)
        : kind_(kind), destroyed_(destroyed)
    {
        if (label != nullptr) {
            SetName(label);
        }
    }
    ~TestNode() override
    {
        if (destroyed_ != nullptr) {
            ++*destroyed_;
        }
    }

    // A new heap node in its first reference.
    static ObjectRef Make(ObjectKind kind = KindObject, const char* label = nullptr, int* destroyed = nullptr)
    {
        ObjectRef reference;
        reference.InitNew(new TestNode(kind, label, destroyed));
        return reference;
    }

    TestNode& Add(const ObjectRef& child)
    {
        children.Append(child);
        return *this;
    }

    ObjectKind GetKind() const override { return kind_; }
    uint32_t GetChildCount() const override { return children.Count(); }
    uint32_t GetAllChildCount() const override { return children.Count() + kFixedCount; }
    ObjectRef* GetChildSlot(uint32_t index) override
    {
        if (index < children.Count()) {
            return &children[index];
        }
        index -= children.Count();
        return index < kFixedCount ? &fixed[index] : nullptr;
    }
    String GetChildName(uint32_t index) const override
    {
        if (index >= children.Count() && index - children.Count() < kFixedCount) {
            return String(index == children.Count() ? "First Fixed" : "Second Fixed");
        }
        return Object::GetChildName(index);
    }

    uint32_t GetLinkCount() const override { return kLinkCount; }
    String GetLinkName(uint32_t index) const override { return String(index == 0 ? "Appearance" : "Camera"); }
    ObjectRef* GetLinkSlot(uint32_t index) override { return index < kLinkCount ? &links[index] : nullptr; }
    bool IsLinkedTo(const Object* object) const override
    {
        return object != nullptr && (links[0].Get() == object || links[1].Get() == object);
    }

    // Records the stack seen by Resolve: its held count and innermost object.
    void Resolve(ObjectStack* stack) override
    {
        ++resolveCalls;
        if (stack != nullptr) {
            heldWhileResolving = stack->GetHeldCount();
            innermostWhileResolving = stack->GetInnermost();
        }
        Object::Resolve(stack);
    }

    ObjectRefArray children;
    ObjectRef fixed[kFixedCount];
    ObjectRef links[kLinkCount];
    int resolveCalls = 0;
    uint32_t heldWhileResolving = 0;
    Object* innermostWhileResolving = nullptr;

private:
    ObjectKind kind_;
    int* destroyed_;
};

inline TestNode& AsNode(const ObjectRef& reference)
{
    return static_cast<TestNode&>(*reference);
}

}  // namespace mireo::testing
