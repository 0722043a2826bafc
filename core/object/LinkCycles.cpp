#include "core/object/LinkCycles.h"

#include <unordered_set>
#include <vector>

#include "core/object/ObjectLog.h"

namespace mireo {

bool SubtreeContains(const Object& root, const Object& target)
{
    // Iterative, so that a deep tree cannot exhaust the stack.
    std::vector<const Object*> pending{&root};
    std::unordered_set<const Object*> visited{&root};
    while (!pending.empty()) {
        const Object* object = pending.back();
        pending.pop_back();
        if (object == &target) {
            return true;
        }
        const uint32_t count = object->GetAllChildCount();
        for (uint32_t i = 0; i < count; ++i) {
            const ObjectRef* slot = object->GetChildSlotConst(i);
            const Object* child = slot != nullptr ? slot->Get() : nullptr;
            if (child != nullptr && visited.insert(child).second) {
                pending.push_back(child);
            }
        }
    }
    return false;
}

bool RefuseCyclicLink(const Object& owner, const ObjectRef& link)
{
    if (!link || !SubtreeContains(*link, owner)) {
        return false;
    }
    String line("Warning: link refused, it would make \"");
    line.AppendText(owner.GetClassName().GetText());
    line.AppendText("\" contain itself.\n");
    WriteObjectLog(line.GetText());
    return true;
}

}  // namespace mireo
