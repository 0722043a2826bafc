#pragma once
// The Material Lab's preview render on a task thread. The Material Lab sets
// the preview context before each start; the task owns nothing.

#include <atomic>
#include <cstdint>

#include "core/foundation/Thread.h"

namespace mireo {

class Film;

// What the Material Lab's preview room offers the task.
class MaterialPreviewContext {
public:
    virtual ~MaterialPreviewContext() = default;
    // Readies the preview scene; false when it cannot render (no kernel).
    virtual bool Prepare() = 0;
    // Renders the preview scene into the film; false on failure.
    virtual bool Render(Film& film) = 0;
    // Set by the render when the film holds a new image; the Material Lab
    // tests it before it refreshes its preview.
    std::atomic<bool> newImage{false};
};

class PreviewRenderTask : public Thread {
public:
    static PreviewRenderTask& Instance();

    // Stores the film, waits for an earlier run (false when that fails),
    // clears the new-image flag, prepares the context (false without a
    // thread when it cannot) and starts the thread.
    bool Start(Film* film);
    // The thread body: 0 after a successful preview, else 1.
    int32_t Run() override;

    MaterialPreviewContext* context = nullptr;
    Film* film = nullptr;
    std::atomic<int32_t> result{0};
};

}  // namespace mireo
