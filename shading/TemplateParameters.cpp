#include "shading/TemplateParameters.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/runtime/ModuleTemplate.h"
#include "core/runtime/TemplateHandle.h"
#include "core/object/Matrix.h"
#include "core/object/Variant.h"

namespace mireo {

namespace {

// Truncation toward zero that stays defined for any float.
int32_t TruncateToInteger(double value)
{
    if (!(value == value)) {
        return 0;
    }
    if (value >= 2147483647.0) {
        return INT32_MAX;
    }
    if (value <= -2147483648.0) {
        return INT32_MIN;
    }
    return int32_t(value);
}

bool SingleMatrixElement(const Variant& value, float& out)
{
    if (value.GetKind() != VariantKind::Matrix) {
        return false;
    }
    const Matrix& matrix = value.GetMatrix();
    if (matrix.GetRows() * matrix.GetColumns() != 1) {
        return false;
    }
    out = matrix.At(0, 0);
    return true;
}

int32_t ReadIntegerText(const String& text)
{
    int number = 0;
    return std::sscanf(text.GetText(), "%d", &number) == 1 ? number : 0;
}

int32_t SetTextValue(ModuleTemplate& object, int32_t index, const String& text)
{
    // A copy for the call, zero-terminated even when empty.
    const uint32_t length = text.Length();
    char* copy = new (std::nothrow) char[length + 1];
    if (copy == nullptr) {
        return 0;
    }
    std::memcpy(copy, text.GetText(), length);
    copy[length] = '\0';
    const int32_t result = object.SetText(index, copy);
    delete[] copy;
    return result;
}

}  // namespace

TemplateHandle* TemplateParameters::HandleForNew(ModuleTemplate* object)
{
    if (object == nullptr) {
        return nullptr;
    }
    TemplateHandle* handle = TemplateHandle::Create(object);
    if (handle == nullptr) {
        delete object;
    }
    return handle;
}

TemplateHandle* TemplateParameters::HandleForClone(const ModuleTemplate& source)
{
    ModuleTemplate* object = source.Clone();
    if (object == nullptr) {
        return nullptr;
    }
    TemplateHandle* handle = TemplateHandle::Create(object);
    if (handle == nullptr) {
        object->Destroy();
    }
    return handle;
}

String TemplateParameters::TakeText(const ModuleTemplate& object, char*& text)
{
    String copy(text != nullptr ? text : "");
    if (text != nullptr) {
        object.FreeText(text);
    }
    return copy;
}

String TemplateParameters::GetName(const ModuleTemplate& object)
{
    char* text = nullptr;
    object.GetName(text);
    return TakeText(object, text);
}

String TemplateParameters::GetRevision(const ModuleTemplate& object)
{
    char* text = nullptr;
    object.GetRevision(text);
    return TakeText(object, text);
}

String TemplateParameters::GetDescription(const ModuleTemplate& object)
{
    char* text = nullptr;
    object.GetDescription(text);
    return TakeText(object, text);
}

uint32_t TemplateParameters::GetCount(const ModuleTemplate& object)
{
    const int32_t count = object.GetParameterCount();
    return count > 0 ? uint32_t(count) : 0;
}

String TemplateParameters::GetParameterName(const ModuleTemplate& object, int32_t index)
{
    char* text = nullptr;
    object.GetParameterName(text, index);
    return TakeText(object, text);
}

int32_t TemplateParameters::Find(const ModuleTemplate& object, const String& name)
{
    const int32_t index = object.FindParameter(name.GetText());
    return index >= 0 && uint32_t(index) < GetCount(object) ? index : -1;
}

void TemplateParameters::AppendNames(StringArray& out, const ModuleTemplate& object)
{
    const uint32_t count = GetCount(object);
    for (uint32_t i = 0; i < count; ++i) {
        out.Append(GetParameterName(object, int32_t(i)));
    }
}

StringArray TemplateParameters::GetNames(const ModuleTemplate& object)
{
    StringArray names;
    AppendNames(names, object);
    return names;
}

bool TemplateParameters::GetByName(const ModuleTemplate& object, const String& name, Variant& value)
{
    const int32_t index = Find(object, name);
    return index >= 0 && Get(object, index, value);
}

bool TemplateParameters::SetByName(ModuleTemplate* object, const String& name, const Variant& value)
{
    if (object == nullptr) {
        return false;
    }
    const int32_t index = Find(*object, name);
    return index >= 0 && Set(*object, index, value) != 0;
}

String TemplateParameters::GetHelpByName(const ModuleTemplate& object, const String& name)
{
    const int32_t index = Find(object, name);
    return index >= 0 ? GetHelp(object, index) : String();
}

StringArray TemplateParameters::GetOptionsByName(const ModuleTemplate& object, const String& name)
{
    const int32_t index = Find(object, name);
    return index >= 0 ? GetOptions(object, index) : StringArray();
}

bool TemplateParameters::Get(const ModuleTemplate& object, int32_t index, Variant& value)
{
    switch (object.GetParameterType(index)) {
    case TemplateBoolean: {
        bool flag = false;
        if (!object.GetBoolean(index, flag)) {
            return false;
        }
        value = Variant::FromBoolean(flag);
        return true;
    }
    case TemplateInteger: {
        int32_t number = 0;
        if (!object.GetInteger(index, number)) {
            return false;
        }
        value = Variant::FromInteger(number);
        return true;
    }
    case TemplateReal: {
        float number = 0.0f;
        if (!object.GetReal(index, number)) {
            return false;
        }
        value = Variant::FromReal(number);
        return true;
    }
    case TemplateString:
    case TemplateFile: {
        char* text = nullptr;
        const bool answered = object.GetText(index, text);
        const String copy = TakeText(object, text);
        if (!answered) {
            return false;
        }
        value = object.GetParameterType(index) == TemplateFile ? Variant::FromFile(copy) : Variant::FromString(copy);
        return true;
    }
    case TemplateColour: {
        float rgb[3] = {0.0f, 0.0f, 0.0f};
        if (!object.GetColor(index, rgb)) {
            return false;
        }
        value = Variant::FromRgb(rgb[0], rgb[1], rgb[2]);
        return true;
    }
    case TemplateTrigger: {
        bool flag = false;
        if (!object.GetBoolean(index, flag)) {
            return false;
        }
        value = Variant::FromDataPointer(nullptr, false);
        return true;
    }
    case TemplatePointer: {
        void* pointer = nullptr;
        if (!object.GetPointer(index, pointer)) {
            return false;
        }
        value = Variant::FromDataPointer(pointer, false);
        return true;
    }
    default:
        return false;
    }
}

int32_t TemplateParameters::Set(ModuleTemplate& object, int32_t index, const Variant& value)
{
    const VariantKind kind = value.GetKind();
    float element = 0.0f;
    switch (object.GetParameterType(index)) {
    case TemplateBoolean:
        switch (kind) {
        case VariantKind::Boolean:
            return object.SetBoolean(index, value.BooleanValue() != 0);
        case VariantKind::Integer:
            return object.SetBoolean(index, value.IntegerValue() != 0);
        case VariantKind::Real:
            return object.SetBoolean(index, value.RealValue() != 0.0f);
        case VariantKind::String:
            return object.SetBoolean(index, ReadIntegerText(value.GetString()) != 0);
        default:
            return 0;
        }
    case TemplateInteger:
        switch (kind) {
        case VariantKind::Boolean:
            return object.SetInteger(index, value.BooleanValue() != 0 ? 1 : 0);
        case VariantKind::Integer:
            return object.SetInteger(index, value.IntegerValue());
        case VariantKind::Real:
            return object.SetInteger(index, TruncateToInteger(value.RealValue()));
        case VariantKind::String:
            return object.SetInteger(index, ReadIntegerText(value.GetString()));
        default:
            return SingleMatrixElement(value, element) ? object.SetInteger(index, TruncateToInteger(element)) : 0;
        }
    case TemplateReal:
        switch (kind) {
        case VariantKind::Boolean:
            return object.SetReal(index, value.BooleanValue() != 0 ? 1.0f : 0.0f);
        case VariantKind::Integer:
            return object.SetReal(index, float(value.IntegerValue()));
        case VariantKind::Real:
            return object.SetReal(index, value.RealValue());
        case VariantKind::String: {
            double number = 0.0;
            if (std::sscanf(value.GetString().GetText(), "%lf", &number) != 1) {
                number = 0.0;
            }
            return object.SetReal(index, float(number));
        }
        default:
            return SingleMatrixElement(value, element) ? object.SetReal(index, element) : 0;
        }
    case TemplateString:
        return SetTextValue(object, index, kind == VariantKind::String ? value.GetString() : String());
    case TemplateFile:
        if (kind == VariantKind::File) {
            return SetTextValue(object, index, value.GetFileName());
        }
        return SetTextValue(object, index, kind == VariantKind::String ? value.GetString() : String());
    case TemplateColour: {
        float rgb[3] = {0.0f, 0.0f, 0.0f};
        if (kind == VariantKind::Rgb) {
            const RgbColor color = value.GetRgb();
            rgb[0] = color.red;
            rgb[1] = color.green;
            rgb[2] = color.blue;
        } else if (kind == VariantKind::String) {
            float read[3];
            if (std::sscanf(value.GetString().GetText(), "%f %f %f", &read[0], &read[1], &read[2]) == 3) {
                rgb[0] = read[0];
                rgb[1] = read[1];
                rgb[2] = read[2];
            }
        }
        return object.SetColor(index, rgb);
    }
    case TemplateTrigger:
        return object.SetBoolean(index, true);
    case TemplatePointer:
        return object.SetPointer(index, value.GetDataPointer());
    default:
        return 0;
    }
}

String TemplateParameters::GetHelp(const ModuleTemplate& object, int32_t index)
{
    char* text = nullptr;
    object.GetParameterHelp(text, index);
    return TakeText(object, text);
}

StringArray TemplateParameters::GetOptions(const ModuleTemplate& object, int32_t index)
{
    StringArray out;
    TextArray texts;
    object.GetParameterOptions(texts, index);
    if (texts.items != nullptr) {
        for (int32_t i = 0; i < texts.count; ++i) {
            out.Append(String(texts.items[i] != nullptr ? texts.items[i] : ""));
        }
    }
    object.FreeTextArray(texts);
    return out;
}

uint32_t TemplateParameters::GetUiGroupCount(const ModuleTemplate& object)
{
    const int32_t count = object.GetUiGroupCount();
    return count > 0 ? uint32_t(count) : 0;
}

String TemplateParameters::GetUiGroupName(const ModuleTemplate& object, uint32_t group)
{
    char* text = nullptr;
    object.GetUiGroupName(text, int32_t(group));
    return TakeText(object, text);
}

uint32_t TemplateParameters::GetUiGroupSize(const ModuleTemplate& object, uint32_t group)
{
    const int32_t size = object.GetUiGroupSize(int32_t(group));
    return size > 0 ? uint32_t(size) : 0;
}

Object::UiItemFlags TemplateParameters::ItemFlags(int32_t code)
{
    Object::UiItemFlags flags;
    if (code != -1) {
        flags.first = (code & kTemplateUiNonParameter) != 0 ? 2u : 1u;
    }
    return flags;
}

}  // namespace mireo
