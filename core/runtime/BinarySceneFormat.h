#pragma once
// The binary object format of ".scn.mireo" scenes and the other ".mireo"
// object files: header records (preview picture, saved path), the root
// description (class name, label, kind name), then the records of the root
// object (children, parameters) up to the end of the file. Little-endian,
// no padding; every string is a u32 byte count and the bytes.
//
// The reader takes files from outside: every count and length is checked
// against the bytes left in the file before anything is allocated or read,
// so a damaged file ends in a failure with a description, never in a read
// past a buffer or an allocation larger than the file.

#include <cstdint>
#include <cstdio>

#include "core/foundation/String.h"
#include "core/object/Frame.h"
#include "core/object/PixelImage.h"

namespace mireo {

// Record tags. A header ends with 0 (or 4, accepted but never written); in
// the body 4 opens a child and 5 closes it.
enum SceneRecordTag : uint32_t {
    SceneTagEndOfHeader = 0,
    SceneTagSavedPath = 2,
    SceneTagPreview = 3,
    SceneTagChild = 4,
    SceneTagEndOfChild = 5,
    SceneTagParameter = 6,
};

// Value codes of parameter records.
enum SceneValueCode : uint32_t {
    SceneValueNone = 0x0007,
    SceneValuePoint2DList = 0x1000,
    SceneValuePoint3DList = 0x1001,
    SceneValueTriangleIndexList = 0x1002,
    SceneValueTransformList = 0x1003,
    SceneValuePreviewImage = 0x1004,
    SceneValueFixed2ByteList = 0x1005,
    SceneValueRealList = 0x1006,
    SceneValueIndexList = 0x1007,
    SceneValuePoint3DDoubleList = 0x1201,
    SceneValueBoolean = 0x2000,
    SceneValueInteger = 0x2001,
    SceneValueReal = 0x2002,
    SceneValueString = 0x2003,
    SceneValueMatrix = 0x2004,
    SceneValueFile = 0x2005,
    SceneValueTransform = 0x2006,
    SceneValueRgb = 0x2007,
    SceneValueSpectrum = 0x2008,
};

// Bytes of one stored frame: twelve f32 and the i32 mode.
constexpr uint32_t kSceneFrameBytes = 52;
// Bytes of one preview pixel (red, green, blue).
constexpr uint32_t kScenePixelBytes = 3;

// Reads the records of an open file, from its start. The file stays the
// caller's.
class BinarySceneReader {
public:
    explicit BinarySceneReader(FILE* file);

    uint64_t Size() const { return size_; }
    uint64_t Position() const { return position_; }
    uint64_t Remaining() const { return size_ - position_; }
    bool AtEnd() const { return position_ >= size_; }

    // Each read answers false, and records what failed, when the file does
    // not hold the bytes.
    bool ReadU32(uint32_t& value);
    bool ReadI32(int32_t& value);
    bool ReadF32(float& value);
    bool ReadByte(uint8_t& value);
    bool ReadString(String& text);
    bool ReadBlock(void* bytes, uint64_t count);
    bool Skip(uint64_t count);
    // A frame record; mode 1 is kept only for a frame that is orthonormal.
    bool ReadFrame(Frame& frame);
    // True when count elements of elementSize bytes follow in the file;
    // otherwise false with the failure recorded.
    bool HasElements(uint64_t count, uint64_t elementSize, const char* what);
    // Records a failure found by the caller (the first one is kept).
    bool Fail(const char* what);

    // What made the first read fail, and where; empty while none failed.
    const String& Failure() const { return failure_; }

private:
    FILE* file_;
    uint64_t size_ = 0;
    uint64_t position_ = 0;
    String failure_;
};

// The header records and the root description of a file.
struct SceneFileHeader {
    String savedPath;
    String className;
    String label;
    String kindName;
};

// Reads header records up to the end of the header, then the root
// description; false when the file ends before the end of the header or a
// preview record's reserved words are not zero. Strings of the root
// description that the file no longer holds stay empty. The preview (may
// be null) is emptied, then receives the stored picture.
bool ReadSceneFileHeader(BinarySceneReader& reader, SceneFileHeader& header, RgbPixelBuffer* preview);

// Writes records to an open file; remembers whether any write failed.
class BinarySceneWriter {
public:
    explicit BinarySceneWriter(FILE* file) : file_(file) {}

    void WriteU32(uint32_t value);
    void WriteI32(int32_t value);
    void WriteF32(float value);
    void WriteByte(uint8_t value);
    void WriteString(const String& text);
    void WriteBlock(const void* bytes, uint64_t count);
    void WriteFrame(const Frame& frame);

    bool Failed() const { return failed_; }

private:
    FILE* file_;
    bool failed_ = false;
};

// Writes the preview record (when a picture is given), the saved-path
// record, the end of the header and the root description.
void WriteSceneFileHeader(BinarySceneWriter& writer, const String& savedPath, const RgbPixelBuffer* preview,
                          const String& className, const String& label, const String& kindName);

// The frame's axes are of unit length, mutually perpendicular (within a
// small tolerance) and right-handed.
bool IsOrthonormalFrame(const Frame& frame);

}  // namespace mireo
