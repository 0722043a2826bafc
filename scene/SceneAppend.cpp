// Appending the collections of another scene, as a linked scene document
// joins the scene that links it.

#include "scene/Scene.h"

namespace mireo {

namespace {

uint32_t AppendEntries(ObjectRefArray& list, ObjectRef& active, const ObjectRefArray& source,
                       const ObjectRef& sourceActive)
{
    uint32_t appended = 0;
    for (const ObjectRef& entry : source) {
        if (entry && list.Append(entry)) {
            ++appended;
        }
    }
    if (!active && sourceActive) {
        active = sourceActive;
    }
    return appended;
}

}  // namespace

uint32_t Scene::AppendFrom(const Scene& other)
{
    if (&other == this) {
        return 0;
    }
    uint32_t appended = AppendEntries(models, activeModel, other.models, other.activeModel);
    appended += AppendEntries(lights, activeLight, other.lights, other.activeLight);
    appended += AppendEntries(cameras, activeCamera, other.cameras, other.activeCamera);
    if (appended != 0) {
        RaiseRevision();
    }
    return appended;
}

}  // namespace mireo
