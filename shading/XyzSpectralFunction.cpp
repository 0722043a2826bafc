#include "shading/XyzSpectralFunction.h"

#include <array>

#include "core/foundation/SpectralTable5nm.h"

namespace mireo {

namespace {

using MatchingCurves = std::array<std::array<float, kSpectralTableRows>, 3>;

constexpr MatchingCurves MakeMatchingCurves()
{
    MatchingCurves curves{};
    for (int c = 0; c < 3; ++c) {
        for (int k = 0; k < kSpectralTableRows; ++k) curves[c][k] = SpectralTable5nm[k][kColumnX + c];
    }
    return curves;
}

constexpr MatchingCurves kMatchingCurves = MakeMatchingCurves();

}  // namespace

const float* XyzSpectralFunction::MatchingCurve(uint32_t component) const
{
    return kMatchingCurves[component < 2 ? component : 2].data();
}

}  // namespace mireo
