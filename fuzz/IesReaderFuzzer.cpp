// Fuzz target of the IES LM-63 reader: one input is the text of one
// profile. The reader must refuse damaged text with a reason, never crash,
// read out of bounds or allocate beyond what the input can fill; a profile
// it accepts must hold the arrays its counts declare.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "scene/IesProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    mireo::IesProfile profile;
    mireo::String error;
    if (mireo::ReadIesProfile("fuzz.ies", profile, nullptr, text.c_str(), &error)) {
        if (profile.verticalAngleCount <= 0 || profile.horizontalAngleCount <= 0 || profile.candela == nullptr) {
            std::abort();
        }
        float sum = 0.0f;
        for (int32_t h = 0; h < profile.horizontalAngleCount; ++h) {
            for (int32_t v = 0; v < profile.verticalAngleCount; ++v) {
                sum += profile.candela[h][v];
            }
        }
        for (int32_t i = 0; i < profile.tiltPairCount; ++i) {
            sum += profile.tiltAngles[i] + profile.tiltFactors[i];
        }
        (void)sum;
    } else if (error.IsEmpty()) {
        std::abort();
    }
    return 0;
}
