#include <gtest/gtest.h>

#include <cmath>

#include "core/object/Appearance.h"
#include "core/object/BSDF.h"
#include "core/object/MaterialObject.h"
#include "core/object/Model.h"
#include "engines/TracingContext.h"
#include "tests/engines/PathTestScenes.h"

namespace mireo {
namespace {

using pathtest::kPi;
using pathtest::SurfaceAt;

constexpr float kResidual = TracingContext::kRepaintResidual;

// Diffuse d and glossy g reflection, each times the cosine at wi.
class DiffuseGlossy : public BSDF {
public:
    DiffuseGlossy() { componentFlags = 0x0Au; }
    uint32_t Evaluate(const float[3], const ShadingPoint&, RayState&, const float wi[3], Spectrum& out,
                      uint32_t mask) const override
    {
        if (!(wi[2] > 0.0f) || (mask & 0x0Au) == 0) return 0;
        const float value = ((mask & 0x02u) != 0 ? diffuse : 0.0f) + ((mask & 0x08u) != 0 ? glossy : 0.0f);
        out.Fill(value * wi[2]);
        return mask & 0x0Au;
    }
    float diffuse = 0.3f;
    float glossy = 0.1f;
};

class DiffuseGlossyMaterial : public MaterialObject {
public:
    const BSDF* GetBsdfSlotConst() const override { return &bsdf; }
    DiffuseGlossy bsdf;
};

ObjectRef RepaintModel(uint32_t id)
{
    ObjectRef model = QuadModel(-30.0f);
    AsModel(model).AppearanceSlot().InitNew(new Appearance());
    auto& appearance = static_cast<Appearance&>(*AsModel(model).AppearanceSlot());
    appearance.renderMaterial.InitNew(new DiffuseGlossyMaterial());
    appearance.repaintId = id;
    return model;
}

// camera (0, 0, 5) -> floor at the origin (id 5) -> ceiling at (0, 0, 2)
// (id 6, facing down) -> emitter at (1, 0, 0) (id 5); light path: point at
// (0.5, 0, 1).
struct Repaint {
    ObjectRef floorModel = RepaintModel(5), ceilingModel = RepaintModel(6);
    GatheredModelEntry floorEntry, ceilingEntry;
    TracingContext context;
    IntersectionArray eyeHits, lightHits;
    PathSegmentArray eyeSegments, lightSegments;

    Repaint()
    {
        floorEntry.model = floorModel;
        ceilingEntry.model = ceilingModel;
        context.mediaEnabled = 0;
        Add(SurfaceAt(0, 0, 5, true, nullptr), 0);
        Add(SurfaceAt(0, 0, 0, false, &floorEntry), 0);
        Add(SurfaceAt(0, 0, 2, true, &ceilingEntry), 0x0A);
        Add(SurfaceAt(1, 0, 0, false, &floorEntry), 0x02);
        IntersectionRecord light = SurfaceAt(0.5, 0, 1, false, nullptr);
        lightHits.Append(light);
        PathSegment start;
        start.kind = PathSegment::kLightPoint;
        lightSegments.Append(start);
    }
    void Add(const IntersectionRecord& hit, uint32_t event)
    {
        PathSegment segment;
        segment.event = event;
        segment.weight = Spectrum(1.0f, &context.bandTable);
        segment.forwardDensity = 1.0f;
        if (!eyeHits.IsEmpty()) {
            const IntersectionRecord& from = eyeHits[eyeHits.Count() - 1];
            double d[3], l = 0.0;
            for (int k = 0; k < 3; ++k) d[k] = hit.position[k] - from.position[k], l += d[k] * d[k];
            for (int k = 0; k < 3; ++k) segment.direction[k] = float(d[k] / std::sqrt(l));
        }
        eyeHits.Append(hit);
        eyeSegments.Append(segment);
    }
    Spectrum Factor(uint32_t n, uint32_t a, uint32_t id)
    {
        Spectrum out;
        context.RepaintFactor(out, n, eyeHits, eyeSegments, a, lightHits, lightSegments, id);
        EXPECT_EQ(out.basis, &context.bandTable);
        return out;
    }
};

void ExpectAll(const Spectrum& out, float value, const char* what)
{
    for (int k = 0; k < Spectrum::kBands; ++k) EXPECT_NEAR(out[k], value, 1e-6f + 1e-5f * value) << what << " " << k;
}

TEST(RepaintFactor, VerticesOfTheMaterialLoseTheirDiffuseShare)
{
    Repaint path;
    // Nothing of material 9 on the path.
    ExpectAll(path.Factor(3, TracingContext::kNoLightVertex, 9), 1.0f, "no match");
    // Emission at eye vertex 3 (material 5): the floor at vertex 1 left by a
    // sample without the glossy bit keeps only the residual; the emitting
    // vertex itself is not weighted.
    path.eyeSegments[2].event = 0x02;
    ExpectAll(path.Factor(3, TracingContext::kNoLightVertex, 5), kResidual, "diffuse only");
    path.eyeSegments[2].event = 0x20;
    ExpectAll(path.Factor(3, TracingContext::kNoLightVertex, 5), 1.0f, "specular sample, only the emitter matches");

    // Diffuse and glossy at the floor: ratio (J - f (1 - e)) / J with
    // J = weight x density and f the diffuse value towards the ceiling.
    path.eyeSegments[2].event = 0x0A;
    const float f = 0.3f;  // cosine 1 towards the ceiling
    path.eyeSegments[2].forwardDensity = 2.0f * f;
    ExpectAll(path.Factor(3, TracingContext::kNoLightVertex, 5), (2.0f * f - f * (1.0f - kResidual)) / (2.0f * f),
              "ratio");
    // A zero sample weight removes everything.
    path.eyeSegments[2].weight = Spectrum(0.0f, &path.context.bandTable);
    ExpectAll(path.Factor(3, TracingContext::kNoLightVertex, 5), 0.0f, "no weight");
}

TEST(RepaintFactor, ConnectionVerticesReflectOrTransmit)
{
    Repaint path;
    // Eye vertex 2 (the ceiling, material 6) joined to the light point below
    // it: a reflection, ratio (f10 - f2 (1 - e)) / f10.
    const float f2 = 0.3f, f10 = 0.4f;
    ExpectAll(path.Factor(2, 0, 6), (f10 - f2 * (1.0f - kResidual)) / f10, "reflection");
    // The light point above the ceiling: a transmission leaves it unchanged.
    path.lightHits[0].position[2] = 3.0;
    ExpectAll(path.Factor(2, 0, 6), 1.0f, "transmission");

    // Light connection vertex: light vertex 1 on the floor material, joined
    // to eye vertex 2 above it.
    path.lightHits[0].position[2] = 1.0;
    path.eyeSegments[2].event = 0x20;  // the floor's own eye sample leaves no share
    path.lightHits.Append(SurfaceAt(0.2, 0, 0, false, &path.floorEntry));
    PathSegment arrive;
    const double d[3] = {-0.3, 0.0, -1.0};
    const double l = std::sqrt(d[0] * d[0] + d[2] * d[2]);
    for (int k = 0; k < 3; ++k) arrive.direction[k] = float(d[k] / l);
    path.lightSegments.Append(arrive);
    ExpectAll(path.Factor(2, 1, 5), (f10 - f2 * (1.0f - kResidual)) / f10, "light side");
    // The light source (vertex 0) itself is never weighted.
    ExpectAll(path.Factor(2, 0, 5), 1.0f, "source");
}

}  // namespace
}  // namespace mireo
