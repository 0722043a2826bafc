#include "scene/ResolutionPresets.h"

namespace mireo {

namespace {

StringArray resolutionPresets;

const char* const kBuiltInPresets[] = {"200x200",  "320x200",   "320x240",   "500x500",   "512x384",
                                       "640x480",  "768x576",   "800x600",   "1024x768",  "1280x1024",
                                       "1600x1200", "2000x1500", "3000x2250", "4000x3000"};

}  // namespace

void SetResolutionPresets(const StringArray& presets)
{
    const uint32_t count = presets.Count();
    if (resolutionPresets.Capacity() != count) {
        resolutionPresets.Reserve(count);
    }
    resolutionPresets.SetCount(count);
    for (uint32_t i = 0; i < resolutionPresets.Count(); ++i) {
        resolutionPresets[i].Assign(presets[i]);
    }
}

StringArray GetResolutionPresets()
{
    StringArray result;
    if (resolutionPresets.Count() != 0) {
        result = resolutionPresets;
        return result;
    }
    result.Reserve(sizeof kBuiltInPresets / sizeof kBuiltInPresets[0]);
    for (const char* text : kBuiltInPresets) {
        result.Append(String(text));
    }
    return result;
}

}  // namespace mireo
