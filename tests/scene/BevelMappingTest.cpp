#include "shading/BevelMapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "core/object/ShadingPoint.h"
#include "core/object/Variant.h"
#include "scene/MeshLockHook.h"
#include "scene/SphereShape.h"
#include "shading/BumpMapping.h"
#include "tests/scene/MeshTestMeshes.h"

namespace mireo {
namespace {

std::string Text(const String& s) { return s.GetText(); }

float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Face 0 lies in z = 0 with the edge 0-1 on the x axis; face 1 runs that edge
// the other way and is folded down by the angle between the two normals:
// its normal is (0, sin, cos) of the fold.
void MakeFold(TriangleMeshShape& mesh, float foldDegrees)
{
    const float a = std::cos(foldDegrees * 3.14159265f / 180.0f);
    const float b = std::sin(foldDegrees * 3.14159265f / 180.0f);
    SetMesh(mesh, {{0, 0, 0}, {1, 0, 0}, {0.5f, 1, 0}, {0.5f, -a, b}}, {0u, 1u, 2u, 1u, 0u, 3u});
}

ShadingPoint HitOnFace(const Shape& shape, uint32_t face, float x, float y, float z)
{
    ShadingPoint point;
    point.shape = &shape;
    point.parameters.face = face;
    point.position[0] = x, point.position[1] = y, point.position[2] = z;
    return point;
}

BevelMapping Bevel(float thickness, float angle = 45.0f)
{
    BevelMapping bevel;
    bevel.thickness = thickness;
    bevel.smoothingAngle = angle;
    return bevel;
}

TEST(BevelMappingTest, BendsTowardsTheNeighbourNearASharpEdgeOnly)
{
    struct Case {
        const char* what;
        float fold;       // degrees between the two face normals
        float angle;      // Smoothing Angle
        float thickness;  // radius = thickness / 100
        float distance;   // of the hit from the shared edge
        bool bent;
    };
    const Case cases[] = {
        {"on a right-angle edge", 90.0f, 45.0f, 10.0f, 0.0f, true},
        {"half-way to the radius", 90.0f, 45.0f, 10.0f, 0.05f, true},
        {"just inside the radius", 90.0f, 45.0f, 10.0f, 0.0999f, true},
        {"at the radius", 90.0f, 45.0f, 10.0f, 0.1f, false},
        {"far from the edge", 90.0f, 45.0f, 10.0f, 0.5f, false},
        {"fold of 120 degrees", 120.0f, 45.0f, 10.0f, 0.02f, true},
        {"fold of 170 degrees counts as smooth", 170.0f, 45.0f, 10.0f, 0.02f, false},
        {"fold below the smoothing angle", 30.0f, 45.0f, 10.0f, 0.02f, false},
        {"smoothing angle 90 makes nothing sharp", 120.0f, 90.0f, 10.0f, 0.02f, false},
        {"smoothing angle 0 makes a slight fold sharp", 5.0f, 0.0f, 10.0f, 0.02f, true},
        {"coplanar faces", 0.0f, 0.0f, 10.0f, 0.0f, false},
        {"thickness 0", 90.0f, 45.0f, 0.0f, 0.0f, false},
        {"negative thickness", 90.0f, 45.0f, -10.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        TriangleMeshShape mesh;
        MakeFold(mesh, c.fold);
        const BevelMapping bevel = Bevel(c.thickness, c.angle);
        ShadingPoint point = HitOnFace(mesh, 0, 0.5f, c.distance, 0.0f);
        EXPECT_EQ(bevel.ModifyIntersection(point), c.bent) << c.what;
        EXPECT_EQ((point.cacheFlags & IntersectionModifier::kNormalPerturbed) != 0, c.bent) << c.what;
        if (!c.bent) {
            EXPECT_EQ(point.normal[2], 1.0f) << c.what;
            EXPECT_EQ(point.tangent[0], 1.0f) << c.what;
            continue;
        }
        // N + w n', normalised, w falling linearly from 1 on the edge.
        const float radius = c.thickness / 100.0f;
        const float w = (radius - c.distance) / radius;
        const float f = c.fold * 3.14159265f / 180.0f;
        const float blended[3] = {0.0f, w * std::sin(f), 1.0f + w * std::cos(f)};
        const float length = std::sqrt(Dot(blended, blended));
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(point.normal[k], blended[k] / length, 1e-5f) << c.what << " " << k;
        EXPECT_NEAR(Dot(point.tangent, point.normal), 0.0f, 1e-5f) << c.what;
        EXPECT_NEAR(Dot(point.tangent, point.tangent), 1.0f, 1e-5f) << c.what;
    }
}

TEST(BevelMappingTest, OnTheEdgeTheNormalIsTheBisector)
{
    TriangleMeshShape mesh;
    MakeFold(mesh, 90.0f);
    const BevelMapping bevel = Bevel(5.0f);
    // A hit on face 1 bends towards face 0 (the neighbour is the edge's other face).
    ShadingPoint point = HitOnFace(mesh, 1, 0.5f, 0.0f, 0.0f);
    const float up[3] = {0.0f, 1.0f, 0.0f};
    SetShadingNormal(point, up);
    ASSERT_TRUE(bevel.ModifyIntersection(point));
    const float s = std::sqrt(0.5f);
    EXPECT_NEAR(point.normal[0], 0.0f, 1e-6f);
    EXPECT_NEAR(point.normal[1], s, 1e-5f);
    EXPECT_NEAR(point.normal[2], s, 1e-5f);
}

TEST(BevelMappingTest, BorderEdgesAndOtherShapesStayUnchanged)
{
    const BevelMapping bevel = Bevel(50.0f, 10.0f);
    TriangleMeshShape single;
    SetMesh(single, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0u, 1u, 2u});
    ShadingPoint onBorder = HitOnFace(single, 0, 0.2f, 0.0f, 0.0f);
    EXPECT_FALSE(bevel.ModifyIntersection(onBorder));

    SphereShape sphere;
    ShadingPoint onSphere = HitOnFace(sphere, 0, 0.0f, 0.0f, 1.0f);
    EXPECT_FALSE(bevel.ModifyIntersection(onSphere));

    ShadingPoint noShape;
    EXPECT_FALSE(bevel.ModifyIntersection(noShape));

    TriangleMeshShape fold;
    MakeFold(fold, 90.0f);
    ShadingPoint badFace = HitOnFace(fold, 7, 0.5f, 0.0f, 0.0f);
    EXPECT_FALSE(bevel.ModifyIntersection(badFace));
    // Three faces on one edge: no table slot for the third, still no fault.
    TriangleMeshShape fan;
    SetMesh(fan, {{0, 0, 0}, {1, 0, 0}, {0.5f, 1, 0}, {0.5f, 0, 1}, {0.5f, -1, 0.2f}},
            {0u, 1u, 2u, 1u, 0u, 3u, 0u, 1u, 4u});
    for (uint32_t face = 0; face < 3; ++face) {
        ShadingPoint onFan = HitOnFace(fan, face, 0.5f, 0.0f, 0.0f);
        bevel.ModifyIntersection(onFan);
        EXPECT_NEAR(onFan.normal[0] * onFan.normal[0] + onFan.normal[1] * onFan.normal[1] +
                        onFan.normal[2] * onFan.normal[2],
                    1.0f, 1e-5f);
    }
    for (const ShadingPoint* p : {&onBorder, &onSphere, &noShape, &badFace}) {
        EXPECT_EQ(p->normal[2], 1.0f);
        EXPECT_EQ(p->cacheFlags, 0);
    }
}

TEST(BevelMappingTest, NearestSharpEdgeDecidesAndTiesKeepTheEarlierOne)
{
    // The cube's -z side: face 0 (0, 2, 3) has sharp edges 0-2 (to -x) and
    // 3-0 is its diagonal; the hit at equal distance from the edges 0-2 and
    // 2-3 takes the neighbour across 0-2, which comes first.
    TriangleMeshShape cube;
    MakeCube(cube);
    const BevelMapping bevel = Bevel(50.0f);
    ShadingPoint tie = HitOnFace(cube, 0, -0.9f, 0.9f, -1.0f);
    const float down[3] = {0.0f, 0.0f, -1.0f};
    SetShadingNormal(tie, down);
    ASSERT_TRUE(bevel.ModifyIntersection(tie));
    EXPECT_LT(tie.normal[0], -0.1f);  // towards the -x side
    EXPECT_NEAR(tie.normal[1], 0.0f, 1e-6f);

    ShadingPoint nearY = HitOnFace(cube, 0, -0.5f, 0.95f, -1.0f);
    SetShadingNormal(nearY, down);
    ASSERT_TRUE(bevel.ModifyIntersection(nearY));
    EXPECT_GT(nearY.normal[1], 0.1f);  // towards the +y side
    EXPECT_NEAR(nearY.normal[0], 0.0f, 1e-6f);
}

TEST(BevelMappingTest, ThreadsMeetingAFreshMeshShareOneEdgeTable)
{
    Mutex lock;
    const MeshLockFunction saved = MeshLockHook;
    Mutex* const savedLock = mesh_lock_detail::registeredLock;
    RegisterMeshLock(&lock);
    TriangleMeshShape cube;
    MakeCube(cube);
    const BevelMapping bevel = Bevel(50.0f);
    std::vector<int> bent(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                ShadingPoint point = HitOnFace(cube, 0, -0.5f, 0.95f, -1.0f);
                const float down[3] = {0.0f, 0.0f, -1.0f};
                SetShadingNormal(point, down);
                if (bevel.ModifyIntersection(point) && point.normal[1] > 0.1f) ++bent[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    MeshLockHook = saved;
    mesh_lock_detail::registeredLock = savedLock;
    for (int t = 0; t < 4; ++t) EXPECT_EQ(bent[t], 200) << t;
    EXPECT_EQ(cube.EdgeCount(), 18u);
}

TEST(BevelMappingTest, RadiusIsMeasuredInMeshUnits)
{
    TriangleMeshShape mesh;
    MakeFold(mesh, 90.0f);
    const BevelMapping bevel = Bevel(5.0f);  // radius 0.05 mesh units
    Frame scaled;
    scaled.axisX[0] = 4.0f, scaled.axisY[1] = 4.0f, scaled.axisZ[2] = 4.0f;
    scaled.mode = FrameMode::Orthogonal;
    struct Case {
        float worldY;
        bool bent;
    };
    for (const Case& c : {Case{0.16f, true}, Case{0.21f, false}}) {
        ShadingPoint point = HitOnFace(mesh, 0, 2.0f, c.worldY, 0.0f);
        point.objectFrame = scaled;
        EXPECT_EQ(bevel.ModifyIntersection(point), c.bent) << c.worldY;
        if (c.bent) {
            const float w = (0.05f - c.worldY / 4.0f) / 0.05f;
            const float length = std::sqrt(w * w + 1.0f);
            EXPECT_NEAR(point.normal[1], w / length, 1e-4f);
            EXPECT_NEAR(point.normal[2], 1.0f / length, 1e-4f);
        }
    }
}

TEST(BevelMappingTest, ParametersOptionsAndLayout)
{
    BevelMapping bevel;
    EXPECT_EQ(bevel.GetKind(), KindIntersectionModifier);
    EXPECT_EQ(Text(bevel.GetClassName()), "Bevel Mapping");
    EXPECT_EQ(Text(bevel.GetRevision()), "$Revision: 433 $");
    EXPECT_TRUE(bevel.IsEmpty());
    ObjectRef duplicate;
    bevel.Duplicate(duplicate);
    EXPECT_FALSE(duplicate);

    const StringArray names = bevel.GetParameterNames(nullptr);
    ASSERT_EQ(names.Count(), 2u);
    EXPECT_EQ(Text(names[0]), "Thickness");
    EXPECT_EQ(Text(names[1]), "Smoothing Angle");
    struct Case {
        const char* name;
        Variant value;
        float stored;
    };
    const Case cases[] = {{"Smoothing Angle", Variant::FromText("30"), 30.0f},
                          {"Thickness", Variant::FromText("x"), 0.0f},
                          {"Thickness", Variant::FromInteger(5), 5.0f},
                          {"Smoothing Angle", Variant::FromReal(-400.0f), -400.0f}};
    for (const Case& c : cases) {
        ASSERT_TRUE(bevel.SetParameter(String(c.name), c.value, nullptr)) << c.name;
        Variant back;
        ASSERT_TRUE(bevel.GetParameter(String(c.name), back, nullptr));
        EXPECT_EQ(back.GetKind(), VariantKind::Real);
        EXPECT_FLOAT_EQ(back.RealValue(), c.stored) << c.name;
    }
    EXPECT_FALSE(bevel.SetParameter(String("Strength"), Variant::FromReal(1.0f), nullptr));
    Variant unused;
    EXPECT_FALSE(bevel.GetParameter(String("thickness"), unused, nullptr));

    const StringArray options = bevel.GetParameterOptions(String("Smoothing Angle"), nullptr);
    ASSERT_EQ(options.Count(), 19u);
    EXPECT_EQ(Text(options[0]), "0");
    EXPECT_EQ(Text(options[1]), "5");
    EXPECT_EQ(Text(options[18]), "90");
    EXPECT_EQ(bevel.GetParameterOptions(String("Thickness"), nullptr).Count(), 0u);

    bevel.thickness = 5.0f;
    bevel.smoothingAngle = 30.0f;
    bevel.SetName(String("Edges"));
    bevel.Duplicate(duplicate);
    ASSERT_TRUE(duplicate);
    const auto& copy = dynamic_cast<const BevelMapping&>(*duplicate);
    EXPECT_EQ(copy.thickness, 5.0f);
    EXPECT_EQ(copy.smoothingAngle, 30.0f);
    EXPECT_EQ(Text(copy.GetLabelConst()), "Edges");

    EXPECT_EQ(Text(bevel.GetUiGroupName(0)), "Edges");
    EXPECT_EQ(bevel.GetUiGroupSize(0), 2u);
    EXPECT_EQ(Text(bevel.GetUiItemName(0, 0)), "Smoothing Angle");
    EXPECT_EQ(Text(bevel.GetUiItemName(0, 1)), "Thickness");
    EXPECT_EQ(bevel.GetUiItemFlags(0, 1).first, 1u);
    EXPECT_EQ(bevel.GetUiItemFlags(0, 2).first, 0u);
    EXPECT_EQ(bevel.GetUiGroupSize(1), 0u);
}

}  // namespace
}  // namespace mireo
