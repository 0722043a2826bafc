#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "shading/CombinedEvaluator.h"
#include "core/object/ShadingPoint.h"
#include "shading/SynthesisEvaluator.h"
#include "shading/WeightedEvaluator.h"

namespace mireo {
namespace {

// A child with fixed answers that records the coordinates and projection
// lists it was asked with. Its vector answer is the point it was asked at
// plus a shift, so chains can be followed.
class FixedEvaluator final : public TextureEvaluator {
public:
    FixedEvaluator(float colour, float scalar, float nx = 0.0f, float ny = 0.0f, float nz = 1.0f)
        : colour_(colour), scalar_(scalar), normal_{nx, ny, nz}
    {
    }
    RefCounted* Duplicate() const override { return new (std::nothrow) FixedEvaluator(*this); }
    void EvaluateColorAt(float u, float v, float w, Spectrum& out, uint32_t, const TextureProjectionArray* p) const override
    {
        Record(u, v, w, p);
        out.Fill(colour_ + shift * (u + v + w));
    }
    void EvaluateColorAtUV(const float[2], const float point[3], Spectrum& out, uint32_t code,
                           const TextureProjectionArray* p) const override
    {
        EvaluateColorAt(point[0], point[1], point[2], out, code, p);
    }
    void EvaluateColor(const float[3], const ShadingPoint&, Spectrum& out, uint32_t) const override { out.Fill(colour_); }
    void GetAverageColor(Spectrum& out) const override { out.Fill(colour_); }
    void GetBrightestColor(Spectrum& out) const override { out.Fill(colour_); }
    void EvaluateNormalAtUV(float out[3], const float[2], const Frame&, const Frame&, uint32_t,
                            const TextureProjectionArray*) const override
    {
        for (int k = 0; k < 3; ++k) out[k] = normal_[k];
    }
    void EvaluateNormal(float out[3], const ShadingPoint&, uint32_t) const override
    {
        for (int k = 0; k < 3; ++k) out[k] = normal_[k];
    }
    float EvaluateScalarAtUV(const float[2], const float[3], uint32_t, const TextureProjectionArray*) const override
    {
        return scalar_;
    }
    float EvaluateScalarAt(float, float, float, uint32_t, const TextureProjectionArray*) const override { return scalar_; }
    float EvaluateScalar(const float[3], const ShadingPoint&, uint32_t) const override { return scalar_; }
    float GetAverageScalar() const override { return scalar_; }
    void EvaluateVectorAt(float out[3], float u, float v, float w, uint32_t, const TextureProjectionArray* p) const override
    {
        Record(u, v, w, p);
        out[0] = u + shift, out[1] = v + shift, out[2] = w + shift;
    }
    void EvaluateVector(float out[3], const float[3], const ShadingPoint&, uint32_t) const override
    {
        out[0] = out[1] = out[2] = scalar_;
    }
    bool IsZero() const override { return colour_ == 0.0f; }
    bool IsOne() const override { return colour_ == 1.0f; }
    bool IsConstant() const override { return constant; }
    bool NeedsShadingPoint() const override { return needsPoint; }

    float shift = 0.0f;
    bool constant = true;
    bool needsPoint = false;
    mutable std::vector<std::vector<float>> asked;
    mutable std::vector<const TextureProjectionArray*> askedWith;

private:
    void Record(float u, float v, float w, const TextureProjectionArray* p) const
    {
        asked.push_back({u, v, w});
        askedWith.push_back(p);
    }
    float colour_;
    float scalar_;
    float normal_[3];
};

FixedEvaluator* NewFixed(float colour, float scalar, float nx = 0.0f, float ny = 0.0f, float nz = 1.0f)
{
    return new FixedEvaluator(colour, scalar, nx, ny, nz);
}

// Keeps a new child alive for the test and hands its address to the compound.
struct Children {
    std::vector<EvaluatorRef> held;
    FixedEvaluator* Add(FixedEvaluator* child)
    {
        held.emplace_back();
        held.back().InitNew(child);
        return child;
    }
};

float Band0(const TextureEvaluator& e)
{
    Spectrum out;
    e.GetAverageColor(out);
    return out[0];
}

TEST(WeightedEvaluatorTest, EmptyAndComplementedEmpty)
{
    WeightedEvaluator empty;
    Spectrum colour(5.0f, &SpectralBandTable);
    empty.EvaluateColorAt(0, 0, 0, colour, 1, nullptr);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(colour[i], 0.0f);
    EXPECT_EQ(empty.GetAverageScalar(), 0.0f);
    float v[3] = {9, 9, 9};
    empty.EvaluateVectorAt(v, 1, 2, 3, 0, nullptr);
    EXPECT_EQ(v[0], 0.0f);
    const ShadingPoint point;
    empty.EvaluateNormal(v, point, 9);
    EXPECT_EQ(v[2], 1.0f);
    const float up[3] = {0, 0, 1};
    empty.EvaluateNormalMap(v, up, point, 9);
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(v[2], 0.0f);
    EXPECT_TRUE(empty.IsZero());
    EXPECT_EQ(empty.GetEvaluatorType(), 25u);
    EXPECT_EQ(empty.GetColorRepresentation(), 7u);

    empty.complement = true;
    EXPECT_EQ(Band0(empty), 1.0f);
    EXPECT_EQ(empty.GetAverageScalar(), 1.0f);
    EXPECT_FALSE(empty.IsZero());
}

TEST(WeightedEvaluatorTest, WeightedColourNormalisationClampAndComplement)
{
    struct Case {
        float c1, w1, c2, w2;
        bool normalise, complement;
        float expected;
    };
    const Case cases[] = {
        {1.0f, 0.3f, 0.5f, 0.3f, true, false, 0.75f},
        {1.0f, 0.3f, 0.5f, 0.3f, false, false, 0.45f},
        {0.8f, 1.0f, 0.7f, 1.0f, false, false, 1.0f},  // 1.5 clamps
        {0.8f, 1.0f, 0.7f, 1.0f, false, true, 0.0f},
        {0.8f, 0.0f, 0.7f, 0.0f, true, false, 0.0f},   // sum 0: nothing divided
        {0.5f, 1.0f, 0.8f, -1.0f, false, false, 0.0f},  // negative clamps to 0
        {0.5f, 2.0f, 0.25f, -1.0f, true, false, 0.75f},  // (1 - 0.25) / 1
    };
    for (const Case& c : cases) {
        Children kept;
        WeightedEvaluator e;
        e.normalization = c.normalise;
        e.complement = c.complement;
        ASSERT_TRUE(e.AppendChild(kept.Add(NewFixed(c.c1, c.c1)), c.w1));
        ASSERT_TRUE(e.AppendChild(kept.Add(NewFixed(c.c2, c.c2)), c.w2));
        EXPECT_NEAR(Band0(e), c.expected, 1e-6f) << c.c1 << " " << c.w1 << " " << c.c2 << " " << c.w2;
        EXPECT_NEAR(e.GetAverageScalar(), c.expected, 1e-6f);
        const ShadingPoint point;
        const float up[3] = {0, 0, 1};
        float v[3];
        e.EvaluateVector(v, up, point, 0);
        EXPECT_NEAR(v[1], c.expected, 1e-6f);
    }
}

TEST(WeightedEvaluatorTest, MaximumNormalsAndQueries)
{
    Children kept;
    WeightedEvaluator e;
    e.complement = true;
    ASSERT_TRUE(e.AppendChild(kept.Add(NewFixed(0.2f, 0.2f)), 1.0f));
    Spectrum m;
    e.GetBrightestColor(m);
    EXPECT_EQ(m[3], 1.0f);
    WeightedEvaluator bright;
    bright.complement = true;
    ASSERT_TRUE(bright.AppendChild(kept.Add(NewFixed(1.5f, 1.5f)), 1.0f));
    bright.GetBrightestColor(m);
    EXPECT_EQ(m[3], 1.5f);

    // Normals are weighted and normalised, never clamped; a complemented
    // normal map flips x and y.
    WeightedEvaluator n;
    n.complement = true;
    ASSERT_TRUE(n.AppendChild(kept.Add(NewFixed(0, 0, 2.0f, 0.0f, 1.0f)), 1.0f));
    ASSERT_TRUE(n.AppendChild(kept.Add(NewFixed(0, 0, 0.0f, 4.0f, 1.0f)), 3.0f));
    const ShadingPoint point;
    float v[3];
    n.EvaluateNormal(v, point, 0);
    EXPECT_FLOAT_EQ(v[0], 0.5f);
    EXPECT_FLOAT_EQ(v[1], 3.0f);
    EXPECT_FLOAT_EQ(v[2], 1.0f);

    // A non-black child of weight 0 is ignored by IsZero and IsConstant;
    // a null child reads as the empty evaluator.
    WeightedEvaluator z;
    FixedEvaluator* varying = kept.Add(NewFixed(0.9f, 0.9f));
    varying->constant = false;
    varying->needsPoint = true;
    ASSERT_TRUE(z.AppendChild(varying, 0.0f));
    ASSERT_TRUE(z.AppendChild(nullptr, 1.0f));
    EXPECT_TRUE(z.IsZero());
    EXPECT_TRUE(z.IsConstant());
    EXPECT_TRUE(z.NeedsShadingPoint());
    EXPECT_EQ(Band0(z), 0.0f);
}

TEST(CombinedEvaluatorTest, ProductsAndEmpty)
{
    CombinedEvaluator empty;
    EXPECT_EQ(Band0(empty), 1.0f);
    EXPECT_EQ(empty.GetAverageScalar(), 1.0f);
    float v[3];
    empty.EvaluateVectorAt(v, 3, 4, 5, 0, nullptr);
    EXPECT_EQ(v[0], 1.0f);
    const ShadingPoint point;
    empty.EvaluateNormal(v, point, 0);
    EXPECT_EQ(v[2], 1.0f);
    EXPECT_TRUE(empty.IsOne());
    EXPECT_FALSE(empty.IsZero());
    EXPECT_EQ(empty.GetEvaluatorType(), 26u);

    Children kept;
    CombinedEvaluator e;
    ASSERT_TRUE(e.AppendChild(kept.Add(NewFixed(0.5f, 0.5f))));
    ASSERT_TRUE(e.AppendChild(kept.Add(NewFixed(0.25f, 0.4f))));
    EXPECT_FLOAT_EQ(Band0(e), 0.125f);
    EXPECT_FLOAT_EQ(e.GetAverageScalar(), 0.2f);
    EXPECT_FALSE(e.IsOne());
    // A null child makes the product black and the scalar 0.
    ASSERT_TRUE(e.AppendChild(nullptr));
    EXPECT_EQ(Band0(e), 0.0f);
    EXPECT_EQ(e.GetAverageScalar(), 0.0f);
    EXPECT_TRUE(e.IsZero());
}

TEST(CombinedEvaluatorTest, ProductRuleNormalsOnBothPaths)
{
    const ShadingPoint point;
    const Frame frame;
    const float uv[2] = {0.1f, 0.2f};
    // Up to six children use fixed storage, more use the heap; both follow
    // sum_i n_i prod_{j != i} s_j.
    for (uint32_t count : {2u, 3u, 6u, 7u, 9u}) {
        Children kept;
        CombinedEvaluator e;
        std::vector<float> s, nx;
        for (uint32_t i = 0; i < count; ++i) {
            s.push_back(0.5f + 0.25f * float(i));
            nx.push_back(1.0f + float(i));
            ASSERT_TRUE(e.AppendChild(kept.Add(NewFixed(0.0f, s.back(), nx.back(), -nx.back(), 2.0f))));
        }
        float expectedX = 0.0f, expectedZ = 0.0f;
        for (uint32_t i = 0; i < count; ++i) {
            float others = 1.0f;
            for (uint32_t j = 0; j < count; ++j) {
                if (j != i) others *= s[j];
            }
            expectedX += others * nx[i];
            expectedZ += others * 2.0f;
        }
        float n[3];
        e.EvaluateNormal(n, point, 0);
        EXPECT_FLOAT_EQ(n[0], expectedX) << count;
        EXPECT_FLOAT_EQ(n[1], -expectedX) << count;
        EXPECT_FLOAT_EQ(n[2], expectedZ) << count;
        e.EvaluateNormalAtUV(n, uv, frame, frame, 0, nullptr);
        EXPECT_FLOAT_EQ(n[0], expectedX) << count;
    }
}

TEST(SynthesisEvaluatorTest, ChainsVectorsIntoTheLastChild)
{
    Children kept;
    SynthesisEvaluator empty;
    EXPECT_EQ(Band0(empty), 0.0f);
    EXPECT_TRUE(empty.IsZero());
    EXPECT_FALSE(empty.IsConstant());
    EXPECT_EQ(empty.GetEvaluatorType(), 27u);

    FixedEvaluator* a = kept.Add(NewFixed(0.1f, 0.1f));
    FixedEvaluator* b = kept.Add(NewFixed(0.2f, 0.2f));
    FixedEvaluator* c = kept.Add(NewFixed(0.0f, 0.3f));
    a->shift = 1.0f;
    b->shift = 10.0f;
    c->shift = 0.5f;
    a->constant = false;
    b->constant = false;
    SynthesisEvaluator e;
    ASSERT_TRUE(e.AppendChild(a));
    ASSERT_TRUE(e.AppendChild(b));
    ASSERT_TRUE(e.AppendChild(c));
    const TextureProjectionArray* projections = reinterpret_cast<const TextureProjectionArray*>(&kept);
    Spectrum out;
    e.EvaluateColorAt(1.0f, 2.0f, 3.0f, out, 0, projections);
    // a: (2, 3, 4); b: (12, 13, 14); c colours at (12, 13, 14).
    EXPECT_FLOAT_EQ(out[0], 0.0f + 0.5f * (12.0f + 13.0f + 14.0f));
    ASSERT_EQ(c->asked.size(), 1u);
    EXPECT_EQ(c->asked[0], (std::vector<float>{12.0f, 13.0f, 14.0f}));
    // Only the first step sees the projections.
    EXPECT_EQ(a->askedWith.back(), projections);
    EXPECT_EQ(b->askedWith.back(), nullptr);
    EXPECT_EQ(c->askedWith.back(), nullptr);

    // The scalar is the mean of the chained vector: c moves (12, 13, 14) by 0.5.
    EXPECT_FLOAT_EQ(e.EvaluateScalarAt(1.0f, 2.0f, 3.0f, 0, nullptr), (12.5f + 13.5f + 14.5f) * 0.33333334f);
    EXPECT_TRUE(e.IsZero());  // the last child's answer
    EXPECT_TRUE(e.IsConstant());  // c is constant
    EXPECT_FLOAT_EQ(Band0(e), 0.0f);  // the last child's average

    // With one child, the answers are that child's.
    SynthesisEvaluator one;
    ASSERT_TRUE(one.AppendChild(b));
    one.EvaluateColorAt(1.0f, 1.0f, 1.0f, out, 0, nullptr);
    EXPECT_FLOAT_EQ(out[0], 0.2f + 30.0f);
}

TEST(CompoundEvaluatorTest, CloneIsDeepAndEvaluatesTheSame)
{
    Children kept;
    WeightedEvaluator e;
    e.normalization = false;
    FixedEvaluator* child = kept.Add(NewFixed(0.25f, 0.25f));
    ASSERT_TRUE(e.AppendChild(child, 2.0f));
    ASSERT_TRUE(e.AppendChild(nullptr, 1.0f));
    const uint32_t before = child->GetCountWord();
    EvaluatorRef copy;
    copy.InitNew(static_cast<TextureEvaluator*>(e.Duplicate()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(child->GetCountWord(), before);  // the clone shares no child
    auto* clone = static_cast<WeightedEvaluator*>(copy.Get());
    ASSERT_EQ(clone->ChildCount(), 2u);
    EXPECT_NE(clone->children[0].Get(), child);
    EXPECT_EQ(clone->children[0]->GetCountWord(), RefCounted::kFirstReference);
    EXPECT_TRUE(clone->children[1].IsEmpty());
    EXPECT_FLOAT_EQ(Band0(*clone), 0.5f);
    // Later edits of the original do not reach the clone.
    e.weights[0] = 0.0f;
    EXPECT_FLOAT_EQ(Band0(e), 0.0f);
    EXPECT_FLOAT_EQ(Band0(*clone), 0.5f);

    for (CompoundEvaluator* compound : {static_cast<CompoundEvaluator*>(new CombinedEvaluator()),
                                        static_cast<CompoundEvaluator*>(new SynthesisEvaluator())}) {
        EvaluatorRef owner;
        owner.InitNew(compound);
        ASSERT_TRUE(compound->AppendChild(child));
        EvaluatorRef duplicate;
        duplicate.InitNew(static_cast<TextureEvaluator*>(compound->Duplicate()));
        ASSERT_TRUE(duplicate);
        EXPECT_EQ(duplicate->GetEvaluatorType(), compound->GetEvaluatorType());
        EXPECT_FLOAT_EQ(Band0(*duplicate), 0.25f);
    }
    // Releasing the compounds released their references of the child.
    EXPECT_EQ(child->GetCountWord(), before);
}

}  // namespace
}  // namespace mireo
