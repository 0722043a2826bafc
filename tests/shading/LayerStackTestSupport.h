#pragma once
// What the layered-material tests share: labelled layer materials, a probe
// material that answers the subsurface and bump-map queries, a registry of a
// few classes reached as the stack's "Linker", and text helpers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object/MaterialObject.h"
#include "core/object/Object.h"
#include "core/object/ObjectStack.h"
#include "core/object/Variant.h"
#include "core/runtime/ClassDescriptor.h"
#include "core/runtime/ModuleRegistry.h"
#include "shading/ConstantTexture.h"
#include "shading/MaterialLinkOperations.h"
#include "shading/MatteMaterial.h"
#include "shading/MediumDescription.h"
#include "shading/ThinFilmMaterial.h"
#include "tests/shading/LinkerRoot.h"

namespace mireo::layer_test {

inline std::string Text(const String& s) { return s.GetText() != nullptr ? s.GetText() : ""; }

inline std::vector<std::string> Texts(const StringArray& list)
{
    std::vector<std::string> out;
    for (uint32_t i = 0; i < list.Count(); ++i) out.push_back(Text(list[i]));
    return out;
}

inline bool Contains(const std::vector<std::string>& list, const std::string& entry)
{
    for (const std::string& e : list) {
        if (e == entry) return true;
    }
    return false;
}

inline ObjectRef Matte(const char* label = nullptr)
{
    ObjectRef m;
    m.InitNew(new MatteMaterial());
    if (label != nullptr) m->SetName(String(label));
    return m;
}

inline ObjectRef ThinFilm()
{
    ObjectRef m;
    m.InitNew(new ThinFilmMaterial());
    return m;
}

inline ObjectRef White(const char* label = nullptr)
{
    ObjectRef t;
    t.InitNew(new ConstantTexture(1.0f, 1.0f, 1.0f));
    if (label != nullptr) t->SetName(String(label));
    return t;
}

// Answers a fixed subsurface record (all nine fields `value`) and, when
// given, a bump map.
class ProbeMaterial : public MaterialObject {
public:
    ProbeMaterial(bool subsurface, float value, bool bump) : subsurface_(subsurface), value_(value), bump_(bump) {}
    bool FillRecord1(void* record) const override
    {
        if (!subsurface_) return false;
        auto* out = static_cast<MediumDescription*>(record);
        for (int k = 0; k < 3; ++k) out->firstColor[k] = out->secondColor[k] = out->numbers[k] = value_;
        return true;
    }
    bool FillRecord2(void* record) const override
    {
        if (!bump_) return false;
        auto* out = static_cast<BumpMapRecord*>(record);
        out->link = &bumpLink;
        out->strength = value_;
        return true;
    }
    // Accepts a display-texture path that is exactly `accepts`.
    bool SelectTextureLink(const String& linkPath) override
    {
        lastPath = Text(linkPath);
        return !accepts.empty() && lastPath == accepts;
    }
    const ObjectRef* GetSelectedTextureLink(int32_t* usage) const override
    {
        if (usage != nullptr) *usage = 2;
        return &bumpLink;
    }
    StringArray GetReferencedFiles() const override
    {
        StringArray files;
        for (const std::string& f : files_) files.Append(String(f.c_str()));
        return files;
    }
    ObjectRef bumpLink;
    std::string accepts;
    std::string lastPath;
    std::vector<std::string> files_;

private:
    bool subsurface_;
    float value_;
    bool bump_;
};

inline ObjectRef Probe(bool subsurface, float value, bool bump = false)
{
    ObjectRef m;
    m.InitNew(new ProbeMaterial(subsurface, value, bump));
    return m;
}

// Registers Matte, Thin Film and Constant Texture.
inline void RegisterTestClasses(ModuleRegistry& registry)
{
    registry.AddClass(ClassDescriptor::Make([](void*) -> Object* { return new ConstantTexture(1.0f, 1.0f, 1.0f); },
                                            [] { return ConstantTexture::kClassName; },
                                            [] { return "$Revision: 116 $"; },
                                            [] { return uint32_t(KindTexture); }, nullptr, false));
    registry.AddClass(ClassDescriptor::Make([](void*) -> Object* { return new MatteMaterial(); },
                                            [] { return MatteMaterial::kClassName; },
                                            [] { return MatteMaterial::kRevision; },
                                            [] { return uint32_t(KindMaterial); }, nullptr, false));
    registry.AddClass(ClassDescriptor::Make([](void*) -> Object* { return new ThinFilmMaterial(); },
                                            [] { return ThinFilmMaterial::kClassName; },
                                            [] { return "$Revision: 1 $"; },
                                            [] { return uint32_t(KindMaterial); }, nullptr, false));
}

}  // namespace mireo::layer_test
