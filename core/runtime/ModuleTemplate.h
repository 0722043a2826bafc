#pragma once
// The template object interface of template plug-ins, and its default
// implementation (an empty template). A template plug-in returns an object
// of a class derived from one of the extensions of this interface from
// GetPluginNewObject; a host template module wraps it.
//
// Texts that an operation hands out through a char* out-parameter (null for
// none) belong to the template object's code: the host gives them back with
// FreeText or FreeTextArray and never frees them itself.

#include <cstdint>
#include <cstring>

namespace mireo {

// A list of texts handed out by a template object.
struct TextArray {
    int32_t count = 0;
    char** items = nullptr;
};

// What GetParameterType answers.
enum TemplateParameterType : int32_t {
    TemplateNone = 0,
    TemplateBoolean = 1,
    TemplateInteger = 2,
    TemplateReal = 3,
    TemplateString = 4,
    TemplateFile = 5,
    TemplateColour = 6,
    TemplateTrigger = 7,
    TemplatePointer = 8,
};

// GetUiItem marks an item that is no parameter with this bit.
inline constexpr int32_t kTemplateUiNonParameter = 0x10000;

class ModuleTemplate {
public:
    ModuleTemplate() = default;
    ModuleTemplate(const ModuleTemplate&) = default;
    ModuleTemplate& operator=(const ModuleTemplate&) = default;
    virtual ~ModuleTemplate() = default;

    // A new template object, independent of this one.
    virtual ModuleTemplate* Clone() const { return new ModuleTemplate(); }
    virtual void GetName(char*& out) const { out = nullptr; }
    virtual void GetRevision(char*& out) const { out = nullptr; }
    virtual void GetDescription(char*& out) const { out = nullptr; }

    // Parameters, by index from 0 to the count minus 1.
    virtual int32_t GetParameterCount() const { return 0; }
    virtual void GetParameterName(char*& out, int32_t index) const
    {
        (void)index;
        out = nullptr;
    }
    // The choices of an enumerated parameter.
    virtual void GetParameterOptions(TextArray& out, int32_t index) const
    {
        (void)index;
        out = TextArray();
    }
    virtual void GetParameterHelp(char*& out, int32_t index) const
    {
        (void)index;
        out = nullptr;
    }
    virtual int32_t GetParameterType(int32_t index) const
    {
        (void)index;
        return TemplateNone;
    }

    // Getters: true when the parameter answered.
    virtual bool GetPointer(int32_t index, void*& out) const
    {
        (void)index;
        (void)out;
        return false;
    }
    virtual bool GetColor(int32_t index, float out[3]) const
    {
        (void)index;
        (void)out;
        return false;
    }
    virtual bool GetText(int32_t index, char*& out) const
    {
        (void)index;
        (void)out;
        return false;
    }
    virtual bool GetReal(int32_t index, float& out) const
    {
        (void)index;
        (void)out;
        return false;
    }
    virtual bool GetInteger(int32_t index, int32_t& out) const
    {
        (void)index;
        (void)out;
        return false;
    }
    virtual bool GetBoolean(int32_t index, bool& out) const
    {
        (void)index;
        (void)out;
        return false;
    }

    // Setters: non-zero when accepted; passed back as the host module's answer.
    virtual int32_t SetPointer(int32_t index, void* value)
    {
        (void)index;
        (void)value;
        return 0;
    }
    virtual int32_t SetColor(int32_t index, const float value[3])
    {
        (void)index;
        (void)value;
        return 0;
    }
    virtual int32_t SetText(int32_t index, const char* value)
    {
        (void)index;
        (void)value;
        return 0;
    }
    virtual int32_t SetReal(int32_t index, float value)
    {
        (void)index;
        (void)value;
        return 0;
    }
    virtual int32_t SetInteger(int32_t index, int32_t value)
    {
        (void)index;
        (void)value;
        return 0;
    }
    virtual int32_t SetBoolean(int32_t index, bool value)
    {
        (void)index;
        (void)value;
        return 0;
    }

    // Editor groups: an item is a parameter index, -1 for none, or carries
    // kTemplateUiNonParameter.
    virtual int32_t GetUiGroupCount() const { return 0; }
    virtual void GetUiGroupName(char*& out, int32_t group) const
    {
        (void)group;
        out = nullptr;
    }
    virtual int32_t GetUiGroupSize(int32_t group) const
    {
        (void)group;
        return 0;
    }
    virtual int32_t GetUiItem(int32_t group, int32_t item) const
    {
        (void)group;
        (void)item;
        return -1;
    }

    // Deletes the object with its own code.
    virtual void Destroy() { delete this; }
    // Frees texts this object handed out and empties the holder.
    virtual void FreeTextArray(TextArray& texts) const
    {
        for (int32_t i = 0; i < texts.count; ++i) {
            delete[] texts.items[i];
        }
        delete[] texts.items;
        texts = TextArray();
    }
    virtual void FreeText(char*& text) const
    {
        delete[] text;
        text = nullptr;
    }
    // The first index whose name equals the name byte for byte, or -1.
    virtual int32_t FindParameter(const char* name) const
    {
        const int32_t count = GetParameterCount();
        for (int32_t i = 0; i < count; ++i) {
            char* text = nullptr;
            GetParameterName(text, i);
            const bool equal = text != nullptr && name != nullptr && std::strcmp(text, name) == 0;
            FreeText(text);
            if (equal) {
                return i;
            }
        }
        return -1;
    }
};

}  // namespace mireo
