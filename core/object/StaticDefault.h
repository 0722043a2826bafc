#pragma once
// Holder of one shared default object in static storage, and the read rule
// of empty reference slots.
//
// A holder is constant-initialised, so Get works from any static
// initialiser; it makes the object on first use (once, behind its made flag)
// and registers its exit step. The layer that owns a default names it through
// SharedDefaultSlot, usually in the class's own header:
//
//     inline Surface& SharedNullSurface()
//     {
//         return SharedDefaultSlot<Surface, DefaultRank::SharedNullSurface>::Get();
//     }
//     template <> struct SharedDefaultOf<Surface> {
//         static Surface& Get() { return SharedNullSurface(); }
//     };

#include <new>
#include <type_traits>

#include "core/object/Ref.h"
#include "core/object/StaticDefaults.h"

namespace mireo {

template <class T>
class StaticDefault {
public:
    // Builds the object in place; null means T's default constructor.
    using Construct = void (*)(void* storage);

    constexpr explicit StaticDefault(DefaultRank rank, Construct construct = nullptr) noexcept
        : rank_(rank), construct_(construct)
    {
    }
    StaticDefault(const StaticDefault&) = delete;
    StaticDefault& operator=(const StaticDefault&) = delete;

    T& Get()
    {
        if (!made_) {
            Make();
        }
        return *Object();
    }
    bool IsMade() const noexcept { return made_; }
    DefaultRank Rank() const noexcept { return rank_; }

    void Register() noexcept { StaticDefaults::RegisterMaker(rank_, &MakeStep, this); }

private:
    T* Object() noexcept { return std::launder(reinterpret_cast<T*>(storage_)); }

    void Make()
    {
        // The flag goes first: a maker that names this default again while it
        // is being built returns at once.
        made_ = true;
        if (construct_ != nullptr) {
            construct_(storage_);
        } else {
            ::new (static_cast<void*>(storage_)) T();
        }
        StaticDefaults::AddExitStep(rank_, &DestroyStep, this);
    }
    static void MakeStep(void* holder) { static_cast<StaticDefault*>(holder)->Get(); }
    // Destroys in place; the storage stays.
    static void DestroyStep(void* holder) { static_cast<StaticDefault*>(holder)->Object()->~T(); }

    alignas(T) unsigned char storage_[sizeof(T)] = {};
    DefaultRank rank_;
    bool made_ = false;
    Construct construct_;
};

// Registers a holder's maker for the ordered start-up making.
struct StaticDefaultRegistrar {
    template <class T>
    explicit StaticDefaultRegistrar(StaticDefault<T>& holder) noexcept
    {
        holder.Register();
    }
};

// One shared default: its holder and the registration of its maker, made
// once for the whole program by whichever translation unit names it first.
template <class T, DefaultRank R, void (*Construct)(void*) = nullptr>
struct SharedDefaultSlot {
    static T& Get()
    {
        (void)&registrar;  // instantiating the registrar registers the maker
        return holder.Get();
    }

    static constinit inline StaticDefault<T> holder{R, Construct};
    [[gnu::init_priority(kDefaultsRegisterPriority)]] static inline StaticDefaultRegistrar registrar{holder};
};

// Specialised for each class whose empty slots read a shared default:
//     template <> struct SharedDefaultOf<Surface> { static Surface& Get(); };
template <class T>
struct SharedDefaultOf;

// The read rule: the slot's object, or the shared default of the slot's
// class when the slot is empty. The slot is not changed. T names the class
// when the slot is typed more loosely (an ObjectRef holding a Surface).
template <class T = void, class U>
inline auto& OrDefault(const Ref<U>& slot)
{
    using Target = std::conditional_t<std::is_void_v<T>, U, T>;
    U* object = slot.Get();
    if (object == nullptr) {
        return SharedDefaultOf<Target>::Get();
    }
    return *static_cast<Target*>(object);
}

}  // namespace mireo
