#include <gtest/gtest.h>

#include "core/object/AcceptanceModifier.h"
#include "core/object/MaterialObject.h"
#include "core/object/Model.h"
#include "core/object/ShapeModifier.h"
#include "core/object/Appearance.h"
#include "core/object/BSDF.h"
#include "core/object/MediumObject.h"

namespace mireo {
namespace {

class FlagsBsdf : public BSDF {
public:
    uint32_t GetFlags(uint32_t) const override { return flags; }
    uint32_t flags = 0;
};

class FlagsMaterial : public MaterialObject {
public:
    explicit FlagsMaterial(uint32_t flags) { bsdf.flags = flags; }
    const BSDF* GetBsdfSlotConst() const override { return &bsdf; }
    FlagsBsdf bsdf;
};

class ClipModifier : public AcceptanceModifier {
public:
    bool AcceptsAllHits() const override { return false; }
};

class TestMedium : public MediumObject {};

class Displacement : public ShapeModifier {
public:
    uint32_t GetSubdivisionCount() const override { return 2; }
};

template <typename T, typename... Args>
ObjectRef Make(Args... args)
{
    ObjectRef reference;
    reference.ResetNew(new T(args...));
    return reference;
}

Appearance& GiveAppearance(Model& model)
{
    model.AppearanceSlot() = Make<Appearance>();
    return static_cast<Appearance&>(*model.AppearanceSlot());
}

TEST(ModelRenderFlagsTest, NoAppearanceReadsAsAResetOne)
{
    Model model;
    const uint32_t flags = model.UpdateRenderFlags(0);
    EXPECT_EQ(flags & Model::kSingleSided, 0u);
    EXPECT_NE(flags & Model::kOpaque, 0u);
    EXPECT_NE(flags & Model::kUniformAcceptance, 0u);
    EXPECT_EQ(flags & (Model::kReflective | Model::kTransmissive | Model::kClosedVolume), 0u);
    EXPECT_EQ(flags & (Model::kEmitterBit0 | Model::kEmitterBit1 | Model::kDisplaced), 0u);
    EXPECT_EQ(flags & 0x2003Fu, 0x2003Fu);  // the user's bits stay
    EXPECT_EQ(model.GetFlags(), flags);
}

TEST(ModelRenderFlagsTest, BitsFollowTheScatteringComponents)
{
    struct Case {
        uint32_t components;
        uint32_t engineFlags;
        uint32_t set;
        uint32_t clear;
    };
    const Case cases[] = {
        {0x02, 0, Model::kReflective | Model::kOpaque, Model::kTransmissive | Model::kPassThrough},
        {0x10, 0, Model::kTransmissive, Model::kReflective},
        {0x80, 0x80, Model::kPassThrough, Model::kOpaque},
        {0x80, 0, 0, Model::kPassThrough | Model::kOpaque},
        {0x1000, 0, Model::kClosedVolume, 0},
    };
    for (const Case& c : cases) {
        Model model;
        GiveAppearance(model).renderMaterial = Make<FlagsMaterial>(c.components);
        const uint32_t flags = model.UpdateRenderFlags(c.engineFlags);
        EXPECT_EQ(flags & c.set, c.set) << std::hex << c.components;
        EXPECT_EQ(flags & c.clear, 0u) << std::hex << c.components;
    }
}

TEST(ModelRenderFlagsTest, AppearanceSwitchesAndModifiers)
{
    Model model;
    Appearance& appearance = GiveAppearance(model);
    appearance.twoSided = 0;
    appearance.shadowCatcher = 1;
    appearance.renderMedium = Make<TestMedium>();
    appearance.renderShapeModifier = Make<Displacement>();
    model.InterfaceAppearanceSlot() = Make<Appearance>();
    uint32_t flags = model.UpdateRenderFlags(0);
    EXPECT_NE(flags & Model::kSingleSided, 0u);
    EXPECT_NE(flags & Model::kShadowCatcher, 0u);
    EXPECT_EQ(flags & Model::kClosedVolume, 0u);  // not two-sided
    EXPECT_NE(flags & Model::kDisplaced, 0u);
    EXPECT_NE(flags & Model::kHasInterfaceAppearance, 0u);

    appearance.twoSided = 1;
    EXPECT_NE(model.UpdateRenderFlags(0) & Model::kClosedVolume, 0u);
    appearance.renderAcceptanceModifier = Make<ClipModifier>();
    flags = model.UpdateRenderFlags(0);
    EXPECT_EQ(flags & (Model::kUniformAcceptance | Model::kClosedVolume), 0u);

    // A model that casts no shadow lets shadow rays through.
    model.SetFlags(model.GetFlags() & ~0x4u);
    EXPECT_NE(model.UpdateRenderFlags(0x10000) & Model::kPassThrough, 0u);
}

}  // namespace
}  // namespace mireo
