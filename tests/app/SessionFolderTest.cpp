#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

#include "app/tasks/SessionFolder.h"
#include "core/foundation/PrivateFolder.h"
#include "core/runtime/KernelSettings.h"

namespace mireo {
namespace {

namespace fs = std::filesystem;

class SessionFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = CreatePrivateTemporaryFolder("session-test-").GetText();
        ASSERT_FALSE(root_.empty());
        temp_ = root_ + "/Temp";
        CloseSessionFolder();
    }
    void TearDown() override
    {
        CloseSessionFolder();
        fs::remove_all(root_);
    }

    static void Touch(const fs::path& path) { std::ofstream(path) << "x"; }
    static void SetAge(const fs::path& path, int hours)
    {
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(hours));
    }
    static std::string Session() { return GetAppSessionFolder().GetText(); }

    std::string root_;
    std::string temp_;
};

TEST_F(SessionFolderTest, NumbersPastExistingFoldersAndMakesTransferFolders)
{
    fs::create_directories(temp_ + "/Session_00000000");
    fs::create_directories(temp_ + "/Session_00000001");
    CreateSessionFolder(String(temp_.c_str()), 168);
    EXPECT_EQ(Session(), temp_ + "/Session_00000002");
    EXPECT_TRUE(fs::is_directory(Session() + "/Download"));
    EXPECT_TRUE(fs::is_directory(Session() + "/Upload"));
    EXPECT_STREQ(GetSessionFolder().GetText(), Session().c_str());
    // Owner-only, made now.
    struct stat info;
    ASSERT_EQ(stat(Session().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A second call changes nothing.
    CreateSessionFolder(String(temp_.c_str()), 168);
    EXPECT_EQ(Session(), temp_ + "/Session_00000002");
}

TEST_F(SessionFolderTest, NeverUsesAPlantedName)
{
    fs::create_directories(temp_);
    // A link someone placed under the first name is skipped, not followed.
    fs::create_directories(root_ + "/elsewhere");
    fs::create_directory_symlink(root_ + "/elsewhere", temp_ + "/Session_00000000");
    Touch(root_ + "/elsewhere/delete.me");
    SetAge(root_ + "/elsewhere/delete.me", 500);
    CreateSessionFolder(String(temp_.c_str()), 168);
    EXPECT_EQ(Session(), temp_ + "/Session_00000001");
    EXPECT_TRUE(fs::exists(root_ + "/elsewhere/delete.me"));
    EXPECT_FALSE(fs::exists(root_ + "/elsewhere/Download"));
}

TEST_F(SessionFolderTest, ReusesOnlyOldMarkedFolders)
{
    struct Case {
        int markerAgeHours;
        int32_t reuseHours;
        bool reused;
    };
    const Case cases[] = {{169, 168, true}, {167, 168, false}, {-5, 168, false}, {500, -1, false}};
    for (const Case& c : cases) {
        CloseSessionFolder();
        fs::remove_all(temp_);
        const std::string old = temp_ + "/Session_00000005";
        fs::create_directories(old);
        Touch(old + "/delete.me");
        SetAge(old + "/delete.me", c.markerAgeHours);
        CreateSessionFolder(String(temp_.c_str()), c.reuseHours);
        EXPECT_EQ(Session() == old, c.reused) << c.markerAgeHours << " " << c.reuseHours;
        EXPECT_EQ(fs::exists(old + "/delete.me"), !c.reused) << c.markerAgeHours;
        if (c.reused) {
            EXPECT_TRUE(fs::is_directory(old + "/Upload"));
        } else {
            EXPECT_EQ(Session(), temp_ + "/Session_00000000");
        }
    }
}

TEST_F(SessionFolderTest, UncreatableTemporaryFolderFallsBack)
{
    Touch(root_ + "/file");
    const std::string blocked = root_ + "/file/Temp";
    CreateSessionFolder(String(blocked.c_str()), 168);
    EXPECT_FALSE(Session().empty());
    EXPECT_NE(Session().find("Session"), std::string::npos);
}

TEST_F(SessionFolderTest, CloseKeepsSlotZeroAndTheCurrentImage)
{
    CreateSessionFolder(String(temp_.c_str()), -1);
    const std::string session = Session();
    for (const char* name : {"slot0.png", "slot0.img.mireo", "slot1.png", "temp.png"}) {
        Touch(session + "/" + name);
    }
    CloseSessionFolder();
    EXPECT_TRUE(Session().empty());
    EXPECT_FALSE(fs::exists(session));
    EXPECT_TRUE(fs::exists(temp_ + "/slot0.png"));
    EXPECT_TRUE(fs::exists(temp_ + "/slot0.img.mireo"));
    EXPECT_TRUE(fs::exists(temp_ + "/temp.png"));
    EXPECT_FALSE(fs::exists(temp_ + "/slot1.png"));
}

TEST_F(SessionFolderTest, AdoptRemovesTheMarker)
{
    const std::string given = root_ + "/Given";
    fs::create_directories(given);
    Touch(given + "/delete.me");
    AdoptSessionFolder(String(given.c_str()));
    EXPECT_EQ(Session(), given);
    EXPECT_FALSE(fs::exists(given + "/delete.me"));
    EXPECT_TRUE(fs::is_directory(given + "/Download"));
}

}  // namespace
}  // namespace mireo
