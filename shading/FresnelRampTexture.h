#pragma once
// The "Fresnel Ramp Texture": a colour by the angle to the surface normal,
// from an analytic ramp or an editable curve table. The curve commands
// ("Edit Gray Curve", "Edit RGB Curves", "Delete Curve") and the list
// parameters read and write the table as packed entries, 16-bit levels or
// reals per channel.

#include "core/object/TextureObject.h"
#include "shading/FresnelRampEvaluator.h"

namespace mireo {

class FresnelRampTexture : public TextureObject {
public:
    static constexpr const char* kClassName = "Fresnel Ramp Texture";
    static constexpr const char* kRevision = "$Revision: 1641 $";

    FresnelRampTexture() = default;
    ~FresnelRampTexture() override;

    String GetClassName() const override { return String(kClassName); }
    String GetRevision() const override { return String(kRevision); }
    void Clone(ObjectRef& out) const override;

    StringArray GetMessageNames(ObjectStack* stack) override;
    bool Message(const String& text, ObjectStack* stack) override;
    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    int32_t GetParameterType(const String& name, ObjectStack* stack) override;
    StringArray GetParameterOptions(const String& name, ObjectStack* stack) override;
    bool GetParameterRange(const String& name, float& minimum, float& maximum, float& step,
                           ObjectStack* stack) override;

    uint32_t GetUiGroupCount() const override { return 1; }
    String GetUiGroupName(uint32_t group) const override;
    uint32_t GetUiGroupSize(uint32_t group) const override;
    UiItemFlags GetUiItemFlags(uint32_t group, uint32_t entry) const override;
    String GetUiItemName(uint32_t group, uint32_t entry) const override;

    const TextureEvaluator* GetEvaluatorConst() const override { return &evaluator_; }
    TextureEvaluator* GetEvaluator() override { return &evaluator_; }
    bool SetFromEvaluator(const TextureEvaluator& evaluator) override;
    TextureEvaluator* CreateEvaluator() const override;

    const FresnelRampEvaluator& Evaluator() const { return evaluator_; }

private:
    bool GetCurveParameter(const String& name, Variant& value);
    // 1 taken, 0 refused, -1 not a curve name.
    int SetCurveParameter(const String& name, const Variant& value);
    // The 91-entry tabulation of the current ramp in the scratch list.
    void Tabulate();

    FresnelRampEvaluator evaluator_;
    // Lists handed out by reads of the curve parameters.
    Array<uint32_t> scratchEntries_;
    Array<float> scratchReals_;
};

}  // namespace mireo
