#include "engines/ProgressRecord.h"

#include <cmath>
#include <cstdio>

namespace mireo {

namespace {

constexpr const char* kStageTexts[ProgressRecord::kLastNamedStage + 1] = {
    "",
    "Building Environment",
    "Ray Tracing",
    "",
    "Shutting Down",
    "Warming Up",
    "Initializing",
    "Synchronizing",
    "Initializing Irradiance Estimator",
    "Initializing Direct Light Estimator",
    "Initializing Shadow Catcher Estimator",
    "Initializing SSS Estimator",
    "",
    "Indexing Irradiance Cache",
    "Finalizing Irradiance Cache",
    "Antialiasing",
    "Antialiasing (2nd pass)",
    "Preparing Project",
    "Subscribing Client",
    "Shutting Down Server",
    "Shutting Down Client",
    "Requesting Next Frame",
    "Final Commit to Server",
    "Stopping Clients",
    "Preparing Maps",
    "Shooting Photons",
    "Sorting Photons",
    "Sorting Caustic Photons",
    "Creating Field Map",
    "Evaluating Field Map",
    "Finalizing Field Map",
};

}  // namespace

const char* ProgressRecord::StageText(uint32_t stage)
{
    return stage <= kLastNamedStage ? kStageTexts[stage] : "";
}

void ProgressRecord::FormatLine(String& out) const
{
    char text[100];
    if (stage == kSamplesPerPixel) {
        const uint32_t product = uint32_t(factors[0]) * factors[1];
        const bool fractional = double(samplesPerPixel) != std::floor(double(samplesPerPixel));
        const bool plain = uint32_t(factors[0]) + factors[1] <= 2;
        if (fractional) {
            plain ? std::snprintf(text, sizeof text, "Ray Tracing : %.2f s/p", double(samplesPerPixel))
                  : std::snprintf(text, sizeof text, "Ray Tracing : %.2fx%u s/p", double(samplesPerPixel), product);
        } else {
            // Whole values beyond the int range are clamped rather than overflowing.
            const double whole = std::fmin(std::fmax(double(samplesPerPixel), -2147483648.0), 2147483647.0);
            plain ? std::snprintf(text, sizeof text, "Ray Tracing : %d s/p", int(whole))
                  : std::snprintf(text, sizeof text, "Ray Tracing : %dx%u s/p", int(whole), product);
        }
    } else if (stage == kPrecomputationPass) {
        if (passCount == 1) {
            std::snprintf(text, sizeof text, "Precomputing Irradiance Cache");
        } else {
            std::snprintf(text, sizeof text, "Irradiance Precomputation Pass %u/%u", pass + 1, passCount);
        }
    } else {
        std::snprintf(text, sizeof text, "%s", StageText(stage));
    }
    const char* suffix = server != 0 ? " [Server]" : client != 0 ? " [Client]" : "";
    const bool showsDevices =
        countsDevices != 0 && (stage == kRayTracing || stage == kSamplesPerPixel || stage == kSynchronizing);
    char line[160];
    std::snprintf(line, sizeof line, showsDevices ? "%s (Devices: %u)%s" : "%s (Threads: %u)%s", text,
                  showsDevices ? devices : threads, suffix);
    out = line;
}

}  // namespace mireo
