#pragma once
// The first-run wizard: the data folder page and the temporary folder page,
// switched in place. The page rules live in FirstRunWizardPages.

#include <wx/dialog.h>

#include "app/startup/FirstRunWizardPages.h"

class wxButton;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;

namespace mireo {

class FirstRunWizard : public wxDialog {
public:
    static constexpr int kBackId = 1000;
    static constexpr int kBrowseId = 1003;

    FirstRunWizard(const wxString& dataFolder, const wxString& tempFolder, wxWindow* parent, wxWindowID id,
                   const wxString& title, const wxPoint& position, const wxSize& size, long style, bool safeMode);

    void SetPage(int32_t page);
    FirstRunWizardPages& Pages() { return pages_; }

private:
    void ShowPage();
    void OnBack(wxCommandEvent& event);
    void OnNext(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);

    FirstRunWizardPages pages_;
    bool safeMode_;
    wxStaticText* title_ = nullptr;
    wxStaticText* subtitle_ = nullptr;
    wxStaticText* description_ = nullptr;
    wxStaticBox* group_ = nullptr;
    wxTextCtrl* field_ = nullptr;
    wxButton* back_ = nullptr;
    wxButton* next_ = nullptr;
};

}  // namespace mireo
