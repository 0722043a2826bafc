#pragma once
// Displacement Mapping: the settings by which the accelerators replace each
// triangle of a mesh by a grid of micro-triangles pushed along the
// interpolated vertex normal by a height texture linked under "./Texture/",
// optionally over smooth curved patches. It answers the shading frame of a
// hit on the displaced surface.

#include "core/object/ShapeModifier.h"

namespace mireo {

class DisplacementMapping : public ShapeModifier {
public:
    static constexpr const char* kClassName = "Displacement Mapping";
    static constexpr const char* kRevision = "$Revision: 1248 $";
    static constexpr uint32_t kLinkFlags = 514;
    static constexpr uint32_t kParameterFlags = 1;
    static constexpr uint32_t kItemFlags = 0x20000800u;
    // Largest subdivision the grids are built with (4096 segments per edge).
    static constexpr int32_t kMaxSubdivision = 12;

    DisplacementMapping() = default;
    ~DisplacementMapping() override;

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
    bool GetParameterRange(const String& name, float& minimum, float& maximum, float& step,
                           ObjectStack* stack) override;

    uint32_t GetUiGroupCount() const override;
    String GetUiGroupName(uint32_t group) const override;
    uint32_t GetUiGroupSize(uint32_t group) const override;
    UiItemFlags GetUiItemFlags(uint32_t group, uint32_t entry) const override;
    String GetUiItemName(uint32_t group, uint32_t entry) const override;

    uint32_t GetTextureLinkCount() const override;
    ObjectRef* GetTextureLink(uint32_t index) override;
    TextureEvaluator* GetDisplacementTexture() const override;
    // scale = Height, offset = -Height x Center; always true.
    bool GetHeightOffset(float& scale, float& offset) const override;
    // 2 to the power Subdivision, the power held to 0..kMaxSubdivision.
    uint32_t GetSubdivisionSegments() const override;
    bool UsesTightBounds() const override { return tightBounds != 0; }
    bool UsesMeshSmoothing() const override { return meshSmoothing != 0; }
    bool UsesNormalSmoothing() const override { return normalSmoothing != 0; }
    bool NeedsTangentFrames() const override { return normalSmoothing != 0; }
    // The frame of the displaced surface at a hit (see DisplacedFrame.h).
    Frame& ModifyFrame(Frame& out, const Shape& shape, uint32_t unused, const SurfaceParameters& at,
                       const Frame& base, const float* point) const override;

    ObjectRef texture;
    float height = 0.02f;  // metres
    float center = 0.5f;
    int32_t subdivision = 2;
    uint8_t meshSmoothing = 0;
    uint8_t normalSmoothing = 1;
    uint8_t tightBounds = 1;
};

}  // namespace mireo
