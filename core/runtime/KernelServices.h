#pragma once
// What the layers below the kernel may ask of the kernel that runs them:
// its log, its module registry, its current scene, its environment and its
// image output. The kernel implements it; lower code holds a pointer to it
// (or finds it on an object with dynamic_cast) and never the kernel itself.

#include "core/foundation/String.h"
#include "core/object/ObjectKind.h"
#include "core/object/ObjectRef.h"
#include "core/object/PixelImage.h"

namespace mireo {

class LogStream;
class ModuleRegistry;
class Object;

class KernelServices {
public:
    virtual LogStream& GetLogStream() = 0;
    // The log when there is one; null otherwise (nothing is made).
    virtual LogStream* PeekLogStream() = 0;
    virtual ModuleRegistry& GetModuleRegistry() = 0;
    // The current scene; a missing one is created.
    virtual Object& EnsureCurrentScene() = 0;
    virtual ObjectRef& GetCurrentSceneSlot() = 0;
    // The environment that renders and queries use; a missing one becomes a
    // base environment.
    virtual Object& EnsureActiveEnvironment() = 0;
    // Writes the image through the image handler that the path's extension
    // names; false when there is none or it fails.
    virtual bool WriteRgbImage(const String& path, const RgbPixelBuffer& image) = 0;
    virtual bool WriteRgbaImage(const String& path, const PixelImage<Rgba8Pixel>& image) = 0;
    // The kernel's module list of engines, irradiance or direct-light
    // estimators or environments (by their kind); null for other kinds.
    virtual ObjectRefArray* GetModuleListOfKind(ObjectKind kind)
    {
        (void)kind;
        return nullptr;
    }

protected:
    ~KernelServices() = default;
};

}  // namespace mireo
