#pragma once
// "XML Modeller": object trees as scene XML, plain (".xml"), zipped
// (".mzx", and ".ozx" of the earlier renderer) or with its triangle meshes
// in separate mesh files (".bin.xml", the meshes in the folder "<name>_meshes"
// beside it). The reader streams the document and builds the tree as it
// goes: objects come from the module registry by kind and class name, are
// attached to their parents by identifier and get their parameters by name.
//
// A document comes from outside: its messages are delivered untrusted, its
// nesting is bounded, and a "Link" may only name a file inside the
// document's own folder.

#include <cstdint>

#include "core/object/Modeller.h"

namespace mireo {

class KernelServices;
class LogStream;
class ModuleRegistry;
class XmlTokenizer;

// Where a ".bin.xml" save puts its mesh files.
struct MeshFolderInfo {
    String absoluteFolder;  // the folder with a trailing "/"
    String relativeFolder;  // "./<folder name>/", as links name it
    int32_t meshCounter = -1;  // -1: meshes inline; else the next number
};

class XmlModeller : public FileModeller {
public:
    static constexpr const char* kClassName = "XML Modeller";
    static constexpr const char* kRevision = "$Revision: 1614 $";
    // Elements nested deeper than this, and links followed deeper than
    // kMaxLinkDepth, fail the load.
    static constexpr uint32_t kMaxNestingDepth = 256;
    static constexpr uint32_t kMaxLinkDepth = 8;

    XmlModeller() { SetName(String(kClassName)); }
    static XmlModeller* Create();
    // Keeps the kernel whose registry, log and file loader the modeller
    // uses when the operation's stack does not hold one; true when not null.
    static bool SetKernel(KernelServices* kernel);

    String GetClassName() const override { return String(kClassName); }
    String GetRevision() const override { return String(kRevision); }

    bool Load(const String& path, ObjectRef& target, RgbPixelBuffer* preview, ObjectStack& stack) override;
    bool Save(const String& path, ObjectRef& object, RgbPixelBuffer* preview, ObjectStack& stack) override;
    bool ReadHeaderOnly(const String& path, String& className, String& label, int32_t& kind,
                        RgbPixelBuffer* preview) override;
    // Names ending ".xml", ".ozx" or ".mzx", letters compared without case.
    bool AcceptsFile(const String& path) override;
    StringArray Extensions() const override;
    ObjectKind GetFileKind(const String& path) override { return KindFromHeader(path); }

    // A new object of the class (old class names mapped by the registry),
    // or null when the registry has no such class.
    static Object* CreateObjectOfClass(ModuleRegistry& registry, uint32_t kind, const String& className);

private:
    struct ReadContext;

    bool LoadDocument(const String& path, ObjectRef& target, ObjectStack& stack);
    // Reads the content of one object up to its end line; false only when
    // the document cannot be read on (an unknown list type, too deep).
    bool ParseElement(ReadContext& context, Object& object, uint32_t depth);
    bool ReadParameter(ReadContext& context, Object& object);
    bool ReadListParameter(ReadContext& context, Object& object, const String& name, const String& type,
                           const String& value);
    bool ReadChildObject(ReadContext& context, Object& parent, uint32_t depth);
    bool ReadLink(ReadContext& context, Object& parent, uint32_t depth);
    void ReadMessage(ReadContext& context, Object& object);
    void UpdateProgress(const XmlTokenizer& tokenizer);

    // The content of one object: its children, then its parameters.
    bool WriteObject(FILE* file, Object& object, MeshFolderInfo& info, ObjectStack& stack, uint32_t depth);
};

}  // namespace mireo
