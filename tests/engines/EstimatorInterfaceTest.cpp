#include <gtest/gtest.h>

#include <vector>

#include "engines/DirectLightEstimator.h"
#include "engines/IrradianceEstimator.h"

namespace mireo {
namespace {

IntersectionRecord HitWithFace(uint32_t face)
{
    IntersectionRecord hit;
    hit.parameters.face = face;
    hit.position[0] = double(face);
    return hit;
}

IntersectionRecord Miss() { return IntersectionRecord(); }

// Answers only the reference form, as the perceptual estimators do: the
// light at a hit is its face number + 1 in every band.
class ReferenceOnlyEstimator : public DirectLightEstimator {
public:
    bool Estimate(const float viewer[3], const IntersectionRecord& hit, Spectrum& out, const Spectrum& reference,
                  DirectLightQuery& query) override
    {
        (void)reference, (void)query;
        viewers.push_back(viewer[0]);
        out.Fill(float(hit.parameters.face + 1));
        return hit.parameters.face != 7;  // face 7 gets no light
    }
    std::vector<float> viewers;
};

// Answers the single-hit form; odd faces get no light.
class HitEstimator : public DirectLightEstimator {
public:
    bool EstimateAtHit(const float viewer[3], const IntersectionRecord& hit, Spectrum& out,
                       DirectLightQuery& query) override
    {
        (void)viewer, (void)query;
        ++calls;
        out.Fill(float(hit.parameters.face) * 2.0f);
        return hit.parameters.face % 2 == 0;
    }
    int calls = 0;
};

TEST(DirectLightEstimatorTest, BaseAnswersNothingAndForwardsTheReferenceForm)
{
    DirectLightEstimator base;
    DirectLightQuery query;
    const float viewer[3] = {0.0f, 0.0f, 0.0f};
    Spectrum out(5.0f, &SpectralBandTable);
    EXPECT_EQ(base.GetKind(), KindDirectLightEstimator);
    EXPECT_EQ(base.IsInitialized(), 0);
    EXPECT_FALSE(base.SetRenderJob(ObjectRef()));
    EXPECT_EQ(base.GetFlags(), 0u);
    EXPECT_FALSE(base.Estimate(viewer, HitWithFace(0), out, out, query));
    EXPECT_EQ(out[0], 5.0f);  // a refusal writes nothing

    HitEstimator estimator;
    const Spectrum reference(1.0f, &SpectralBandTable);
    EXPECT_TRUE(estimator.Estimate(viewer, HitWithFace(4), out, reference, query));
    EXPECT_EQ(out[3], 8.0f);
    EXPECT_EQ(estimator.calls, 1);
}

TEST(DirectLightEstimatorTest, EachFormsUseTheSingleHitFormClearFailuresAndSkipMisses)
{
    const IntersectionRecord hits[4] = {HitWithFace(2), HitWithFace(3), Miss(), HitWithFace(0)};
    const float viewer[3] = {1.0f, 2.0f, 3.0f};
    DirectLightQuery query;

    HitEstimator estimator;
    std::vector<Spectrum> outs(4, Spectrum(9.0f, &SpectralBandTable));
    EXPECT_TRUE(estimator.EstimateEach(4, viewer, hits, outs.data(), 0xdead, query));
    EXPECT_EQ(estimator.calls, 3);
    EXPECT_EQ(outs[0][0], 4.0f);
    EXPECT_EQ(outs[1][7], 0.0f);  // failed: cleared
    EXPECT_EQ(outs[2][0], 9.0f);  // miss: untouched
    EXPECT_EQ(outs[3][0], 0.0f);
    EXPECT_EQ(estimator.EstimateEachCount(4, viewer, hits, outs.data(), query), 2u);

    // An estimator that answers only the reference form gets nothing from
    // the each forms: every output of a hit is cleared.
    ReferenceOnlyEstimator referenceOnly;
    std::vector<Spectrum> more(4, Spectrum(9.0f, &SpectralBandTable));
    EXPECT_FALSE(referenceOnly.EstimateEach(4, viewer, hits, more.data(), 0, query));
    EXPECT_EQ(referenceOnly.EstimateEachCount(4, viewer, hits, more.data(), query), 0u);
    EXPECT_TRUE(referenceOnly.viewers.empty());
    for (int i : {0, 1, 3}) EXPECT_TRUE(more[size_t(i)].IsBlack()) << i;
    EXPECT_EQ(more[2][4], 9.0f);
}

TEST(DirectLightEstimatorTest, SumAndPathAddTheSuccessfulEstimates)
{
    ReferenceOnlyEstimator estimator;
    DirectLightQuery query;
    const float viewer[3] = {4.0f, 0.0f, 0.0f};
    const Spectrum reference(0.5f, &SpectralBandTable);
    const WavelengthSample table = SpectralBandTable;
    Spectrum out(3.0f, &table);

    const IntersectionRecord hits[3] = {HitWithFace(1), Miss(), HitWithFace(4)};
    EXPECT_TRUE(estimator.EstimateSum(3, viewer, hits, out, reference, query));
    EXPECT_EQ(estimator.viewers.size(), 2u);  // the miss is skipped
    EXPECT_EQ(out[0], 2.0f + 5.0f);
    EXPECT_EQ(out.basis, &table);

    const IntersectionRecord dark[2] = {Miss(), HitWithFace(7)};
    EXPECT_FALSE(estimator.EstimateSum(2, viewer, dark, out, reference, query));
    EXPECT_TRUE(out.IsBlack());

    // Path: each vertex weighted band by band, from its own viewer point.
    PathVertexList path;
    const uint32_t faces[4] = {1, 0xFFFFFFFFu, 2, 7};
    for (int i = 0; i < 4; ++i) {
        PathVertex vertex;
        vertex.hit = HitWithFace(faces[i]);
        vertex.viewer[0] = float(10 + i);
        for (int b = 0; b < Spectrum::kBands; ++b) vertex.weight[b] = float(b + 1) * (i == 2 ? 0.5f : 1.0f);
        path.Append(vertex);
    }
    estimator.viewers.clear();
    EXPECT_TRUE(estimator.EstimatePath(path, out, reference, query));
    EXPECT_EQ(estimator.viewers, (std::vector<float>{10.0f, 12.0f, 13.0f}));
    for (int b = 0; b < Spectrum::kBands; ++b) {
        EXPECT_FLOAT_EQ(out[b], 2.0f * float(b + 1) + 3.0f * float(b + 1) * 0.5f) << b;
    }
}

class RecordingIrradiance : public IrradianceEstimator {
public:
    bool Estimate(const float viewer[3], const float viewerNormal[3], const int32_t viewerIndices[4],
                  const IntersectionRecord& hit, Spectrum& out, DirectLightQuery& query, uint32_t flags) override
    {
        (void)viewer, (void)query;
        for (int k = 0; k < 3; ++k) normals.push_back(viewerNormal[k]);
        for (int k = 0; k < 4; ++k) indices.push_back(viewerIndices[k]);
        lastFlags = flags;
        out.Fill(float(hit.parameters.face));
        return hit.parameters.face != 0;
    }
    std::vector<float> normals;
    std::vector<int32_t> indices;
    uint32_t lastFlags = 0;
};

TEST(IrradianceEstimatorTest, PlainEstimatorAnswersEveryOperationWithTheBase)
{
    IrradianceEstimator plain;
    DirectLightQuery query;
    const float viewer[3] = {0.0f, 0.0f, 0.0f};
    const IntersectionRecord hits[3] = {HitWithFace(1), Miss(), HitWithFace(2)};
    std::vector<Spectrum> outs(3, Spectrum(6.0f, &SpectralBandTable));
    Spectrum out(6.0f, &SpectralBandTable);
    PathVertexList path;
    path.Append(PathVertex{});
    path[0].hit = HitWithFace(3);

    EXPECT_EQ(plain.GetKind(), KindIrradianceEstimator);
    EXPECT_FALSE(plain.EstimatePath(path, out, out, query, 4));
    EXPECT_TRUE(out.IsBlack());
    EXPECT_EQ(plain.EstimateEach(3, viewer, IrradianceEstimator::kNoViewerNormal,
                                 IrradianceEstimator::kNoViewerIndices, hits, outs.data(), query, 4),
              0u);
    EXPECT_TRUE(outs[0].IsBlack());
    EXPECT_EQ(outs[1][0], 6.0f);
    EXPECT_TRUE(outs[2].IsBlack());

    outs.assign(3, Spectrum(6.0f, &SpectralBandTable));
    EXPECT_EQ(plain.ClearEach(3, nullptr, nullptr, nullptr, outs.data()), 0u);
    for (const Spectrum& s : outs) EXPECT_TRUE(s.IsBlack());

    Array<Point3D> points;
    EXPECT_EQ(plain.GatherPoints(viewer, hits[0], points, query), 0u);
    EXPECT_EQ(plain.GetEstimateScale(viewer, hits[0], query), 0.0f);
    EXPECT_FALSE(plain.SetThreadFactor(2.0f, -1));
    EXPECT_FALSE(plain.HasData(1));
    EXPECT_EQ(plain.SetDataState(3), 0);
    EXPECT_FALSE(plain.LoadData(0, nullptr));
    EXPECT_FALSE(plain.SaveData(0, nullptr));
    EXPECT_FALSE(plain.EstimateAtHit(hits[0], out, query, 4));
    void* arguments[10] = {};
    EXPECT_FALSE(plain.EstimateExtended(arguments, 4));
}

TEST(IrradianceEstimatorTest, PathSeesEachVertexFromNoKnownSurfaceAndWeightsIt)
{
    RecordingIrradiance estimator;
    DirectLightQuery query;
    PathVertexList path;
    const uint32_t faces[3] = {2, 0xFFFFFFFFu, 5};
    for (int i = 0; i < 3; ++i) {
        PathVertex vertex;
        vertex.hit = HitWithFace(faces[i]);
        vertex.weight.Fill(i == 0 ? 0.5f : 2.0f);
        path.Append(vertex);
    }
    Spectrum out(1.0f, &SpectralBandTable);
    EXPECT_TRUE(estimator.EstimatePath(path, out, out, query, 4));
    EXPECT_EQ(estimator.normals, (std::vector<float>{0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(estimator.indices, (std::vector<int32_t>(8, -1)));
    EXPECT_EQ(estimator.lastFlags, 4u);
    EXPECT_FLOAT_EQ(out[5], 2.0f * 0.5f + 5.0f * 2.0f);
}

}  // namespace
}  // namespace mireo
