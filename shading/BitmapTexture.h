#pragma once
// The "Bitmap Texture": an image file mapped onto surfaces through its
// bitmap evaluator, which holds every setting (file, projection, camera,
// offsets, scales, rotation, interpolation, alpha channel, repeat, UV
// channel, tone adjustments). Beside the bitmap parameters it answers the
// shorthand names "Scale", "Spatial Scale", "Spatial Size" and "UV Scale"
// (both components), "Channel" ("RGB" or "Alpha") and the read-only "Alpha
// Access"; none of them is listed, so files keep the component names.

#include "core/object/TextureObject.h"
#include "shading/BitmapEvaluator.h"

namespace mireo {

class BitmapTexture : public TextureObject {
public:
    static constexpr const char* kClassName = "Bitmap Texture";
    static constexpr const char* kRevision = "$Revision: 1340 $";

    // No image, "UV" coordinates, "Trilinear", colour channel, repeating.
    BitmapTexture();
    // A texture whose evaluator is a copy of the given one (the image and
    // the camera shared).
    explicit BitmapTexture(const BitmapEvaluator& evaluator) : evaluator_(evaluator) {}
    ~BitmapTexture() override;

    String GetClassName() const override;
    String GetRevision() const override;
    // Binds a placeholder "Camera Map" camera to the scene's camera of its
    // name, then resolves as any object.
    void Resolve(ObjectStack* stack) override;
    // The label and every setting; image and camera shared.
    void Clone(ObjectRef& out) const override;

    // One link: "Camera", the camera of the "Camera Map" projection.
    uint32_t GetLinkCount() const override { return 1; }
    String GetLinkName(uint32_t index) const override;
    const ObjectRef* GetLinkSlotConst(uint32_t index) const override;
    ObjectRef* GetLinkSlot(uint32_t index) override;

    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    StringArray GetParameterOptions(const String& name, ObjectStack* stack) override;
    bool GetParameterRange(const String& name, float& minimum, float& maximum, float& step,
                           ObjectStack* stack) override;

    // "Bitmap Options", "Coordinates", "Tone Mapping".
    uint32_t GetUiGroupCount() const override { return 3; }
    String GetUiGroupName(uint32_t group) const override;
    uint32_t GetUiGroupSize(uint32_t group) const override;
    UiItemFlags GetUiItemFlags(uint32_t group, uint32_t entry) const override;
    String GetUiItemName(uint32_t group, uint32_t entry) const override;

    const TextureEvaluator* GetEvaluatorConst() const override;
    TextureEvaluator* GetEvaluator() override;
    // Only a bitmap evaluator: every member, image and camera by reference.
    bool SetFromEvaluator(const TextureEvaluator& evaluator) override;
    // A standalone copy holding one reference, sharing image and camera.
    TextureEvaluator* CreateEvaluator() const override;

    // Names the image without loading it (an entry without pixels).
    void SetFileName(const String& fileName);

    // The texture's "Filename" parameter as text, read with a stack rooted at
    // the kernel (may be null). A null texture, an unknown parameter or a
    // value that is neither a File nor a String gives the empty String.
    static String GetFileName(TextureObject* texture, Object* kernel = nullptr);

private:
    BitmapEvaluator evaluator_;
};

}  // namespace mireo
