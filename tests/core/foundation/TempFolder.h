#pragma once
// A fresh folder below TMPDIR (or /tmp) for one test, removed afterwards,
// with small helpers to write and read its files.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/foundation/FileSystem.h"

namespace mireo {

class TempFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        const char* temp = getenv("TMPDIR");
        std::string pattern = std::string(temp && *temp ? temp : "/tmp") + "/mireo-test-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back(0);
        ASSERT_NE(mkdtemp(buffer.data()), nullptr);
        root_ = buffer.data();
    }
    void TearDown() override { RemoveFolder(root_.c_str(), true); }

    std::string At(const std::string& relative) const { return root_ + "/" + relative; }

    void Write(const std::string& relative, const std::string& content) const
    {
        FILE* file = OpenFile(At(relative).c_str(), "wb");
        ASSERT_NE(file, nullptr) << relative;
        EXPECT_EQ(WriteFileData(content.data(), 1, content.size(), file), content.size());
        fclose(file);
    }

    std::string Read(const std::string& relative) const
    {
        FILE* file = OpenFile(At(relative).c_str(), "rb");
        if (!file)
            return "<missing>";
        std::string content;
        char buffer[4096];
        uint64_t n;
        while ((n = ReadFileData(buffer, 1, sizeof buffer, file)) > 0)
            content.append(buffer, n);
        fclose(file);
        return content;
    }

    std::string root_;
};

}  // namespace mireo
