#include "core/runtime/PluginTextureFunctions.h"

namespace mireo {

namespace {

const PluginShadingPointAccess* shadingAccess = nullptr;

// The context's shading point when it can be read, else null. A plug-in
// may pass no context at all: it then reads as an empty one.
const ShadingPoint* ReadableShadingPoint(const TextureContext* context)
{
    return shadingAccess != nullptr && context != nullptr ? context->shadingPoint : nullptr;
}

PluginVector3 FromFloats(const float* values, PluginVector3 fallback)
{
    return values != nullptr ? PluginVector3{values[0], values[1], values[2]} : fallback;
}

void Store(float out[3], float x, float y, float z)
{
    if (out == nullptr) {
        return;
    }
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

PluginVector3 GetTexturePoint(const TextureContext* context)
{
    return FromFloats(context != nullptr ? context->point : nullptr, {0.0f, 0.0f, 0.0f});
}

PluginVector3 GetPosition(const TextureContext* context)
{
    if (const ShadingPoint* point = ReadableShadingPoint(context)) {
        return shadingAccess->position(*point);
    }
    return GetTexturePoint(context);
}

PluginVector3 GetNormal(const TextureContext* context)
{
    if (const ShadingPoint* point = ReadableShadingPoint(context)) {
        return shadingAccess->normal(*point);
    }
    return {0.0f, 0.0f, 1.0f};
}

PluginVector2 GetUV(const TextureContext* context)
{
    if (const ShadingPoint* point = ReadableShadingPoint(context)) {
        return shadingAccess->uv(*point);
    }
    return context != nullptr && context->uv != nullptr ? PluginVector2{context->uv[0], context->uv[1]}
                                                        : PluginVector2{0.0f, 0.0f};
}

void GetDerivatives(const TextureContext* context, float du[3], float dv[3])
{
    const ShadingPoint* point = ReadableShadingPoint(context);
    if (point != nullptr && du != nullptr && dv != nullptr) {
        shadingAccess->derivatives(*point, du, dv);
        return;
    }
    Store(du, 1.0f, 0.0f, 0.0f);
    Store(dv, 0.0f, 1.0f, 0.0f);
}

void GetTangentFrame(const TextureContext* context, float tangent[3], float bitangent[3])
{
    const ShadingPoint* point = ReadableShadingPoint(context);
    if (point != nullptr && tangent != nullptr && bitangent != nullptr) {
        shadingAccess->tangentFrame(*point, tangent, bitangent);
        return;
    }
    Store(tangent, 1.0f, 0.0f, 0.0f);
    Store(bitangent, 0.0f, 1.0f, 0.0f);
}

void SetResult(const TextureContext* context, float x, float y, float z)
{
    if (context != nullptr && context->result != nullptr) {
        Store(context->result, x, y, z);
    }
}

constexpr PluginTextureFunctions kFunctions = {
    &GetTexturePoint, &GetPosition, &GetNormal, &GetUV,     &GetDerivatives,
    &GetTangentFrame, &SetResult,   &SetResult, &SetResult,
};

}  // namespace

const PluginTextureFunctions& PluginTextureFunctions::Get()
{
    return kFunctions;
}

void PluginTextureFunctions::SetShadingPointAccess(const PluginShadingPointAccess* access)
{
    shadingAccess = access;
}

}  // namespace mireo
