#pragma once
// The "Gradient Texture": a periodic ramp of two colours along a direction,
// with "Direction X", "Direction Y" and "Direction Z" as its own parameters.

#include "shading/GradientEvaluator.h"
#include "shading/ProceduralTexture.h"

namespace mireo {

class GradientTexture : public ProceduralTexture {
public:
    static constexpr const char* kClassName = "Gradient Texture";
    static constexpr const char* kRevision = "$Revision: 1326 $";

    GradientTexture() = default;
    ~GradientTexture() override;

    String GetClassName() const override;
    String GetRevision() const override;
    void Clone(ObjectRef& out) const override;

    ProceduralTextureEvaluator& Evaluator() override { return evaluator_; }
    const ProceduralTextureEvaluator& Evaluator() const override { return evaluator_; }

protected:
    const char* OptionsGroupName() const override { return "Gradient Options"; }
    void AppendPatternNames(StringArray& out) const override;
    // Any other name beginning with "Direction " is refused without asking
    // the groups; the components take any value that converts to a number.
    int GetPatternParameter(const String& name, Variant& value) const override;
    int SetPatternParameter(const String& name, const Variant& value) override;

private:
    GradientEvaluator evaluator_;
};

}  // namespace mireo
