// Fuzz target of the film reader: one input is one film block as it stands
// in an ".img.mireo" file after the display block. The reader must refuse
// damaged blocks without crashing or allocating beyond the input; a block it
// accepts must write and read back. Built with libFuzzer under clang, or
// with ReplayMain.cpp as a driver that runs a corpus folder.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/object/Film.h"

namespace {

FILE* FileWith(const uint8_t* data, size_t size)
{
    FILE* file = std::tmpfile();
    if (file == nullptr) {
        return nullptr;
    }
    if (size != 0 && std::fwrite(data, 1, size, file) != size) {
        std::fclose(file);
        return nullptr;
    }
    std::rewind(file);
    return file;
}

void CheckRoundTrip(const mireo::Film& film)
{
    FILE* out = std::tmpfile();
    if (out == nullptr) {
        return;
    }
    const bool written = film.Write(out);
    std::rewind(out);
    mireo::Film again;
    if (written && (!again.Read(out, nullptr) || again.lightChannels.size() != film.lightChannels.size() ||
                    again.outputChannels.size() != film.outputChannels.size())) {
        std::abort();
    }
    std::fclose(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = FileWith(data, size);
    if (file == nullptr) {
        return 0;
    }
    mireo::Film film;
    mireo::FilmHeader header;
    film.Read(file, &header);
    std::rewind(file);
    if (film.Read(file, nullptr)) {
        CheckRoundTrip(film);
    }

    // Placing and merging the block into a prepared film.
    mireo::Film target;
    const uint32_t region[2] = {0, 0};
    const uint32_t full[2] = {32, 32};
    if (target.Prepare(32, 32, 1, 1, 1.0, nullptr, nullptr, 1, region, full, 1)) {
        std::rewind(file);
        target.MergeUploadedPart(file);
        std::rewind(file);
        target.MergeFrom(file);
    }
    std::fclose(file);
    return 0;
}
