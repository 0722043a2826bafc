#include "app/gui/SafeModeDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>

#include "app/gui/DialogHeader.h"

namespace mireo {

SafeModeDialog::SafeModeDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                               const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style, "dialog")
{
    DialogHeader parts = BuildDialogHeader(this, "Choose Safe Mode Options",
                                           "Choose how settings will be read from and written to the system.");
    wxPanel* body = parts.body;
    wxBoxSizer* sizer = parts.bodySizer;
    sizer->Add(new wxPanel(body), 1, wxEXPAND | wxALL, 5);
    readSettings = new wxCheckBox(body, wxID_ANY, "Read settings and configuration from system");
    readSettings->SetValue(false);
    sizer->Add(readSettings, 2, wxEXPAND | wxALL, 15);
    readFolders = new wxCheckBox(body, wxID_ANY, "Read registered data and temp path from system");
    readFolders->SetValue(true);
    sizer->Add(readFolders, 2, wxEXPAND | wxALL, 15);
    saveSettings = new wxCheckBox(body, wxID_ANY, "Save settings and configuration at exit");
    saveSettings->SetValue(true);
    sizer->Add(saveSettings, 2, wxEXPAND | wxALL, 15);
    sizer->Add(new wxPanel(body), 1, wxEXPAND | wxALL, 5);
    sizer->Add(new wxStaticLine(body, wxID_ANY), 0, wxEXPAND | wxALL, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxPanel(body), 1, wxEXPAND | wxALL, 5);
    auto* ok = new wxButton(body, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT | wxTOP | wxBOTTOM, 5);
    buttons->Add(new wxButton(body, wxID_CANCEL, "Cancel"), 0, wxALL, 5);
    sizer->Add(buttons, 0, wxEXPAND, 5);
    FinishDialogLayout(this, parts);
}

SafeModeChoices SafeModeDialog::Choices() const
{
    SafeModeChoices choices;
    choices.readSettings = readSettings->GetValue();
    choices.readFolders = readFolders->GetValue();
    choices.saveSettings = saveSettings->GetValue();
    return choices;
}

}  // namespace mireo
