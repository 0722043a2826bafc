#pragma once
// One output or light channel an engine asks the film to hold; engines
// deliver a list of their lights and a list of their named outputs.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/String.h"

namespace mireo {

struct ChannelEntry {
    String name;
    uint32_t type = 1;
    uint32_t subtype = 1;
};
using ChannelEntryArray = Array<ChannelEntry>;

}  // namespace mireo
