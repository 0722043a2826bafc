#pragma once
// Measured optical data files: index-of-refraction data (n and k over
// wavelength) in the data folder's "/ior/" and medium data in "/med/".
// Two formats: a binary curve file ending in ".ior" and the text N-K format
// (unit code, range, count, then n k pairs), which also covers medium files.
// The readers fill two spectral curves and leave them untouched on failure;
// a file that is found but cannot be read is reported with a log line.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/String.h"

namespace mireo {

class SpectralCurve;

enum MeasuredDataKind : uint32_t {
    kMeasuredRefraction = 0,  // "/ior/"
    kMeasuredMedium = 1,      // "/med/"
};

struct MeasuredDataPath {
    // The path under which the named file exists: the name itself, its bare
    // file name in the working folder, in the folder of the scene being read,
    // then in the data folder's "/ior/" or "/med/"; empty when not found.
    static String Locate(const String& name, uint32_t kind);
};

// Reads the named file into the two curves (n and k; a medium's two
// coefficient curves): a ".ior" name whose file starts with the binary magic
// is read as a binary curve file, anything else as N-K text. False (curves
// unchanged) for an empty name, a file that is not found or cannot be read,
// and malformed or truncated contents.
bool ReadMeasuredData(const String& name, SpectralCurve& first, SpectralCurve& second, uint32_t kind);

// ReadMeasuredData into two curves over 380-780 nm, each converted to linear RGB (no
// clamping); the triples stay untouched when nothing readable is found.
bool ReadMeasuredDataRgb(const String& name, float first[3], float second[3], uint32_t kind);

// The N-K text reader alone.
bool ReadNkFile(const String& name, SpectralCurve& first, SpectralCurve& second, uint32_t kind);

// The "*.nk" and "*.ior" files below the data folder's "/ior/" (paths
// relative to it), read once and kept unless refresh is set.
StringArray ListMeasuredDataFiles(bool refresh);

}  // namespace mireo
