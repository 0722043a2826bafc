#pragma once
// The texture classes of a module registry, for rebuilding texture objects
// from evaluators.

#include "core/runtime/ModuleRegistry.h"
#include "shading/TextureFromEvaluator.h"

namespace mireo {

class RegistryTextureClasses final : public TextureClassSource {
public:
    explicit RegistryTextureClasses(ModuleRegistry& registry) : registry_(registry) {}

    int32_t NextTextureClass(int32_t after) const override
    {
        return registry_.FindNextClassOfKind(KindTexture, after);
    }
    void CreateTexture(int32_t index, ObjectRef& out) const override { out.ResetNew(registry_.CreateObject(index)); }

private:
    ModuleRegistry& registry_;
};

}  // namespace mireo
