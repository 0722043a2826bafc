#include "shading/TemplateTextureEvaluator.h"

#include <new>

#include "core/object/ShadingPoint.h"

namespace mireo {

namespace {

constexpr float kNoDirection[3] = {0.0f, 0.0f, 1.0f};

float Mean(const float values[3])
{
    return (values[0] + values[1] + values[2]) / 3.0f;
}

}  // namespace

TemplateTextureEvaluator::TemplateTextureEvaluator()
{
    coordinates.SetProjectionCode(1);
}

TemplateTextureEvaluator::TemplateTextureEvaluator(const TemplateTextureEvaluator& other)
    : ProceduralEvaluator(other)
{
}

TemplateTextureEvaluator::~TemplateTextureEvaluator()
{
    if (handle_ != nullptr) {
        handle_->ReleaseFromModule();
    }
}

const TextureTemplate& TemplateTextureEvaluator::DefaultTemplate()
{
    // Never destroyed: textures may outlive static destruction.
    alignas(TextureTemplate) static unsigned char storage[sizeof(TextureTemplate)];
    static const TextureTemplate* object = ::new (storage) TextureTemplate();
    return *object;
}

const TextureTemplate& TemplateTextureEvaluator::GetTemplate() const
{
    const TextureTemplate* object = PluginTemplate();
    return object != nullptr ? *object : DefaultTemplate();
}

void TemplateTextureEvaluator::ShareHandle(TemplateHandle* handle)
{
    if (handle != nullptr) {
        handle->AddHolder();
    }
    AdoptHandle(handle);
}

void TemplateTextureEvaluator::AdoptHandle(TemplateHandle* handle)
{
    TemplateHandle* previous = handle_;
    handle_ = handle;
    if (previous != nullptr) {
        previous->ReleaseFromModule();
    }
}

void TemplateTextureEvaluator::CopySettings(const TemplateTextureEvaluator& source)
{
    coordinates = source.coordinates;
    space = source.space;
    adjustments = source.adjustments;
}

void TemplateTextureEvaluator::EvaluateColorAt(float u, float v, float w, Spectrum& out, uint32_t code,
                                               const TextureProjectionArray* projections) const
{
    (void)code;
    float point[3];
    PointAtCoordinates(point, u, v, w, projections);
    float result[3] = {0.0f, 0.0f, 0.0f};
    if (const TextureTemplate* object = PluginTemplate()) {
        TextureContext context{kNoDirection, nullptr, point, point, result, this};
        object->EvaluateColor(&context);
    }
    out.SetRgb(result[0], result[1], result[2]);
}

void TemplateTextureEvaluator::EvaluateColor(const float direction[3], const ShadingPoint& point, Spectrum& out,
                                             uint32_t code) const
{
    float texturePoint[3];
    PointAt(texturePoint, point, code);
    float result[3] = {0.0f, 0.0f, 0.0f};
    if (const TextureTemplate* object = PluginTemplate()) {
        TextureContext context{direction != nullptr ? direction : kNoDirection, &point, nullptr, texturePoint, result,
                               this};
        object->EvaluateColor(&context);
    }
    out.SetRgb(result[0], result[1], result[2]);
}

void TemplateTextureEvaluator::EvaluateNormal(float out[3], const ShadingPoint& point, uint32_t code) const
{
    if (const TextureTemplate* object = PluginTemplate()) {
        float texturePoint[3];
        PointAt(texturePoint, point, code);
        float result[3] = {0.0f, 0.0f, 1.0f};
        TextureContext context{kNoDirection, &point, nullptr, texturePoint, result, this};
        if (object->EvaluateNormal(&context)) {
            out[0] = result[0];
            out[1] = result[1];
            out[2] = result[2];
            return;
        }
    }
    // Without a normal from the plug-in: the unperturbed normal.
    TextureEvaluator::EvaluateNormal(out, point, code);
}

void TemplateTextureEvaluator::CallVector(float out[3], const float* direction, const ShadingPoint* shadingPoint,
                                          const float* uv, const float point[3]) const
{
    out[0] = out[1] = out[2] = 0.0f;
    const TextureTemplate* object = PluginTemplate();
    if (object == nullptr) {
        return;
    }
    TextureContext context{direction != nullptr ? direction : kNoDirection, shadingPoint, uv, point, out, this};
    if (!object->EvaluateVector(&context)) {
        object->EvaluateColor(&context);
    }
}

void TemplateTextureEvaluator::EvaluateVectorAt(float out[3], float u, float v, float w, uint32_t code,
                                                const TextureProjectionArray* projections) const
{
    (void)code;
    float point[3];
    PointAtCoordinates(point, u, v, w, projections);
    CallVector(out, kNoDirection, nullptr, point, point);
}

void TemplateTextureEvaluator::EvaluateVector(float out[3], const float direction[3], const ShadingPoint& point,
                                              uint32_t code) const
{
    float texturePoint[3];
    PointAt(texturePoint, point, code);
    CallVector(out, direction, &point, nullptr, texturePoint);
}

float TemplateTextureEvaluator::EvaluateScalarAtUV(const float uv[2], const float point[3], uint32_t code,
                                                   const TextureProjectionArray* projections) const
{
    (void)code;
    float texturePoint[3];
    PointAtCoordinates(texturePoint, point[0], point[1], point[2], projections);
    float vector[3];
    CallVector(vector, kNoDirection, nullptr, uv, texturePoint);
    return Mean(vector);
}

float TemplateTextureEvaluator::EvaluateScalarAt(float u, float v, float w, uint32_t code,
                                                 const TextureProjectionArray* projections) const
{
    float vector[3];
    EvaluateVectorAt(vector, u, v, w, code, projections);
    return Mean(vector);
}

float TemplateTextureEvaluator::EvaluateScalar(const float direction[3], const ShadingPoint& point,
                                               uint32_t code) const
{
    float vector[3];
    EvaluateVector(vector, direction, point, code);
    return Mean(vector);
}

}  // namespace mireo
