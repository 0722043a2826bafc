// The light set's importance tables from warm-up values, the densities of
// light-path starts and the warm-up services.

#include <cmath>

#include "core/object/Appearance.h"
#include "core/object/Emittance.h"
#include "core/object/Emitter.h"
#include "core/object/Model.h"
#include "core/object/ShadingPoint.h"
#include "core/object/Shape.h"
#include "core/object/Surface.h"
#include "engines/LightSet.h"
#include "engines/TracingContext.h"
#include "scene/Environment.h"
#include "scene/Light.h"
#include "shading/Sampler.h"

namespace mireo {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

const Surface& SurfaceOf(const GatheredModelEntry& entry)
{
    return OrDefault<Surface>(OrDefault<Model>(entry.model).SurfaceSlot());
}

// Primitives of an emitting model: its shape's faces (the shared default
// shape's for a missing or plain surface).
uint32_t PrimitiveCount(const GatheredModelEntry& entry)
{
    return SurfaceOf(entry).GetShape().FaceCount();
}

float Floored(float width)
{
    return width > LightSet::kProbabilityFloor ? width : LightSet::kProbabilityFloor;
}

void BuildTable(Array<float>& cdf, Array<uint32_t>& guide, const Array<float>& working)
{
    SamplingTable table;
    table.values = working;
    const uint32_t n = table.values.Count();
    if (n != 0) {
        BuildCumulativeTable(n, table.values.Items(), table.values.Items(), 0.0001f);
    }
    table.BuildGuide(n >= 16 ? n : 0);
    cdf = table.values;
    guide = table.guide;
}

const Emitter& EmitterOfEmittance(const ObjectRef& emittance)
{
    if (!emittance) {
        return SharedDefaultEmitter();
    }
    const Emitter* emitter = static_cast<const Emittance&>(*emittance).GetEmitterConst();
    return emitter != nullptr ? *emitter : SharedDefaultEmitter();
}

}  // namespace

float LightSet::ImportanceWidth(uint32_t i) const
{
    if (i >= importanceCdf.Count()) {
        return kProbabilityFloor;
    }
    const float width = i == 0 ? importanceCdf[0] : importanceCdf[i] - importanceCdf[i - 1];
    return Floored(width);
}

void LightSet::BuildImportance(const float* values)
{
    uniformSelection = 0;
    primitiveSelection = 0;
    const uint32_t m = ModelCount(), p = passiveCount, l = LightCount();
    const uint32_t n = activeCount;
    Array<float> working;
    for (uint32_t k = 0; k < n; ++k) {
        working.Append(values[k < m - p ? k : k + p]);
    }
    BuildTable(importanceCdf, importanceGuide, working);
    for (uint32_t s = 0; s < m - p && s < entries.Count(); ++s) entries[s].probability = ImportanceWidth(s);
    for (uint32_t s = m - p; s < m && s < entries.Count(); ++s) entries[s].probability = 0.0f;
    for (uint32_t j = 0; j < l && m + j < entries.Count(); ++j) {
        entries[m + j].probability = ImportanceWidth(m - p + j);
    }
    float sky = 0.0f;
    if (skyLight != 0 && n != 0) {
        sky = ImportanceWidth(n - 1);
        entries[entries.Count() - 1].probability = sky;
    }
    if (skyLight == 0) {
        skyPdfScale = 0.0f;
    } else {
        const uint32_t cells = skyTable.CellCount();
        skyPdfScale = cells != 0 ? float(cells) * kInverseFourPi * sky : kInverseFourPi * sky;
    }
}

void LightSet::BuildPrimitiveImportance(const float* values)
{
    uniformSelection = 0;
    primitiveSelection = 1;
    const uint32_t m = ModelCount(), p = passiveCount, l = LightCount();
    const uint32_t n = activeCount;
    const uint32_t t = EnumeratePrimitiveEntries(primitiveOffsets, &primitiveEntries, false);
    uint32_t active = 0, passive = 0;
    for (uint32_t i = 0; i < m; ++i) (i < m - p ? active : passive) += PrimitiveCount(emittingModels[i]);
    Array<float> working;
    for (uint32_t i = 0; i < active; ++i) working.Append(values[i]);
    for (uint32_t i = active; i < t; ++i) working.Append(values[i + passive]);
    BuildTable(importanceCdf, importanceGuide, working);
    for (uint32_t j = 0; j < l && m + j < entries.Count(); ++j) {
        entries[m + j].probability = ImportanceWidth(primitiveOffsets[m - p + j]);
    }
    if (skyLight != 0 && t != 0 && n != 0) {
        const float sky = ImportanceWidth(t - 1);
        entries[entries.Count() - 1].probability = sky;
        const uint32_t cells = skyTable.CellCount();
        skyPdfScale = cells != 0 ? float(cells) * kInverseFourPi * sky : kInverseFourPi * sky;
    } else {
        skyPdfScale = 0.0f;
    }
}

uint32_t LightSet::EnumeratePrimitiveEntries(Array<uint32_t>& offsets, Array<PrimitiveEntry>* out,
                                             bool includePassive) const
{
    const uint32_t m = ModelCount();
    const uint32_t d = includePassive ? 0 : passiveCount;
    const uint32_t end = activeCount + passiveCount - d;
    offsets.SetCount(0);
    uint32_t t = 0;
    for (uint32_t i = 0; i < end; ++i) {
        offsets.Append(t);
        t += i < m - d ? PrimitiveCount(emittingModels[i]) : 1;
    }
    if (out == nullptr) {
        return t;
    }
    out->SetCount(0);
    for (uint32_t i = 0; i < end; ++i) {
        if (i < m - d) {
            const uint32_t count = PrimitiveCount(emittingModels[i]);
            for (uint32_t k = 0; k < count; ++k) out->Append(PrimitiveEntry{i, k});
        } else {
            out->Append(PrimitiveEntry{i + d, 0});
        }
    }
    return t;
}

float LightSet::EmitterHitDensity(const IntersectionRecord& hit) const
{
    const uint32_t m = ModelCount();
    if (hit.light != nullptr) {
        const uint32_t j = hit.objectIndex - m;
        if (hit.objectIndex < m || j >= lightCodes.Count()) {
            return 0.0f;
        }
        const uint32_t shape = lightCodes[j] >> kShapeShift;
        const float r = shape < lightShapes.Count() && lightCodes[j] != 0 ? lightShapes[shape].Radius() : 0.0f;
        const float area = kPi * r * r;
        float probability;
        if (primitiveSelection != 0) {
            const uint32_t k = hit.objectIndex - passiveCount;
            probability = k < primitiveOffsets.Count() ? ImportanceWidth(primitiveOffsets[k]) : 0.0f;
        } else {
            probability = uniformSelection != 0 ? uniformProbability : entries[hit.objectIndex].probability;
        }
        return probability / area;
    }
    const uint32_t s = hit.objectIndex;
    if (s >= m - passiveCount) {
        return 0.0f;
    }
    const GatheredModelEntry& entry = emittingModels[s];
    const Surface& surface = SurfaceOf(entry);
    const Shape& shape = surface.GetShape();
    const Frame& placement = entry.frame != nullptr ? *entry.frame : OrDefault<Model>(entry.model).GetFrame();
    if (primitiveSelection != 0) {
        int32_t n = int32_t(hit.parameters.face);
        if (hit.entry == nullptr || n < 0) n = 0;
        const uint32_t i = primitiveOffsets[s] + uint32_t(n);
        return ImportanceWidth(i) / shape.FaceAreaIn(uint32_t(n), placement);
    }
    const float probability = uniformSelection != 0 ? uniformProbability : entries[s].probability;
    const float count = float(shape.FaceCount());
    return probability / (count * shape.FaceAreaIn(hit.parameters.face, placement));
}

float LightSet::SkyDensity(const float d[3]) const
{
    const uint32_t cells = skyTable.CellCount();
    if (cells == 0) {
        return skyPdfScale;
    }
    const Frame& f = skyFrame;
    const float z = f.axisZ[0] * d[0] + f.axisZ[1] * d[1] + f.axisZ[2] * d[2];
    float phi = std::atan2(f.axisY[0] * d[0] + f.axisY[1] * d[1] + f.axisY[2] * d[2],
                           f.axisX[0] * d[0] + f.axisX[1] * d[1] + f.axisX[2] * d[2]);
    if (phi < 0.0f) phi += kTwoPi;
    const uint32_t rows = skyTable.rows, columns = skyTable.columns;
    const float rowValue = (z + 1.0f) * 0.5f * float(rows);
    const float columnValue = phi * 0.15915494f * float(columns);
    uint32_t row = rowValue > 0.0f ? uint32_t(rowValue) : 0;
    uint32_t column = columnValue > 0.0f ? uint32_t(columnValue) : 0;
    if (row >= rows) row = rows - 1;
    if (column >= columns) column = columns - 1;
    const float width = skyTable.Width(row * columns + column);
    return Floored(width) * skyPdfScale;
}

float LightSet::EmissionDirectionDensity(const IntersectionRecord& vertex, const float d[3],
                                         const LightQuery& query) const
{
    const uint32_t m = ModelCount();
    if (vertex.light != nullptr && vertex.objectIndex >= m && vertex.objectIndex - m < lightCodes.Count()) {
        const uint32_t code = lightCodes[vertex.objectIndex - m];
        const uint32_t index = code >> kShapeShift;
        if ((code & 7) != 0 && index < lightShapes.Count()) {
            const LightShape& shape = lightShapes[index];
            switch (code & 7) {
            case kCone: return 1.0f / shape.shapeParams[0];
            case kPortal: return 1.0f / shape.portalWeightSum;
            case kDisc: {
                const float* n = shape.frame.axisZ;
                const float c = n[0] * d[0] + n[1] * d[1] + n[2] * d[2];
                const float inverse = 1.0f / c;
                double along = 0.0;
                for (int k = 0; k < 3; ++k) along += double(n[k]) * (double(shape.frame.origin[k]) - vertex.position[k]);
                const float t = float(along * double(inverse));
                float factor = 1.0f;
                const uint32_t cells = shape.table.CellCount();
                if (cells != 0) {
                    const double q[3] = {vertex.position[0] + double(d[0]) * t, vertex.position[1] + double(d[1]) * t,
                                         vertex.position[2] + double(d[2]) * t};
                    double local[3];
                    shape.frame.ToLocal(local, q);
                    const float r = shape.shapeParams[1];
                    const float sx = float(local[0]) / r, sy = float(local[1]) / r;
                    const float rho = std::sqrt(sx * sx + sy * sy);
                    float phi = std::atan2(sy, sx);
                    if (phi < 0.0f) phi += kTwoPi;
                    const float h = phi * 1.2732395f;
                    float a, b;
                    if (h < 1.0f) a = rho, b = rho * h;
                    else if (h < 3.0f) a = (2.0f - h) * rho, b = rho;
                    else if (h < 5.0f) a = -rho, b = (4.0f - h) * rho;
                    else if (h < 7.0f) a = (h - 6.0f) * rho, b = -rho;
                    else a = rho, b = (h - 8.0f) * rho;
                    const uint32_t rows = shape.table.rows, columns = shape.table.columns;
                    const float cv = (a + 1.0f) * 0.5f * float(columns), rv = (b + 1.0f) * 0.5f * float(rows);
                    uint32_t column = cv > 0.0f ? uint32_t(cv) : 0, row = rv > 0.0f ? uint32_t(rv) : 0;
                    if (column >= columns) column = columns - 1;
                    if (row >= rows) row = rows - 1;
                    factor = Floored(shape.table.Width(row * columns + column)) * float(cells);
                }
                return factor * (t * t * shape.shapeParams[0]) * inverse;
            }
            default: break;
            }
        }
    }
    // The emitter's own density in the vertex's shading frame.
    float l[3] = {vertex.tangent[0] * d[0] + vertex.tangent[1] * d[1] + vertex.tangent[2] * d[2],
                  vertex.bitangent[0] * d[0] + vertex.bitangent[1] * d[1] + vertex.bitangent[2] * d[2],
                  vertex.shadingNormal[0] * d[0] + vertex.shadingNormal[1] * d[1] + vertex.shadingNormal[2] * d[2]};
    bool tight = false;
    const ObjectRef* emittance = nullptr;
    if (vertex.entry != nullptr) {
        const Model& model = OrDefault<Model>(vertex.entry->model);
        tight = (model.GetFlags() & (0x20000u | Environment::displacedFlagMask)) == 0x20000u;
        const Appearance& appearance = OrDefault<Appearance>(model.AppearanceSlot());
        emittance = appearance.renderEmittance ? &appearance.renderEmittance : &appearance.emittance;
    }
    if (vertex.light != nullptr) {
        emittance = &static_cast<const Light*>(vertex.light)->emittance;
    }
    if (!tight) {
        const float g = vertex.geometricNormal[0] * d[0] + vertex.geometricNormal[1] * d[1] +
                        vertex.geometricNormal[2] * d[2];
        if (g * l[2] <= 0.0f) l[2] = -l[2];
    }
    const Emitter& emitter = emittance != nullptr ? EmitterOfEmittance(*emittance) : SharedDefaultEmitter();
    EmitterContext context;
    for (int k = 0; k < 3; ++k) {
        context.axisX[k] = vertex.tangent[k];
        context.axisY[k] = vertex.bitangent[k];
        context.axisZ[k] = vertex.shadingNormal[k];
    }
    (void)query;
    return emitter.Pdf(context, &vertex.parameters, l, nullptr);
}

void LightSet::QueueWarmUpSample(uint32_t light, uint32_t row, uint32_t column, uint32_t rows, uint32_t columns,
                                 Sampler& sampler) const
{
    const uint32_t m = ModelCount();
    const float cell = (float(row * columns + column) + 0.5f) / float(columns * rows);
    const float u = (float(m - passiveCount + light) + cell) / float(activeCount);
    (void)sampler.Next1D();
    float e1 = 0.0f, e2 = 0.0f;
    const bool sphere = light < lightCodes.Count() && (lightCodes[light] & kSphere) != 0;
    if (sphere) {
        sampler.Next2D(e1, e2);
    }
    float x0, y0;
    sampler.Next2D(x0, y0);
    sampler.replay.Push(u);
    if (sphere) {
        sampler.replay.Push(e1);
        sampler.replay.Push(e2);
    }
    sampler.replay.Push((float(column) + x0) / float(columns));
    sampler.replay.Push((float(row) + y0) / float(rows));
}

bool LightSet::IsDiscLight(uint32_t light) const
{
    return light < lightCodes.Count() && (lightCodes[light] & 7) == kDisc;
}

bool LightSet::SetDiscTable(uint32_t light, const SamplingTable& table)
{
    if (!IsDiscLight(light)) {
        return false;
    }
    SamplingTable& target = lightShapes[lightCodes[light] >> kShapeShift].table;
    target.values = table.values;
    target.guide = table.guide;
    target.columns = table.columns;
    target.rows = table.rows;
    return true;
}

}  // namespace mireo
