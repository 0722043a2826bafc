// The texture projection parameters of a model: "Projection Count",
// "Texture Coordinates" and the per-projection entries, addressed as
// "./Projection #<k>/<entry>" or, without the prefix, projection 0 for reads
// and every projection for writes.

#include "core/object/Model.h"
#include "core/object/ParameterPath.h"
#include "core/object/Variant.h"
#include "core/object/TextureCoordinates.h"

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
    return TextureProjectionArray::ReadEntry(held ? &(*projections_)[index] : nullptr, entry, value);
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
        return projections_->WriteEntry(index, PathRest(name), value, stack);
    }
    if (!EnsureProjections()) {
        return false;
    }
    bool taken = false;
    for (uint32_t k = 0; k < projections_->Count(); ++k) {
        taken = projections_->WriteEntry(k, name, value, stack) || taken;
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
