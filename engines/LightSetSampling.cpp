// Light-path starts: choosing an entry of the light set, a point on it and
// the first direction of light leaving it; and the eye rays that reach the
// sun's disc.

#include <cmath>

#include "core/object/AcceptanceModifier.h"
#include "core/object/Appearance.h"
#include "core/object/Emittance.h"
#include "core/object/Emitter.h"
#include "core/object/Model.h"
#include "core/object/PositionModifier.h"
#include "core/object/Shape.h"
#include "core/object/Surface.h"
#include "engines/LightSet.h"
#include "engines/PathSegment.h"
#include "engines/TracingContext.h"
#include "scene/Environment.h"
#include "scene/GlobalSettings.h"
#include "scene/Light.h"
#include "shading/Sampler.h"

namespace mireo {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kQuarterPi = 0.78539816f;
constexpr float kTiny = 1.1754944e-38f;
constexpr uint32_t kNoIndex = 0xFFFFFFFFu;

const Emitter& EmitterOf(const ObjectRef& emittance)
{
    if (!emittance) {
        return SharedDefaultEmitter();
    }
    const Emitter* emitter = static_cast<const Emittance&>(*emittance).GetEmitterConst();
    return emitter != nullptr ? *emitter : SharedDefaultEmitter();
}

const Appearance& AppearanceOf(const Model& model)
{
    return OrDefault<Appearance>(model.AppearanceSlot());
}

const ObjectRef& EmittanceOf(const Appearance& appearance)
{
    return appearance.renderEmittance ? appearance.renderEmittance : appearance.emittance;
}

const AcceptanceModifier* AcceptanceOf(const Appearance& appearance)
{
    const ObjectRef& modifier =
        appearance.renderAcceptanceModifier ? appearance.renderAcceptanceModifier : appearance.acceptanceModifier;
    return modifier ? &static_cast<const AcceptanceModifier&>(*modifier) : nullptr;
}

void NormalizeIfLong(float v[3])
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length >= kTiny) {
        v[0] /= length, v[1] /= length, v[2] /= length;
    }
}

EmitterContext ContextOf(const IntersectionRecord& vertex)
{
    EmitterContext context;
    for (int k = 0; k < 3; ++k) {
        context.axisX[k] = vertex.tangent[k];
        context.axisY[k] = vertex.bitangent[k];
        context.axisZ[k] = vertex.shadingNormal[k];
    }
    return context;
}

// The vertex record of a light-path start before its point is set.
void StartVertex(IntersectionRecord& vertex, const GatheredModelEntry* model, const Light* light, uint32_t index)
{
    vertex.ResetSurfacePoint();
    vertex.media[0] = vertex.media[1] = nullptr;
    vertex.entry = model;
    vertex.light = light;
    vertex.objectIndex = index;
    vertex.primitiveId = kNoIndex;
    vertex.subFaceIndex = -1;
    vertex.shape = &SharedDefaultShape();
}

// Direction of the equal-area square point (s, t): phi = 2 pi s, z = 2t - 1.
void EqualAreaDirection(float s, float t, float out[3])
{
    const float z = 2.0f * t - 1.0f;
    const float r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
    const float phi = kTwoPi * s;
    out[0] = r * std::cos(phi);
    out[1] = r * std::sin(phi);
    out[2] = z;
}

}  // namespace

void ConcentricDisc(float a, float b, float& x, float& y)
{
    float rho = 0.0f, theta = 0.0f;
    if (a > -b) {
        if (a > b) {
            rho = a, theta = kQuarterPi * (b / a);
        } else {
            rho = b, theta = kQuarterPi * (2.0f - a / b);
        }
    } else if (a < b) {
        rho = -a, theta = kQuarterPi * (4.0f + b / a);
    } else if (b != 0.0f) {
        rho = -b, theta = kQuarterPi * (6.0f - a / b);
    }
    x = rho * std::cos(theta);
    y = rho * std::sin(theta);
}

void PrepareEmitterPoint(const GatheredModelEntry& entry, IntersectionRecord& vertex, float time)
{
    const Model& model = OrDefault<Model>(entry.model);
    const Frame& placement = entry.frame != nullptr ? *entry.frame : model.GetFrame();
    const auto* motion = model.MotionSlot() ? &static_cast<const PositionModifier&>(*model.MotionSlot()) : nullptr;
    if (motion == nullptr || motion->IsEmpty()) {
        vertex.worldFrame = placement;
    } else {
        Frame moved;
        motion->FrameInFrame(moved, OrDefault<Surface>(model.SurfaceSlot()).frame, time);
        if (moved.mode == FrameMode::Identity) {
            vertex.worldFrame = placement;
        } else {
            placement.Compose(vertex.worldFrame, moved);
        }
    }
    vertex.swappedYZ = (model.GetFlags() & Model::kSwappedYZBit) != 0 ? 1 : 0;
    vertex.projections = model.GetProjections();
}

void SetIdentityPoint(IntersectionRecord& vertex)
{
    vertex.ResetSurfacePoint();
    vertex.worldFrame = Frame::Identity;
    vertex.flags = 0;
    vertex.frameSet = 0;
    vertex.swappedYZ = 0;
    vertex.shape = nullptr;
    vertex.parameters = SurfaceParameters{0.0f, 0.0f, kNoIndex, 0};
    vertex.time = 0.0f;
    vertex.projections = nullptr;
    vertex.context = nullptr;
}

uint32_t LightSet::SamplePathStart(LightQuery& query, IntersectionRecord& vertex, PathSegment& start,
                                   PathSegment* next, double origin[3], float time) const
{
    const uint32_t n = activeCount;
    if (n == 0 || query.sampler == nullptr) {
        return 0;
    }
    Sampler& sampler = *query.sampler;
    const uint32_t m = ModelCount();
    const uint32_t l = LightCount();

    // Entry selection; e is the selection number rescaled to [0, 1).
    const float u = sampler.Next1D();
    uint32_t k = 0;
    float e = 0.0f, f = 0.0f, p = 0.0f;
    uint32_t primitive = kNoIndex;
    if (uniformSelection != 0) {
        k = uint32_t(u * float(n));
        if (k >= n) k = n - 1;
        e = u * float(n) - float(k);
        f = float(n);
        p = uniformProbability;
    } else {
        k = LookupCumulative(importanceCdf.Items(), importanceCdf.Count(), importanceGuide.Items(),
                             importanceGuide.Count(), u, p);
        if (importanceCdf.IsEmpty() || !(p > 0.0f)) {
            return 0;
        }
        const float below = k == 0 ? 0.0f : importanceCdf[k - 1];
        e = (u - below) / p;
        f = 1.0f / p;
        if (primitiveSelection != 0) {
            if (k >= primitiveEntries.Count()) {
                return 0;
            }
            primitive = primitiveEntries[k].primitive;
            k = primitiveEntries[k].source;
            if (k >= m) {
                primitive = kNoIndex;
            }
        }
    }
    if (primitiveSelection == 0 || uniformSelection != 0) {
        if (k >= m - passiveCount) k += passiveCount;
    }
    if (e >= 1.0f) e = 0.99999994f;
    if (e < 0.0f) e = 0.0f;
    start.event = k;
    start.pathEvents = 0;
    start.roughness = 1.0f;
    start.thinned = 0;
    start.sourceOnly = 0;
    start.endSelection = 1.0f;
    start.segmentFlags = 0;
    start.weight.basis = query.bandTable;
    start.throughput.basis = query.bandTable;

    const auto thin = [&]() -> bool {
        if (next == nullptr || keepProbabilities.IsEmpty() || k >= keepProbabilities.Count()) {
            return false;
        }
        const float w = keepProbabilities[k];
        if (w < 1.0f) {
            start.endSelection = w;
            start.thinned = 1;
            if (e >= w) {
                start.sourceOnly = 1;
                return true;
            }
        }
        return false;
    };

    if (k < m) {
        // A point on an emitting model.
        const GatheredModelEntry& r = emittingModels[k];
        const Model& model = OrDefault<Model>(r.model);
        const Surface& surface = OrDefault<Surface>(model.SurfaceSlot());
        const Shape& shape = surface.GetShape();
        uint32_t d = 0;
        if (primitive != kNoIndex) {
            d = primitive;
        } else {
            const uint32_t c = shape.FaceCount();
            if (c >= 2) {
                d = uint32_t(e * float(c));
                if (d >= c) d = c - 1;
                f *= float(c);
                e = e * float(c) - float(d);
            }
        }
        const uint32_t face = d;
        const Frame& placement = r.frame != nullptr ? *r.frame : model.GetFrame();
        const float area = shape.FaceAreaIn(face, placement);
        if (!(area > 0.0f)) {
            return 0;
        }
        const Appearance& appearance = AppearanceOf(model);
        const Emitter& emitter = EmitterOf(EmittanceOf(appearance));
        float s = 0.0f, t = 0.0f;
        sampler.Next2D(s, t);

        StartVertex(vertex, &r, nullptr, k);
        if (environment != nullptr && k < environment->primitiveOffsets.Count() &&
            environment->primitiveOffsets[k] != kNoIndex) {
            vertex.primitiveId = environment->primitiveOffsets[k] + d;
        }
        vertex.shape = &shape;
        PrepareEmitterPoint(r, vertex, time);
        const SurfaceParameters at{s, t, face, 0};
        Frame point;
        r.SurfaceFrameAt(point, at, vertex.worldFrame, nullptr);
        const double position[3] = {point.origin[0], point.origin[1], point.origin[2]};
        vertex.time = time;
        vertex.context = environment != nullptr ? const_cast<Environment*>(environment)->GetBuildRecord() : nullptr;
        if (!vertex.SetSurfacePoint(position, point, at, 0, 0)) {
            return 0;
        }
        float q = k < emissionScales.Count() ? emissionScales[k] : 1.0f;
        if (const AcceptanceModifier* modifier = AcceptanceOf(appearance)) {
            q *= modifier->GetOpacity(static_cast<const IntersectionRecord&>(vertex));
        }
        if (!(q > 0.0f)) {
            return 0;
        }
        start.kind = PathSegment::kEmitterSurface;
        start.forwardDensity = start.reverseDensity = 1.0f / (f * area);
        start.weight.Fill(f * area * q);
        start.throughput = start.weight;
        if (thin() || next == nullptr) {
            return 1;
        }
        EmitterSampleRecord sample;
        sample.sampler = &sampler;
        float local[3] = {0.0f, 0.0f, 1.0f};
        next->weight.basis = query.bandTable;
        if (!emitter.SampleDirection(ContextOf(vertex), sample, local, next->weight)) {
            return 1;
        }
        query.weight = sample.pdf;
        float w[3];
        for (int i = 0; i < 3; ++i) {
            w[i] = local[0] * vertex.tangent[i] + local[1] * vertex.bitangent[i] + local[2] * vertex.shadingNormal[i];
        }
        if (Frame::Dot(w, vertex.geometricNormal) * Frame::Dot(w, vertex.baseNormal) <= 0.0f) {
            return 1;
        }
        next->kind = PathSegment::kLightRay;
        next->forwardDensity = query.weight;
        for (int i = 0; i < 3; ++i) {
            next->direction[i] = w[i];
            origin[i] = vertex.position[i];
        }
        return 2;
    }

    if (k < m + l) {
        // A light.
        const uint32_t i = k - m;
        const Light& light = *lights[i];
        const uint32_t code = i < lightCodes.Count() ? lightCodes[i] : 0;
        const uint32_t shapeIndex = code >> kShapeShift;
        const LightShape* shape = code != 0 && shapeIndex < lightShapes.Count() ? &lightShapes[shapeIndex] : nullptr;
        StartVertex(vertex, nullptr, &light, k);
        Frame frame = light.frame;
        if (light.motion && !light.motion->IsEmpty()) {
            static_cast<const PositionModifier&>(*light.motion).PlaceAtTime(frame, light.frame, time, 2);
        }
        vertex.worldFrame = frame;
        vertex.swappedYZ = 0;
        vertex.projections = nullptr;
        vertex.time = time;
        int16_t kind = PathSegment::kLightPoint;
        float density = p;
        if ((code & kSphere) == 0 || shape == nullptr) {
            const double at[3] = {frame.origin[0], frame.origin[1], frame.origin[2]};
            vertex.SetSurfacePoint(at, frame);
        } else {
            const float radius = shape->Radius();
            float s = 0.0f, t = 0.0f;
            sampler.Next2D(s, t);
            if ((code & kSphereAsDisc) != 0) {
                float x = 0.0f, y = 0.0f;
                ConcentricDisc(2.0f * s - 1.0f, 2.0f * t - 1.0f, x, y);
                Frame moved = shape->frame;
                for (int a = 0; a < 3; ++a) {
                    moved.origin[a] =
                        frame.origin[a] + radius * (x * shape->frame.axisX[a] + y * shape->frame.axisY[a]);
                }
                const double at[3] = {moved.origin[0], moved.origin[1], moved.origin[2]};
                vertex.SetSurfacePoint(at, moved);
                if (int32_t(i) == sunIndex && useSunModel != 0) {
                    kind = PathSegment::kEmitterSurface;
                    density = p / (kPi * radius * radius);
                    vertex.entry = &sunModelEntry;
                }
            } else {
                float w[3];
                EqualAreaDirection(s, t, w);
                Frame moved = frame;
                for (int a = 0; a < 3; ++a) moved.origin[a] = frame.origin[a] + radius * w[a];
                const double at[3] = {moved.origin[0], moved.origin[1], moved.origin[2]};
                vertex.SetSurfacePoint(at, moved);
            }
        }
        start.kind = kind;
        start.forwardDensity = start.reverseDensity = density;
        start.weight.Fill(f);
        start.throughput = start.weight;
        const Emitter& emitter = EmitterOf(light.emittance);
        if (thin() || next == nullptr) {
            return 1;
        }
        next->weight.basis = query.bandTable;
        if (shape != nullptr && (code & (kCone | kDisc | kPortal)) != 0) {
            if (!emitter.EvaluatePower(ContextOf(vertex), next->weight)) {
                return 0;
            }
            next->kind = PathSegment::kLightRay;
            float s = 0.0f, t = 0.0f;
            sampler.Next2D(s, t);
            if ((code & kCone) != 0) {
                const float six = 6.0f * t;
                const int32_t segment = int32_t(six);
                const float g = six - float(segment);
                float tt;
                if ((segment & 1) != 0) {
                    tt = g;
                    if ((segment & 2) != 0) s += 0.5f;
                } else {
                    tt = 1.0f - g;
                }
                const float cosTheta = 1.0f - shape->shapeParams[2] * tt;
                const float sinTheta = std::sqrt(std::fmax(0.0f, 1.0f - cosTheta * cosTheta));
                const float phi = kTwoPi * s;
                const float cp = std::cos(phi), sp = std::sin(phi);
                for (int a = 0; a < 3; ++a) {
                    next->direction[a] = sinTheta * cp * shape->frame.axisX[a] + sinTheta * sp * shape->frame.axisY[a] +
                                         cosTheta * shape->frame.axisZ[a];
                    origin[a] = vertex.position[a];
                }
                next->weight *= shape->shapeParams[0];
                next->forwardDensity = 1.0f / shape->shapeParams[0];
            } else if ((code & kDisc) != 0) {
                float z = 1.0f;
                const SamplingTable& table = shape->table;
                if (table.CellCount() != 0 && table.columns != 0 && table.rows != 0) {
                    float q = 0.0f;
                    const uint32_t j = table.Lookup(e, q);
                    s = (float(j % table.columns) + s) / float(table.columns);
                    t = (float(j / table.columns) + t) / float(table.rows);
                    z = float(table.CellCount()) * q;
                }
                float x = 0.0f, y = 0.0f;
                ConcentricDisc(2.0f * s - 1.0f, 2.0f * t - 1.0f, x, y);
                const float r = shape->shapeParams[1];
                double disc[3], v[3];
                for (int a = 0; a < 3; ++a) {
                    disc[a] = double(shape->frame.origin[a]) +
                              double(r * (x * shape->frame.axisX[a] + y * shape->frame.axisY[a]));
                    v[a] = disc[a] - vertex.position[a];
                }
                const float d2 = float(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
                const float facing = float(shape->frame.axisZ[0] * v[0] + shape->frame.axisZ[1] * v[1] +
                                           shape->frame.axisZ[2] * v[2]);
                next->forwardDensity = z * shape->shapeParams[0] * d2 * std::sqrt(d2) / facing;
                next->weight /= next->forwardDensity;
                const double back = double(4.0f * r / std::sqrt(d2));
                float w[3];
                for (int a = 0; a < 3; ++a) {
                    origin[a] = disc[a] - v[a] * back;
                    w[a] = float(disc[a] - origin[a]);
                }
                NormalizeIfLong(w);
                for (int a = 0; a < 3; ++a) next->direction[a] = w[a];
            } else {
                const float total = shape->portalWeightSum;
                const uint32_t count = shape->portalTriangles.Count();
                if (count == 0) {
                    return 1;
                }
                uint32_t chosen = count - 1;
                float running = 0.0f;
                for (uint32_t j = 0; j < count; ++j) {
                    running += shape->portalTriangles[j].weight;
                    if (running > e * total) {
                        chosen = j;
                        break;
                    }
                }
                const PortalTriangle& triangle = shape->portalTriangles[chosen];
                const float a = std::sqrt(s);
                float w[3];
                for (int c = 0; c < 3; ++c) {
                    const float point = (1.0f - a) * triangle.vertices[0][c] + a * (1.0f - t) * triangle.vertices[1][c] +
                                        a * t * triangle.vertices[2][c];
                    origin[c] = point;
                    w[c] = float(double(point) - vertex.position[c]);
                }
                NormalizeIfLong(w);
                for (int c = 0; c < 3; ++c) next->direction[c] = w[c];
                next->forwardDensity = 1.0f / total;
                next->weight *= total;
            }
            return 2;
        }
        EmitterSampleRecord sample;
        sample.sampler = &sampler;
        float local[3] = {0.0f, 0.0f, 1.0f};
        if (!emitter.SampleDirection(ContextOf(vertex), sample, local, next->weight)) {
            return 1;
        }
        query.weight = sample.pdf;
        next->kind = PathSegment::kLightRay;
        next->forwardDensity = query.weight;
        for (int a = 0; a < 3; ++a) {
            next->direction[a] =
                local[0] * vertex.tangent[a] + local[1] * vertex.bitangent[a] + local[2] * vertex.shadingNormal[a];
            origin[a] = vertex.position[a];
        }
        return 2;
    }

    // The sky.
    float w[3];
    float h = skyPdfScale;
    const uint32_t cells = skyTable.CellCount();
    if (cells != 0 && skyTable.columns != 0 && skyTable.rows != 0) {
        float q = 0.0f;
        const uint32_t j = skyTable.Lookup(e, q);
        float s = 0.0f, t = 0.0f;
        sampler.Next2D(s, t);
        const float sc = (float(j % skyTable.columns) + s) / float(skyTable.columns);
        const float tc = (float(j / skyTable.columns) + t) / float(skyTable.rows);
        float local[3];
        EqualAreaDirection(sc, tc, local);
        skyFrame.TransformDirection(w, local);
        h = q * skyPdfScale;
    } else {
        float s = 0.0f, t = 0.0f;
        sampler.Next2D(s, t);
        EqualAreaDirection(s, t, w);
    }
    StartVertex(vertex, nullptr, nullptr, k);
    start.kind = PathSegment::kSkyDirection;
    start.forwardDensity = start.reverseDensity = h;
    for (int a = 0; a < 3; ++a) start.direction[a] = w[a];
    Spectrum radiance(1.0f, query.bandTable);
    if (globalSettings != nullptr && !(globalSettings->mapEnabled[GlobalSettings::Reflection] ||
                                       globalSettings->mapEnabled[GlobalSettings::Refraction])) {
        globalSettings->EvaluateIllumination(w, radiance);
        radiance.basis = query.bandTable;
    }
    start.weight = radiance / h;
    start.throughput = start.weight;
    if (forceSkyLightAndTable == 0 || next == nullptr) {
        return 1;
    }
    float centre[3];
    float radius2 = 0.0f;
    for (int a = 0; a < 3; ++a) {
        centre[a] = 0.5f * (sceneMin[a] + sceneMax[a]);
        const float extent = sceneMax[a] - sceneMin[a];
        radius2 += extent * extent;
    }
    const float radius = 0.5f * std::sqrt(radius2);
    Frame frame;
    MakeFrameFromPositionAndDirection(frame, centre, w);
    float s = 0.0f, t = 0.0f;
    sampler.Next2D(s, t);
    float x = 0.0f, y = 0.0f;
    ConcentricDisc(2.0f * s - 1.0f, 2.0f * t - 1.0f, x, y);
    double disc[3];
    for (int a = 0; a < 3; ++a) disc[a] = double(centre[a] + radius * (x * frame.axisX[a] + y * frame.axisY[a]));
    const float discArea = kPi * radius * radius;
    next->weight = Spectrum(discArea, query.bandTable);
    next->kind = PathSegment::kLightRay;
    next->forwardDensity = 1.0f / discArea;
    double far[3];
    for (int a = 0; a < 3; ++a) {
        next->direction[a] = -w[a];
        origin[a] = disc[a] + double(2.0f * radius) * double(w[a]);
        far[a] = disc[a] + double(300.0f * radius) * double(w[a]);
    }
    SetIdentityPoint(vertex);
    vertex.objectIndex = k;
    vertex.primitiveId = kNoIndex;
    for (int a = 0; a < 3; ++a) vertex.position[a] = far[a];
    return 2;
}

bool LightSet::HitSun(const double origin[3], const float direction[3], IntersectionRecord& out) const
{
    if (sunIndex < 0 || uint32_t(sunIndex) >= LightCount()) {
        return false;
    }
    const uint32_t code = lightCodes[uint32_t(sunIndex)];
    const uint32_t index = code >> kShapeShift;
    if (index >= lightShapes.Count()) {
        return false;
    }
    const LightShape& shape = lightShapes[index];
    const float* n = shape.frame.axisZ;
    const float facing = Frame::Dot(direction, n);
    if (facing >= -0.5f) {
        return false;
    }
    const Light& sun = *lights[uint32_t(sunIndex)];
    const float* c = sun.frame.origin;
    double along = 0.0;
    for (int a = 0; a < 3; ++a) along += double(n[a]) * (double(c[a]) - origin[a]);
    const double t = along / double(facing);
    double x[3];
    double offset2 = 0.0;
    for (int a = 0; a < 3; ++a) {
        x[a] = origin[a] + t * double(direction[a]);
        const double d = x[a] - double(c[a]);
        offset2 += d * d;
    }
    const double radius = shape.Radius();
    if (!(offset2 < radius * radius)) {
        return false;
    }
    const uint8_t keep = out.flags & IntersectionRecord::kKeepBaseNormal;
    StartVertex(out, &sunModelEntry, &sun, uint32_t(sunIndex) + ModelCount());
    out.flags = keep;
    for (int a = 0; a < 3; ++a) {
        out.position[a] = x[a];
        out.tangent[a] = shape.frame.axisX[a];
        out.bitangent[a] = shape.frame.axisY[a];
        out.shadingNormal[a] = shape.frame.axisZ[a];
        out.geometricNormal[a] = n[a];
    }
    out.frontSide = 1;
    out.frameSet = 1;
    if (shape.frame.mode > FrameMode::Orthonormal) {
        Frame::Cross(out.geometricNormal, shape.frame.axisX, shape.frame.axisY);
        Frame::Normalize(out.geometricNormal);
        Frame::Normalize(out.shadingNormal);
        Frame::RemoveComponent(out.tangent, out.shadingNormal);
        Frame::Normalize(out.tangent);
        Frame::Cross(out.bitangent, out.shadingNormal, out.tangent);
    }
    if (keep == 0) {
        for (int a = 0; a < 3; ++a) out.baseNormal[a] = out.shadingNormal[a];
    }
    return true;
}

}  // namespace mireo
