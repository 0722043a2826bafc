#include "scene/MaterialFeatureSwitches.h"

#include "core/object/Variant.h"

namespace mireo {

namespace {

const char* const kPaths[MaterialFeatureSwitches::FeatureCount] = {
    "./Emittance/Enable", "./Medium/Enable", "./Acceptance Modifier/Enable", "./Intersection Modifier/Enable",
    "./Shape Modifier/Enable"};

}  // namespace

int32_t MaterialFeatureSwitches::FindFeature(const String& name)
{
    for (uint32_t i = 0; i < FeatureCount; ++i) {
        if (name == kPaths[i]) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

const char* MaterialFeatureSwitches::PathOf(uint32_t feature)
{
    return feature < FeatureCount ? kPaths[feature] : "";
}

bool MaterialFeatureSwitches::GetParameter(const String& name, Variant& value, ObjectStack*)
{
    const int32_t feature = FindFeature(name);
    if (feature < 0) {
        return false;
    }
    value = Variant::FromBoolean(enabled[feature]);
    return true;
}

bool MaterialFeatureSwitches::SetParameter(const String& name, const Variant& value, ObjectStack*)
{
    const int32_t feature = FindFeature(name);
    if (feature < 0) {
        return false;
    }
    bool on = false;
    if (!value.GetBoolean(on)) {
        on = false;
    }
    enabled[feature] = on;
    return true;
}

Object::UiItemFlags MaterialFeatureSwitches::GetUiItemFlags(uint32_t group, uint32_t entry) const
{
    if (group != 0 || entry >= FeatureCount) {
        return UiItemFlags{};
    }
    return UiItemFlags{entry == IntersectionModifier ? 0u : 65u, 0u};
}

String MaterialFeatureSwitches::GetUiItemName(uint32_t group, uint32_t entry) const
{
    return group == 0 && entry < FeatureCount ? String(kPaths[entry]) : String();
}

}  // namespace mireo
