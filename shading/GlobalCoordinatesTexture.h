#pragma once
// "Global Coordinates Texture": the Texture Lab's proxy of the texture it
// edits, showing the one global operation ("Complement") and passing every
// parameter read and write to the wrapped texture. Not a module class.

#include "core/object/ObjectRef.h"
#include "core/object/TextureObject.h"

namespace mireo {

class GlobalCoordinatesTexture : public TextureObject {
public:
    static constexpr const char* kClassName = "Global Coordinates Texture";

    // Wraps texture (may be empty), taking one reference to it.
    explicit GlobalCoordinatesTexture(const ObjectRef& texture = ObjectRef()) : wrapped_(texture) {}
    ~GlobalCoordinatesTexture() override;

    String GetClassName() const override;
    // The wrapped texture's answers; without one, reads answer false and a
    // write first creates an empty texture, which refuses it.
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;

    // One group, "Global Operation", with the entry "Complement".
    uint32_t GetUiGroupCount() const override;
    String GetUiGroupName(uint32_t group) const override;
    uint32_t GetUiGroupSize(uint32_t group) const override;
    UiItemFlags GetUiItemFlags(uint32_t group, uint32_t entry) const override;
    String GetUiItemName(uint32_t group, uint32_t entry) const override;

    const ObjectRef& Wrapped() const { return wrapped_; }

private:
    ObjectRef wrapped_;
};

}  // namespace mireo
