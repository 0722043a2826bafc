#pragma once
// Clip Mapping: cuts holes into a surface with a texture linked under
// "./Texture/". A hit counts only where the texture's value is greater than
// "Threshold"; in "Soft" mode every hit counts and the value becomes the
// surface's opacity, realised as the render material's alpha map. The old
// class name "Alpha Mapping" creates one too.

#include "core/object/AcceptanceModifier.h"

namespace mireo {

class ClipMapping : public AcceptanceModifier {
public:
    static constexpr const char* kClassName = "Clip Mapping";
    static constexpr const char* kRevision = "$Revision: 1092 $";
    // Editor flags of the entries.
    static constexpr uint32_t kLinkFlags = 514;
    static constexpr uint32_t kThresholdFlags = 33;
    static constexpr uint32_t kThresholdSoftFlags = 37;
    static constexpr uint32_t kSoftFlags = 1;

    ClipMapping() = default;
    ~ClipMapping() override;

    String GetClassName() const override;
    String GetRevision() const override;
    bool IsEmpty() const override;
    void Clone(ObjectRef& out) const override;

    uint32_t GetChildCount() const override;
    const ObjectRef* GetChildSlotConst(uint32_t index) const override;
    String GetChildName(uint32_t index) const override;
    ObjectRef* SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind kind) override;
    StringArray GetMessageNames(ObjectStack* stack) override;
    bool Message(const String& text, ObjectStack* stack) override;

    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;

    uint32_t GetUiGroupCount() const override;
    String GetUiGroupName(uint32_t group) const override;
    uint32_t GetUiGroupSize(uint32_t group) const override;
    UiItemFlags GetUiItemFlags(uint32_t group, uint32_t entry) const override;
    String GetUiItemName(uint32_t group, uint32_t entry) const override;

    using AcceptanceModifier::AcceptHit;
    using AcceptanceModifier::GetOpacity;
    bool AcceptsAllHits() const override;
    bool AcceptHit(const ShadingPoint& point) const override;
    float GetOpacity(const ShadingPoint& point) const override;
    bool PrepareMaterial(ObjectRef* renderMaterial) override;
    bool PrepareBSDF(BSDF& bsdf) override;
    uint32_t GetTextureLinkCount() const override;
    ObjectRef* GetTextureLink(uint32_t index) override;

    ObjectRef texture;
    float threshold = 0.5f;
    uint8_t soft = 0;

private:
    // True when the hard test never rejects a hit.
    bool NeverClips() const;
};

}  // namespace mireo
