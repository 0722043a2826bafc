#pragma once
// Shared records that are no objects: the empty String and list, the
// identity with mode Identity, the default evaluation request and the
// toolkit choice.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/String.h"
#include "core/object/Frame.h"
#include "core/object/StaticDefault.h"

namespace mireo {

// Read by surface and viewport drawing code as the identity transform.
inline constexpr Frame StaticIdentityFrame{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f},
                                           {0.0f, 0.0f, 0.0f}, FrameMode::Identity};

// The request words a material or texture passes to an evaluator; copied,
// never written.
struct EvaluationRequest {
    uint32_t first = 0;
    uint32_t second = 0;
    float scale = 1.0f;
};
inline constexpr EvaluationRequest DefaultEvaluationRequest{};

// A String payload that is missing.
inline String& SharedEmptyString()
{
    return SharedDefaultSlot<String, DefaultRank::SharedEmptyString>::Get();
}
// An absent list.
inline PointerArray& SharedEmptyList()
{
    return SharedDefaultSlot<PointerArray, DefaultRank::SharedEmptyList>::Get();
}
// The ZIVO toolkit choice, set by the kernel start-up; empty until then.
inline String& ZivoToolkitChoice()
{
    return SharedDefaultSlot<String, DefaultRank::ZivoToolkitChoice>::Get();
}

}  // namespace mireo
