// Fuzz target of the binary mesh reader: one input is one ".mesh.mireo"
// file. The Raw Modeller must read it or log the damage (leaving an empty
// mesh) without crashing, hanging or allocating beyond the input; a mesh it
// reads must save and read back. Built with libFuzzer
// under clang, or with ReplayMain.cpp as a driver that runs a corpus folder.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "core/object/ObjectStack.h"
#include "scene/RawModeller.h"
#include "scene/TriangularMesh.h"

namespace {

using namespace mireo;

std::string TemporaryPath(const char* suffix)
{
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr && *folder != 0 ? folder : "/tmp") + "/mireo-fuzz-" +
           std::to_string(getpid()) + suffix;
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

bool SameLists(const TriangularMesh& a, const TriangularMesh& b)
{
    if (a.vertexList.Count() != b.vertexList.Count() || a.normalList.Count() != b.normalList.Count() ||
        a.indexList.Count() != b.indexList.Count() || a.mapChannels.Count() != b.mapChannels.Count() ||
        a.selectionLists.Count() != b.selectionLists.Count()) {
        return false;
    }
    for (uint32_t i = 0; i < a.mapChannels.Count(); ++i) {
        if (a.mapChannels[i].Count() != b.mapChannels[i].Count()) return false;
    }
    for (uint32_t i = 0; i < a.selectionLists.Count(); ++i) {
        if (a.selectionLists[i].Count() != b.selectionLists[i].Count()) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string input = TemporaryPath("-in.mesh.mireo");
    static const std::string output = TemporaryPath("-out.mesh.mireo");
    if (!WriteFile(input, data, size)) {
        return 0;
    }
    RawModeller modeller;
    ObjectStack stack;
    ObjectRef mesh;
    if (modeller.Load(String(input.c_str()), mesh, nullptr, stack)) {
        // What was read saves and reads back; the validation of a load may
        // still drop a list that the first load kept (its checks run in a
        // fixed order), so the second round trip must change nothing.
        ObjectRef again, third;
        if (!mesh || !modeller.Save(String(output.c_str()), mesh, nullptr, stack) ||
            !modeller.Load(String(output.c_str()), again, nullptr, stack) ||
            !modeller.Save(String(output.c_str()), again, nullptr, stack) ||
            !modeller.Load(String(output.c_str()), third, nullptr, stack) ||
            !SameLists(static_cast<TriangularMesh&>(*again), static_cast<TriangularMesh&>(*third))) {
            std::abort();
        }
        // The lists the reader keeps may be read by every query.
        float box[2][3];
        static_cast<TriangularMesh&>(*third).GetBoundingBox(box[0], box[1]);
    }
    std::remove(input.c_str());
    std::remove(output.c_str());
    return 0;
}
