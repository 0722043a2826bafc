#pragma once
// The bitmap texture: an image file sampled through its bitmap evaluator.
// Here: its file name, answered as the "Filename" parameter.

#include "core/object/TextureObject.h"
#include "shading/BitmapEvaluator.h"

namespace mireo {

class BitmapTexture : public TextureObject {
public:
    static constexpr const char* kClassName = "Bitmap Texture";

    BitmapTexture() = default;
    // A texture whose evaluator is a copy of the given one (the image and
    // the lookup state shared).
    explicit BitmapTexture(const BitmapEvaluator& evaluator) : evaluator_(evaluator) {}
    ~BitmapTexture() override;

    String GetClassName() const override;
    const TextureEvaluator* GetEvaluatorConst() const override;
    TextureEvaluator* GetEvaluator() override;
    // "Filename" answers the file name as a File value.
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetFromEvaluator(const TextureEvaluator& evaluator) override;

    void SetFileName(const String& fileName) { fileName_.Assign(fileName); }

    // The texture's "Filename" parameter as text, read with a stack rooted at
    // the kernel (may be null). A null texture, an unknown parameter or a
    // value that is neither a File nor a String gives the empty String.
    static String GetFileName(TextureObject* texture, Object* kernel = nullptr);

private:
    BitmapEvaluator evaluator_;
    String fileName_;
};

}  // namespace mireo
