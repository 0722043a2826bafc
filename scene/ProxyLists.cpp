// The scene's three proxy pools: adding objects once under unique names and
// keeping the names inside a pool distinct.

#include "scene/ProxyLists.h"

#include <new>

#include "core/object/Model.h"
#include "core/object/Surface.h"
#include "core/object/Appearance.h"
#include "scene/Scene.h"

namespace mireo {

namespace {

// Whether one of the first min(count, limit) entries bears the name; empty
// slots read as the pool's default element.
template <class T>
bool PoolHasName(const ObjectRefArray& pool, const String& name, uint32_t limit)
{
    const uint32_t n = pool.Count() < limit ? pool.Count() : limit;
    for (uint32_t i = 0; i < n; ++i) {
        if (OrDefault<T>(pool[i]).HasName(name)) {
            return true;
        }
    }
    return false;
}

template <class T>
String& MakeUniqueName(const ObjectRefArray& pool, String& out, const String& wanted, uint32_t limit)
{
    if (!wanted.IsEmpty() && !PoolHasName<T>(pool, wanted, limit)) {
        out = wanted;
        return out;
    }
    String base;
    uint32_t n = 0;
    SplitNumberedName(base, wanted, n);
    // At most min(count, limit) names are taken, so the search ends (the
    // counter wraps instead of overflowing).
    for (;;) {
        String candidate = base;
        candidate.AppendUnsigned(n);
        ++n;
        if (!PoolHasName<T>(pool, candidate, limit)) {
            out = candidate;
            return out;
        }
    }
}

template <class T>
void MakeNamesUnique(ObjectRefArray& pool, uint32_t first, uint32_t limit)
{
    for (uint32_t i = first; i < pool.Count(); ++i) {
        if (!pool[i]) {
            pool[i].InitNew(new T());
        }
        const String name = pool[i]->GetName();
        String unique;
        MakeUniqueName<T>(pool, unique, name, i < limit ? i : limit);
        pool[i]->SetName(unique);
    }
}

// Answers the index of the first entry equal to the object, else appends a
// clone under a name unique in the pool.
template <class T>
uint32_t AddToPool(ObjectRefArray& pool, ObjectRef& active, const ObjectRef& object)
{
    Object& source = OrDefault<T>(object);
    for (uint32_t i = 0; i < pool.Count(); ++i) {
        Object& entry = OrDefault<T>(pool[i]);
        if (&entry == &source || entry.IsEqualTo(source, nullptr)) {
            return i;
        }
    }
    String unique;
    MakeUniqueName<T>(pool, unique, source.GetName(), 0xFFFFFFFFu);
    ObjectRef clone;
    source.Clone(clone);
    if (!clone) {
        clone.InitNew(new T());
    }
    clone->SetName(unique);
    pool.Append(clone);
    if (!active && pool.Count() != 0) {
        active = pool[0];
    }
    return pool.Count() - 1;
}

}  // namespace

String& SplitNumberedName(String& base, const String& name, uint32_t& first)
{
    const String w = name.IsEmpty() ? String("Default") : name;
    const char* text = w.GetText();
    const uint32_t length = w.Length();
    uint32_t digits = 0;
    while (digits < length && text[length - 1 - digits] >= '0' && text[length - 1 - digits] <= '9') {
        ++digits;
    }
    if (digits == length) {
        digits = 0;
    }
    if (digits > 0 && text[length - 1 - digits] == '#') {
        // Read as "%u" does: modulo 2^32 beyond its range.
        uint32_t value = 0;
        for (uint32_t i = length - digits; i < length; ++i) {
            value = value * 10u + uint32_t(text[i] - '0');
        }
        base = w.Substring(0, length - digits - 1);
        first = value + 1u;
    } else {
        base = w;
        base.AppendText(" #");
        first = 2;
    }
    return base;
}

uint32_t Scene::AddSurfaceProxy(const ObjectRef& surface)
{
    return AddToPool<Surface>(surfaceProxies, activeSurfaceProxy, surface);
}

uint32_t Scene::AddAppearance(const ObjectRef& appearance)
{
    return AddToPool<Appearance>(appearanceProxies, activeAppearanceProxy, appearance);
}

String& Scene::MakeUniqueSurfaceProxyName(String& out, const String& wanted, uint32_t limit) const
{
    return MakeUniqueName<Surface>(surfaceProxies, out, wanted, limit);
}

String& Scene::MakeUniqueAppearanceName(String& out, const String& wanted, uint32_t limit) const
{
    return MakeUniqueName<Appearance>(appearanceProxies, out, wanted, limit);
}

String& Scene::MakeUniqueModelProxyName(String& out, const String& wanted, uint32_t limit) const
{
    return MakeUniqueName<Model>(modelProxies, out, wanted, limit);
}

void Scene::MakeSurfaceProxyNamesUnique(uint32_t first, uint32_t limit)
{
    MakeNamesUnique<Surface>(surfaceProxies, first, limit);
}

void Scene::MakeAppearanceNamesUnique(uint32_t first, uint32_t limit)
{
    MakeNamesUnique<Appearance>(appearanceProxies, first, limit);
}

void Scene::MakeModelProxyNamesUnique(uint32_t first, uint32_t limit)
{
    MakeNamesUnique<Model>(modelProxies, first, limit);
}

}  // namespace mireo
