#include <cstdlib>
#include <cstring>
#include <new>

#include "core/object/Model.h"

namespace mireo {

namespace {

uint64_t PixelCount(const uint8_t* block)
{
    uint32_t size[2] = {0, 0};
    if (block != nullptr) {
        std::memcpy(size, block, sizeof(size));
    }
    return uint64_t(size[0]) * size[1];
}


}  // namespace

Model& Model::CopyAssign(const Model& source)
{
    if (this == &source) {
        return *this;
    }
    AssignMembers(source);
    const uint64_t pixels = PixelCount(source.preview_);
    const size_t size = size_t(pixels * 3 + 8);
    if (source.preview_ != nullptr && preview_ != nullptr && PixelCount(preview_) == pixels) {
        std::memcpy(preview_, source.preview_, size);
    } else {
        std::free(preview_);
        preview_ = nullptr;
        if (pixels != 0) {
            preview_ = static_cast<uint8_t*>(std::malloc(size));
            if (preview_ != nullptr) {
                std::memcpy(preview_, source.preview_, size);
            }
        }
    }
    return *this;
}

void Model::SwapYZ(bool mark, bool recursive)
{
    frame_.SwapYZ();
    if (mark) {
        flags_ |= kSwappedYZBit;
    }
    if (!recursive) {
        return;
    }
    for (ObjectRef& slot : children_) {
        if (slot.IsEmpty()) {
            slot.ResetNew(new Model());
        }
        if (auto* child = dynamic_cast<Model*>(slot.Get())) {
            child->SwapYZ(mark, true);
        }
    }
}

}  // namespace mireo
