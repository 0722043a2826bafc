#pragma once
// What the BSDF tests share: an evaluator that answers fixed values, the
// samplers that feed the BSDFs known or seeded numbers (through the
// generator, so the replay queue works as in rendering) and small vector
// helpers.

#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "core/foundation/Spectrum.h"
#include "core/object/Ref.h"
#include "core/object/ShadingPoint.h"
#include "core/object/TextureEvaluator.h"
#include "shading/Sampler.h"

namespace mireo::bsdf_test {

inline constexpr float kPi = 3.14159265f;

// Fixed bands, a scalar (the first band) and a normal wherever it is asked.
class FixedEvaluator : public TextureEvaluator {
public:
    explicit FixedEvaluator(float v)
    {
        for (float& b : bands) b = v;
    }
    void EvaluateColor(const float[3], const ShadingPoint&, Spectrum& out, uint32_t) const override
    {
        for (int i = 0; i < Spectrum::kBands; ++i) out.values[i] = bands[i];
    }
    float EvaluateScalar(const float[3], const ShadingPoint&, uint32_t) const override { return bands[0]; }
    float GetAverageScalar() const override { return bands[0]; }
    void EvaluateNormal(float out[3], const ShadingPoint&, uint32_t) const override
    {
        out[0] = normal[0], out[1] = normal[1], out[2] = normal[2];
    }
    void EvaluateNormalMap(float out[3], const float[3], const ShadingPoint&, uint32_t) const override
    {
        EvaluateNormal(out, ShadingPoint(), 9);
    }
    bool IsZero() const override
    {
        for (float b : bands) {
            if (b != 0.0f) return false;
        }
        return true;
    }
    bool IsConstant() const override { return constant; }
    float bands[Spectrum::kBands];
    float normal[3] = {0.0f, 0.0f, 1.0f};
    bool constant = true;
};

inline Ref<TextureEvaluator> Fixed(float v) { return MakeRef<FixedEvaluator>(v); }

// The given values first, then a seeded generator's.
class SeededSampler : public Sampler {
public:
    explicit SeededSampler(uint32_t seed, std::vector<float> first = {}) : first_(std::move(first)), engine_(seed) {}

protected:
    float Generate() override
    {
        if (next_ < first_.size()) return first_[next_++];
        return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine_);
    }

private:
    std::vector<float> first_;
    size_t next_ = 0;
    std::mt19937 engine_;
};

// Hands out a fixed list of values, then 0.5.
class ScriptedSampler : public Sampler {
public:
    explicit ScriptedSampler(std::vector<float> values) : values_(std::move(values)) {}

protected:
    float Generate() override { return next_ < values_.size() ? values_[next_++] : 0.5f; }

private:
    std::vector<float> values_;
    size_t next_ = 0;
};

inline void Normalise(float v[3])
{
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    v[0] /= l, v[1] /= l, v[2] /= l;
}

}  // namespace mireo::bsdf_test
