// A template plug-in library of the tests, built once per host module: a
// texture, a material or a light template with one parameter of every type,
// an editor group, and (material and light) texture components.
// GetTemplatePluginState reports what the host did.

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/runtime/LightTemplate.h"
#include "core/runtime/MaterialTemplate.h"
#include "core/runtime/PluginTextureFunctions.h"
#include "core/runtime/TextureTemplate.h"
#include "core/object/BSDF.h"
#include "core/object/TextureEvaluator.h"
#include "tests/plugins/TemplatePluginState.h"

namespace {

TemplatePluginState state;

char* Copy(const char* text)
{
    char* copy = new char[std::strlen(text) + 1];
    std::strcpy(copy, text);
    return copy;
}

// Parameters, in index order, with their template types.
struct ParameterInfo {
    const char* name;
    int32_t type;
};
constexpr ParameterInfo kParameters[] = {
    {"Enabled", mireo::TemplateBoolean}, {"Count", mireo::TemplateInteger}, {"Size", mireo::TemplateReal},
    {"Label", mireo::TemplateString},    {"Path", mireo::TemplateFile},     {"Tint", mireo::TemplateColour},
    {"Refresh", mireo::TemplateTrigger}, {"Data", mireo::TemplatePointer},  {"Odd", 99},
    {"Mode", mireo::TemplateInteger},
};
constexpr int32_t kParameterCount = sizeof kParameters / sizeof kParameters[0];
constexpr int32_t kMode = 9;

// The parameter part of every template of the library.
template <class Base>
class PluginTemplate : public Base {
public:
    PluginTemplate() { ++state.liveObjects; }
    PluginTemplate(const PluginTemplate& other) : Base(other), values_(other.values_) { ++state.liveObjects; }
    ~PluginTemplate() override { --state.liveObjects; }

    void Destroy() override
    {
        ++state.destroyCalls;
        delete this;
    }
    void GetName(char*& out) const override { out = Copy(MIREO_TEMPLATE_PLUGIN_NAME); }
    void GetRevision(char*& out) const override { out = Copy("$Revision: 7 $"); }
    // No description: the host reads an empty text.
    int32_t GetParameterCount() const override { return kParameterCount; }
    void GetParameterName(char*& out, int32_t index) const override
    {
        out = index >= 0 && index < kParameterCount ? Copy(kParameters[index].name) : nullptr;
    }
    void GetParameterHelp(char*& out, int32_t index) const override
    {
        out = index == 2 ? Copy("Pattern size") : nullptr;
    }
    void GetParameterOptions(mireo::TextArray& out, int32_t index) const override
    {
        out = mireo::TextArray();
        if (index == kMode) {
            out.count = 3;
            out.items = new char*[3]{Copy("Flat"), nullptr, Copy("Round")};
        }
    }
    int32_t GetParameterType(int32_t index) const override
    {
        return index >= 0 && index < kParameterCount ? kParameters[index].type : 0;
    }

    bool GetBoolean(int32_t index, bool& out) const override
    {
        out = values_.enabled;
        return index == 0 || index == 6;
    }
    bool GetInteger(int32_t index, int32_t& out) const override
    {
        out = index == kMode ? values_.mode : values_.count;
        return index == 1 || index == kMode;
    }
    bool GetReal(int32_t index, float& out) const override
    {
        out = values_.scale;
        return index == 2;
    }
    bool GetText(int32_t index, char*& out) const override
    {
        // "Path" hands out a text but does not answer.
        out = Copy(index == 3 ? values_.label : "unused");
        return index == 3;
    }
    bool GetColor(int32_t index, float out[3]) const override
    {
        std::memcpy(out, values_.tint, sizeof values_.tint);
        return index == 5;
    }
    bool GetPointer(int32_t index, void*& out) const override
    {
        out = values_.data;
        return index == 7;
    }

    int32_t SetBoolean(int32_t index, bool value) override
    {
        ++state.setCalls;
        state.lastBoolean = value;
        if (index == 0) {
            values_.enabled = value;
        }
        return index == 0 || index == 6;
    }
    int32_t SetInteger(int32_t index, int32_t value) override
    {
        ++state.setCalls;
        (index == kMode ? values_.mode : values_.count) = value;
        return 1;
    }
    int32_t SetReal(int32_t, float value) override
    {
        ++state.setCalls;
        values_.scale = value;
        return 1;
    }
    int32_t SetText(int32_t index, const char* value) override
    {
        ++state.setCalls;
        std::snprintf(state.lastText, sizeof state.lastText, "%s", value != nullptr ? value : "(null)");
        if (index == 3) {
            // The label keeps what fits of the text.
            std::snprintf(values_.label, sizeof values_.label, "%.*s", int(sizeof values_.label - 1), state.lastText);
        }
        return 1;
    }
    int32_t SetColor(int32_t, const float value[3]) override
    {
        ++state.setCalls;
        std::memcpy(values_.tint, value, sizeof values_.tint);
        std::memcpy(state.lastColor, value, sizeof state.lastColor);
        return 1;
    }
    int32_t SetPointer(int32_t, void* value) override
    {
        ++state.setCalls;
        values_.data = value;
        state.lastPointer = value;
        return 1;
    }

    // One group "Pattern": Size, a non-parameter item, nothing, Mode, component 2.
    int32_t GetUiGroupCount() const override { return 1; }
    void GetUiGroupName(char*& out, int32_t group) const override { out = group == 0 ? Copy("Pattern") : nullptr; }
    int32_t GetUiGroupSize(int32_t group) const override { return group == 0 ? 5 : 0; }
    int32_t GetUiItem(int32_t group, int32_t item) const override
    {
        constexpr int32_t kItems[] = {2, 0x10000, -1, kMode, 0x10002};
        return group == 0 && item >= 0 && item < 5 ? kItems[item] : -1;
    }

protected:
    struct Values {
        bool enabled = true;
        int32_t count = 4;
        int32_t mode = 0;
        float scale = 1.5f;
        char label[32] = "wood";
        float tint[3] = {0.25f, 0.5f, 0.75f};
        void* data = nullptr;
    };
    Values values_;
};

// Components: 0 "Diffuse", 1 unnamed, 2 named "Component #7", further unnamed.
void ComponentName(char*& out, uint32_t index)
{
    out = index == 0 ? Copy("Diffuse") : index == 2 ? Copy("Component #7") : nullptr;
}

void RecordTextureCall(int32_t call, const mireo::TextureContext* context)
{
    state.lastTextureCall = call;
    std::memcpy(state.direction, context->direction, sizeof state.direction);
    state.shadingPoint = context->shadingPoint;
    state.hadUV = context->uv != nullptr;
    if (context->uv != nullptr) {
        std::memcpy(state.uv, context->uv, sizeof state.uv);
    }
    std::memcpy(state.point, context->point, sizeof state.point);
    std::memcpy(state.resultBefore, context->result, sizeof state.resultBefore);
    state.evaluator = context->evaluator;
}

// Mode 0: the colour is the texture point; the vector answers it too.
// Mode 1: no vector (the host falls back to the colour). Mode 2: a normal.
class PluginTexture : public PluginTemplate<mireo::TextureTemplate> {
public:
    mireo::ModuleTemplate* Clone() const override { return new PluginTexture(*this); }
    void EvaluateColor(mireo::TextureContext* context) const override
    {
        RecordTextureCall(1, context);
        const mireo::PluginVector3 p = state.functions->GetTexturePoint(context);
        state.functions->SetResult0(context, p.x, p.y, p.z);
    }
    bool EvaluateNormal(mireo::TextureContext* context) const override
    {
        RecordTextureCall(2, context);
        if (values_.mode != 2) {
            return false;
        }
        state.functions->SetResult1(context, 0.0f, 1.0f, 0.0f);
        return true;
    }
    bool EvaluateVector(mireo::TextureContext* context) const override
    {
        RecordTextureCall(3, context);
        if (values_.mode == 1) {
            return false;
        }
        const mireo::PluginVector3 p = state.functions->GetTexturePoint(context);
        state.functions->SetResult2(context, 2.0f * p.x, 2.0f * p.y, 2.0f * p.z);
        return true;
    }
};

void RecordScatter(const mireo::BsdfContext* context)
{
    state.query = context->query;
    state.wo = context->wo;
    state.scatterPoint = context->point;
    state.scatterDirection = context->direction;
    state.scatterResult = context->result;
    state.bsdf = context->bsdf;
}

// Role 2 is component 0, role 4 component 1, role 8 a component it does not
// have; Evaluate writes 0.25 and answers 1.
class PluginMaterial : public PluginTemplate<mireo::MaterialTemplate> {
public:
    PluginMaterial() : count_(state.componentCount) {}
    mireo::ModuleTemplate* Clone() const override { return new PluginMaterial(*this); }
    uint32_t GetComponentCount() const override { return count_; }
    void GetComponentName(char*& out, uint32_t index) const override { ComponentName(out, index); }
    int32_t GetComponentForTexture(uint32_t role) const override
    {
        return role == 2 ? 0 : role == 4 ? 1 : role == 8 ? 99 : -1;
    }
    int32_t Evaluate(mireo::BsdfContext* context) const override
    {
        RecordScatter(context);
        mireo::Ref<mireo::TextureEvaluator> texture;
        context->bsdf->GetTexture(texture, 2);
        state.roleTwoEvaluator = texture.Get();
        context->result->Fill(0.25f);
        return 1;
    }
    int32_t Sample(mireo::BsdfContext* context) const override
    {
        RecordScatter(context);
        context->direction[2] = 1.0f;
        return 2;
    }
    int32_t SampleComponent(int32_t component, mireo::BsdfContext* context) const override
    {
        RecordScatter(context);
        state.sampledComponent = component;
        return 3;
    }
    float Pdf(mireo::BsdfContext* context) const override
    {
        RecordScatter(context);
        return 0.5f;
    }
    float SpecularProbability(mireo::BsdfContext* context) const override
    {
        RecordScatter(context);
        return 0.125f;
    }

private:
    uint32_t count_;
};

class PluginLight : public PluginTemplate<mireo::LightTemplate> {
public:
    PluginLight() : count_(state.componentCount) {}
    mireo::ModuleTemplate* Clone() const override { return new PluginLight(*this); }
    uint32_t GetComponentCount() const override { return count_; }
    void GetComponentName(char*& out, uint32_t index) const override { ComponentName(out, index); }

private:
    uint32_t count_;
};

}  // namespace

extern "C" {

TemplatePluginState* GetTemplatePluginState()
{
    return &state;
}

void* GetPluginNewObject()
{
    return static_cast<mireo::ModuleTemplate*>(new MIREO_TEMPLATE_PLUGIN_CLASS());
}

const char* GetPluginModuleName()
{
    return MIREO_TEMPLATE_PLUGIN_NAME;
}

const char* GetPluginModuleVersion()
{
    return "$Revision: 7 $";
}

const char* GetPluginModuleTemplate()
{
    return MIREO_TEMPLATE_PLUGIN_HOST;
}

void SetPluginTextureFunctions(const mireo::PluginTextureFunctions* functions)
{
    state.functions = functions;
}

}  // extern "C"
