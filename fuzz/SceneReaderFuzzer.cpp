// Fuzz target of the binary object file reader: one input is one
// ".scn.mireo" file. The Render Modeller must refuse damaged files with a
// log line, without crashing, hanging or allocating beyond the input; a
// file it loads must save and load back. Built with libFuzzer under clang,
// or with ReplayMain.cpp as a driver that runs a corpus folder.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzObjectTree.h"
#include "core/runtime/RenderModeller.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzKernel kernel;
    static const std::string input = TemporaryPath("-in.scn.mireo");
    static const std::string output = TemporaryPath("-out.scn.mireo");
    if (!WriteFile(input, data, size)) {
        return 0;
    }
    RenderModeller modeller;
    String className, label;
    int32_t kind = 0;
    RgbPixelBuffer preview;
    modeller.ReadHeaderOnly(String(input.c_str()), className, label, kind, &preview);

    ObjectRef root;
    ObjectStack stack(&kernel);
    if (modeller.Load(String(input.c_str()), root, &preview, stack)) {
        // What was read is written and read back.
        if (!root || !modeller.Save(String(output.c_str()), root, &preview, stack)) {
            std::abort();
        }
        ObjectRef again;
        if (!modeller.Load(String(output.c_str()), again, nullptr, stack)) {
            std::abort();
        }
    }
    std::remove(input.c_str());
    std::remove(output.c_str());
    return 0;
}
