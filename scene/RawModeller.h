#pragma once
// "Mireo Raw Modeller": one "Triangular Mesh" in the compact binary mesh
// file ".mesh.mireo": the tag (version byte, then "MRM"), then the vertex,
// normal and triangle sections, the map channels and the selection lists,
// each a 32-bit count followed by its elements, all little-endian. Versions
// 1, 2, 3, 0x20 and 0x21 are read (0x2N store the vertices as doubles);
// version 3 is written. The mesh's label, pivot and smoothing angle are not
// part of the file.

#include <cstdint>
#include <cstdio>

#include "core/object/Modeller.h"

namespace mireo {

class KernelServices;
class LogStream;
class TriangularMesh;

// The tags of the five file versions.
enum MeshFileVersion : uint32_t {
    MeshFileVersion1 = 0x4D524D01u,
    MeshFileVersion2 = 0x4D524D02u,
    MeshFileVersion3 = 0x4D524D03u,
    MeshFileVersionDouble = 0x4D524D20u,
    MeshFileVersionDoubleSelections = 0x4D524D21u,
};

class RawModeller : public FileModeller {
public:
    static constexpr const char* kClassName = "Mireo Raw Modeller";
    static constexpr const char* kRevision = "$Revision: 1051 $";

    RawModeller() { SetName(String(kClassName)); }
    static RawModeller* Create();
    // Keeps the kernel whose log receives the messages; true when not null.
    static bool SetKernel(KernelServices* kernel);

    String GetClassName() const override { return String(kClassName); }
    String GetRevision() const override { return String(kRevision); }

    // Reads the file into the Triangular Mesh of the slot, or into a new
    // one that replaces another surface. A damaged file after a valid tag
    // leaves an empty mesh, logs the read error and still answers true.
    bool Load(const String& path, ObjectRef& target, RgbPixelBuffer* preview, ObjectStack& stack) override;
    // Writes a Triangular Mesh as version 3; any other object is refused.
    bool Save(const String& path, ObjectRef& object, RgbPixelBuffer* preview, ObjectStack& stack) override;
    // Names ending ".mesh.mireo", letters compared without case.
    bool AcceptsFile(const String& path) override;
    StringArray Extensions() const override;

    // Logs the read or write error of the path, closes the file; false.
    static bool ReportFileError(const String& path, FILE* file, bool reading);

private:
    // The sections after the tag; false at the first short or impossible
    // read (a count that the rest of the file cannot hold).
    static bool ReadSections(FILE* file, uint32_t version, TriangularMesh& mesh);
    static bool WriteSections(FILE* file, const TriangularMesh& mesh);
};

}  // namespace mireo
