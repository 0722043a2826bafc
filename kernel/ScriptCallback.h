#pragma once
// A callback through which the caller of a script run takes part in it:
// the render callbacks of a job and the hooks of single command lines.

#include <cstdint>

#include "core/foundation/String.h"
#include "core/object/RefCounted.h"

namespace mireo {

class Variant;
struct ScriptJob;

// What a callback is invoked with; the fields that do not apply are null.
struct ScriptHookCall {
    // The run (render callbacks).
    ScriptJob* job = nullptr;
    // The message text, or the parameter path.
    const String* path = nullptr;
    // "set" before parsing: the type word and the value text as written.
    const String* typeWord = nullptr;
    const String* valueText = nullptr;
    // "set" after parsing: the value; "get": the value to fill.
    Variant* value = nullptr;
    // "getvalues": the options to fill.
    StringArray* options = nullptr;
};

class ScriptCallback : public RefCounted {
public:
    // Answers of a hook.
    static constexpr int32_t kHandled = 0;  // the hook dealt with the line
    static constexpr int32_t kGoOn = 1;     // the interpreter goes on; other values fail the line

    // The plain callback does nothing and answers kHandled.
    virtual int32_t Invoke(ScriptHookCall& call)
    {
        (void)call;
        return kHandled;
    }
    // Whether the callback is bound to the object (the interpreter never asks).
    virtual bool IsBoundTo(const void* object) const
    {
        (void)object;
        return false;
    }
};

}  // namespace mireo
