#include "shading/StandardMedium.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/object/RaySegment.h"
#include "core/object/RayState.h"
#include "core/object/TextureObject.h"
#include "core/object/Variant.h"
#include "core/runtime/KernelSettings.h"
#include "core/runtime/LogStream.h"
#include "shading/ConstantTexture.h"
#include "shading/MatteMaterial.h"
#include "shading/PhaseFunction.h"
#include "tests/shading/BsdfTestSupport.h"

namespace mireo {
namespace {

namespace fs = std::filesystem;
using bsdf_test::SeededSampler;

std::string Text(const String& s) { return s.GetText() != nullptr ? s.GetText() : ""; }

// A grey texture: the same value in every band and as scalar, linear (no
// texture gamma); a varying one (not constant) makes the medium step.
class GreyEvaluator : public TextureEvaluator {
public:
    GreyEvaluator(float v, bool isConstant) : value(v), constant(isConstant) {}
    void EvaluateColorAt(float, float, float, Spectrum& out, uint32_t, const TextureProjectionArray*) const override
    {
        out.Fill(value);
    }
    void GetAverageColor(Spectrum& out) const override { out.Fill(value); }
    float EvaluateScalarAt(float, float, float, uint32_t, const TextureProjectionArray*) const override
    {
        return value;
    }
    float GetAverageScalar() const override { return value; }
    bool IsZero() const override { return value == 0.0f; }
    bool IsConstant() const override { return constant; }
    float value;
    bool constant;
};

class GreyTexture : public TextureObject {
public:
    GreyTexture(float v, bool constant) : evaluator_(v, constant) {}
    TextureEvaluator* GetEvaluator() override { return &evaluator_; }
    const TextureEvaluator* GetEvaluatorConst() const override { return &evaluator_; }

private:
    GreyEvaluator evaluator_;
};

ObjectRef Constant(float r, float g, float b)
{
    ObjectRef texture;
    texture.InitNew(new ConstantTexture(r, g, b));
    return texture;
}

ObjectRef Grey(float v)
{
    ObjectRef texture;
    texture.InitNew(new GreyTexture(v, true));
    return texture;
}

ObjectRef Varying(float v)
{
    ObjectRef texture;
    texture.InitNew(new GreyTexture(v, false));
    return texture;
}

ObjectRef NewMedium()
{
    ObjectRef medium;
    medium.InitNew(StandardMedium::Create());
    return medium;
}

StandardMedium& As(ObjectRef& ref) { return static_cast<StandardMedium&>(*ref); }

RaySegment Segment(double length, bool unbounded = false)
{
    RaySegment s;
    s.end[0] = length;
    s.further[0] = unbounded ? 1.0 : length;
    s.unbounded = unbounded ? 1 : 0;
    return s;
}

TEST(StandardMedium, NewMediumDefaults)
{
    ObjectRef ref = NewMedium();
    StandardMedium& m = As(ref);
    EXPECT_EQ(Text(m.GetName()), "Standard Medium");
    EXPECT_EQ(m.GetKind(), KindMedium);
    const struct {
        const char* name;
        std::string text;
    } expected[] = {{"Phase Function", "Isotropic"}, {"Coefficient File", ""}};
    for (const auto& e : expected) {
        Variant v;
        ASSERT_TRUE(m.GetParameter(String(e.name), v, nullptr)) << e.name;
        EXPECT_EQ(Text(v.GetString()), e.text) << e.name;
    }
    for (const auto& [name, value] : {std::pair{"Asymmetry", 0.0f}, std::pair{"Absorption Coefficient", 1.0f},
                                      std::pair{"Scatter Coefficient", 1.0f}}) {
        Variant v;
        ASSERT_TRUE(m.GetParameter(String(name), v, nullptr));
        EXPECT_EQ(v.RealValue(), value) << name;
    }
    Variant flag;
    ASSERT_TRUE(m.GetParameter(String("User Colors"), flag, nullptr));
    EXPECT_NE(flag.BooleanValue(), 0);
    ASSERT_TRUE(m.GetParameter(String("Subsurface Scattering"), flag, nullptr));
    EXPECT_EQ(flag.BooleanValue(), 0);
    EXPECT_EQ(m.GetChildCount(), 4u);
    const char* paths[] = {"./Absorption Color/", "./Scatter Color/", "./Absorption Density/", "./Scatter Density/"};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(m.GetChild(i), nullptr);
        EXPECT_EQ(Text(m.GetChildName(i)), std::string(paths[i]) + "Object");
    }
    EXPECT_EQ(Text(m.GetChildName(4)), "");
    EXPECT_EQ(m.GetParameterNames(nullptr).Count(), 6u);
}

TEST(StandardMedium, ParameterWrites)
{
    ObjectRef ref = NewMedium();
    StandardMedium& m = As(ref);
    const struct {
        Variant value;
        float stored;
    } asymmetry[] = {{Variant::FromReal(1.5f), 1.0f},
                     {Variant::FromInteger(-3), -1.0f},
                     {Variant::FromText("0.25"), 0.25f},
                     {Variant::FromText("fog"), 0.0f}};
    for (const auto& c : asymmetry) {
        EXPECT_TRUE(m.SetParameter(String("Asymmetry"), c.value, nullptr));
        EXPECT_EQ(m.asymmetry, c.stored);
    }
    const struct {
        Variant value;
        bool accepted;
        int32_t code;
    } phases[] = {{Variant::FromText("Mie Retro"), true, 4},
                  {Variant::FromText("mie retro"), false, 4},
                  {Variant::FromText("Henyey-Greenstein"), false, 4},
                  {Variant::FromInteger(2), false, 4},
                  {Variant::FromText("Henyey Greenstein"), true, 5}};
    for (const auto& c : phases) {
        EXPECT_EQ(m.SetParameter(String("Phase Function"), c.value, nullptr), c.accepted);
        EXPECT_EQ(m.phaseFunction, c.code);
    }
    Variant v;
    ASSERT_TRUE(m.GetParameter(String("Phase Function"), v, nullptr));
    EXPECT_EQ(Text(v.GetString()), "Henyey Greenstein");
    EXPECT_FALSE(m.SetParameter(String("Density"), Variant::FromReal(1.0f), nullptr));
    EXPECT_FALSE(m.GetParameter(String("Density"), v, nullptr));
    EXPECT_FALSE(m.SetParameter(String("Coefficient File"), Variant::FromReal(1.0f), nullptr));
    EXPECT_TRUE(m.SetParameter(String("Coefficient File"), Variant::FromText(""), nullptr));

    float lo = 0, hi = 0, step = 0;
    ASSERT_TRUE(m.GetParameterRange(String("Asymmetry"), lo, hi, step, nullptr));
    EXPECT_EQ(lo, -1.0f);
    EXPECT_EQ(hi, 1.0f);
    EXPECT_EQ(step, 0.01f);
    EXPECT_FALSE(m.GetParameterRange(String("Scatter Coefficient"), lo, hi, step, nullptr));
    EXPECT_EQ(m.GetParameterOptions(String("Phase Function"), nullptr).Count(), 6u);
}

TEST(StandardMedium, LinksTakeTexturesOnly)
{
    ObjectRef ref = NewMedium();
    StandardMedium& m = As(ref);
    ObjectRef texture = Constant(0.5f, 0.5f, 0.5f);
    EXPECT_EQ(m.SetChildByName(String("./Scatter Density/"), texture, KindTexture), &m.scatterDensity);
    EXPECT_EQ(m.GetChild(3), texture.Get());
    ObjectRef material;
    material.InitNew(new MatteMaterial());
    EXPECT_EQ(m.SetChildByName(String("./Absorption Color/x"), material, KindMaterial), nullptr);
    ObjectRef plain;
    plain.InitNew(new Object());
    EXPECT_EQ(m.SetChildByName(String("./Absorption Color/"), plain, KindTexture), nullptr);
    EXPECT_EQ(m.SetChildByName(String("./Scatter"), texture, KindTexture), nullptr);
    EXPECT_EQ(m.SetChildByName(String("./Absorption Color"), texture, KindTexture), nullptr);
    EXPECT_EQ(m.SetChildByName(String("./Scatter Density/"), ObjectRef(), KindTexture), &m.scatterDensity);
    EXPECT_EQ(m.GetChild(3), nullptr);
    EXPECT_FALSE(m.Message(String("./Scatter Color/Set Constant Texture"), nullptr));  // no registry
    m.absorptionColor = texture;
    EXPECT_TRUE(m.Message(String("./Absorption Color/Reset"), nullptr));
    EXPECT_FALSE(m.absorptionColor);
    EXPECT_FALSE(m.Message(String("Reset"), nullptr));
}

TEST(StandardMedium, EditorLayoutFollowsTheSwitches)
{
    ObjectRef ref = NewMedium();
    StandardMedium& m = As(ref);
    EXPECT_EQ(Text(m.GetUiGroupName(0)), "Medium");
    EXPECT_EQ(m.GetUiGroupSize(0), 11u);
    const uint32_t regular[] = {2, 2, 3, 1, 2, 3, 1, 2, 13, 1, 5};
    for (uint32_t e = 0; e < 11; ++e) EXPECT_EQ(m.GetUiItemFlags(0, e).first, regular[e]) << e;
    EXPECT_EQ(Text(m.GetUiItemName(0, 4)), "./Absorption Density/Object");
    EXPECT_EQ(Text(m.GetUiItemName(0, 8)), "Coefficient File");
    m.userColors = false;
    m.phaseFunction = PhaseFunction::kHenyeyGreenstein;
    EXPECT_EQ(m.GetUiItemFlags(0, 0).first, 6u);
    EXPECT_EQ(m.GetUiItemFlags(0, 1).first, 6u);
    EXPECT_EQ(m.GetUiItemFlags(0, 8).first, 9u);
    EXPECT_EQ(m.GetUiItemFlags(0, 10).first, 1u);
    EXPECT_EQ(m.GetUiItemFlags(1, 0).first, 0u);
}

TEST(StandardMedium, SubsurfaceMediaAreRestricted)
{
    ObjectRef ref = NewMedium();
    StandardMedium& m = As(ref);
    SubsurfaceParameters record;
    EXPECT_FALSE(m.SetSubsurfaceParameters(record));  // regular media refuse
    EXPECT_EQ(m.absorptionCoefficient, 1.0f);
    ASSERT_TRUE(m.SetParameter(String("Subsurface Scattering"), Variant::FromBoolean(true), nullptr));
    EXPECT_TRUE(m.IsMaterialMedium());
    EXPECT_EQ(m.GetChildCount(), 0u);
    EXPECT_EQ(m.GetMessageNames(nullptr).Count(), 0u);
    ASSERT_EQ(m.GetParameterNames(nullptr).Count(), 1u);
    EXPECT_EQ(m.SetChildByName(String("./Scatter Color/"), Constant(1, 1, 1), KindTexture), nullptr);
    ObjectRef copy;
    m.Clone(copy);
    EXPECT_FALSE(copy);

    const SubsurfaceParameters skin{{0.2f, 0.3f, 0.4f}, {0.9f, 0.8f, 0.7f}, {2.0f, 5.0f, 0.3f}};
    ASSERT_TRUE(m.SetSubsurfaceParameters(skin));
    EXPECT_EQ(m.phaseFunction, PhaseFunction::kHenyeyGreenstein);
    SubsurfaceParameters back;
    ASSERT_TRUE(m.GetSubsurfaceParameters(back));
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(back.firstColor[k], skin.firstColor[k]);
        EXPECT_EQ(back.secondColor[k], skin.secondColor[k]);
        EXPECT_EQ(back.numbers[k], skin.numbers[k]);
    }
    // A black scatter colour means no scattering.
    const SubsurfaceParameters black{{0.2f, 0.3f, 0.4f}, {0.0f, 0.0f, 0.0f}, {2.0f, 5.0f, 0.3f}};
    ASSERT_TRUE(m.SetSubsurfaceParameters(black));
    EXPECT_EQ(m.scatterCoefficient, 0.0f);
    EXPECT_FALSE(m.GetSubsurfaceParameters(back));

    ASSERT_TRUE(m.SetParameter(String("Subsurface Scattering"), Variant::FromBoolean(false), nullptr));
    EXPECT_EQ(m.GetChildCount(), 4u);
    m.Clone(copy);
    EXPECT_TRUE(copy);
}

// The transmittance of a homogeneous slab of thickness d is exp(-sigma_t d),
// by the closed forms and by the stepped path alike.
TEST(StandardMedium, HomogeneousSlabTransmittance)
{
    const float black = -std::log(1e-5f);
    const struct {
        const char* label;
        float absorption[3];  // colour; negative: no link
        float scatter[3];
        bool varyingDensity;
        float sigmaT;  // per unit, grey
    } cases[] = {
        {"scatter only", {-1, -1, -1}, {0.5f, 0.5f, 0.5f}, false, 0.5f},
        {"absorb only", {0.25f, 0.25f, 0.25f}, {-1, -1, -1}, false, -std::log(0.25f)},
        {"both", {0.25f, 0.25f, 0.25f}, {0.5f, 0.5f, 0.5f}, false, -std::log(0.25f) + 0.5f},
        {"white absorbs a little", {1, 1, 1}, {-1, -1, -1}, false, -std::log(0.99999f)},
        {"black absorbs at the clamp", {0, 0, 0}, {-1, -1, -1}, false, black},
        {"stepped with a density", {0.25f, 0.25f, 0.25f}, {0.5f, 0.5f, 0.5f}, true, -std::log(0.25f) + 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ObjectRef ref = NewMedium();
        StandardMedium& m = As(ref);
        m.absorptionCoefficient = 0.8f;
        m.scatterCoefficient = 0.8f;
        if (c.absorption[0] >= 0) m.absorptionColor = Grey(c.absorption[0]);
        if (c.scatter[0] >= 0) m.scatterColor = Grey(c.scatter[0]);
        if (c.varyingDensity) m.absorptionDensity = Varying(1.0f), m.scatterDensity = Varying(1.0f);
        m.Prepare();
        SeededSampler sampler(3);
        RayState query;
        query.sampler = &sampler;
        for (double d : {0.0, 0.1, 1.0, 3.0}) {
            const double a[3] = {1.0, 2.0, 3.0};
            const double b[3] = {1.0, 2.0 + d, 3.0};
            Spectrum t(-1.0f, &SpectralBandTable);
            ASSERT_TRUE(m.Transmittance(a, b, query, t, nullptr));
            const float expected = std::exp(-0.8f * c.sigmaT * float(d));
            for (int i = 0; i < Spectrum::kBands; ++i) EXPECT_NEAR(t[i], expected, 2e-4f * expected + 1e-6f) << d;
        }
    }
}

TEST(StandardMedium, ZeroCoefficientsDoNothing)
{
    ObjectRef ref = NewMedium();
    StandardMedium& m = As(ref);
    m.absorptionColor = Constant(0.5f, 0.5f, 0.5f);
    m.scatterColor = Constant(0.5f, 0.5f, 0.5f);
    EXPECT_EQ(m.GetInteractionFlags(), 3u);
    m.scatterCoefficient = 0.0f;
    EXPECT_EQ(m.GetInteractionFlags(), 1u);
    m.absorptionCoefficient = 0.0f;
    EXPECT_EQ(m.GetInteractionFlags(), 0u);
    EXPECT_TRUE(m.IsEmpty());
    RayState query;
    const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
    Spectrum t(0.25f, &SpectralBandTable);
    EXPECT_FALSE(m.Transmittance(a, b, query, t, nullptr));
    EXPECT_EQ(t[0], 0.25f);
    // Colours from an empty coefficient file: defined, but nothing.
    m.absorptionCoefficient = m.scatterCoefficient = 1.0f;
    m.userColors = false;
    EXPECT_EQ(m.GetInteractionFlags(), 0u);
    ASSERT_TRUE(m.Transmittance(a, b, query, t, nullptr));
    EXPECT_EQ(t[0], 1.0f);
    EXPECT_FALSE(m.SetAbsorption(1.0f, Ref<SpectralFunction>()));
}

// Free-path sampling: the chance of stopping inside a segment is
// 1 - exp(-sigma_t L), uniform and stepped alike, and its densities agree.
TEST(StandardMedium, FreePathSamplingMatchesTheDensities)
{
    for (bool stepped : {false, true}) {
        SCOPED_TRACE(stepped ? "stepped" : "uniform");
        ObjectRef ref = NewMedium();
        StandardMedium& m = As(ref);
        m.scatterColor = Grey(0.6f);
        m.absorptionColor = Grey(0.5f);
        if (stepped) m.scatterDensity = Varying(1.0f);
        m.Prepare();
        const float sigmaT = 0.6f - std::log(0.5f);
        const double length = 1.5;
        const RaySegment segment = Segment(length);
        SeededSampler sampler(11);
        RayState query;
        query.sampler = &sampler;
        const float expected = 1.0f - std::exp(-sigmaT * float(length));
        EXPECT_NEAR(m.InteractionProbability(segment, query, nullptr), expected, 1e-5f);
        EXPECT_NEAR(m.DistancePdf(segment, query, nullptr), sigmaT * std::exp(-sigmaT * float(length)), 1e-5f);
        int stops = 0;
        constexpr int kRuns = 40000;
        for (int n = 0; n < kRuns; ++n) {
            double point[3] = {-1, -1, -1};
            Spectrum weight;
            if (m.SampleDistance(segment, query, point, weight, nullptr)) {
                ++stops;
                ASSERT_GE(point[0], 0.0);
                ASSERT_LE(point[0], length);
                // weight x pdf is the transmittance to the point.
                EXPECT_NEAR(weight[0] * query.pdf, std::exp(-sigmaT * float(point[0])), 1e-4f);
            } else {
                EXPECT_NEAR(weight[0], 1.0f - expected, 1e-4f);
                EXPECT_NEAR(query.eventProbability, expected, 1e-4f);
            }
        }
        EXPECT_NEAR(double(stops) / kRuns, expected, 0.01);
        // An unbounded segment always stops (the medium is everywhere).
        double point[3];
        Spectrum weight;
        EXPECT_TRUE(m.SampleDistance(Segment(1.0, true), query, point, weight, nullptr));
        EXPECT_EQ(m.InteractionProbability(Segment(1.0, true), query, nullptr), 1.0f);
        EXPECT_EQ(m.DistancePdf(Segment(1.0, true), query, nullptr), 0.0f);
        // A zero-length segment passes untouched.
        EXPECT_FALSE(m.SampleDistance(Segment(0.0), query, point, weight, nullptr));
        EXPECT_EQ(weight[0], 1.0f);
        EXPECT_EQ(query.eventProbability, 0.0f);
    }
}

TEST(StandardMedium, ScatteringRouletteAndPhaseSampling)
{
    ObjectRef ref = NewMedium();
    StandardMedium& m = As(ref);
    // Grey colours (flat over the bands).
    m.scatterColor = Varying(0.5f);
    m.scatterCoefficient = 2.0f;
    ASSERT_TRUE(m.SetParameter(String("Phase Function"), Variant::FromText("Henyey Greenstein"), nullptr));
    ASSERT_TRUE(m.SetParameter(String("Asymmetry"), Variant::FromReal(0.6f), nullptr));
    const double at[3] = {0.0, 0.0, 0.0};
    const float wo[3] = {0.0f, 0.0f, 1.0f};
    SeededSampler sampler(5);
    RayState query;
    query.sampler = &sampler;
    // No absorption: every event survives.
    EXPECT_EQ(m.ContinuationProbability(wo, at, query, nullptr), 1.0f);
    float wi[3];
    Spectrum weight;
    ASSERT_TRUE(m.SampleDirection(wo, at, query, wi, weight, nullptr));
    EXPECT_EQ(query.eventProbability, 1.0f);
    EXPECT_EQ(query.sampledComponent, MediumObject::kScatteringComponent);
    EXPECT_NEAR(weight[0], 1.0f, 1e-5f);  // sigma_s, phase ratio 1
    // The evaluation agrees with the sampled density.
    Spectrum value;
    ASSERT_TRUE(m.EvaluateWithPdf(wo, at, query, wi, value, nullptr));
    EXPECT_NEAR(value[0] / query.pdf, weight[0], 2e-3f);

    // With absorption the roulette survives with sqrt(s / (a + s)).
    m.absorptionColor = Varying(0.5f);
    m.absorptionCoefficient = 1.0f;
    const float a = -std::log(0.5f), s = 1.0f;
    const float b = std::sqrt(s / (a + s));
    EXPECT_NEAR(m.ContinuationProbability(wo, at, query, nullptr), b, 1e-5f);
    int survived = 0;
    for (int n = 0; n < 20000; ++n) {
        if (m.SampleDirection(wo, at, query, wi, weight, nullptr)) {
            ++survived;
            EXPECT_NEAR(weight[0], s / b, 1e-4f);
            EXPECT_NEAR(query.pdf, b * PhaseFunction::Evaluate(5, 0.6f, -wo[2] * wi[2]), 1e-3f * query.pdf);
        }
    }
    EXPECT_NEAR(survived / 20000.0, b, 0.015);

    // A phase code outside the six: zero value, still the scattering bit.
    m.phaseFunction = 9;
    Spectrum out(1.0f, &SpectralBandTable);
    EXPECT_EQ(m.EvaluateScattering(wo, at, query, wi, out, nullptr, MediumObject::kScatteringComponent),
              MediumObject::kScatteringComponent);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_NEAR(m.DirectionPdf(wo, at, query, wi, nullptr, 0), b * PhaseFunction::kInverseFourPi, 1e-6f);
    EXPECT_EQ(m.EvaluateScattering(wo, at, query, wi, out, nullptr, 2), 0u);
    EXPECT_FALSE(m.GetScatteringCoefficient(wo, at, query, out, nullptr, 2));
}

TEST(StandardMedium, PrepareFindsUniformLinks)
{
    ObjectRef ref = NewMedium();
    StandardMedium& m = As(ref);
    m.Prepare();
    EXPECT_TRUE(m.uniformDensity && m.uniformColors);
    m.scatterColor = Varying(0.5f);
    m.absorptionDensity = Constant(1, 1, 1);
    m.Prepare();
    EXPECT_FALSE(m.uniformColors);
    EXPECT_FALSE(m.uniformDensity);
}

// A capturing log for the coefficient-file warnings.
class LineLog : public LogStream {
public:
    LogStream& WriteText(const char* text) override
    {
        lines += text != nullptr ? text : "";
        return *this;
    }
    std::string lines;
};

class StandardMediumFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = fs::temp_directory_path() /
                ("mireo-med-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "med");
        previousFolder_ = GetDataFolder();
        SetDataFolder(String(root_.string().c_str()));
        previousLog_ = GlobalLogStream;
        log_ = new LineLog();
        GlobalLogStream.InitNew(log_);
    }
    void TearDown() override
    {
        GlobalLogStream = previousLog_;
        SetDataFolder(previousFolder_);
        fs::remove_all(root_);
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(root_ / "med" / name) << text; }

    fs::path root_;
    String previousFolder_;
    Ref<LogStream> previousLog_;
    LineLog* log_ = nullptr;
};

TEST_F(StandardMediumFiles, GoodAndDamagedCoefficientFiles)
{
    Write("milk.med", "4 400 700 4\n1.0 2.0\n1.0 2.0\n1.0 2.0\n1.0 2.0\n");
    Write("broken.med", "4 400 700 4\n1.0 2.0\n1.0");
    Write("garbage.med", "\x01\x02 not a medium");
    ObjectRef ref = NewMedium();
    StandardMedium& m = As(ref);
    ASSERT_TRUE(m.SetParameter(String("Coefficient File"), Variant::FromText("milk.med"), nullptr)) << log_->lines;
    EXPECT_EQ(m.absorptionCurve.SampleCount(), 4u);
    EXPECT_NEAR(m.scatterCurve.ValueAt(550.0f), 2.0f, 1e-5f);
    EXPECT_TRUE(log_->lines.empty());

    // Switching to the file's spectra reads it again and keeps the text.
    ASSERT_TRUE(m.SetParameter(String("Coefficient File"), Variant::FromBoolean(true), nullptr));
    EXPECT_FALSE(m.userColors);
    EXPECT_EQ(m.GetUiItemFlags(0, 8).first, 9u);
    EXPECT_EQ(Text(m.coefficientFile), "milk.med");
    RayState query;
    const double a[3] = {0, 0, 0}, b[3] = {0, 0, 0.5};
    Spectrum t;
    ASSERT_TRUE(m.Transmittance(a, b, query, t, nullptr));
    EXPECT_NEAR(t[3], std::exp(-3.0f * 0.5f), 1e-5f);

    for (const char* bad : {"broken.med", "garbage.med", "missing.med"}) {
        SCOPED_TRACE(bad);
        log_->lines.clear();
        EXPECT_FALSE(m.SetParameter(String("Coefficient File"), Variant::FromText(bad), nullptr));
        EXPECT_EQ(Text(m.coefficientFile), bad);
        EXPECT_NE(log_->lines.find(bad), std::string::npos) << log_->lines;
        EXPECT_NE(log_->lines.find("can not read coefficient file"), std::string::npos);
        // The previous spectra stay.
        EXPECT_NEAR(m.scatterCurve.ValueAt(550.0f), 2.0f, 1e-5f);
    }

    // The clone carries the spectra and the text, and its own textures.
    m.scatterColor = Constant(0.5f, 0.5f, 0.5f);
    ObjectRef copy;
    m.Clone(copy);
    ASSERT_TRUE(copy);
    auto& c = As(copy);
    EXPECT_EQ(c.scatterCurve.SampleCount(), 4u);
    EXPECT_EQ(c.scatterCurve.Luminance(), m.scatterCurve.Luminance());
    EXPECT_EQ(Text(c.coefficientFile), "missing.med");
    ASSERT_TRUE(c.scatterColor);
    EXPECT_NE(c.scatterColor.Get(), m.scatterColor.Get());
}

TEST_F(StandardMediumFiles, PackagesNameTheBareFile)
{
    Write("smoke.med", "4 400 700 2\n0.5 0.5\n0.5 0.5\n");
    ObjectRef ref = NewMedium();
    StandardMedium& m = As(ref);
    ASSERT_TRUE(m.SetParameter(String("Coefficient File"), Variant::FromText("smoke.med"), nullptr));
    const StringArray files = m.GetReferencedFiles();
    ASSERT_EQ(files.Count(), 1u);
    EXPECT_NE(Text(files[0]).find("smoke.med"), std::string::npos);
    const struct {
        const char* stored;
        const char* packed;
    } cases[] = {{"a/b/smoke.med", "smoke.med"}, {"c:\\media\\fog.med", "fog.med"}, {"plain.med", "plain.med"}};
    SetPacking(true);
    for (const auto& c : cases) {
        m.coefficientFile = String(c.stored);
        Variant v;
        ASSERT_TRUE(m.GetParameter(String("Coefficient File"), v, nullptr));
        EXPECT_EQ(Text(v.GetString()), c.packed);
    }
    SetPacking(false);
    Variant v;
    ASSERT_TRUE(m.GetParameter(String("Coefficient File"), v, nullptr));
    EXPECT_EQ(Text(v.GetString()), "plain.med");
    m.coefficientFile = String("nowhere.med");
    EXPECT_EQ(m.GetReferencedFiles().Count(), 0u);
}

}  // namespace
}  // namespace mireo
