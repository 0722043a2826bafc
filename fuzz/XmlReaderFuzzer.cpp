// Fuzz target of the scene XML reader: one input is one ".xml" document,
// also offered as a zipped ".mzx" one. The XML Modeller must read or refuse
// it without crashing, hanging or allocating beyond the input; a document
// it loads must save and load back. Built with libFuzzer under clang, or
// with ReplayMain.cpp as a driver that runs a corpus folder.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzObjectTree.h"
#include "kernel/XmlModeller.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzKernel kernel;
    static const std::string plain = TemporaryPath("-in.xml");
    static const std::string zipped = TemporaryPath("-in.mzx");
    static const std::string output = TemporaryPath("-out.xml");
    if (!WriteFile(plain, data, size) || !WriteFile(zipped, data, size)) {
        return 0;
    }
    XmlModeller modeller;
    String className, label;
    int32_t kind = 0;
    modeller.ReadHeaderOnly(String(plain.c_str()), className, label, kind, nullptr);
    ObjectStack stack(&kernel);
    ObjectRef zippedRoot;
    modeller.Load(String(zipped.c_str()), zippedRoot, nullptr, stack);

    ObjectRef root;
    if (modeller.Load(String(plain.c_str()), root, nullptr, stack)) {
        // What was read is written and read back.
        if (!root || !modeller.Save(String(output.c_str()), root, nullptr, stack)) {
            std::abort();
        }
        ObjectRef again;
        if (!modeller.Load(String(output.c_str()), again, nullptr, stack)) {
            std::abort();
        }
    }
    std::remove(plain.c_str());
    std::remove(zipped.c_str());
    std::remove(output.c_str());
    return 0;
}
