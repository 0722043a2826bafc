#pragma once
// What a texture plug-in reads its inputs through: the texture context that
// the Template Texture fills for each evaluation, and the one static table
// of accessors that every plug-in exporting SetPluginTextureFunctions
// receives. Fixed layouts: they cross the plug-in boundary.

#include <cstdint>

namespace mireo {

struct ShadingPoint;

struct PluginVector2 {
    float x, y;
};
struct PluginVector3 {
    float x, y, z;
};

// One evaluation of a texture template (48 bytes).
struct TextureContext {
    // The evaluation's direction; (0, 0, 1) when it has none.
    const float* direction;
    // The hit being shaded; null for evaluations at given coordinates.
    const ShadingPoint* shadingPoint;
    // The coordinates of an evaluation at given coordinates, else null.
    const float* uv;
    // The texture-space point.
    const float* point;
    // Where the plug-in writes its answer.
    float* result;
    // The Template Texture's evaluator that made the call.
    const void* evaluator;
};
static_assert(sizeof(TextureContext) == 48, "the plug-in context layout is fixed");

// Reads of a shading point, installed by the layer that owns shading points.
// Until then a context's shading point is not read.
struct PluginShadingPointAccess {
    PluginVector3 (*position)(const ShadingPoint& point);
    PluginVector3 (*normal)(const ShadingPoint& point);
    // The coordinates for the default UV record (UV projection, channel 0).
    PluginVector2 (*uv)(const ShadingPoint& point);
    void (*derivatives)(const ShadingPoint& point, float du[3], float dv[3]);
    void (*tangentFrame)(const ShadingPoint& point, float tangent[3], float bitangent[3]);
};

struct PluginTextureFunctions {
    PluginVector3 (*GetTexturePoint)(const TextureContext* context);
    PluginVector3 (*GetPosition)(const TextureContext* context);
    PluginVector3 (*GetNormal)(const TextureContext* context);
    PluginVector2 (*GetUV)(const TextureContext* context);
    void (*GetDerivatives)(const TextureContext* context, float du[3], float dv[3]);
    void (*GetTangentFrame)(const TextureContext* context, float tangent[3], float bitangent[3]);
    void (*SetResult0)(const TextureContext* context, float x, float y, float z);
    void (*SetResult1)(const TextureContext* context, float x, float y, float z);
    void (*SetResult2)(const TextureContext* context, float x, float y, float z);

    // The table of the system; it never changes.
    static const PluginTextureFunctions& Get();
    // Installed once, before the first evaluation.
    static void SetShadingPointAccess(const PluginShadingPointAccess* access);
};

}  // namespace mireo
