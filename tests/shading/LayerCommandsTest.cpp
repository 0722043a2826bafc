// Text commands of the layered materials: adding, duplicating, moving,
// deleting and keeping layers, the weight-map commands and the layer and
// weight-map paths, for the Physically Layered and the Meta Material.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object/ObjectStack.h"
#include "core/object/TextureObject.h"
#include "core/runtime/ModuleRegistry.h"
#include "shading/MetaMaterial.h"
#include "shading/PhysicallyLayeredMaterial.h"
#include "LayerStackTestSupport.h"

namespace mireo {
namespace {

using namespace layer_test;

class LayerCommandsTest : public ::testing::Test {
protected:
    LayerCommandsTest() : registry(true), root(registry), stack(&root)
    {
        RegisterTestClasses(registry);
        held.ResetNew(new PhysicallyLayeredMaterial());
    }
    PhysicallyLayeredMaterial& M() { return static_cast<PhysicallyLayeredMaterial&>(*held); }
    bool Send(const std::string& text) { return M().Message(String(text.c_str()), &stack); }
    // Layers "L0".. appended as substrates, then the region counts.
    void Fill(uint32_t layers, uint32_t coatings, uint32_t stacks, LayerStackMaterial* target = nullptr)
    {
        LayerStackMaterial& m = target != nullptr ? *target : M();
        for (uint32_t i = 0; i < layers; ++i) {
            const std::string label = "L" + std::to_string(i);
            ASSERT_TRUE(m.InsertLayer(m.LayerCount(), Matte(label.c_str())));
        }
        ASSERT_TRUE(m.SetParameter(String("Coatings"), Variant::FromInteger(int32_t(coatings)), nullptr));
        ASSERT_TRUE(m.SetParameter(String("Stacks"), Variant::FromInteger(int32_t(stacks)), nullptr));
    }
    std::vector<std::string> Labels(LayerStackMaterial* target = nullptr)
    {
        LayerStackMaterial& m = target != nullptr ? *target : M();
        std::vector<std::string> out;
        for (uint32_t i = 0; i < m.LayerCount(); ++i) {
            Object* layer = m.GetChild(i);
            out.push_back(layer != nullptr ? Text(layer->GetLabelConst()) : "<empty>");
        }
        return out;
    }
    // The records follow the layers.
    void ExpectRecordsInStep(LayerStackMaterial& m, const Array<MetaLayerRecord>& records)
    {
        ASSERT_EQ(records.Count(), m.LayerCount());
        EXPECT_LE(m.Coatings() + m.Stacks(), m.LayerCount());
        for (uint32_t i = 0; i < m.LayerCount(); ++i) {
            const ObjectRef* slot = m.GetChildSlotConst(i);
            ASSERT_TRUE(slot != nullptr && *slot) << i;
            EXPECT_EQ(records[i].layer.Get(), static_cast<MaterialObject&>(**slot).GetBsdfSlot()) << i;
        }
    }

    ModuleRegistry registry;
    LinkerRoot root;
    ObjectStack stack;
    ObjectRef held;
};

// The region moves and deletions of one layer, as a state table.
TEST_F(LayerCommandsTest, MovesAndDeletionsFollowTheRegionTable)
{
    struct Case {
        const char* command;
        uint32_t layers, coatings, stacks;
        bool thinFilm;  // layer at the thin-film index is a Thin Film material
        uint32_t thinFilmIndex;
        bool accepted;
        std::vector<std::string> after;
        uint32_t coatingsAfter, stacksAfter;
    } cases[] = {
        {"MoveUp 0", 2, 0, 0, false, 0, true, {"L0", "L1"}, 0, 1},
        {"MoveUp 0", 2, 0, 1, false, 0, false, {"L0", "L1"}, 0, 1},
        {"MoveUp 0", 2, 0, 1, true, 0, true, {"L0", "L1"}, 1, 0},
        {"MoveUp 0", 2, 1, 0, false, 0, false, {"L0", "L1"}, 1, 0},
        {"MoveUp 3", 5, 1, 2, false, 0, true, {"L0", "L1", "L2", "L3", "L4"}, 1, 3},
        {"MoveUp 4", 5, 1, 2, false, 0, true, {"L0", "L1", "L2", "L4", "L3"}, 1, 2},
        {"MoveUp  2x", 5, 0, 1, false, 0, true, {"L0", "L2", "L1", "L3", "L4"}, 0, 1},
        {"MoveDown 2", 5, 1, 2, false, 0, true, {"L0", "L1", "L2", "L3", "L4"}, 1, 1},
        {"MoveDown 0", 3, 1, 0, false, 0, false, {"L0", "L1", "L2"}, 1, 0},
        {"MoveDown 0", 3, 1, 0, true, 0, true, {"L0", "L1", "L2"}, 0, 1},
        {"MoveDown 2", 3, 0, 0, false, 0, false, {"L0", "L1", "L2"}, 0, 0},
        {"MoveDown 1", 3, 0, 0, false, 0, true, {"L0", "L2", "L1"}, 0, 0},
        {"MoveDown 9", 3, 0, 0, false, 0, false, {"L0", "L1", "L2"}, 0, 0},
        {"Moveup 1", 3, 0, 0, false, 0, false, {"L0", "L1", "L2"}, 0, 0},
        {"Delete Substrate #0", 5, 2, 1, false, 0, true, {"L0", "L1", "L3", "L4"}, 2, 0},
        {"Delete Stack #0", 5, 2, 1, false, 0, true, {"L0", "L1", "L3", "L4"}, 2, 0},
        {"Delete Coating #1", 5, 2, 1, false, 0, true, {"L0", "L2", "L3", "L4"}, 1, 1},
        {"Delete #4", 5, 2, 1, false, 0, true, {"L0", "L1", "L2", "L3"}, 2, 1},
        {"Delete #-1", 5, 2, 1, false, 0, false, {"L0", "L1", "L2", "L3", "L4"}, 2, 1},
        {"Delete Stack #x", 5, 2, 1, false, 0, false, {"L0", "L1", "L2", "L3", "L4"}, 2, 1},
        {"Delete Everything", 2, 0, 0, false, 0, false, {"L0", "L1"}, 0, 0},
        {"Keep #2", 5, 1, 2, false, 0, true, {"L2"}, 0, 1},
        {"Keep Coating #0", 3, 1, 0, false, 0, true, {"L0"}, 1, 0},
        {"Keep Substrate #1", 3, 1, 0, false, 0, true, {"L2"}, 0, 0},
        {"Keep #3", 3, 1, 0, false, 0, false, {"L0", "L1", "L2"}, 1, 0},
        {"./Layer #1/Remove", 3, 1, 1, false, 0, true, {"L0", "L2"}, 1, 0},
        {"./Layer #7/Remove", 3, 1, 1, false, 0, false, {"L0", "L1", "L2"}, 1, 1},
        {"remove all", 2, 0, 0, false, 0, false, {"L0", "L1"}, 0, 0},
        {"Remove All", 3, 1, 1, false, 0, true, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " / " + std::to_string(c.layers) + " layers");
        held.ResetNew(new PhysicallyLayeredMaterial());
        Fill(c.layers, 0, 0);
        if (c.thinFilm) {
            ObjectRef film = ThinFilm();
            film->SetName(String(("L" + std::to_string(c.thinFilmIndex)).c_str()));
            ASSERT_TRUE(M().SetLayer(c.thinFilmIndex, film));
        }
        M().SetParameter(String("Coatings"), Variant::FromInteger(int32_t(c.coatings)), nullptr);
        M().SetParameter(String("Stacks"), Variant::FromInteger(int32_t(c.stacks)), nullptr);
        EXPECT_EQ(Send(c.command), c.accepted);
        EXPECT_EQ(Labels(), c.after);
        EXPECT_EQ(M().Coatings(), c.coatingsAfter);
        EXPECT_EQ(M().Stacks(), c.stacksAfter);
        ExpectRecordsInStep(M(), M().layers);
    }
    // Keep on no layers is refused.
    held.ResetNew(new PhysicallyLayeredMaterial());
    EXPECT_FALSE(Send("Keep #0"));
}

// Exchanges carry records, weights and weight maps; a map at the end of a
// short list moves down with its layer.
TEST_F(LayerCommandsTest, MovesCarryRecordsAndWeightMaps)
{
    Fill(3, 0, 0);
    ObjectRef map = White("W0");
    ASSERT_NE(M().SetChildByName(String("./Weight Map #0"), map, KindTexture), nullptr);
    M().layers[0].weight = 0.25f;
    M().SetSelectedLayer(0);
    ASSERT_TRUE(Send("MoveUp 2"));  // beyond the maps: they stay
    EXPECT_EQ(Labels(), (std::vector<std::string>{"L0", "L2", "L1"}));
    EXPECT_EQ(M().WeightMapCount(), 1u);
    ASSERT_TRUE(Send("MoveUp 1"));
    EXPECT_EQ(Labels(), (std::vector<std::string>{"L2", "L0", "L1"}));
    ASSERT_EQ(M().WeightMapCount(), 2u);
    EXPECT_FALSE(*M().GetTextureLink(0));
    EXPECT_EQ(M().GetTextureLink(1)->Get(), map.Get());
    EXPECT_EQ(M().layers[1].weight, 0.25f);
    EXPECT_TRUE(M().layers[1].weightMap);
    EXPECT_FALSE(M().layers[0].weightMap);
    EXPECT_EQ(M().SelectedLayer(), 1u);  // the selection follows its layer
    ExpectRecordsInStep(M(), M().layers);
}

TEST_F(LayerCommandsTest, DuplicateInsertsACopyInTheSameRegion)
{
    struct Case {
        const char* command;
        uint32_t coatings, stacks;
        std::vector<std::string> after;
        uint32_t coatingsAfter, stacksAfter, selected;
    } cases[] = {
        {"Duplicate #1 Up", 0, 0, {"L0", "L1", "L1", "L2"}, 0, 0, 1},
        {"Duplicate #1", 0, 0, {"L0", "L1", "L1", "L2"}, 0, 0, 2},
        {"Duplicate #0", 1, 0, {"L0", "L0", "L1", "L2"}, 2, 0, 1},
        {"Duplicate #1", 1, 1, {"L0", "L1", "L1", "L2"}, 1, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        held.ResetNew(new PhysicallyLayeredMaterial());
        Fill(3, c.coatings, c.stacks);
        ASSERT_TRUE(M().SetParameter(String("./Weight #1/Weight"), Variant::FromReal(0.3f), nullptr));
        Object* original = M().GetChild(1);
        ASSERT_TRUE(Send(c.command));
        EXPECT_EQ(Labels(), c.after);
        EXPECT_EQ(M().Coatings(), c.coatingsAfter);
        EXPECT_EQ(M().Stacks(), c.stacksAfter);
        EXPECT_EQ(M().SelectedLayer(), c.selected);
        EXPECT_EQ(M().layers[c.selected].weight, 1.0f);
        EXPECT_NE(M().GetChild(c.selected), original);
        ExpectRecordsInStep(M(), M().layers);
    }
    EXPECT_FALSE(Send("Duplicate #9"));
    EXPECT_FALSE(Send("Duplicate #"));

    // Weight maps: a copyable map is copied beside the copy; the maps of the
    // later layers stay beside theirs.
    held.ResetNew(new PhysicallyLayeredMaterial());
    Fill(3, 0, 0);
    ASSERT_TRUE(Send("Fill Weights"));
    ASSERT_TRUE(Send("./Weight Map #0/Reset"));
    ASSERT_TRUE(Send("Duplicate #1"));
    ASSERT_EQ(M().WeightMapCount(), 4u);
    EXPECT_NE(M().GetTextureLink(2)->Get(), M().GetTextureLink(1)->Get());
    EXPECT_TRUE(M().layers[2].weightMap);
    ASSERT_TRUE(Send("Duplicate #0"));  // an empty map entry: an empty entry for the copy
    ASSERT_EQ(M().WeightMapCount(), 5u);
    EXPECT_FALSE(M().layers[1].weightMap);
    EXPECT_TRUE(M().layers[4].weightMap);
}

TEST_F(LayerCommandsTest, AddByClassName)
{
    Fill(2, 0, 0);
    EXPECT_FALSE(M().Message(String("Add Matte Material"), nullptr));
    EXPECT_FALSE(Send("Add Nothing Of The Kind"));
    EXPECT_FALSE(Send("Add Constant Texture"));
    EXPECT_EQ(M().LayerCount(), 2u);
    ASSERT_TRUE(Send("Add Thin Film Material"));
    EXPECT_EQ(M().LayerCount(), 3u);
    EXPECT_EQ(Text(M().GetChild(2)->GetClassName()), "Thin Film Material");
    EXPECT_EQ(M().WeightMapCount(), 0u);
    ExpectRecordsInStep(M(), M().layers);

    // With a complete weight-map list a white map comes with the new layer.
    ASSERT_TRUE(Send("Fill Weights"));
    ASSERT_TRUE(Send("Add Matte Material"));
    ASSERT_EQ(M().WeightMapCount(), 4u);
    EXPECT_EQ(Text(M().GetTextureLink(3)->Get()->GetClassName()), "Constant Texture");
    EXPECT_TRUE(M().layers[3].weightMap);
    EXPECT_EQ(M().Coatings(), 0u);
}

TEST_F(LayerCommandsTest, WeightCommands)
{
    struct Case {
        const char* command;
        uint32_t layers, mapsBefore;
        uint32_t mapsAfter;
    } cases[] = {
        {"Fill Weights", 3, 1, 3}, {"Fill Weights", 0, 0, 0},  {"Update Weights", 3, 1, 3},
        {"Update Weights", 3, 3, 3}, {"Remove Weights", 3, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        held.ResetNew(new PhysicallyLayeredMaterial());
        Fill(c.layers, 0, 0);
        for (uint32_t i = 0; i < c.mapsBefore; ++i) {
            ASSERT_NE(M().SetChildByName(String(("./Weight Map #" + std::to_string(i)).c_str()), White("old"),
                                         KindTexture),
                      nullptr);
        }
        if (c.layers > 0) M().layers[0].weight = 0.5f;
        ASSERT_TRUE(Send(c.command));
        ASSERT_EQ(M().WeightMapCount(), c.mapsAfter);
        for (uint32_t i = 0; i < c.layers; ++i) {
            const bool mapped = i < c.mapsAfter;
            EXPECT_EQ(bool(M().layers[i].weightMap), mapped) << i;
            if (mapped) {
                EXPECT_EQ(M().layers[i].weightMap.Get(),
                          static_cast<TextureObject&>(*M().GetTextureLink(i)->Get()).GetEvaluator());
            }
        }
        if (c.layers > 0) {
            EXPECT_EQ(M().layers[0].weight, 0.5f);
        }
        // Fill replaces every map; Update keeps the ones there.
        if (c.mapsBefore > 0 && c.mapsAfter > 0) {
            EXPECT_EQ(Text(M().GetTextureLink(0)->Get()->GetLabelConst()),
                      std::string(c.command) == "Fill Weights" ? "" : "old");
        }
    }
    // Deletions take the maps of their layers along.
    held.ResetNew(new PhysicallyLayeredMaterial());
    Fill(5, 0, 0);
    ASSERT_TRUE(Send("Fill Weights"));
    ASSERT_TRUE(Send("Delete #4"));
    ASSERT_TRUE(Send("Delete #3"));
    EXPECT_EQ(M().WeightMapCount(), 3u);
}

// The layer and weight-map paths hand the rest on, or link and unlink maps.
TEST_F(LayerCommandsTest, LayerAndWeightMapPaths)
{
    Fill(3, 0, 0);
    ASSERT_TRUE(Send("Fill Weights"));
    // "Reset" empties the entry and the record's evaluator; "Remove" is refused.
    ASSERT_TRUE(Send("./Weight Map #1/Reset"));
    EXPECT_FALSE(*M().GetTextureLink(1));
    EXPECT_FALSE(M().layers[1].weightMap);
    EXPECT_EQ(M().WeightMapCount(), 3u);
    EXPECT_FALSE(Send("./Weight Map #0/Remove"));
    EXPECT_TRUE(*M().GetTextureLink(0));
    EXPECT_FALSE(Send("./Weight Map #3/Reset"));
    // "Set" links a new texture and its evaluator.
    ASSERT_TRUE(Send("./Weight Map #1/Set Constant Texture"));
    EXPECT_TRUE(*M().GetTextureLink(1));
    EXPECT_EQ(M().layers[1].weightMap.Get(), static_cast<TextureObject&>(*M().GetTextureLink(1)->Get()).GetEvaluator());
    EXPECT_FALSE(M().Message(String("./Weight Map #1/Set Constant Texture"), nullptr));
    // Other texts go on to the layer; out-of-range or unreadable indices fail.
    EXPECT_FALSE(Send("./Layer #0/No Such Command"));
    EXPECT_FALSE(Send("./Layer #x/Remove"));
    EXPECT_FALSE(Send("./Layer #3/Remove"));
    EXPECT_FALSE(Send("Nothing at all"));
    EXPECT_FALSE(Send(""));
    EXPECT_EQ(M().LayerCount(), 3u);
}

TEST_F(LayerCommandsTest, CommandList)
{
    Fill(2, 0, 0);
    M().GetChild(0)->SetName(String("Matte Material"));
    ASSERT_TRUE(Send("Fill Weights"));
    const std::vector<std::string> withStack = Texts(M().GetMessageNames(&stack));
    EXPECT_FALSE(Contains(withStack, "Add Matte Material"));  // a layer carries that name
    EXPECT_TRUE(Contains(withStack, "Add Thin Film Material"));
    EXPECT_FALSE(Contains(withStack, "Add Constant Texture"));
    for (const char* entry : {"Remove All", "./Layer #0/Remove", "./Layer #1/Remove", "Update Weights",
                              "Fill Weights", "Remove Weights", "./Weight Map #1/Reset"}) {
        EXPECT_TRUE(Contains(withStack, entry)) << entry;
    }
    EXPECT_EQ(withStack.front(), "Add Thin Film Material");
    const std::vector<std::string> bare = Texts(M().GetMessageNames(nullptr));
    for (const std::string& entry : bare) EXPECT_NE(entry.rfind("Add ", 0), 0u) << entry;
    EXPECT_EQ(bare.front(), "Remove All");
    EXPECT_TRUE(Contains(bare, "./Weight Map #0/Reset"));
    // Every listed command is accepted.
    EXPECT_TRUE(Send("./Weight Map #0/Reset"));
    EXPECT_TRUE(Send("./Layer #1/Remove"));
}

// The Meta Material: paths carry the object's name as a second segment; no
// Duplicate or Keep.
TEST_F(LayerCommandsTest, MetaMaterialNamedPaths)
{
    ObjectRef metaHeld;
    metaHeld.InitNew(new MetaMaterial());
    auto& meta = static_cast<MetaMaterial&>(*metaHeld);
    Fill(3, 1, 1, &meta);
    auto send = [&](const char* text) { return meta.Message(String(text), &stack); };
    ASSERT_TRUE(send("Fill Weights"));
    const std::vector<std::string> list = Texts(meta.GetMessageNames(&stack));
    EXPECT_TRUE(Contains(list, "./Layer #1/L1/Remove"));
    EXPECT_TRUE(Contains(list, "./Weight Map #0/Constant Texture/Reset"));
    EXPECT_FALSE(send("Duplicate #0"));
    EXPECT_FALSE(send("Keep #0"));
    EXPECT_FALSE(send("./Layer #1/Remove"));
    EXPECT_FALSE(send("./Layer #1/L2/Remove"));
    EXPECT_FALSE(send("./Layer #1/XL1/Remove"));
    ASSERT_TRUE(send("./Weight Map #0/Constant Texture/Reset"));
    EXPECT_FALSE(meta.layers[0].weightMap);
    ASSERT_TRUE(send("./Layer #1/L1/Remove"));
    EXPECT_EQ(Labels(&meta), (std::vector<std::string>{"L0", "L2"}));
    EXPECT_EQ(meta.Stacks(), 0u);
    ASSERT_TRUE(send("MoveUp 1"));
    EXPECT_EQ(meta.Stacks(), 1u);
    EXPECT_FALSE(send("MoveDown 0"));  // a coating that is no thin film
    ASSERT_TRUE(send("MoveDown 1"));
    EXPECT_EQ(meta.Stacks(), 0u);
    ExpectRecordsInStep(meta, meta.layers);
    ASSERT_TRUE(send("Add Matte Material"));
    EXPECT_EQ(meta.LayerCount(), 3u);
}

}  // namespace
}  // namespace mireo
