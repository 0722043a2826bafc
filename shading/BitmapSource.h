#pragma once
// Where evaluators get shared images by file name: the kernel implements it
// and answers for itself as "Kernel" along an object stack. Each file is
// loaded once and handed out by reference; "::" followed by a number names
// the list entry at that position.

#include <cstdint>

#include "core/foundation/String.h"
#include "core/object/Ref.h"
#include "core/object/BitmapEntry.h"

namespace mireo {

class ObjectStack;

class BitmapSource {
public:
    BitmapSource() = default;
    BitmapSource(const BitmapSource&) = default;
    BitmapSource& operator=(const BitmapSource&) = default;
    virtual ~BitmapSource() = default;

    // The shared image of a file, or an empty reference when it cannot be had.
    virtual Ref<BitmapEntry> RetrieveBitmap(const String& name, int32_t index, int32_t mipChoice) = 0;

    // The source that the stack answers for "Kernel", or null.
    static BitmapSource* OnStack(ObjectStack* stack);
};

}  // namespace mireo
