// Camera response curves: ".crf" text files of one or three columns of
// numbers in the curve folder below the data folder, and the list of them.

#include <fstream>
#include <sstream>

#include "core/foundation/FileSystem.h"
#include "core/runtime/KernelSettings.h"
#include "scene/Display.h"

namespace mireo {

namespace {

std::vector<String>& ResponseCurveFileCache()
{
    static std::vector<String> cache;
    return cache;
}

String CurveFolder()
{
    return String::ConcatText(GetDataFolder(), "/crf/");
}

// The first candidate for the name that exists: the name itself, the curve
// folder with its file-name part, the curve folder with the whole name, the
// file-name part alone. Empty when none exists.
String ResolveCurveFile(const String& name)
{
    const String folder = CurveFolder();
    const String fileName = FileNameOfPath(name);
    const String candidates[4] = {name, String::Concat(folder, fileName), String::Concat(folder, name), fileName};
    for (const String& candidate : candidates) {
        if (!candidate.IsEmpty() && FileExists(candidate.GetText())) {
            return candidate;
        }
    }
    return String();
}

bool StartsWithNumber(const char* line)
{
    std::istringstream text(line);
    float value = 0.0f;
    return bool(text >> value);
}

}  // namespace

const char* ResponseCurveStatusText(ResponseCurveStatus status)
{
    switch (status) {
    case ResponseCurveStatus::Loaded: return "loaded";
    case ResponseCurveStatus::NoName: return "no response curve file is named";
    case ResponseCurveStatus::NotFound: return "the response curve file was not found";
    case ResponseCurveStatus::Unreadable:
        return "the response curve file holds no curve (unreadable, empty, a first line longer than 199 "
               "characters, or not beginning with a number)";
    }
    return "unknown";
}

bool Display::LoadResponseCurve(ResponseCurveStatus* status)
{
    ResponseCurveStatus ignored;
    ResponseCurveStatus& result = status != nullptr ? *status : ignored;
    for (Array<float>& curve : responseCurves) {
        curve.Destroy();
    }
    if (crfFile.IsEmpty()) {
        result = ResponseCurveStatus::NoName;
        return false;
    }
    const String path = ResolveCurveFile(crfFile);
    if (path.IsEmpty()) {
        result = ResponseCurveStatus::NotFound;
        return false;
    }
    std::ifstream file(path.GetText());
    char line[200] = {0};
    file.getline(line, sizeof(line), '\n');
    std::istringstream first(line);
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    const bool threeColumns = bool(first >> a >> b >> c);
    // A one-column file must begin with a number; another file is refused.
    if (!file.fail() && !threeColumns && StartsWithNumber(line)) {
        std::istringstream again(line);
        again >> a;
        while (true) {
            if (!responseCurves[0].Append(a, -1)) {
                break;
            }
            if (file.eof() || !(file >> a)) {
                break;
            }
        }
    } else if (!file.fail() && threeColumns) {
        while (true) {
            if (!responseCurves[0].Append(a, -1) || !responseCurves[1].Append(b, -1) ||
                !responseCurves[2].Append(c, -1)) {
                // Keep the three curves the same length.
                const uint32_t n = responseCurves[0].Count() < responseCurves[1].Count()
                                       ? responseCurves[0].Count()
                                       : responseCurves[1].Count();
                const uint32_t m = n < responseCurves[2].Count() ? n : responseCurves[2].Count();
                for (Array<float>& curve : responseCurves) {
                    curve.SetCount(m);
                }
                break;
            }
            if (file.eof() || !(file >> a >> b >> c)) {
                break;
            }
        }
    }
    result = responseCurves[0].Count() != 0 ? ResponseCurveStatus::Loaded : ResponseCurveStatus::Unreadable;
    return true;
}

const std::vector<String>& ListResponseCurveFiles()
{
    std::vector<String>& cache = ResponseCurveFileCache();
    if (cache.empty()) {
        const String folder = CurveFolder();
        for (const String& name : ListFilesPatterns(folder.GetText(), "*.crf")) {
            cache.push_back(name);
        }
    }
    return cache;
}

}  // namespace mireo
