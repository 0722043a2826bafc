#pragma once
// The "Checker Texture": a three-dimensional checkerboard of two colours.

#include "shading/CheckerEvaluator.h"
#include "shading/ProceduralTexture.h"

namespace mireo {

class CheckerTexture : public ProceduralTexture {
public:
    static constexpr const char* kClassName = "Checker Texture";
    static constexpr const char* kRevision = "$Revision: 1326 $";

    CheckerTexture() = default;
    ~CheckerTexture() override;

    String GetClassName() const override;
    String GetRevision() const override;
    // The label and every setting.
    void Clone(ObjectRef& out) const override;

    ProceduralTextureEvaluator& Evaluator() override { return evaluator_; }
    const ProceduralTextureEvaluator& Evaluator() const override { return evaluator_; }

protected:
    const char* OptionsGroupName() const override { return "Checker Options"; }

private:
    CheckerEvaluator evaluator_;
};

}  // namespace mireo
