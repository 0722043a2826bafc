#pragma once
// What every light module with a colour (Omni, Diffuse, Spot, Projector)
// shares: the colour texture child "./Color/" whose evaluator the embedded
// emitter reads, "Power" and "Efficacy", the common parameter tests, the
// linker commands of the colour child, the copy and the first items of the
// "Emittance" editor group. A module derives from LightModule and from its
// own emitter class (LightModuleOf), so the module is its own emitter.

#include <cstdint>

#include "core/object/Emittance.h"
#include "core/object/Ref.h"
#include "scene/ColorEmitter.h"

namespace mireo {

class LightModule : public Emittance {
public:
    // The linker commands of the colour child; the layer that owns the
    // module registry installs them at start-up. Without them a module has
    // no messages.
    using AppendCommandsHook = void (*)(StringArray& out, const ObjectRef& slot, ObjectStack* stack);
    using RunCommandHook = bool (*)(ObjectRef& slot, const String& command, ObjectStack* stack,
                                    Ref<TextureEvaluator>* renderSlot);
    static void InstallLinkerCommands(AppendCommandsHook append, RunCommandHook run);

    static constexpr const char* kColorPath = "./Color/";

    ~LightModule() override;

    bool IsEmpty() const override;
    uint32_t GetChildCount() const override;
    const ObjectRef* GetChildSlotConst(uint32_t index) const override;
    ObjectRef* GetChildSlot(uint32_t index) override;
    String GetChildName(uint32_t index) const override;
    ObjectRef* SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind kind) override;
    StringArray GetMessageNames(ObjectStack* stack) override;
    bool Message(const String& text, ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;

    uint32_t GetUiGroupCount() const override { return 1; }
    String GetUiGroupName(uint32_t group) const override;
    uint32_t GetUiGroupSize(uint32_t group) const override;
    UiItemFlags GetUiItemFlags(uint32_t group, uint32_t entry) const override;
    String GetUiItemName(uint32_t group, uint32_t entry) const override;

    uint32_t GetTextureLinkCount() const override { return 1; }
    ObjectRef* GetTextureLink(uint32_t index) override;
    // The colour evaluator reference.
    const Ref<TextureEvaluator>* GetColorEvaluatorSlotConst() const;
    Ref<TextureEvaluator>* GetColorEvaluatorSlot();
    float GetColorLuminance() const override;

    // The embedded emitter as its colour-emitter base.
    virtual ColorEmitter& GetColorEmitter() = 0;
    const ColorEmitter& GetColorEmitterConst() const
    {
        return const_cast<LightModule*>(this)->GetColorEmitter();
    }

    ObjectRef colorTexture;
    float power = 100.0f;
    float efficacy = 0.0f;

protected:
    LightModule() = default;
    // A copy shares the colour texture; CopyInto gives it its own.
    LightModule(const LightModule& other) = default;

    // Gives a fresh copy its own copy of the colour texture and that copy's
    // evaluator (the evaluator stays shared when there is no texture).
    void TakeOwnColorTexture();
    // The module's own parameters, tried after the common ones.
    virtual bool GetOwnParameter(const String& name, Variant& value, ObjectStack* stack);
    virtual bool SetOwnParameter(const String& name, const Variant& value, ObjectStack* stack);
    // Editor items after the five common ones, and the second flag word.
    virtual uint32_t GetOwnUiItemCount() const { return 0; }
    virtual UiItemFlags GetOwnUiItemFlags(uint32_t item) const;
    virtual String GetOwnUiItemName(uint32_t item) const;
    virtual uint32_t GetUiSecondFlags() const = 0;
    // Whether "Color" is read and written (the Diffuse Light refuses it).
    virtual bool HasColorParameter() const { return true; }

private:
    static inline AppendCommandsHook appendCommands_ = nullptr;
    static inline RunCommandHook runCommand_ = nullptr;
};

// A light module of emitter class E: the module is its own emitter.
template <class E>
class LightModuleOf : public LightModule, public E {
public:
    ColorEmitter& GetColorEmitter() override { return *this; }
    const Emitter* GetEmitterConst() const override { return static_cast<const E*>(this); }
    Emitter* GetEmitter() override { return static_cast<E*>(this); }

protected:
    LightModuleOf() = default;
    LightModuleOf(const LightModuleOf& other) = default;
};

}  // namespace mireo
