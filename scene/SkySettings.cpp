#include "scene/SkySettings.h"

#include <new>

namespace mireo {

namespace {

// Replaces a held child by its own clone; an empty clone empties the slot.
void ReplaceByClone(ObjectRef& slot)
{
    if (slot) {
        ObjectRef clone;
        slot->Clone(clone);
        slot = std::move(clone);
    }
}

}  // namespace

SkySettings::~SkySettings() = default;

ObjectKind SkySettings::GetKind() const { return KindSkySettings; }

String SkySettings::GetClassName() const { return String("Sky Settings"); }

uint32_t SkySettings::GetChildCount() const { return sunLights_.Count() + 2; }

ObjectRef* SkySettings::GetChildSlot(uint32_t index)
{
    const uint32_t lights = sunLights_.Count();
    if (index < lights) {
        return &sunLights_[index];
    }
    if (index == lights) {
        return &globalSettings_;
    }
    return index == lights + 1 ? &display_ : nullptr;
}

void SkySettings::Clone(ObjectRef& out) const
{
    auto* copy = new (std::nothrow) SkySettings(*this);
    if (copy != nullptr) {
        for (ObjectRef& light : copy->sunLights_) {
            ReplaceByClone(light);
        }
        ReplaceByClone(copy->globalSettings_);
        ReplaceByClone(copy->display_);
    }
    out.ResetNew(copy);
}

ObjectRef* SkySettings::SetChildByName(const String&, const ObjectRef& child, ObjectKind)
{
    switch (Object::ObjectInSlot(child).GetKind()) {
    case KindLight:
        if (!sunLights_.Append(child)) {
            return nullptr;
        }
        return &sunLights_[sunLights_.Count() - 1];
    case KindGlobalSettings:
        globalSettings_ = child;
        return &globalSettings_;
    case KindDisplay:
        display_ = child;
        return &display_;
    default:
        return nullptr;
    }
}

}  // namespace mireo
