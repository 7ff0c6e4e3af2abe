#include "Printing/prtClearPlacement.h"

#include <gtest/gtest.h>

#include <vector>

namespace sy
{
namespace
{

// A frame of 20 x 10 cm with a title block of 8 x 4 cm in its bottom-right
// corner.
const double kWidth = 20, kHeight = 10;
const std::vector<TprtBox> kTitleBlock = {{12, 6, 20, 10}};

// The boxes on paper where the placement puts them.
std::vector<TprtBox> OnPaper(const std::vector<TprtBox>& boxes, const TprtPlacement& p)
{
    std::vector<TprtBox> out;
    for (const TprtBox& b : boxes)
        out.push_back({(b.X0 + p.OriginX) * p.Scale, (b.Y0 + p.OriginY) * p.Scale, (b.X1 + p.OriginX) * p.Scale,
                       (b.Y1 + p.OriginY) * p.Scale});
    return out;
}

bool Clear(const std::vector<TprtBox>& onPaper, const std::vector<TprtBox>& islands)
{
    for (const TprtBox& b : onPaper)
    {
        if (b.X0 < -1e-9 || b.Y0 < -1e-9 || b.X1 > kWidth + 1e-9 || b.Y1 > kHeight + 1e-9)
            return false;
        for (const TprtBox& i : islands)
            if (b.X0 < i.X1 - 1e-9 && i.X0 < b.X1 - 1e-9 && b.Y0 < i.Y1 - 1e-9 && i.Y0 < b.Y1 - 1e-9)
                return false;
    }
    return true;
}

// A house's plan: a wide wing along the top and a narrow one down the left,
// its empty corner where the title block stands. Its extent (18 x 9) reaches
// into the title block; its parts need not.
const std::vector<TprtBox> kLShape = {{0, 0, 18, 4}, {0, 4, 10, 9}};
// The same extent filled: it stands clear only beside or above the title block.
const std::vector<TprtBox> kSolid = {{0, 0, 18, 9}};

TEST(prtClearPlacement, PlacesTheDrawingWhereItsPartsStandClearOfTheTitleBlock)
{
    struct TCase
    {
        const char* Name;
        std::vector<TprtBox> Boxes;
        double Scale;
        bool Placed;
    };
    const std::vector<TCase> cases = {
        {"the L's empty corner takes the title block", kLShape, 1, true},
        {"a solid drawing of that extent runs under it", kSolid, 1, false},
        {"smaller, it stands above the title block", kSolid, 0.6, true},
        {"wider than the frame", kLShape, 1.2, false},
        {"no drawing", {}, 1, false},
    };
    for (const TCase& c : cases)
    {
        TprtPlacement p;
        const bool placed = prtPlaceClear(c.Boxes, kTitleBlock, kWidth, kHeight, c.Scale, 1, p);
        EXPECT_EQ(placed, c.Placed) << c.Name;
        if (placed)
        {
            EXPECT_DOUBLE_EQ(p.Scale, c.Scale) << c.Name;
            EXPECT_TRUE(Clear(OnPaper(c.Boxes, p), kTitleBlock)) << c.Name;
        }
    }
}

// A drawing that stood clear only against the frame's left edge was put
// there, though the room beside the title block had it centred.
TEST(prtClearPlacement, ADrawingBesideTheTitleBlockStandsInTheMiddleOfItsRoom)
{
    TprtPlacement p;
    ASSERT_TRUE(prtPlaceClear(kSolid, kTitleBlock, kWidth, kHeight, 0.5, 1, p));
    // 9 x 4.5 cm: beside the title block (12 x 10) it is centred, 1.5 cm
    // from the frame's left edge and 2.75 cm from its top
    const TprtBox b = OnPaper(kSolid, p)[0];
    EXPECT_NEAR(b.X0, 1.5, 1e-9);
    EXPECT_NEAR(b.Y0, 2.75, 1e-9);
}

TEST(prtClearPlacement, ADrawingWithoutIslandsStandsInTheMiddle)
{
    TprtPlacement p;
    ASSERT_TRUE(prtPlaceClear({{2, 3, 6, 5}}, {}, kWidth, kHeight, 1, 1, p));
    const TprtBox b = OnPaper({{2, 3, 6, 5}}, p)[0];
    EXPECT_NEAR(b.X0, 8, 1e-9);
    EXPECT_NEAR(b.Y0, 4, 1e-9);
}

TEST(prtClearPlacement, FitsTheLargestScaleThatStandsClear)
{
    struct TCase
    {
        const char* Name;
        std::vector<TprtBox> Boxes;
        double Expected;
    };
    // with a tenth of its extent as margin the L fills the frame at 20 / 19.8;
    // the solid box stands clear above the title block (9.45 s <= 6) or
    // beside it (18.9 s <= 12) only
    const std::vector<TCase> cases = {
        {"the L keeps the full scale", kLShape, 20 / 19.8},
        {"the solid box gives way", kSolid, 6 / 9.45},
    };
    for (const TCase& c : cases)
    {
        TprtPlacement p;
        ASSERT_TRUE(prtFitClear([&](double) { return c.Boxes; }, kTitleBlock, kWidth, kHeight, 1.1, p)) << c.Name;
        EXPECT_NEAR(p.Scale, c.Expected, 2e-3 * c.Expected) << c.Name;
        EXPECT_LE(p.Scale, c.Expected * (1 + 1e-9)) << c.Name;
        EXPECT_TRUE(Clear(OnPaper(c.Boxes, p), kTitleBlock)) << c.Name;
    }
}

TEST(prtClearPlacement, TextsKeepTheirSizeOnPaperWhileFitting)
{
    // a label 3 cm long on paper at the drawing's bottom right: in model
    // metres it is the smaller the larger the scale, and it must stay clear
    auto boxesAt = [](double scale)
    {
        std::vector<TprtBox> boxes = kLShape;
        boxes.push_back({10, 8, 10 + 3 / scale, 9});
        return boxes;
    };
    TprtPlacement p;
    ASSERT_TRUE(prtFitClear(boxesAt, kTitleBlock, kWidth, kHeight, 1.1, p));
    EXPECT_TRUE(Clear(OnPaper(boxesAt(p.Scale), p), kTitleBlock));
    TprtPlacement larger;
    EXPECT_FALSE(prtPlaceClear(boxesAt(p.Scale * 1.01), kTitleBlock, kWidth, kHeight, p.Scale * 1.01, 1.1, larger));
}

TEST(prtClearPlacement, NothingStandsClearOfAnIslandOverTheWholeFrame)
{
    TprtPlacement p;
    EXPECT_FALSE(prtFitClear([](double) { return kLShape; }, {{-1, -1, 21, 11}}, kWidth, kHeight, 1.1, p));
    EXPECT_FALSE(prtFitClear([](double) { return std::vector<TprtBox>{}; }, kTitleBlock, kWidth, kHeight, 1.1, p));
}

} // namespace
} // namespace sy
