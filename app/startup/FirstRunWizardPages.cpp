#include "app/startup/FirstRunWizardPages.h"

#include "core/foundation/FileSystem.h"

namespace mireo {

namespace {

const WizardPageTexts kPages[2] = {
    {"Choose Data Location", "Choose the folder in which to install data for Mireo Render.",
     "Setup will install necessary data in the following folder. To install in a different folder, click Browse "
     "and select another folder. Click Next to continue.",
     "Data Folder", "Next >"},
    {"Choose Temp Location", "Choose the folder for Mireo Render temporary files.",
     "Setup will use the indicated folder for writing temporary files. To use a different folder, click Browse and "
     "select another folder. Click Finish to finalize installation.",
     "Temp Folder", "Finish"},
};

}  // namespace

const WizardPageTexts& FirstRunWizardPages::Texts(int32_t page)
{
    return kPages[page == kTempPage ? 1 : 0];
}

void FirstRunWizardPages::SetPage(int32_t next)
{
    if (next == page || (next != kDataPage && next != kTempPage)) {
        return;
    }
    (page == kDataPage ? dataFolder : tempFolder) = field;
    page = next;
    field = page == kDataPage ? dataFolder : tempFolder;
}

void FirstRunWizardPages::Back()
{
    if (BackEnabled()) {
        SetPage(kDataPage);
    }
}

bool FirstRunWizardPages::Next(bool safeMode, String& caption, String& message)
{
    if (safeMode) {
        if (!FolderExists(field.GetText())) {
            caption = "Directory Read Error";
            message = String("Directory does not exist:\n") + field + "\n\nPlease browse for an existing directory.";
            return false;
        }
        if (page == kDataPage && !FolderExists((field + "/Themes/UI").GetText())) {
            caption = "Directory Read Error";
            message = String("Theme directory not found inside selected folder:\n") + field +
                      "/Themes/UI\n\nSelected directory is the following:\n" + field +
                      "\n\nPlease browse for a directory with installed data and resources.";
            return false;
        }
    }
    if (page == kDataPage) {
        SetPage(kTempPage);
        return true;
    }
    tempFolder = field;
    finished = true;
    return true;
}

}  // namespace mireo
