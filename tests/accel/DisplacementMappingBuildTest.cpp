// A flat strip whose appearance holds a Displacement Mapping: the BVH build
// reads the module's settings and the traced surface moves along the normal.

#include <gtest/gtest.h>

#include "accel/BvhEnvironment.h"
#include "accel/GatheredModels.h"
#include "core/object/Appearance.h"
#include "shading/ConstantTexture.h"
#include "shading/DisplacementMapping.h"
#include "tests/accel/BvhBuildFixtures.h"

namespace mireo {
namespace {

RaySegment Down(double x, double y)
{
    RaySegment ray;
    const double o[3] = {x, y, 2.0};
    const double d[3] = {0.0, 0.0, -4.0};
    for (int k = 0; k < 3; ++k) {
        ray.origin[k] = o[k];
        ray.further[k] = d[k];
        ray.end[k] = o[k] + d[k];
    }
    return ray;
}

void Displace(const ObjectRef& model, float value, float height, float center, int32_t subdivision)
{
    auto* displacement = new DisplacementMapping();
    displacement->texture.InitNew(new ConstantTexture(value, value, value));
    displacement->height = height;
    displacement->center = center;
    displacement->subdivision = subdivision;
    ObjectRef& slot = AsModel(model).AppearanceSlot();
    slot.InitNew(new Appearance());
    static_cast<Appearance&>(*slot).renderShapeModifier.InitNew(displacement);
}

TEST(DisplacementMappingBuild, ConstantMapMovesTheWholeSurfaceAlongTheNormal)
{
    struct Case {
        float value, height, center;
        int32_t subdivision;
        double expectedZ;
    };
    const Case cases[] = {
        {1.0f, 0.2f, 0.5f, 2, 0.1},     // 0.2 x (1 - 0.5)
        {0.0f, 0.2f, 0.5f, 2, -0.1},    // inwards
        {1.0f, -0.2f, 0.5f, 0, -0.1},   // a negative height inverts it
        {0.5f, 0.2f, 0.5f, 1, 0.0},     // the center value stays in place
        {1.0f, 0.02f, 0.0f, 3, 0.02},   // center 0: outwards only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value << " height " << c.height << " center " << c.center);
        BuildServices services;
        ObjectRef strip = StripModel(6, 0.0f);
        Displace(strip, c.value, c.height, c.center, c.subdivision);
        ObjectRefArray models;
        models.Append(strip);
        BvhEnvironment environment;
        services.Attach(environment);
        ASSERT_TRUE(BuildWith(environment, models));
        ASSERT_TRUE(GatheredModels::IsDisplaced(environment, 0));
        const uint32_t n = 1u << c.subdivision;
        EXPECT_EQ(GatheredModels::GetDisplacementVertexFactor(environment, 0), (n + 1) * (n + 2) / 2);
        // Every part of every face, vertices included.
        for (const double x : {0.0, 0.3, 1.0, 1.55, 2.0, 2.9}) {
            for (const double y : {0.0, 0.2, 0.5, 0.95}) {
                IntersectionRecord record;
                ASSERT_TRUE(environment.Intersect(Down(x, y), record, 0.0f, 0, 0)) << x << " " << y;
                EXPECT_NEAR(record.position[2], c.expectedZ, 1e-5) << x << " " << y;
            }
        }
    }
}

TEST(DisplacementMappingBuild, ModuleWithoutTextureLeavesTheMeshAsItIs)
{
    BuildServices services;
    ObjectRef strip = StripModel(4, 0.0f);
    Displace(strip, 1.0f, 0.2f, 0.5f, 2);
    auto& appearance = static_cast<Appearance&>(*AsModel(strip).AppearanceSlot());
    static_cast<DisplacementMapping&>(*appearance.renderShapeModifier).texture.Release();
    ObjectRefArray models;
    models.Append(strip);
    BvhEnvironment environment;
    services.Attach(environment);
    ASSERT_TRUE(BuildWith(environment, models));
    EXPECT_FALSE(GatheredModels::IsDisplaced(environment, 0));
    IntersectionRecord record;
    ASSERT_TRUE(environment.Intersect(Down(0.5, 0.5), record, 0.0f, 0, 0));
    EXPECT_NEAR(record.position[2], 0.0, 1e-9);
}

}  // namespace
}  // namespace mireo
