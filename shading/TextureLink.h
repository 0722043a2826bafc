#pragma once
// The "./Texture/" link that the texture-linked surface modifiers (bump,
// normal, clip and displacement mapping) share: one child slot holding a
// texture object, with its child, message and clone behaviour, and the
// conversion of their Real parameters.

#include "core/foundation/Array.h"
#include "core/foundation/String.h"
#include "core/object/ObjectRef.h"

namespace mireo {

class Object;
class ObjectStack;
class TextureEvaluator;
class Variant;

inline constexpr const char* kTextureLinkPath = "./Texture/";

// "./Texture/" followed by the name of the linked texture ("Null Texture"
// for an empty link).
String TextureLinkChildName(const ObjectRef& link);
// Takes a texture (or null, which empties the link) under a name beginning
// with "./Texture/"; null for another name or a non-texture.
ObjectRef* SetTextureLinkByName(ObjectRef& link, const String& name, const ObjectRef& reference);
// The link of a clone: a clone of the linked texture, empty when the link
// was empty or holds a plain object.
void CloneTextureLink(const ObjectRef& source, ObjectRef& target);
// The linker commands of the link under "./Texture/", with the owner on the stack.
StringArray TextureLinkMessageNames(Object& owner, const ObjectRef& link, ObjectStack* stack);
// Runs a "./Texture/..." linker command; false for any other text.
bool TextureLinkMessage(Object& owner, ObjectRef& link, const String& text, ObjectStack* stack);
// The linked texture's evaluator; null for an empty link, a plain texture
// base or a texture without evaluator.
TextureEvaluator* TextureLinkEvaluator(const ObjectRef& link);
// Null, or the evaluator when it varies over the surface.
TextureEvaluator* VaryingTextureLinkEvaluator(const ObjectRef& link);
// Boolean 1 or 0, Integer, Real, String read as "%lf" (0 when it reads no
// number), a one-element Matrix; 0 for anything else.
float ModifierRealFromVariant(const Variant& value);

}  // namespace mireo
