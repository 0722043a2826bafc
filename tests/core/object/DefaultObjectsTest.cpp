#include <gtest/gtest.h>

#include <functional>

#include "core/object/Camera.h"
#include "core/object/Model.h"
#include "core/object/Plane.h"
#include "core/object/PositionModifier.h"
#include "core/object/RayTracer.h"
#include "core/object/SharedNullObjects.h"
#include "core/object/StaticDefaults.h"
#include "core/object/Surface.h"

namespace mireo {
namespace {

struct DefaultCase {
    const char* what;
    std::function<Object&()> get;
    ObjectKind kind;
    const char* className;
};

TEST(DefaultObjectsTest, EachDefaultIsTheNeutralObjectOfItsKind)
{
    const DefaultCase cases[] = {
        {"material", SharedNullMaterial, KindMaterial, "Null Material"},
        {"emittance", SharedNullEmittance, KindEmittance, "Emittance"},
        {"medium", SharedNullMedium, KindMedium, "Medium"},
        {"acceptance modifier", SharedNullAcceptanceModifier, KindAcceptanceModifier, "Acceptance Modifier"},
        {"intersection modifier", SharedNullIntersectionModifier, KindIntersectionModifier,
         "Intersection Modifier"},
        {"shape modifier", SharedNullShapeModifier, KindShapeModifier, "Null Shape Modifier"},
        {"value modifier", SharedNullValueModifier, KindValueModifier, "Null Value Modifier"},
        {"texture", SharedNullTexture, KindTexture, "Null Texture"},
        {"surface", SharedNullSurface, KindSurface, "Surface"},
        {"motion", SharedNullPositionModifier, KindPositionModifier, "Null Position Modifier"},
        {"model", SharedDefaultModel, KindModel, "Model"},
        {"camera", SharedDefaultCamera, KindCamera, "Camera"},
        {"engine", SharedNullRayTracer, KindRayTracer, "Ray Tracer"},
    };
    for (const DefaultCase& c : cases) {
        Object& object = c.get();
        EXPECT_EQ(&object, &c.get()) << c.what;  // made once
        EXPECT_EQ(object.GetKind(), c.kind) << c.what;
        EXPECT_STREQ(object.GetClassName().GetText(), c.className) << c.what;
        EXPECT_TRUE(object.GetLabelConst().IsEmpty()) << c.what;
        EXPECT_EQ(object.GetCountWord(), 0u) << c.what;
    }
    EXPECT_EQ(SharedNullMaterial().GetSelectionIndex(), -1);
    EXPECT_TRUE(SharedNullMedium().IsEmpty());
    EXPECT_TRUE(SharedNullTexture().IsEmpty());
    // The default model, surface and camera carry a copy of the identity,
    // mode Orthonormal.
    EXPECT_EQ(SharedDefaultModel().GetFrame().mode, FrameMode::Orthonormal);
    EXPECT_EQ(SharedDefaultModel().GetFlags(), 0x2003Fu);
    EXPECT_EQ(SharedNullSurface().frame.mode, FrameMode::Orthonormal);
}

TEST(DefaultObjectsTest, EmptySlotsReadTheirClassDefaultWithoutStoringIt)
{
    ObjectRef slot;
    EXPECT_EQ(&OrDefault<MaterialObject>(slot), &SharedNullMaterial());
    EXPECT_EQ(&OrDefault<TextureObject>(slot), &SharedNullTexture());
    EXPECT_EQ(&OrDefault<MediumObject>(slot), &SharedNullMedium());
    EXPECT_EQ(&OrDefault<PositionModifier>(slot), &SharedNullPositionModifier());
    EXPECT_EQ(&OrDefault<Camera>(slot), &SharedDefaultCamera());
    EXPECT_TRUE(slot.IsEmpty());
    ObjectRef material;
    material.InitNew(new MaterialObject());
    slot = material;
    EXPECT_EQ(&OrDefault<MaterialObject>(slot), material.Get());
    EXPECT_EQ(SharedNullMaterial().GetCountWord(), 0u);
}

// A model tree whose slots hold new objects, shared defaults and nothing.
ObjectRef BuildTree()
{
    ObjectRef root;
    root.InitNew(new Model());
    auto& model = static_cast<Model&>(*root);
    model.SurfaceSlot().InitNew(new Plane());
    model.AppearanceSlot() = ObjectRef(&SharedNullMaterial());
    for (int i = 0; i < 3; ++i) {
        ObjectRef child;
        child.InitNew(new Model());
        auto& childModel = static_cast<Model&>(*child);
        childModel.SurfaceSlot() = i == 0 ? model.SurfaceSlot() : ObjectRef(&SharedNullSurface());
        childModel.MotionSlot() = ObjectRef(&SharedNullPositionModifier());
        model.ChildModels().Append(child);
    }
    model.ChildModels().Append(ObjectRef());  // an empty child slot
    return root;
}

TEST(DefaultObjectsTest, TreeWithSharedDefaultsReleasesCleanly)
{
    {
        ObjectRef tree = BuildTree();
        auto& root = static_cast<Model&>(*tree);
        EXPECT_EQ(SharedNullSurface().GetCountWord(), 8u);
        EXPECT_EQ(root.SurfaceSlot()->GetCountWord(), 10u);

        // Reads through the empty slots leave them empty.
        for (const ObjectRef& child : root.ChildModels()) {
            const Model& model = OrDefault<Model>(child);
            EXPECT_EQ(OrDefault<Surface>(model.SurfaceSlot()).GetKind(), KindSurface);
            EXPECT_EQ(OrDefault<PositionModifier>(model.MotionSlot()).GetKind(), KindPositionModifier);
        }
        EXPECT_TRUE(root.ChildModels()[3].IsEmpty());

        // A clone of the tree has its own surfaces and shares the appearance.
        ObjectRef copy;
        root.Clone(copy);
        ASSERT_TRUE(copy);
        EXPECT_NE(static_cast<Model&>(*copy).SurfaceSlot(), root.SurfaceSlot());
        EXPECT_EQ(SharedNullMaterial().GetCountWord(), 8u);
    }
    // Every reference on a default came back; none of them was destroyed.
    EXPECT_EQ(SharedNullSurface().GetCountWord(), 0u);
    EXPECT_EQ(SharedNullPositionModifier().GetCountWord(), 0u);
    EXPECT_EQ(SharedNullMaterial().GetCountWord(), 0u);
    EXPECT_EQ(SharedNullSurface().FaceCount(), 0u);
}

TEST(DefaultObjectsTest, DefaultsAreMadeInTheirStartUpOrder)
{
    // The defaults named by this program were all made before main, in rank
    // order, the first group before the second.
    const DefaultRank expected[] = {DefaultRank::SharedNullMaterial, DefaultRank::SharedNullSurface,
                                    DefaultRank::SharedNullPositionModifier, DefaultRank::SharedDefaultModel,
                                    DefaultRank::SharedDefaultCamera, DefaultRank::SharedNullValueModifier,
                                    DefaultRank::SharedNullTexture, DefaultRank::SharedNullRayTracer};
    uint32_t next = 0;
    for (uint32_t i = 0; i < StaticDefaults::MadeCount() && next < std::size(expected); ++i) {
        if (StaticDefaults::MadeAt(i) == expected[next]) {
            ++next;
        }
    }
    EXPECT_EQ(next, std::size(expected));
}

}  // namespace
}  // namespace mireo
