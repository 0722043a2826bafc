#pragma once
// The record a production render carries: the kernel and the film it
// renders into, the output file name and a copy of the render settings.
// Its owner keeps it for the whole render (the kernel's render message on
// its stack, a background render task embedded).

#include "core/foundation/String.h"
#include "scene/RenderSettings.h"

namespace mireo {

class Film;
class Kernel;

struct RenderBatch {
    Kernel* kernel = nullptr;
    Film* film = nullptr;
    String outputFileName = "output.png";
    RenderSettings renderSettings;
};

}  // namespace mireo
