#pragma once
// Told by an engine when its film is due for an intermediate display. Called
// from a worker thread after the film lock was released; the count is
// changed on the host's thread only.

#include "core/object/PlainRefCounted.h"

namespace mireo {

class RayTracer;

class RefreshListener : public PlainRefCounted {
public:
    RefreshListener() = default;

    virtual void Refresh(RayTracer& engine) { (void)engine; }
};

}  // namespace mireo
