#include "shading/MeasuredOpticalData.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "core/foundation/FileSystem.h"
#include "core/object/SpectralCurve.h"
#include "core/runtime/KernelSettings.h"
#include "core/runtime/LogStream.h"
#include "shading/RgbSpectralFunction.h"

namespace mireo {

namespace {

constexpr uint8_t kIorMagic[4] = {0x00, 0x52, 0x4F, 0x49};
// Photon energy (eV) times wavelength (nm), and 1e7 nm per inverse cm.
constexpr float kElectronVoltNanometres = 1239.8424f;
constexpr float kWavenumberNanometres = 10000000.0f;
// Above this many samples a file is taken as malformed.
constexpr uint32_t kMaxSamples = 1u << 20;

const char* FolderOfKind(uint32_t kind) { return kind == kMeasuredMedium ? "/med/" : "/ior/"; }

bool Exists(const String& path) { return !path.IsEmpty() && FileExists(path.GetText()); }

void LogRefused(const String& path, const char* reason)
{
    LogStream& log = GlobalLogStream ? *GlobalLogStream : SharedNullLogStream();
    log << "Warning: measured data file \"" << path.GetText() << "\" not read: " << reason << ".\n";
}

// The text after the last '/' or '\'; the whole name without either.
String LastComponent(const String& name)
{
    const char* text = name.GetText();
    const char* slash = std::strrchr(text, '/');
    const char* backslash = std::strrchr(text, '\\');
    const char* last = slash > backslash ? slash : backslash;
    return last == nullptr ? name : String(last + 1);
}

struct CurveData {
    float minimum = 380.0f;
    float maximum = 780.0f;
    std::vector<float> samples;
};

void Store(const CurveData& data, SpectralCurve& curve)
{
    curve.SetRange(data.minimum, data.maximum);
    curve.SetSamples(data.samples.data(), uint32_t(data.samples.size()));
    curve.UpdateLuminance();
}

// Null when the curve was read, else why not.
const char* ReadBinaryCurve(FILE* file, uint64_t& remaining, CurveData& out)
{
    float range[2];
    uint32_t count = 0;
    if (remaining < 12 || ReadFileData(range, sizeof(float), 2, file) != 2 ||
        ReadFileData(&count, sizeof(count), 1, file) != 1) {
        return "the file ends inside a curve header";
    }
    remaining -= 12;
    if (!std::isfinite(range[0]) || !std::isfinite(range[1])) return "a curve's wavelength range is not finite";
    if (count > kMaxSamples) return "a curve announces too many samples";
    if (uint64_t(count) * 4 > remaining) return "the file ends before a curve's last sample";
    out.minimum = range[0];
    out.maximum = range[1];
    out.samples.assign(count, 0.0f);
    if (count != 0 && ReadFileData(out.samples.data(), sizeof(float), count, file) != count) {
        return "the file ends before a curve's last sample";
    }
    remaining -= uint64_t(count) * 4;
    return nullptr;
}

// 0: not a binary file (read it as text), 1: read, -1: malformed.
int ReadBinary(const String& path, SpectralCurve& first, SpectralCurve& second)
{
    FILE* file = OpenFile(path.GetText(), "rb");
    if (file == nullptr) return 0;
    uint8_t magic[4];
    if (ReadFileData(magic, 1, 4, file) != 4 || std::memcmp(magic, kIorMagic, 4) != 0) {
        std::fclose(file);
        return 0;
    }
    uint64_t remaining = 0;
    const int64_t start = TellFile(file);
    if (SeekFile(file, 0, SeekEnd) == 0) {
        const int64_t end = TellFile(file);
        if (end > start) remaining = uint64_t(end - start);
    }
    SeekFile(file, start, SeekStart);
    CurveData n;
    CurveData k;
    const char* error = ReadBinaryCurve(file, remaining, n);
    if (error == nullptr) error = ReadBinaryCurve(file, remaining, k);
    std::fclose(file);
    if (error != nullptr) {
        LogRefused(path, error);
        return -1;
    }
    Store(n, first);
    Store(k, second);
    return 1;
}

}  // namespace

String MeasuredDataPath::Locate(const String& name, uint32_t kind)
{
    if (name.IsEmpty()) return String();
    if (Exists(name)) return name;
    const String bare = LastComponent(name);
    if (bare.IsEmpty()) return String();
    if (Exists(bare)) return bare;
    const String inScene = GetCurrentFileFolder() + bare;
    if (!GetCurrentFileFolder().IsEmpty() && Exists(inScene)) return inScene;
    const String inData = GetDataFolder() + FolderOfKind(kind) + bare;
    if (Exists(inData)) return inData;
    return String();
}

bool ReadMeasuredData(const String& name, SpectralCurve& first, SpectralCurve& second, uint32_t kind)
{
    if (name.IsEmpty()) return false;
    if (name.EndsWith(".ior")) {
        const String path = MeasuredDataPath::Locate(name, kind);
        if (!path.IsEmpty()) {
            const int result = ReadBinary(path, first, second);
            if (result != 0) return result > 0;
        }
    }
    return ReadNkFile(name, first, second, kind);
}

bool ReadMeasuredDataRgb(const String& name, float first[3], float second[3], uint32_t kind)
{
    SpectralCurve a(380.0f, 780.0f);
    SpectralCurve b(380.0f, 780.0f);
    if (!ReadMeasuredData(name, a, b, kind)) return false;
    const RgbSpectralFunction rgbA(a);
    const RgbSpectralFunction rgbB(b);
    first[0] = rgbA.Red(), first[1] = rgbA.Green(), first[2] = rgbA.Blue();
    second[0] = rgbB.Red(), second[1] = rgbB.Green(), second[2] = rgbB.Blue();
    return true;
}

bool ReadNkFile(const String& name, SpectralCurve& first, SpectralCurve& second, uint32_t kind)
{
    if (name.IsEmpty()) return false;
    const String path = MeasuredDataPath::Locate(name, kind);
    if (path.IsEmpty()) {
        LogRefused(name, "no such file beside the scene, in the working folder or in the data folder");
        return false;
    }
    std::ifstream in(path.GetText());
    if (!in) {
        LogRefused(path, "the file cannot be opened");
        return false;
    }
    int unit = 4;
    float start = 380.0f;
    float end = 780.0f;
    long long count = 0;
    if (!(in >> unit >> start >> end >> count)) {
        LogRefused(path, "the header (unit, range, count) cannot be read");
        return false;
    }
    if (count <= 0) {
        LogRefused(path, "the sample count is 0");
        return false;
    }
    if (uint64_t(count) > kMaxSamples) {
        LogRefused(path, "the sample count is too large");
        return false;
    }
    if (!std::isfinite(start) || !std::isfinite(end)) {
        LogRefused(path, "the range is not finite");
        return false;
    }
    std::vector<float> a;
    std::vector<float> b;
    for (long long i = 0; i < count; ++i) {
        float x = 0.0f;
        float y = 0.0f;
        if (!(in >> x >> y)) {
            LogRefused(path, "fewer value pairs than the sample count announces");
            return false;
        }
        a.push_back(x);
        b.push_back(y);
    }
    const uint32_t c = uint32_t(count);
    if (unit == 1 || unit == 3) {
        const float scale = unit == 1 ? kElectronVoltNanometres : kWavenumberNanometres;
        CurveData n;
        CurveData k;
        n.samples.assign(81, 0.0f);
        k.samples.assign(81, 0.0f);
        for (uint32_t i = 0; i < 81; ++i) {
            const float x = scale / (380.0f + 5.0f * float(i));
            if (c == 1 || x <= start) {
                n.samples[i] = a[0], k.samples[i] = b[0];
            } else if (x >= end) {
                n.samples[i] = a[c - 1], k.samples[i] = b[c - 1];
            } else {
                const float step = (end - start) / float(c - 1);
                uint32_t j = uint32_t((x - start) / step);
                if (j + 1 >= c) j = c - 2;
                const float f = x - start - float(j) * step;
                n.samples[i] = a[j] + (a[j + 1] - a[j]) * f / step;
                k.samples[i] = b[j] + f * (b[j + 1] - b[j]) / step;
            }
        }
        Store(n, first);
        Store(k, second);
        return true;
    }
    if (unit == 5) {
        if (c != 3) {
            LogRefused(path, "an RGB file needs exactly 3 value pairs");
            return false;
        }
        const float rgbN[3] = {a[0], a[1], a[2]};
        const float rgbK[3] = {b[0], b[1], b[2]};
        SpectralCurve::FromRGB(first, rgbN);
        SpectralCurve::FromRGB(second, rgbK);
        return true;
    }
    if (unit == 2) start *= 1000.0f, end *= 1000.0f;
    CurveData n{start, end, a};
    CurveData k{start, end, b};
    Store(n, first);
    Store(k, second);
    return true;
}

namespace {

void ListBelow(const String& root, const String& relative, StringArray& out, uint32_t depth)
{
    const String folder = root + relative;
    StringArray files = ListFilesPatterns(folder.GetText(), "*.nk|*.ior");
    for (uint32_t i = 0; i < files.Count(); ++i) out.Append(relative + files[i]);
    if (depth >= 16) return;  // a folder loop ends here
    StringArray folders = ListFoldersPatterns(folder.GetText(), "*");
    for (uint32_t i = 0; i < folders.Count(); ++i) {
        if (folders[i] == "." || folders[i] == "..") continue;
        if (IsSymbolicLink((folder + folders[i]).GetText())) continue;
        ListBelow(root, relative + folders[i] + "/", out, depth + 1);
    }
}

StringArray& CachedFileList()
{
    static StringArray list;
    return list;
}

}  // namespace

StringArray ListMeasuredDataFiles(bool refresh)
{
    StringArray& list = CachedFileList();
    if (list.Count() == 0 || refresh) {
        StringArray fresh;
        ListBelow(GetDataFolder() + "/ior/", String(), fresh, 0);
        list = fresh;
    }
    return list;
}

}  // namespace mireo
