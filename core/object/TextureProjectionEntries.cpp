// The per-projection entries shared by the model and the Meta Appearance:
// "Offset X/Y/Z", "Scale X/Y/Z", "Rotation", "Projection", "Camera",
// "Frame" and "Projection Frame".

#include <cstring>

#include "core/object/TextureProjection.h"
#include "core/object/Variant.h"
#include "core/object/TextureCoordinates.h"

namespace mireo {

namespace {

// The axis of "<prefix> X|Y|Z", or -1.
int AxisOf(const String& entry, const char* prefix)
{
    if (!entry.StartsWith(prefix)) {
        return -1;
    }
    const char* rest = entry.GetText() + std::strlen(prefix);
    if (rest[0] != ' ' || rest[1] == '\0' || rest[2] != '\0') {
        return -1;
    }
    return rest[1] >= 'X' && rest[1] <= 'Z' ? rest[1] - 'X' : -1;
}

}  // namespace

bool TextureProjectionArray::ReadEntry(const TextureProjection* record, const String& entry, Variant& value)
{
    static const TextureProjection kDefaultRecord;
    const TextureProjection& r = record != nullptr ? *record : kDefaultRecord;
    if (int axis = AxisOf(entry, "Offset"); axis >= 0) {
        value = Variant::FromReal(r.offset[axis]);
    } else if (int axis = AxisOf(entry, "Scale"); axis >= 0) {
        value = Variant::FromReal(r.spatialScale[axis]);
    } else if (entry == "Rotation") {
        value = Variant::FromReal(r.rotation);
    } else if (entry == "Projection") {
        value = Variant::FromString(String(ProjectionName(r.GetProjectionCode())));
    } else if (entry == "Camera") {
        value = Variant::FromString(r.camera ? r.camera->GetName() : String());
    } else if (entry == "Frame" || entry == "Projection Frame") {
        value = Variant::FromTransform(r.projectionFrame);
    } else {
        return false;
    }
    return true;
}

bool TextureProjectionArray::WriteEntry(uint32_t index, const String& entry, const Variant& value,
                                        ObjectStack* stack)
{
    TextureProjection& r = (*this)[index];
    if (entry.StartsWith("Offset")) {
        const int axis = AxisOf(entry, "Offset");
        if (axis < 0) {
            return false;
        }
        value.GetReal(r.offset[axis]);
        r.UpdateChanged();
        return true;
    }
    if (entry.StartsWith("Scale")) {
        const int axis = AxisOf(entry, "Scale");
        if (axis < 0) {
            return false;
        }
        float scale = r.spatialScale[axis];
        value.GetReal(scale);
        r.spatialScale[axis] = scale;
        r.uvScale[axis] = scale;
        r.UpdateChanged();
        return true;
    }
    if (entry == "Rotation") {
        float degrees = r.rotation;
        value.GetReal(degrees);
        r.SetRotation(degrees);
        r.UpdateChanged();
        return true;
    }
    const bool isText = value.GetTypeCode() == uint32_t(VariantKind::String);
    if (entry == "Projection" && isText) {
        r.SetProjectionCode(uint16_t(ParseProjectionName(value.GetString())));
        return true;
    }
    if (entry == "Camera" && isText) {
        return TextureCoordinates::SetCamera(r, value.GetString(), stack);
    }
    if (entry == "Frame" || entry == "Projection Frame") {
        return SetFrameAt(index, value.GetTransform());
    }
    return false;
}

}  // namespace mireo
