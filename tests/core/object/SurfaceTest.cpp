#include "core/object/Surface.h"

#include <gtest/gtest.h>

#include "core/object/Plane.h"
#include "core/object/Variant.h"

namespace mireo {
namespace {

RaySegment Segment(double x0, double y0, double z0, double x1, double y1, double z1, uint8_t openStart = 0,
                   uint8_t openEnd = 0)
{
    RaySegment ray;
    ray.origin[0] = x0, ray.origin[1] = y0, ray.origin[2] = z0;
    ray.end[0] = x1, ray.end[1] = y1, ray.end[2] = z1;
    ray.kind = openStart;
    ray.unbounded = openEnd;
    return ray;
}

TEST(SurfaceTest, BaseAnswersAsTheNullSurface)
{
    Surface surface;
    EXPECT_EQ(surface.GetKind(), KindSurface);
    EXPECT_STREQ(surface.GetClassName().GetText(), "Surface");
    EXPECT_EQ(&surface.GetShape(), &SharedDefaultShape());
    EXPECT_EQ(surface.FaceCount(), 0u);
    EXPECT_EQ(surface.Area(Frame::Identity), 0.0f);
    EXPECT_EQ(surface.MapFaceToTarget(7), 7u);
    EXPECT_EQ(surface.MapFaceFromTarget(0xFFFFFFFFu), 0xFFFFFFFFu);
    EXPECT_EQ(surface.GetSelectionIndex(), -1);
    EXPECT_TRUE(surface.IsSameFace(3, 3));
    EXPECT_FALSE(surface.IsSameFace(3, 4));
    EXPECT_EQ(surface.GetInstanceTarget(), nullptr);
    EXPECT_EQ(surface.GetFaceSubset(), nullptr);
    EXPECT_EQ(surface.PrimitiveCountEstimate(), 0.0f);
    float minimum[3] = {9, 9, 9}, maximum[3] = {9, 9, 9};
    EXPECT_FALSE(surface.GetBoundingBox(minimum, maximum));
    EXPECT_EQ(minimum[0], 9.0f);
    Frame hit;
    SurfaceParameters uv;
    const RaySegment down = Segment(0, 0, 1, 0, 0, -1);
    EXPECT_FALSE(surface.IntersectUV(down, hit, uv));
    EXPECT_FALSE(surface.Occluded(down));
    Array<Frame> hits;
    Array<SurfaceParameters> uvs;
    EXPECT_EQ(surface.IntersectAllUV(down, hits, uvs), 0u);
    EXPECT_TRUE(surface.AcceptsShadingDirection(0, minimum, true));
    EXPECT_TRUE(surface.IsConvexFace(0, false));
    EXPECT_EQ(surface.frame.mode, FrameMode::Orthonormal);

    // Both list accessors answer the shared empty lists, const or not.
    EXPECT_EQ(&surface.GetMapChannels(), &surface.GetMapChannelsConst());
    EXPECT_EQ(&surface.GetSelectionLists(), &surface.GetSelectionListsConst());
    EXPECT_NE(static_cast<void*>(&surface.GetMapChannels()), static_cast<void*>(&surface.GetSelectionLists()));
    EXPECT_EQ(surface.GetMapChannelsConst().Count(), 0u);
    EXPECT_EQ(&surface.GetMapChannels(), &Surface().GetMapChannels());

    surface.SetMark(5);
    surface.SetCounter(9);
    EXPECT_EQ(surface.GetMark(), 5u);
    EXPECT_EQ(surface.GetCounter(), 9u);
}

TEST(SurfaceTest, EmptySlotReadsTheSharedNullSurface)
{
    ObjectRef slot;
    Surface& surface = OrDefault<Surface>(slot);
    EXPECT_EQ(&surface, &SharedNullSurface());
    EXPECT_TRUE(slot.IsEmpty());
    EXPECT_EQ(surface.FaceCount(), 0u);
    EXPECT_EQ(surface.frame.mode, FrameMode::Orthonormal);
    EXPECT_EQ(surface.GetCountWord(), 0u);
}

TEST(SurfaceTest, CloneCopiesMembersAndClearsTheCachedWord)
{
    Surface source;
    source.SetName("Ground");
    source.cachedWord = 0x1234;
    source.mark = 3;
    source.counter = 4;
    source.frame.origin[2] = 5.0f;
    source.frame.mode = FrameMode::General;
    ObjectRef out;
    source.Clone(out);
    ASSERT_TRUE(out);
    auto& copy = static_cast<Surface&>(*out);
    EXPECT_EQ(copy.GetCountWord(), 6u);
    EXPECT_STREQ(copy.GetName().GetText(), "Ground");
    EXPECT_EQ(copy.cachedWord, 0u);
    EXPECT_EQ(copy.mark, 3u);
    EXPECT_EQ(copy.counter, 4u);
    EXPECT_EQ(copy.frame.origin[2], 5.0f);
    EXPECT_EQ(copy.frame.mode, FrameMode::General);
}

TEST(PlaneTest, NamesAndConstantAnswers)
{
    Plane plane;
    EXPECT_STREQ(plane.GetClassName().GetText(), "Plane");
    EXPECT_STREQ(plane.GetRevision().GetText(), "$Revision: 61 $");
    EXPECT_EQ(plane.GetKind(), KindSurface);
    EXPECT_EQ(plane.PrimitiveCountEstimate(), 0.5f);
    EXPECT_EQ(plane.Surface::FaceCount(), 1u);
    EXPECT_EQ(&plane.GetShape(), static_cast<Shape*>(&plane));
    EXPECT_EQ(plane.GetShape().GetShapeType(), 1u);
    float minimum[3], maximum[3];
    EXPECT_FALSE(plane.GetBoundingBox(minimum, maximum));
    // The unit parameter square, whatever the placement.
    EXPECT_NEAR(plane.Area(Frame::Identity), 1.0f, 1e-3f);
    Frame scaled;
    scaled.axisX[0] = scaled.axisY[1] = scaled.axisZ[2] = 2.0f;
    scaled.mode = FrameMode::Orthogonal;
    EXPECT_NEAR(plane.Area(scaled), 1.0f, 1e-3f);
}

struct PlaneHitCase {
    RaySegment ray;
    bool hits;
    float u, v;
};

TEST(PlaneTest, IntersectUVAnswersPlaneCoordinates)
{
    Plane plane;
    const PlaneHitCase cases[] = {
        {Segment(0.25, 0.75, 1, 0.25, 0.75, -1), true, 0.25f, 0.75f},
        {Segment(0, 0, 1, 0, 0, -1), true, 0.0f, 0.0f},
        {Segment(3, -2, -1, 3, -2, 4), true, 3.0f, -2.0f},  // from below
        {Segment(0, 0, 2, 0, 0, 1), false, 0, 0},           // ends before the plane
        {Segment(1, 2, 2, 1, 2, 1, 0, 1), true, 1.0f, 2.0f},  // open end
        {Segment(0, 0, 0, 0, 0, 1), false, 0, 0},           // starts on the plane
        {Segment(5, 6, 0, 0, 0, 1, 1, 0), true, 5.0f, 6.0f},  // open start
        {Segment(0, 0, 0, 1, 0, 0), false, 0, 0},           // lies in the plane
        {Segment(0, 0, 1, 1, 0, 1, 1, 1), false, 0, 0},     // parallel
    };
    for (const PlaneHitCase& c : cases) {
        Frame hit;
        SurfaceParameters uv{9, 9, 9, 9};
        ASSERT_EQ(plane.IntersectUV(c.ray, hit, uv), c.hits) << c.ray.origin[0] << " " << c.ray.origin[2];
        EXPECT_EQ(plane.Occluded(c.ray), c.hits);
        if (c.hits) {
            EXPECT_FLOAT_EQ(uv.u, c.u);
            EXPECT_FLOAT_EQ(uv.v, c.v);
            EXPECT_EQ(uv.face, 0u);
            EXPECT_EQ(uv.mode, 0u);
            EXPECT_FLOAT_EQ(hit.origin[0], c.u);
            EXPECT_FLOAT_EQ(hit.origin[2], 0.0f);
            EXPECT_EQ(hit.axisZ[2], 1.0f);
        }
    }

    // Plane coordinates go through the shape frame: u = x + 1, v = y + 2.
    plane.toPlane.origin[0] = 1.0f;
    plane.toPlane.origin[1] = 2.0f;
    Frame hit;
    SurfaceParameters uv;
    ASSERT_TRUE(plane.IntersectUV(Segment(0.5, 0.5, 1, 0.5, 0.5, -1), hit, uv));
    EXPECT_FLOAT_EQ(uv.u, 1.5f);
    EXPECT_FLOAT_EQ(uv.v, 2.5f);
}

TEST(PlaneTest, IntersectAllUVSizesTheOutputs)
{
    Plane plane;
    Array<Frame> hits;
    Array<SurfaceParameters> uvs;
    EXPECT_EQ(plane.IntersectAllUV(Segment(0, 0, 2, 0, 0, 1), hits, uvs), 0u);
    EXPECT_EQ(uvs.Count(), 0u);
    EXPECT_EQ(hits.Count(), 0u);

    EXPECT_EQ(plane.IntersectAllUV(Segment(0.5, -0.5, 1, 0.5, -0.5, -1), hits, uvs), 1u);
    ASSERT_EQ(uvs.Count(), 1u);
    ASSERT_EQ(hits.Count(), 1u);
    EXPECT_FLOAT_EQ(uvs[0].u, 0.5f);
    EXPECT_FLOAT_EQ(uvs[0].v, -0.5f);

    // A borrowed array is written in place, never replaced.
    SurfaceParameters slot[1];
    Array<SurfaceParameters> view = Array<SurfaceParameters>::View(slot, 1);
    EXPECT_EQ(plane.IntersectAllUV(Segment(2, 3, 1, 2, 3, -1), hits, view), 1u);
    EXPECT_EQ(view.Items(), slot);
    EXPECT_FLOAT_EQ(slot[0].u, 2.0f);
    EXPECT_FLOAT_EQ(slot[0].v, 3.0f);
}

TEST(PlaneTest, CloneKeepsTheCachedWordAndShapeFrame)
{
    Plane source;
    source.SetName("Ground Plane");
    source.cachedWord = 77;
    source.mark = 2;
    source.toPlane.origin[2] = -3.0f;
    source.centre[1] = 4.0f;
    ObjectRef out;
    source.Clone(out);
    auto& copy = static_cast<Plane&>(static_cast<Surface&>(*out));
    EXPECT_EQ(copy.Surface::GetCountWord(), 6u);
    EXPECT_EQ(copy.PlaneShape::GetCountWord(), 0u);
    EXPECT_EQ(copy.cachedWord, 77u);
    EXPECT_EQ(copy.mark, 2u);
    EXPECT_EQ(copy.toPlane.origin[2], -3.0f);
    EXPECT_EQ(copy.centre[1], 4.0f);
    EXPECT_STREQ(copy.GetName().GetText(), "Ground Plane");
}

TEST(PlaneTest, ReleasingTheShapePartNeverDestroysThePlane)
{
    ObjectRef plane;
    plane.InitNew(new Plane());
    Shape& shape = static_cast<Surface&>(*plane).GetShape();
    {
        Ref<Shape> taken(&shape);
        EXPECT_EQ(shape.GetCountWord(), 4u);
    }
    EXPECT_EQ(shape.GetCountWord(), 0u);
    EXPECT_EQ(plane->GetCountWord(), 6u);

    // Deleting through the shape part destroys the whole plane.
    Shape* alone = new Plane();
    delete alone;
}

TEST(PlaneTest, ShapeRayRoundsEndsBeforeTheDirection)
{
    const RaySegment ray = Segment(0.1, 1e10, -2, 0.3, 1e10 + 1, 5, 1, 0);
    const ShapeRay shapeRay = Surface::ToShapeRay(ray);
    EXPECT_EQ(shapeRay.origin[0], 0.1f);
    EXPECT_EQ(shapeRay.delta[0], 0.3f - 0.1f);
    EXPECT_EQ(shapeRay.delta[1], 0.0f);  // both ends round to the same float
    EXPECT_EQ(shapeRay.delta[2], 7.0f);
    EXPECT_EQ(shapeRay.openStart, 1);
    EXPECT_EQ(shapeRay.openEnd, 0);
}

}  // namespace
}  // namespace mireo

namespace mireo {
namespace {

TEST(SurfacePivotTest, PivotFromTransformTextOrOther)
{
    Surface surface;
    EXPECT_TRUE(surface.IsEmpty());
    const StringArray names = surface.GetParameterNames(nullptr);
    ASSERT_EQ(names.Count(), 1u);
    EXPECT_TRUE(names[0] == "Pivot");

    ASSERT_TRUE(surface.SetParameter(String("Pivot"), Variant::FromText("1 0 0 5 0 1 0 6 0 0 1 7"), nullptr));
    EXPECT_EQ(surface.frame.mode, FrameMode::General);
    EXPECT_EQ(surface.frame.origin[0], 5.0f);
    EXPECT_EQ(surface.frame.origin[1], 6.0f);
    EXPECT_EQ(surface.frame.origin[2], 7.0f);
    EXPECT_EQ(surface.frame.axisY[1], 1.0f);
    Variant value;
    ASSERT_TRUE(surface.GetParameter(String("Pivot"), value, nullptr));
    EXPECT_EQ(value.GetTransform().origin[2], 7.0f);

    ASSERT_TRUE(surface.SetParameter(String("Pivot"), Variant::FromBoolean(true), nullptr));
    EXPECT_EQ(surface.frame.mode, FrameMode::Orthonormal);
    EXPECT_EQ(surface.frame.origin[0], 0.0f);
    EXPECT_EQ(surface.GetRevisionCounter(), 2u);

    EXPECT_FALSE(surface.SetParameter(String("Frame"), Variant::FromBoolean(true), nullptr));
    EXPECT_FALSE(surface.GetParameter(String("pivot"), value, nullptr));
    EXPECT_EQ(surface.GetRevisionCounter(), 2u);

    // The Plane keeps the base parameter and is never empty.
    ObjectRef made;
    made.InitNew(Plane::Create());
    EXPECT_TRUE(made->GetClassName() == Plane::NameText());
    EXPECT_TRUE(made->GetRevision() == Plane::RevisionText());
    Plane plane;
    EXPECT_FALSE(plane.IsEmpty());
    EXPECT_FALSE(static_cast<Object&>(plane).IsEmpty());
    EXPECT_TRUE(plane.SetParameter(String("Pivot"), Variant::FromTransform(Frame::Identity), nullptr));
}

TEST(PlaneTest, ShapeGeometry)
{
    Plane plane;
    const Shape& shape = plane.GetShape();
    float out[3];
    shape.Position(out, SurfaceParameters{0.25f, 0.75f, 0, 0});
    EXPECT_EQ(out[0], 0.25f);
    EXPECT_EQ(out[1], 0.75f);
    EXPECT_EQ(out[2], 0.0f);
    shape.Normal(out, SurfaceParameters{});
    EXPECT_EQ(out[2], 1.0f);
    const float point[3] = {1, 2, 3};
    EXPECT_EQ(shape.SignedDistance(point), 3.0f);
    const SurfaceParameters located = shape.ParametersAtPoint(point);
    EXPECT_EQ(located.u, 1.0f);
    EXPECT_EQ(located.v, 2.0f);
    EXPECT_EQ(located.face, 0u);
    EXPECT_EQ(located.mode, 0u);

    // A singular general frame only undoes the origin.
    plane.toPlane = Frame{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 2, 3}, FrameMode::General};
    shape.Position(out, SurfaceParameters{0.5f, 0.25f, 0, 0});
    EXPECT_EQ(out[0], -0.5f);
    EXPECT_EQ(out[1], -1.75f);
    EXPECT_EQ(out[2], -3.0f);
}

}  // namespace
}  // namespace mireo
