#pragma once
// The render-time evaluator of a Template Texture: computes the texture-space
// point of each evaluation, fills a TextureContext and calls the plug-in's
// texture template, whose RGB answer becomes a Spectrum. Evaluators made
// from one texture share its template object through the handle.

#include <cstdint>

#include "core/runtime/TemplateHandle.h"
#include "core/runtime/TextureTemplate.h"
#include "shading/ProceduralEvaluator.h"

namespace mireo {

class TemplateTextureEvaluator : public ProceduralEvaluator {
public:
    static constexpr uint32_t kEvaluatorType = 10000;

    TemplateTextureEvaluator();
    // Settings copied; the handle is not shared (see ShareHandle).
    TemplateTextureEvaluator(const TemplateTextureEvaluator& other);
    TemplateTextureEvaluator& operator=(const TemplateTextureEvaluator&) = delete;
    // Gives up its hold on the handle (the last holder destroys the template).
    ~TemplateTextureEvaluator() override;

    RefCounted* Duplicate() const override { return nullptr; }
    void GetAverageColor(Spectrum& out) const override { out.Fill(0.5f); }
    void GetBrightestColor(Spectrum& out) const override { out.Fill(1.0f); }
    float GetAverageScalar() const override { return 0.5f; }
    uint32_t GetEvaluatorType() const override { return kEvaluatorType; }
    bool IsZero() const override { return false; }
    bool IsConstant() const override { return false; }

    void EvaluateColorAt(float u, float v, float w, Spectrum& out, uint32_t code,
                         const TextureProjectionArray* projections) const override;
    void EvaluateColor(const float direction[3], const ShadingPoint& point, Spectrum& out,
                       uint32_t code) const override;
    void EvaluateNormal(float out[3], const ShadingPoint& point, uint32_t code) const override;
    float EvaluateScalarAtUV(const float uv[2], const float point[3], uint32_t code,
                             const TextureProjectionArray* projections) const override;
    float EvaluateScalarAt(float u, float v, float w, uint32_t code,
                           const TextureProjectionArray* projections) const override;
    float EvaluateScalar(const float direction[3], const ShadingPoint& point, uint32_t code) const override;
    void EvaluateVectorAt(float out[3], float u, float v, float w, uint32_t code,
                          const TextureProjectionArray* projections) const override;
    void EvaluateVector(float out[3], const float direction[3], const ShadingPoint& point,
                        uint32_t code) const override;

    // The plug-in's template, or the host's default when there is no handle.
    const TextureTemplate& GetTemplate() const;
    static const TextureTemplate& DefaultTemplate();
    TemplateHandle* GetHandle() const { return handle_; }
    // Holds the handle (one more holder) and releases the previous one.
    void ShareHandle(TemplateHandle* handle);
    // Takes over a new handle (already counting this holder).
    void AdoptHandle(TemplateHandle* handle);
    // Copies every setting (not the handle).
    void CopySettings(const TemplateTextureEvaluator& source);

private:
    const TextureTemplate* PluginTemplate() const
    {
        return handle_ != nullptr ? static_cast<const TextureTemplate*>(handle_->Get()) : nullptr;
    }
    // The vector from EvaluateVector, else from EvaluateColor.
    void CallVector(float out[3], const float* direction, const ShadingPoint* shadingPoint, const float* uv,
                    const float point[3]) const;

    TemplateHandle* handle_ = nullptr;
};

}  // namespace mireo
