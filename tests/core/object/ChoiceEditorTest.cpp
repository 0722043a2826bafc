#include "core/object/ChoiceEditor.h"

#include <gtest/gtest.h>

#include "core/object/Frame.h"
#include "core/object/ParameterLabel.h"
#include "core/object/Variant.h"
#include "core/object/VariantKind.h"
#include "tests/CaseText.h"

namespace mireo {
namespace {

class FakeComboBox : public ChoiceEditor::ComboBox {
public:
    bool IsEditable() const override { return editable; }
    std::wstring GetEditedText() const override { return edited; }
    void SetEditedText(const std::wstring& text) override { edited = text; }
    int32_t GetSelection() const override { return selection; }
    void Select(int32_t index) override { selection = index; }
    std::wstring GetText() const override { return ownText; }

    bool editable = false;
    std::wstring edited;
    int32_t selection = -1;
    std::wstring ownText = L"own";
};

class FakeLabel : public ParameterLabel {
public:
    std::wstring GetCaption() const override { return L"Filter \u00C5"; }
};

class CountingChoiceEditor : public ChoiceEditor {
public:
    using ChoiceEditor::ChoiceEditor;
    void Refresh() override { ++refreshes; }
    int refreshes = 0;
};

EditorWindow* const kPanel = reinterpret_cast<EditorWindow*>(0x1000);

class ChoiceEditorTest : public testing::Test {
protected:
    ChoiceEditorTest() { editor.Items() = {L"Box", L"Gauss", L"Mitchell \u00E9", L"3", L"0.5", L"true"}; }

    std::string Value()
    {
        Variant out = Variant::FromInteger(7);
        EXPECT_TRUE(editor.GetValue(out));
        EXPECT_EQ(out.GetTypeCode(), uint32_t(VariantKind::String));
        return out.GetString().GetText();
    }

    FakeComboBox combo;
    FakeLabel label;
    CountingChoiceEditor editor{kPanel, &combo, &label};
};

TEST_F(ChoiceEditorTest, WindowAndCaption)
{
    EXPECT_EQ(editor.GetWindow(), kPanel);
    EXPECT_TRUE(editor.GetText() == "Filter \xC3\x85");
    ChoiceEditor unlabelled(nullptr, &combo, nullptr);
    EXPECT_TRUE(unlabelled.GetText().IsEmpty());
}

TEST_F(ChoiceEditorTest, GetValueGivesTheCurrentChoiceAsAString)
{
    struct Case {
        bool editable;
        int32_t selection;
        const wchar_t* edited;
        const char* value;
    };
    const Case cases[] = {
        {false, 2, L"", "Mitchell \xC3\xA9"},
        {false, 0, L"", "Box"},
        {false, -1, L"", "own"},
        {false, 6, L"", "own"},
        {true, 1, L"typed text", "typed text"},
        {true, -1, L"", ""},
    };
    for (const Case& c : cases) {
        combo.editable = c.editable;
        combo.selection = c.selection;
        combo.edited = c.edited;
        EXPECT_EQ(Value(), c.value);
    }
}

struct SetCase {
    const char* what;
    Variant (*make)();
    int32_t selection;
};
void PrintTo(const SetCase& c, std::ostream* os) { *os << CaseText(c.what); }

class ChoiceEditorSetTest : public ChoiceEditorTest, public testing::WithParamInterface<SetCase> {};

TEST_P(ChoiceEditorSetTest, SelectsTheItemOfTheValueText)
{
    const Variant value = GetParam().make();
    EXPECT_TRUE(editor.SetValue(value));
    EXPECT_EQ(combo.selection, GetParam().selection);
    EXPECT_EQ(editor.refreshes, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ChoiceEditorSetTest,
    testing::Values(SetCase{"String", [] { return Variant::FromText("Gauss"); }, 1},
                    SetCase{"Utf8", [] { return Variant::FromText("Mitchell \xC3\xA9"); }, 2},
                    SetCase{"Integer", [] { return Variant::FromInteger(3); }, 3},
                    SetCase{"Real", [] { return Variant::FromReal(0.5f); }, 4},
                    SetCase{"Boolean", [] { return Variant::FromBoolean(true); }, 5},
                    SetCase{"File", [] { return Variant::FromFile(String("Box")); }, 0},
                    SetCase{"Unknown", [] { return Variant::FromText("Lanczos"); }, -1}),
    [](const testing::TestParamInfo<SetCase>& info) { return std::string(info.param.what); });

TEST_F(ChoiceEditorTest, EditableBoxShowsTheValueText)
{
    combo.editable = true;
    struct Case {
        Variant value;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {Variant::FromFile(String("/scenes/room.scn.mireo")), L"/scenes/room.scn.mireo"},
        {Variant::FromRgb(1.0f, 0.5f, 0.25f), L""},
        {Variant::FromTransform(Frame::Identity), L""},
        {Variant::FromInteger(-12), L"-12"},
        {Variant::FromBoolean(false), L"false"},
        {Variant(), L""},
    };
    for (const Case& c : cases) {
        combo.edited = L"previous";
        EXPECT_TRUE(editor.SetValue(c.value));
        EXPECT_EQ(combo.edited, c.shown);
    }
    // The typed text comes back even when it matches no item.
    combo.edited = L"Custom";
    EXPECT_EQ(Value(), "Custom");
}

}  // namespace
}  // namespace mireo
