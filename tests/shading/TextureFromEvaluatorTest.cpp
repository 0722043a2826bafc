#include "shading/TextureFromEvaluator.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/object/TextureObject.h"
#include "shading/BitmapEvaluator.h"
#include "shading/BitmapTexture.h"
#include "shading/BlackBodyEvaluator.h"
#include "shading/CompoundTexture.h"
#include "shading/ConstantEvaluator.h"
#include "shading/ConstantTexture.h"
#include "shading/ProceduralEvaluator.h"

namespace mireo {
namespace {

std::string ClassOf(const ObjectRef& texture) { return texture ? texture->GetClassName().GetText() : ""; }

// A procedural evaluator of a given type carrying one number.
class PatternEvaluator : public ProceduralEvaluator {
public:
    explicit PatternEvaluator(uint32_t type, float v = 0.0f) : type_(type), value(v) {}
    uint32_t GetEvaluatorType() const override { return type_; }
    uint32_t type_;
    float value;
};

// A registered texture class holding a pattern evaluator of its type.
class PatternTexture : public TextureObject {
public:
    explicit PatternTexture(uint32_t type) : evaluator(type) {}
    String GetClassName() const override { return String("Pattern"); }
    TextureEvaluator* GetEvaluator() override { return &evaluator; }
    bool SetFromEvaluator(const TextureEvaluator& e) override
    {
        evaluator.value = static_cast<const PatternEvaluator&>(e).value;
        return true;
    }
    PatternEvaluator evaluator;
};

// Classes in registry order: pattern types 8, then 9 (an index that fails to
// create comes first).
class Classes : public TextureClassSource {
public:
    int32_t NextTextureClass(int32_t after) const override { return after + 1 < 3 ? after + 1 : -1; }
    void CreateTexture(int32_t index, ObjectRef& out) const override
    {
        if (index == 0) return;  // creation fails: a bare texture stands in
        out.InitNew(new PatternTexture(index == 1 ? 8u : 9u));
    }
};

Ref<TextureEvaluator> Constant(float v) { return MakeRef<ConstantEvaluator>(v, v, v); }

Ref<CompoundEvaluator> Compound(uint32_t type, std::vector<std::pair<Ref<TextureEvaluator>, float>> items,
                                bool complement = false)
{
    Ref<CompoundEvaluator> c;
    c.InitNew(CompoundEvaluator::Create(type));
    for (auto& item : items) {
        c->children.Append(item.first);
        c->weights.Append(item.second);
    }
    c->complement = complement ? 1 : 0;
    c->normalization = 1;
    return c;
}

TEST(TextureFromEvaluatorTest, UniformAndBitmap)
{
    ObjectRef out;
    CreateTextureFromEvaluator(out, *Constant(0.0f), nullptr, true);
    EXPECT_FALSE(out);
    CreateTextureFromEvaluator(out, *Constant(0.0f), nullptr, false);
    EXPECT_EQ(ClassOf(out), "Constant Texture");
    CreateTextureFromEvaluator(out, *Constant(0.4f), nullptr, true);
    float rgb[3];
    ConstantTexture::GetColor(rgb, out);
    EXPECT_EQ(rgb[0], 0.4f);

    CreateTextureFromEvaluator(out, BlackBodyEvaluator(3000.0f, 2.0f), nullptr, true);
    ASSERT_EQ(ClassOf(out), "Black Body Texture");
    const auto* body = static_cast<BlackBodyEvaluator*>(static_cast<TextureObject&>(*out).GetEvaluator());
    EXPECT_EQ(body->temperature, 3000.0f);
    EXPECT_EQ(body->radiance, 2.0f);

    BitmapEvaluator bitmap;
    bitmap.entry = MakeRef<BitmapEntry>();
    bitmap.repeat = 0;
    CreateTextureFromEvaluator(out, bitmap, nullptr, true);
    ASSERT_EQ(ClassOf(out), "Bitmap Texture");
    const auto* copy = static_cast<BitmapEvaluator*>(static_cast<TextureObject&>(*out).GetEvaluator());
    EXPECT_EQ(copy->entry.Get(), bitmap.entry.Get());  // shared image
    EXPECT_EQ(copy->repeat, 0);

    CreateTextureFromEvaluatorRef(out, nullptr, nullptr, false);
    EXPECT_FALSE(out);
    Ref<TextureEvaluator> none;
    CreateTextureFromEvaluatorRef(out, &none, nullptr, false);
    EXPECT_FALSE(out);
}

TEST(TextureFromEvaluatorTest, CompoundRules)
{
    ObjectRef out;
    // Weights 0 and 0.7, skip trivial: the second constant alone.
    CreateTextureFromEvaluator(out, *Compound(25, {{Constant(0.2f), 0.0f}, {Constant(0.5f), 0.7f}}), nullptr, true);
    float rgb[3];
    ASSERT_EQ(ClassOf(out), "Constant Texture");
    ConstantTexture::GetColor(rgb, out);
    EXPECT_EQ(rgb[0], 0.5f);
    // With Complement: a Weighted Texture of one child of weight 0.7.
    CreateTextureFromEvaluator(out, *Compound(25, {{Constant(0.2f), 0.0f}, {Constant(0.5f), 0.7f}}, true), nullptr,
                               true);
    ASSERT_EQ(ClassOf(out), "Weighted Texture");
    const CompoundEvaluator& weighted = static_cast<CompoundTexture&>(*out).Compound();
    ASSERT_EQ(weighted.children.Count(), 1u);
    EXPECT_EQ(weighted.Weight(0), 0.7f);
    EXPECT_EQ(weighted.complement, 1);
    EXPECT_EQ(weighted.normalization, 1);
    // Two black constants: nothing with skip trivial, else both.
    auto black = Compound(26, {{Constant(0.0f), 1.0f}, {Constant(0.0f), 1.0f}});
    CreateTextureFromEvaluator(out, *black, nullptr, true);
    EXPECT_FALSE(out);
    CreateTextureFromEvaluator(out, *black, nullptr, false);
    ASSERT_EQ(ClassOf(out), "Combined Texture");
    EXPECT_EQ(out->GetChildCount(), 2u);
    // A bitmap and an unknown procedural child: the bitmap alone.
    auto synthesis =
        Compound(27, {{MakeRef<BitmapEvaluator>(), 1.0f}, {MakeRef<PatternEvaluator>(15u), 1.0f}});
    Classes classes;
    CreateTextureFromEvaluator(out, *synthesis, &classes, true);
    EXPECT_EQ(ClassOf(out), "Bitmap Texture");
}

TEST(TextureFromEvaluatorTest, ProceduralThroughTheRegisteredClasses)
{
    Classes classes;
    ObjectRef out;
    CreateTextureFromEvaluator(out, PatternEvaluator(9u, 0.25f), &classes, true);
    ASSERT_EQ(ClassOf(out), "Pattern");
    const auto& pattern = static_cast<PatternTexture&>(*out);
    EXPECT_EQ(pattern.evaluator.GetEvaluatorType(), 9u);
    EXPECT_EQ(pattern.evaluator.value, 0.25f);
    CreateTextureFromEvaluator(out, PatternEvaluator(12u), &classes, false);
    EXPECT_FALSE(out);
    CreateTextureFromEvaluator(out, PatternEvaluator(9u), nullptr, false);
    EXPECT_FALSE(out);
}

}  // namespace
}  // namespace mireo
