#include "shading/CheckerTexture.h"

#include <new>

namespace mireo {

CheckerTexture::~CheckerTexture() = default;

String CheckerTexture::GetClassName() const { return String(kClassName); }
String CheckerTexture::GetRevision() const { return String(kRevision); }

void CheckerTexture::Clone(ObjectRef& out) const
{
    out.Release();
    if (auto* copy = new (std::nothrow) CheckerTexture(*this)) {
        out.InitNew(copy);
    }
}

}  // namespace mireo
