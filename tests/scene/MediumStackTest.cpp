#include <gtest/gtest.h>

#include <vector>

#include "core/object/Appearance.h"
#include "core/object/GatheredModelEntry.h"
#include "core/object/MediumObject.h"
#include "scene/MediumStack.h"
#include "core/object/Model.h"

namespace mireo {
namespace {

uintptr_t Word(const ObjectRef& reference)
{
    return reinterpret_cast<uintptr_t>(reference.Get());
}

ObjectRef NewAppearance(bool withMedium = false)
{
    ObjectRef appearance;
    appearance.InitNew(new Appearance());
    if (withMedium) static_cast<Appearance&>(*appearance).renderMedium.InitNew(new MediumObject());
    return appearance;
}

// A gathered model bounding the volume of its own appearance.
struct Volume {
    ObjectRef appearance = NewAppearance(true);
    ObjectRef interface;
    GatheredModelEntry entry;

    explicit Volume(bool withInterface = false)
    {
        entry.model.InitNew(new Model());
        Model& model = static_cast<Model&>(*entry.model);
        model.AppearanceSlot() = appearance;
        uint32_t flags = Model::kClosedVolume;
        if (withInterface) {
            interface = NewAppearance(true);
            model.InterfaceAppearanceSlot() = interface;
            flags |= Model::kHasInterfaceAppearance;
        }
        model.SetFlags(flags);
    }
    uintptr_t Own() const { return Word(appearance); }

    // A hit on its surface at height z; facing: the ray came from the side
    // the geometric normal (+z or -z) points to.
    IntersectionRecord Hit(double z, float normalZ, bool facing) const
    {
        IntersectionRecord hit;
        hit.entry = &entry;
        hit.position[2] = z;
        hit.geometricNormal[2] = hit.shadingNormal[2] = normalZ;
        hit.frontSide = facing ? 1 : 0;
        return hit;
    }
};

MediumStack StackOf(std::initializer_list<uintptr_t> words)
{
    MediumStack stack;
    for (uintptr_t word : words) stack.Push(word, nullptr);
    return stack;
}

std::vector<uintptr_t> Words(const MediumStack& stack)
{
    std::vector<uintptr_t> out;
    for (const MediumEntry& entry : stack) out.push_back(entry.appearance);
    return out;
}

IntersectionRecord Camera()
{
    return IntersectionRecord();
}

TEST(MediumStack, ASegmentThroughAGlassSphereEntersAndLeaves)
{
    const ObjectRef air = NewAppearance(true);
    const Volume glass;
    MediumStack stack = StackOf({Word(air)});
    IntersectionArray hits;
    // Up from below: the bottom faces down (facing the ray), the top faces up.
    hits.Append(glass.Hit(1.0, -1.0f, true));
    hits.Append(glass.Hit(2.0, 1.0f, false));
    stack.AssignHitMedia(Camera(), hits);

    // Both hits see the air outside; the side bit marks the outer side.
    EXPECT_EQ(hits[0].surroundingAppearance, Word(air) | 1u);
    EXPECT_EQ(hits[1].surroundingAppearance, Word(air) | 1u);
    EXPECT_EQ(hits[0].surroundingOwner, nullptr);
    EXPECT_EQ(Words(stack), std::vector<uintptr_t>{Word(air)});

    // Stopping inside: the glass is on top with its model as owner.
    hits.SetCount(1);
    stack.AssignHitMedia(Camera(), hits);
    ASSERT_EQ(stack.Count(), 2u);
    EXPECT_EQ(stack[1].appearance, glass.Own());
    EXPECT_EQ(stack[1].owner, &glass.entry);
}

TEST(MediumStack, NestedAndOverlappingVolumesAreLeftInAnyOrder)
{
    const ObjectRef air = NewAppearance(true);
    const Volume fog, glass;
    const uintptr_t a = Word(air), f = fog.Own(), g = glass.Own();
    struct Case {
        const char* name;
        std::vector<const Volume*> order;
        std::vector<uintptr_t> outer;  // the medium each hit gets on its outer side
    };
    const Case cases[] = {
        {"glass inside fog", {&fog, &glass, &glass, &fog}, {a, f, f, a}},
        {"fog and glass overlapping", {&fog, &glass, &fog, &glass}, {a, f, g, a}},
    };
    for (const Case& c : cases) {
        MediumStack stack = StackOf({a});
        IntersectionArray hits;
        double z = 1.0;
        for (const Volume* v : c.order) hits.Append(v->Hit(z++, 1.0f, true));
        stack.AssignHitMedia(Camera(), hits);
        for (uint32_t i = 0; i < hits.Count(); ++i) {
            EXPECT_EQ(hits[i].surroundingAppearance & ~uintptr_t(1), c.outer[i]) << c.name << " hit " << i;
        }
        EXPECT_EQ(Words(stack), std::vector<uintptr_t>{a}) << c.name;
    }
}

TEST(MediumStack, AnInterfaceAppearanceReplacesTheTop)
{
    const ObjectRef air = NewAppearance(true);
    const Volume water(true);
    MediumStack stack = StackOf({Word(air)});
    IntersectionArray hits;
    hits.Append(water.Hit(1.0, -1.0f, true));
    stack.AssignHitMedia(Camera(), hits);
    EXPECT_EQ(Words(stack), (std::vector<uintptr_t>{Word(air), water.Own()}));
    // The hit's outer medium is the interface itself, with no owner.
    EXPECT_EQ(hits[0].surroundingAppearance & ~uintptr_t(1), Word(water.interface));
    stack.AssignHitMedia(Camera(), hits);
    EXPECT_EQ(Words(stack), (std::vector<uintptr_t>{Word(air), Word(water.interface)}));
    stack.AssignHitMedia(Camera(), hits);
    EXPECT_EQ(Words(stack), (std::vector<uintptr_t>{Word(air), water.Own()}));
}

TEST(MediumStack, AStartOnABoundaryCrossesWhenTheSegmentLeavesOnTheFarSide)
{
    const ObjectRef air = NewAppearance(true);
    const Volume glass, other;
    struct Case {
        bool facing;
        size_t depth;
    };
    // The start at z = 0 with normal +z, the next hit above it: arriving
    // from above (facing) and going on up is a reflection; arriving from
    // below it crosses into the glass.
    for (const Case& c : {Case{true, 1}, Case{false, 2}}) {
        MediumStack stack = StackOf({Word(air)});
        IntersectionArray hits;
        hits.Append(other.Hit(1.0, 1.0f, true));
        stack.AssignHitMedia(glass.Hit(0.0, 1.0f, c.facing), hits);
        // The other volume is entered after the start's own crossing.
        EXPECT_EQ(stack.Count(), c.depth + 1) << c.facing;
        EXPECT_EQ(hits[0].surroundingAppearance & ~uintptr_t(1), c.depth == 2 ? glass.Own() : Word(air));
    }
}

TEST(MediumStack, MediumOnSideOfRecords)
{
    const ObjectRef air = NewAppearance(true);
    const Volume glass;
    const MediumObject* airMedium = MediumOfAppearance(static_cast<const Appearance&>(*air));
    const MediumObject* glassMedium = MediumOfAppearance(static_cast<const Appearance&>(*glass.appearance));
    ASSERT_NE(airMedium, nullptr);

    // A hit on the glass whose tagged outer side (bit set) is +z.
    IntersectionRecord hit = glass.Hit(0.0, 1.0f, true);
    hit.surroundingAppearance = Word(air) | 1u;
    struct Case {
        const char* name;
        double z;
        const MediumObject* medium;
        const GatheredModelEntry* owner;
    };
    const Case cases[] = {
        {"the tagged side", 1.0, airMedium, nullptr},
        {"the other side", -1.0, glassMedium, &glass.entry},
        {"on the plane counts as behind", 0.0, glassMedium, &glass.entry},
    };
    for (const Case& c : cases) {
        const double point[3] = {0.0, 0.0, c.z};
        const MediumAndOwner m = MediumOnSide(hit, point, true);
        EXPECT_EQ(m.medium, c.medium) << c.name;
        EXPECT_EQ(m.owner, c.owner) << c.name;
    }

    // A point of a light and a medium event ignore the side.
    const double below[3] = {0.0, 0.0, -1.0};
    IntersectionRecord onLight = hit;
    onLight.light = glass.appearance.Get();
    EXPECT_EQ(MediumOnSide(onLight, below, true).medium, airMedium);
    IntersectionRecord event;
    event.media[0] = glassMedium;
    event.media[1] = &glass.entry;
    EXPECT_EQ(MediumOnSide(event, below, false).owner, &glass.entry);
}

TEST(MediumStack, PushGrowsAFullStack)
{
    struct Case {
        uint32_t growth;
        uint32_t capacity;
    };
    // Depth + growth; with no growth set, the own-array doubling.
    for (const Case& c : {Case{4, 8}, Case{1, 5}, Case{0, 9}}) {
        MediumStack stack;
        stack.growth = c.growth;
        stack.Reserve(4);
        for (uintptr_t i = 1; i <= 4; ++i) ASSERT_TRUE(stack.Push(i * 2, nullptr));
        ASSERT_EQ(stack.Capacity(), 4u);
        EXPECT_TRUE(stack.Push(10, nullptr));
        EXPECT_EQ(stack.Capacity(), c.capacity) << c.growth;
        EXPECT_EQ(Words(stack), (std::vector<uintptr_t>{2, 4, 6, 8, 10}));
    }
    // Borrowed storage that is full refuses the entry and stays whole.
    MediumEntry storage[2] = {{2, nullptr}, {4, nullptr}};
    MediumStack borrowed;
    borrowed.Adopt(2, storage, true);
    borrowed.SetCount(2);
    EXPECT_FALSE(borrowed.Push(6, nullptr));
    EXPECT_EQ(Words(borrowed), (std::vector<uintptr_t>{2, 4}));
}

TEST(MediumStack, BackupAndExchangeRestoreTheStack)
{
    MediumStack stack = StackOf({2, 4, 6});
    stack.growth = 7;
    MediumStack backup;
    backup.growth = 3;
    stack.CopyInto(backup);
    EXPECT_EQ(backup.Capacity(), 3u);
    stack.Pop();
    stack.Push(8, nullptr);
    stack.Exchange(backup);
    EXPECT_EQ(Words(stack), (std::vector<uintptr_t>{2, 4, 6}));
    EXPECT_EQ(Words(backup), (std::vector<uintptr_t>{2, 4, 8}));
    EXPECT_EQ(stack.growth, 3u);
    EXPECT_EQ(backup.growth, 7u);
}

}  // namespace
}  // namespace mireo
