#pragma once
// "Mireo Render Modeller": reads and writes the binary object format of
// ".scn.mireo" scenes and of every other ".mireo" object file (materials,
// settings, kernels), except ".mesh.mireo", ".lib.mireo" and ".ipt.mireo".
// It rebuilds an object tree by creating each object through the module
// registry by kind and class name, attaching it to its parent by the
// stored child name and setting its parameters by name; it writes any tree
// by walking its children and parameters. Messages go to the kernel's log.

#include <cstdint>

#include "core/object/Modeller.h"

namespace mireo {

class BinarySceneReader;
class BinarySceneWriter;
class KernelServices;
class LogStream;
class ModuleRegistry;
class Variant;

class RenderModeller : public FileModeller {
public:
    static constexpr const char* kClassName = "Mireo Render Modeller";
    static constexpr const char* kRevision = "$Revision: 1614 $";
    // Objects nested deeper than this are refused on reading and writing.
    static constexpr uint32_t kMaxNestingDepth = 512;

    RenderModeller() { SetName(String(kClassName)); }
    static RenderModeller* Create();
    // Keeps the kernel whose registry and log the modeller uses when the
    // operation's stack does not hold a kernel; true when it is not null.
    static bool SetKernel(KernelServices* kernel);

    String GetClassName() const override { return String(kClassName); }
    String GetRevision() const override { return String(kRevision); }

    bool Load(const String& path, ObjectRef& target, RgbPixelBuffer* preview, ObjectStack& stack) override;
    // Written beside the file and put in its place when complete, so a
    // failed save keeps the previous file.
    bool Save(const String& path, ObjectRef& object, RgbPixelBuffer* preview, ObjectStack& stack) override;
    bool ReadHeaderOnly(const String& path, String& className, String& label, int32_t& kind,
                        RgbPixelBuffer* preview) override;
    // Names ending ".mireo" but none of ".mesh.mireo", ".lib.mireo" and
    // ".ipt.mireo", letters compared without case.
    bool AcceptsFile(const String& path) override;
    StringArray Extensions() const override;
    ObjectKind GetFileKind(const String& path) override { return KindFromHeader(path); }

private:
    struct ReadContext;
    struct WriteContext;

    bool LoadFile(const String& path, ObjectRef& target, RgbPixelBuffer* preview, ObjectStack& stack);
    // The records of one object up to its end; false when the file is
    // damaged or an object cannot be made.
    bool ReadBody(ReadContext& context, Object& object, uint32_t depth);
    bool ReadChild(ReadContext& context, Object& parent, uint32_t depth);
    bool ReadParameter(ReadContext& context, Object& object);
    // A new object of the class and kind (old class names mapped), or null.
    static Object* CreateObject(ModuleRegistry& registry, uint32_t kind, const String& className);
    bool WriteObject(WriteContext& context, Object& object, uint32_t depth);
    static void WriteValue(BinarySceneWriter& writer, const Variant& value);
    static void WriteListValue(BinarySceneWriter& writer, const Variant& value, int32_t parameterType);
};

}  // namespace mireo
