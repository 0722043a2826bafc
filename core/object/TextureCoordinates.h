#pragma once
// Services of the texture coordinate settings on a projection record: the
// camera of a "Camera Map" projection, bound by name through the scene of
// an object stack.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/String.h"
#include "core/object/TextureProjection.h"

namespace mireo {

class ObjectStack;
class Variant;

struct TextureCoordinates {
    // The coordinate space an evaluator keeps beside its record.
    enum Space : int32_t { Global = 0, Local = 1, UV = 2 };

    // The parameter group of the textures: "Offset X", "Offset Y", "Offset
    // Z", "Scale X", "Scale Y", "Scale Z", "Projection", "UV Channel",
    // "Projection Index" (and "Scale", "Local"). Get and Set answer false for
    // other names and for refused values; nothing changes then.
    static void AppendNames(StringArray& out);
    static bool Get(const TextureProjection& record, int32_t space, const String& name, Variant& value);
    static bool Set(TextureProjection& record, int32_t& space, const String& name, const Variant& value);
    // "Projection": "Global", "Local", "UV"; "Complement": the complement
    // options of the tone adjustments; any other name: none.
    static StringArray GetOptions(const String& name);
    // The channel a text names: 0 for the material slot names and "User #0",
    // 1-7 for "User #1" ... "User #7", otherwise the decimal number at its
    // start (blanks skipped; above 7 gives 0); -1 when it names none.
    static int32_t ParseUVChannelName(const String& text);
    // The names of the current scene's cameras in list order; empty without
    // a scene on the stack.
    static StringArray CameraOptions(ObjectStack* stack);
    // "0" ... "7".
    static StringArray UVChannelOptions();
    // The "Coordinates" editor group of the procedural textures: "Offset
    // X/Y/Z", "Scale", "Scale X/Y/Z" (flag 65), "Projection" and "UV
    // Channel" (live, flag 1, only in the "UV" space; 5 otherwise).
    static constexpr uint32_t kEditorEntryCount = 9;
    static String EditorEntryName(uint32_t entry);
    static uint32_t EditorEntryFlags(uint32_t entry, int32_t space);
    // Bit 0 of the code word: set unless the rotation is 0, the offsets 0
    // and all six scales 1.
    static void UpdateTransformFlag(TextureProjection& record);
    // point := point x scale + offset when the transform flag is set; the
    // scale triple is the one the projection code uses (UV scales for UV).
    static void ApplyTransform(const TextureProjection& record, float point[3]);

    // The offset, scale and rotation of a record, then those of the hit
    // model's entry at its projection index (when present and active), on
    // given coordinates; each record's scale pair is the one its own code
    // uses (the entry's code decides the record's pair when it overrides).
    static void TransformUV(const TextureProjection& record, const TextureProjectionArray* projections, float uv[2]);
    // Turns a tangent-space normal read in texture space back to the axes of
    // the unrotated texture (x and y only; mirrored scales flip them).
    static void TransformTangentNormal(const TextureProjection& record, const TextureProjectionArray* projections,
                                       float& x, float& y);

    // The empty name releases the camera (true). Otherwise the scene's
    // first camera of that name is bound, or, when it has none, a new base
    // camera of that name marked as a placeholder (true). False without a
    // scene on the stack; nothing changes then.
    static bool SetCamera(TextureProjection& record, const String& name, ObjectStack* stack);
    // Replaces a placeholder camera by the scene's camera of its name; false
    // (nothing changed) when the camera is not a placeholder, there is no
    // scene or the scene has no such camera.
    static bool ResolveCamera(TextureProjection& record, ObjectStack* stack);
};

}  // namespace mireo
