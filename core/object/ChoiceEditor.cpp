#include "core/object/ChoiceEditor.h"

#include "core/foundation/WideText.h"
#include "core/object/ParameterLabel.h"
#include "core/object/Variant.h"
#include "core/object/VariantKind.h"

namespace mireo {

std::wstring ChoiceEditor::GetValueText() const
{
    if (comboBox_ == nullptr) {
        return std::wstring();
    }
    if (comboBox_->IsEditable()) {
        return comboBox_->GetEditedText();
    }
    const int32_t selection = comboBox_->GetSelection();
    if (selection >= 0 && size_t(selection) < items_.size()) {
        return items_[size_t(selection)];
    }
    return comboBox_->GetText();
}

void ChoiceEditor::SetValueText(const std::wstring& text)
{
    if (comboBox_ == nullptr) {
        return;
    }
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i] == text) {
            comboBox_->Select(int32_t(i));
            break;
        }
    }
    if (comboBox_->IsEditable()) {
        comboBox_->SetEditedText(text);
    }
}

void ChoiceEditor::Refresh() {}

EditorWindow* ChoiceEditor::GetWindow() const { return window_; }

String ChoiceEditor::GetText() const
{
    return label_ != nullptr ? WideText::ToUtf8(label_->GetCaption()) : String();
}

bool ChoiceEditor::GetValue(Variant& out) const
{
    const Variant choice = Variant::FromString(WideText::ToUtf8(GetValueText()), false);
    out = choice;
    return true;
}

bool ChoiceEditor::SetValue(const Variant& value)
{
    const uint32_t kind = value.GetTypeCode();
    String text;
    if (kind == uint32_t(VariantKind::String) || kind == uint32_t(VariantKind::File)) {
        text = value.GetFileName();
    } else {
        value.ToString(text, false);
    }
    SetValueText(WideText::FromUtf8(text));
    Refresh();
    return true;
}

}  // namespace mireo
