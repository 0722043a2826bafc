#pragma once
// A cache that a client (the viewport) hangs on a mesh. The mesh never looks
// inside; it destroys it with itself and gives a copy a new base attachment.

#include <cstdint>

namespace mireo {

class MeshAttachment {
public:
    MeshAttachment() = default;
    MeshAttachment(const MeshAttachment&) = delete;
    MeshAttachment& operator=(const MeshAttachment&) = delete;
    virtual ~MeshAttachment() = default;
    // 0 for the base attachment; the viewport's drawing cache is 1.
    virtual uint32_t GetTypeCode() const { return 0; }
};

}  // namespace mireo
