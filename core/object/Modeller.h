#pragma once
// Base of the modellers (kind 9) of the kernel's Modellers list: the objects
// that turn files into object trees and object trees into files. An object
// of the base alone is the inert "Null Modeller": it accepts no file, reads
// and writes nothing and lists no extensions, so an empty entry of the list
// is simply passed over.

#include <cstdint>

#include "core/foundation/String.h"
#include "core/object/Object.h"
#include "core/object/ObjectStack.h"
#include "core/object/PixelImage.h"
#include "core/object/StaticDefault.h"

namespace mireo {

class Modeller : public Object {
public:
    Modeller() = default;

    ObjectKind GetKind() const override { return KindModeller; }
    String GetClassName() const override { return String("Null Modeller"); }

    // Reads the file into the object in the target slot, or makes the
    // file's root object into it; true only when the slot then holds the
    // root. The preview (may be null) receives the picture stored in the
    // file; the stack holds the enclosing objects.
    virtual bool Load(const String& path, ObjectRef& target, RgbPixelBuffer* preview, ObjectStack& stack)
    {
        (void)path, (void)target, (void)preview, (void)stack;
        return false;
    }
    // Writes the object tree, with the preview when one is given.
    virtual bool Save(const String& path, ObjectRef& object, RgbPixelBuffer* preview, ObjectStack& stack)
    {
        (void)path, (void)object, (void)preview, (void)stack;
        return false;
    }
    // Reads only the root object's class name, label and kind (0 when the
    // kind is not known) and the preview (may be null).
    virtual bool ReadHeaderOnly(const String& path, String& className, String& label, int32_t& kind,
                                RgbPixelBuffer* preview)
    {
        (void)path, (void)className, (void)label, (void)kind, (void)preview;
        return false;
    }
    // Whether the modeller reads, and writes, files of this name.
    virtual bool AcceptsFile(const String& path)
    {
        (void)path;
        return false;
    }
    virtual bool AcceptsFileForSave(const String& path)
    {
        (void)path;
        return false;
    }
    // The name suffixes read and written, without the leading dot.
    virtual StringArray Extensions() const { return StringArray(); }
    virtual StringArray SaveExtensions() const { return StringArray(); }
    // The kind of the file's root object.
    virtual ObjectKind GetFileKind(const String& path)
    {
        (void)path;
        return KindScene;
    }
};

// The base of the modellers that read and write their own files: a load
// runs with a state and a progress that GetProgress reports, and a file
// name they read is one they write.
class FileModeller : public Modeller {
public:
    // "Importing Scene" while a load runs, else empty; the share of the
    // file read so far.
    float GetProgress(String* stage) override
    {
        if (stage != nullptr) {
            *stage = loadState == 1 ? String("Importing Scene") : String();
        }
        return progress;
    }
    bool AcceptsFileForSave(const String& path) override { return AcceptsFile(path); }
    StringArray SaveExtensions() const override { return Extensions(); }

    int32_t GetLoadState() const { return loadState; }

protected:
    // Marks the start and the end of a load.
    void BeginLoad()
    {
        loadState = 1;
        progress = 0.0f;
    }
    void EndLoad()
    {
        loadState = 0;
        progress = 0.0f;
    }
    // The kind the file's header names; 0 when the header cannot be read.
    ObjectKind KindFromHeader(const String& path)
    {
        String className;
        String label;
        int32_t kind = 0;
        return ReadHeaderOnly(path, className, label, kind, nullptr) ? kind : 0;
    }

    // 1 while a load runs on this object; written by the loading thread only.
    int32_t loadState = 0;
    // Share of the file consumed by the running load, 0 to 1.
    float progress = 0.0f;
};

// An empty entry of the kernel's Modellers list.
inline Modeller& SharedNullModeller()
{
    return SharedDefaultSlot<Modeller, DefaultRank::SharedNullModeller>::Get();
}
template <>
struct SharedDefaultOf<Modeller> {
    static Modeller& Get() { return SharedNullModeller(); }
};

}  // namespace mireo
