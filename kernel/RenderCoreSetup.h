#pragma once
// Connects the layers of the render core before the kernel starts: the
// built-in module classes, the scene operations, the factories of the core
// classes above the kernel, the services the object and scene layers call
// upwards, and the kernel's render starter. The program and the tests call
// InstallRenderCore once before StartKernel; calling it again does no harm.

namespace mireo {

class RenderCoreSetup {
public:
    static void Install();
};

inline void InstallRenderCore()
{
    RenderCoreSetup::Install();
}

}  // namespace mireo
