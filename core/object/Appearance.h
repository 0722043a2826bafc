#pragma once
// The appearance of a surface (kind 14): its material, emittance, medium,
// three surface modifiers and a dirt map, the render settings, a room name,
// a description and a small preview. Before a render it prepares render
// copies of its children, which engines read; the scene releases them after
// the render.

#include <cstdint>

#include "core/foundation/String.h"
#include "core/object/Object.h"
#include "core/object/StaticDefault.h"
#include "core/object/PixelImage.h"

namespace mireo {

struct ShadingPoint;

// Seven Booleans in child-index order.
struct AppearancePartSelection {
    bool parts[7] = {false, false, false, false, false, false, false};
    bool operator[](uint32_t i) const { return i < 7 && parts[i]; }
};

class Appearance : public Object {
public:
    // "Default" of the three 16-bit settings.
    static constexpr uint16_t kDefault = 65535;
    static constexpr uint32_t kChildCount = 7;
    // Feature bits of GetFeatureMask.
    enum Feature : uint32_t {
        kFeatureAcceptance = 1,
        kFeatureShapeModifier = 2,
        kFeatureEmittance = 4,
        kFeatureMedium = 8,
        kFeatureShadowCatcher = 16,
        kFeaturePassThrough = 32,
        kFeatureRepaintable = 64,
    };

    Appearance();
    ~Appearance() override;

    ObjectKind GetKind() const override { return KindAppearance; }
    String GetDescription() const override;
    // The text, or none for an empty text; the revision stays.
    bool SetDescription(const String& description) override;

    // Children: Material, Emittance, Medium, Acceptance Modifier,
    // Intersection Modifier, Shape Modifier, Dirt Map.
    uint32_t GetChildCount() const override { return kChildCount; }
    uint32_t GetAllChildCount() const override { return kChildCount; }
    const ObjectRef* GetChildSlotConst(uint32_t index) const override;
    ObjectRef* GetChildSlot(uint32_t index) override;
    // The child's name, or its kind's null object's; index 6 is "./Dirt Map/"
    // and the texture's name.
    String GetChildName(uint32_t index) const override;
    ObjectKind GetChildKind(uint32_t index) const override;
    // The slot is chosen by the object's kind; the name is not read.
    ObjectRef* SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind kind) override;
    // Label, revision, deep clones of the children, settings and texts; no
    // render copies.
    void Clone(ObjectRef& out) const override;

    // Parameters and the editor group "General".
    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    int32_t GetParameterType(const String& name, ObjectStack* stack) override;
    StringArray GetParameterOptions(const String& name, ObjectStack* stack) override;
    uint32_t GetUiGroupCount() const override { return 1; }
    String GetUiGroupName(uint32_t group) const override;
    uint32_t GetUiGroupSize(uint32_t group) const override { return group == 0 ? 11 : 0; }
    UiItemFlags GetUiItemFlags(uint32_t group, uint32_t entry) const override;
    String GetUiItemName(uint32_t group, uint32_t entry) const override;

    // Releases children and render copies, sets every setting to its
    // default, frees the texts and the preview; the label stays.
    void Reset();
    // Children chosen by the selection become duplicates of the source's;
    // the others are emptied.
    void CopyParts(const Appearance& source, const AppearancePartSelection& selection);
    // The render settings and the room name of another appearance.
    void CopySettings(const Appearance& source);
    // The child the editors show, by kind; false for other kinds.
    bool SetSelectedPart(ObjectKind kind);
    // The texture the viewport draws for the selected part, and its usage code.
    const ObjectRef* GetSelectedPartTexture(int32_t* usage) const;
    // Files of the material, the emittance and the medium.
    StringArray GetReferencedFiles() const;
    // Label, one more revision, the children and render copies (shared),
    // every setting, the texts and the preview.
    Appearance& Assign(const Appearance& source);
    // The same, except that this appearance's render copies, prepared flag,
    // selected part and scene index stay (undo restores an appearance while
    // its render copies may be in use).
    Appearance& CopyAssign(const Appearance& source);

    // Render preparation: render copies of the children, the usable render
    // material, the emitter, the interior medium of two-sided objects.
    // ambientScale -1 when the engine has none; request goes to the BSDF;
    // keep uses the render material the caller put in place.
    void PrepareForRender(float ambientScale, uint32_t request, bool keep);
    // Releases the render copies; with all the render material too.
    void ReleaseRenderData(bool all);
    void ReleaseRenderCopies(bool all) { ReleaseRenderData(all); }
    // The dirt amount at a hit.
    float EvaluateDirt(const float direction[3], const ShadingPoint& point) const;
    uint32_t GetFeatureMask(const AppearancePartSelection& selection) const;
    static uint32_t FeatureMaskToDisplayFlags(uint32_t mask);

    // The room names the "Room" parameter offers (after "Default").
    static StringArray& RoomNameList();

    ObjectRef material;
    ObjectRef emittance;
    ObjectRef medium;
    ObjectRef acceptanceModifier;
    ObjectRef intersectionModifier;
    ObjectRef shapeModifier;
    // Render-time copies.
    ObjectRef renderMaterial;
    ObjectRef renderEmittance;
    ObjectRef renderMedium;
    ObjectRef renderAcceptanceModifier;
    ObjectRef renderIntersectionModifier;
    ObjectRef renderShapeModifier;
    ObjectRef dirtMap;
    float dirt = 1.0f;
    float ambientLevel = 1.0f;
    float perceptualLevel = 1.0f;
    float emitterAccuracy = 1.0f;
    uint16_t minBlurredSubdivs = kDefault;
    uint16_t maxBlurredSubdivs = kDefault;
    uint16_t emitterMinRays = 8;
    uint16_t emitterMaxRays = 100;
    uint16_t tracingDepth = kDefault;
    uint8_t twoSided = 1;
    uint8_t shadowCatcher = 0;
    uint8_t passiveEmitter = 0;
    uint8_t ambientEmitter = 0;
    uint8_t globalPhotons = 1;
    uint8_t causticPhotons = 1;
    uint8_t activeDirt = 0;
    // "Repaintable": the clay override's repaint mode changes this appearance.
    uint8_t repaintable = 0;
    // The repaint identifier of the material (0: none).
    uint32_t repaintId = 0;
    // Set once PrepareForRender has finished.
    uint8_t prepared = 0;
    uint8_t selectedPart = 0;
    // Position among the scene's appearances at the last preparation.
    uint32_t proxyIndex = 0;
    // Empty: none ("Default" for the room).
    String room;
    String description;
    RgbPixelBuffer preview;

private:
    void SetDefaults();
    // Sets every slot from a source; with deep each child is cloned.
    void ReleaseChildren();
};

// Stands in for an empty appearance reference.
inline Appearance& SharedDefaultAppearance()
{
    return SharedDefaultSlot<Appearance, DefaultRank::SharedDefaultAppearance>::Get();
}
template <>
struct SharedDefaultOf<Appearance> {
    static Appearance& Get() { return SharedDefaultAppearance(); }
};

}  // namespace mireo
