#include "app/gui/PhaseProgressDialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace mireo {

PhaseProgressDialog::PhaseProgressDialog(wxWindow* parent, bool withCancel, wxWindowID id, long style)
    : wxDialog(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, style)
{
    auto* grid = new wxFlexGridSizer(2, 2, 0, 0);
    grid->Add(new wxStaticText(this, wxID_ANY, _("Phase")), 0, wxALL, 5);
    phaseText_ = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(250, -1));
    grid->Add(phaseText_, 0, wxALL, 5);
    grid->Add(new wxStaticText(this, wxID_ANY, _("Progress")), 0, wxALL, 5);
    gauge_ = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(250, 15), wxGA_HORIZONTAL);
    grid->Add(gauge_, 0, wxALL, 5);
    wxSizer* outer = grid;
    if (withCancel) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(grid, 0, 0, 0);
        cancel_ = new wxButton(this, wxID_CANCEL, _("Cancel"));
        cancel_->Bind(wxEVT_BUTTON, &PhaseProgressDialog::OnCancel, this);
        column->Add(cancel_, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
        outer = column;
    }
    SetSizer(outer);
    Layout();
    outer->Fit(this);
}

PhaseProgressDialog::~PhaseProgressDialog()
{
    if (cancel_ != nullptr) {
        cancel_->Unbind(wxEVT_BUTTON, &PhaseProgressDialog::OnCancel, this);
    }
}

void PhaseProgressDialog::OnCancel(wxCommandEvent&)
{
    cancelled = true;
}

void ShowTranslatedMessage(PhaseProgressDialog& dialog, const char* text)
{
    dialog.phaseText_->SetLabel(wxGetTranslation(wxString::FromUTF8(text)));
}

PhaseProgressWindow::~PhaseProgressWindow()
{
    End();
}

void PhaseProgressWindow::Begin(const char* title)
{
    dialog_ = new PhaseProgressDialog(nullptr, false, wxID_ANY, wxCAPTION | wxFRAME_NO_TASKBAR);
    dialog_->Centre(wxBOTH);
    dialog_->SetTitle(wxGetTranslation(wxString::FromUTF8(title)));
    dialog_->Gauge()->SetValue(0);
    if (!hidden_) {
        dialog_->Show(true);
    }
}

void PhaseProgressWindow::Phase(const char* text, int32_t gauge)
{
    if (dialog_ == nullptr) {
        return;
    }
    ShowTranslatedMessage(*dialog_, text);
    dialog_->Gauge()->SetValue(gauge);
    dialog_->Refresh(true);
    dialog_->Update();
    wxYield();
}

void PhaseProgressWindow::End()
{
    if (dialog_ != nullptr) {
        dialog_->Show(false);
        dialog_->Destroy();
        dialog_ = nullptr;
    }
}

}  // namespace mireo
