#pragma once
// The module classes of the network layer. The program installs them once
// at start-up, before the kernel starts; the kernel start-up registers them
// after its own built-in classes.

namespace mireo {

void InstallNetworkModuleClasses();

}  // namespace mireo
