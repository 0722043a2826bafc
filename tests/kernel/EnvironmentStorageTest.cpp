// The environment settings travel with the scene: every listed parameter
// written away from its default comes back from a binary and an XML scene
// file, in the stored order (the explicit site after the location name,
// the sun angles after the sun direction).

#include <gtest/gtest.h>

#include <string>

#include "core/object/ObjectStack.h"
#include "core/object/Variant.h"
#include "core/runtime/KernelSettings.h"
#include "core/runtime/ModuleRegistry.h"
#include "core/runtime/RenderModeller.h"
#include "kernel/BuiltinModuleTable.h"
#include "kernel/Kernel.h"
#include "kernel/RenderCoreSetup.h"
#include "kernel/XmlModeller.h"
#include "scene/GlobalSettings.h"
#include "scene/LocationTable.h"
#include "scene/Scene.h"
#include "tests/kernel/ModellerKernelTest.h"

namespace mireo {
namespace {

std::string Text(const String& text) { return text.GetText(); }

class EnvironmentStorage : public ModellerKernelTest {
protected:
    void SetUp() override
    {
        ModellerKernelTest::SetUp();
        savedLocations_ = LocationTable::Global().entries;
        LocationTable::Global().Clear();
        LocationTable::Global().AppendText("Asia\nTokyo 35 41' N 139 41' E 9\n");
    }
    void TearDown() override
    {
        LocationTable::Global().entries = savedLocations_;
        ModellerKernelTest::TearDown();
    }

    // Every listed name's value as editors show it, one line each.
    static std::string Values(GlobalSettings& settings, ObjectStack& stack)
    {
        std::string all;
        for (const String& name : settings.GetParameterNames(&stack)) {
            Variant value;
            if (!settings.GetParameter(name, value, &stack)) {
                all += Text(name) + " (none)\n";
                continue;
            }
            String type, text;
            if (!value.ToText(type, text)) {
                value.ToString(text, true);
            }
            // A frame made orthonormal again may turn a 0 into -0.
            std::string shown = " " + Text(text);
            for (size_t at = shown.find(" -0 "); at != std::string::npos; at = shown.find(" -0 ")) {
                shown.erase(at + 1, 1);
            }
            all += Text(name) + "=" + shown + "\n";
        }
        return all;
    }

    Array<LocationEntry> savedLocations_;
};

TEST_F(EnvironmentStorage, SettingsComeBackFromBinaryAndXmlScenes)
{
    Scene& scene = CurrentScene();
    scene.SetName(String("Sky"));
    ObjectStack stack(kernel_.Get());
    GlobalSettings& settings = scene.EnsureGlobalSettings();
    Frame tilted;
    tilted.mode = FrameMode::Orthonormal;
    tilted.axisY[1] = 0.0f, tilted.axisY[2] = 1.0f;
    tilted.axisZ[1] = -1.0f, tilted.axisZ[2] = 0.0f;
    tilted.origin[0] = 5.0f;
    struct Write {
        const char* name;
        Variant value;
    };
    const Write writes[] = {
        {"Background Color", Variant::FromRgb(0.1f, 0.2f, 0.3f)},
        {"Illumination", Variant::FromText("Physical Sky")},
        {"Sky Type", Variant::FromText("Sky Only")},
        {"IBL Type", Variant::FromText("Sun+IBL")},
        {"Sky Frame", Variant::FromTransform(tilted)},
        {"Sun Direction", Variant::FromText("0.3 0.4 0.5")},
        {"Turbidity", Variant::FromReal(3.5f)},
        {"Ozone", Variant::FromReal(0.31f)},
        {"Water Vapor", Variant::FromReal(1.5f)},
        {"Turbidity Coefficient", Variant::FromReal(0.05f)},
        {"Wavelength Exponent", Variant::FromReal(1.1f)},
        {"Linear Workflow", Variant::FromBoolean(false)},
        {"Index of Refraction", Variant::FromReal(1.2f)},
        {"./Location/Location", Variant::FromText("Asia - Tokyo")},
        {"./Location/Longitude", Variant::FromReal(140.0f)},
        {"./Location/Date", Variant::FromText("21/6/2020")},
        {"./Location/Time", Variant::FromText("17:45:30")},
        {"./Sun/Azimuth (deg)", Variant::FromReal(-33.25f)},
        {"Light Buffer Index", Variant::FromInteger(5)},
        {"Albedo", Variant::FromReal(0.25f)},
        {"./Illumination Mapping/Wrapping", Variant::FromText("Angular Probe")},
        {"./Illumination Mapping/Intensity", Variant::FromReal(2.0f)},
        {"./Illumination Mapping/Rotation", Variant::FromReal(45.0f)},
        {"./Background Mapping/Wrapping", Variant::FromText("Fit")},
        {"./Background Mapping/Enable", Variant::FromBoolean(true)},
        {"./Reflection Mapping/Intensity", Variant::FromReal(0.5f)},
        {"./Refraction Mapping/Rotation", Variant::FromReal(270.0f)},
        {"./Refraction Mapping/UV Scale X", Variant::FromReal(3.0f)},
    };
    for (const Write& w : writes) {
        ASSERT_TRUE(settings.SetParameter(String(w.name), w.value, &stack)) << w.name;
    }
    ASSERT_EQ(Text(settings.location).substr(0, 4), "Asia");
    ASSERT_EQ(settings.timeZone, 9);
    const std::string written = Values(settings, stack);
    const ObjectRef keptSettings(&settings);

    for (const char* file : {"sky.scn.mireo", "sky.xml"}) {
        SCOPED_TRACE(file);
        const String path(At(file).c_str());
        log_->lines.clear();
        ASSERT_TRUE(kernel_->Save(path, 1, nullptr)) << log_->lines;
        ASSERT_TRUE(kernel_->Load(path, false, nullptr)) << log_->lines;
        EXPECT_EQ(log_->lines.find("Error"), std::string::npos) << log_->lines;
        const ObjectRef active = kernel_->GetActiveModule(ListScenes);
        ASSERT_TRUE(active);
        ASSERT_EQ(active->GetKind(), KindScene);
        Scene& loaded = static_cast<Scene&>(*active);
        ASSERT_TRUE(loaded.globalSettings);
        auto& back = static_cast<GlobalSettings&>(*loaded.globalSettings);
        ASSERT_NE(&back, &settings);
        EXPECT_EQ(Values(back, stack), written);
        // The stored longitude overrides the table's, the rest of the site stays.
        EXPECT_EQ(back.longitude, 140.0f);
        EXPECT_NEAR(back.latitude, 35.68f, 0.01f);
        EXPECT_EQ(back.timeZone, 9);
        EXPECT_NEAR(back.physicalSky.sunAzimuth, settings.physicalSky.sunAzimuth, 1e-6f);
        EXPECT_EQ(back.illumination, uint32_t(GlobalSettings::IlluminationPhysicalSky));
    }
}

}  // namespace
}  // namespace mireo
