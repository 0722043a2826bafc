#pragma once
// The page logic of the first-run wizard, apart from its window: which page
// shows, what its texts are, where the folder field goes when a page is
// left, and the checks that safe mode makes before moving on.

#include <cstdint>

#include "core/foundation/String.h"

namespace mireo {

struct WizardPageTexts {
    const char* title;
    const char* subtitle;
    const char* description;
    const char* group;
    const char* nextLabel;
};

class FirstRunWizardPages {
public:
    static constexpr int32_t kDataPage = 0;
    static constexpr int32_t kTempPage = 1;

    FirstRunWizardPages(const String& data, const String& temp) : dataFolder(data), tempFolder(temp), field(data) {}

    static const WizardPageTexts& Texts(int32_t page);

    // Stores the field into the folder of the page being left and shows the
    // other page's folder; nothing when the page is already showing.
    void SetPage(int32_t page);
    bool BackEnabled() const { return page == kTempPage && dataPageInUse; }
    // Back: on the temp page, when the data page is in use.
    void Back();
    // Next or Finish. In safe mode the field is checked first; a failed
    // check leaves the page and answers false with the message's caption
    // and text. True with finished set when Finish closed the wizard.
    bool Next(bool safeMode, String& caption, String& message);

    int32_t page = kDataPage;
    bool dataPageInUse = true;
    bool finished = false;
    String dataFolder;
    String tempFolder;
    // The folder field's text.
    String field;
};

}  // namespace mireo
