#include "app/gui/FirstRunWizard.h"

#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "app/gui/DialogHeader.h"

namespace mireo {

namespace {

String Utf8(const wxString& text)
{
    return String(text.utf8_str().data());
}

}  // namespace

FirstRunWizard::FirstRunWizard(const wxString& dataFolder, const wxString& tempFolder, wxWindow* parent,
                               wxWindowID id, const wxString& title, const wxPoint& position, const wxSize& size,
                               long style, bool safeMode)
    : wxDialog(parent, id, title, position, size, style, "dialog"),
      pages_(Utf8(dataFolder), Utf8(tempFolder)),
      safeMode_(safeMode)
{
    const WizardPageTexts& texts = FirstRunWizardPages::Texts(FirstRunWizardPages::kDataPage);
    DialogHeader parts = BuildDialogHeader(this, texts.title, texts.subtitle);
    title_ = parts.title;
    subtitle_ = parts.subtitle;
    wxPanel* body = parts.body;
    wxBoxSizer* sizer = parts.bodySizer;
    description_ = new wxStaticText(body, wxID_ANY, texts.description);
    description_->Wrap(450);
    sizer->Add(description_, 0, wxALL, 15);
    sizer->Add(new wxPanel(body), 1, wxEXPAND | wxALL, 5);
    auto* groupPanel = new wxPanel(body);
    group_ = new wxStaticBox(groupPanel, wxID_ANY, texts.group);
    auto* groupSizer = new wxStaticBoxSizer(group_, wxHORIZONTAL);
    field_ = new wxTextCtrl(groupPanel, wxID_ANY, dataFolder);
    groupSizer->Add(field_, 1, wxALL, 15);
    groupSizer->Add(new wxButton(groupPanel, kBrowseId, "Browse..."), 0, wxRIGHT | wxTOP | wxBOTTOM, 15);
    groupPanel->SetSizer(groupSizer);
    sizer->Add(groupPanel, 0, wxEXPAND | wxALL, 15);
    sizer->Add(new wxPanel(body), 1, wxEXPAND | wxALL, 5);
    sizer->Add(new wxStaticLine(body, wxID_ANY), 0, wxEXPAND | wxALL, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxPanel(body), 1, wxEXPAND | wxALL, 5);
    back_ = new wxButton(body, kBackId, "< Back");
    back_->Enable(false);
    buttons->Add(back_, 0, wxLEFT | wxTOP | wxBOTTOM, 5);
    next_ = new wxButton(body, wxID_OK, texts.nextLabel);
    next_->SetDefault();
    buttons->Add(next_, 0, wxRIGHT | wxTOP | wxBOTTOM, 5);
    buttons->Add(new wxButton(body, wxID_CANCEL, "Cancel"), 0, wxALL, 5);
    sizer->Add(buttons, 1, wxEXPAND, 5);
    FinishDialogLayout(this, parts);

    Bind(wxEVT_BUTTON, &FirstRunWizard::OnBack, this, kBackId);
    Bind(wxEVT_BUTTON, &FirstRunWizard::OnNext, this, wxID_OK);
    Bind(wxEVT_BUTTON, &FirstRunWizard::OnBrowse, this, kBrowseId);
}

void FirstRunWizard::SetPage(int32_t page)
{
    pages_.field = Utf8(field_->GetValue());
    pages_.SetPage(page);
    ShowPage();
}

void FirstRunWizard::ShowPage()
{
    const WizardPageTexts& texts = FirstRunWizardPages::Texts(pages_.page);
    title_->SetLabel(texts.title);
    subtitle_->SetLabel(texts.subtitle);
    description_->SetLabel(texts.description);
    description_->Wrap(450);
    group_->SetLabel(texts.group);
    next_->SetLabel(texts.nextLabel);
    field_->SetValue(wxString::FromUTF8(pages_.field.GetText()));
    back_->Enable(pages_.BackEnabled());
    Layout();
}

void FirstRunWizard::OnBack(wxCommandEvent&)
{
    pages_.field = Utf8(field_->GetValue());
    pages_.Back();
    ShowPage();
}

void FirstRunWizard::OnNext(wxCommandEvent&)
{
    pages_.field = Utf8(field_->GetValue());
    String caption, message;
    if (!pages_.Next(safeMode_, caption, message)) {
        wxMessageBox(wxString::FromUTF8(message.GetText()), wxGetTranslation(wxString::FromUTF8(caption.GetText())),
                     wxOK | wxICON_ERROR | wxCENTRE, nullptr);
        return;
    }
    if (pages_.finished) {
        EndModal(wxID_OK);
        return;
    }
    ShowPage();
}

void FirstRunWizard::OnBrowse(wxCommandEvent&)
{
    wxDirDialog chooser(nullptr, _("Select Folder"), wxString(), wxDD_DEFAULT_STYLE);
    chooser.Centre(wxBOTH);
    if (chooser.ShowModal() == wxID_OK) {
        field_->SetValue(chooser.GetPath());
    }
}

}  // namespace mireo
