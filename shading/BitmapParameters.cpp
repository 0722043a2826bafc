#include "shading/BitmapParameters.h"

#include <cmath>
#include <cstdio>

#include "core/object/Object.h"
#include "core/object/ParameterPath.h"
#include "core/object/Variant.h"
#include "shading/BitmapEvaluator.h"
#include "shading/BitmapSource.h"
#include "shading/CompoundEvaluator.h"
#include "shading/ConstantEvaluator.h"
#include "core/object/TextureCoordinates.h"
#include "shading/WeightedEvaluator.h"

namespace mireo {

namespace {

constexpr const char* kBitmapNames[] = {
    "Filename",    "Projection", "Camera",           "Offset X",      "Offset Y",
    "Spatial Scale X", "Spatial Scale Y", "UV Scale X", "UV Scale Y", "Rotation",
    "Projection Index", "Interpolation", "Alpha Channel", "Repeat",      "UV Channel"};
constexpr const char* kInterpolationNames[] = {"None", "Bilinear", "Trilinear"};
constexpr const char* kNoBitmap = "[No Bitmap]";

float RealOf(const Variant& value)
{
    float number = 0.0f;
    return value.GetReal(number) ? number : 0.0f;
}

bool IsLayered(uint32_t type)
{
    return type == WeightedEvaluator::kEvaluatorType || type == 26 || type == 27;
}

// X (0) or Y (1) for a name of the form prefix + "X"/"Y", else -1.
int32_t AxisOf(const String& name, const char* prefix)
{
    const String head(prefix);
    if (!name.StartsWith(prefix) || name.Length() != head.Length() + 1) {
        return -1;
    }
    const char axis = name[name.Length() - 1];
    return axis == 'X' ? 0 : (axis == 'Y' ? 1 : -1);
}

// The layer index of "./Texture-i/rest", or -1.
int32_t LayerIndexOf(const String& path, uint32_t layerCount)
{
    const String segment = PathFirstSegment(path);
    unsigned index = 0;
    char tail = 0;
    if (segment.IsEmpty() || std::sscanf(segment.GetText(), "Texture-%u%c", &index, &tail) != 1) {
        return -1;
    }
    return index < layerCount ? int32_t(index) : -1;
}

bool GetBitmap(BitmapEvaluator& e, const String& name, Variant& value)
{
    TextureProjection& r = e.coordinates;
    const bool uvKind = (r.GetProjectionCode() & 0xFF) == 1;
    if (name.EqualsExact("Filename")) {
        if (e.entry) {
            e.entry->inUse = 1;
            value = Variant::FromFile(e.entry->name);
        } else {
            value = Variant::FromFile(String());
        }
    } else if (name.EqualsExact("Projection")) {
        value = Variant::FromText(ProjectionName(r.GetProjectionCode()));
    } else if (name.EqualsExact("Camera")) {
        value = Variant::FromString(r.camera ? r.camera->GetName() : String());
    } else if (const int32_t axis = AxisOf(name, "Offset "); axis >= 0) {
        value = Variant::FromReal(r.offset[axis]);
    } else if (const int32_t axis = AxisOf(name, "Scale "); axis >= 0) {
        value = Variant::FromReal(uvKind ? r.uvScale[axis] : r.spatialScale[axis]);
    } else if (const int32_t axis = AxisOf(name, "Spatial Scale "); axis >= 0) {
        value = Variant::FromReal(r.spatialScale[axis]);
    } else if (const int32_t axis = AxisOf(name, "Spatial Size "); axis >= 0) {
        value = Variant::FromReal(1.0f / r.spatialScale[axis]);
    } else if (const int32_t axis = AxisOf(name, "UV Scale "); axis >= 0) {
        value = Variant::FromReal(r.uvScale[axis]);
    } else if (name.EqualsExact("Rotation")) {
        value = Variant::FromReal(r.rotation);
    } else if (name.EqualsExact("Projection Index")) {
        value = Variant::FromInteger(r.projectionIndex);
    } else if (name.EqualsExact("Interpolation")) {
        if (e.interpolation > BitmapEvaluator::kTrilinear) {
            return false;
        }
        value = Variant::FromText(kInterpolationNames[e.interpolation]);
    } else if (name.EqualsExact("Alpha Channel")) {
        value = Variant::FromBoolean(e.useGrey != 0);
    } else if (name.EqualsExact("Repeat")) {
        value = Variant::FromBoolean(e.repeat != 0);
    } else if (name.EqualsExact("UV Channel")) {
        value = Variant::FromInteger(r.uvChannel);
    } else {
        return false;
    }
    return true;
}

bool SetFilename(BitmapEvaluator& e, const Variant& value, ObjectStack* stack)
{
    const String& file = value.GetKind() == VariantKind::File || value.GetKind() == VariantKind::String
                             ? value.GetFileName()
                             : String();
    if (file.IsEmpty() || file.EqualsExact(kNoBitmap)) {
        e.entry.Release();
        return true;
    }
    BitmapSource* source = BitmapSource::OnStack(stack);
    if (source == nullptr) {
        return false;
    }
    Ref<BitmapEntry> image = source->RetrieveBitmap(file, -1, -1);
    if (!image) {
        return false;
    }
    e.entry = image;
    return true;
}

bool SetBitmap(BitmapEvaluator& e, const String& name, const Variant& value, ObjectStack* stack)
{
    TextureProjection& r = e.coordinates;
    const bool uvKind = (r.GetProjectionCode() & 0xFF) == 1;
    if (name.EqualsExact("Filename")) {
        return SetFilename(e, value, stack);
    }
    if (name.EqualsExact("Projection")) {
        if (value.GetKind() != VariantKind::String) {
            return false;
        }
        r.SetProjectionCode(uint16_t(ParseProjectionName(value.GetString())));
        return true;
    }
    if (name.EqualsExact("Camera")) {
        return value.GetKind() == VariantKind::String &&
               TextureCoordinates::SetCamera(r, value.GetString(), stack);
    }
    if (name.EqualsExact("Interpolation")) {
        if (value.GetKind() != VariantKind::String) {
            return false;
        }
        for (uint32_t i = 0; i < 3; ++i) {
            if (value.GetString().EqualsExact(kInterpolationNames[i])) {
                e.interpolation = i;
                return true;
            }
        }
        return false;
    }
    if (name.EqualsExact("Smooth")) {
        e.interpolation = BitmapEvaluator::kTrilinear;
        return true;
    }
    if (name.EqualsExact("Alpha Channel") || name.EqualsExact("Repeat")) {
        bool flag = false;
        value.GetBoolean(flag);
        (name.EqualsExact("Repeat") ? e.repeat : e.useGrey) = flag ? 1 : 0;
        return true;
    }
    if (name.EqualsExact("Projection Index")) {
        int32_t index = 0;
        r.projectionIndex = value.GetInteger(index) ? index : 0;
        return true;
    }
    if (name.EqualsExact("UV Channel")) {
        if (value.GetKind() == VariantKind::Integer) {
            r.uvChannel = uint16_t(value.IntegerValue());
            return true;
        }
        if (value.GetKind() != VariantKind::String) {
            return false;
        }
        const int32_t channel = TextureCoordinates::ParseUVChannelName(value.GetString());
        if (channel < 0) {
            return false;
        }
        r.uvChannel = uint16_t(channel);
        return true;
    }
    if (name.EqualsExact("Bitmap")) {
        if (value.GetKind() != VariantKind::DataPointer || value.GetDataPointer() == nullptr) {
            return false;
        }
        auto* evaluator = static_cast<TextureEvaluator*>(value.GetDataPointer());
        if (evaluator->GetEvaluatorType() != BitmapEvaluator::kEvaluatorType) {
            return false;
        }
        BitmapParameters::CopyFrom(e, *static_cast<BitmapEvaluator*>(evaluator));
        return true;
    }
    // The transform settings: the flag follows every change.
    const float number = RealOf(value);
    if (const int32_t axis = AxisOf(name, "Offset "); axis >= 0) {
        r.offset[axis] = number;
    } else if (const int32_t axis = AxisOf(name, "Scale "); axis >= 0) {
        (uvKind ? r.uvScale : r.spatialScale)[axis] = number;
    } else if (const int32_t axis = AxisOf(name, "Spatial Scale "); axis >= 0) {
        r.spatialScale[axis] = number;
    } else if (const int32_t axis = AxisOf(name, "Spatial Size "); axis >= 0) {
        r.spatialScale[axis] = 1.0f / (number == 0.0f ? 1e-07f : number);
    } else if (const int32_t axis = AxisOf(name, "UV Scale "); axis >= 0) {
        r.uvScale[axis] = number;
    } else if (name.EqualsExact("Rotation")) {
        r.SetRotation(number);
    } else {
        return false;
    }
    TextureCoordinates::UpdateTransformFlag(r);
    return true;
}

}  // namespace

void BitmapParameters::AppendNames(const TextureEvaluator& evaluator, StringArray& out)
{
    const uint32_t type = evaluator.GetEvaluatorType();
    if (type == ConstantEvaluator::kEvaluatorType) {
        out.Append(String("Color"));
    } else if (type == BitmapEvaluator::kEvaluatorType) {
        for (const char* name : kBitmapNames) out.Append(String(name));
    } else if (IsLayered(type)) {
        const auto& compound = static_cast<const CompoundEvaluator&>(evaluator);
        for (uint32_t i = 0; i < compound.ChildCount(); ++i) {
            char prefix[32];
            std::snprintf(prefix, sizeof prefix, "Texture-%u/", i);
            if (compound.children[i]) {
                StringArray layer;
                AppendNames(*compound.children[i], layer);
                for (const String& name : layer) out.Append(String(prefix) + name);
            }
            if (type == WeightedEvaluator::kEvaluatorType) {
                out.Append(String(prefix) + "Weight");
            }
        }
    }
}

bool BitmapParameters::Get(TextureEvaluator& evaluator, const String& name, Variant& value, ObjectStack* stack)
{
    const uint32_t type = evaluator.GetEvaluatorType();
    if (type == ConstantEvaluator::kEvaluatorType) {
        if (!name.EqualsExact("Color")) {
            return false;
        }
        const float* rgb = static_cast<const ConstantEvaluator&>(evaluator).Rgb();
        value = Variant::FromRgb(rgb[0], rgb[1], rgb[2]);
        return true;
    }
    if (type == BitmapEvaluator::kEvaluatorType) {
        return GetBitmap(static_cast<BitmapEvaluator&>(evaluator), name, value);
    }
    if (!IsLayered(type)) {
        return false;
    }
    auto& compound = static_cast<CompoundEvaluator&>(evaluator);
    const int32_t layer = LayerIndexOf(name, compound.ChildCount());
    if (layer < 0) {
        return false;
    }
    const String rest = PathRest(name);
    if (type == WeightedEvaluator::kEvaluatorType && rest.EqualsExact("Weight")) {
        value = Variant::FromReal(static_cast<WeightedEvaluator&>(compound).Weight(uint32_t(layer)));
        return true;
    }
    TextureEvaluator* child = compound.children[uint32_t(layer)].Get();
    return child != nullptr && Get(*child, rest, value, stack);
}

bool BitmapParameters::Set(TextureEvaluator& evaluator, const String& name, const Variant& value,
                           ObjectStack* stack)
{
    const uint32_t type = evaluator.GetEvaluatorType();
    if (type == ConstantEvaluator::kEvaluatorType) {
        if (!name.EqualsExact("Color") || value.GetKind() != VariantKind::Rgb) {
            return false;
        }
        const RgbColor rgb = value.GetRgb();
        static_cast<ConstantEvaluator&>(evaluator).SetColor(rgb.red, rgb.green, rgb.blue);
        return true;
    }
    if (type == BitmapEvaluator::kEvaluatorType) {
        return SetBitmap(static_cast<BitmapEvaluator&>(evaluator), name, value, stack);
    }
    if (!IsLayered(type)) {
        return false;
    }
    auto& compound = static_cast<CompoundEvaluator&>(evaluator);
    const int32_t layer = LayerIndexOf(name, compound.ChildCount());
    if (layer < 0) {
        return false;
    }
    const String rest = PathRest(name);
    if (type == WeightedEvaluator::kEvaluatorType && rest.EqualsExact("Weight")) {
        auto& weighted = static_cast<WeightedEvaluator&>(compound);
        while (weighted.weights.Count() <= uint32_t(layer)) {
            if (!weighted.weights.Append(0.0f)) return false;
        }
        weighted.weights[uint32_t(layer)] = RealOf(value);
        return true;
    }
    EvaluatorRef& slot = compound.children[uint32_t(layer)];
    if (!slot) {
        // An empty layer gets an empty evaluator, which has no parameters.
        auto* empty = new (std::nothrow) TextureEvaluator();
        if (empty == nullptr) {
            return false;
        }
        slot.ResetNew(empty);
    }
    return Set(*slot, rest, value, stack);
}

void BitmapParameters::CopyFrom(BitmapEvaluator& target, const BitmapEvaluator& source)
{
    if (&target == &source) {
        return;
    }
    target.entry = source.entry;
    target.coordinates = source.coordinates;
    target.adjustments = source.adjustments;
    target.interpolation = source.interpolation;
    target.useGrey = source.useGrey;
    target.repeat = source.repeat;
}

bool BitmapParameters::ResolveCamera(BitmapEvaluator& evaluator, ObjectStack* stack)
{
    return TextureCoordinates::ResolveCamera(evaluator.coordinates, stack);
}

}  // namespace mireo
