#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Interface/MireoStudio/TexturePreviewDialog.h"
#include "Interface/MireoStudio/TexturePreviewSettings.h"
#include "core/object/TextureEvaluator.h"
#include "core/object/TextureObject.h"
#include "core/object/Variant.h"

namespace mireo {
namespace {

// White everywhere; remembers where it was asked.
class RecordingEvaluator : public TextureEvaluator {
public:
    void EvaluateColorAtUV(const float uv[2], const float point[3], Spectrum& out, uint32_t,
                           const TextureProjectionArray*) const override
    {
        asked.push_back({uv[0], uv[1], point[2]});
        out.Fill(1.0f);
    }
    struct At {
        float u, v, w;
    };
    mutable std::vector<At> asked;
};

class RecordingTexture : public TextureObject {
public:
    TextureEvaluator* GetEvaluator() override { return &evaluator; }
    RecordingEvaluator evaluator;
};

class FakeLab : public TextureLab {
public:
    void RefreshPreviewGrid() override { ++gridRefreshes; }
    ObjectRef& EditedTexture() override { return edited; }
    void ShowLargePreview(const RgbPixelBuffer& image) override
    {
        ++shown;
        columns = image.columns;
        rows = image.rows;
        first = image.HasPixels() ? image.At(0, 0) : Rgb8Pixel{};
    }
    ObjectRef edited;
    int gridRefreshes = 0;
    int shown = 0;
    uint32_t columns = 0, rows = 0;
    Rgb8Pixel first;
};

class TexturePreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TexturePreviewWidth = TexturePreviewHeight = 1.0f;
        TexturePreviewHighResolution = false;
        TexturePreviewPixelSize = PreviewPixelSize();
    }
    void TearDown() override
    {
        TextureLab::SetInstance(nullptr);
        SetUp();
    }
};

TEST_F(TexturePreviewTest, SizeChangesReRenderTheLargePreviewOverTheNewArea)
{
    FakeLab lab;
    auto* texture = new RecordingTexture();
    lab.edited.InitNew(texture);
    TextureLab::SetInstance(&lab);
    TexturePreviewPixelSize = {4, 2};

    EXPECT_TRUE(TexturePreviewDialog::OnWidthChanged(Variant::FromInteger(2)));
    EXPECT_FLOAT_EQ(TexturePreviewWidth, 2.0f);
    EXPECT_EQ(lab.gridRefreshes, 1);
    ASSERT_EQ(lab.shown, 1);
    EXPECT_EQ(lab.columns, 4u);
    EXPECT_EQ(lab.rows, 2u);
    ASSERT_EQ(texture->evaluator.asked.size(), 8u);
    // Column j of w at u = 2 (j + 0.5) / w; row i of h at v = (i + 0.5) / h.
    for (uint32_t j = 0; j < 4; ++j) {
        EXPECT_FLOAT_EQ(texture->evaluator.asked[j].u, 2.0f * (float(j) + 0.5f) / 4.0f) << j;
        EXPECT_FLOAT_EQ(texture->evaluator.asked[j].v, 0.25f) << j;
        EXPECT_FLOAT_EQ(texture->evaluator.asked[j].w, 0.01f) << j;
    }
    EXPECT_FLOAT_EQ(texture->evaluator.asked[4].v, 0.75f);
    EXPECT_GT(lab.first.green, 200) << "white shows white";

    // A value that is no number stores 0: every column at u = 0.
    texture->evaluator.asked.clear();
    EXPECT_TRUE(TexturePreviewDialog::OnHeightChanged(Variant::FromString(String("tall"))));
    EXPECT_FLOAT_EQ(TexturePreviewHeight, 0.0f);
    EXPECT_TRUE(TexturePreviewDialog::OnWidthChanged(Variant::FromString(String("wide"))));
    EXPECT_FLOAT_EQ(TexturePreviewWidth, 0.0f);
    for (const auto& at : texture->evaluator.asked) {
        EXPECT_EQ(at.v, 0.0f);
    }
    EXPECT_EQ(texture->evaluator.asked.back().u, 0.0f);
    // Negative sizes are kept as they are.
    TexturePreviewDialog::OnWidthChanged(Variant::FromReal(-3.0f));
    EXPECT_FLOAT_EQ(TexturePreviewWidth, -3.0f);
    EXPECT_EQ(lab.gridRefreshes, 4);
}

TEST_F(TexturePreviewTest, NoEditedTextureGetsAnEmptyOneAndABlackPreview)
{
    FakeLab lab;
    TextureLab::SetInstance(&lab);
    TexturePreviewDialog::OnHeightChanged(Variant::FromReal(0.5f));
    ASSERT_TRUE(lab.edited);
    EXPECT_EQ(lab.edited->GetKind(), KindTexture);
    EXPECT_EQ(lab.columns, 150u);
    EXPECT_EQ(lab.first.red + lab.first.green + lab.first.blue, 0);

    // Without a Texture Lab panel only the setting changes.
    TextureLab::SetInstance(nullptr);
    EXPECT_TRUE(TexturePreviewDialog::OnWidthChanged(Variant::FromReal(3.0f)));
    EXPECT_FLOAT_EQ(TexturePreviewWidth, 3.0f);
    EXPECT_EQ(lab.shown, 1);
}

TEST_F(TexturePreviewTest, HighResolutionIsATruthValueAndRefreshesNothing)
{
    FakeLab lab;
    TextureLab::SetInstance(&lab);
    struct Case {
        const char* what;
        Variant value;
        bool expected;
    };
    const Case cases[] = {
        {"true", Variant::FromBoolean(true), true},
        {"integer 0", Variant::FromInteger(0), false},
        {"real 0.5", Variant::FromReal(0.5f), true},
        {"text 1", Variant::FromString(String("1")), true},
        {"text 0", Variant::FromString(String("0")), false},
        {"text yes", Variant::FromString(String("yes")), false},
    };
    for (const Case& c : cases) {
        TexturePreviewHighResolution = !c.expected;
        EXPECT_TRUE(TexturePreviewDialog::OnHighResolutionChanged(c.value)) << c.what;
        EXPECT_EQ(TexturePreviewHighResolution, c.expected) << c.what;
    }
    EXPECT_EQ(lab.gridRefreshes + lab.shown, 0);
    EXPECT_FLOAT_EQ(TexturePreviewWidth, 1.0f);
}

// A settings store of texts by key.
struct FakeStore {
    bool ReadFloat(const char* key, float& out) const
    {
        auto it = values.find(key);
        if (it == values.end()) return false;
        out = std::stof(it->second);
        return true;
    }
    bool ReadBool(const char* key, bool& out) const
    {
        auto it = values.find(key);
        if (it == values.end()) return false;
        out = std::stol(it->second) != 0;
        return true;
    }
    void Write(const char* key, const char* text) { values[key] = text; }
    void Write(const char* key, long value) { values[key] = std::to_string(value); }
    std::map<std::string, std::string> values;
};

TEST_F(TexturePreviewTest, SettingsPersistUnderTheTextureEditorKeys)
{
    TexturePreviewWidth = 2.5f;
    TexturePreviewHeight = 0.125f;
    TexturePreviewHighResolution = true;
    FakeStore store;
    SaveTexturePreviewSettings(store);
    EXPECT_EQ(store.values.size(), 3u);
    EXPECT_EQ(store.values["Settings/Texture Editor/High Resolution"], "1");

    SetUp();
    LoadTexturePreviewSettings(store);
    EXPECT_FLOAT_EQ(TexturePreviewWidth, 2.5f);
    EXPECT_FLOAT_EQ(TexturePreviewHeight, 0.125f);
    EXPECT_TRUE(TexturePreviewHighResolution);

    // Missing keys keep the current values.
    SetUp();
    FakeStore empty;
    LoadTexturePreviewSettings(empty);
    EXPECT_FLOAT_EQ(TexturePreviewWidth, 1.0f);
    EXPECT_FALSE(TexturePreviewHighResolution);
}

}  // namespace
}  // namespace mireo
