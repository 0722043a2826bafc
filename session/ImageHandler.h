#pragma once
// Base of the image file handlers (kind 7); an object of the base alone is
// the null handler, which reads and writes nothing.

#include "core/object/Object.h"
#include "core/object/StaticDefault.h"

namespace mireo {

class ImageHandler : public Object {
public:
    ImageHandler() = default;

    ObjectKind GetKind() const override { return KindImageHandler; }
};

// An empty entry of the kernel's image-handler list.
inline ImageHandler& SharedNullImageHandler()
{
    return SharedDefaultSlot<ImageHandler, DefaultRank::SharedNullImageHandler>::Get();
}
template <>
struct SharedDefaultOf<ImageHandler> {
    static ImageHandler& Get() { return SharedNullImageHandler(); }
};

}  // namespace mireo
