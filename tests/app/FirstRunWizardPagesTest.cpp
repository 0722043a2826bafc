#include "app/startup/FirstRunWizardPages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/foundation/FileSystem.h"

namespace mireo {
namespace {

TEST(FirstRunWizardPagesTest, PagesKeepWhatWasTypedWhenLeft)
{
    FirstRunWizardPages wizard("/data", "/temp");
    String caption, message;
    EXPECT_FALSE(wizard.BackEnabled());
    wizard.field = "/typed/data";
    ASSERT_TRUE(wizard.Next(false, caption, message));
    EXPECT_EQ(wizard.page, FirstRunWizardPages::kTempPage);
    EXPECT_STREQ(wizard.field.GetText(), "/temp");
    EXPECT_TRUE(wizard.BackEnabled());
    EXPECT_STREQ(FirstRunWizardPages::Texts(wizard.page).nextLabel, "Finish");
    wizard.field = "/typed/temp";
    wizard.Back();
    EXPECT_STREQ(wizard.field.GetText(), "/typed/data");
    EXPECT_STREQ(wizard.tempFolder.GetText(), "/typed/temp");
    // Outside safe mode nothing is checked: a missing folder is accepted.
    ASSERT_TRUE(wizard.Next(false, caption, message));
    ASSERT_TRUE(wizard.Next(false, caption, message));
    EXPECT_TRUE(wizard.finished);
    EXPECT_STREQ(wizard.dataFolder.GetText(), "/typed/data");
    EXPECT_STREQ(wizard.tempFolder.GetText(), "/typed/temp");
}

TEST(FirstRunWizardPagesTest, TempPageOnlyHasNoWayBack)
{
    FirstRunWizardPages wizard("/data", "/temp");
    wizard.dataPageInUse = false;
    wizard.SetPage(FirstRunWizardPages::kTempPage);
    EXPECT_FALSE(wizard.BackEnabled());
    wizard.field = "/somewhere";
    wizard.Back();
    EXPECT_EQ(wizard.page, FirstRunWizardPages::kTempPage);
    EXPECT_STREQ(wizard.dataFolder.GetText(), "/data");
}

TEST(FirstRunWizardPagesTest, SafeModeChecksFoldersAndThemes)
{
    char pattern[] = "/tmp/mireo-wizard-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const String root(pattern);
    FirstRunWizardPages wizard(root, root);
    String caption, message;
    // An existing folder without "/Themes/UI" is refused on the data page.
    EXPECT_FALSE(wizard.Next(true, caption, message));
    EXPECT_STREQ(caption.GetText(), "Directory Read Error");
    EXPECT_NE(std::string(message.GetText()).find("Theme directory not found"), std::string::npos);
    EXPECT_EQ(wizard.page, FirstRunWizardPages::kDataPage);
    CreateFolder((root + "/Themes/UI").GetText(), true);
    ASSERT_TRUE(wizard.Next(true, caption, message));
    // The temp page only needs the folder to exist.
    wizard.field = root + "/missing";
    EXPECT_FALSE(wizard.Next(true, caption, message));
    EXPECT_NE(std::string(message.GetText()).find("Directory does not exist:"), std::string::npos);
    wizard.field = root;
    EXPECT_TRUE(wizard.Next(true, caption, message));
    EXPECT_TRUE(wizard.finished);
    RemoveFolder(root.GetText(), true);
}

}  // namespace
}  // namespace mireo
