#include "core/runtime/BinarySceneFormat.h"

#include <cstring>

#include "core/foundation/FileSystem.h"

namespace mireo {

namespace {

// Reserved words of a preview record, all zero in every readable file.
constexpr uint32_t kPreviewReservedWords = 6;

uint32_t FromLittleEndian(const uint8_t bytes[4])
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void ToLittleEndian(uint8_t bytes[4], uint32_t value)
{
    bytes[0] = uint8_t(value);
    bytes[1] = uint8_t(value >> 8);
    bytes[2] = uint8_t(value >> 16);
    bytes[3] = uint8_t(value >> 24);
}

// The preview record after its tag: reserved words, width, height, pixels.
bool ReadPreviewRecord(BinarySceneReader& reader, RgbPixelBuffer* preview)
{
    for (uint32_t i = 0; i < kPreviewReservedWords; ++i) {
        uint32_t word = 1;
        if (!reader.ReadU32(word)) {
            return false;
        }
        if (word != 0) {
            return reader.Fail("preview record with non-zero reserved words");
        }
    }
    int32_t width = 0;
    int32_t height = 0;
    if (!reader.ReadI32(width) || !reader.ReadI32(height)) {
        return false;
    }
    if (width < 0 || height < 0) {
        return reader.Fail("preview of negative size");
    }
    const uint64_t pixels = uint64_t(width) * uint64_t(height);
    if (!reader.HasElements(pixels, kScenePixelBytes, "preview pixels")) {
        return false;
    }
    if (preview == nullptr) {
        return reader.Skip(pixels * kScenePixelBytes);
    }
    // A later preview record replaces an earlier one.
    preview->pixels.Destroy();
    preview->rows = preview->columns = preview->rowPadding = 0;
    if (pixels != 0) {
        if (pixels > Array<Rgb8Pixel>::kMaxCapacity || !preview->pixels.Reserve(uint32_t(pixels))) {
            preview->pixels.Destroy();
            return reader.Fail("preview too large to hold");
        }
        preview->pixels.SetCount(uint32_t(pixels));
        if (!reader.ReadBlock(preview->pixels.Items(), pixels * kScenePixelBytes)) {
            preview->pixels.Destroy();
            return false;
        }
    }
    preview->rows = uint32_t(height);
    preview->columns = uint32_t(width);
    return true;
}

}  // namespace

BinarySceneReader::BinarySceneReader(FILE* file) : file_(file)
{
    if (file_ == nullptr || SeekFile(file_, 0, SeekEnd) != 0) {
        return;
    }
    const int64_t size = TellFile(file_);
    if (size > 0 && SeekFile(file_, 0, SeekStart) == 0) {
        size_ = uint64_t(size);
    }
}

bool BinarySceneReader::Fail(const char* what)
{
    if (failure_.IsEmpty()) {
        failure_ = String(what);
        failure_.AppendText(" at byte ");
        if (position_ <= 0xFFFFFFFFu) {
            failure_.AppendUnsigned(uint32_t(position_));
        } else {
            failure_.AppendDouble(double(position_));
        }
    }
    return false;
}

bool BinarySceneReader::ReadBlock(void* bytes, uint64_t count)
{
    if (count > Remaining()) {
        return Fail("file ends inside a record");
    }
    if (count != 0 && ReadFileData(bytes, 1, count, file_) != count) {
        position_ = size_;
        return Fail("file cannot be read");
    }
    position_ += count;
    return true;
}

bool BinarySceneReader::Skip(uint64_t count)
{
    if (count > Remaining()) {
        return Fail("file ends inside a record");
    }
    if (count != 0 && SeekFile(file_, int64_t(count), SeekCurrent) != 0) {
        return Fail("file cannot be read");
    }
    position_ += count;
    return true;
}

bool BinarySceneReader::ReadU32(uint32_t& value)
{
    uint8_t bytes[4];
    if (!ReadBlock(bytes, sizeof bytes)) {
        return false;
    }
    value = FromLittleEndian(bytes);
    return true;
}

bool BinarySceneReader::ReadI32(int32_t& value)
{
    uint32_t word = 0;
    if (!ReadU32(word)) {
        return false;
    }
    value = int32_t(word);
    return true;
}

bool BinarySceneReader::ReadF32(float& value)
{
    uint32_t word = 0;
    if (!ReadU32(word)) {
        return false;
    }
    std::memcpy(&value, &word, sizeof value);
    return true;
}

bool BinarySceneReader::ReadByte(uint8_t& value)
{
    return ReadBlock(&value, 1);
}

bool BinarySceneReader::ReadString(String& text)
{
    uint32_t length = 0;
    if (!ReadU32(length)) {
        return false;
    }
    if (length > Remaining()) {
        return Fail("text longer than the rest of the file");
    }
    if (length == 0) {
        text = String();
        return true;
    }
    Array<char> bytes;
    if (!bytes.Reserve(length)) {
        return Fail("text too long to hold");
    }
    if (!ReadBlock(bytes.Items(), length)) {
        return false;
    }
    text = String::FromTextN(bytes.Items(), length);
    return true;
}

bool BinarySceneReader::HasElements(uint64_t count, uint64_t elementSize, const char* what)
{
    // Both factors are below 2^32, so the product cannot wrap.
    if (count * elementSize <= Remaining()) {
        return true;
    }
    String text(what);
    text.AppendText(" longer than the rest of the file");
    return Fail(text.GetText());
}

bool BinarySceneReader::ReadFrame(Frame& frame)
{
    uint8_t bytes[kSceneFrameBytes];
    if (!ReadBlock(bytes, sizeof bytes)) {
        return false;
    }
    float numbers[12];
    for (int i = 0; i < 12; ++i) {
        const uint32_t word = FromLittleEndian(bytes + 4 * i);
        std::memcpy(&numbers[i], &word, sizeof(float));
    }
    for (int k = 0; k < 3; ++k) {
        frame.axisX[k] = numbers[k];
        frame.axisY[k] = numbers[3 + k];
        frame.axisZ[k] = numbers[6 + k];
        frame.origin[k] = numbers[9 + k];
    }
    frame.mode = FrameMode(int32_t(FromLittleEndian(bytes + 48)));
    if (frame.mode == FrameMode::Orthonormal && !IsOrthonormalFrame(frame)) {
        frame.mode = FrameMode::General;
    }
    return true;
}

bool ReadSceneFileHeader(BinarySceneReader& reader, SceneFileHeader& header, RgbPixelBuffer* preview)
{
    if (preview != nullptr) {
        preview->pixels.Destroy();
        preview->rows = preview->columns = preview->rowPadding = 0;
    }
    for (;;) {
        uint32_t tag = 0;
        if (!reader.ReadU32(tag)) {
            return false;
        }
        if (tag == SceneTagEndOfHeader || tag == SceneTagChild) {
            break;
        }
        if (tag == SceneTagPreview) {
            if (!ReadPreviewRecord(reader, preview)) {
                return false;
            }
        } else if (tag == SceneTagSavedPath) {
            if (!reader.ReadString(header.savedPath)) {
                return false;
            }
        }
    }
    // A file may end inside the root description: what it holds is taken.
    String* parts[] = {&header.className, &header.label, &header.kindName};
    for (String* part : parts) {
        String text;
        if (!reader.ReadString(text)) {
            break;
        }
        *part = text;
    }
    return true;
}

void BinarySceneWriter::WriteBlock(const void* bytes, uint64_t count)
{
    if (failed_ || count == 0) {
        return;
    }
    if (bytes == nullptr || WriteFileData(bytes, 1, count, file_) != count) {
        failed_ = true;
    }
}

void BinarySceneWriter::WriteU32(uint32_t value)
{
    uint8_t bytes[4];
    ToLittleEndian(bytes, value);
    WriteBlock(bytes, sizeof bytes);
}

void BinarySceneWriter::WriteI32(int32_t value)
{
    WriteU32(uint32_t(value));
}

void BinarySceneWriter::WriteF32(float value)
{
    uint32_t word = 0;
    std::memcpy(&word, &value, sizeof word);
    WriteU32(word);
}

void BinarySceneWriter::WriteByte(uint8_t value)
{
    WriteBlock(&value, 1);
}

void BinarySceneWriter::WriteString(const String& text)
{
    WriteU32(text.Length());
    WriteBlock(text.GetText(), text.Length());
}

void BinarySceneWriter::WriteFrame(const Frame& frame)
{
    const float* axes[4] = {frame.axisX, frame.axisY, frame.axisZ, frame.origin};
    for (const float* axis : axes) {
        for (int k = 0; k < 3; ++k) {
            WriteF32(axis[k]);
        }
    }
    WriteI32(int32_t(frame.mode));
}

void WriteSceneFileHeader(BinarySceneWriter& writer, const String& savedPath, const RgbPixelBuffer* preview,
                          const String& className, const String& label, const String& kindName)
{
    if (preview != nullptr) {
        const bool whole = preview->HasPixels();
        const uint32_t rows = whole ? preview->rows : 0;
        const uint32_t columns = whole ? preview->columns : 0;
        writer.WriteU32(SceneTagPreview);
        for (uint32_t i = 0; i < kPreviewReservedWords; ++i) {
            writer.WriteU32(0);
        }
        writer.WriteI32(int32_t(columns));
        writer.WriteI32(int32_t(rows));
        for (uint32_t row = 0; row < rows; ++row) {
            writer.WriteBlock(&preview->At(row, 0), uint64_t(columns) * kScenePixelBytes);
        }
    }
    writer.WriteU32(SceneTagSavedPath);
    writer.WriteString(savedPath);
    writer.WriteU32(SceneTagEndOfHeader);
    writer.WriteString(className);
    writer.WriteString(label);
    writer.WriteString(kindName);
}

bool IsOrthonormalFrame(const Frame& frame)
{
    auto dot = [](const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    const float* x = frame.axisX;
    const float* y = frame.axisY;
    const float* z = frame.axisZ;
    const float terms[6] = {1.0f - dot(x, x), 1.0f - dot(y, y), 1.0f - dot(z, z),
                            dot(x, y),        dot(y, z),        dot(x, z)};
    float sum = 0.0f;
    for (float term : terms) {
        sum += term * term;
    }
    const float cross[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
    return sum <= 1e-8f && dot(cross, z) >= 0.0f;
}

}  // namespace mireo
