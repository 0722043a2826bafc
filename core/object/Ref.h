#pragma once
// Counted reference to an object derived from RefCounted (locked count
// updates) or PlainRefCounted (plain updates); the target's base decides.
// A non-null reference holds one reference of its target.

#include <cstddef>
#include <type_traits>
#include <utility>

namespace mireo {

template <class T>
class Ref {
public:
    constexpr Ref() noexcept = default;
    constexpr Ref(std::nullptr_t) noexcept {}
    // Takes a further reference of an object that is already counted (or
    // not heap-owned); new heap objects go through InitNew or MakeRef.
    explicit Ref(T* object) noexcept : object_(object) { AddTo(object_); }
    Ref(const Ref& other) noexcept : object_(other.object_) { AddTo(object_); }
    Ref(Ref&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) noexcept : object_(other.Get())
    {
        AddTo(object_);
    }
    ~Ref() { ReleaseFrom(object_); }

    Ref& operator=(const Ref& other) noexcept
    {
        Assign(other.object_);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept
    {
        Ref(std::move(other)).Swap(*this);
        return *this;
    }
    Ref& operator=(std::nullptr_t) noexcept
    {
        Release();
        return *this;
    }

    // Stores the object with a new reference, then releases the previous
    // target; assigning a reference its own target is safe.
    void Assign(T* object) noexcept
    {
        AddTo(object);
        T* previous = object_;
        object_ = object;
        ReleaseFrom(previous);
    }
    // Stores a newly created object as its first reference (count word 6);
    // the reference must be empty.
    void InitNew(T* object) noexcept
    {
        object_ = object;
        if (object_ != nullptr) {
            object_->SetCountWord(T::kFirstReference);
        }
    }
    // Stores a newly created object (count word 6), then releases the
    // previous target.
    void ResetNew(T* object) noexcept
    {
        T* previous = object_;
        InitNew(object);
        ReleaseFrom(previous);
    }
    // Releases the target and leaves the reference empty.
    void Release() noexcept
    {
        T* previous = object_;
        object_ = nullptr;
        ReleaseFrom(previous);
    }
    void Swap(Ref& other) noexcept { std::swap(object_, other.object_); }

    T* Get() const noexcept { return object_; }
    T* operator->() const noexcept { return object_; }
    T& operator*() const noexcept { return *object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }
    bool IsEmpty() const noexcept { return object_ == nullptr; }

    friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.object_ == b.object_; }
    friend bool operator==(const Ref& a, const T* b) noexcept { return a.object_ == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.object_ == nullptr; }

private:
    static void AddTo(T* object) noexcept
    {
        if (object != nullptr) {
            object->AddReference();
        }
    }
    static void ReleaseFrom(T* object) noexcept
    {
        if (object != nullptr) {
            object->ReleaseReference();
        }
    }

    T* object_ = nullptr;
};

// A new heap object in its first reference (count word 6).
template <class T, class... Args>
Ref<T> MakeRef(Args&&... args)
{
    Ref<T> reference;
    reference.InitNew(new T(std::forward<Args>(args)...));
    return reference;
}

// A reference that takes a newly created object as its first reference.
template <class T>
Ref<T> AdoptNew(T* object)
{
    Ref<T> reference;
    reference.InitNew(object);
    return reference;
}

}  // namespace mireo
