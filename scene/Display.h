#pragma once
// The display settings (kind 8): everything that turns a render film into a
// viewable picture, the display's own 8-bit image, its frame-blending key
// frames and regions of interest, under a readers-writer lock.

#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/foundation/Array.h"
#include "core/foundation/OrderedMap.h"
#include "core/foundation/ReadWriteLock.h"
#include "core/foundation/String.h"
#include "core/object/Object.h"
#include "core/object/PixelImage.h"
#include "core/object/StaticDefault.h"

namespace mireo {

class Film;
class KernelServices;
class PixelSink;
struct FilmDifference;
struct FilmHeader;

// One key frame of the relighting mix: per element an on/off flag, a weight
// and an RGB colour; the three lists always have the same length.
struct FrameWeights {
    std::vector<uint8_t> flags;
    std::vector<float> weights;
    std::vector<float> colours;  // three per element
    uint32_t Count() const { return uint32_t(flags.size()); }
};
using DisplayFrameSet = OrderedMap<FrameWeights>;

// A region of interest: four integers the interface gives meaning to.
struct RoiRecord {
    int32_t values[4] = {0, 0, 0, 0};
};

// What loading the response curves found.
enum class ResponseCurveStatus { Loaded, NoName, NotFound, Unreadable };
const char* ResponseCurveStatusText(ResponseCurveStatus status);

class Display : public Object {
public:
    // The default settings, 100 frames in total, no key frames, no regions.
    Display();
    ~Display() override = default;
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    ObjectKind GetKind() const override { return KindDisplay; }
    String GetClassName() const override { return String("Display"); }
    // A new display with the settings, the frame blending and the regions
    // (not the label or the image).
    void Clone(ObjectRef& out) const override;
    // From another display its settings, frame blending and regions in one
    // go (how an undo puts a kept display back); from any other object by
    // name, as every object does.
    uint32_t CopyParametersFrom(Object& source, ObjectStack* stack) override;

    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    StringArray GetParameterOptions(const String& name, ObjectStack* stack) override;

    // The default settings; the image is emptied, the curves and their file
    // name cleared. Frame blending and regions stay.
    void Reset();
    // The source's settings from "Filter" through the lens values, with
    // independent copies of the curves (the file is not read again).
    void CopyFrom(const Display& source);
    // Frame blending and regions from the source.
    void CopyBlendingFrom(const Display& source);
    // Film geometry and focus distance from the camera in the slot (an
    // empty slot stands for a default camera) at the time.
    void UpdateFromCamera(const ObjectRef* cameraSlot, float time);

    // Camera response curves: loads the three curves from "CRF File";
    // false when the name is empty or no candidate file exists. The status
    // (when given) also tells a file that held no curve.
    bool LoadResponseCurve(ResponseCurveStatus* status = nullptr);

    // White balance, exposure and the display level search.
    void GetWhiteBalanceTriple(float out[3]) const;
    void GetWhiteBalanceMatrix(float out[3][3]) const;
    // 683 / the luminous efficacy x "ISO" / ("Shutter Speed" x "f-number"
    // squared).
    float GetExposureScale() const;
    // The film value that the display shows as the grey level (1 is white).
    float FindFilmValueForLevel(float level) const;
    // The grey level the display shows for a grey film value.
    float DisplayedLevel(float filmValue) const;
    // The false-colour palette entry of a luminance in candela per square
    // metre, between "Min Il-Lum" and "Max Il-Lum".
    void FalseColour(float luminance, uint8_t out[3]) const;

    // The film-to-image conversion: one channel of the film through the
    // settings into the sink, each colour component times its gain. True
    // when the image was delivered; false (sink untouched but for its
    // IsEightBit answer) when the film is not valid, the channel does not
    // exist or the exposure is not finite. Holds the film's lock.
    bool ProcessFilm(const Film& film, PixelSink& sink, uint32_t channelId, const float gains[3]) const;

    // Film files (".img.mireo": the display block, then the film block).
    // LoadFilm reads the file's display settings into the display and its
    // film into the film; with a header record it fills only the header.
    bool LoadFilm(Film& film, const String& path, FilmHeader* header);
    // Add, subtract or compare the file's film with the film (under the
    // display's lock); the file's display block is read past.
    bool MergeFilm(Film& film, const String& path);
    bool SubtractFilm(Film& film, const String& path);
    bool CompareFilm(Film& film, const String& path, std::vector<FilmDifference>& out);
    // Writes a version 9 display block (a version 0 tag alone with the flag)
    // and the film block; true when everything was written.
    bool SaveFilm(const Film& film, const String& path, bool withoutDisplay);
    // Reads a display block at the file's position and discards it; false
    // when the file holds no whole display block there.
    static bool ReadBlock(std::FILE* file);

    // The film as an 8-bit image file written through the kernel: with
    // alpha selection 0 through the display's own image (lock held
    // exclusively), else an RGBA picture whose alpha is the luminance of the
    // alpha channel (lock held shared).
    bool RenderImage(const Film& film, const String& path, KernelServices& kernel, uint32_t colourSelection,
                     uint32_t alphaSelection, const float weights[3]);
    // A thumbnail of any size in one pass: blocks of at most limit x limit
    // film pixels of a colour-type channel through a reduced chain into the
    // caller's image (its rows, columns and storage as the caller set them).
    // False, the image untouched, for a film without an image, a channel
    // that is not of the colour type or a scale that is not finite.
    bool RenderThumbnail(const Film& film, RgbPixelBuffer& target, uint32_t channelId, const float gains[3],
                         uint32_t blockLimit) const;
    // New display filters (kind 6, one reference in out): snapshots of the
    // exposure, gamma, brightness and burn, and of the depth range. The
    // settings are read without the lock.
    ObjectRef& CreateExposureFilter(ObjectRef& out);
    ObjectRef& CreateDepthFilter(ObjectRef& out);

    // The display's own 8-bit image (written by RenderImage).
    RgbPixelBuffer image;
    ReadWriteLock lock;

    // Settings; the parameter of the same name in quotes.
    int32_t filterKind = 1;        // "Filter": 0 plain averaging
    bool balance = false;          // "Balance"
    bool vignetting = false;       // "Vignetting"
    bool burn = true;              // "Burn"
    bool chroma = false;           // "Chroma"
    bool contrast = false;         // "Contrast"
    bool bloom = false;            // "Bloom"
    bool glare = true;             // "Glare"
    bool dither = true;            // dither 8-bit output
    bool enableCrf = false;        // "Enable CRF"
    bool finalImage = true;        // false while a render runs
    bool flipRows = false;         // output rows bottom-up
    bool fastGamma = false;        // gamma through a 256-entry table
    bool falseColour = false;      // "False Color"
    float sharpness = 0.5f;        // "Sharpness"
    float burnWeight = 0.1f;       // "Burn Weight"
    float chromaWeight = 0.2f;     // "Chroma Weight"
    float contrastWeight = 0.2f;   // "Contrast Weight"
    float vignettingWeight = 0.2f; // "Vignetting Weight"
    float bloomWeight = 0.2f;      // "Bloom Weight"
    float bloomRadius = 0.04f;     // "Bloom Radius"
    int32_t glareBlades = 6;       // "Glare Blades"
    float temperature = 6500.0f;   // "Temperature", kelvin
    float gamma = 2.2f;            // "Gamma"
    float brightness = 1.0f;       // "Brightness"
    float iso = 100.0f;            // "ISO"
    float minZ = 0.0f;             // "Min Z (m)"
    float maxZ = 10.0f;            // "Max Z (m)"
    float minIlLum = 0.0f;         // "Min Il-Lum"
    float maxIlLum = 15000.0f;     // "Max Il-Lum"
    // Preview word: bits 0-15 a block size, bits 16 and 17 two flags.
    uint32_t reduction = 0;
    String crfFile;                // "CRF File"
    // The loaded response curves: the file's first, second, third column.
    Array<float> responseCurves[3];
    float fNumber = 5.6f;          // "f-number"
    float shutterSpeed = 250.0f;   // "Shutter Speed": 1 / exposure time
    float focusDistance = 1.0f;    // "Focus Distance", metres
    float filmWidth = 0.025f;      // camera film, metres
    float filmHeight = 0.025f;
    float focalLength = 0.025f;

    // Frame blending ("./Blending/...") and regions of interest ("Roi %u").
    uint32_t totalFrames = 100;
    uint32_t startFrame = 0;
    uint32_t endFrame = 100;
    uint32_t currentFrame = 0;
    DisplayFrameSet frameWeights;
    Array<RoiRecord> rois;

private:
    bool SetRoiCount(uint32_t count);
    bool GetBlending(const String& name, Variant& value) const;
    bool SetBlending(const String& name, const Variant& value);
};

// Reads the frame-blending part of a display block: the four frame numbers
// ("Total Frames", "Start Frame", "End Frame", "Current Frame") and the key
// frames, which replace the set (the first entry of a frame number wins).
// False for a part that the file does not hold whole.
bool ReadFrameBlending(uint32_t frames[4], DisplayFrameSet& set, std::FILE* file);

// Curve sample lookup: x in [0, 1] over count samples, linear between
// neighbours, the last sample at and above 1.
float LookupCurve(float x, uint32_t count, const float* curve);
// Highlight burn of an RGB colour with the weight.
void BurnHighlights(float rgb[3], float weight);

// The names of the ".crf" files in the curve folder, listed once while the
// folder holds any.
const std::vector<String>& ListResponseCurveFiles();

// Stands in for an empty Display reference.
inline Display& SharedDefaultDisplay()
{
    return SharedDefaultSlot<Display, DefaultRank::SharedDefaultDisplay>::Get();
}
template <>
struct SharedDefaultOf<Display> {
    static Display& Get() { return SharedDefaultDisplay(); }
};

}  // namespace mireo
