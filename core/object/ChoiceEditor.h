#pragma once
// The labelled drop-down list editor. The list deals in texts only, so every
// value crosses as text: the editor gives back String values and shows any
// value through its text. The toolkit supplies the combo box and the label.

#include <cstdint>
#include <string>
#include <vector>

#include "core/object/ParameterEditor.h"

namespace mireo {

class ParameterLabel;

class ChoiceEditor : public ParameterEditor {
public:
    // The toolkit's combo box, as the editor uses it.
    class ComboBox {
    public:
        virtual ~ComboBox() = default;
        virtual bool IsEditable() const = 0;
        // The text typed into an editable box.
        virtual std::wstring GetEditedText() const = 0;
        virtual void SetEditedText(const std::wstring& text) = 0;
        // The selected index, or -1.
        virtual int32_t GetSelection() const = 0;
        virtual void Select(int32_t index) = 0;
        // The box's own text.
        virtual std::wstring GetText() const = 0;
    };

    ChoiceEditor(EditorWindow* window, ComboBox* comboBox, const ParameterLabel* label)
        : window_(window), comboBox_(comboBox), label_(label)
    {
    }

    // The item texts of the list, in order.
    std::vector<std::wstring>& Items() { return items_; }

    // The current choice: the edited text of an editable box, else the
    // stored text of the selected item, else the box's own text.
    std::wstring GetValueText() const;
    // Selects the item with that text; an editable box shows it as edited text.
    void SetValueText(const std::wstring& text);
    // Updates what depends on the choice after a value was shown.
    virtual void Refresh();

    EditorWindow* GetWindow() const override;
    String GetText() const override;
    // Always a String value holding the current choice.
    bool GetValue(Variant& out) const override;
    // Shows the value's text: the held text of a String or File value, the
    // value text of any other kind.
    bool SetValue(const Variant& value) override;

private:
    EditorWindow* window_;
    ComboBox* comboBox_;
    const ParameterLabel* label_;
    std::vector<std::wstring> items_;
};

}  // namespace mireo
