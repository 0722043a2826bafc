#pragma once
// The header band shared by the start-up dialogs: a highlighted panel with a
// bold title and a subtitle, a separator, and the body panel below them.

#include <wx/font.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace mireo {

struct DialogHeader {
    wxPanel* header = nullptr;
    wxStaticText* title = nullptr;
    wxStaticText* subtitle = nullptr;
    wxPanel* body = nullptr;
    wxBoxSizer* bodySizer = nullptr;
};

// Builds the header and an empty body into the dialog's new vertical sizer.
inline DialogHeader BuildDialogHeader(wxWindow* dialog, const wxString& title, const wxString& subtitle)
{
    DialogHeader parts;
    auto* column = new wxBoxSizer(wxVERTICAL);
    parts.header = new wxPanel(dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    parts.header->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT));
    auto* headerSizer = new wxBoxSizer(wxVERTICAL);
    parts.title = new wxStaticText(parts.header, wxID_ANY, title);
    const wxFont normal = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    parts.title->SetFont(wxFont(normal.GetPointSize(), wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    headerSizer->Add(parts.title, 0, wxALL, 10);
    parts.subtitle = new wxStaticText(parts.header, wxID_ANY, subtitle);
    headerSizer->Add(parts.subtitle, 0, wxLEFT | wxBOTTOM, 15);
    parts.header->SetSizer(headerSizer);
    parts.header->Layout();
    headerSizer->Fit(parts.header);
    column->Add(parts.header, 0, wxEXPAND | wxALL, 0);
    column->Add(new wxStaticLine(dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL), 0,
                wxEXPAND | wxALL, 0);
    parts.body = new wxPanel(dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    parts.bodySizer = new wxBoxSizer(wxVERTICAL);
    column->Add(parts.body, 2, wxEXPAND | wxALL, 0);
    dialog->SetSizer(column);
    return parts;
}

// Lays the body out once it is filled, then the dialog.
inline void FinishDialogLayout(wxWindow* dialog, DialogHeader& parts)
{
    parts.body->SetSizer(parts.bodySizer);
    parts.body->Layout();
    parts.bodySizer->Fit(parts.body);
    dialog->Layout();
}

}  // namespace mireo
