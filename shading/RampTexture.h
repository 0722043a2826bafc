#pragma once
// The "Ramp Texture": a colour gradient of keys ("Color #i", "Position #i")
// repeating along each unit of the ramp input, with the commands "Add
// Color" and "Remove Colors" and the coordinate settings of the procedural
// textures (default: along local X).

#include "core/object/TextureObject.h"
#include "shading/RampEvaluator.h"

namespace mireo {

class RampTexture : public TextureObject {
public:
    static constexpr const char* kClassName = "Ramp Texture";
    static constexpr const char* kRevision = "$Revision: 756 $";

    RampTexture() = default;
    ~RampTexture() override;

    String GetClassName() const override { return String(kClassName); }
    String GetRevision() const override { return String(kRevision); }
    void Clone(ObjectRef& out) const override;

    StringArray GetMessageNames(ObjectStack* stack) override;
    bool Message(const String& text, ObjectStack* stack) override;
    // Keys by index (a key index past the end extends the keys on a set and
    // is refused on a get), the two commands, then the coordinate settings.
    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    StringArray GetParameterOptions(const String& name, ObjectStack* stack) override;

    // "Ramp Options" (the commands, then each key's colour and position)
    // and "Coordinates".
    uint32_t GetUiGroupCount() const override { return 2; }
    String GetUiGroupName(uint32_t group) const override;
    uint32_t GetUiGroupSize(uint32_t group) const override;
    UiItemFlags GetUiItemFlags(uint32_t group, uint32_t entry) const override;
    String GetUiItemName(uint32_t group, uint32_t entry) const override;

    const TextureEvaluator* GetEvaluatorConst() const override { return &evaluator_; }
    TextureEvaluator* GetEvaluator() override { return &evaluator_; }
    bool SetFromEvaluator(const TextureEvaluator& evaluator) override;
    TextureEvaluator* CreateEvaluator() const override;

    const RampEvaluator& Evaluator() const { return evaluator_; }

private:
    RampEvaluator evaluator_;
};

}  // namespace mireo
