#include "core/object/NumberText.h"

#include <gtest/gtest.h>

#include "core/foundation/String.h"
#include "core/object/Frame.h"
#include "core/object/Matrix.h"

namespace mireo {
namespace {

TEST(NumberTextTest, FrameTextIsTheTwelveNumbersByRows)
{
    String text;
    EXPECT_STREQ(FrameToText(text, Frame::Identity).GetText(), "1 0 0 0 0 1 0 0 0 0 1 0 ");

    Frame f{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {0.5f, -1e6f, 1e-5f}, FrameMode::General};
    String prefixed("T: ");
    FrameToText(prefixed, f).AppendText("|");
    EXPECT_STREQ(prefixed.GetText(), "T: 1 4 7 0.5 2 5 8 -1e+006 3 6 9 1e-005 |");
}

TEST(NumberTextTest, MatrixTextIsOneLinePerRow)
{
    struct Case { uint32_t rows, columns, gap; const char* expected; };
    const Case cases[] = {
        {2, 2, 0, "1 2 \n3 4 \n"},
        {1, 1, 0, "1 \n"},
        {2, 1, 1, "1 \n3 \n"},  // the row gap is skipped
        {3, 0, 0, ""},
        {0, 4, 0, ""},
    };
    float items[4] = {1, 2, 3, 4};
    for (const Case& c : cases) {
        const Matrix m = Matrix::Borrow(items, 4, c.rows, c.columns, c.gap);
        String text("x");
        EXPECT_STREQ(MatrixToText(text, m).GetText(), (String("x") + c.expected).GetText())
            << c.rows << "x" << c.columns;
    }
    float half = 2.5f;
    String text;
    EXPECT_STREQ(MatrixToText(text, Matrix::Borrow(&half, 1, 1, 1)).GetText(), "2.5 \n");
}

TEST(NumberTextTest, MatrixRowsPastTheStorageAreNotRead)
{
    float items[3] = {1, 2, 3};
    Matrix m = Matrix::Borrow(items, 3, 1, 2);
    m.rows = 5;  // a shape that claims more than the storage holds
    String text;
    EXPECT_STREQ(MatrixToText(text, m).GetText(), "1 2 \n");
}

}  // namespace
}  // namespace mireo
