#pragma once
// A small dialog with the name of the current phase and a gauge, and
// optionally a Cancel button that only raises a flag for its owner.

#include <wx/dialog.h>

#include "app/startup/FirstRunInstallation.h"

class wxButton;
class wxGauge;
class wxStaticText;

namespace mireo {

class PhaseProgressDialog : public wxDialog {
public:
    PhaseProgressDialog(wxWindow* parent, bool withCancel, wxWindowID id, long style);
    ~PhaseProgressDialog() override;

    wxGauge* Gauge() const { return gauge_; }
    bool cancelled = false;

private:
    friend void ShowTranslatedMessage(PhaseProgressDialog& dialog, const char* text);
    void OnCancel(wxCommandEvent& event);

    wxStaticText* phaseText_ = nullptr;
    wxGauge* gauge_ = nullptr;
    wxButton* cancel_ = nullptr;
};

// Translates the UTF-8 text and shows it as the phase.
void ShowTranslatedMessage(PhaseProgressDialog& dialog, const char* text);

// The first-run installation's display: a dialog without Cancel, centred,
// shown unless hidden, repainted after every phase.
class PhaseProgressWindow : public PhaseProgress {
public:
    explicit PhaseProgressWindow(bool hidden) : hidden_(hidden) {}
    ~PhaseProgressWindow() override;
    void Begin(const char* title) override;
    void Phase(const char* text, int32_t gauge) override;
    void End() override;

private:
    bool hidden_;
    PhaseProgressDialog* dialog_ = nullptr;
};

}  // namespace mireo
