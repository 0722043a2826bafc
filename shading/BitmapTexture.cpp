#include "shading/BitmapTexture.h"

#include <new>

#include "core/object/ObjectStack.h"
#include "core/object/ShadingPoint.h"
#include "core/object/TextureCoordinates.h"
#include "core/object/Variant.h"
#include "core/object/VariantKind.h"
#include "shading/BitmapParameters.h"
#include "shading/StandaloneEvaluator.h"

namespace mireo {

namespace {

struct UiEntry {
    const char* name;
    uint32_t flags;
};

// Editor groups 0 and 1; flags 0 here are decided by the projection.
constexpr UiEntry kOptionEntries[] = {{"Filename", 1},      {"Projection", 1}, {"UV Channel", 0}, {"Camera", 0},
                                      {"Channel", 1},       {"Interpolation", 1}, {"Repeat", 1}};
constexpr UiEntry kCoordinateEntries[] = {{"Offset X", 1},     {"Offset Y", 1},     {"Spatial Size", 65},
                                          {"Spatial Size X", 65}, {"Spatial Size Y", 65}, {"UV Scale", 65},
                                          {"UV Scale X", 65},   {"UV Scale Y", 65},   {"Rotation", 1}};
constexpr uint32_t kOptionCount = sizeof kOptionEntries / sizeof kOptionEntries[0];
constexpr uint32_t kCoordinateCount = sizeof kCoordinateEntries / sizeof kCoordinateEntries[0];
constexpr uint32_t kAdjustmentCount = 11;
constexpr uint32_t kLiveEntry = 0x4000;

// Shorthand names and the component names they stand for.
struct Shorthand {
    const char* name;
    const char* x;
    const char* y;
};
constexpr Shorthand kShorthands[] = {{"Scale", "Scale X", "Scale Y"},
                                     {"Spatial Scale", "Spatial Scale X", "Spatial Scale Y"},
                                     {"Spatial Size", "Spatial Size X", "Spatial Size Y"},
                                     {"UV Scale", "UV Scale X", "UV Scale Y"}};

const Shorthand* FindShorthand(const String& name)
{
    for (const Shorthand& s : kShorthands) {
        if (name.EqualsExact(s.name)) {
            return &s;
        }
    }
    return nullptr;
}

StringArray Words(std::initializer_list<const char*> words)
{
    StringArray out;
    for (const char* word : words) out.Append(String(word));
    return out;
}

}  // namespace

BitmapTexture::BitmapTexture()
{
    evaluator_.coordinates.SetProjectionCode(ShadingPoint::kProjectionUV);
    evaluator_.interpolation = BitmapEvaluator::kTrilinear;
}

BitmapTexture::~BitmapTexture() = default;

String BitmapTexture::GetClassName() const { return String(kClassName); }
String BitmapTexture::GetRevision() const { return String(kRevision); }

void BitmapTexture::Resolve(ObjectStack* stack)
{
    BitmapParameters::ResolveCamera(evaluator_, stack);
    TextureObject::Resolve(stack);
}

void BitmapTexture::Clone(ObjectRef& out) const
{
    out.Release();
    if (auto* copy = new (std::nothrow) BitmapTexture(*this)) {
        out.InitNew(copy);
    }
}

String BitmapTexture::GetLinkName(uint32_t index) const { return index == 0 ? String("Camera") : String(); }

const ObjectRef* BitmapTexture::GetLinkSlotConst(uint32_t index) const
{
    return index == 0 ? &evaluator_.coordinates.camera : nullptr;
}

ObjectRef* BitmapTexture::GetLinkSlot(uint32_t index) { return index == 0 ? &evaluator_.coordinates.camera : nullptr; }

StringArray BitmapTexture::GetParameterNames(ObjectStack*)
{
    StringArray names;
    BitmapParameters::AppendNames(evaluator_, names);
    TextureAdjustments::AppendNames(names);
    return names;
}

bool BitmapTexture::GetParameter(const String& name, Variant& value, ObjectStack* stack)
{
    if (const Shorthand* shorthand = FindShorthand(name)) {
        return BitmapParameters::Get(evaluator_, String(shorthand->x), value, stack);
    }
    if (name.EqualsExact("Channel")) {
        value = Variant::FromText(evaluator_.useGrey != 0 ? "Alpha" : "RGB");
        return true;
    }
    if (name.EqualsExact("Alpha Access")) {
        const BitmapEntry* entry = evaluator_.entry.Get();
        value = Variant::FromBoolean(entry != nullptr && entry->grey && entry->grey->image.HasPixels());
        return true;
    }
    if (BitmapParameters::Get(evaluator_, name, value, stack)) {
        return true;
    }
    return evaluator_.adjustments.Get(name, value);
}

bool BitmapTexture::SetParameter(const String& name, const Variant& value, ObjectStack* stack)
{
    if (const Shorthand* shorthand = FindShorthand(name)) {
        return BitmapParameters::Set(evaluator_, String(shorthand->x), value, stack) &&
               BitmapParameters::Set(evaluator_, String(shorthand->y), value, stack);
    }
    if (name.EqualsExact("Channel") && value.GetKind() == VariantKind::String) {
        const String& word = value.GetString();
        if (word.EqualsExact("RGB") || word.EqualsExact("Alpha")) {
            evaluator_.useGrey = word.EqualsExact("Alpha") ? 1 : 0;
            return true;
        }
        return false;
    }
    if (BitmapParameters::Set(evaluator_, name, value, stack)) {
        return true;
    }
    return evaluator_.adjustments.Set(name, value);
}

StringArray BitmapTexture::GetParameterOptions(const String& name, ObjectStack* stack)
{
    if (name.EqualsExact("Projection")) {
        return ProjectionOptions(false);
    }
    if (name.EqualsExact("Channel")) {
        return Words({"RGB", "Alpha"});
    }
    if (name.EqualsExact("UV Channel")) {
        return TextureCoordinates::UVChannelOptions();
    }
    if (name.EqualsExact("Camera")) {
        return TextureCoordinates::CameraOptions(stack);
    }
    if (name.EqualsExact("Interpolation")) {
        return Words({"None", "Bilinear", "Trilinear"});
    }
    return TextureCoordinates::GetOptions(name);
}

bool BitmapTexture::GetParameterRange(const String& name, float& minimum, float& maximum, float& step, ObjectStack*)
{
    return TextureAdjustments::GetRange(name, minimum, maximum, step);
}

String BitmapTexture::GetUiGroupName(uint32_t group) const
{
    switch (group) {
    case 0: return String("Bitmap Options");
    case 1: return String("Coordinates");
    case 2: return String("Tone Mapping");
    default: return String();
    }
}

uint32_t BitmapTexture::GetUiGroupSize(uint32_t group) const
{
    switch (group) {
    case 0: return kOptionCount;
    case 1: return kCoordinateCount;
    case 2: return kAdjustmentCount;
    default: return 0;
    }
}

String BitmapTexture::GetUiItemName(uint32_t group, uint32_t entry) const
{
    if (entry >= GetUiGroupSize(group)) {
        return String();
    }
    switch (group) {
    case 0: return String(kOptionEntries[entry].name);
    case 1: return String(kCoordinateEntries[entry].name);
    default: return TextureAdjustments::NameAt(entry);
    }
}

Object::UiItemFlags BitmapTexture::GetUiItemFlags(uint32_t group, uint32_t entry) const
{
    if (entry >= GetUiGroupSize(group)) {
        return UiItemFlags{};
    }
    if (group == 2) {
        return UiItemFlags{TextureAdjustments::DisplayFlags(entry), 0};
    }
    const UiEntry& item = group == 0 ? kOptionEntries[entry] : kCoordinateEntries[entry];
    if (item.flags != 0) {
        return UiItemFlags{item.flags, kLiveEntry};
    }
    // "UV Channel" lives with the "UV" projection, "Camera" with "Camera Map".
    const uint32_t projection = evaluator_.coordinates.GetProjectionCode();
    const uint32_t wanted = entry == 2 ? ShadingPoint::kProjectionUV : ShadingPoint::kProjectionCameraMap;
    return projection == wanted ? UiItemFlags{1, kLiveEntry} : UiItemFlags{5, 0};
}

const TextureEvaluator* BitmapTexture::GetEvaluatorConst() const { return &evaluator_; }
TextureEvaluator* BitmapTexture::GetEvaluator() { return &evaluator_; }

bool BitmapTexture::SetFromEvaluator(const TextureEvaluator& evaluator)
{
    const auto* source = dynamic_cast<const BitmapEvaluator*>(&evaluator);
    if (source == nullptr || evaluator.GetEvaluatorType() != BitmapEvaluator::kEvaluatorType) {
        return false;
    }
    BitmapParameters::CopyFrom(evaluator_, *source);
    return true;
}

TextureEvaluator* BitmapTexture::CreateEvaluator() const
{
    return StandaloneCopy(evaluator_);
}

void BitmapTexture::SetFileName(const String& fileName)
{
    if (fileName.IsEmpty()) {
        evaluator_.entry.Release();
        return;
    }
    Ref<BitmapEntry> entry = MakeRef<BitmapEntry>();
    entry->name.Assign(fileName);
    entry->file.Assign(fileName);
    evaluator_.entry = entry;
}

String BitmapTexture::GetFileName(TextureObject* texture, Object* kernel)
{
    if (texture == nullptr) {
        return String();
    }
    Variant value;
    ObjectStack stack(kernel);
    if (!texture->GetParameter(String("Filename"), value, &stack)) {
        return String();
    }
    const uint32_t kind = value.GetTypeCode();
    if (kind != uint32_t(VariantKind::File) && kind != uint32_t(VariantKind::String)) {
        return String();
    }
    return value.GetFileName();
}

}  // namespace mireo
