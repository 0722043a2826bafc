#pragma once
// The Standard Medium: a participating medium given by absorption and
// scattering colours (texture links), densities (texture links) and
// coefficients, or by the measured spectra of a ".med" coefficient file, with
// one of six phase functions. A subsurface medium is one an appearance makes
// from its material's subsurface settings: it has no links of its own to
// edit and is never cloned.

#include <cstdint>

#include "core/object/MediumObject.h"
#include "core/object/SpectralCurve.h"
#include "shading/MediumDescription.h"

namespace mireo {

struct Frame;
class KernelServices;
class TextureEvaluator;
class TextureProjectionArray;

// A material's subsurface settings: absorption RGB, scatter RGB, then the
// absorption coefficient, the scatter coefficient and the asymmetry.
using SubsurfaceParameters = MediumDescription;

class StandardMedium : public MediumObject {
public:
    static constexpr const char* kClassName = "Standard Medium";
    static constexpr const char* kRevision = "$Revision: 1687 $";
    static constexpr float kMinWavelength = 380.0f;
    static constexpr float kMaxWavelength = 780.0f;
    static constexpr uint32_t kLinkCount = 4;
    enum Link : uint32_t { kAbsorptionColor = 0, kScatterColor = 1, kAbsorptionDensity = 2, kScatterDensity = 3 };

    // A regular medium; the factory labels it with its class name.
    StandardMedium() : StandardMedium(0) {}
    explicit StandardMedium(int32_t subsurface) : subsurfaceScattering(subsurface != 0) {}
    ~StandardMedium() override;

    // The module's factory: a regular medium labelled "Standard Medium".
    static StandardMedium* Create();
    static bool SetKernel(KernelServices* kernel);

    String GetClassName() const override;
    String GetRevision() const override;
    // No interaction at all (GetInteractionFlags 0).
    bool IsEmpty() const override;
    // None for a subsurface medium; textures are cloned, not shared.
    void Clone(ObjectRef& out) const override;

    uint32_t GetChildCount() const override;
    const ObjectRef* GetChildSlotConst(uint32_t index) const override;
    Object* GetChild(uint32_t index) override;
    String GetChildName(uint32_t index) const override;
    ObjectRef* SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind kind) override;
    StringArray GetMessageNames(ObjectStack* stack) override;
    bool Message(const String& text, ObjectStack* stack) override;

    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    StringArray GetParameterOptions(const String& name, ObjectStack* stack) override;
    bool GetParameterRange(const String& name, float& minimum, float& maximum, float& step,
                           ObjectStack* stack) override;

    uint32_t GetUiGroupCount() const override;
    String GetUiGroupName(uint32_t group) const override;
    uint32_t GetUiGroupSize(uint32_t group) const override;
    UiItemFlags GetUiItemFlags(uint32_t group, uint32_t entry) const override;
    String GetUiItemName(uint32_t group, uint32_t entry) const override;

    // Render-time operations (see MediumObject).
    bool Transmittance(const double a[3], const double b[3], RayState& query, Spectrum& out,
                       const GatheredModelEntry* owner) const override;
    uint32_t EvaluateScattering(const float wo[3], const double position[3], RayState& query, const float wi[3],
                                Spectrum& out, const GatheredModelEntry* owner, uint32_t mask) const override;
    bool GetScatteringCoefficient(const float direction[3], const double position[3], RayState& query,
                                  Spectrum& out, const GatheredModelEntry* owner, uint32_t component) const override;
    bool SampleDistance(const RaySegment& segment, RayState& query, double point[3], Spectrum& weight,
                        const GatheredModelEntry* owner) const override;
    bool SampleDirection(const float wo[3], const double position[3], RayState& query, float wi[3],
                         Spectrum& weight, const GatheredModelEntry* owner) const override;
    float DistancePdf(const RaySegment& segment, RayState& query, const GatheredModelEntry* owner) const override;
    float InteractionProbability(const RaySegment& segment, RayState& query,
                                 const GatheredModelEntry* owner) const override;
    float DirectionPdf(const float wo[3], const double position[3], RayState& query, const float wi[3],
                       const GatheredModelEntry* owner, uint8_t reverse) const override;
    float ContinuationProbability(const float direction[3], const double position[3], RayState& query,
                                  const GatheredModelEntry* owner) const override;
    // Sets the two uniformity flags from the links.
    void Prepare() override;
    // A Standard Medium keeps no absorption of the base: refused.
    bool SetAbsorption(float coefficient, const Ref<SpectralFunction>& spectrum) override;
    // 0, 1 (attenuates) or 3 (attenuates and scatters).
    uint32_t GetInteractionFlags() const override;
    bool HasNoEffect() const override { return GetInteractionFlags() == 0; }
    // The located coefficient file, when there is one.
    StringArray GetReferencedFiles() const override;

    // Subsurface media only: the colours become Constant Textures, the
    // densities and curves are cleared, Henyey-Greenstein with the record's
    // asymmetry. False (nothing changed) for a regular medium.
    bool SetSubsurfaceParameters(const SubsurfaceParameters& parameters);
    // False unless a subsurface medium with a non-zero scatter coefficient.
    bool GetSubsurfaceParameters(SubsurfaceParameters& out) const;
    bool IsMaterialMedium() const { return subsurfaceScattering; }
    // The same as SetSubsurfaceParameters (the appearance's name for it).
    bool SetFromMaterial(const MediumDescription& description) { return SetSubsurfaceParameters(description); }
    bool IsMediumEnabled() const { return subsurfaceScattering; }
    const ObjectRef& ColorTexture(uint32_t index) const { return index == 0 ? absorptionColor : scatterColor; }
    const SpectralCurve& AbsorptionCurve() const { return absorptionCurve; }
    const SpectralCurve& ScatteringCurve() const { return scatterCurve; }

    // Reads coefficientFile into the two curves; false (curves unchanged,
    // a log line) when the text is empty or the file cannot be read.
    bool LoadCoefficientFile();
    // The ".med" files of the data folder's "/med/", listed once they exist.
    static const StringArray& ListCoefficientFiles();

    // The coefficient of one set (absorption or scattering) at a world
    // position; false (out untouched) when the set is not defined.
    bool EvaluateCoefficient(bool absorption, const double position[3], const GatheredModelEntry* owner,
                             float time, Spectrum& out) const;

    ObjectRef absorptionColor;
    ObjectRef scatterColor;
    ObjectRef absorptionDensity;
    ObjectRef scatterDensity;
    SpectralCurve absorptionCurve{kMinWavelength, kMaxWavelength};
    SpectralCurve scatterCurve{kMinWavelength, kMaxWavelength};
    float absorptionCoefficient = 1.0f;
    float scatterCoefficient = 1.0f;
    bool userColors = true;
    bool subsurfaceScattering = false;
    bool uniformDensity = true;
    bool uniformColors = true;
    int32_t phaseFunction = 0;
    float asymmetry = 0.0f;
    String coefficientFile;

private:
    ObjectRef* LinkSlot(uint32_t index);
    const ObjectRef& Link(uint32_t index) const;
    // The link whose path the text begins with, or kLinkCount.
    static uint32_t MatchLink(const String& text);
    bool IsDefined(bool absorption) const;
    bool AverageCoefficient(bool absorption, Spectrum& out) const;
    bool Extinction(const double position[3], const GatheredModelEntry* owner, float time, Spectrum& out) const;
    bool AverageExtinction(Spectrum& out) const;
    bool CoefficientTransmittance(bool absorption, const double a[3], const double b[3], double length,
                                  RayState& query, float& jitter, const GatheredModelEntry* owner,
                                  Spectrum& out) const;
    float SurvivalProbability(const double position[3], const GatheredModelEntry* owner, float time,
                              Spectrum* scattering) const;
    bool IsUniform() const { return uniformDensity && uniformColors; }
    void MidpointDepth(const RaySegment& segment, const GatheredModelEntry* owner, float time, Spectrum& depth,
                       Spectrum& last, bool& defined) const;
};

// A new subsurface Standard Medium set from the description, or an empty
// reference when it cannot be made.
void MakeMediumFromMaterial(ObjectRef& out, const MediumDescription& description);

}  // namespace mireo
