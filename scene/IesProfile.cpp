#include "scene/IesProfile.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/foundation/FileSystem.h"

namespace mireo {

namespace {

// Longest first and label line, and longest later line; a longer line goes
// on as the following line(s).
constexpr size_t kLabelLineLimit = 400;
constexpr size_t kDataLineLimit = 500;

char* CopyText(const char* text, size_t length)
{
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy != nullptr) {
        std::memcpy(copy, text, length);
        copy[length] = '\0';
    }
    return copy;
}

// The whole of a C file, closed afterwards; false when it is larger than the
// reader accepts or cannot be read.
bool SlurpFile(FILE* file, std::string& out, std::string& error)
{
    char chunk[4096];
    bool ok = true;
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file);
        if (got != 0) {
            if (out.size() + got > IesProfile::kMaxInputBytes) {
                error = "the file is larger than 16 MB";
                ok = false;
                break;
            }
            out.append(chunk, got);
        }
        if (got < sizeof chunk) {
            if (std::ferror(file)) {
                error = "the file cannot be read";
                ok = false;
            }
            break;
        }
    }
    std::fclose(file);
    return ok;
}

// One input (the profile or a tilt file) read line by line. A line ends at
// a line feed, a carriage return, or a carriage return and line feed pair.
struct LineSource {
    std::string data;
    size_t position = 0;
    uint32_t lineNumber = 0;

    bool AtEnd() const { return position >= data.size(); }
    size_t Remaining() const { return data.size() - position; }

    bool NextLine(std::string& line, size_t limit)
    {
        if (AtEnd()) {
            return false;
        }
        line.clear();
        ++lineNumber;
        while (position < data.size() && line.size() < limit) {
            const char c = data[position];
            if (c == '\n' || c == '\r') {
                break;
            }
            line.push_back(c == '\0' ? ' ' : c);
            ++position;
        }
        if (position < data.size()) {
            const char c = data[position];
            if (c == '\r') {
                ++position;
                if (position < data.size() && data[position] == '\n') {
                    ++position;
                }
            } else if (c == '\n') {
                ++position;
            }
        }
        return true;
    }
};

bool IsBlankChar(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

bool IsBlankLine(const std::string& line)
{
    for (char c : line) {
        if (!IsBlankChar(c)) {
            return false;
        }
    }
    return true;
}

class IesReader {
public:
    IesReader(IesProfile& profile, std::string& error) : profile_(profile), error_(error) {}

    bool Read(LineSource& input)
    {
        source_ = &input;
        if (!input.NextLine(line_, kLabelLineLimit)) {
            return Fail("the input is empty");
        }
        if (line_ == "IESNA:LM-63-1995") {
            profile_.format = IesProfile::kFormat1995;
        } else if (line_ == "IESNA91") {
            profile_.format = IesProfile::kFormat1991;
        } else {
            profile_.format = IesProfile::kFormat1986;
            input.position = 0;
            input.lineNumber = 0;
        }
        if (!ReadLabels()) {
            return false;
        }
        if (!ReadTilt()) {
            return false;
        }
        source_ = &input;
        int32_t lamps = 0, vertical = 0, horizontal = 0, type = 0, units = 0;
        float* const firstGroup[] = {&profile_.lumensPerLamp, &profile_.candelaMultiplier, &profile_.width,
                                     &profile_.length, &profile_.height};
        if (!StartGroup("photometric header") || !ReadInteger(lamps) || !ReadDecimal(*firstGroup[0]) ||
            !ReadDecimal(*firstGroup[1]) || !ReadInteger(vertical) || !ReadInteger(horizontal) ||
            !ReadInteger(type) || !ReadInteger(units) || !ReadDecimal(*firstGroup[2]) ||
            !ReadDecimal(*firstGroup[3]) || !ReadDecimal(*firstGroup[4])) {
            return false;
        }
        profile_.lampCount = lamps;
        profile_.verticalAngleCount = vertical;
        profile_.horizontalAngleCount = horizontal;
        profile_.photometricType = type;
        profile_.unitsType = units;
        if (!StartGroup("ballast header") || !ReadDecimal(profile_.ballastFactor) ||
            !ReadDecimal(profile_.ballastLampFactor) || !ReadDecimal(profile_.inputWatts)) {
            return false;
        }
        if (vertical <= 0 || horizontal <= 0) {
            return Fail("the angle counts must be positive");
        }
        // Every value takes at least one character and a separator: counts
        // beyond that cannot be met by the data and are refused before any
        // allocation.
        const uint64_t values = static_cast<uint64_t>(vertical) + static_cast<uint64_t>(horizontal) +
                                static_cast<uint64_t>(vertical) * static_cast<uint64_t>(horizontal);
        if (values > input.Remaining() / 2 + 1) {
            return Fail("the angle counts are larger than the data");
        }
        profile_.verticalAngles = Allocate(vertical);
        profile_.horizontalAngles = Allocate(horizontal);
        profile_.candela = static_cast<float**>(std::calloc(static_cast<size_t>(horizontal), sizeof(float*)));
        if (profile_.verticalAngles == nullptr || profile_.horizontalAngles == nullptr ||
            profile_.candela == nullptr) {
            return Fail("out of memory");
        }
        if (!ReadList(profile_.verticalAngles, vertical, "vertical angles") ||
            !ReadList(profile_.horizontalAngles, horizontal, "horizontal angles")) {
            return false;
        }
        for (int32_t h = 0; h < horizontal; ++h) {
            profile_.candela[h] = Allocate(vertical);
            if (profile_.candela[h] == nullptr) {
                return Fail("out of memory");
            }
            if (!ReadList(profile_.candela[h], vertical, "candela values")) {
                return false;
            }
        }
        return true;
    }

private:
    bool Fail(const char* what)
    {
        error_ = what;
        if (source_ != nullptr && source_->lineNumber != 0) {
            error_ += " (line " + std::to_string(source_->lineNumber) + ")";
        }
        return false;
    }

    static float* Allocate(int32_t count)
    {
        return static_cast<float*>(std::calloc(static_cast<size_t>(count), sizeof(float)));
    }

    bool ReadLabels()
    {
        IesLabel** tail = &profile_.labels;
        for (;;) {
            if (!source_->NextLine(line_, kLabelLineLimit)) {
                return Fail("the input ends before the TILT= line");
            }
            if (line_.compare(0, 5, "TILT=") == 0) {
                return true;
            }
            auto* node = static_cast<IesLabel*>(std::calloc(1, sizeof(IesLabel)));
            if (node == nullptr || (node->text = CopyText(line_.data(), line_.size())) == nullptr) {
                std::free(node);
                return Fail("out of memory");
            }
            *tail = node;
            tail = &node->next;
        }
    }

    bool ReadTilt()
    {
        const std::string name = line_.substr(5);
        profile_.tiltName = CopyText(name.data(), name.size());
        if (profile_.tiltName == nullptr) {
            return Fail("out of memory");
        }
        if (name.compare(0, 4, "NONE") == 0) {
            return true;
        }
        if (name.compare(0, 7, "INCLUDE") == 0) {
            return ReadTiltData();
        }
        // Tilt data in a file of their own, named as written.
        FILE* file = name.empty() ? nullptr : OpenFile(name.c_str(), "rb");
        if (file == nullptr) {
            return Fail(("the tilt file \"" + name + "\" cannot be opened").c_str());
        }
        LineSource tiltSource;
        std::string slurpError;
        if (!SlurpFile(file, tiltSource.data, slurpError)) {
            return Fail(("tilt file: " + slurpError).c_str());
        }
        LineSource* outer = source_;
        source_ = &tiltSource;
        const bool ok = ReadTiltData();
        source_ = outer;
        return ok;
    }

    bool ReadTiltData()
    {
        if (!source_->NextLine(line_, kDataLineLimit)) {
            return Fail("the input ends before the tilt geometry");
        }
        profile_.tiltGeometry = LeadingInteger(line_);
        if (!source_->NextLine(line_, kDataLineLimit)) {
            return Fail("the input ends before the tilt pair count");
        }
        const int32_t pairs = LeadingInteger(line_);
        if (pairs <= 0) {
            return Fail("the tilt pair count must be positive");
        }
        if (2u * static_cast<uint64_t>(pairs) > source_->Remaining() / 2 + 1) {
            return Fail("the tilt pair count is larger than the data");
        }
        profile_.tiltPairCount = pairs;
        profile_.tiltAngles = Allocate(pairs);
        profile_.tiltFactors = Allocate(pairs);
        if (profile_.tiltAngles == nullptr || profile_.tiltFactors == nullptr) {
            return Fail("out of memory");
        }
        return ReadList(profile_.tiltAngles, pairs, "tilt angles") &&
               ReadList(profile_.tiltFactors, pairs, "tilt factors");
    }

    // The integer at the start of a line (after blanks); 0 without one.
    static int32_t LeadingInteger(const std::string& line)
    {
        const long value = std::strtol(line.c_str(), nullptr, 10);
        if (value > INT32_MAX || value < INT32_MIN) {
            return value > 0 ? INT32_MAX : INT32_MIN;
        }
        return static_cast<int32_t>(value);
    }

    // A header group starts on a fresh, non-blank line.
    bool StartGroup(const char* what)
    {
        what_ = what;
        if (!source_->NextLine(line_, kDataLineLimit)) {
            return Fail(("the input ends before the " + std::string(what)).c_str());
        }
        if (IsBlankLine(line_)) {
            return Fail(("blank line where the " + std::string(what) + " should start").c_str());
        }
        cursor_ = 0;
        return true;
    }

    // Moves to the next value, over blanks, commas and line ends.
    bool SkipToValue()
    {
        for (;;) {
            while (cursor_ < line_.size() && (IsBlankChar(line_[cursor_]) || line_[cursor_] == ',')) {
                ++cursor_;
            }
            if (cursor_ < line_.size()) {
                return true;
            }
            if (!source_->NextLine(line_, kDataLineLimit)) {
                return Fail(("the input ends inside the " + std::string(what_)).c_str());
            }
            cursor_ = 0;
        }
    }

    bool ReadNumber(double& value)
    {
        if (!SkipToValue()) {
            return false;
        }
        const char* start = line_.c_str() + cursor_;
        char* end = nullptr;
        value = std::strtod(start, &end);
        if (end == start || !std::isfinite(value)) {
            return Fail(("not a number in the " + std::string(what_)).c_str());
        }
        cursor_ += static_cast<size_t>(end - start);
        return true;
    }

    bool ReadDecimal(float& out)
    {
        double value = 0.0;
        if (!ReadNumber(value)) {
            return false;
        }
        if (std::fabs(value) > 3.0e38) {
            return Fail(("a value out of range in the " + std::string(what_)).c_str());
        }
        out = static_cast<float>(value);
        return true;
    }

    bool ReadInteger(int32_t& out)
    {
        double value = 0.0;
        if (!ReadNumber(value)) {
            return false;
        }
        if (value > 2147483647.0 || value < -2147483648.0) {
            return Fail(("an integer out of range in the " + std::string(what_)).c_str());
        }
        out = static_cast<int32_t>(value);
        return true;
    }

    // A list starts on a fresh line that holds more than blanks.
    bool ReadList(float* out, int32_t count, const char* what)
    {
        what_ = what;
        if (!source_->NextLine(line_, kDataLineLimit)) {
            return Fail(("the input ends before the " + std::string(what)).c_str());
        }
        if (IsBlankLine(line_)) {
            return Fail(("blank line where the " + std::string(what) + " should start").c_str());
        }
        cursor_ = 0;
        for (int32_t i = 0; i < count; ++i) {
            if (!ReadDecimal(out[i])) {
                return false;
            }
        }
        return true;
    }

    IesProfile& profile_;
    std::string& error_;
    LineSource* source_ = nullptr;
    std::string line_;
    size_t cursor_ = 0;
    const char* what_ = "";
};

}  // namespace

void IesProfile::Release()
{
    std::free(fileName);
    fileName = nullptr;
    while (labels != nullptr) {
        IesLabel* next = labels->next;
        std::free(labels->text);
        std::free(labels);
        labels = next;
    }
    std::free(tiltName);
    tiltName = nullptr;
    std::free(tiltAngles);
    tiltAngles = nullptr;
    std::free(tiltFactors);
    tiltFactors = nullptr;
    std::free(verticalAngles);
    verticalAngles = nullptr;
    std::free(horizontalAngles);
    horizontalAngles = nullptr;
    if (candela != nullptr) {
        for (int32_t h = 0; h < horizontalAngleCount; ++h) {
            std::free(candela[h]);
        }
        std::free(candela);
        candela = nullptr;
    }
    format = kFormat1986;
    lampCount = tiltGeometry = tiltPairCount = unitsType = photometricType = 0;
    verticalAngleCount = horizontalAngleCount = 0;
    lumensPerLamp = candelaMultiplier = width = length = height = 0.0f;
    ballastFactor = ballastLampFactor = inputWatts = 0.0f;
}

bool ReadIesProfile(const char* fileName, IesProfile& profile, FILE* file, const char* text, String* error)
{
    profile.Release();
    const char* name = fileName != nullptr ? fileName : "";
    profile.fileName = CopyText(name, std::strlen(name));

    std::string failure;
    LineSource input;
    bool ok = profile.fileName != nullptr;
    if (!ok) {
        failure = "out of memory";
        if (file != nullptr) {
            std::fclose(file);
        }
    } else if (file != nullptr) {
        ok = SlurpFile(file, input.data, failure);
    } else if (fileName != nullptr) {
        FILE* opened = OpenFile(fileName, "rb");
        if (opened == nullptr) {
            failure = "the file cannot be opened";
            ok = false;
        } else {
            ok = SlurpFile(opened, input.data, failure);
        }
    } else if (text != nullptr) {
        const size_t length = strnlen(text, IesProfile::kMaxInputBytes + 1);
        if (length > IesProfile::kMaxInputBytes) {
            failure = "the text is larger than 16 MB";
            ok = false;
        } else {
            input.data.assign(text, length);
        }
    } else {
        failure = "no file and no text to read";
        ok = false;
    }
    if (ok) {
        IesReader reader(profile, failure);
        ok = reader.Read(input);
    }
    if (!ok) {
        profile.Release();
        if (error != nullptr) {
            *error = String(failure.c_str());
        }
    }
    return ok;
}

}  // namespace mireo
