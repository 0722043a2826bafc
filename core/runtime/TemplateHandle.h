#pragma once
// The shared handle through which template modules own their plug-in's
// template object. Count word: holders x 8, plus 2 while the handle owns the
// object, plus 4 (always set). Used by the thread that edits the modules.

#include <cstdint>
#include <new>

#include "core/runtime/ModuleTemplate.h"

namespace mireo {

class TemplateHandle {
public:
    static constexpr uint32_t kOwnsObject = 2;
    static constexpr uint32_t kMarker = 4;
    static constexpr uint32_t kOneHolder = 8;

    // A new handle with one holder owning the object (count word 14); null
    // without memory.
    static TemplateHandle* Create(ModuleTemplate* object)
    {
        return new (std::nothrow) TemplateHandle(object);
    }

    ModuleTemplate* Get() const noexcept { return object_; }
    uint32_t GetCountWord() const noexcept { return countWord_; }
    bool IsOnlyHolder() const noexcept { return countWord_ < 2 * kOneHolder; }

    void AddHolder() noexcept { countWord_ += kOneHolder; }
    // Drops one holder; the last frees the handle, deleting the object first
    // while the handle still owns it.
    void Release() noexcept
    {
        countWord_ -= kOneHolder;
        if (countWord_ <= 7) {
            if ((countWord_ & kOwnsObject) != 0) {
                delete object_;
            }
            delete this;
        }
    }
    // A module's release: the only holder gives the object back to the
    // plug-in's own code before the handle goes.
    void ReleaseFromModule() noexcept
    {
        if (IsOnlyHolder() && (countWord_ & kOwnsObject) != 0) {
            countWord_ &= ~kOwnsObject;
            if (object_ != nullptr) {
                object_->Destroy();
            }
        }
        Release();
    }

private:
    explicit TemplateHandle(ModuleTemplate* object) noexcept
        : object_(object), countWord_(kOneHolder | kMarker | kOwnsObject)
    {
    }
    ~TemplateHandle() = default;

    ModuleTemplate* object_;
    uint32_t countWord_;
};

}  // namespace mireo
