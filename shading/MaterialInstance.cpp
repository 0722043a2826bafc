#include "shading/MaterialInstance.h"

#include <new>

#include "core/object/SharedNullObjects.h"
#include "core/runtime/KernelServices.h"
#include "core/runtime/LogStream.h"

namespace mireo {

namespace {

KernelServices* instanceKernel = nullptr;

}  // namespace

MaterialInstance::~MaterialInstance() { instanced_.Release(); }

MaterialInstance* MaterialInstance::Create() { return new (std::nothrow) MaterialInstance(); }

bool MaterialInstance::SetKernel(KernelServices* kernel)
{
    instanceKernel = kernel;
    return kernel != nullptr;
}

void MaterialInstance::Clone(ObjectRef& out) const { out.ResetNew(new (std::nothrow) MaterialInstance(*this)); }

const MaterialObject& MaterialInstance::Reading() const
{
    // An instance of itself reads as the bare material.
    if (instanced_ && instanced_->GetKind() == KindMaterial && instanced_.Get() != static_cast<const Object*>(this)) {
        return static_cast<const MaterialObject&>(*instanced_);
    }
    return SharedNullMaterial();
}

MaterialObject* MaterialInstance::Changing()
{
    if (!instanced_) instanced_.InitNew(new (std::nothrow) MaterialObject());
    if (instanced_ && instanced_->GetKind() == KindMaterial && instanced_.Get() != static_cast<Object*>(this)) {
        return static_cast<MaterialObject*>(instanced_.Get());
    }
    return nullptr;
}

String MaterialInstance::GetName() const
{
    const MaterialObject& material = Reading();
    if (&material != &SharedNullMaterial() && !material.GetLabelConst().IsEmpty()) return material.GetName();
    return String(kClassName);
}

bool MaterialInstance::HasName(const String& name) const
{
    const MaterialObject& material = Reading();
    if (&material != &SharedNullMaterial() && !material.GetLabelConst().IsEmpty()) return material.HasName(name);
    return name.EqualsExact(kClassName);
}

void MaterialInstance::SetName(const String& name)
{
    if (instanceKernel != nullptr) instanceKernel->EnsureCurrentScene();
    instanced_.Release();
    if (instanceKernel == nullptr) return;
    LogStream& log = instanceKernel->GetLogStream();
    log.WriteText("Warning: Material \"");
    log.WriteText(name.GetText() != nullptr ? name.GetText() : "");
    log.WriteText("\" does not exist - can not create instance!\n");
}

String& MaterialInstance::GetLabel()
{
    MaterialObject* material = Changing();
    return material != nullptr ? material->GetLabel() : MaterialObject::GetLabel();
}

const String& MaterialInstance::GetLabelConst() const { return Reading().GetLabelConst(); }

const BSDF* MaterialInstance::GetBsdfSlotConst() const { return Reading().GetBsdfSlotConst(); }

BSDF* MaterialInstance::GetBsdfSlot()
{
    MaterialObject* material = Changing();
    return material != nullptr ? material->GetBsdfSlot() : MaterialObject::GetBsdfSlot();
}

uint32_t MaterialInstance::GetSubMaterialCount() const { return Reading().GetSubMaterialCount(); }

ObjectRef* MaterialInstance::GetSubMaterialSlot(uint32_t index)
{
    if (&Reading() == &SharedNullMaterial()) return nullptr;
    return const_cast<MaterialObject&>(Reading()).GetSubMaterialSlot(index);
}

uint32_t MaterialInstance::GetTextureLinkCount() const { return Reading().GetTextureLinkCount(); }

const ObjectRef* MaterialInstance::GetTextureLinkConst(uint32_t index) const
{
    return Reading().GetTextureLinkConst(index);
}

ObjectRef* MaterialInstance::GetTextureLink(uint32_t index)
{
    MaterialObject* material = Changing();
    return material != nullptr ? material->GetTextureLink(index) : nullptr;
}

const ObjectRef* MaterialInstance::GetRenderObjectSlotConst(uint32_t index) const
{
    return Reading().GetRenderObjectSlotConst(index);
}

ObjectRef* MaterialInstance::GetRenderObjectSlot(uint32_t index)
{
    MaterialObject* material = Changing();
    return material != nullptr ? material->GetRenderObjectSlot(index) : nullptr;
}

void MaterialInstance::RebuildRenderObjects()
{
    if (&Reading() != &SharedNullMaterial()) const_cast<MaterialObject&>(Reading()).RebuildRenderObjects();
}

}  // namespace mireo
