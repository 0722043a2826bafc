#include <new>
#include <utility>

#include "core/foundation/FileSystem.h"
#include "core/object/IntersectionModifier.h"
#include "core/object/MaterialObject.h"
#include "core/object/SharedNullObjects.h"
#include "core/object/Variant.h"
#include "kernel/Kernel.h"
#include "core/runtime/KernelSettings.h"
#include "core/runtime/LogStream.h"
#include "kernel/RegistryTextureClasses.h"
#include "core/object/Appearance.h"
#include "core/object/BSDF.h"
#include "shading/LegacyMaterialConversion.h"

namespace mireo {

namespace {

// The repository file of a name: ".mat.mireo" appended unless the name
// ends with it or ".xml".
String MaterialFileName(const String& name)
{
    if (name.EndsWith(".mat.mireo") || name.EndsWith(".xml")) return name;
    String file(name);
    file.AppendText(".mat.mireo");
    return file;
}

const BSDF* BsdfOf(const ObjectRef& material)
{
    if (!material || material->GetKind() != KindMaterial) return &SharedDefaultBsdf();
    const BSDF* bsdf = static_cast<const MaterialObject&>(*material).GetBsdfSlotConst();
    return bsdf != nullptr ? bsdf : &SharedDefaultBsdf();
}

void FromRepository(Kernel& kernel, Appearance& appearance, LogStream& log)
{
    String folder(GetDataFolder());
    folder.AppendText("/Materials");
    const String& label = appearance.GetLabelConst();
    const String name = MaterialFileName(label.Length() >= 3 ? String(label.GetText() + 2) : String());
    const String path = FindFileInTree(folder, name);
    if (path.IsEmpty()) {
        log.WriteText("Warning: could not find material \"").WriteText(name.GetText()).WriteText(
            "\" in repository.\n");
        return;
    }
    ObjectRef loaded;
    RgbPixelBuffer preview;
    if (kernel.LoadFile(path, loaded, &preview) && loaded && loaded->GetKind() == KindAppearance) {
        appearance.Assign(static_cast<const Appearance&>(*loaded));
        if (!appearance.preview.HasPixels() && preview.HasPixels()) std::swap(appearance.preview, preview);
        return;
    }
    log.WriteText("Warning: failed to read material file \"").WriteText(path.GetText()).WriteText("\".\n");
}

void ConvertOne(Kernel& kernel, Appearance& appearance, bool force, LogStream& log)
{
    ObjectRef bump;
    float strength = 1.0f;
    bool normalMapping = false;
    bool converted = false;
    if (appearance.intersectionModifier && appearance.intersectionModifier->GetKind() == KindIntersectionModifier) {
        auto& modifier = static_cast<IntersectionModifier&>(*appearance.intersectionModifier);
        const String className = modifier.GetClassName();
        const bool isBump = className == "Bump Mapping";
        const bool isNormal = !isBump && className == "Normal Mapping";
        if (isBump || isNormal) {
            normalMapping = isNormal;
            if (modifier.GetTextureLinkCount() > 0) {
                if (ObjectRef* slot = modifier.GetTextureLink(0)) bump = *slot;
            }
            Variant value;
            if (modifier.GetParameter(String("Strength"), value, nullptr)) value.GetReal(strength);
        }
    }
    if (appearance.material && !IsLayeredModelBsdf(BsdfOf(appearance.material))) {
        log.WriteText("Converting appearance ").WriteText(appearance.GetName().GetText()).WriteText("... ");
        converted = true;
        bool ok = true;
        ObjectRef out;
        String warnings;
        RegistryTextureClasses classes(kernel.GetModuleRegistry());
        ConvertLegacyMaterial(out, appearance.material, bump, strength, normalMapping, &classes, &warnings, ok);
        if (!warnings.IsEmpty()) log.WriteText(warnings.GetText());
        if (ok || force) {
            appearance.material = out;
            log.WriteText("done.\n");
        } else {
            log.WriteText("skipped.\n");
        }
    }
    if (appearance.intersectionModifier && (!bump || !converted)) {
        log.WriteText("[warning: dropping intersection modifier from appearance ")
            .WriteText(appearance.GetName().GetText())
            .WriteText("]\n");
    }
    appearance.intersectionModifier.Release();
}

}  // namespace

void Kernel::ConvertLegacyAppearances(ObjectRefArray& appearances, bool force)
{
    LogStream& log = GetLogStream();
    for (uint32_t i = 0; i < appearances.Count(); ++i) {
        ObjectRef& slot = appearances[i];
        if (!slot) slot.InitNew(new (std::nothrow) Appearance());
        if (!slot || slot->GetKind() != KindAppearance) continue;
        auto& appearance = static_cast<Appearance&>(*slot);
        if (appearance.GetLabelConst().StartsWith("@@")) {
            FromRepository(*this, appearance, log);
        } else {
            ConvertOne(*this, appearance, force, log);
        }
    }
}

}  // namespace mireo
