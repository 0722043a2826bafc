#include <gtest/gtest.h>

#include "scene/Environment.h"
#include "core/object/AcceptanceModifier.h"
#include "core/object/ShadingPoint.h"
#include "core/object/MediumObject.h"
#include "core/object/ShapeModifier.h"
#include "scene/HitRecords.h"
#include "tests/scene/SceneTestObjects.h"

namespace mireo {
namespace {

TEST(IntersectionArray, ResizeKeepsTheFirstRecordsAndMakesDefaultOnes)
{
    IntersectionArray array;
    array.Resize(4, 0);
    ASSERT_EQ(array.Capacity(), 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        array[i].sampleWord = 10 + i;
        array[i].position[0] = i;
    }
    array.Resize(4, 0);  // the same capacity: untouched
    EXPECT_EQ(array[3].sampleWord, 13u);
    array.Resize(8, 2);
    ASSERT_EQ(array.Capacity(), 8u);
    EXPECT_EQ(array[0].sampleWord, 10u);
    EXPECT_EQ(array[1].sampleWord, 11u);
    for (uint32_t i = 2; i < 8; ++i) {
        EXPECT_EQ(array[i].sampleWord, 0u) << i;
        EXPECT_EQ(array[i].position[0], 0.0) << i;
        EXPECT_EQ(array[i].shadingNormal[2], 1.0f) << i;
        EXPECT_EQ(array[i].entry, nullptr) << i;
    }
    array.Resize(0, 0);
    EXPECT_EQ(array.Capacity(), 0u);

    IntersectionRecord storage[2];
    storage[0].sampleWord = 7;
    IntersectionArray borrowed = IntersectionArray::View(storage, 2);
    borrowed.Resize(8, 2);
    EXPECT_EQ(borrowed.Capacity(), 2u);
    EXPECT_EQ(borrowed[0].sampleWord, 7u);
}

class RejectAll : public AcceptanceModifier {
public:
    using AcceptanceModifier::AcceptHit;
    bool AcceptsAllHits() const override { return false; }
    bool AcceptHit(const ShadingPoint&) const override { return false; }
};

class Lifted : public ShapeModifier {
public:
    Frame& ModifyFrame(Frame& out, const Shape& shape, uint32_t unused, const SurfaceParameters& at,
                       const Frame& base, const float* point) const override
    {
        ShapeModifier::ModifyFrame(out, shape, unused, at, base, point);
        out.origin[2] += 1.0f;
        return out;
    }
};

class Medium : public MediumObject {
public:
    explicit Medium(uint32_t flags) : flags_(flags) {}
    uint32_t GetInteractionFlags() const override { return flags_; }

private:
    uint32_t flags_;
};

// A plane model whose prepared appearance gets the given render-time copies.
GatheredModelEntry PlaneEntry(Object* shapeModifier, Object* acceptance, Object* medium)
{
    GatheredModelEntry entry;
    entry.model = MakeNamed<Model>("Plane model");
    Model& model = AsModel(entry.model);
    model.SurfaceSlot() = MakeNamed<Plane>(nullptr);
    model.AppearanceSlot() = MakeNamed<Appearance>(nullptr);
    Appearance& appearance = AsAppearance(model.AppearanceSlot());
    appearance.renderShapeModifier.InitNew(shapeModifier);
    appearance.renderAcceptanceModifier.InitNew(acceptance);
    appearance.renderMedium.InitNew(medium);
    return entry;
}

TEST(GatheredModelEntry, DisplacedFramesOnlyWhileDisplacementIsOn)
{
    const GatheredModelEntry plain = PlaneEntry(nullptr, nullptr, nullptr);
    const GatheredModelEntry lifted = PlaneEntry(new Lifted(), nullptr, nullptr);
    SurfaceParameters at;
    at.u = 0.25f;
    at.v = 0.5f;
    Frame base, displaced;
    const bool saved = Environment::displacementEnabled;
    Environment::displacementEnabled = true;
    plain.SurfaceFrameAt(base, at, Frame::Identity, nullptr);
    lifted.SurfaceFrameAt(displaced, at, Frame::Identity, nullptr);
    EXPECT_FLOAT_EQ(displaced.origin[2], base.origin[2] + 1.0f);
    Environment::displacementEnabled = false;
    lifted.SurfaceFrameAt(displaced, at, Frame::Identity, nullptr);
    EXPECT_FLOAT_EQ(displaced.origin[2], base.origin[2]);
    Environment::displacementEnabled = saved;
    const float point[3] = {5.0f, 6.0f, 7.0f};
    plain.SurfaceFrameAt(base, at, Frame::Identity, point);
    EXPECT_EQ(base.origin[1], 6.0f);
}

TEST(IntersectionRecord, SurfacePointKeepsRigidFramesAndAppliesTheClipping)
{
    const double position[3] = {1.0, 2.0, 3.0};
    SurfaceParameters at;
    at.face = 9;
    Frame general;
    general.mode = FrameMode::General;
    const float x[3] = {2.0f, 0.0f, 1.0f}, y[3] = {0.0f, 3.0f, 0.0f}, z[3] = {0.0f, 0.0f, 4.0f};
    for (int k = 0; k < 3; ++k) general.axisX[k] = x[k], general.axisY[k] = y[k], general.axisZ[k] = z[k];

    IntersectionRecord record;
    EXPECT_TRUE(record.SetSurfacePoint(position, Frame::Identity, at, 5, 0x1234567890ull));  // no entry
    EXPECT_EQ(record.parameters.face, 9u);
    EXPECT_EQ(record.sampleWord, 5u);
    EXPECT_EQ(record.sampleTag, 0x1234567890ull);
    EXPECT_EQ(record.frameSet, 1);

    const GatheredModelEntry clipped = PlaneEntry(nullptr, new RejectAll(), nullptr);
    record.entry = &clipped;
    EXPECT_FALSE(record.SetSurfacePoint(position, general, at, 6, 7));
    EXPECT_EQ(record.position[2], 3.0);  // filled before the clipping answered
    EXPECT_EQ(record.sampleWord, 6u);
    EXPECT_FLOAT_EQ(record.shadingNormal[2], 1.0f);
    EXPECT_NEAR(record.geometricNormal[0], -0.4472136f, 1e-6);  // X x Y, normalised
    EXPECT_NEAR(record.geometricNormal[2], 0.8944272f, 1e-6);
    EXPECT_NEAR(record.tangent[0], 1.0f, 1e-6);
    EXPECT_NEAR(record.tangent[2], 0.0f, 1e-6);

    const GatheredModelEntry open = PlaneEntry(nullptr, new AcceptanceModifier(), nullptr);
    record.entry = &open;
    EXPECT_TRUE(record.SetSurfacePoint(position, general, at, 0, 0));
}

TEST(CollectMediumFlags, OrsTheMediaOfTheGatheredModels)
{
    GatheredModelArray list;
    list.Append(PlaneEntry(nullptr, nullptr, nullptr));
    list.Append(GatheredModelEntry());
    EXPECT_EQ(CollectMediumFlags(0, list), 0u);
    list.Append(PlaneEntry(nullptr, nullptr, new MediumObject()));  // switch off
    EXPECT_EQ(CollectMediumFlags(0, list), 0u);
    list.Append(PlaneEntry(nullptr, nullptr, new Medium(1)));
    EXPECT_EQ(CollectMediumFlags(0, list), 1u);
    list.Append(PlaneEntry(nullptr, nullptr, new Medium(6 | 8)));
    EXPECT_EQ(CollectMediumFlags(0, list), 7u);
}

}  // namespace
}  // namespace mireo
