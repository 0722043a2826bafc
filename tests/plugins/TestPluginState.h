#pragma once
// What a test plug-in library records of the host's calls; the tests read
// it through the library's TestPluginState export.

#include <cstdint>

namespace mireo {
class Kernel;
struct PluginTextureFunctions;
}  // namespace mireo

struct TestPluginState {
    const mireo::PluginTextureFunctions* functions = nullptr;
    uint32_t functionCalls = 0;
    uint32_t typeCalls = 0;
    mireo::Kernel* kernel = nullptr;
    int32_t liveObjects = 0;
};
