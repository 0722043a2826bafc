#pragma once
// The chain of enclosing objects while an operation descends the object
// tree: a root and the objects entered since, held as plain pointers (never
// counted). Asked by path, it forwards to the held objects, innermost first.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/Object.h"

namespace mireo {

class ObjectStack : public Object {
public:
    // Pushes an object for the visit of its children when a stack is given,
    // and pops it on every way out of the scope.
    class Scope {
    public:
        Scope(ObjectStack* stack, Object* object) : stack_(stack)
        {
            if (stack_ != nullptr) {
                stack_->Push(object);
            }
        }
        ~Scope()
        {
            if (stack_ != nullptr) {
                stack_->Pop();
            }
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ObjectStack* stack_;
    };

    explicit ObjectStack(Object* root = nullptr) noexcept : root_(root) {}
    ObjectStack(const ObjectStack&) = delete;
    ObjectStack& operator=(const ObjectStack&) = delete;
    ~ObjectStack() override;

    // A null root takes the object as root; otherwise it is appended.
    void Push(Object* object);
    // Drops the innermost object; the root goes last.
    void Pop() noexcept;

    Object* GetRoot() const noexcept { return root_; }
    // Number of held objects: the pushed ones plus the root when there is one.
    uint32_t GetHeldCount() const noexcept { return pushed_.Count() + (root_ != nullptr ? 1u : 0u); }
    // Held object by position from the innermost (0) to the root; null past the end.
    Object* GetHeld(uint32_t fromInnermost) const noexcept;
    // Innermost held object, or null.
    Object* GetInnermost() const noexcept { return GetHeld(0); }
    const PointerArray& GetPushed() const noexcept { return pushed_; }

    ObjectKind GetKind() const override;
    StringArray GetMessagePaths(ObjectStack* stack) override;
    bool MessageAt(const String& text, ObjectStack* stack) override;
    StringArray GetParameterPaths(ObjectStack* stack) override;
    bool GetParameterAt(const String& path, Variant& value, ObjectStack* stack) override;
    bool SetParameterAt(const String& path, const Variant& value, ObjectStack* stack) override;

private:
    Object* root_ = nullptr;
    PointerArray pushed_;
};

}  // namespace mireo
