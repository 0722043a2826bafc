#pragma once
// Base of the modellers (kind 9) of the kernel's Modellers list; an object
// of the base alone is the null modeller.

#include "core/object/Object.h"
#include "core/object/StaticDefault.h"
#include "core/object/PixelImage.h"

namespace mireo {

class Modeller : public Object {
public:
    Modeller() = default;

    ObjectKind GetKind() const override { return KindModeller; }
    String GetClassName() const override { return String("Null Modeller"); }

    // File operations; the base reads and writes nothing. Load fills the
    // object in the target slot or creates the root object into it; the
    // preview (may be null) is filled from files that carry one.
    virtual bool Load(const String& path, ObjectRef& target, RgbPixelBuffer* preview, ObjectStack& stack)
    {
        (void)path, (void)target, (void)preview, (void)stack;
        return false;
    }
    virtual bool Save(const String& path, ObjectRef& object, RgbPixelBuffer* preview, ObjectStack& stack)
    {
        (void)path, (void)object, (void)preview, (void)stack;
        return false;
    }
    virtual bool AcceptsFile(const String& path)
    {
        (void)path;
        return false;
    }
    virtual bool AcceptsFileForSaving(const String& path)
    {
        (void)path;
        return false;
    }
    // Reads only the header records of a file: the root object's name,
    // class name and kind, and the preview (may be null).
    virtual bool ReadHeaderOnly(const String& path, String& name, String& className, int32_t& kind,
                                RgbPixelBuffer* preview)
    {
        (void)path, (void)name, (void)className, (void)kind, (void)preview;
        return false;
    }
    // The kind of the file's root object; 0 when its header cannot be read.
    virtual ObjectKind GetFileKind(const String& path)
    {
        (void)path;
        return KindScene;
    }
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
