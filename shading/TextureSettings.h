#pragma once
// Process-wide texture settings. The texture gamma (2.2 unless changed)
// linearises entered colours: constant evaluators keep their colour raised
// to it when they are made.

#include <atomic>

namespace mireo {

class TextureSettings {
public:
    static constexpr float kDefaultGamma = 2.2f;

    static float Gamma() { return gamma_.load(std::memory_order_relaxed); }
    static void SetGamma(float gamma) { gamma_.store(gamma, std::memory_order_relaxed); }

private:
    static inline std::atomic<float> gamma_{kDefaultGamma};
};

}  // namespace mireo
