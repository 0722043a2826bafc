#pragma once
// The kernel object behind each overlay widget of the viewport: layout,
// flags, event actions, an action callback, a text and a description. Its
// kind is the number the viewport registers for its controls at start-up.

#include <cstdint>
#include <functional>

#include "core/foundation/Array.h"
#include "core/foundation/String.h"
#include "core/object/Object.h"

namespace mireo {

class ViewportDrawContext;
class GlControl;

// One event action: the control it targets, and the event that fires it.
struct GlControlAction {
    ObjectRef target;
    int32_t event = 0;
};

class GlControl : public Object {
public:
    using ActionCallback = std::function<void(GlControl& control, int32_t event)>;

    // The kind registered for GL controls, -1 before registration.
    static ObjectKind RegisteredKind() noexcept;
    static void RegisterKind(ObjectKind kind) noexcept;

    GlControl() = default;
    ~GlControl() override;

    ObjectKind GetKind() const override;
    String GetClassName() const override;
    String GetDescription() const override;
    bool SetDescription(const String& description) override;

    virtual bool AcceptsHover() const;
    virtual bool ShowsHover() const;
    virtual bool IsMovable() const;
    virtual bool TracksDrag() const;
    virtual bool IsHandled() const;
    virtual void SetText(const String& text);
    virtual String GetText() const;
    virtual int32_t GetExtent(float size[2]) const;
    virtual void DrawControl(ViewportDrawContext& context);
    virtual int32_t Drag(float x, float y);

    // Start values: the event, dock 0, align 3, text align 3, position
    // (0, 0), size (-1, -1), pick frame -1, visible, visible when disabled,
    // autohover and handled on, not movable; no actions, text or description.
    void Reset(int32_t event);

    Array<GlControlAction>& Actions() { return actions_; }
    ActionCallback& Callback() { return callback_; }
    void SetAutohover(uint8_t value) { autohover_ = value; }
    void SetMovable(uint8_t value) { movable_ = value; }
    void SetHandled(uint8_t value) { handled_ = value; }

    int32_t event = 0;
    int32_t dock = 0;
    int32_t align = 3;
    int32_t textAlign = 3;
    float position[2] = {0.0f, 0.0f};
    float size[2] = {-1.0f, -1.0f};
    float limits[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t pickFrame = -1;
    uint8_t visible = 1;
    uint8_t visibleDisabled = 1;
    uint8_t state = 0;

protected:
    uint8_t autohover_ = 1;
    uint8_t movable_ = 0;
    uint8_t handled_ = 1;
    // Released last declared first: description, text, callback, actions.
    Array<GlControlAction> actions_;
    ActionCallback callback_;
    String text_;
    String description_;
};

}  // namespace mireo
