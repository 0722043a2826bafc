#pragma once
// Luminaire photometry read from an IES LM-63 file (editions 1986, 1991 and
// 1995; later editions read as 1986 with their keyword line as a label).
// The record holds the values as the file gives them: the candela
// multiplier is not applied and the angles are neither sorted nor checked.
// Every pointer field owns C-allocated memory; Release frees it.

#include <cstdint>
#include <cstdio>

#include "core/foundation/String.h"

namespace mireo {

struct IesLabel {
    char* text = nullptr;
    IesLabel* next = nullptr;
};

struct IesProfile {
    // Formats of the first line.
    static constexpr int32_t kFormat1986 = 0;
    static constexpr int32_t kFormat1991 = 1;
    static constexpr int32_t kFormat1995 = 2;
    // Inputs larger than this are refused (real files are a few kilobytes).
    static constexpr uint64_t kMaxInputBytes = 16u << 20;

    char* fileName = nullptr;
    int32_t format = kFormat1986;
    IesLabel* labels = nullptr;
    int32_t lampCount = 0;
    float lumensPerLamp = 0.0f;
    float candelaMultiplier = 0.0f;
    char* tiltName = nullptr;
    int32_t tiltGeometry = 0;
    int32_t tiltPairCount = 0;
    float* tiltAngles = nullptr;
    float* tiltFactors = nullptr;
    int32_t unitsType = 0;
    float width = 0.0f;
    float length = 0.0f;
    float height = 0.0f;
    float ballastFactor = 0.0f;
    float ballastLampFactor = 0.0f;
    float inputWatts = 0.0f;
    // 1 type C, 2 type B, 3 type A.
    int32_t photometricType = 0;
    int32_t verticalAngleCount = 0;
    int32_t horizontalAngleCount = 0;
    float* verticalAngles = nullptr;
    float* horizontalAngles = nullptr;
    // horizontalAngleCount rows of verticalAngleCount values.
    float** candela = nullptr;

    IesProfile() = default;
    IesProfile(const IesProfile&) = delete;
    IesProfile& operator=(const IesProfile&) = delete;
    ~IesProfile() { Release(); }

    // Frees every part and clears the pointers.
    void Release();
};

// Reads a profile from the open file when given, else from the file named
// fileName, else from text (NUL-terminated). The file name is copied in
// every case; a file that was read is closed, also one passed in. On
// failure the record is emptied and, when error is given, it receives one
// line saying why (without a line end). Nothing is logged.
bool ReadIesProfile(const char* fileName, IesProfile& profile, FILE* file, const char* text,
                    String* error = nullptr);

}  // namespace mireo
