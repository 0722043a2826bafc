#pragma once
// The safe-mode questions: whether stored settings are read, whether the
// stored data and temporary folders are read, and whether settings are
// saved at exit. Fixed English texts.

#include <wx/dialog.h>

#include "app/startup/StartupSequence.h"

class wxCheckBox;

namespace mireo {

class SafeModeDialog : public wxDialog {
public:
    SafeModeDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                   const wxSize& size, long style);

    // The boxes as they are now.
    SafeModeChoices Choices() const;

    wxCheckBox* readSettings = nullptr;
    wxCheckBox* saveSettings = nullptr;
    wxCheckBox* readFolders = nullptr;
};

}  // namespace mireo
