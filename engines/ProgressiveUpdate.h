#pragma once
// The process-wide schedule of intermediate image refreshes: a refresh
// falls due when the film's work (sample weight times supersampling)
// passes the threshold, which grows as ((n + 2) / 2)^2 times the base
// amount. After a refresh the caller shows the image and re-arms; until
// then no further refresh is due. One unsynchronised record shared by all
// engines: a lost update only shifts a refresh.

#include <cstdint>

namespace mireo {

class ProgressiveUpdate {
public:
    static constexpr float kDefaultBaseAmount = 0.015f;

    // Arms the schedule from its start (engines call it as they start rendering).
    static void Reset();
    // True at most once until Rearm: the film's work (its sample weight
    // times its horizontal and vertical supersampling) passed the threshold.
    static bool Due(double sampleWeight, uint32_t supersamplingX, uint32_t supersamplingY);
    // The caller has shown the refreshed image.
    static void Rearm() { armed = true; }
    // The preferences' amount of work at the first refresh (also the threshold).
    static void SetBaseAmount(float amount);

    static inline float baseAmount = kDefaultBaseAmount;
    static inline float threshold = kDefaultBaseAmount;
    static inline float step = 2.0f;
    static inline bool armed = true;
};

}  // namespace mireo
