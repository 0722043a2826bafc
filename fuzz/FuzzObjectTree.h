// Objects and files the scene-reader fuzz targets share: a node that takes
// every child and value, a kernel-like root, and temporary input files.

#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "core/object/ObjectStack.h"
#include "core/object/Variant.h"
#include "core/runtime/KernelServices.h"
#include "core/runtime/LogStream.h"
#include "core/runtime/ModuleRegistry.h"

namespace {

using namespace mireo;

// Takes every child and every value; reads what a list value points at.
class Node : public Object {
public:
    explicit Node(ObjectKind kind) : kind_(kind) {}
    ObjectKind GetKind() const override { return kind_; }
    String GetClassName() const override { return String("Fuzz Node"); }
    uint32_t GetChildCount() const override { return children_.Count(); }
    ObjectRef* GetChildSlot(uint32_t index) override
    {
        return index < children_.Count() ? &children_[index] : nullptr;
    }
    String GetChildName(uint32_t) const override { return String("./Child"); }
    ObjectRef* SetChildByName(const String&, const ObjectRef& reference, ObjectKind) override
    {
        if (!reference || children_.Count() >= 64) {
            return nullptr;
        }
        children_.Append(reference);
        return &children_[children_.Count() - 1];
    }
    StringArray GetParameterNames(ObjectStack*) override { return names_; }
    bool GetParameter(const String& name, Variant& value, ObjectStack*) override
    {
        for (uint32_t i = 0; i < names_.Count(); ++i) {
            if (names_[i] == name) {
                value = values_[i];
                return true;
            }
        }
        return false;
    }
    bool SetParameter(const String& name, const Variant& value, ObjectStack*) override
    {
        // List and picture values live only for the call: the sum touches them.
        if (const auto* list = static_cast<const Array<uint8_t>*>(value.GetDataPointer())) {
            checksum_ += list->Count();
            return true;
        }
        if (names_.Count() < 64) {
            names_.Append(name);
            values_.Append(value);
        }
        return true;
    }

private:
    ObjectKind kind_;
    ObjectRefArray children_;
    StringArray names_;
    Array<Variant> values_;
    uint64_t checksum_ = 0;
};

Object* NewScene(void*) { return new Node(KindScene); }
Object* NewModel(void*) { return new Node(KindModel); }

class FuzzKernel : public Object, public KernelServices {
public:
    FuzzKernel()
    {
        registry_.AddClass(ClassDescriptor::Make(&NewScene, [] { return "Fuzz Node"; }, nullptr,
                                                 [] { return uint32_t(KindScene); }, nullptr, false));
        registry_.AddClass(ClassDescriptor::Make(&NewModel, [] { return "Fuzz Node"; }, nullptr,
                                                 [] { return uint32_t(KindModel); }, nullptr, false));
    }
    LogStream& GetLogStream() override { return log_; }
    LogStream* PeekLogStream() override { return &log_; }
    ModuleRegistry& GetModuleRegistry() override { return registry_; }
    Object& EnsureCurrentScene() override { return *this; }
    ObjectRef& GetCurrentSceneSlot() override { return scene_; }
    Object& EnsureActiveEnvironment() override { return *this; }
    bool WriteRgbImage(const String&, const RgbPixelBuffer&) override { return false; }
    bool WriteRgbaImage(const String&, const PixelImage<Rgba8Pixel>&) override { return false; }

private:
    LogStream log_;
    ModuleRegistry registry_{true};
    ObjectRef scene_;
};

// A file name of this process below TMPDIR (or /tmp).
std::string TemporaryPath(const char* suffix)
{
    const char* folder = std::getenv("TMPDIR");
    std::string path = std::string(folder != nullptr && *folder != 0 ? folder : "/tmp") + "/mireo-fuzz-" +
                       std::to_string(getpid()) + suffix;
    return path;
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

}  // namespace
