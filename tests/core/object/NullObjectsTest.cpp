// The null objects of the kind bases and their default answers.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/foundation/Spectrum.h"
#include "core/object/AcceptanceModifier.h"
#include "core/object/Emittance.h"
#include "core/object/Frame.h"
#include "core/object/IntersectionModifier.h"
#include "core/object/MaterialObject.h"
#include "core/object/MediumObject.h"
#include "core/object/ShadingPoint.h"
#include "core/object/ShapeModifier.h"
#include "core/object/TextureObject.h"
#include "core/object/ValueModifier.h"
#include "core/object/Emitter.h"
#include "core/object/SharedEmptyReference.h"
#include "core/object/BSDF.h"
#include "core/object/ShadingPoint.h"
#include "core/object/Shape.h"
#include "tests/CaseText.h"

namespace mireo {
namespace {

std::string Text(const String& s)
{
    return std::string(s.GetText(), s.Length());
}

template <class T>
Object* MakeNull()
{
    return new T();
}

struct IdentityCase {
    Object* (*make)();
    ObjectKind kind;
    const char* className;
    bool empty;
};
void PrintTo(const IdentityCase& c, std::ostream* os) { *os << CaseText(c.className); }

class NullObjectIdentityTest : public testing::TestWithParam<IdentityCase> {};

TEST_P(NullObjectIdentityTest, KindNameEmptinessAndNoCopy)
{
    const IdentityCase& c = GetParam();
    ObjectRef object;
    object.InitNew(c.make());
    EXPECT_EQ(object->GetCountWord(), 6u);
    EXPECT_EQ(object->GetKind(), c.kind);
    EXPECT_EQ(Text(object->GetClassName()), c.className);
    EXPECT_EQ(Text(object->GetName()), c.className);
    EXPECT_EQ(object->IsEmpty(), c.empty);
    // Empty ones by the emptiness test, the others because the bases keep
    // Object's Clone.
    ObjectRef copy;
    object->Duplicate(copy);
    EXPECT_FALSE(copy);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NullObjectIdentityTest,
    testing::Values(IdentityCase{MakeNull<TextureObject>, KindTexture, "Null Texture", true},
                    IdentityCase{MakeNull<MaterialObject>, KindMaterial, "Null Material", false},
                    IdentityCase{MakeNull<Emittance>, KindEmittance, "Emittance", false},
                    IdentityCase{MakeNull<MediumObject>, KindMedium, "Medium", true},
                    IdentityCase{MakeNull<IntersectionModifier>, KindIntersectionModifier, "Intersection Modifier",
                                 false},
                    IdentityCase{MakeNull<AcceptanceModifier>, KindAcceptanceModifier, "Acceptance Modifier", false},
                    IdentityCase{MakeNull<ValueModifier>, KindValueModifier, "Null Value Modifier", false},
                    IdentityCase{MakeNull<ShapeModifier>, KindShapeModifier, "Null Shape Modifier", false}));

// A module that copies itself and counts Simplify calls.
template <class Base>
class CopyingModule : public Base {
public:
    bool empty = false;
    static inline int simplified = 0;

    bool IsEmpty() const override { return empty; }
    void Clone(ObjectRef& out) const override { out.ResetNew(new CopyingModule(*this)); }
    void Simplify() override { ++simplified; }
};

template <class Base>
void ExpectDuplicateSkipsEmptyAndSimplify()
{
    CopyingModule<Base> module;
    CopyingModule<Base>::simplified = 0;
    ObjectRef copy;
    module.Duplicate(copy);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetKind(), module.GetKind());
    EXPECT_EQ(CopyingModule<Base>::simplified, 0);
    module.empty = true;
    module.Duplicate(copy);
    EXPECT_FALSE(copy);
}

TEST(NullObjectTest, KindDuplicateDropsEmptyModulesWithoutSimplify)
{
    ExpectDuplicateSkipsEmptyAndSimplify<Emittance>();
    ExpectDuplicateSkipsEmptyAndSimplify<MediumObject>();
    ExpectDuplicateSkipsEmptyAndSimplify<IntersectionModifier>();
    ExpectDuplicateSkipsEmptyAndSimplify<AcceptanceModifier>();
    ExpectDuplicateSkipsEmptyAndSimplify<ShapeModifier>();
}

TEST(NullObjectTest, RenderObjectsAreTheSharedDefaults)
{
    MaterialObject material;
    const MaterialObject& constMaterial = material;
    EXPECT_EQ(material.GetBsdfSlot(), &SharedDefaultBsdf());
    EXPECT_EQ(constMaterial.GetBsdfSlotConst(), &SharedDefaultBsdf());
    Emittance emittance;
    EXPECT_EQ(emittance.GetEmitter(), &SharedDefaultEmitter());
    EXPECT_EQ(emittance.GetEmitterConst(), &SharedDefaultEmitter());
    EXPECT_EQ(emittance.GetAreaFactor(4.0f), 0.25f);  // "Watts" is per light
    EXPECT_EQ(emittance.GetAreaFactor(0.0f), 1.0f);

    TextureObject texture;
    EXPECT_EQ(texture.GetEvaluator(), nullptr);
    EXPECT_EQ(texture.GetEvaluatorConst(), nullptr);
    ObjectRef state(&texture);
    texture.CreateState(state);
    EXPECT_FALSE(state);
}

TEST(NullObjectTest, SelectedTextureLinks)
{
    MaterialObject material;
    Emittance emittance;
    MediumObject medium;
    IntersectionModifier intersection;
    AcceptanceModifier acceptance;
    ShapeModifier shape;
    struct Case {
        const ObjectRef* (*select)(const Object&, int32_t*);
        const Object& object;
        int32_t usage;
    };
    const Case cases[] = {
        {[](const Object& o, int32_t* u) { return static_cast<const MaterialObject&>(o).GetSelectedTextureLink(u); },
         material, 0},
        {[](const Object& o, int32_t* u) { return static_cast<const Emittance&>(o).GetSelectedTextureLink(u); },
         emittance, 15},
        {[](const Object& o, int32_t* u) { return static_cast<const MediumObject&>(o).GetSelectedTextureLink(u); },
         medium, 0},
        {[](const Object& o, int32_t* u) {
             return static_cast<const IntersectionModifier&>(o).GetSelectedTextureLink(u);
         },
         intersection, 9},
        {[](const Object& o, int32_t* u) {
             return static_cast<const AcceptanceModifier&>(o).GetSelectedTextureLink(u);
         },
         acceptance, 13},
        {[](const Object& o, int32_t* u) { return static_cast<const ShapeModifier&>(o).GetSelectedTextureLink(u); },
         shape, 526},
    };
    for (const Case& c : cases) {
        int32_t usage = -7;
        EXPECT_EQ(c.select(c.object, &usage), &SharedEmptyReference) << Text(c.object.GetClassName());
        EXPECT_EQ(usage, c.usage) << Text(c.object.GetClassName());
        EXPECT_EQ(c.select(c.object, nullptr), &SharedEmptyReference);  // nothing written
    }
    EXPECT_FALSE(SharedEmptyReference);
}

TEST(NullObjectTest, FirstLinkIsSelectedWhenThereAreLinks)
{
    class LinkedEmittance : public Emittance {
    public:
        uint32_t GetTextureLinkCount() const override { return 2; }
        ObjectRef* GetTextureLink(uint32_t index) override { return index < 2 ? &links[index] : nullptr; }
        ObjectRef links[2];
    };
    LinkedEmittance emittance;
    const Emittance& base = emittance;
    int32_t usage = 0;
    EXPECT_EQ(base.GetSelectedTextureLink(&usage), &emittance.links[0]);
    EXPECT_EQ(usage, 15);
    EXPECT_EQ(base.GetTextureLinkConst(1), &emittance.links[1]);  // the const form forwards
}

TEST(NullObjectTest, MaterialLinksAndSelection)
{
    MaterialObject material;
    EXPECT_EQ(material.GetTextureLinkCount(), 0u);
    EXPECT_EQ(material.GetTextureLinkConst(0), nullptr);
    EXPECT_EQ(material.GetRenderObjectSlotConst(0), nullptr);
    EXPECT_EQ(material.GetSubMaterialCount(), 0u);
    EXPECT_EQ(material.GetSubMaterialSlot(0), nullptr);
    EXPECT_TRUE(material.CollectObjects().IsEmpty());
    EXPECT_EQ(material.MapIndex(7), 7u);
    EXPECT_FALSE(material.SelectTextureLink("./Diffuse/"));
    EXPECT_EQ(material.GetSelectionIndex(), -1);
}

TEST(NullObjectTest, MediumAbsorptionSwitchAndSpectrum)
{
    MediumObject medium;
    EXPECT_FALSE(medium.HasAbsorption());
    EXPECT_EQ(medium.GetInteractionFlags(), 0u);

    struct EmptyCase {
        float coefficient;
        bool empty;
    };
    for (const EmptyCase& c : {EmptyCase{0.0f, true}, EmptyCase{-0.0f, true},
                               EmptyCase{std::numeric_limits<float>::quiet_NaN(), false}, EmptyCase{0.5f, false}}) {
        EXPECT_TRUE(medium.SetAbsorption(c.coefficient, nullptr));
        EXPECT_TRUE(medium.HasAbsorption());
        EXPECT_EQ(medium.IsEmpty(), c.empty) << c.coefficient;
    }
    EXPECT_EQ(medium.GetInteractionFlags(), 1u);

    // A held spectrum makes the medium non-empty and stays alive when set again.
    Ref<SpectralFunction> spectrum;
    spectrum.InitNew(new SpectralFunction());
    medium.SetAbsorption(0.0f, spectrum);
    EXPECT_FALSE(medium.IsEmpty());
    EXPECT_EQ(spectrum->GetCountWord(), 10u);
    medium.SetAbsorption(0.0f, medium.GetAbsorptionSpectrum());
    EXPECT_EQ(spectrum->GetCountWord(), 10u);
    medium.ClearAbsorption();
    EXPECT_EQ(spectrum->GetCountWord(), 6u);
    EXPECT_FALSE(medium.HasAbsorption());
    EXPECT_TRUE(medium.IsEmpty());
    EXPECT_EQ(medium.GetAbsorptionCoefficient(), 0.0f);
}

TEST(NullObjectTest, ValueModifierPassesValuesThrough)
{
    ValueModifier modifier;
    EXPECT_EQ(modifier.ModifyValue(3.0f, 42.5f), 42.5f);
    EXPECT_EQ(modifier.GetKeyId(0), 0xFFFFFFFFu);
    EXPECT_EQ(modifier.GetKeyTime(0), 0.0f);
    EXPECT_EQ(modifier.GetKeyValue(0), 0.0f);
    EXPECT_EQ(modifier.GetDuration(), 200.0f);
    modifier.SetDuration(5.0f);
    modifier.Scale(2.0f);
    EXPECT_EQ(modifier.GetDuration(), 200.0f);
}

TEST(NullObjectTest, ModifierQueriesAnswerTheirDefaults)
{
    AcceptanceModifier acceptance;
    const ShadingPoint point;
    ObjectRef material;
    EXPECT_TRUE(acceptance.AcceptsAllHits() && acceptance.AcceptHit(point) &&
                acceptance.PrepareMaterial(&material) && acceptance.PrepareBSDF(SharedDefaultBsdf()));
    EXPECT_FALSE(material);
    EXPECT_EQ(acceptance.GetOpacity(point), 1.0f);
    EXPECT_EQ(acceptance.GetSubModifierCount(), 0u);
    EXPECT_EQ(acceptance.GetSubModifierSlot(0), nullptr);
    EXPECT_FALSE(acceptance.Query13());
    IntersectionModifier intersection;
    ShadingPoint unchanged;
    EXPECT_TRUE(intersection.ModifyIntersection(unchanged));
    EXPECT_EQ(unchanged.normal[2], 1.0f);
    EXPECT_EQ(unchanged.cacheFlags, 0);
    EXPECT_EQ(intersection.GetSubModifierCount(), 0u);
    EXPECT_EQ(intersection.GetSubModifierSlot(0), nullptr);
    EXPECT_FALSE(intersection.Query9());
    ShapeModifier shape;
    EXPECT_TRUE(shape.Query11() && shape.Query13() && shape.Query15() && shape.Query18());
    EXPECT_FALSE(shape.Query1() || shape.Query2() || shape.Query7() || shape.Query9() || shape.Query10() ||
                 shape.Query12() || shape.Query14() || shape.NeedsTangentFrames());
    EXPECT_EQ(shape.MapIndex(3), 3u);
}

TEST(NullObjectTest, ShapeModifierForwardsTheFrameToTheShape)
{
    class RecordingShape : public Shape {
    public:
        Frame& GetFrameIn(Frame& out, const SurfaceParameters& at, const Frame& m, const float* point) const override
        {
            seenAt = &at;
            seenBase = &m;
            seenPoint = point;
            out.origin[0] = 11.0f;
            return out;
        }
        mutable const SurfaceParameters* seenAt = nullptr;
        mutable const Frame* seenBase = nullptr;
        mutable const float* seenPoint = nullptr;
    };
    RecordingShape shape;
    ShapeModifier modifier;
    Frame out;
    SurfaceParameters at;
    const float point[3] = {1, 2, 3};
    Frame& result = modifier.ModifyFrame(out, shape, 99, at, Frame::Identity, point);
    EXPECT_EQ(&result, &out);
    EXPECT_EQ(out.origin[0], 11.0f);
    EXPECT_EQ(shape.seenAt, &at);
    EXPECT_EQ(shape.seenBase, &Frame::Identity);
    EXPECT_EQ(shape.seenPoint, point);
}

TEST(NullObjectTest, ColorRetrievalSettingsAreClassWide)
{
    const TextureColorRetrieval& texture = TextureObject::GetColorRetrieval();
    EXPECT_EQ(texture.conversion, nullptr);
    EXPECT_EQ(texture.gammaExponent, 2.2f);
    EXPECT_EQ(texture.secondReal, 1.0f);
    EXPECT_EQ(texture.thirdReal, 0.1f);
    EXPECT_EQ(MaterialObject::GetColorRetrieval().real, 1.0f);
    EXPECT_EQ(Emittance::GetColorRetrieval().squaring, 0);

    const TextureColorRetrieval saved = texture;
    ColorConversion convert = [](Spectrum& color) { color *= 2.0f; };
    TextureObject::SetColorRetrieval(convert, 1.8f, 0.5f, true, false, 0.2f);
    EXPECT_EQ(texture.conversion, convert);
    EXPECT_EQ(texture.gammaExponent, 1.8f);
    EXPECT_EQ(texture.firstSwitch, 1);
    EXPECT_EQ(texture.thirdReal, 0.2f);
    TextureObject::SetColorRetrieval(saved.conversion, saved.gammaExponent, saved.secondReal, saved.firstSwitch,
                                     saved.secondSwitch, saved.thirdReal);

    MaterialObject::SetColorRetrieval(convert, 0.7f, true);
    EXPECT_EQ(MaterialObject::GetColorRetrieval().conversion, convert);
    EXPECT_EQ(MaterialObject::GetColorRetrieval().squaring, 1);
    EXPECT_EQ(Emittance::GetColorRetrieval().conversion, nullptr);  // each class has its own set
    MaterialObject::SetColorRetrieval(nullptr, 1.0f, false);
}

}  // namespace
}  // namespace mireo
