#pragma once
// Ties a GL control to a control layer of the viewport: the control, two
// words, the action callback and one more plain-counted reference, and the
// bindings linked to this one (not counted).

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/ObjectRef.h"
#include "core/object/PlainRefCounted.h"
#include "core/object/Ref.h"

namespace mireo {

class ControlBinding : public PlainRefCounted {
public:
    ControlBinding() = default;
    ControlBinding(const ControlBinding&) = delete;
    ControlBinding& operator=(const ControlBinding&) = delete;
    ~ControlBinding() override;

    ObjectRef control;
    uint32_t words[2] = {0, 0};
    Ref<PlainRefCounted> actionCallback;
    Ref<PlainRefCounted> second;
    // Released first: the list, then second, actionCallback, control.
    Array<ControlBinding*> linked;
};

}  // namespace mireo
