#include "core/object/GlControl.h"

namespace mireo {

namespace {
ObjectKind registeredKind = -1;
}  // namespace

ObjectKind GlControl::RegisteredKind() noexcept { return registeredKind; }
void GlControl::RegisterKind(ObjectKind kind) noexcept { registeredKind = kind; }

GlControl::~GlControl() = default;

ObjectKind GlControl::GetKind() const { return registeredKind; }
String GlControl::GetClassName() const { return String("GL Control"); }
String GlControl::GetDescription() const { return description_; }

bool GlControl::SetDescription(const String& description)
{
    description_.Assign(description);
    return true;
}

bool GlControl::AcceptsHover() const { return autohover_ != 0; }
bool GlControl::ShowsHover() const { return autohover_ != 0; }
bool GlControl::IsMovable() const { return movable_ != 0; }
bool GlControl::TracksDrag() const { return false; }
bool GlControl::IsHandled() const { return handled_ != 0; }
void GlControl::SetText(const String& text) { text_.Assign(text); }
String GlControl::GetText() const { return text_; }
int32_t GlControl::GetExtent(float*) const { return 0; }
void GlControl::DrawControl(ViewportDrawContext&) {}
int32_t GlControl::Drag(float, float) { return 0; }

void GlControl::Reset(int32_t newEvent)
{
    event = newEvent;
    dock = 0;
    align = 3;
    textAlign = 3;
    position[0] = position[1] = 0.0f;
    size[0] = size[1] = -1.0f;
    for (float& limit : limits) limit = 0.0f;
    pickFrame = -1;
    visible = 1;
    visibleDisabled = 1;
    state = 0;
    autohover_ = 1;
    movable_ = 0;
    handled_ = 1;
    actions_.Destroy();
    text_.AssignText(nullptr);
    description_.AssignText(nullptr);
}

}  // namespace mireo
