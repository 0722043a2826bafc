// The light set's build: entries, light shapes, the sun, the sky flags and
// table, channels and powers.

#include "engines/LightSet.h"

#include <cmath>
#include <utility>

#include "core/object/Appearance.h"
#include "core/object/Emittance.h"
#include "core/object/Emitter.h"
#include "core/object/Model.h"
#include "core/object/Shape.h"
#include "core/object/Surface.h"
#include "engines/TracingContext.h"
#include "scene/Environment.h"
#include "scene/GlobalSettings.h"
#include "scene/Light.h"
#include "scene/Scene.h"
#include "scene/SceneMerge.h"
#include "shading/Sampler.h"

namespace mireo {

namespace {

constexpr float kPi = 3.1415927f;
constexpr double kSmallestNormal = 2.2250738585072014e-308;

const Emitter& EmitterOf(const ObjectRef& emittance)
{
    if (!emittance) {
        return SharedDefaultEmitter();
    }
    const Emitter* emitter = static_cast<const Emittance&>(*emittance).GetEmitterConst();
    return emitter != nullptr ? *emitter : SharedDefaultEmitter();
}

// The Emittance of a model's appearance (the render copy when prepared).
const ObjectRef& ModelEmittance(const Model& model)
{
    const Appearance& appearance = OrDefault<Appearance>(model.AppearanceSlot());
    return appearance.renderEmittance ? appearance.renderEmittance : appearance.emittance;
}

double Dot(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void Corner(double out[3], const double lo[3], const double hi[3], uint32_t k)
{
    out[0] = (k & 1) ? hi[0] : lo[0];
    out[1] = (k & 2) ? hi[1] : lo[1];
    out[2] = (k & 4) ? hi[2] : lo[2];
}

// Frame::ToLocal for a float point.
void ToLocalPoint(const Frame& frame, float out[3], const float point[3])
{
    const double p[3] = {point[0], point[1], point[2]};
    double local[3];
    frame.ToLocal(local, p);
    for (int i = 0; i < 3; ++i) out[i] = float(local[i]);
}

}  // namespace

void NormalizeVector3d(const double in[3], double out[3])
{
    const double length = std::sqrt(Dot(in, in));
    if (!(length >= kSmallestNormal)) {
        for (int i = 0; i < 3; ++i) out[i] = in[i];
        return;
    }
    for (int i = 0; i < 3; ++i) out[i] = in[i] / length;
}

double ComputeBoundingCone(const double p[3], const double lo[3], const double hi[3], double* axis)
{
    double d[8][3];
    for (uint32_t k = 0; k < 8; ++k) {
        double c[3];
        Corner(c, lo, hi, k);
        const double v[3] = {c[0] - p[0], c[1] - p[1], c[2] - p[2]};
        NormalizeVector3d(v, d[k]);
    }
    const auto encloses = [&](const double a[3], double cosine, int skipA, int skipB, int skipC) {
        for (int l = 0; l < 8; ++l) {
            if (l == skipA || l == skipB || l == skipC) continue;
            if (Dot(a, d[l]) < cosine) return false;
        }
        return true;
    };
    for (int i = 0; i < 8; ++i) {
        for (int j = i + 1; j < 8; ++j) {
            const double sum[3] = {d[i][0] + d[j][0], d[i][1] + d[j][1], d[i][2] + d[j][2]};
            const double length = std::sqrt(Dot(sum, sum));
            if (!(length > 0.0)) continue;
            double a[3];
            NormalizeVector3d(sum, a);
            const double cosine = (Dot(d[i], d[j]) + 1.0) / length;
            if (encloses(a, cosine, i, j, -1)) {
                if (axis != nullptr) {
                    for (int m = 0; m < 3; ++m) axis[m] = a[m];
                }
                return cosine;
            }
        }
    }
    double best = -1.0;
    double bestAxis[3] = {d[0][0], d[0][1], d[0][2]};
    for (int i = 0; i < 8; ++i) {
        for (int j = i + 1; j < 8; ++j) {
            for (int k = j + 1; k < 8; ++k) {
                // x . di = x . dj = x . dk = 1, by cofactors.
                const double* a = d[i];
                const double* b = d[j];
                const double* c = d[k];
                const double bc[3] = {b[1] * c[2] - b[2] * c[1], b[2] * c[0] - b[0] * c[2], b[0] * c[1] - b[1] * c[0]};
                const double ca[3] = {c[1] * a[2] - c[2] * a[1], c[2] * a[0] - c[0] * a[2], c[0] * a[1] - c[1] * a[0]};
                const double ab[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
                const double det = Dot(a, bc);
                if (std::fabs(det) <= kSmallestNormal) continue;
                const double x[3] = {(bc[0] + ca[0] + ab[0]) / det, (bc[1] + ca[1] + ab[1]) / det,
                                     (bc[2] + ca[2] + ab[2]) / det};
                const double length = std::sqrt(Dot(x, x));
                const double cosine = 1.0 / length;
                const double unit[3] = {x[0] / length, x[1] / length, x[2] / length};
                if (cosine > best && encloses(unit, cosine, i, j, k)) {
                    best = cosine;
                    for (int m = 0; m < 3; ++m) bestAxis[m] = unit[m];
                }
            }
        }
    }
    if (axis != nullptr) {
        for (int m = 0; m < 3; ++m) axis[m] = bestAxis[m];
    }
    return best;
}

LightSet::LightSet()
{
    ResetSunModel();
}

LightSet::~LightSet() = default;

void LightSet::ResetSunModel()
{
    sunModel.ResetNew(new Model());
    sunModelEntry.model = ObjectRef();
    sunModelEntry.frame = nullptr;
}

void LightSet::ClearShapes()
{
    lightShapes.Destroy();
}

uint32_t LightSet::AppendShape(LightShape&& shape)
{
    lightShapes.Append(shape);
    return lightShapes.Count() - 1;
}

void LightSet::RemoveLight(uint32_t index)
{
    lights.RemoveAt(index, 1);
    lightCodes.RemoveAt(index, 1);
}

bool LightSet::Build(const LightQuery& query, const ObjectRef& sceneSlot, const ObjectRef& environmentSlot,
                     bool assignChannels, uint32_t options)
{
    if (!sceneSlot || !environmentSlot) {
        return false;
    }
    const Scene& scene = static_cast<const Scene&>(*sceneSlot);
    if (!scene.globalSettings) {
        return false;
    }
    const Environment& env = static_cast<const Environment&>(*environmentSlot);
    const GlobalSettings& settings = static_cast<const GlobalSettings&>(*scene.globalSettings);
    globalSettings = &settings;
    environment = &env;

    // Lists.
    lights.SetCount(0);
    for (Light* light : env.GetObjectsAlias()) {
        lights.Append(light);
    }
    lightCodes.SetCount(0);
    for (uint32_t i = 0; i < lights.Count(); ++i) {
        lightCodes.Append(0u);
    }
    ClearShapes();
    const uint32_t modelCount =
        env.emitterCount < env.gatheredModels.Count() ? env.emitterCount : env.gatheredModels.Count();
    emittingModels.Destroy();
    emissionScales.SetCount(0);
    channelSources.SetCount(0);
    channelCount = modelChannelCount = 0;
    passiveCount = env.passiveEmitterCount < modelCount ? env.passiveEmitterCount : modelCount;

    // Scene bounds.
    float lo[3], hi[3];
    const bool boundsKnown = env.GetBounds(lo, hi);
    float centre[3] = {0.0f, 0.0f, 0.0f};
    const bool empty = !boundsKnown || (lo[0] >= hi[0] && lo[1] >= hi[1] && hi[2] <= lo[2]);
    if (empty) {
        for (int i = 0; i < 3; ++i) sceneMin[i] = -1.0f, sceneMax[i] = 1.0f;
    } else {
        for (int i = 0; i < 3; ++i) {
            sceneMin[i] = lo[i], sceneMax[i] = hi[i];
            centre[i] = 0.5f * (lo[i] + hi[i]);
        }
    }
    const bool skyGivesLight = settings.GivesAnyLight();

    sunIndex = -1;
    ResetSunModel();

    // Emitting models.
    Array<uint32_t> portals;
    for (uint32_t i = 0; i < modelCount; ++i) {
        const GatheredModelEntry& entry = env.gatheredModels[i];
        emittingModels.Append(entry);
        const Model& model = OrDefault<Model>(entry.model);
        const Surface& surface = OrDefault<Surface>(model.SurfaceSlot());
        const float area = surface.Area(entry.frame != nullptr ? *entry.frame : model.GetFrame());
        const ObjectRef& emittance = ModelEmittance(model);
        emissionScales.Append(emittance ? static_cast<const Emittance&>(*emittance).GetAreaFactor(area) : 1.0f);
        if (EmitterOf(emittance).GetEmitterType() == EmitterTypeSkyPortal) {
            portals.Append(i);
        }
    }

    // Lights.
    for (uint32_t i = 0; i < lights.Count();) {
        const Light& light = *lights[i];
        if (light.enabled == 0 || light.negativeLight != 0 || !light.emittance || EmitterOf(light.emittance).IsBlack()) {
            RemoveLight(i);
            continue;
        }
        const bool sphere = light.softShadow != 0 && light.radius > 0.0f;
        const float r = sphere ? light.radius : 0.0f;
        const float* p = light.frame.origin;
        const bool sunCandidate = findSun != 0 && (light.sunFlags & Light::kSunBit) != 0 && sunIndex == -1;
        const auto towardsCentre = [&](Frame& frame) {
            const float direction[3] = {centre[0] - p[0], centre[1] - p[1], centre[2] - p[2]};
            MakeFrameFromPositionAndDirection(frame, p, direction);
        };
        uint32_t code = 0;
        LightShape shape;
        bool hasShape = false;
        if (empty) {
            if (sphere) {
                shape.shapeParams[3] = r;
                code = kSphere;
                hasShape = true;
                if (sunCandidate) {
                    sunIndex = int32_t(i);
                    towardsCentre(shape.frame);
                }
            }
        } else {
            bool local = (light.motion && !light.motion->IsEmpty()) ||
                         EmitterOf(light.emittance).GetEmitterType() != EmitterTypeOmni;
            if (!local) {
                bool inside = true;
                for (int k = 0; k < 3; ++k) {
                    inside = inside && lo[k] - 0.001f - r <= p[k] && p[k] <= hi[k] + 0.001f + r;
                }
                local = inside;
            }
            if (local) {
                if (sphere) {
                    shape.shapeParams[3] = r;
                    code = kSphere;
                    hasShape = true;
                }
            } else {
                Frame f;
                towardsCentre(f);
                const double pd[3] = {p[0], p[1], p[2]};
                const double lod[3] = {lo[0], lo[1], lo[2]}, hid[3] = {hi[0], hi[1], hi[2]};
                double cosMin = 0.99999999;
                float spread = 0.00001f;
                for (uint32_t k = 0; k < 8; ++k) {
                    double c[3], v[3], u[3];
                    Corner(c, lod, hid, k);
                    for (int m = 0; m < 3; ++m) v[m] = c[m] - pd[m];
                    NormalizeVector3d(v, u);
                    const double cosine = u[0] * f.axisZ[0] + u[1] * f.axisZ[1] + u[2] * f.axisZ[2];
                    cosMin = cosine < cosMin ? cosine : cosMin;
                    const float cf[3] = {float(c[0]), float(c[1]), float(c[2])};
                    float local3[3];
                    ToLocalPoint(f, local3, cf);
                    const float s = local3[0] * local3[0] + local3[1] * local3[1];
                    spread = s > spread ? s : spread;
                }
                if (!boundsKnown) {
                    if (sphere) {
                        shape.frame = f;
                        shape.shapeParams[3] = r;
                        code = kSphere;
                        hasShape = true;
                        if (cosMin > 0.95 && sunCandidate) sunIndex = int32_t(i);
                    }
                } else {
                    if (cosMin > 0.95 && settings.skyPortal != 0) {
                        // Portal: the sky-portal triangles that face the light.
                        float weightSum = 0.0f;
                        for (uint32_t portal : portals) {
                            const GatheredModelEntry& entry = env.gatheredModels[portal];
                            const Model& model = OrDefault<Model>(entry.model);
                            const Surface& surface = OrDefault<Surface>(model.SurfaceSlot());
                            const Shape& faces = surface.GetShape();
                            const Frame& t = entry.frame != nullptr ? *entry.frame : model.GetFrame();
                            const uint32_t count = faces.FaceCount();
                            for (uint32_t face = 0; face < count; ++face) {
                                float v[3][3];
                                if (faces.GetFaceVertices(face, v) < 3) continue;
                                PortalTriangle triangle;
                                for (int m = 0; m < 3; ++m) t.TransformPoint(triangle.vertices[m], v[m]);
                                const float* A = triangle.vertices[0];
                                const float* B = triangle.vertices[1];
                                const float* C = triangle.vertices[2];
                                const float e[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]};
                                const float g[3] = {C[0] - A[0], C[1] - A[1], C[2] - A[2]};
                                const float m3[3] = {A[0] + (e[0] + g[0]) / 3.0f, A[1] + (e[1] + g[1]) / 3.0f,
                                                     A[2] + (e[2] + g[2]) / 3.0f};
                                float n[3];
                                Frame::Cross(n, e, g);
                                const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                                if (length < 1e-16f) continue;
                                const float u[3] = {n[0] / length, n[1] / length, n[2] / length};
                                const float pm[3] = {p[0] - m3[0], p[1] - m3[1], p[2] - m3[2]};
                                const float side = pm[0] * u[0] + pm[1] * u[1] + pm[2] * u[2];
                                if (!(side < r)) continue;
                                const float distance = std::sqrt(pm[0] * pm[0] + pm[1] * pm[1] + pm[2] * pm[2]);
                                triangle.area = 0.5f * length;
                                triangle.weight = -side * triangle.area / (distance * distance * distance);
                                shape.portalTriangles.Append(triangle);
                                weightSum += triangle.weight;
                            }
                        }
                        if (weightSum < 1.1754944e-38f) {
                            RemoveLight(i);
                            continue;
                        }
                        shape.portalWeightSum = weightSum;
                        shape.frame = f;
                        code = kPortal;
                    } else if (cosMin > 0.998) {
                        shape.frame = f;
                        for (int m = 0; m < 3; ++m) shape.frame.origin[m] = centre[m];
                        shape.shapeParams[0] = 1.0f / (kPi * spread);
                        shape.shapeParams[1] = std::sqrt(spread);
                        shape.shapeParams[2] = float(cosMin);
                        code = kDisc;
                    } else {
                        const double glo[3] = {lo[0] - double(r), lo[1] - double(r), lo[2] - double(r)};
                        const double ghi[3] = {hi[0] + double(r), hi[1] + double(r), hi[2] + double(r)};
                        double axis[3];
                        const double k = ComputeBoundingCone(pd, glo, ghi, &axis[0]);
                        const float a[3] = {float(axis[0]), float(axis[1]), float(axis[2])};
                        MakeFrameFromPositionAndDirection(shape.frame, p, a);
                        if (k == -1.0) {
                            shape.shapeParams[0] = 4.0f * kPi;
                            shape.shapeParams[2] = 2.0f;
                        } else {
                            shape.shapeParams[0] = float(2.0 * double(kPi) * (1.0 - k));
                            shape.shapeParams[2] = float(1.0 - k);
                        }
                        code = kCone;
                    }
                    hasShape = true;
                    if (sphere) {
                        code |= kSphere;
                        shape.shapeParams[3] = r;
                        if (cosMin > 0.95) {
                            code |= kSphereAsDisc;
                            if (sunCandidate) sunIndex = int32_t(i);
                        }
                    }
                }
            }
        }
        if (hasShape) {
            lightCodes[i] = (AppendShape(std::move(shape)) << kShapeShift) | code;
        }
        ++i;
    }

    // The sun.
    if (sunIndex != -1) {
        for (uint32_t i = 0; i < lights.Count(); ++i) {
            emissionScales.Append(1.0f);
        }
        Model& model = static_cast<Model&>(*sunModel);
        sunModelEntry.model = sunModel;
        sunModelEntry.frame = &model.GetFrame();
        if (!model.AppearanceSlot()) {
            model.AppearanceSlot().InitNew(new Appearance());
        }
        Appearance& appearance = static_cast<Appearance&>(*model.AppearanceSlot());
        const Light& sun = *lights[uint32_t(sunIndex)];
        appearance.emittance = sun.emittance;
        const float radius = sun.radius;
        emissionScales[modelCount + uint32_t(sunIndex)] = 1.0f / (kPi * radius * radius);
    }

    // The sky.
    skyLight = (skyGivesLight && portals.IsEmpty() &&
                (forceSkyLight != 0 || forceSkyLightAndTable != 0 ||
                 (testEnvironmentLight != 0 && settings.EnvironmentEmitsLight(testRayMaps != 0))))
                   ? 1
                   : 0;
    skyMapsForRays = (settings.mapEnabled[GlobalSettings::Reflection] || settings.mapEnabled[GlobalSettings::Refraction])
                         ? 1
                         : 0;
    settings.GetSkyFrame(skyFrame);
    if ((options & kBuildSkyTable) != 0) {
        BuildSkyTable(query.sampler != nullptr ? *query.sampler : *MakeRef<Sampler>());
    }
    ResetSelection();

    // Entries with the uniform probabilities.
    const uint32_t n = modelCount + lights.Count() + (skyGivesLight ? 1 : 0);
    entries.Destroy();
    for (uint32_t i = 0; i < n; ++i) {
        entries.Append(LightEntry{});
    }
    if (n > 0) {
        const float q = n - passiveCount != 0 ? 1.0f / float(n - passiveCount) : 0.0f;
        for (uint32_t i = 0; i < n; ++i) {
            const bool passive = i >= modelCount - passiveCount && i < modelCount;
            entries[i].probability = passive ? 0.0f : q;
        }
    }
    if (assignChannels) {
        AssignChannels(sceneSlot);
    }
    ComputePowers();
    return true;
}

void LightSet::ResetSelection()
{
    uniformSelection = 1;
    primitiveSelection = 0;
    activeCount = ModelCount() + LightCount() + (skyLight != 0 ? 1 : 0) - passiveCount;
    uniformProbability = activeCount != 0 ? 1.0f / float(activeCount) : 0.0f;
    if (skyLight == 0) {
        skyPdfScale = 0.0f;
    } else {
        const uint32_t cells = skyTable.CellCount();
        skyPdfScale = cells != 0 ? float(cells) * uniformProbability * kInverseFourPi : uniformProbability * kInverseFourPi;
    }
    importanceCdf.SetCount(0);
    primitiveOffsets.SetCount(0);
    primitiveEntries.SetCount(0);
    keepProbabilities.SetCount(0);
}

void LightSet::SetKeepProbabilities(const float* values)
{
    keepProbabilities.SetCount(0);
    if (values == nullptr) {
        keepProbabilities.Destroy();
        return;
    }
    const uint32_t n = ModelCount() + LightCount();
    for (uint32_t i = 0; i < n; ++i) {
        keepProbabilities.Append(values[i]);
    }
}

void LightSet::AssignChannels(const ObjectRef& sceneSlot)
{
    channelSources.SetCount(0);
    channelCount = modelChannelCount = 0;
    if (entries.IsEmpty() || !sceneSlot) {
        return;
    }
    Scene& scene = const_cast<Scene&>(static_cast<const Scene&>(*sceneSlot));
    int32_t running = -1;
    uint32_t previous = 0xFFFFFFFFu;
    for (uint32_t i = 0; i < ModelCount(); ++i) {
        const uint32_t s = FindTopLevelModelIndex(scene.models, emittingModels[i].model.Get());
        if (s != previous) {
            ++running;
            channelSources.Append(s);
        }
        previous = s;
        entries[i].channel = running;
    }
    modelChannelCount = channelSources.Count();
    previous = 0xFFFFFFFFu;
    for (uint32_t j = 0; j < LightCount(); ++j) {
        const uint32_t s = FindTopLevelLightIndex(scene.lights, lights[j]);
        if (s != previous) {
            ++running;
            channelSources.Append(s);
        }
        previous = s;
        entries[ModelCount() + j].channel = running;
    }
    if (HasSkyEntry()) {
        entries[entries.Count() - 1].channel = ++running;
    }
    channelCount = uint32_t(running + 1);
}

void LightSet::ComputePowers()
{
    inverseTotalPower = 1.0f;
    if (entries.IsEmpty()) {
        return;
    }
    double sum = 0.0;
    const uint32_t models = ModelCount();
    for (uint32_t i = 0; i < models && i < entries.Count(); ++i) {
        entries[i].power = 0.0f;
    }
    for (uint32_t j = 0; j < LightCount() && models + j < entries.Count(); ++j) {
        const Light& light = *lights[j];
        float power = 0.0f;
        const float* p = light.frame.origin;
        if (p[2] > 0.0f) {
            const EmitterContext neutral;
            const float up[3] = {0.0f, 0.0f, 1.0f};
            Spectrum intensity;
            if (EmitterOf(light.emittance).EvaluateIntensity(neutral, up, 1.0f, intensity)) {
                const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
                float bands = 0.0f;
                for (float v : intensity.values) bands += v;
                power = p[2] / length * 0.125f * bands;
            }
        }
        entries[models + j].power = power;
        sum += power;
    }
    if (HasSkyEntry()) {
        entries[entries.Count() - 1].power = skyUpperPower;
        sum += skyUpperPower;
    }
    if (sum > 0.0) {
        inverseTotalPower = float(1.0 / sum);
    }
    if (HasSkyEntry() && skyUpperPower > 0.0f) {
        entries[entries.Count() - 1].power = skyPower;
    }
}

void LightSet::BuildSkyTable(Sampler& sampler)
{
    skyTable.Clear();
    skyUpperPower = skyPower = 0.0f;
    if (skyLight == 0 || globalSettings == nullptr) {
        return;
    }
    const GlobalSettings& settings = *globalSettings;
    if (forceSkyTable == 0 && forceSkyLightAndTable == 0 && !settings.EnvironmentEmitsLight(true)) {
        return;
    }
    const bool imageBased = settings.illumination == GlobalSettings::IlluminationImageBased;
    const uint32_t h0 = imageBased ? settings.GetIlluminationMapHeight() : 256;
    const uint32_t w0 = imageBased ? settings.GetMaxMapWidth() : 512;
    uint32_t rows = h0 < 1024 ? h0 : 1024;
    uint32_t columns = w0 < 1024 ? w0 : 1024;
    if (w0 > h0 && w0 > 1024) {
        const uint32_t scaled = uint32_t(uint64_t(h0) * columns / w0);
        rows = scaled < rows ? scaled : rows;
    } else if (h0 > w0 && h0 > 1024) {
        const uint32_t scaled = uint32_t(uint64_t(w0) * rows / h0);
        columns = scaled < columns ? scaled : columns;
    }
    rows = (rows + 1) & ~1u;
    columns = (columns + 1) & ~1u;
    const uint32_t cells = rows * columns;
    if (cells == 0) {
        // A map without pixels: no table and no sky power.
        return;
    }
    skyTable.values.Reserve(cells);
    skyTable.values.SetCount(0);
    for (uint32_t i = 0; i < cells; ++i) skyTable.values.Append(0.0f);
    skyTable.rows = uint16_t(rows);
    skyTable.columns = uint16_t(columns);
    const bool ground = environment != nullptr && environment->GetBuildLimits(nullptr) != -1;
    double power = 0.0, upper = 0.0;
    for (uint32_t r = 0; r < rows; ++r) {
        const float vc = (float(r) + 0.5f) / float(rows);
        const float z = 2.0f * vc - 1.0f;
        for (uint32_t c = 0; c < columns; ++c) {
            float sum[3] = {0.0f, 0.0f, 0.0f};
            if (!(ground && r < rows / 2)) {
                for (int k = 0; k < 8; ++k) {
                    float a, b;
                    sampler.Next2D(a, b);
                    float rgb[3];
                    settings.EvaluateSkyAt(rgb, (a + float(c)) / float(columns), (b + float(r)) / float(rows));
                    for (int m = 0; m < 3; ++m) sum[m] += rgb[m];
                }
            }
            float value = sum[0] > sum[1] ? sum[0] : sum[1];
            value = sum[2] > value ? sum[2] : value;
            skyTable.values[r * columns + c] = value;
            const float l =
                (0.2561931f * sum[0] + 0.67818832f * sum[1] + 0.065618612f * sum[2]) * 0.125f * std::fabs(z);
            power += l;
            if (r >= rows / 2) upper += l;
        }
    }
    BuildCumulativeTable(cells, skyTable.values.Items(), skyTable.values.Items(), 0.0001f);
    const uint32_t g = cells / 2 < 8 ? 0 : cells / 2;
    skyTable.BuildGuide(g);
    const float s = settings.GetSkyPowerScale() * 12.566371f / float(cells);
    skyUpperPower = float(upper) * s;
    skyPower = float(power) * s;
}

}  // namespace mireo
