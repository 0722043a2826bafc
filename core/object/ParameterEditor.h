#pragma once
// The interface that binds a value editor to one parameter of a core
// object. Values cross it as Variants: SetValue shows a value in the editor,
// GetValue takes the editor's value back.

#include "core/foundation/String.h"

namespace mireo {

class Variant;
// The toolkit window of an editor panel; opaque to the render core.
class EditorWindow;

class ParameterEditor {
public:
    virtual ~ParameterEditor() = default;

    // The editor panel that holds this part.
    virtual EditorWindow* GetWindow() const = 0;
    // The caption of the editor's parameter label, in UTF-8.
    virtual String GetText() const = 0;
    virtual bool GetValue(Variant& out) const = 0;
    virtual bool SetValue(const Variant& value) = 0;
};

}  // namespace mireo
