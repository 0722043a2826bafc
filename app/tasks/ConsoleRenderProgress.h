#pragma once
// Progress of headless renders on standard output: the render runs on a
// task thread while the calling thread prints the elapsed time and the
// samples per pixel reached, about once a second, and a closing line that
// says whether the render succeeded.

#include <cstdint>
#include <cstdio>

namespace mireo {

class ConsoleRenderProgress {
public:
    // Wraps the kernel's installed render start; the output stream stays
    // the caller's. Installing twice wraps once.
    static void Install(FILE* out);
    // Puts the wrapped render start back.
    static void Uninstall();
    // Seconds between progress lines (tests shorten it).
    static inline uint32_t intervalMilliseconds = 1000;
};

}  // namespace mireo
