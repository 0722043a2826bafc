#pragma once
// The display settings of a scene (kind 8): post-processing state, its
// frame table and buffers under a read-write lock.

#include <cstdint>
#include <vector>

#include "core/foundation/Array.h"
#include "core/foundation/OrderedMap.h"
#include "core/foundation/ReadWriteLock.h"
#include "core/foundation/String.h"
#include "core/object/Object.h"
#include "core/object/StaticDefault.h"

namespace mireo {

class Film;
class ImageObject;
class KernelServices;
struct FilmDifference;
struct FilmHeader;

class Display : public Object {
public:
    // Display::Construct: the default settings (Display::Reset).
    Display() = default;

    ObjectKind GetKind() const override { return KindDisplay; }
    // A new display with the settings and the frame table (not the label,
    // buffers or image).
    void Clone(ObjectRef& out) const override;
    // From another display its settings (its parameters) in one go, which
    // is how an undo puts a kept display back; from any other object by
    // name, as every object does.
    uint32_t CopyParametersFrom(Object& source, ObjectStack* stack) override;

    // The default settings.
    void Reset();
    // The source's settings (not its buffers, frames or lock).
    void CopyFrom(const Display& source);

    // Film files (".img.mireo": the display block, then the film block).
    // LoadFilm reads the file's display settings into the display and its
    // film into the film; with a header record it fills only the header.
    bool LoadFilm(Film& film, const String& path, FilmHeader* header);
    // Add, subtract or compare the file's film with the film (under the
    // display's lock); the file's display block is read past.
    bool MergeFilm(Film& film, const String& path);
    bool SubtractFilm(Film& film, const String& path);
    bool CompareFilm(Film& film, const String& path, std::vector<FilmDifference>& out);
    // Writes the display block (none with the flag) and the film block.
    bool SaveFilm(const Film& film, const String& path, bool withoutDisplay);

    // Runs the display chain on the selected channel into the image (its
    // size: the film's output pixels, when it allows resizing), times the
    // colour weights; false when the film has no such channel or no pixels.
    bool ProcessFilm(const Film& film, ImageObject& image, uint32_t selection, const float weights[3]);
    // The film as an 8-bit image file written through the kernel: RGB with
    // alpha selection 0, else RGBA with the alpha from the alpha selection.
    bool RenderImage(const Film& film, const String& path, KernelServices& kernel, uint32_t colourSelection,
                     uint32_t alphaSelection, const float weights[3]);
    // New filters (kind 6) from the settings: the exposure scale and gamma,
    // and the depth range.
    ObjectRef& CreateToneMapping(ObjectRef& out);
    ObjectRef& CreateDepthRange(ObjectRef& out);
    // The exposure scale of the settings: 683 / the luminous efficacy x
    // "ISO" / ("Shutter Speed" x "f-number" squared).
    float GetExposureScale() const;

    // Destroyed in reverse: the first buffer, the frame table, the four
    // further buffers, the lock, the name.
    String name;
    ReadWriteLock lock;
    Array<float> buffers[4];
    OrderedMap<Array<float>> frames;
    Array<uint8_t> image;

    // Settings ("ISO", "Min Z (m)", "Max Z (m)", "f-number", "Shutter
    // Speed", "Focus Distance", the three lens values in metres, gamma).
    float iso = 100.0f;
    float minZ = 0.0f;
    float maxZ = 10.0f;
    float fNumber = 5.6f;
    float shutterSpeed = 250.0f;
    float focusDistance = 1.0f;
    float lensValues[3] = {0.05f, 0.05f, 0.05f};
    float gamma = 2.2f;
};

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
