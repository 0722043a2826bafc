#include "engines/ProgressiveUpdate.h"

namespace mireo {

void ProgressiveUpdate::Reset()
{
    threshold = baseAmount;
    step = 2.0f;
    armed = true;
}

bool ProgressiveUpdate::Due(double sampleWeight, uint32_t supersamplingX, uint32_t supersamplingY)
{
    if (!armed) {
        return false;
    }
    const double work = sampleWeight * double(supersamplingX * supersamplingY);
    if (!(work > double(threshold))) {
        return false;
    }
    armed = false;
    step += 1.0f;
    threshold = step * step * baseAmount * 0.25f;
    return true;
}

void ProgressiveUpdate::SetBaseAmount(float amount)
{
    baseAmount = amount;
    threshold = amount;
}

}  // namespace mireo
