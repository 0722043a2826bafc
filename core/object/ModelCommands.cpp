// The text commands of a model: surface and motion set or reset by class
// name, grouping of its children, and the surface's mesh commands, with the
// recursive forms of those commands for whole model trees.

#include <new>

#include "core/object/ClassCatalog.h"
#include "core/object/Model.h"
#include "core/object/ObjectStack.h"
#include "core/object/ParameterPath.h"
#include "core/object/PositionModifier.h"
#include "core/object/Surface.h"
#include "core/object/Variant.h"
#include "core/object/ModelGrouping.h"

namespace mireo {

namespace {

// The module registry the stack answers for "Linker", or null.
ClassCatalog* RegistryOnStack(ObjectStack* stack)
{
    if (stack == nullptr) {
        return nullptr;
    }
    Variant value;
    if (!stack->GetParameterAt(String("Linker"), value, nullptr) ||
        value.GetTypeCode() != uint32_t(VariantKind::DataPointer)) {
        return nullptr;
    }
    return static_cast<ClassCatalog*>(value.GetDataPointer());
}

void AppendSetEntries(StringArray& names, const String& head, const String& own, ClassCatalog& registry,
                      uint32_t kind)
{
    StringArray classes;
    registry.GetClassNames(classes, kind);
    for (const String& name : classes) {
        if (name == own) {
            continue;
        }
        String entry = head;
        entry.AppendText("Set ").AppendString(name);
        names.Append(entry);
    }
}

String Prefixed(const String& head, const char* tail)
{
    String entry = head;
    entry.AppendText(tail);
    return entry;
}

// Replaces the slot by a new object of the class; false when the registry
// does not list it. A class that cannot make an object leaves the slot empty.
bool SetByClassName(ObjectRef& slot, const String& className, uint32_t kind, ClassCatalog& registry)
{
    if (registry.FindClass(className, kind) < 0) {
        return false;
    }
    Object* created = registry.CreateObjectByName(className, kind);
    slot.Release();
    if (created != nullptr) {
        slot.ResetNew(created);
    }
    return true;
}

template <typename Visit>
void ForTree(Model& model, uint32_t depth, const Visit& visit)
{
    if (model.SurfaceSlot()) {
        visit(static_cast<Surface&>(*model.SurfaceSlot()));
    }
    if (depth == 0) {
        return;
    }
    for (ObjectRef& slot : model.ChildModels()) {
        if (slot.IsEmpty()) {
            slot.ResetNew(new (std::nothrow) Model());
        }
        if (auto* child = dynamic_cast<Model*>(slot.Get())) {
            ForTree(*child, depth - 1, visit);
        }
    }
}

}  // namespace

String Model::SurfaceName() const { return OrDefault<Surface>(surface_).GetName(); }

String Model::MotionName() const { return OrDefault<PositionModifier>(motion_).GetName(); }

StringArray Model::GetMessageNames(ObjectStack* stack)
{
    StringArray names;
    ClassCatalog* registry = RegistryOnStack(stack);
    const String surfaceName = SurfaceName();
    const String surfaceHead = PathChildHead(surfaceName);
    if (registry != nullptr) {
        AppendSetEntries(names, surfaceHead, surfaceName, *registry, KindSurface);
    }
    for (const char* command : {"Reset", "Subdivide", "Flip Normals", "Weld Vertices"}) {
        names.Append(Prefixed(surfaceHead, command));
    }
    const String motionName = MotionName();
    const String motionHead = PathChildHead(motionName);
    if (registry != nullptr) {
        AppendSetEntries(names, motionHead, motionName, *registry, KindPositionModifier);
    }
    names.Append(Prefixed(motionHead, "Reset"));
    return names;
}

bool Model::Message(const String& text, ObjectStack* stack)
{
    bool result = false;
    String command;
    const String surfaceName = SurfaceName();
    if (text.StartsWith("./")) {
        const String first = PathFirstSegment(text);
        const String rest = PathRest(text);
        const bool toSurface = first == surfaceName;
        const bool toMotion = !toSurface && first == MotionName();
        if (rest.StartsWith("Set ")) {
            const String className = rest.Length() >= 5 ? rest.Substring(4, rest.Length() - 1) : String();
            if (ClassCatalog* registry = RegistryOnStack(stack)) {
                if (toSurface) {
                    result = SetByClassName(surface_, className, KindSurface, *registry);
                } else if (toMotion) {
                    result = SetByClassName(motion_, className, KindPositionModifier, *registry);
                }
            }
        } else if (rest == "Reset") {
            if (toSurface) {
                surface_.Release();
                result = true;
            } else if (toMotion) {
                motion_.Release();
                result = true;
            }
        } else if (toSurface) {
            command = rest;
        }
    } else if (text.StartsWith("Group ")) {
        result = GroupModelsByName(text, children_);
    } else if (text.StartsWith("Ungroup ")) {
        result = UngroupModelByName(text, children_);
    } else {
        command = text;
    }
    if (command == "Subdivide" || command == "Flip Normals" || command == "Weld Vertices") {
        if (!surface_) {
            surface_.ResetNew(new (std::nothrow) Surface());
        }
        if (surface_) {
            Surface& surface = static_cast<Surface&>(*surface_);
            if (command == "Subdivide") {
                result = surface.Subdivide(0, 1);
            } else if (command == "Flip Normals") {
                result = surface.FlipNormals();
            } else {
                result = surface.WeldVertices(0.00001f, 180.0f, 15.0f);
            }
        }
    }
    if (result) {
        RaiseRevision();
    }
    return result;
}

void Model::Subdivide(uint32_t method, uint32_t levels, uint32_t depth)
{
    ForTree(*this, depth, [&](Surface& surface) { surface.Subdivide(method, levels); });
}

void Model::FlipNormals(uint32_t depth)
{
    ForTree(*this, depth, [](Surface& surface) { surface.FlipNormals(); });
}

void Model::CorrectNormals(uint32_t depth)
{
    ForTree(*this, depth, [](Surface& surface) { surface.CorrectNormals(); });
}

void Model::WeldVertices(float tolerance, float mergeAngle, float blendAngle, uint32_t depth)
{
    ForTree(*this, depth, [&](Surface& surface) { surface.WeldVertices(tolerance, mergeAngle, blendAngle); });
}

}  // namespace mireo
