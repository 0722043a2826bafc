#include "core/object/PositionModifier.h"
#include "tests/CaseText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>

namespace mireo {
namespace {

void ExpectFrameNear(const Frame& actual, const Frame& expected, float tolerance = 1e-5f)
{
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(actual.axisX[i], expected.axisX[i], tolerance) << "axisX " << i;
        EXPECT_NEAR(actual.axisY[i], expected.axisY[i], tolerance) << "axisY " << i;
        EXPECT_NEAR(actual.axisZ[i], expected.axisZ[i], tolerance) << "axisZ " << i;
        EXPECT_NEAR(actual.origin[i], expected.origin[i], tolerance) << "origin " << i;
    }
}

Frame GeneralFrame()
{
    return Frame{{2.0f, 0.5f, 0.0f}, {0.0f, 1.5f, 0.25f}, {0.5f, 0.0f, 3.0f}, {1.0f, -2.0f, 4.0f}, FrameMode::General};
}

Frame RotationZ(float angle, float x, float y, float z)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return Frame{{c, s, 0.0f}, {-s, c, 0.0f}, {0.0f, 0.0f, 1.0f}, {x, y, z}, FrameMode::Orthonormal};
}

// A motion built as pre transform, then a translation by (t, 2t, 0), then a
// post transform, the way keyed motions compose theirs.
class TranslationMotion : public PositionModifier {
public:
    Frame& FrameAtTime(Frame& out, float time) const override
    {
        Frame keyed{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {time, 2.0f * time, 0.0f}, FrameMode::Orthonormal};
        Frame partial;
        pre.Compose(partial, keyed);
        return partial.Compose(out, post);
    }
    void ApplyTransform(const Frame& t) override
    {
        Frame composed;
        t.Compose(composed, pre);
        pre = composed;
    }
    void ApplyPostTransform(const Frame& t) override
    {
        Frame composed;
        post.Compose(composed, t);
        post = composed;
    }
    bool IsEmpty() const override { return false; }

    Frame pre = Frame::Identity;
    Frame post = Frame::Identity;
};

TEST(PositionModifierTest, NullMotionAnswers)
{
    PositionModifier motion;
    EXPECT_EQ(motion.GetKind(), 23);
    EXPECT_TRUE(motion.GetClassName() == "Null Position Modifier");
    EXPECT_TRUE(motion.GetName() == "Null Position Modifier");
    EXPECT_TRUE(motion.IsEmpty());
    EXPECT_EQ(motion.GetKeyCount(), 0u);
    EXPECT_EQ(motion.GetKeyFrameNumber(0), -1);
    EXPECT_EQ(motion.GetKeyTime(3), 0.0f);
    EXPECT_FALSE(motion.SetKey(1, 0.5f, Frame::Identity));
    EXPECT_FALSE(motion.RemoveKey(1));
    EXPECT_FALSE(motion.RemoveAllKeys());
    EXPECT_FALSE(motion.MoveKey(1, 2, 0.5f));
    EXPECT_FALSE(motion.HasKey(0));
    const Frame untouched = GeneralFrame();
    Frame interpolated = untouched;
    EXPECT_FALSE(motion.InterpolateAt(3, interpolated, 0.5f));
    EXPECT_EQ(std::memcmp(&interpolated, &untouched, sizeof(Frame)), 0);
    EXPECT_FALSE(motion.SetArc(0, GeneralFrame(), 90.0f));
    motion.SetSmooth(true);
    motion.SetClosed(true);
    motion.SetPeriodic(true);
    EXPECT_FALSE(motion.IsSmooth() || motion.IsClosed() || motion.IsPeriodic());
    EXPECT_EQ(motion.GetDuration(), 200.0f);
    motion.SetDuration(5.0f);
    EXPECT_EQ(motion.GetDuration(), 200.0f);
    EXPECT_FALSE(motion.IsTrackContainer());
    EXPECT_EQ(motion.GetTrackCount(), 0u);
    EXPECT_EQ(motion.GetTrackSlot(0), nullptr);
    EXPECT_FALSE(motion.SetTrack(0, ObjectRef()));
    EXPECT_EQ(motion.GetActiveTrack(), 0u);
    EXPECT_FALSE(motion.SetActiveTrack(0));
}

// A motion that translates by (1, 0, 0) times the time.
class SlidingMotion : public PositionModifier {
public:
    Frame& FrameAtTime(Frame& out, float time) const override
    {
        out = Frame::Identity;
        out.origin[0] = time;
        return out;
    }
};

TEST(PositionModifierTest, TransformInARotatedFrameTurnsTheTranslation)
{
    SlidingMotion motion;
    Frame out;
    motion.FrameInFrame(out, RotationZ(float(M_PI / 2), 0, 0, 0), 1.0f);
    EXPECT_NEAR(out.origin[0], 0.0f, 1e-6f);
    EXPECT_NEAR(out.origin[1], 1.0f, 1e-6f);
}

TEST(PositionModifierTest, SweptBoundsCoverEverySampledTime)
{
    SlidingMotion motion;
    float minimum[3] = {0, 0, 0};
    float maximum[3] = {1, 1, 1};
    Frame object = Frame::Identity;
    object.origin[2] = 5.0f;
    motion.GetSweptBounds(minimum, maximum, 0.0f, 2.0f, object, Frame::Identity);
    EXPECT_NEAR(minimum[0], 0.0f, 1e-6f);
    EXPECT_NEAR(maximum[0], 3.0f, 0.002f);
    EXPECT_EQ(minimum[2], 5.0f);
    EXPECT_EQ(maximum[2], 6.0f);

    // A reversed time range empties the box.
    motion.GetSweptBounds(minimum, maximum, 1.0f, 0.0f, object, Frame::Identity);
    EXPECT_EQ(minimum[0], FLT_MAX);
    EXPECT_EQ(maximum[1], -FLT_MAX);

    // A time too large to step from is sampled once instead of forever.
    float low[3] = {0, 0, 0}, high[3] = {1, 1, 1};
    PositionModifier().GetSweptBounds(low, high, 1e30f, 2e30f, Frame::Identity, Frame::Identity);
    EXPECT_EQ(low[0], 0.0f);
    EXPECT_EQ(high[0], 1.0f);
}

TEST(PositionModifierTest, NullMotionIsTheIdentityAtEveryTime)
{
    PositionModifier motion;
    Frame out = GeneralFrame();
    motion.GetKeyFrame(out, 5);
    ExpectFrameNear(out, Frame::Identity, 0.0f);
    EXPECT_EQ(out.mode, FrameMode::Orthonormal);
    out = GeneralFrame();
    motion.FrameAtTime(out, 17.0f);
    ExpectFrameNear(out, Frame::Identity, 0.0f);
    float position[3] = {9, 9, 9};
    motion.PositionAtTime(position, 3.0f);
    EXPECT_EQ(position[0], 0.0f);
    EXPECT_EQ(position[1], 0.0f);
    EXPECT_EQ(position[2], 0.0f);
}

struct FrameInFrameCase {
    Frame g;
    FrameMode mode;
};
void PrintTo(const FrameInFrameCase& c, std::ostream* os) { *os << CaseText("mode", int(c.g.mode), "gives", int(c.mode)); }

class NullFrameInFrameTest : public testing::TestWithParam<FrameInFrameCase> {};

TEST_P(NullFrameInFrameTest, GivesTheIdentityWithTheLargerMode)
{
    PositionModifier motion;
    Frame out;
    motion.FrameInFrame(out, GetParam().g, 1.0f);
    ExpectFrameNear(out, Frame::Identity);
    EXPECT_EQ(out.mode, GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, NullFrameInFrameTest,
    testing::Values(FrameInFrameCase{Frame{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, FrameMode::Identity},
                                     FrameMode::Orthonormal},
                    FrameInFrameCase{RotationZ(0.7f, 1, 2, 3), FrameMode::Orthonormal},
                    FrameInFrameCase{Frame{{2, 0, 0}, {0, 3, 0}, {0, 0, 4}, {1, 1, 1}, FrameMode::Orthogonal},
                                     FrameMode::Orthogonal},
                    FrameInFrameCase{GeneralFrame(), FrameMode::General}));

TEST(PositionModifierTest, FrameInFrameConjugatesTheMotion)
{
    // A translation along x seen in a frame turned by 90 degrees about z
    // moves along y.
    TranslationMotion motion;
    Frame out;
    motion.FrameInFrame(out, RotationZ(float(M_PI / 2), 5, 0, 0), 1.0f);
    Frame expected = Frame::Identity;
    expected.origin[0] = -2.0f;
    expected.origin[1] = 1.0f;
    ExpectFrameNear(out, expected);
}

TEST(PositionModifierTest, PlaceAtTimeKeepsRigidFrames)
{
    PositionModifier motion;
    const Frame s = RotationZ(0.3f, 1, 2, 3);
    Frame out;
    motion.PlaceAtTime(out, s, 2.0f, 2);
    ExpectFrameNear(out, s, 0.0f);
    EXPECT_EQ(out.mode, FrameMode::Orthonormal);

    // A mode-0 frame places nothing: the answer is M(t) itself.
    TranslationMotion moving;
    Frame zero{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, FrameMode::Identity};
    moving.PlaceAtTime(out, zero, 2.0f, 7);
    Frame expected = Frame::Identity;
    expected.origin[0] = 2.0f;
    expected.origin[1] = 4.0f;
    ExpectFrameNear(out, expected, 0.0f);
    EXPECT_EQ(out.mode, FrameMode::Orthonormal);
}

class PlaceAtTimeAxisTest : public testing::TestWithParam<int32_t> {};

TEST_P(PlaceAtTimeAxisTest, MakesAGeneralFrameRigidAboutTheKeptAxis)
{
    const int32_t k = GetParam();
    PositionModifier motion;
    const Frame s = GeneralFrame();
    Frame out;
    motion.PlaceAtTime(out, s, 0.0f, k);
    EXPECT_EQ(out.mode, FrameMode::Orthonormal);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(out.origin[i], s.origin[i]);
    }
    const float* axes[3] = {out.axisX, out.axisY, out.axisZ};
    const float* given[3] = {s.axisX, s.axisY, s.axisZ};
    if (k < 0 || k > 2) {
        // Only the mode changes.
        for (int a = 0; a < 3; ++a) {
            for (int i = 0; i < 3; ++i) EXPECT_EQ(axes[a][i], given[a][i]);
        }
        return;
    }
    // The kept axis keeps its direction; the axes are orthonormal.
    const float length = std::sqrt(Frame::Dot(given[k], given[k]));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(axes[k][i], given[k][i] / length, 1e-6f);
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(Frame::Dot(axes[a], axes[a]), 1.0f, 1e-5f);
        EXPECT_NEAR(Frame::Dot(axes[a], axes[(a + 1) % 3]), 0.0f, 1e-5f);
    }
    float cross[3];
    Frame::Cross(cross, out.axisX, out.axisY);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(cross[i], out.axisZ[i], 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(KeptAxes, PlaceAtTimeAxisTest, testing::Values(0, 1, 2, 3, -1));

TEST(PositionModifierTest, RebaseKeepsTheMotionInTheWorld)
{
    const Frame p = RotationZ(0.4f, 1, 0, 2);
    const Frame q = Frame{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {0, 3, 0}, FrameMode::Orthogonal};
    TranslationMotion original;
    TranslationMotion rebased;
    rebased.Rebase(p, q);
    for (float t : {0.0f, 1.0f, 2.5f}) {
        Frame before, after;
        original.FrameInFrame(before, p, t);
        rebased.FrameInFrame(after, q, t);
        ExpectFrameNear(after, before, 1e-4f);
    }
}

TEST(PositionModifierTest, RebaseOntoTheSameFrameChangesNothing)
{
    const Frame p = GeneralFrame();
    TranslationMotion motion;
    motion.Rebase(p, p);
    ExpectFrameNear(motion.pre, Frame::Identity, 1e-5f);
    ExpectFrameNear(motion.post, Frame::Identity, 1e-5f);

    PositionModifier null;
    null.Rebase(p, RotationZ(1.0f, 0, 0, 0));
    EXPECT_TRUE(null.IsEmpty());
}

TEST(PositionModifierTest, SharedNullMotionSurvivesReferences)
{
    PositionModifier& shared = SharedNullPositionModifier();
    EXPECT_EQ(shared.GetCountWord(), 0u);
    {
        Ref<PositionModifier> first(&shared);
        Ref<PositionModifier> second(&shared);
        EXPECT_EQ(shared.GetCountWord(), 8u);
    }
    EXPECT_EQ(shared.GetCountWord(), 0u);
    ObjectRef empty;
    EXPECT_EQ(&OrDefault<PositionModifier>(empty), &shared);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(PositionModifierTest, NewNullMotionIsReleasedByItsLastReference)
{
    ObjectRef motion;
    motion.InitNew(new PositionModifier());
    EXPECT_EQ(motion->GetCountWord(), 6u);
    ObjectRef copy = motion;
    EXPECT_EQ(motion->GetCountWord(), 10u);
    motion.Release();
    EXPECT_EQ(copy->GetCountWord(), 6u);
}

}  // namespace
}  // namespace mireo
