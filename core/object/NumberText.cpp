#include "core/object/NumberText.h"

#include <cstdint>

#include "core/foundation/String.h"
#include "core/object/Frame.h"
#include "core/object/Matrix.h"

namespace mireo {

String& MatrixToText(String& target, const Matrix& matrix)
{
    if (matrix.rows == 0 || matrix.columns == 0 || matrix.items == nullptr) return target;
    // Rows that would reach past the storage are not written.
    const uint64_t stride = uint64_t(matrix.columns) + matrix.rowGap;
    const uint64_t slots = matrix.capacityWord >> 1;
    String text;
    for (uint32_t i = 0; i < matrix.rows; ++i) {
        const uint64_t first = uint64_t(i) * stride;
        if (first + matrix.columns > slots) break;
        for (uint32_t j = 0; j < matrix.columns; ++j) {
            text.AppendReal(matrix.items[first + j]).AppendText(" ");
        }
        text.AppendText("\n");
    }
    return target.AppendString(text);
}

String& FrameToText(String& target, const Frame& frame)
{
    String text;
    for (int row = 0; row < 3; ++row) {
        const float numbers[4] = {frame.axisX[row], frame.axisY[row], frame.axisZ[row], frame.origin[row]};
        for (float number : numbers) text.AppendReal(number).AppendText(" ");
    }
    return target.AppendString(text);
}

}  // namespace mireo
