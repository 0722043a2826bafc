#pragma once
// Operations on a material's texture links that the materials share:
// the child name of a link, binding a link's evaluator, filling an empty
// link with a Null Texture, dropping empty textures and cloning linked ones.

#include "core/foundation/String.h"
#include "core/object/ObjectRef.h"
#include "core/object/Ref.h"
#include "core/object/TextureEvaluator.h"

namespace mireo {

class ObjectStack;
class Variant;

namespace material_links {

// The link's path followed by the linked object's name ("Object" for an
// empty link).
String ChildName(const char* path, const ObjectRef& link);

// True for an empty reference or a texture.
bool AcceptsTexture(const ObjectRef& texture);

// The link takes the texture (or is emptied) and the field its evaluator.
void Set(ObjectRef& link, Ref<TextureEvaluator>& field, const ObjectRef& texture);

// As Set, but the field binds the texture's own evaluator.
void SetEmbedded(ObjectRef& link, Ref<TextureEvaluator>& field, const ObjectRef& texture);

// An empty link receives a new Null Texture.
void EnsureNullTexture(ObjectRef& link);

// Fills an empty link with a Null Texture, binds the evaluator and lets the
// texture rebuild what it derives from its own links.
void Rebuild(ObjectRef& link, Ref<TextureEvaluator>& field);

// Fills an empty link with a Null Texture, then empties link and field when
// the texture reports itself empty.
void Simplify(ObjectRef& link, Ref<TextureEvaluator>& field);

// Replaces a shared linked texture by a clone of it (a Null Texture when
// the texture makes no clone) and binds the clone's evaluator.
void CloneLinked(ObjectRef& link, Ref<TextureEvaluator>& field);

// The legacy path that the coat materials read as "./Reflectance 0/".
inline constexpr const char* kLegacyReflectancePath = "./Reflectance/";

// What a link set through the legacy path does to the grazing-angle link:
// without a normal-incidence colour the grazing link is emptied too; with
// one and an empty grazing link, that link gets white. The field takes a
// copy of the evaluator (as Set does), or with embedded the texture's own.
void FollowLegacyReflectance(bool hasNormalColour, ObjectRef& grazingLink, Ref<TextureEvaluator>& grazingField,
                             bool embedded = false);

// Parameter values as the material setters take them: a real that does
// not convert is 0, a flag that does not convert is off.
float RealOf(const Variant& value);
uint8_t FlagOf(const Variant& value);

// The "./Micro Roughness/" parameters: "Enable", "Width (um)" and
// "Height (um)" (for reading also the short names without units). False,
// and nothing changed, for any other name under that path.
bool GetMicroRoughness(const String& name, uint8_t enabled, float width, float height, Variant& value);
bool SetMicroRoughness(const String& name, const Variant& value, uint8_t& enabled, float& width, float& height);

// The linker commands of every link, each behind its link's path.
StringArray LinkerCommandNames(const ObjectRef* links, const char* const* paths, uint32_t count,
                               ObjectStack* stack);

}  // namespace material_links

}  // namespace mireo

namespace mireo {

// What a material answers about its bump map (MaterialObject::FillRecord2).
struct BumpMapRecord {
    const ObjectRef* link = nullptr;
    float strength = 1.0f;
    uint8_t normalMapping = 0;
};

}  // namespace mireo
