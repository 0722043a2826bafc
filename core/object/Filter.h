#pragma once
// Base of the image filters (kind 6) that the kernel prepares for a scene's
// Display; an object of the base alone is the null filter.

#include "core/object/Object.h"
#include "core/object/StaticDefault.h"

namespace mireo {

class Filter : public Object {
public:
    Filter() = default;

    ObjectKind GetKind() const override { return KindFilter; }

    // Bit 0: the filter takes part in the pre-render check.
    virtual uint32_t GetState() { return 2; }
    virtual bool IsReady() { return true; }

    // Maps one colour for display; the base copies it.
    virtual void MapColor(float out[3], const float in[3])
    {
        out[0] = in[0], out[1] = in[1], out[2] = in[2];
    }
    // The grey input level that MapColor takes to a colour whose mean is
    // the given display value, found by a search that halves its step at
    // each change of direction (within 0.0002, at most 100000 mappings).
    virtual float Inverse(float value)
    {
        float x = value;
        float step = value;
        bool up = true;
        for (uint32_t i = 0; i < 100000; ++i) {
            const float in[3] = {x, x, x};
            float out[3];
            MapColor(out, in);
            const float sum = out[0] + out[1] + out[2];
            const float mean = sum > 0.0f ? sum * (1.0f / 3.0f) : 0.0f;
            const float error = mean - value;
            if (error < 0.0002f && error > -0.0002f) {
                break;
            }
            if (value > mean) {
                if (!up) {
                    step *= 0.5f;
                    up = true;
                }
                x += step;
            } else {
                if (up) {
                    step *= 0.5f;
                    up = false;
                }
                x -= step;
            }
        }
        return x;
    }
};

// An empty entry of the kernel's filter list.
inline Filter& SharedNullFilter()
{
    return SharedDefaultSlot<Filter, DefaultRank::SharedNullFilter>::Get();
}
template <>
struct SharedDefaultOf<Filter> {
    static Filter& Get() { return SharedNullFilter(); }
};

}  // namespace mireo
