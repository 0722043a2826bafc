#include "shading/ShadingPoint.h"

#include "kernel/PluginTextureFunctions.h"
#include "core/object/TextureProjection.h"

namespace mireo {

void ShadingPoint::GetLocalPoint(float out[3]) const
{
    if ((flags & kLocalPointValid) != 0) {
        out[0] = localPoint[0];
        out[1] = localPoint[1];
        out[2] = localPoint[2];
        return;
    }
    double local[3] = {position[0], position[1], position[2]};
    if (modelFrame != nullptr) {
        modelFrame->ToLocal(local, position);
    }
    out[0] = float(local[0]);
    out[1] = float(local[1]);
    out[2] = float(local[2]);
}

void ShadingPoint::GetTextureUV(float out[2], const TextureProjection& record, int32_t code,
                                const void* footprint) const
{
    (void)code;
    (void)footprint;
    const TextureProjection* used = &record;
    if (projections != nullptr && uint32_t(record.projectionIndex) < projections->Count()) {
        const TextureProjection& entry = (*projections)[uint32_t(record.projectionIndex)];
        if (entry.GetProjectionCode() != 0) {
            used = &entry;
        }
    }
    if (used->GetProjectionCode() == kProjectionUV) {
        if (uvChannels != nullptr && used->uvChannel < uvChannelCount) {
            out[0] = uvChannels[used->uvChannel][0];
            out[1] = uvChannels[used->uvChannel][1];
        } else {
            out[0] = 0.0f;
            out[1] = 0.0f;
        }
        return;
    }
    float local[3];
    GetLocalPoint(local);
    out[0] = local[0];
    out[1] = local[1];
}

int32_t ShadingPoint::PrepareUVChannel(int32_t code, int32_t projectionIndex)
{
    (void)projectionIndex;
    uvFrameCode = code;
    return uvFrameCode;
}

namespace {

PluginVector3 PluginPosition(const ShadingPoint& point)
{
    return {float(point.position[0]), float(point.position[1]), float(point.position[2])};
}

PluginVector3 PluginNormal(const ShadingPoint& point)
{
    return {point.normal[0], point.normal[1], point.normal[2]};
}

PluginVector2 PluginUV(const ShadingPoint& point)
{
    TextureProjection record;
    record.SetProjectionCode(ShadingPoint::kProjectionUV);
    record.projectionIndex = -1;
    float uv[2];
    point.GetTextureUV(uv, record, 0, nullptr);
    return {uv[0], uv[1]};
}

void PluginDerivatives(const ShadingPoint& point, float du[3], float dv[3])
{
    for (int i = 0; i < 3; ++i) {
        du[i] = point.dpdu[i];
        dv[i] = point.dpdv[i];
    }
}

void PluginTangentFrame(const ShadingPoint& point, float tangent[3], float bitangent[3])
{
    for (int i = 0; i < 3; ++i) {
        tangent[i] = point.uvFrame[0] * point.dpdu[i] + point.uvFrame[1] * point.dpdv[i];
    }
    Frame::Cross(bitangent, point.normal, tangent);
}

constexpr PluginShadingPointAccess kPluginAccess = {
    &PluginPosition, &PluginNormal, &PluginUV, &PluginDerivatives, &PluginTangentFrame,
};

}  // namespace

void ShadingPoint::InstallPluginAccess()
{
    // Once: render threads read the table while textures are made.
    static const bool installed = (PluginTextureFunctions::SetShadingPointAccess(&kPluginAccess), true);
    (void)installed;
}

}  // namespace mireo
