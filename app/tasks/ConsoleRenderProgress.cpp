#include "app/tasks/ConsoleRenderProgress.h"

#include "core/foundation/Thread.h"
#include "core/foundation/Time.h"
#include "core/object/Film.h"
#include "kernel/RenderStarter.h"

namespace mireo {

namespace {

RenderStarter wrapped = nullptr;
FILE* output = nullptr;

// The wrapped render start on a thread of its own.
class RenderThread : public Thread {
public:
    RenderThread(RenderBatch& batch, Kernel& kernel, Film& film, bool restart)
        : batch_(batch), kernel_(kernel), film_(film), restart_(restart)
    {
    }
    int32_t Run() override
    {
        succeeded = wrapped(batch_, kernel_, film_, restart_);
        return succeeded ? 0 : 1;
    }
    bool succeeded = false;

private:
    RenderBatch& batch_;
    Kernel& kernel_;
    Film& film_;
    bool restart_;
};

double SamplesPerPixel(Film& film)
{
    film.lock.Lock();
    const double samples = film.sampleWeight;
    film.lock.Unlock();
    return samples;
}

bool RenderWithProgress(RenderBatch& batch, Kernel& kernel, Film& film, bool restart)
{
    InitTimer();
    const uint32_t start = GetMilliseconds();
    RenderThread thread(batch, kernel, film, restart);
    std::fputs("Rendering...\n", output);
    std::fflush(output);
    if (!thread.Start(-1)) {
        // No thread: render here without progress lines.
        thread.succeeded = wrapped(batch, kernel, film, restart);
    } else {
        uint32_t lastLine = start;
        while (thread.running) {
            SleepMicroseconds(20000);
            const uint32_t now = GetMilliseconds();
            if (thread.running && now - lastLine >= ConsoleRenderProgress::intervalMilliseconds) {
                lastLine = now;
                std::fprintf(output, "Rendering: %.1f s elapsed, %.1f samples per pixel\n", (now - start) / 1000.0,
                             SamplesPerPixel(film));
                std::fflush(output);
            }
        }
        int32_t code = 1;
        WaitForThread(thread.handle, &code);
        thread.handle = nullptr;
        if (code != 0) {
            thread.succeeded = false;
        }
    }
    const double seconds = (GetMilliseconds() - start) / 1000.0;
    std::fprintf(output, thread.succeeded ? "Render finished in %.1f s, %.1f samples per pixel\n"
                                          : "Render failed after %.1f s (%.1f samples per pixel)\n",
                 seconds, SamplesPerPixel(film));
    std::fflush(output);
    return thread.succeeded;
}

}  // namespace

void ConsoleRenderProgress::Install(FILE* out)
{
    output = out;
    if (GetRenderStarter() != &RenderWithProgress) {
        wrapped = GetRenderStarter();
        SetRenderStarter(&RenderWithProgress);
    }
}

void ConsoleRenderProgress::Uninstall()
{
    if (GetRenderStarter() == &RenderWithProgress) {
        SetRenderStarter(wrapped == &RenderOnActiveEngine ? nullptr : wrapped);
    }
    wrapped = nullptr;
}

}  // namespace mireo
