// The texture projection parameters of a model: "Projection Count",
// "Texture Coordinates" and the per-projection entries, addressed as
// "./Projection #<k>/<entry>" or, without the prefix, projection 0 for reads
// and every projection for writes.

#include <cstring>

#include "core/object/Model.h"
#include "core/object/ParameterPath.h"
#include "core/object/Variant.h"
#include "shading/TextureCoordinates.h"

namespace mireo {

namespace {

constexpr const char kProjectionPrefix[] = "./Projection #";
constexpr uint32_t kProjectionPrefixLength = sizeof(kProjectionPrefix) - 1;

constexpr const char* kEntryNames[] = {"Offset X", "Offset Y", "Offset Z", "Scale X", "Scale Y",
                                       "Scale Z",  "Rotation", "Projection", "Camera", "Frame"};

// The unsigned decimal number after the prefix; false when there is none
// or it does not fit.
bool ReadProjectionIndex(const String& name, uint32_t& index)
{
    const char* p = name.GetText() + kProjectionPrefixLength;
    uint64_t value = 0;
    bool any = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + uint64_t(*p - '0');
        if (value > 0xFFFFFFFFull) {
            return false;
        }
        any = true;
    }
    index = uint32_t(value);
    return any;
}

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

// Reads one entry of a record (the defaults when the record is null);
// false for an unknown entry name.
bool ReadEntry(const TextureProjection* record, const String& entry, Variant& value)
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

// Writes one entry of projection index; the array holds it already.
bool WriteEntry(TextureProjectionArray& array, uint32_t index, const String& entry, const Variant& value,
                ObjectStack* stack)
{
    TextureProjection& r = array[index];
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
        return array.SetFrameAt(index, value.GetTransform());
    }
    return false;
}

}  // namespace

bool Model::IsProjectionParameterName(const String& name)
{
    return name == "Projection Count" || name == "Texture Coordinates" || name.StartsWith(kProjectionPrefix) ||
           name.StartsWith("Offset") || name.StartsWith("Scale") || name == "Rotation" || name == "Projection" ||
           name == "Camera" || name == "Projection Frame";
}

bool Model::EnsureProjections()
{
    if (projections_ == nullptr) {
        projections_ = TextureProjectionArray::NewDefault();
    }
    return projections_ != nullptr;
}

bool Model::GetProjectionParameter(const String& name, Variant& value) const
{
    if (name == "Projection Count") {
        value = Variant::FromInteger(int32_t(projections_ != nullptr ? projections_->Count() : 0));
        return true;
    }
    if (name == "Texture Coordinates") {
        return false;
    }
    uint32_t index = 0;
    String entry = name;
    if (name.StartsWith(kProjectionPrefix)) {
        if (!ReadProjectionIndex(name, index)) {
            index = 0xFFFFFFFFu;
        }
        entry = PathRest(name);
    }
    const bool held = projections_ != nullptr && index < projections_->Count();
    return ReadEntry(held ? &(*projections_)[index] : nullptr, entry, value);
}

bool Model::SetProjectionParameter(const String& name, const Variant& value, ObjectStack* stack)
{
    if (name == "Projection Count") {
        int32_t count = 0;
        value.GetInteger(count);
        if (count < 0 || uint32_t(count) > TextureProjectionArray::kMaxProjections) {
            return false;
        }
        if (count == 0) {
            SetProjections(nullptr);
            return true;
        }
        if (!EnsureProjections()) {
            return false;
        }
        if (projections_->Capacity() < uint32_t(count)) {
            projections_->SetCapacity(uint32_t(count), projections_->Count());
            if (projections_->Capacity() < uint32_t(count)) {
                return false;
            }
        }
        projections_->SetCount(uint32_t(count));
        return true;
    }
    if (name == "Texture Coordinates") {
        bool on = false;
        value.GetBoolean(on);
        if (!on) {
            SetProjections(nullptr);
            return true;
        }
        return EnsureProjections();
    }
    if (name.StartsWith(kProjectionPrefix)) {
        uint32_t index = 0;
        if (!ReadProjectionIndex(name, index) || index >= TextureProjectionArray::kMaxProjections) {
            return false;
        }
        if (!EnsureProjections() || projections_->At(index) == nullptr) {
            return false;
        }
        return WriteEntry(*projections_, index, PathRest(name), value, stack);
    }
    if (!EnsureProjections()) {
        return false;
    }
    bool taken = false;
    for (uint32_t k = 0; k < projections_->Count(); ++k) {
        taken = WriteEntry(*projections_, k, name, value, stack) || taken;
    }
    return taken;
}

void Model::AppendProjectionParameterNames(StringArray& names) const
{
    if (projections_ == nullptr || !projections_->NeedsSaving()) {
        return;
    }
    for (uint32_t k = 0; k < projections_->Count(); ++k) {
        String head(kProjectionPrefix);
        head.AppendUnsigned(k).AppendText("/");
        for (const char* entry : kEntryNames) {
            String full = head;
            full.AppendText(entry);
            names.Append(full);
        }
    }
}

void Model::ResolveProjectionCameras(ObjectStack* stack)
{
    if (projections_ == nullptr) {
        return;
    }
    for (TextureProjection& record : *projections_) {
        if (record.camera) {
            TextureCoordinates::ResolveCamera(record, stack);
        }
    }
}

}  // namespace mireo
