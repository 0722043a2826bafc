#pragma once
// 1 / sqrt(x) from the processor's estimate refined by one Newton step
// (about 23 correct bits; faster than a division and a square root).

#include <immintrin.h>

namespace mireo {

inline float ReciprocalSqrt(float x)
{
    const float r = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(x)));
    return 0.5f * r * (3.0f - x * r * r);
}

}  // namespace mireo
