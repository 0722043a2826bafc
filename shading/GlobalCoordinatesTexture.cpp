#include "shading/GlobalCoordinatesTexture.h"

#include "core/object/SharedNullObjects.h"

namespace mireo {

GlobalCoordinatesTexture::~GlobalCoordinatesTexture() = default;

String GlobalCoordinatesTexture::GetClassName() const { return String(kClassName); }

bool GlobalCoordinatesTexture::GetParameter(const String& name, Variant& value, ObjectStack* stack)
{
    if (!wrapped_) {
        return SharedNullTexture().GetParameter(name, value, stack);
    }
    return wrapped_->GetParameter(name, value, stack);
}

bool GlobalCoordinatesTexture::SetParameter(const String& name, const Variant& value, ObjectStack* stack)
{
    if (!wrapped_) {
        wrapped_.InitNew(new TextureObject());
    }
    return wrapped_->SetParameter(name, value, stack);
}

uint32_t GlobalCoordinatesTexture::GetUiGroupCount() const { return 1; }

String GlobalCoordinatesTexture::GetUiGroupName(uint32_t group) const
{
    return group == 0 ? String("Global Operation") : String();
}

uint32_t GlobalCoordinatesTexture::GetUiGroupSize(uint32_t group) const { return group == 0 ? 1 : 0; }

Object::UiItemFlags GlobalCoordinatesTexture::GetUiItemFlags(uint32_t group, uint32_t entry) const
{
    if (group == 0 && entry == 0) {
        return UiItemFlags{1, 0};
    }
    return UiItemFlags{};
}

String GlobalCoordinatesTexture::GetUiItemName(uint32_t group, uint32_t entry) const
{
    return group == 0 && entry == 0 ? String("Complement") : String();
}

}  // namespace mireo
