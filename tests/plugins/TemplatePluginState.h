#pragma once
// What the template test plug-ins record of the host's calls, and the knobs
// the tests turn before the host makes an object; read and set through the
// library's GetTemplatePluginState export.

#include <cstdint>

namespace mireo {
class BSDF;
struct RayState;
struct PluginTextureFunctions;
struct ShadingPoint;
}  // namespace mireo

struct TemplatePluginState {
    const mireo::PluginTextureFunctions* functions = nullptr;
    // Template objects alive, and how many the host gave back with Destroy.
    int32_t liveObjects = 0;
    int32_t destroyCalls = 0;
    // The component count that new objects answer.
    uint32_t componentCount = 3;

    // The last texture evaluation: which operation (1 colour, 2 normal,
    // 3 vector), what the context held.
    int32_t lastTextureCall = 0;
    float direction[3] = {0.0f, 0.0f, 0.0f};
    const mireo::ShadingPoint* shadingPoint = nullptr;
    bool hadUV = false;
    float uv[2] = {0.0f, 0.0f};
    float point[3] = {0.0f, 0.0f, 0.0f};
    float resultBefore[3] = {0.0f, 0.0f, 0.0f};
    const void* evaluator = nullptr;

    // The last scattering call.
    mireo::RayState* query = nullptr;
    const float* wo = nullptr;
    const mireo::ShadingPoint* scatterPoint = nullptr;
    float* scatterDirection = nullptr;
    void* scatterResult = nullptr;
    const mireo::BSDF* bsdf = nullptr;
    int32_t sampledComponent = -2;
    // What GetTexture gave for role 2 during the last Evaluate.
    const void* roleTwoEvaluator = nullptr;

    // The last values the setters received.
    int32_t setCalls = 0;
    bool lastBoolean = false;
    char lastText[64] = {};
    float lastColor[3] = {0.0f, 0.0f, 0.0f};
    void* lastPointer = nullptr;
};
