#pragma once
// Small modules that record what the kernel asks of them: engines, an
// environment, estimators, a distributed ray tracer and a log sink, and the
// registration of their classes.

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "scene/Environment.h"
#include "kernel/Kernel.h"
#include "core/runtime/LogStream.h"
#include "core/runtime/ModuleRegistry.h"
#include "core/object/RayTracer.h"
#include "core/object/Variant.h"
#include "core/object/Film.h"

namespace mireo {

// Records every parameter it takes, in order; refuses the names listed.
template <class Base>
class Recording : public Base {
public:
    Recording(const char* className, uint32_t renderMode = 2) : className_(className), renderMode_(renderMode) {}

    String GetClassName() const override { return String(className_); }
    bool SetParameter(const String& name, const Variant& value, ObjectStack*) override
    {
        if (refused.count(name.GetText()) != 0) {
            return false;
        }
        values[name.GetText()] = value;
        order.emplace_back(name.GetText());
        return true;
    }
    bool GetParameter(const String& name, Variant& value, ObjectStack*) override
    {
        auto found = values.find(name.GetText());
        if (found == values.end()) {
            return false;
        }
        value = found->second;
        return true;
    }
    void Clone(ObjectRef& out) const override { out.ResetNew(new Recording(*this)); }

    uint32_t GetThreadingMode() { return renderMode_; }

    bool Has(const char* name) const { return values.count(name) != 0; }
    int32_t Integer(const char* name) const { return values.at(name).IntegerValue(); }
    float Real(const char* name) const { return values.at(name).RealValue(); }
    bool Boolean(const char* name) const { return values.at(name).BooleanValue() != 0; }
    std::string Text(const char* name) const { return values.at(name).GetString().GetText(); }

    std::map<std::string, Variant> values;
    std::vector<std::string> order;
    std::set<std::string> refused;

private:
    const char* className_;
    uint32_t renderMode_;
};

// An engine; renders by counting calls and noting the film's restart flag.
class TestEngine : public Recording<RayTracer> {
public:
    TestEngine(const char* className, uint32_t renderMode = 2, const char* environment = "")
        : Recording(className, renderMode), environment_(environment)
    {
    }
    uint32_t GetThreadingMode() override { return Recording::GetThreadingMode(); }
    String GetRequiredEnvironment() override { return String(environment_); }
    bool Render(Film& film) override
    {
        ++renders;
        lastRestart = film.restart;
        return true;
    }
    void Clone(ObjectRef& out) const override { out.ResetNew(new TestEngine(*this)); }

    int renders = 0;
    int lastRestart = -1;

private:
    const char* environment_;
};

class TestEnvironment : public Recording<Environment> {
public:
    using Recording::Recording;
    void ClearStamp() override { ++stampClears; }
    int stampClears = 0;
};

// "Fill n address": takes up to n engines of the kernel's list that can run
// on worker threads; refuses with no worker unless it serves, or with one
// worker and no role.
class TestDistributed : public Recording<RayTracer> {
public:
    explicit TestDistributed(const char* className = "Distributed Ray Tracer") : Recording(className, 0) {}
    uint32_t GetThreadingMode() override { return 0; }
    void Clone(ObjectRef& out) const override { out.ResetNew(new TestDistributed(*this)); }
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override
    {
        if (name == "Network Mode") {
            const std::string mode = value.GetString().GetText();
            if (mode != "None" && mode != "Server" && mode != "Client" && mode != "Pure Server") {
                return false;
            }
        }
        return Recording::SetParameter(name, value, stack);
    }
    bool Message(const String& text, ObjectStack*) override
    {
        unsigned count = 0;
        void* address = nullptr;
        if (std::sscanf(text.GetText(), "Fill %u %p", &count, &address) != 2 || address == nullptr) {
            return false;
        }
        const Kernel& kernel = *static_cast<const Kernel*>(address);
        workers = 0;
        for (const ObjectRef& slot : kernel.GetModuleList(ListRayTracers)) {
            if (workers < count && slot && static_cast<RayTracer&>(*slot).GetThreadingMode() != 0) {
                ++workers;
            }
        }
        values["Threads"] = Variant::FromInteger(int32_t(workers));
        const std::string mode = Has("Network Mode") ? Text("Network Mode") : "None";
        if (workers == 0 && (mode == "None" || mode == "Client")) {
            return false;
        }
        return !(workers == 1 && mode == "None");
    }
    unsigned workers = 0;
};

// Keeps every line the kernel writes.
class CapturingLog : public LogStream {
public:
    LogStream& WriteText(const char* text) override
    {
        lines += text;
        return *this;
    }
    LogStream& WriteUnsigned(uint32_t value) override
    {
        lines += std::to_string(value);
        return *this;
    }
    LogStream& WriteInteger(int32_t value) override
    {
        lines += std::to_string(value);
        return *this;
    }
    std::string lines;
};

// A class of the registry made by a factory function of the test.
inline int32_t RegisterClass(Kernel& kernel, ClassDescriptor::Factory factory, ClassDescriptor::TextGetter name,
                             ClassDescriptor::KindGetter kind)
{
    return kernel.GetModuleRegistry().AddClass(ClassDescriptor::Make(factory, name, nullptr, kind, nullptr, false));
}

// Registers class T under Name; its objects are made as T(Name, arguments...).
template <const char* Name>
const char* ClassNameOf()
{
    return Name;
}
template <ObjectKind Kind>
uint32_t KindOf()
{
    return uint32_t(Kind);
}
template <class T, const char* Name, auto... Arguments>
Object* MakeModule(void*)
{
    return new T(Name, Arguments...);
}
template <class T, const char* Name, ObjectKind Kind, auto... Arguments>
int32_t Register(Kernel& kernel)
{
    return RegisterClass(kernel, &MakeModule<T, Name, Arguments...>, &ClassNameOf<Name>, &KindOf<Kind>);
}

// Class names of the modules the kernel asks the registry for.
inline constexpr char kAdaptiveBsd[] = "Adaptive Engine (BSD)";
inline constexpr char kUnbiasedMr1[] = "Unbiased Engine (MR1)";
inline constexpr char kUnbiasedMr2[] = "Unbiased Engine (MR2)";
inline constexpr char kProgressivePpt[] = "Progressive Engine (PPT)";
inline constexpr char kCorvex[] = "Corvex Engine";
inline constexpr char kClay[] = "Clay Ray Tracer";
inline constexpr char kDistributed[] = "Distributed Ray Tracer";
inline constexpr char kPerceptualDirect[] = "Perceptual Direct Estimator";
inline constexpr char kAdaptiveDirect[] = "Adaptive Direct Estimator";
inline constexpr char kDiffuseInterreflection[] = "Diffuse Interreflection";
inline constexpr char kPhotonMapping[] = "Photon Mapping";
inline constexpr char kBvhEnvironment[] = "BVH Environment";
inline constexpr char kGpuEnvironment[] = "BVH GPU Environment";

// The object a slot holds as a test class.
template <class T>
T& As(const ObjectRef& slot)
{
    return static_cast<T&>(*slot);
}

inline std::string ClassOf(const ObjectRef& slot)
{
    return slot ? slot->GetClassName().GetText() : "<none>";
}

inline std::string NameOf(const ObjectRef& slot)
{
    return slot ? slot->GetName().GetText() : "<none>";
}

}  // namespace mireo
