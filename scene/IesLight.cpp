#include "scene/IesLight.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/foundation/FileSystem.h"
#include "core/object/Variant.h"
#include "core/runtime/KernelSettings.h"
#include "core/runtime/LogStream.h"
#include "scene/IesProfile.h"

namespace mireo {

namespace {

constexpr double kDegrees = 57.29578;
// Finest grid step in degrees: a profile with closer angles is resampled at
// this step, which bounds the grid at 1801 x 3600 values.
constexpr double kFinestStep = 0.1;

void LogLine(const char* first, const String& subject, const char* last)
{
    LogStream& log = GlobalLogStream ? *GlobalLogStream : SharedNullLogStream();
    log << first << subject.GetText() << last << "\n";
}

// The smallest positive difference between consecutive angles, starting
// from the given bound.
double SmallestStep(const float* angles, int32_t count, double start)
{
    double step = start;
    for (int32_t i = 1; i < count; ++i) {
        const double difference = static_cast<double>(angles[i]) - static_cast<double>(angles[i - 1]);
        if (difference > 0.0 && difference < step) {
            step = difference;
        }
    }
    return std::max(step, kFinestStep);
}

// The profile's candela value (multiplier applied) at vertical angle v and
// horizontal angle h in degrees; oneColumn uses the first row alone.
float Interpolate(const IesProfile& profile, double v, double h, bool oneColumn)
{
    const int32_t nv = profile.verticalAngleCount;
    const int32_t nh = profile.horizontalAngleCount;
    const float* va = profile.verticalAngles;
    const float* ha = profile.horizontalAngles;
    int32_t j = 0;
    while (j < nv && !(va[j] >= v)) {
        ++j;
    }
    if (j == nv) {
        return 0.0f;
    }
    auto along = [&](int32_t row) -> double {
        const float* values = profile.candela[row];
        if (j == 0) {
            return values[0];
        }
        const double t = (v - va[j - 1]) / (static_cast<double>(va[j]) - va[j - 1]);
        return values[j - 1] + (static_cast<double>(values[j]) - values[j - 1]) * t;
    };
    if (oneColumn || nh < 2) {
        return static_cast<float>(profile.candelaMultiplier * along(0));
    }
    int32_t hi = 0;
    while (hi < nh && !(ha[hi] >= h)) {
        ++hi;
    }
    int32_t lo = 0;
    if (hi == nh) {
        hi = nh - 1;
        lo = nh - 2;
    } else {
        lo = hi == 0 ? 1 : hi - 1;
    }
    const double a = along(lo);
    const double b = along(hi);
    const double span = static_cast<double>(ha[hi]) - ha[lo];
    // Equal angles at the ends of the list would divide by zero.
    const double value = span == 0.0 ? b : a + (h - ha[lo]) / span * (b - a);
    return static_cast<float>(profile.candelaMultiplier * value);
}

// The profile at a grid direction: theta from +z and phi from +x, degrees.
float ProfileValue(const IesProfile& profile, double theta, double phi)
{
    const int32_t nv = profile.verticalAngleCount;
    const int32_t nh = profile.horizontalAngleCount;
    const float* va = profile.verticalAngles;
    const float* ha = profile.horizontalAngles;
    const bool fromZeroTo90 = nv >= 1 && va[0] == 0.0f && va[nv - 1] == 90.0f;
    switch (profile.photometricType) {
    case 1: {
        if (nv >= 1) {
            if (fromZeroTo90 && theta > 90.0) {
                return 0.0f;
            }
            if (va[0] == 90.0f && va[nv - 1] == 180.0f && theta < 90.0) {
                return 0.0f;
            }
        }
        double h = phi;
        if (nh >= 2) {
            const float lastH = ha[nh - 1];
            if (lastH == 90.0f) {
                const double folded = phi > 180.0 ? 360.0 - phi : phi;
                h = folded > 90.0 ? 180.0 - folded : folded;
            } else if (lastH == 180.0f) {
                h = phi > 180.0 ? 360.0 - phi : phi;
            }
        }
        return Interpolate(profile, theta, h, nh < 2);
    }
    case 3:
        phi -= 90.0;
        if (phi < 0.0) {
            phi += 360.0;
        }
        [[fallthrough]];
    case 2: {
        if (theta >= 90.0) {
            return 0.0f;
        }
        const double s = std::sin(theta / kDegrees);
        const double across = s * std::sin(phi / kDegrees);
        double v = std::asin(std::clamp(-across, -1.0, 1.0)) * kDegrees;
        double h = 0.0;
        if (std::fabs(across) < 1.0) {
            h = std::asin(std::clamp(s * std::cos(phi / kDegrees) / std::sqrt(1.0 - across * across), -1.0, 1.0)) *
                kDegrees;
        }
        if (nh >= 2 && ha[0] == 0.0f && ha[nh - 1] == 90.0f) {
            h = std::fabs(h);
        }
        if (fromZeroTo90) {
            v = std::fabs(v);
        }
        return Interpolate(profile, v, h, nh < 2);
    }
    default:
        return Interpolate(profile, 0.0, 0.0, true);
    }
}

}  // namespace

void IesLight::Clone(ObjectRef& out) const
{
    out.Release();
    auto* copy = new (std::nothrow) IesLight(*this);
    if (copy == nullptr) {
        return;
    }
    copy->TakeOwnColorTexture();
    out.InitNew(copy);
}

bool IesLight::IsEmpty() const
{
    return multiplier == 0.0f || IesEmitter::IsBlack();
}

StringArray IesLight::GetParameterNames(ObjectStack*)
{
    StringArray names;
    for (const char* name : {"IES File", "IES Stream", "Multiplier"}) {
        names.Append(String(name));
    }
    return names;
}

bool IesLight::GetParameter(const String& name, Variant& value, ObjectStack* stack)
{
    if (name.EndsWith("@Base") || name == "Color") {
        return LightModule::GetParameter(name, value, stack);
    }
    if (name.Equals("IES File")) {
        value = Variant::FromFile(IsPacking() ? FileNameOfPath(iesFile) : iesFile);
        return true;
    }
    if (name == "IES Stream") {
        value = Variant::FromString(iesStream);
        return true;
    }
    if (name == "Multiplier") {
        value = Variant::FromReal(multiplier);
        return true;
    }
    return false;
}

bool IesLight::SetParameter(const String& name, const Variant& value, ObjectStack* stack)
{
    if (name.Equals("IES File") || name == "Filename") {
        if (value.GetKind() == VariantKind::String) {
            iesFile = value.GetString();
        } else if (value.GetKind() == VariantKind::File) {
            iesFile = value.GetFileName();
        } else {
            return false;
        }
        return RebuildTable();
    }
    if (name == "IES Stream") {
        if (value.GetKind() != VariantKind::String) {
            return false;
        }
        if (value.GetString() == iesStream) {
            return true;
        }
        iesStream = value.GetString();
        return RebuildTable();
    }
    if (name == "Multiplier") {
        float read = 0.0f;
        multiplier = value.GetReal(read) ? read : 0.0f;
        return true;
    }
    if (name == "Color") {
        return LightModule::SetParameter(name, value, stack);
    }
    return false;
}

uint32_t IesLight::GetUiGroupSize(uint32_t group) const
{
    if (group != 0) {
        return 0;
    }
    return iesStream.IsEmpty() ? 3 : 4;
}

Object::UiItemFlags IesLight::GetUiItemFlags(uint32_t group, uint32_t entry) const
{
    if (entry >= GetUiGroupSize(group)) {
        return UiItemFlags{};
    }
    return UiItemFlags{entry == 0 ? 2u : 1u, 0x80000u};
}

String IesLight::GetUiItemName(uint32_t group, uint32_t entry) const
{
    if (entry >= GetUiGroupSize(group)) {
        return String();
    }
    switch (entry) {
    case 0: return GetChildName(0);
    case 1: return String("IES File");
    case 2: return String("Multiplier");
    default: return String("IES Stream");
    }
}

FILE* IesLight::OpenProfileFile(String* foundPath) const
{
    if (iesFile.IsEmpty()) {
        return nullptr;
    }
    const String name = FileNameOfPath(iesFile);
    const String dataIes = String::ConcatText(GetDataFolder(), "/ies/");
    const String candidates[] = {
        iesFile,
        String::Concat(GetCurrentFileFolder(), name),
        name,
        String::Concat(dataIes, name),
        String::Concat(dataIes, iesFile),
    };
    for (const String& candidate : candidates) {
        if (candidate.IsEmpty()) {
            continue;
        }
        if (FILE* file = OpenFile(candidate.GetText(), "rb")) {
            if (foundPath != nullptr) {
                *foundPath = candidate;
            }
            return file;
        }
    }
    return nullptr;
}

StringArray IesLight::GetReferencedFiles() const
{
    StringArray files;
    String path;
    if (FILE* file = OpenProfileFile(&path)) {
        std::fclose(file);
        files.Append(path);
    }
    return files;
}

bool IesLight::RebuildTable()
{
    IesProfile profile;
    String error;
    bool read = false;
    if (!iesFile.IsEmpty()) {
        FILE* file = OpenProfileFile(nullptr);
        if (file == nullptr) {
            LogLine("IES Light: cannot find the profile file \"", iesFile, "\".");
        } else {
            read = ReadIesProfile(iesFile.GetText(), profile, file, nullptr, &error);
            if (!read) {
                LogLine("IES Light: cannot read \"", iesFile,
                        (String("\": ") + error + ".").GetText());
            }
        }
    } else if (!iesStream.IsEmpty()) {
        read = ReadIesProfile(nullptr, profile, nullptr, iesStream.GetText(), &error);
        if (!read) {
            LogLine("IES Light: cannot read the profile text: ", error, ".");
        }
    }
    if (!read) {
        ClearTable();
        return false;
    }
    ResampleProfile(profile);
    return true;
}

void IesLight::ResampleProfile(const IesProfile& profile)
{
    const double horizontalStep = SmallestStep(profile.horizontalAngles, profile.horizontalAngleCount, 360.0);
    const double verticalStep = SmallestStep(profile.verticalAngles, profile.verticalAngleCount, 180.0);
    rows = static_cast<uint32_t>(std::floor(180.0 / verticalStep + 0.5)) + 1;
    columns = static_cast<uint32_t>(std::floor(360.0 / horizontalStep + 0.5));
    extraPerRow = 0;
    table.assign(static_cast<size_t>(rows) * columns, 0.0f);
    for (uint32_t r = 0; r < rows; ++r) {
        const double theta = 180.0 * r / (rows - 1);
        for (uint32_t c = 0; c < columns; ++c) {
            const double phi = 360.0 * c / columns;
            table[static_cast<size_t>(r) * columns + c] = ProfileValue(profile, theta, phi) * kWattsPerLumen;
        }
    }
    int64_t lastLit = -1;
    for (int64_t r = static_cast<int64_t>(rows) - 1; r >= 0 && lastLit < 0; --r) {
        for (uint32_t c = 0; c < columns; ++c) {
            if (table[static_cast<size_t>(r) * columns + c] > 0.0f) {
                lastLit = r;
                break;
            }
        }
    }
    if (lastLit == static_cast<int64_t>(rows) - 1) {
        maxAngleFraction = 1.0f;
    } else {
        maxAngleFraction = static_cast<float>(lastLit + 1) / static_cast<float>(rows - 1);
    }
    minCosine = std::cos(3.1415927f * maxAngleFraction);
}

}  // namespace mireo
