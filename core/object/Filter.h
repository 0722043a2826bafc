#pragma once
// Base of the display filters (kind 6): a mapping of linear film RGB to a
// display colour and back. An object of the base alone is the null filter,
// which maps every colour to itself.

#include <cstdint>

#include "core/object/Object.h"
#include "core/object/StaticDefault.h"

namespace mireo {

struct FilmChannel;

class Filter : public Object {
public:
    Filter() = default;

    ObjectKind GetKind() const override { return KindFilter; }

    // Bit 0: the kernel calls Prepare before a render.
    virtual uint32_t GetFlags() { return 2; }
    // Whether the filter edits film channels in place (ProcessChannel).
    virtual bool QueryFlag() { return false; }
    virtual bool Prepare() { return true; }
    // Applies the filter to a film channel in place; the base leaves it.
    virtual bool ProcessChannel(FilmChannel& channel)
    {
        (void)channel;
        return true;
    }
    // Kept for the order of the operations; answers true.
    virtual bool ReservedQuery() { return true; }

    // Maps one colour for display; the base copies it. Answers out.
    virtual float* Apply(float out[3], const float in[3])
    {
        out[0] = in[0], out[1] = in[1], out[2] = in[2];
        return out;
    }
    // The grey film level that Apply takes to a colour whose mean is the
    // display level, found by a search that halves its step at each change
    // of direction (within 0.0002, at most 100000 mappings); the last value
    // when it does not converge.
    virtual float Invert(float level)
    {
        float x = level;
        float step = level;
        bool rising = true;
        for (uint32_t i = 0; i < 100000; ++i) {
            const float in[3] = {x, x, x};
            float out[3];
            Apply(out, in);
            const float sum = out[0] + out[1] + out[2];
            const float mean = sum > 0.0f ? sum * 0.33333334f : 0.0f;
            const float error = mean - level;
            if (error < 0.0002f && error > -0.0002f) {
                break;
            }
            if (mean < level) {
                if (!rising) {
                    step *= 0.5f;
                    rising = true;
                }
                x += step;
            } else {
                if (rising) {
                    step *= 0.5f;
                }
                rising = false;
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
