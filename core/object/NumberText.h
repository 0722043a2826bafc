#pragma once
// Text of matrices and frames in the system's number format: each function
// appends to the String and returns it, so calls chain.

namespace mireo {

class String;
class Matrix;
struct Frame;

// Each row on its own line: every element followed by one blank, then a line
// feed. A matrix without rows or columns gives no text.
String& MatrixToText(String& target, const Matrix& matrix);
// The twelve numbers of the 3 x 4 matrix by rows (axisX.x axisY.x axisZ.x
// origin.x, then the y and z rows), each followed by one blank; no mode.
String& FrameToText(String& target, const Frame& frame);

}  // namespace mireo
