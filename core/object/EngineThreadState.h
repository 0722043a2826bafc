#pragma once
// Per-thread state that an engine hands out: the base holds only a pointer
// back to the engine that made it. Engines add their prepared tracing context.

#include "core/object/PlainRefCounted.h"

namespace mireo {

class RayTracer;

class EngineThreadState : public PlainRefCounted {
public:
    explicit EngineThreadState(RayTracer* madeBy) : engine(madeBy) {}

    RayTracer* engine;  // not counted
};

}  // namespace mireo
