#pragma once
// The "Material Instance": a material that stands for another material. It
// holds one counted reference to the instanced material and answers the
// render queries, the name and the label with that material's; without one
// it answers as the bare material and makes a bare material of its own the
// first time an operation needs one it can change. Naming an instance asks
// it to stand for the material of that name: it drops the one it has and
// reports the name as missing.

#include <cstdint>

#include "core/object/MaterialObject.h"
#include "core/object/ObjectRef.h"

namespace mireo {

class KernelServices;

class MaterialInstance : public MaterialObject {
public:
    static constexpr const char* kClassName = "Material Instance";
    static constexpr const char* kRevision = "$Revision: 209 $";

    MaterialInstance() = default;
    MaterialInstance(const MaterialInstance& other) = default;
    ~MaterialInstance() override;
    static MaterialInstance* Create();
    // The kernel whose scene and log SetName uses; true when not null.
    static bool SetKernel(KernelServices* kernel);

    String GetClassName() const override { return String(kClassName); }
    String GetRevision() const override { return String(kRevision); }
    // A new instance sharing the instanced material.
    void Clone(ObjectRef& out) const override;

    // The instanced material's name when it has a label, else the class name.
    String GetName() const override;
    // Drops the instanced material and warns that the named one is missing.
    void SetName(const String& name) override;
    bool HasName(const String& name) const override;
    // The instanced material's label (made bare first when there is none).
    String& GetLabel() override;
    const String& GetLabelConst() const override;

    const BSDF* GetBsdfSlotConst() const override;
    BSDF* GetBsdfSlot() override;
    uint32_t GetSubMaterialCount() const override;
    ObjectRef* GetSubMaterialSlot(uint32_t index) override;
    uint32_t GetTextureLinkCount() const override;
    const ObjectRef* GetTextureLinkConst(uint32_t index) const override;
    ObjectRef* GetTextureLink(uint32_t index) override;
    const ObjectRef* GetRenderObjectSlotConst(uint32_t index) const override;
    ObjectRef* GetRenderObjectSlot(uint32_t index) override;
    void RebuildRenderObjects() override;
    // Not an empty material, even unbound.
    bool IsEmpty() const override { return false; }

    // The instanced-material reference, for writing.
    ObjectRef* GetInstancedMaterialSlot() { return &instanced_; }
    const ObjectRef& Instanced() const { return instanced_; }

private:
    // The instanced material, or the shared bare material.
    const MaterialObject& Reading() const;
    // The instanced material, a new bare one when there is none.
    MaterialObject* Changing();

    ObjectRef instanced_;
};

}  // namespace mireo
