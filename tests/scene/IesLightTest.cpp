#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "../core/foundation/TempFolder.h"
#include "core/foundation/Spectrum.h"
#include "core/object/Variant.h"
#include "core/runtime/KernelSettings.h"
#include "scene/IesLight.h"
#include "shading/ConstantTexture.h"
#include "shading/Sampler.h"

namespace mireo {
namespace {

constexpr float kPerCandela = 0.0014641288f;
constexpr double kPi = 3.14159265358979;

class SeededSampler : public Sampler {
public:
    explicit SeededSampler(uint32_t seed) : engine_(seed) {}
    float NextValue() override { return std::uniform_real_distribution<float>(0.0f, 0.99999994f)(engine_); }

private:
    std::mt19937 engine_;
};

struct HeldIes {
    ObjectRef ref;
    HeldIes() { ref.InitNew(new IesLight()); }
    IesLight* operator->() const { return static_cast<IesLight*>(ref.Get()); }
    const Emitter& emitter() const { return *static_cast<IesLight*>(ref.Get())->GetEmitterConst(); }
};

// A type C profile from its lists; the candela rows follow the horizontal
// angles.
std::string Profile(int type, float multiplier, const std::vector<float>& vertical,
                    const std::vector<float>& horizontal, const std::vector<std::vector<float>>& rows)
{
    std::string text = "IESNA:LM-63-1995\n[TEST] generated\nTILT=NONE\n";
    text += "1 -1 " + std::to_string(multiplier) + " " + std::to_string(vertical.size()) + " " +
            std::to_string(horizontal.size()) + " " + std::to_string(type) + " 2 0 0 0\n1 1 10\n";
    // Eight values a line: files keep their lines short.
    auto list = [&](const std::vector<float>& values) {
        for (size_t i = 0; i < values.size(); ++i) {
            char number[32];
            std::snprintf(number, sizeof number, "%g", values[i]);
            text += number;
            text += (i % 8 == 7 || i + 1 == values.size()) ? "\n" : " ";
        }
    };
    list(vertical);
    list(horizontal);
    for (const auto& row : rows) {
        list(row);
    }
    return text;
}

void Direction(double thetaDegrees, double phiDegrees, float out[3])
{
    const double t = thetaDegrees * kPi / 180.0, p = phiDegrees * kPi / 180.0;
    out[0] = float(std::sin(t) * std::cos(p));
    out[1] = float(std::sin(t) * std::sin(p));
    out[2] = float(std::cos(t));
}

// The grid value (candela x multiplier / 683) towards a direction; -1 dark.
float Filter(const HeldIes& light, double theta, double phi)
{
    float d[3];
    Direction(theta, phi, d);
    Spectrum out;
    return light.emitter().EvaluateFilter(d, out) ? out[0] : -1.0f;
}

bool SetStream(HeldIes& light, const std::string& text)
{
    return light->SetParameter("IES Stream", Variant::FromText(text.c_str()), nullptr);
}

TEST(IesLight, GridSizeAndCandelaInterpolationAgainstHandValues)
{
    // Vertical every 2.5 degrees over 0..180, horizontal every 22.5: 73 x 16.
    // The candela values are linear in both angles, so the bilinear grid
    // reproduces them between the nodes too.
    std::vector<float> vertical, horizontal;
    for (int i = 0; i <= 72; ++i) vertical.push_back(2.5f * i);
    for (int i = 0; i < 16; ++i) horizontal.push_back(22.5f * i);
    std::vector<std::vector<float>> rows;
    for (float h : horizontal) {
        std::vector<float> row;
        for (float v : vertical) row.push_back(100.0f + v + h / 10.0f);
        rows.push_back(row);
    }
    HeldIes light;
    ASSERT_TRUE(SetStream(light, Profile(1, 2.0f, vertical, horizontal, rows)));
    EXPECT_EQ(light->rows, 73u);
    EXPECT_EQ(light->columns, 16u);
    EXPECT_EQ(light->maxAngleFraction, 1.0f);
    struct Case {
        double theta, phi, candela;
    };
    const Case cases[] = {
        {0.0, 0.0, 100.0},           {45.0, 45.0, 149.5},   {46.25, 56.25, 151.875},
        {180.0, 337.5, 313.75},      {90.0, 0.0, 190.0},    {10.0, 11.25, 111.125},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Filter(light, c.theta, c.phi), 2.0 * c.candela * kPerCandela, 2e-4)
            << c.theta << " " << c.phi;
    }
    EXPECT_EQ(light->iesStream.IsEmpty(), false);
    EXPECT_EQ(light->GetUiGroupSize(0), 4u);
}

TEST(IesLight, SymmetriesAndDarkRegions)
{
    struct Case {
        const char* name;
        int type;
        std::vector<float> vertical, horizontal;
        std::vector<std::vector<float>> rows;
        double theta, phi;
        float candela;  // -1: dark
    };
    const std::vector<float> lower = {0, 90};
    const Case cases[] = {
        // One horizontal angle: the same at every azimuth.
        {"round", 1, {0, 45, 90}, {0}, {{100, 50, 10}}, 45, 0, 50},
        {"round other azimuth", 1, {0, 45, 90}, {0}, {{100, 50, 10}}, 45, 222, 50},
        {"round below 90 is dark", 1, {0, 45, 90}, {0}, {{100, 50, 10}}, 150, 0, -1},
        // Quadrant symmetry: 0..90 mirrored into all four quadrants.
        {"quadrant 0", 1, lower, {0, 90}, {{100, 100}, {200, 200}}, 45, 0, 100},
        {"quadrant 90", 1, lower, {0, 90}, {{100, 100}, {200, 200}}, 45, 90, 200},
        {"quadrant 180", 1, lower, {0, 90}, {{100, 100}, {200, 200}}, 45, 180, 100},
        {"quadrant 270", 1, lower, {0, 90}, {{100, 100}, {200, 200}}, 45, 270, 200},
        // Bilateral symmetry: 0..180 mirrored into both halves.
        {"bilateral 90", 1, lower, {0, 90, 180}, {{100, 100}, {200, 200}, {300, 300}}, 45, 90, 200},
        {"bilateral 270", 1, lower, {0, 90, 180}, {{100, 100}, {200, 200}, {300, 300}}, 45, 270, 200},
        {"bilateral 180", 1, lower, {0, 90, 180}, {{100, 100}, {200, 200}, {300, 300}}, 45, 180, 300},
        // Upward-only profiles are dark below the horizon.
        {"upper half", 1, {90, 180}, {0}, {{40, 80}}, 0, 0, -1},
        {"upper half lit", 1, {90, 180}, {0}, {{40, 80}}, 180, 0, 80},
        // Type B: dark from 90 degrees on; its zero direction lies on +z.
        {"type B axis", 2, {0, 90}, {0, 90}, {{500, 100}, {500, 100}}, 0, 0, 500},
        {"type B back", 2, {0, 90}, {0, 90}, {{500, 100}, {500, 100}}, 120, 0, -1},
    };
    for (const Case& c : cases) {
        HeldIes light;
        ASSERT_TRUE(SetStream(light, Profile(c.type, 1.0f, c.vertical, c.horizontal, c.rows))) << c.name;
        const float expected = c.candela < 0 ? -1.0f : c.candela * kPerCandela;
        EXPECT_NEAR(Filter(light, c.theta, c.phi), expected, 1e-4f) << c.name;
    }

    // Type B with horizontal angles 0..90 is symmetric about the plane x = 0.
    HeldIes typeB;
    ASSERT_TRUE(SetStream(typeB, Profile(2, 1.0f, {0, 30, 60, 90}, {0, 30, 60, 90},
                                         {{500, 400, 300, 100}, {450, 350, 250, 90}, {400, 300, 200, 80},
                                          {350, 250, 150, 70}})));
    for (double theta : {10.0, 35.0, 70.0}) {
        for (double phi : {20.0, 60.0, 100.0, 250.0}) {
            EXPECT_NEAR(Filter(typeB, theta, phi), Filter(typeB, theta, 180.0 - phi), 1e-6f) << theta << " " << phi;
        }
    }
}

TEST(IesLight, LitConeBoundsSamplingAndDensities)
{
    // Lit up to 90 degrees on a 45-degree grid: the cone ends one row
    // further, at 135 degrees.
    HeldIes light;
    ASSERT_TRUE(light->SetChildByName("./Color/", [] {
        ObjectRef t;
        t.InitNew(new ConstantTexture(1.0f, 1.0f, 1.0f));
        return t;
    }(), KindTexture) != nullptr);
    ASSERT_TRUE(SetStream(light, Profile(1, 1.0f, {0, 45, 90}, {0}, {{100, 50, 10}})));
    EXPECT_EQ(light->rows, 5u);
    EXPECT_FLOAT_EQ(light->maxAngleFraction, 0.75f);
    EXPECT_NEAR(light->minCosine, -0.70710678f, 1e-6f);
    const Emitter& emitter = light.emitter();
    EmitterContext context;
    const float expectedPdf = float(1.0 / (2.0 * kPi * (1.0 + 0.70710678)));

    SeededSampler sampler(41);
    constexpr int kSamples = 40000;
    constexpr int kBins = 10;
    std::vector<int> bins(kBins, 0);
    double weightSum = 0.0;
    for (int i = 0; i < kSamples; ++i) {
        EmitterSampleRecord record{&sampler, 0.0f};
        float d[3];
        Spectrum weight;
        if (!emitter.SampleDirection(context, record, d, weight)) {
            continue;  // the dark rim of the last row
        }
        ASSERT_GE(d[2], light->minCosine - 1e-6f);
        EXPECT_NEAR(record.pdf, expectedPdf, 1e-6f);
        EXPECT_EQ(record.pdf, emitter.Pdf(context, nullptr, d, nullptr));
        // The weight is the intensity at unit distance over the density.
        Spectrum intensity;
        ASSERT_TRUE(emitter.EvaluateIntensity(context, d, 1.0f, intensity));
        EXPECT_NEAR(weight[0], intensity[0] / record.pdf, 1e-3f * weight[0]);
        ++bins[std::min(kBins - 1, int((1.0f - d[2]) / (1.0f - light->minCosine) * kBins))];
        Spectrum filter;
        emitter.EvaluateFilter(d, filter);
        weightSum += filter[0] / record.pdf;
    }
    // Uniform in z over the cone.
    for (int count : bins) {
        EXPECT_NEAR(count, kSamples / kBins, 0.06 * kSamples / kBins);
    }
    // The mean weight is the integral of the grid over the sphere.
    double integral = 0.0;
    constexpr int kSteps = 2000;
    for (int i = 0; i < kSteps; ++i) {
        const double theta = (i + 0.5) * 180.0 / kSteps;
        const float value = Filter(light, theta, 0.0);
        if (value > 0.0f) {
            integral += value * std::sin(theta * kPi / 180.0) * (kPi / kSteps) * 2.0 * kPi;
        }
    }
    EXPECT_NEAR(weightSum / kSamples, integral, 0.02 * integral);
    // Directions outside the cone have no density and no light.
    float below[3] = {0.0f, 0.0f, -1.0f};
    EXPECT_EQ(emitter.Pdf(context, nullptr, below, nullptr), 0.0f);
    EXPECT_FALSE(emitter.EmitsToward(context, below));
    Spectrum none;
    EXPECT_FALSE(emitter.EvaluateIntensity(context, below, 1.0f, none));
}

TEST(IesLight, ParametersAndFailures)
{
    HeldIes light;
    EXPECT_TRUE(light->IsEmpty());
    EXPECT_EQ(light->GetUiGroupSize(0), 3u);
    for (const char* name : {"Power", "Efficacy", "Attenuation", "Unit"}) {
        Variant v;
        EXPECT_FALSE(light->GetParameter(name, v, nullptr)) << name;
        EXPECT_FALSE(light->SetParameter(name, Variant::FromReal(1.0f), nullptr)) << name;
    }
    const std::string valid = Profile(1, 1.0f, {0, 90}, {0}, {{10, 10}});
    ASSERT_TRUE(SetStream(light, valid));
    ASSERT_FALSE(light->table.empty());
    // The same text again does not reread: a marked element stays.
    light->table[0] = 123.0f;
    EXPECT_TRUE(SetStream(light, valid));
    EXPECT_EQ(light->table[0], 123.0f);
    // A missing file wins over the stream and leaves the light dark.
    EXPECT_FALSE(light->SetParameter("IES File", Variant::FromText("/nonexistent/lamp.ies"), nullptr));
    EXPECT_TRUE(light->table.empty());
    EXPECT_TRUE(light->IsEmpty());
    EXPECT_FALSE(light->SetParameter("IES File", Variant::FromReal(1.0f), nullptr));
    EXPECT_FALSE(light->SetParameter("IES Stream", Variant::FromReal(1.0f), nullptr));
    ASSERT_TRUE(light->SetParameter("Filename", Variant::FromText(""), nullptr));  // back to the stream
    EXPECT_FALSE(light->table.empty());
    // A broken stream empties the table and keeps the text.
    EXPECT_FALSE(SetStream(light, "TILT=NONE\n1 1 1 -4"));
    EXPECT_TRUE(light->table.empty());
    EXPECT_EQ(std::string(light->iesStream.GetText()), "TILT=NONE\n1 1 1 -4");

    ASSERT_TRUE(light->SetParameter("Multiplier", Variant::FromText("abc"), nullptr));
    EXPECT_EQ(light->multiplier, 0.0f);
    ASSERT_TRUE(light->SetParameter("Multiplier", Variant::FromReal(3.0f), nullptr));
    EXPECT_EQ(light->GetPowerToIntensityFactor(), 3.0f);

    // All-zero candela values: no lit cone, no light, no density.
    HeldIes dark;
    ASSERT_TRUE(SetStream(dark, Profile(1, 1.0f, {0, 90}, {0}, {{0, 0}})));
    EXPECT_EQ(dark->maxAngleFraction, 0.0f);
    EXPECT_EQ(dark->minCosine, 1.0f);
    EmitterContext context;
    float up[3] = {0.0f, 0.0f, 1.0f};
    Spectrum out;
    EXPECT_FALSE(dark.emitter().EvaluateIntensity(context, up, 1.0f, out));
    EXPECT_EQ(dark.emitter().Pdf(context, nullptr, up, nullptr), 0.0f);

    // Copies keep the table without reading again.
    ObjectRef copy;
    light->SetParameter("IES Stream", Variant::FromText(valid.c_str()), nullptr);
    light->Clone(copy);
    ASSERT_TRUE(copy);
    auto& c = static_cast<IesLight&>(*copy);
    EXPECT_EQ(c.table, light->table);
    EXPECT_EQ(c.multiplier, 3.0f);
}

class IesLightFileTest : public TempFolderTest {};

TEST_F(IesLightFileTest, FindsTheFileBesideTheSceneOrInTheDataFolder)
{
    const std::string text = Profile(1, 1.0f, {0, 90}, {0}, {{10, 10}});
    CreateFolder(At("scene").c_str(), false);
    CreateFolder(At("data/ies").c_str(), true);
    Write("scene/beside.ies", text);
    Write("data/ies/shipped.ies", text);
    const String savedData = GetDataFolder();
    const String savedCurrent = GetCurrentFileFolder();
    SetDataFolder(String(At("data").c_str()));
    SetCurrentFileFolder(String((At("scene") + "/").c_str()));

    struct Case {
        const char* stored;
        std::string found;
    };
    const Case cases[] = {
        {"/old/place/beside.ies", At("scene/beside.ies")},
        {"C:\\old\\shipped.ies", At("data") + "/ies/shipped.ies"},
        {"missing.ies", ""},
    };
    for (const Case& c : cases) {
        HeldIes light;
        EXPECT_EQ(light->SetParameter("IES File", Variant::FromFile(String(c.stored)), nullptr), !c.found.empty())
            << c.stored;
        const StringArray files = light->GetReferencedFiles();
        if (c.found.empty()) {
            EXPECT_EQ(files.Count(), 0u);
        } else {
            ASSERT_EQ(files.Count(), 1u);
            EXPECT_EQ(std::string(files[0].GetText()), c.found);
        }
    }

    // While a package is written the path reads back as the bare name.
    HeldIes light;
    light->SetParameter("IES File", Variant::FromText("/old/place/beside.ies"), nullptr);
    Variant v;
    SetPacking(true);
    ASSERT_TRUE(light->GetParameter("IES File", v, nullptr));
    EXPECT_EQ(std::string(v.GetFileName().GetText()), "beside.ies");
    SetPacking(false);
    ASSERT_TRUE(light->GetParameter("IES File", v, nullptr));
    EXPECT_EQ(std::string(v.GetFileName().GetText()), "/old/place/beside.ies");

    SetDataFolder(savedData);
    SetCurrentFileFolder(savedCurrent);
}

}  // namespace
}  // namespace mireo
