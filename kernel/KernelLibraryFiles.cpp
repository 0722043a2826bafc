// Library package files and library source folders through the kernel: the
// path's macros expanded, the kernel's log and image handlers lent to the
// library-package code.

#include "kernel/Kernel.h"
#include "kernel/KernelMessages.h"
#include "core/runtime/KernelSettings.h"
#include "core/runtime/LogStream.h"
#include "scene/LibraryFolder.h"
#include "scene/LibraryKernel.h"
#include "scene/LibraryPackage.h"

namespace mireo {

namespace {

class LibraryServices : public LibraryKernel {
public:
    explicit LibraryServices(Kernel& kernel) : kernel_(kernel) {}
    void WriteLog(const char* text) override { kernel_.GetLogStream().WriteText(text); }
    bool ReadImage(const String& path, RgbPixelBuffer& image) override { return kernel_.ReadImage(path, image); }
    String GetDataFolder() override { return mireo::GetDataFolder(); }

private:
    Kernel& kernel_;
};

}  // namespace

bool Kernel::ReadLibraryPackage(const String& path, InstallObserver* before, InstallObserver* after,
                                StringArray* written, const String* targetFolder, const PackageInfo* macros)
{
    if (CurrentCommandTrust() != CommandTrust::Trusted) {
        GetLogStream() << "Refused installing library package \"" << path.GetText()
                       << "\" from an untrusted source\n";
        return false;
    }
    LibraryServices services(*this);
    return LibraryPackage::Extract(ExpandPathMacros(path), before, after, written, targetFolder, macros, &services);
}

bool Kernel::ReadLibraryPackageHeader(const String& path, String& name, String& version, String& author,
                                      String& description, String& licence, RgbPixelBuffer* preview)
{
    LibraryServices services(*this);
    return LibraryPackage::ReadHeader(ExpandPathMacros(path), name, version, author, description, licence, preview,
                                      &services);
}

bool Kernel::ReadLibraryFolderInfo(const String& folder, LibraryFolderInfo& record)
{
    LibraryServices services(*this);
    return LibraryFolder::ReadInfo(ExpandPathMacros(folder), record, &services);
}

}  // namespace mireo
