#pragma once
// The caption control of a parameter row, as the value editors see it: its
// caption is read through the toolkit's label query.

#include <string>

namespace mireo {

class ParameterLabel {
public:
    virtual ~ParameterLabel() = default;
    virtual std::wstring GetCaption() const = 0;
};

}  // namespace mireo
