#include "core/object/NumberText.h"

#include <cstdint>

#include "core/foundation/String.h"
#include "core/foundation/TextBuilder.h"
#include "core/object/Frame.h"
#include "core/object/Matrix.h"

namespace mireo {

String& MatrixToText(String& target, const Matrix& matrix)
{
    // Rows that would reach past the storage are not written.
    const uint32_t rows = matrix.GetReadableRows();
    TextBuilder text;
    for (uint32_t i = 0; i < rows; ++i) {
        for (uint32_t j = 0; j < matrix.columns; ++j) {
            text.AppendReal(matrix.At(i, j)).AppendText(" ");
        }
        text.AppendText("\n");
    }
    return text.AppendTo(target);
}

String& FrameToText(String& target, const Frame& frame)
{
    TextBuilder text;
    for (int row = 0; row < 3; ++row) {
        const float numbers[4] = {frame.axisX[row], frame.axisY[row], frame.axisZ[row], frame.origin[row]};
        for (float number : numbers) text.AppendReal(number).AppendText(" ");
    }
    return text.AppendTo(target);
}

}  // namespace mireo
