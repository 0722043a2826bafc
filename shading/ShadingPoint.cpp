#include "core/object/ShadingPoint.h"

#include "core/runtime/PluginTextureFunctions.h"
#include "core/object/TextureProjection.h"
#include <cmath>

#include "shading/CameraProjector.h"
#include "core/object/Shape.h"
#include "core/object/TextureCoordinates.h"

namespace mireo {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kInverseTwoPi = 0.15915494f;
constexpr float kTwoOverPi = 0.63661975f;

inline uint32_t CodeOf(const TextureProjection& record) { return record.GetProjectionCode(); }

// The code under which a record maps at this hit: the entry's when it has one.
inline uint32_t EffectiveCode(uint32_t own, const TextureProjection* entry)
{
    return entry != nullptr && CodeOf(*entry) != 0 ? CodeOf(*entry) : own;
}

// |sx x sy| of a record's scale pair for its code: UV scales for UV.
inline float ScaleProduct(const TextureProjection& record, uint32_t code)
{
    const float* pair = code == ShadingPoint::kProjectionUV ? record.uvScale : record.spatialScale;
    return std::fabs(pair[0] * pair[1]);
}

inline float SafeFootprint(float k)
{
    return k >= 0.0f && std::isfinite(k) ? k : 0.0f;
}

// The dominant axis (0 X, 1 Y, 2 Z) of a normal and the sign of that component.
inline int DominantAxis(const float n[3], float& sign)
{
    const float ax = std::fabs(n[0]), ay = std::fabs(n[1]), az = std::fabs(n[2]);
    int axis;
    if (ax > ay && ax > az) {
        axis = 0;
    } else if (ax > ay) {
        axis = 2;
    } else if (az < ay) {
        axis = 1;
    } else {
        axis = 2;
    }
    sign = n[axis] >= 0.0f ? 1.0f : -1.0f;
    return axis;
}

inline float Determinant(const Frame& f)
{
    float yz[3];
    Frame::Cross(yz, f.axisY, f.axisZ);
    return Frame::Dot(f.axisX, yz);
}

}  // namespace

const TextureProjection* ShadingPoint::ProjectionEntry(uint32_t index) const
{
    return projections != nullptr && index < projections->Count() ? &(*projections)[index] : nullptr;
}

void ShadingPoint::GetLocalPoint(float out[3]) const
{
    if ((cacheFlags & kLocalPositionValid) == 0) {
        double local[3];
        objectFrame.ToLocal(local, position);
        for (int i = 0; i < 3; ++i) localPosition[i] = float(local[i]);
    }
    out[0] = localPosition[0];
    out[1] = localPosition[1];
    out[2] = localPosition[2];
}

void ShadingPoint::ProjectionFrame(Frame& frame, float local[3], const TextureProjection* entry) const
{
    if (entry != nullptr && entry->projectionFrame.mode != FrameMode::Identity) {
        if (objectFrame.mode == FrameMode::Identity) {
            frame = entry->projectionFrame;
        } else {
            objectFrame.Compose(frame, entry->projectionFrame);
        }
        double p[3];
        frame.ToLocal(p, position);
        for (int i = 0; i < 3; ++i) local[i] = float(p[i]);
        return;
    }
    frame = objectFrame;
    GetLocalPoint(local);
}

void ShadingPoint::GetTextureUV(float out[2], const TextureProjection& coordinates, uint32_t code,
                                float* footprintOut) const
{
    (void)code;
    const TextureProjection* entry = ProjectionEntry(uint32_t(coordinates.projectionIndex));
    const uint32_t effective = EffectiveCode(CodeOf(coordinates), entry);
    float uv[2] = {0.0f, 0.0f};

    if (effective == kProjectionUV) {
        float uvArea = 0.0f;
        if (shape != nullptr) shape->GetUV(uv, parameters, coordinates.uvChannel, footprintOut != nullptr ? &uvArea : nullptr);
        if (footprintOut != nullptr) {
            if (!(faceArea > 0.0f)) {
                float area = 0.0f;
                if (shape != nullptr && parameters.face < shape->FaceCount()) {
                    area = shape->FaceAreaIn(parameters.face, objectFrame);
                }
                faceArea = area >= 1e-12f ? area : 1e-12f;
            }
            float k = std::fabs(coordinates.uvScale[0] * coordinates.uvScale[1]) * footprint / faceArea;
            if (entry != nullptr) k *= ScaleProduct(*entry, CodeOf(*entry));
            *footprintOut = uvArea * SafeFootprint(k);
        }
    } else {
        Frame frame;
        float local[3];
        ProjectionFrame(frame, local, entry);
        const float x = local[0], y = local[1], z = local[2];
        const float h = upAxis != 0 ? y : z;
        const float s = upAxis != 0 ? z : y;
        const bool centred = (effective & kProjectionCentred) != 0;
        switch (effective & 0xFF) {
        case kProjectionFlat:
            uv[0] = x;
            uv[1] = -h;
            break;
        case kProjectionCylindrical:
        case kProjectionSpherical: {
            float theta = std::atan2(s, x);
            if (theta < 0.0f) theta += kTwoPi;
            uv[0] = theta * kInverseTwoPi;
            if ((effective & 0xFF) == kProjectionCylindrical) {
                uv[1] = (1.0f - h) * 0.5f;
            } else {
                const float r = std::sqrt(x * x + y * y + z * z);
                float c = r > 0.0f ? -h / r : 0.0f;  // no direction at the origin
                c = c > -1.0f ? (c < 1.0f ? c : 1.0f) : -1.0f;
                uv[1] = (1.0f + std::asin(c) * kTwoOverPi) * 0.5f;
            }
            break;
        }
        case kProjectionShrinkWrap: {
            const float r = std::sqrt(x * x + y * y + z * z);
            const float side = std::sqrt(x * x + s * s);
            if (r > 0.0f && side > 0.0f) {
                float c = -h / r;
                c = c > -1.0f ? (c < 1.0f ? c : 1.0f) : -1.0f;
                const float f = (1.0f + std::asin(c) * kTwoOverPi) * 0.25f / side;
                uv[0] = 0.5f + x * f;
                uv[1] = 0.5f + s * f;
            } else {
                uv[0] = uv[1] = 0.5f;  // on the up axis: the centre
            }
            break;
        }
        case kProjectionCubic: {
            float n[3];
            frame.ToLocalDirection(n, normal);
            float sign;
            const int axis = DominantAxis(n, sign);
            const bool yUp = upAxis != 0;
            if (axis == 0) {
                uv[0] = sign * (yUp ? z : y);
                uv[1] = yUp ? -y : -z;
            } else if (axis == 1) {
                uv[0] = yUp ? x : -sign * x;
                uv[1] = yUp ? -sign * z : -z;
            } else {
                uv[0] = yUp ? -sign * x : x;
                uv[1] = yUp ? -y : -sign * y;
            }
            break;
        }
        case kProjectionFront:
            if (projector != nullptr) projector->Front(uv, *this);
            break;
        case kProjectionCameraMap:
            if (projector != nullptr) projector->CameraMap(uv, *this, coordinates);
            break;
        default:
            break;  // no projection: (0, 0)
        }
        const uint32_t low = effective & 0xFF;
        if (centred && (low == kProjectionCubic || low == kProjectionFlat)) {
            uv[0] = (uv[0] + 1.0f) * 0.5f;
            uv[1] = (uv[1] + 1.0f) * 0.5f;
        }
        if (footprintOut != nullptr) {
            float phi = 1.0f;
            if (int32_t(frame.mode) >= int32_t(FrameMode::Orthogonal)) {
                const float volume = Frame::Dot(frame.axisX, frame.axisX) * Frame::Dot(frame.axisY, frame.axisY) *
                                     Frame::Dot(frame.axisZ, frame.axisZ);
                phi = 1.0f / std::cbrt(volume + 1e-15f);
            }
            float k = phi * std::fabs(coordinates.spatialScale[0] * coordinates.spatialScale[1]) * footprint;
            if (entry != nullptr) k *= ScaleProduct(*entry, CodeOf(*entry));
            *footprintOut = SafeFootprint(k) * 0.25f;
        }
    }
    TextureCoordinates::TransformUV(coordinates, projections, uv);
    out[0] = uv[0];
    out[1] = uv[1];
}

void ShadingPoint::PrepareUVChannel(uint32_t code, uint32_t projectionIndex) const
{
    const TextureProjection* entry = ProjectionEntry(projectionIndex);
    const uint32_t effective = EffectiveCode(code, entry);
    if ((uvFrame & kUVFramePrepared) != 0 && uint32_t(uvFrame >> 2) == effective + 1) return;

    Frame frame;
    float t[3] = {0.0f, 0.0f, 0.0f};
    bool mirrored = false;
    const bool zUp = upAxis == 0;
    if (effective == kProjectionUV) {
        frame = objectFrame;
        if (shape != nullptr) {
            shape->DerivativeU(t, parameters);
            mirrored = shape->IsUVMirrored(parameters);
        } else {
            t[0] = 1.0f;
        }
    } else {
        float local[3];
        ProjectionFrame(frame, local, entry);
        const float w = (effective & kProjectionCentred) != 0 ? 2.0f : 1.0f;
        switch (effective & 0xFF) {
        case kProjectionCubic: {
            float n[3];
            frame.ToLocalDirection(n, normal);
            float sign;
            const int axis = DominantAxis(n, sign);
            if (axis == 0) {
                (zUp ? t[1] : t[2]) = sign * w;
            } else {
                t[0] = (axis == 1) == zUp ? -sign * w : w;
            }
            mirrored = zUp;
            break;
        }
        case kProjectionCylindrical:
        case kProjectionSpherical:
            // The direction of growing azimuth.
            if (zUp) {
                t[0] = -local[1], t[1] = local[0];
            } else {
                t[0] = -local[2], t[2] = local[0];
            }
            mirrored = zUp;
            break;
        case kProjectionFlat:
        case kProjectionFront:
        case kProjectionShrinkWrap:
            t[0] = w;
            break;
        default:
            break;
        }
    }
    float d[3];
    for (int i = 0; i < 3; ++i) d[i] = t[0] * frame.axisX[i] + t[1] * frame.axisY[i] + t[2] * frame.axisZ[i];
    float g = Frame::Dot(tangent, d);
    float f = Frame::Dot(bitangent, d);
    const float length2 = g * g + f * f;
    if (length2 < 1e-12f) {
        g = 1.0f, f = 0.0f;
    } else {
        const float length = std::sqrt(length2);
        g /= length, f /= length;
    }
    uDirection[0] = g;
    uDirection[1] = f;
    const bool mirror = (Determinant(frame) < 0.0f) != mirrored;
    uvFrame = uint8_t(((effective + 1) * 4) | kUVFramePrepared | (mirror ? kUVFrameMirrored : 0));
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
    const float c = point.uDirection[0], s = point.uDirection[1];
    for (int i = 0; i < 3; ++i) tangent[i] = c * point.tangent[i] + s * point.bitangent[i];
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
