#include "Interface/MireoStudio/TexturePreviewDialog.h"

#include <new>

#include "Interface/MireoStudio/TexturePreviewSettings.h"
#include "core/object/TextureObject.h"
#include "core/object/Variant.h"

namespace mireo {

namespace {

TextureLab* mainPanel = nullptr;

float ReadNumber(const Variant& value)
{
    float number = 0.0f;
    return value.GetReal(number) ? number : 0.0f;
}

}  // namespace

TextureLab* TextureLab::Instance() { return mainPanel; }

void TextureLab::SetInstance(TextureLab* panel) { mainPanel = panel; }

bool TexturePreviewDialog::OnWidthChanged(const Variant& value)
{
    TexturePreviewWidth = ReadNumber(value);
    RefreshPreviews();
    return true;
}

bool TexturePreviewDialog::OnHeightChanged(const Variant& value)
{
    TexturePreviewHeight = ReadNumber(value);
    RefreshPreviews();
    return true;
}

bool TexturePreviewDialog::OnHighResolutionChanged(const Variant& value)
{
    bool flag = false;
    TexturePreviewHighResolution = value.GetBoolean(flag) && flag;
    return true;
}

void TexturePreviewDialog::RefreshPreviews()
{
    TextureLab* panel = TextureLab::Instance();
    if (panel == nullptr) {
        return;
    }
    panel->RefreshPreviewGrid();
    RgbPixelBuffer image;
    const uint32_t w = TexturePreviewPixelSize.width;
    const uint32_t h = TexturePreviewPixelSize.height;
    if (image.pixels.Grow(w * h)) {
        image.columns = w;
        image.rows = h;
    }
    ObjectRef& edited = panel->EditedTexture();
    if (!edited) {
        // Nothing edited: an empty texture, so the preview shows black.
        edited.InitNew(new (std::nothrow) TextureObject());
    }
    const TextureEvaluator* evaluator = nullptr;
    if (edited && edited->GetKind() == KindTexture) {
        evaluator = static_cast<const TextureObject&>(*edited).GetEvaluatorConst();
    }
    RenderTexturePreview(image, evaluator, 1.0f);
    panel->ShowLargePreview(image);
}

}  // namespace mireo
