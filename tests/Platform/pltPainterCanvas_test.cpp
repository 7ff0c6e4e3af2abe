#include "Platform/pltPainterCanvas.h"
#include "Platform/pltPainterMaps.h"
#include "Platform/pltPrinterCanvas.h"
#include "Platform/pltWidgetCanvas.h"
#include "pltTestApp.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace sy
{
namespace
{

constexpr QRgb White = 0xFFFFFFFF;

class PainterCanvas : public testing::Test
{
protected:
    void SetUp() override { test::TestApp(); }
};

// Bounding box of the pixels that are not white.
QRect PainterCanvasInkBox(const QImage& img)
{
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != White)
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

bool Ink(const QImage& img, int x, int y)
{
    return img.pixel(x, y) != White;
}

// The font tests start from a text drawn in 30 pixels of the default face,
// so that the canvas has a face to switch away from.
void DrawInTheFirstFont(TpltImageCanvas& canvas, Tv2dDeviceFont& font)
{
    canvas.SetTextAlign(taLeft | taTop);
    font.Height = -30;
    canvas.SetFont(font);
    canvas.TextOut(40, 40, "Ra");
}

// Draws the same text on a cleared `canvas` and on `fresh`, which was given
// only the font `canvas` should have now: the two pictures must be one, and
// show ink.
void ExpectTheFontSetDraws(TpltImageCanvas& canvas, TpltImageCanvas& fresh)
{
    for (TpltImageCanvas* c : {&canvas, &fresh})
    {
        c->FillRect({0, 0, 160, 160});
        c->TextOut(40, 40, "Ra");
    }
    EXPECT_NE(PainterCanvasInkBox(fresh.Image()), QRect());
    EXPECT_TRUE(canvas.Image() == fresh.Image()) << "the canvas draws another font than the one set";
}

TEST_F(PainterCanvas, LinesLeaveOutTheirEndPixel)
{
    TpltImageCanvas canvas(12, 8);
    canvas.MoveTo(1, 1);
    canvas.LineTo(6, 1);
    canvas.Polyline({{1, 4}, {5, 4}, {5, 7}});
    const QImage& img = canvas.Image();
    EXPECT_TRUE(Ink(img, 1, 1));
    EXPECT_TRUE(Ink(img, 5, 1));
    EXPECT_FALSE(Ink(img, 6, 1));
    EXPECT_EQ(canvas.GetPenPos(), (Tv2dDevicePoint{6, 1}));
    EXPECT_TRUE(Ink(img, 5, 5));
    EXPECT_FALSE(Ink(img, 5, 7));
}

TEST_F(PainterCanvas, RectangleCoversLeftToRightMinusOne)
{
    TpltImageCanvas canvas(12, 8);
    canvas.SetBrush({ColorRef(0, 0, 255), bsSolid});
    canvas.Rectangle({6, 5, 1, 1}); // given reversed: normalised
    const QImage& img = canvas.Image();
    EXPECT_EQ(PainterCanvasInkBox(img), QRect(QPoint(1, 1), QPoint(5, 4)));
    EXPECT_EQ(img.pixel(1, 1), qRgb(0, 0, 0));   // outline in the pen colour
    EXPECT_EQ(img.pixel(3, 2), qRgb(0, 0, 255)); // fill: blue lies in bits 16..23 of the packed value
    TpltImageCanvas fill(12, 8);
    fill.SetBrush({clBlack, bsSolid});
    fill.FillRect({2, 2, 5, 4});
    EXPECT_EQ(PainterCanvasInkBox(fill.Image()), QRect(QPoint(2, 2), QPoint(4, 3)));
}

// Arcs and pies run counter-clockwise from the first ray to the second;
// checked by the quadrants around the centre (20, 20) that get ink.
TEST_F(PainterCanvas, ArcsAndPiesRunCounterClockwise)
{
    auto quadrants = [](const QImage& img)
    {
        // upper right, upper left, lower left, lower right (as on the device)
        std::array<bool, 4> q{};
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (Ink(img, x, y) && std::abs(x - 20) > 2 && std::abs(y - 20) > 2)
                    q[size_t(x > 20 ? (y < 20 ? 0 : 3) : (y < 20 ? 1 : 2))] = true;
        return q;
    };
    const struct
    {
        int32_t X1, Y1, X2, Y2;
        std::array<bool, 4> Expected;
    } cases[] = {
        {40, 20, 20, 0, {true, false, false, false}}, // right to up: the upper right quarter
        {20, 0, 40, 20, {false, true, true, true}},   // up to right: three quarters
        {0, 20, 40, 20, {false, false, true, true}},  // left to right: the lower half
        {40, 20, 40, 20, {true, true, true, true}},   // equal rays: the whole ellipse
    };
    for (const auto& c : cases)
    {
        TpltImageCanvas arc(40, 40), pie(40, 40);
        arc.Arc({0, 0, 41, 41}, c.X1, c.Y1, c.X2, c.Y2);
        pie.SetBrush({clBlack, bsSolid});
        pie.Pie({0, 0, 41, 41}, c.X1, c.Y1, c.X2, c.Y2);
        EXPECT_EQ(quadrants(arc.Image()), c.Expected) << c.X1 << "," << c.Y1 << " " << c.X2 << "," << c.Y2;
        EXPECT_EQ(quadrants(pie.Image()), c.Expected) << c.X1 << "," << c.Y1 << " " << c.X2 << "," << c.Y2;
    }
    // A pie is filled, an arc is not.
    TpltImageCanvas arc(40, 40), pie(40, 40);
    arc.Arc({0, 0, 41, 41}, 40, 20, 20, 0);
    pie.SetBrush({clBlack, bsSolid});
    pie.Pie({0, 0, 41, 41}, 40, 20, 20, 0);
    EXPECT_FALSE(Ink(arc.Image(), 28, 12));
    EXPECT_TRUE(Ink(pie.Image(), 28, 12));
}

TEST_F(PainterCanvas, AngleArcDrawsTheLeadLineAndMovesThePen)
{
    TpltImageCanvas canvas(60, 60);
    canvas.MoveTo(5, 30);
    canvas.AngleArc(30, 30, 10, 0, 90); // from (40, 30) up to (30, 20)
    EXPECT_EQ(canvas.GetPenPos(), (Tv2dDevicePoint{30, 20}));
    EXPECT_TRUE(Ink(canvas.Image(), 20, 30)); // the lead line from the pen position
    const QRect ink = PainterCanvasInkBox(canvas.Image());
    EXPECT_LE(ink.top(), 21);
    EXPECT_GE(ink.top(), 19);
    EXPECT_LE(ink.right(), 41);
    EXPECT_LE(ink.bottom(), 31);
    EXPECT_FALSE(Ink(canvas.Image(), 21, 24)); // nothing in the upper left quarter
    // Ellipses cover Left..Right - 1 like rectangles.
    TpltImageCanvas ellipse(20, 20);
    ellipse.Ellipse({0, 0, 10, 10});
    EXPECT_EQ(PainterCanvasInkBox(ellipse.Image()), QRect(0, 0, 10, 10));
}

// Each pen mode combines pen P and destination D bit by bit as its name
// says; drawn with P = 0xCC over D = 0xAA in every channel.
TEST_F(PainterCanvas, PenModesCombinePenAndDestination)
{
    const uint8_t P = 0xCC, D = 0xAA;
    const struct
    {
        uint8_t Mode;
        uint8_t Expected;
    } cases[] = {
        {pmBlack, 0x00},
        {pmWhite, 0xFF},
        {pmNop, D},
        {pmNot, uint8_t(~D)},
        {pmCopy, P},
        {pmNotCopy, uint8_t(~P)},
        {pmMergePenNot, uint8_t(P | ~D)},
        {pmMaskPenNot, uint8_t(P & ~D)},
        {pmMergeNotPen, uint8_t(~P | D)},
        {pmMaskNotPen, uint8_t(~P & D)},
        {pmMerge, uint8_t(P | D)},
        {pmNotMerge, uint8_t(~(P | D))},
        {pmMask, uint8_t(P & D)},
        {pmNotMask, uint8_t(~(P & D))},
        {pmXor, uint8_t(P ^ D)},
        {pmNotXor, uint8_t(~(P ^ D))},
    };
    for (const auto& c : cases)
    {
        TpltImageCanvas canvas(8, 3);
        canvas.SetBrush({ColorRef(D, D, D), bsSolid});
        canvas.FillRect({0, 0, 8, 3});
        canvas.SetPen({ColorRef(P, P, P), 1, psSolid, c.Mode});
        canvas.MoveTo(0, 1);
        canvas.LineTo(8, 1);
        EXPECT_EQ(canvas.Image().pixel(3, 1), qRgb(c.Expected, c.Expected, c.Expected))
            << "mode " << int(c.Mode);
        EXPECT_EQ(canvas.Image().pixel(3, 0), qRgb(D, D, D)) << "mode " << int(c.Mode);
    }
}

// The pen mode is worked out once per pen handed to the painter: one canvas
// switching between pens, fills and texts must draw every line in its own
// pen's mode, also when the pen comes back unchanged after a fill or a text
// drew plainly.
TEST_F(PainterCanvas, PenModesFollowEverySwitchOnOneCanvas)
{
    const uint8_t P = 0xCC, D = 0xAA;
    const Tv2dDevicePen xorPen{ColorRef(P, P, P), 1, psSolid, pmXor};
    const Tv2dDevicePen copyPen{ColorRef(P, P, P), 1, psSolid, pmCopy};
    const Tv2dDevicePen notPen{ColorRef(P, P, P), 1, psSolid, pmNot};
    const Tv2dDevicePen nopPen{ColorRef(P, P, P), 1, psSolid, pmNop};
    const struct
    {
        const char* Name;
        const Tv2dDevicePen* Pen;
        bool Fill, Text; // a fill or a text between the pen and its line
        uint8_t Expected;
    } steps[] = {
        {"xor", &xorPen, false, false, uint8_t(P ^ D)},
        {"copy", &copyPen, false, false, P},
        {"xor again", &xorPen, false, false, uint8_t(P ^ D)},
        {"xor after a fill", &xorPen, true, false, uint8_t(P ^ D)},
        {"xor after a text", &xorPen, false, true, uint8_t(P ^ D)},
        {"not", &notPen, false, false, uint8_t(~D)},
        {"nop", &nopPen, false, false, D},
        {"not after nop", &notPen, false, false, uint8_t(~D)},
        {"copy after a fill", &copyPen, true, false, P},
    };
    TpltImageCanvas canvas(int(std::size(steps)) * 10, 40);
    canvas.SetBrush({ColorRef(D, D, D), bsSolid});
    canvas.FillRect({0, 0, int(std::size(steps)) * 10, 40});
    Tv2dDeviceFont font;
    font.Height = -10;
    canvas.SetFont(font);
    canvas.SetTextAlign(taLeft | taTop);
    int x = 0;
    for (const auto& s : steps)
    {
        canvas.SetPen(*s.Pen);
        if (s.Fill)
            canvas.FillRect({x, 30, x + 2, 32});
        if (s.Text)
            canvas.TextOut(x, 25, "I");
        canvas.MoveTo(x, 1);
        canvas.LineTo(x + 8, 1);
        EXPECT_EQ(canvas.Image().pixel(x + 3, 1), qRgb(s.Expected, s.Expected, s.Expected)) << s.Name;
        EXPECT_EQ(canvas.Image().pixel(x + 3, 0), qRgb(D, D, D)) << s.Name;
        x += 10;
    }
}

TEST_F(PainterCanvas, PenStylesMapToDashesOrNothing)
{
    const struct
    {
        uint8_t Style;
        bool Gaps;  // a one-pixel line of 40 pixels has unpainted pixels
        bool Drawn; // anything is painted
    } cases[] = {
        {psSolid, false, true},       {psDash, true, true},       {psDot, true, true},
        {psDashDot, true, true},      {psDashDotDot, true, true}, {psClear, false, false},
        {psInsideFrame, false, true},
    };
    for (const auto& c : cases)
    {
        TpltImageCanvas canvas(44, 3);
        canvas.SetPen({clBlack, 1, c.Style, pmCopy});
        canvas.MoveTo(0, 1);
        canvas.LineTo(41, 1);
        int inked = 0;
        for (int x = 0; x < 40; ++x)
            inked += Ink(canvas.Image(), x, 1) ? 1 : 0;
        EXPECT_EQ(inked > 0, c.Drawn) << "style " << int(c.Style);
        EXPECT_EQ(c.Drawn && inked < 40, c.Gaps) << "style " << int(c.Style);
    }
    // The one-pixel dash is 6 pixels on, 3 off; the dot 3 on, 3 off.
    EXPECT_EQ(pltDashPattern(psDash, 1), (QVector<qreal>{6, 3}));
    EXPECT_EQ(pltDashPattern(psDot, 0), (QVector<qreal>{3, 3}));
    TpltImageCanvas dashed(44, 3);
    dashed.SetPen({clBlack, 1, psDash, pmCopy});
    dashed.MoveTo(0, 1);
    dashed.LineTo(41, 1);
    EXPECT_TRUE(Ink(dashed.Image(), 5, 1));
    EXPECT_FALSE(Ink(dashed.Image(), 6, 1));
    EXPECT_FALSE(Ink(dashed.Image(), 8, 1));
    EXPECT_TRUE(Ink(dashed.Image(), 9, 1));
}

// Regression: the one-pixel dash was 18 pixels on and 6 off, so a hidden edge
// of the thinnest wall's joint (175 mm, some 15 pixels at the zoom a plan
// opens with) drew solid and a joined tee looked like a closed square. Such
// an edge shows a gap inside it, drawn alone or as the last edge of a
// polyline that reaches it at any point of the pattern.
TEST_F(PainterCanvas, AJointsHiddenEdgeShowsItsDash)
{
    const int edge = 15;
    auto gapInside = [](const QImage& img, int from, int y)
    {
        // the end pixels may meet the lines the edge joins
        for (int x = from + 1; x < from + edge - 2; ++x)
            if (!Ink(img, x, y))
                return true;
        return false;
    };
    {
        TpltImageCanvas canvas(20, 3);
        canvas.SetPen({clBlack, 1, psDash, pmCopy});
        canvas.MoveTo(0, 1);
        canvas.LineTo(edge, 1);
        EXPECT_TRUE(gapInside(canvas.Image(), 0, 1));
    }
    for (int lead = 1; lead <= 30; ++lead)
    {
        // down the left, then the edge to the right
        TpltImageCanvas canvas(20, lead + 3);
        canvas.SetPen({clBlack, 1, psDash, pmCopy});
        canvas.Polyline({{1, 1}, {1, lead + 1}, {1 + edge, lead + 1}});
        EXPECT_TRUE(gapInside(canvas.Image(), 1, lead + 1)) << "lead-in " << lead;
    }
}

// Brush styles told apart by what their fill pattern repeats under.
TEST_F(PainterCanvas, BrushStylesFillTheirPatterns)
{
    auto fill = [](uint8_t style)
    {
        auto canvas = std::make_unique<TpltImageCanvas>(32, 32);
        canvas->SetBrush({clBlack, style});
        canvas->FillRect({0, 0, 32, 32});
        return canvas->Image().copy();
    };
    auto count = [](const QImage& img)
    {
        int n = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                n += Ink(img, x, y) ? 1 : 0;
        return n;
    };
    auto fullRow = [](const QImage& img)
    {
        for (int y = 0; y < 32; ++y)
        {
            bool all = true;
            for (int x = 0; x < 32; ++x)
                all = all && Ink(img, x, y);
            if (all)
                return true;
        }
        return false;
    };
    auto shiftInvariant = [](const QImage& img, int dx, int dy)
    {
        for (int y = 4; y < 28; ++y)
            for (int x = 4; x < 28; ++x)
                if (Ink(img, x, y) != Ink(img, x + dx, y + dy))
                    return false;
        return true;
    };
    const QImage solid = fill(bsSolid), clear = fill(bsClear), hor = fill(bsHorizontal),
                 ver = fill(bsVertical), fdiag = fill(bsFDiagonal), bdiag = fill(bsBDiagonal),
                 cross = fill(bsCross), diag = fill(bsDiagCross);
    EXPECT_EQ(count(solid), 32 * 32);
    EXPECT_EQ(count(clear), 0);
    EXPECT_TRUE(fullRow(hor));
    EXPECT_TRUE(shiftInvariant(hor, 1, 0));
    EXPECT_FALSE(shiftInvariant(hor, 0, 1));
    EXPECT_TRUE(shiftInvariant(ver, 0, 1));
    EXPECT_FALSE(shiftInvariant(ver, 1, 0));
    // "\" runs down to the right, "/" up to the right.
    EXPECT_TRUE(shiftInvariant(fdiag, 1, 1));
    EXPECT_FALSE(shiftInvariant(fdiag, 1, -1));
    EXPECT_TRUE(shiftInvariant(bdiag, 1, -1));
    EXPECT_FALSE(shiftInvariant(bdiag, 1, 1));
    EXPECT_TRUE(fullRow(cross));
    EXPECT_FALSE(shiftInvariant(cross, 1, 0));
    EXPECT_FALSE(fullRow(diag));
    EXPECT_FALSE(shiftInvariant(diag, 1, 1));
    EXPECT_GT(count(diag), count(fdiag));
}

// Between the lines of a hatch the background colour shows in opaque
// background mode and the pixels below in transparent mode.
TEST_F(PainterCanvas, HatchBackgroundFollowsTheBackgroundMode)
{
    for (bool transparent : {true, false})
    {
        TpltImageCanvas canvas(32, 32);
        canvas.SetBackgroundColor(ColorRef(0, 0, 255));
        canvas.SetBackgroundMode(transparent);
        canvas.SetBrush({clBlack, bsHorizontal});
        canvas.FillRect({0, 0, 32, 32});
        std::set<QRgb> colours;
        for (int y = 0; y < 32; ++y)
            colours.insert(canvas.Image().pixel(5, y));
        EXPECT_TRUE(colours.count(qRgb(0, 0, 0))) << transparent;
        EXPECT_EQ(colours.count(qRgb(255, 255, 255)) == 1, transparent) << transparent;
        EXPECT_EQ(colours.count(qRgb(0, 0, 255)) == 1, !transparent) << transparent;
    }
}

// The five combine modes, checked at a point in A only, in both, in B only
// and in neither: A = (0, 0)-(10, 10) replaces, then B = (5, 5)-(15, 15)
// combines.
TEST_F(PainterCanvas, ClipCombineModes)
{
    const struct
    {
        int32_t Operation;
        bool AOnly, Both, BOnly;
    } cases[] = {
        {rgnAnd, false, true, false},  {rgnOr, true, true, true},    {rgnXor, true, false, true},
        {rgnDiff, true, false, false}, {rgnCopy, false, true, true},
    };
    for (const auto& c : cases)
    {
        TpltImageCanvas canvas(20, 20);
        ASSERT_TRUE(canvas.CombineClipRect({0, 0, 10, 10}, rgnCopy));
        ASSERT_TRUE(canvas.CombineClipRect({5, 5, 15, 15}, c.Operation));
        canvas.SetBrush({clBlack, bsSolid});
        canvas.FillRect({0, 0, 20, 20});
        const QImage& img = canvas.Image();
        EXPECT_EQ(Ink(img, 2, 2), c.AOnly) << "operation " << c.Operation;
        EXPECT_EQ(Ink(img, 7, 7), c.Both) << "operation " << c.Operation;
        EXPECT_EQ(Ink(img, 12, 12), c.BOnly) << "operation " << c.Operation;
        EXPECT_FALSE(Ink(img, 18, 18)) << "operation " << c.Operation;
    }
}

TEST_F(PainterCanvas, ClipWithoutRegionCombinesWithTheWholeSurface)
{
    TpltImageCanvas canvas(20, 20);
    EXPECT_EQ(canvas.GetClipBox(), (Tv2dDeviceRect{0, 0, 20, 20}));
    ASSERT_TRUE(canvas.CombineClipRect({5, 5, 15, 15}, rgnDiff));
    // An operation the canvas does not know fails and keeps the clip.
    EXPECT_FALSE(canvas.CombineClipRect({0, 0, 20, 20}, 9));
    canvas.SetBrush({clBlack, bsSolid});
    canvas.FillRect({0, 0, 20, 20});
    EXPECT_TRUE(Ink(canvas.Image(), 2, 2));
    EXPECT_FALSE(Ink(canvas.Image(), 7, 7));
    // An empty result is still a success, and clips everything away.
    TpltImageCanvas empty(20, 20);
    EXPECT_TRUE(empty.CombineClipPolygon({{0, 0}, {5, 0}}, true, rgnCopy));
    EXPECT_TRUE(empty.HasClip());
    empty.SetBrush({clBlack, bsSolid});
    empty.FillRect({0, 0, 20, 20});
    EXPECT_TRUE(PainterCanvasInkBox(empty.Image()).isEmpty());
    empty.RemoveClip();
    empty.FillRect({0, 0, 20, 20});
    EXPECT_TRUE(Ink(empty.Image(), 10, 10));
}

TEST_F(PainterCanvas, PolygonClipUsesTheFillRule)
{
    // A pentagram: its centre is inside with the winding rule only.
    const std::vector<Tv2dDevicePoint> star{{20, 2}, {32, 38}, {2, 14}, {38, 14}, {8, 38}};
    for (bool winding : {true, false})
    {
        TpltImageCanvas canvas(40, 40);
        ASSERT_TRUE(canvas.CombineClipPolygon(star, winding, rgnCopy));
        canvas.SetBrush({clBlack, bsSolid});
        canvas.FillRect({0, 0, 40, 40});
        EXPECT_EQ(Ink(canvas.Image(), 20, 22), winding);
        EXPECT_TRUE(Ink(canvas.Image(), 20, 8));
    }
}

TEST_F(PainterCanvas, EscapementRotatesCounterClockwise)
{
    const int x0 = 100, y0 = 100;
    const struct
    {
        int32_t Escapement;
        std::function<bool(const QRect&)> Check;
    } cases[] = {
        {0,
         [](const QRect& b) { return b.left() >= x0 - 1 && b.width() > b.height() && b.bottom() <= y0 + 6; }},
        {900, [](const QRect& b)
         { return b.bottom() <= y0 + 1 && b.height() > b.width() && b.right() <= y0 + 6; }},
        {1800,
         [](const QRect& b) { return b.right() <= x0 + 1 && b.width() > b.height() && b.top() >= y0 - 6; }},
        {2700,
         [](const QRect& b) { return b.top() >= y0 - 1 && b.height() > b.width() && b.left() >= x0 - 6; }},
    };
    for (const auto& c : cases)
    {
        TpltImageCanvas canvas(200, 200);
        Tv2dDeviceFont font;
        font.Height = -20;
        font.Escapement = c.Escapement;
        canvas.SetFont(font);
        canvas.SetTextAlign(taLeft | taBaseline);
        canvas.TextOut(x0, y0, "Wandansicht");
        const QRect box = PainterCanvasInkBox(canvas.Image());
        EXPECT_TRUE(c.Check(box)) << "escapement " << c.Escapement << " ink " << box.x() << "," << box.y()
                                  << " " << box.width() << "x" << box.height();
    }
    EXPECT_EQ(pltRotationDegrees(900), -90.0);
}

TEST_F(PainterCanvas, TextAlignmentPlacesTheReferencePoint)
{
    const int x0 = 100, y0 = 50;
    const struct
    {
        uint32_t Align;
        std::function<bool(const QRect&)> Check;
    } cases[] = {
        {taLeft | taTop, [](const QRect& b) { return b.left() >= x0 - 1 && b.top() >= y0; }},
        {taRight | taBottom, [](const QRect& b) { return b.right() <= x0 && b.bottom() < y0; }},
        {taCenter | taBaseline, [](const QRect& b)
         { return std::abs(b.center().x() - x0) <= 2 && b.bottom() < y0 && b.bottom() >= y0 - 2; }},
    };
    for (const auto& c : cases)
    {
        TpltImageCanvas canvas(200, 100);
        Tv2dDeviceFont font;
        font.Height = -16;
        canvas.SetFont(font);
        canvas.SetTextAlign(c.Align);
        canvas.TextOut(x0, y0, "HEHEH");
        const QRect box = PainterCanvasInkBox(canvas.Image());
        EXPECT_TRUE(c.Check(box)) << "align " << c.Align << " ink " << box.x() << "," << box.y() << " "
                                  << box.width() << "x" << box.height();
    }
}

TEST_F(PainterCanvas, FontHeightSignTellsCharacterFromCellHeight)
{
    TpltMeasureCanvas canvas;
    const struct
    {
        int32_t Height;
        int CellMin, CellMax; // Ascent + Descent
        int CharHeight;       // Height - InternalLeading
    } cases[] = {
        {-20, 22, 23, 20}, // character height 20: the cell is larger
        {20, 19, 21, 18},  // cell height 20: the characters are smaller
        {-100, 111, 112, 100},
    };
    for (const auto& c : cases)
    {
        Tv2dDeviceFont font;
        font.Height = c.Height;
        canvas.SetFont(font);
        const Tv2dFontMetrics m = canvas.GetTextMetrics();
        EXPECT_GE(m.Height, c.CellMin) << c.Height;
        EXPECT_LE(m.Height, c.CellMax) << c.Height;
        EXPECT_EQ(m.Height, m.Ascent + m.Descent);
        EXPECT_NEAR(m.Height - m.InternalLeading, c.CharHeight, 1) << c.Height;
        EXPECT_EQ(canvas.TextExtent("").Height, m.Height);
    }
    // Arial's proportions: ascent 0.905 and descent 0.212 of the em.
    Tv2dDeviceFont arial;
    arial.Height = -1000;
    canvas.SetFont(arial);
    const Tv2dFontMetrics m = canvas.GetTextMetrics();
    EXPECT_NEAR(m.Ascent, 905, 2);
    EXPECT_NEAR(m.Descent, 212, 2);
}

TEST_F(PainterCanvas, ArialResolvesToLiberationSans)
{
    TpltTextMetric metric;
    const struct
    {
        const char* Face;
        const char* Family;
    } cases[] = {
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
    };
    for (const auto& c : cases)
    {
        Tv2dDeviceFont font;
        font.Name = c.Face;
        EXPECT_EQ(metric.ResolvedFamily(font), c.Family);
    }
    // Measured widths grow with the text and the bold weight.
    Tv2dDeviceFont font;
    font.Height = -20;
    const int plain = metric.TextExtent(font, "Mauerwerk").Width;
    EXPECT_GT(plain, metric.TextExtent(font, "Mauer").Width);
    font.Weight = 700;
    EXPECT_GT(metric.TextExtent(font, "Mauerwerk").Width, plain);
    EXPECT_EQ(metric.TextExtent(font, "").Width, 0);
}

TEST_F(PainterCanvas, FontsAreCachedByFaceHeightAndStyle)
{
    TpltTextMetric metric;
    Tv2dDeviceFont font;
    font.Height = -12;
    auto a = metric.FontFor(font);
    font.Escapement = 450; // not part of the key
    font.Color = clWhite;
    EXPECT_EQ(metric.FontFor(font).get(), a.get());
    font.Style = fsItalic;
    EXPECT_NE(metric.FontFor(font).get(), a.get());
    font.Style = 0;
    font.Height = -13;
    EXPECT_NE(metric.FontFor(font).get(), a.get());
    EXPECT_EQ(metric.Cache().Size(), 3u);
    // Widths are kept per font for the texts seen last; a full store starts
    // over without changing any answer.
    font.Height = -12;
    const int width = metric.TextExtent(font, "Mauerwerk").Width;
    for (int i = 0; i < 5000; ++i)
        metric.TextExtent(font, "Text " + std::to_string(i));
    EXPECT_EQ(metric.TextExtent(font, "Mauerwerk").Width, width);
    EXPECT_GT(metric.TextExtent(font, "Text 4999").Width, metric.TextExtent(font, "Text 1").Width);
    // Heights beyond any device are cut instead of building huge fonts.
    font.Height = -2000000000;
    EXPECT_EQ(metric.FontFor(font)->CharHeight, pltMaxFontPixels);
}

// Texts on images are drawn from glyph runs shaped once per font and text:
// the pixels must be those of QPainter::drawText for every kind of text,
// the runs must belong to the font and text drawn (the same text in another
// font, or another text in the same font, never takes them), and texts the
// runs cannot draw alike must still come out as drawText draws them.
TEST_F(PainterCanvas, TextsDrawExactlyAsDrawText)
{
    const struct
    {
        const char* Text;
        int32_t Height;
        int32_t Weight;
        uint8_t Style;
        uint8_t Quality;
        const char* Face;
        TColorRef Color;
        bool Runs; // drawn from the shaped runs
    } cases[] = {
        {"Raum", -16, 0, 0, fqDefault, "Arial", clBlack, true},
        {"Raum", -11, 0, 0, fqDefault, "Arial", 0x0000FF, true},
        {"Raum", -16, 700, 0, fqDefault, "Arial", clBlack, true},
        {"Raun", -16, 0, 0, fqDefault, "Arial", clBlack, true},
        {"Raum", -16, 0, fsItalic, fqDefault, "Times New Roman", 0x008000, true},
        {"Raum", -16, 0, 0, fqDraft, "Courier New", clBlack, true},
        {"Wand 1.25 m, Höhe +2.750", -13, 0, 0, fqDefault, "Arial", clBlack, true},
        {"Ø 12 ⌀ ±0,5 m² → Süd", -15, 0, 0, fqDefault, "Arial", clBlack, true}, // a fallback face
        {"ffi fl WAVE To", -20, 0, 0, fqDefault, "Times New Roman", clBlack, true},
        {"  Rand  ", -12, 0, 0, fqDefault, "Arial", clBlack, true},
        {"Mauer", 20, 0, 0, fqDefault, "Arial", clBlack, true}, // a cell height
        {"A\tB", -16, 0, 0, fqDefault, "Arial", clBlack, false},
        {"קיר Wand", -16, 0, 0, fqDefault, "Arial", clBlack, false},
        {"Raum", -16, 0, fsUnderline, fqDefault, "Arial", clBlack, false},
        {"Raum", -70, 0, 0, fqDefault, "Arial", clBlack, false},
    };
    // The second round finds every text's runs kept.
    for (int round = 0; round < 2; ++round)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.Text) + " " + std::to_string(c.Height) + " " + c.Face + " round " +
                         std::to_string(round));
            Tv2dDeviceFont font;
            font.Name = c.Face;
            font.Height = c.Height;
            font.Weight = c.Weight;
            font.Style = c.Style;
            font.Quality = c.Quality;
            font.Color = c.Color;
            TpltImageCanvas canvas(420, 110);
            canvas.SetFont(font);
            canvas.SetTextAlign(taLeft | taTop);
            canvas.TextOut(7, 9, c.Text);
            canvas.SetTextAlign(taCenter | taBaseline);
            canvas.TextOut(210, 95, c.Text);

            const auto cached = canvas.TextMetric().FontFor(font);
            EXPECT_EQ(cached->Shaped(c.Text).Drawable, c.Runs);
            const QString text = QString::fromUtf8(c.Text);
            QImage expected(420, 110, QImage::Format_RGB32);
            expected.fill(Qt::white);
            {
                QPainter p(&expected);
                p.setFont(cached->Font);
                p.setPen(pltQColor(c.Color));
                p.drawText(QPointF(7, 9 + cached->Ascent), text);
                p.drawText(QPointF(210 - std::round(cached->Advance(c.Text) / 2.0), 95), text);
            }
            EXPECT_EQ(PainterCanvasInkBox(canvas.Image()), PainterCanvasInkBox(expected));
            EXPECT_TRUE(canvas.Image() == expected) << "pixels differ from drawText";
        }
}

// The runs kept per font are bounded: a full store starts over, and texts
// drawn after that are still their own.
TEST_F(PainterCanvas, ShapedTextsStayTheirOwnPastTheBound)
{
    Tv2dDeviceFont font;
    font.Height = -12;
    const auto cached = pltSharedTextMetric()->FontFor(font);
    auto draw = [&](const std::string& text)
    {
        TpltImageCanvas canvas(200, 30); // on the shared metric, as the font above
        canvas.SetFont(font);
        canvas.TextOut(2, 2, text);
        QImage expected(200, 30, QImage::Format_RGB32);
        expected.fill(Qt::white);
        QPainter p(&expected);
        p.setFont(cached->Font);
        p.setPen(Qt::black);
        p.drawText(QPointF(2, 2 + cached->Ascent), QString::fromStdString(text));
        p.end();
        return canvas.Image() == expected;
    };
    EXPECT_TRUE(draw("Raum 0"));
    for (int i = 1; i < 3000; ++i)
        cached->Shaped("Raum " + std::to_string(i));
    for (const char* text : {"Raum 0", "Raum 2999", "Raum 17", "Raum 1717"})
        EXPECT_TRUE(draw(text)) << text;
}

// A floor of some thousand walls shaped every wall number again at every
// repaint: the store was smaller than the labels of one drawing.
TEST_F(PainterCanvas, ShapedTextsOfALargeFloorOutlastItsRepaint)
{
    Tv2dDeviceFont font;
    font.Height = -3;
    TpltTextMetric metric;
    const auto cached = metric.FontFor(font);
    constexpr int labels = 8000;
    std::vector<QList<QGlyphRun>> first;
    for (int i = 0; i < labels; ++i)
        first.push_back(cached->Shaped(std::to_string(i + 1)).Runs);
    int shapedAgain = 0;
    for (int i = 0; i < labels; ++i)
    {
        const TpltShapedText& again = cached->Shaped(std::to_string(i + 1));
        ASSERT_TRUE(again.Drawable);
        if (!again.Runs.isSharedWith(first[size_t(i)]))
            ++shapedAgain;
    }
    EXPECT_EQ(shapedAgain, 0);
}

TEST_F(PainterCanvas, BitmapsAreBounded)
{
    TpltImageCanvas canvas(10, 10);
    const struct
    {
        int32_t W, H;
        bool Made;
    } cases[] = {
        {100, 50, true},   {0, 10, false},      {-1, 5, false},
        {20000, 1, false}, {9000, 9000, false}, {16384, 1, true},
    };
    for (const auto& c : cases)
    {
        auto bitmap = canvas.CreateBitmap(c.W, c.H);
        EXPECT_EQ(bitmap != nullptr, c.Made) << c.W << "x" << c.H;
        if (bitmap)
        {
            EXPECT_EQ(bitmap->GetWidth(), c.W);
            EXPECT_EQ(bitmap->GetCanvas().GetDeviceKind(), dkScreen);
        }
    }
    TpltImageCanvas refused(70000, 10);
    EXPECT_FALSE(refused.IsPainting());
    refused.Rectangle({0, 0, 5, 5}); // draws nothing, does not fail
}

// Copies of an opaque bitmap by copy mode, source S over destination D.
TEST_F(PainterCanvas, CopyModesCombineBitmapAndDestination)
{
    const uint8_t S = 0xCC, D = 0xAA;
    const struct
    {
        uint32_t Mode;
        uint8_t Expected;
    } cases[] = {
        {cmSrcCopy, S},
        {cmSrcAnd, uint8_t(S & D)},
        {cmSrcPaint, uint8_t(S | D)},
        {cmSrcInvert, uint8_t(S ^ D)},
        {cmWhiteness, 0xFF},
        {cmBlackness, 0x00},
    };
    for (const auto& c : cases)
    {
        TpltImageCanvas canvas(10, 10);
        canvas.SetBrush({ColorRef(D, D, D), bsSolid});
        canvas.FillRect({0, 0, 10, 10});
        auto bitmap = canvas.CreateBitmap(4, 4);
        ASSERT_TRUE(bitmap);
        bitmap->GetCanvas().SetBrush({ColorRef(S, S, S), bsSolid});
        bitmap->GetCanvas().FillRect({0, 0, 4, 4});
        canvas.SetCopyMode(c.Mode);
        canvas.Draw(3, 3, *bitmap);
        EXPECT_EQ(canvas.Image().pixel(4, 4), qRgb(c.Expected, c.Expected, c.Expected)) << std::hex << c.Mode;
        EXPECT_EQ(canvas.Image().pixel(8, 8), qRgb(D, D, D)) << std::hex << c.Mode;
    }
}

// Devices without raster operations (PDF printers) copy plainly, and a
// masked copy leaves its transparent pixels out instead of substituting
// white, which would cover the page below.
TEST_F(PainterCanvas, CopiesOnDevicesWithoutRasterOperations)
{
    const struct
    {
        uint32_t Mode;
        bool RasterOps;
        QPainter::CompositionMode Composition;
        bool Substitutes;
    } cases[] = {
        {cmSrcAnd, true, QPainter::RasterOp_SourceAndDestination, true},
        {cmSrcAnd, false, QPainter::CompositionMode_SourceOver, false},
        {cmSrcInvert, false, QPainter::CompositionMode_SourceOver, false},
        {cmSrcCopy, true, QPainter::CompositionMode_SourceOver, false},
        {0x12345678, true, QPainter::CompositionMode_SourceOver, false},
    };
    for (const auto& c : cases)
    {
        const TpltCopyOp op = pltDeviceCopyOp(c.Mode, c.RasterOps);
        EXPECT_EQ(op.Mode, c.Composition) << std::hex << c.Mode << " " << c.RasterOps;
        EXPECT_EQ(op.Identity.has_value(), c.Substitutes) << std::hex << c.Mode << " " << c.RasterOps;
    }
    EXPECT_EQ(pltDeviceCompositionMode(pmXor, false), QPainter::CompositionMode_SourceOver);
    EXPECT_EQ(pltDeviceCompositionMode(pmNop, false), QPainter::CompositionMode_Destination);
    EXPECT_EQ(pltDeviceCompositionMode(pmXor, true), QPainter::RasterOp_SourceXorDestination);
}

// A buffer filled with the white background and holding a red object, over
// a black background: the transparent (masked) copy keeps the black around
// the object and shows the object, in plain and AND copy mode alike.
TEST_F(PainterCanvas, TransparentBitmapsAreMaskedCopies)
{
    for (uint32_t mode : {cmSrcCopy, cmSrcAnd})
    {
        TpltImageCanvas canvas(10, 10);
        canvas.SetBrush({ColorRef(20, 20, 20), bsSolid});
        canvas.FillRect({0, 0, 10, 10});
        auto bitmap = canvas.CreateBitmap(6, 6);
        ASSERT_TRUE(bitmap);
        bitmap->GetCanvas().SetBrush({ColorRef(255, 0, 0), bsSolid});
        bitmap->GetCanvas().FillRect({2, 2, 4, 4});
        bitmap->SetTransparentColor(clWhite);
        bitmap->SetTransparent(true);
        canvas.SetCopyMode(mode);
        canvas.Draw(0, 0, *bitmap);
        EXPECT_EQ(canvas.Image().pixel(0, 0), qRgb(20, 20, 20)) << std::hex << mode;
        const QRgb object = canvas.Image().pixel(3, 3);
        EXPECT_EQ(object, mode == cmSrcAnd ? qRgb(20, 0, 0) : qRgb(255, 0, 0)) << std::hex << mode;
    }
    // Stretched into a rectangle twice the size.
    TpltImageCanvas canvas(20, 20);
    auto bitmap = canvas.CreateBitmap(5, 5);
    bitmap->GetCanvas().SetBrush({clBlack, bsSolid});
    bitmap->GetCanvas().FillRect({0, 0, 5, 5});
    canvas.StretchDraw({2, 2, 12, 12}, *bitmap);
    EXPECT_EQ(PainterCanvasInkBox(canvas.Image()), QRect(2, 2, 10, 10));
}

TEST_F(PainterCanvas, OpaqueBackgroundFillsBehindText)
{
    TpltImageCanvas canvas(100, 40);
    Tv2dDeviceFont font;
    font.Height = -16;
    font.Color = clWhite;
    canvas.SetFont(font);
    canvas.SetTextAlign(taLeft | taTop);
    canvas.TextOut(10, 10, "Mauer"); // white on white, transparent: nothing to see
    EXPECT_TRUE(PainterCanvasInkBox(canvas.Image()).isEmpty());
    canvas.SetBackgroundMode(false);
    canvas.SetBackgroundColor(ColorRef(0, 0, 255));
    canvas.TextOut(10, 10, "Mauer");
    const QRect box = PainterCanvasInkBox(canvas.Image());
    const Tv2dDeviceSize extent = canvas.TextExtent("Mauer");
    EXPECT_EQ(box.topLeft(), QPoint(10, 10));
    EXPECT_NEAR(box.width(), extent.Width, 1);
    EXPECT_NEAR(box.height(), extent.Height, 1);
}

// Pens, text colours and fonts handed to the painter only on change must
// still follow every change, in whatever order shapes and texts come.
TEST_F(PainterCanvas, StateFollowsSwitchesBetweenShapesAndTexts)
{
    TpltImageCanvas canvas(200, 60);
    canvas.SetBrush({ColorRef(0, 0, 255), bsSolid});
    canvas.SetTextAlign(taLeft | taTop);
    Tv2dDeviceFont font;
    font.Height = -30;
    font.Color = ColorRef(255, 0, 0);
    auto inkColours = [&](int left, int right)
    {
        std::set<QRgb> colours;
        for (int y = 0; y < 60; ++y)
            for (int x = left; x < right; ++x)
                if (canvas.Image().pixel(x, y) != White)
                    colours.insert(canvas.Image().pixel(x, y));
        return colours;
    };
    canvas.SetFont(font);
    canvas.TextOut(0, 0, "I");
    canvas.SetPen({ColorRef(0, 255, 0), 1, psSolid, pmCopy});
    canvas.MoveTo(40, 5);
    canvas.LineTo(60, 5);
    canvas.TextOut(80, 0, "I"); // red again after the green pen
    font.Color = ColorRef(0, 0, 0);
    canvas.SetFont(font);
    canvas.TextOut(120, 0, "I");
    canvas.MoveTo(160, 5);
    canvas.LineTo(180, 5); // green again after the black text
    EXPECT_TRUE(inkColours(0, 30).count(qRgb(255, 0, 0)));
    EXPECT_EQ(inkColours(40, 60), std::set<QRgb>{qRgb(0, 255, 0)});
    EXPECT_TRUE(inkColours(80, 110).count(qRgb(255, 0, 0)));
    EXPECT_FALSE(inkColours(80, 110).count(qRgb(0, 255, 0)));
    EXPECT_TRUE(inkColours(120, 150).count(qRgb(0, 0, 0)));
    EXPECT_EQ(inkColours(160, 180), std::set<QRgb>{qRgb(0, 255, 0)});
    // A smaller font after a larger one: the painter takes the new size.
    const int tall = PainterCanvasInkBox(canvas.Image().copy(120, 0, 30, 60)).height();
    font.Height = -10;
    canvas.SetFont(font);
    canvas.TextOut(190, 0, "I");
    EXPECT_LT(PainterCanvasInkBox(canvas.Image().copy(190, 0, 10, 60)).height(), tall / 2);
}

// One canvas switching fonts field by field, as texts do: after every switch
// the canvas reports exactly the font given (every field, the name too) and
// draws as a fresh canvas given only that font draws.
TEST_F(PainterCanvas, FontSwitchesKeepEveryFieldAndDrawTheFontGiven)
{
    const struct
    {
        const char* What;
        std::function<void(Tv2dDeviceFont&)> Change;
    } steps[] = {
        {"colour", [](Tv2dDeviceFont& f) { f.Color = ColorRef(0, 0, 255); }},
        {"name", [](Tv2dDeviceFont& f) { f.Name = "Liberation Serif"; }},
        {"name back", [](Tv2dDeviceFont& f) { f.Name = "Arial"; }},
        {"longer name", [](Tv2dDeviceFont& f) { f.Name = "Times New Roman and a name past any short buffer"; }},
        {"height", [](Tv2dDeviceFont& f) { f.Height = -24; }},
        {"width", [](Tv2dDeviceFont& f) { f.Width = 20; }},
        {"escapement", [](Tv2dDeviceFont& f) { f.Escapement = 900; }},
        {"orientation", [](Tv2dDeviceFont& f) { f.Orientation = 900; }},
        {"straight again", [](Tv2dDeviceFont& f) { f.Escapement = f.Orientation = 0; }},
        {"weight", [](Tv2dDeviceFont& f) { f.Weight = 700; }},
        {"style", [](Tv2dDeviceFont& f) { f.Style = fsItalic; }},
        {"character set", [](Tv2dDeviceFont& f) { f.CharSet = 0; }},
        {"quality", [](Tv2dDeviceFont& f) { f.Quality = fqDraft; }},
        {"pitch", [](Tv2dDeviceFont& f) { f.Pitch = 1; }},
        {"resolution", [](Tv2dDeviceFont& f) { f.PixelsPerInch = 300; }},
        {"short name", [](Tv2dDeviceFont& f) { f.Name = "Arial"; }},
        {"all back", [](Tv2dDeviceFont& f) { f = Tv2dDeviceFont{}; f.Height = -30; }},
    };
    TpltImageCanvas canvas(160, 160);
    Tv2dDeviceFont font;
    DrawInTheFirstFont(canvas, font);
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.What);
        step.Change(font);
        canvas.SetFont(font);
        EXPECT_EQ(canvas.GetFont(), font);
        EXPECT_EQ(canvas.GetFont().Name, font.Name);
        TpltImageCanvas fresh(160, 160);
        fresh.SetTextAlign(taLeft | taTop);
        fresh.SetFont(font);
        ExpectTheFontSetDraws(canvas, fresh);
    }
}

// Fonts are looked up when a text is measured or drawn, not at every
// switch: after any run of switches the canvas measures and draws in the
// font set last, as a canvas given only that font does.
TEST_F(PainterCanvas, RunsOfFontSwitchesMeasureAndDrawTheLastFont)
{
    struct Step
    {
        int32_t Height;
        const char* Name;
        TColorRef Color;
    };
    const struct
    {
        const char* What;
        std::vector<Step> Switches; // after a text drawn in 30 pixels Arial
    } cases[] = {
        {"to another height", {{-12, "Arial", 0}}},
        {"away and back", {{-12, "Arial", 0}, {-30, "Arial", 0}}},
        {"away and back in another colour", {{-12, "Arial", 0}, {-30, "Arial", ColorRef(0, 0, 255)}}},
        {"colour only, then height", {{-30, "Arial", ColorRef(255, 0, 0)}, {-20, "Arial", 0}}},
        {"through three faces", {{-12, "Arial", 0}, {-20, "Liberation Serif", 0}, {-16, "Arial", 0}}},
        {"name only", {{-30, "Liberation Serif", 0}}},
        {"name away and back", {{-30, "Liberation Serif", 0}, {-30, "Arial", 0}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.What);
        TpltImageCanvas canvas(160, 160);
        Tv2dDeviceFont font;
        DrawInTheFirstFont(canvas, font);
        for (const Step& step : c.Switches)
        {
            font.Height = step.Height;
            font.Name = step.Name;
            font.Color = step.Color;
            canvas.SetFont(font);
        }
        TpltImageCanvas fresh(160, 160);
        fresh.SetTextAlign(taLeft | taTop);
        fresh.SetFont(font);
        EXPECT_EQ(canvas.TextExtent("Mauerwerk"), fresh.TextExtent("Mauerwerk"));
        EXPECT_EQ(canvas.GetTextMetrics(), fresh.GetTextMetrics());
        ExpectTheFontSetDraws(canvas, fresh);
    }
}

TEST_F(PainterCanvas, MeasuringCanvasHasFixedResolution)
{
    TpltMeasureCanvas canvas;
    EXPECT_EQ(canvas.GetDeviceKind(), dkScreen);
    EXPECT_EQ(canvas.GetDeviceCaps().PixelsPerInchX, 96);
    EXPECT_EQ(canvas.GetDeviceCaps().PixelsPerInchY, 96);
    Tv2dDeviceFont font;
    font.SetSize(9);
    EXPECT_EQ(font.Height, -12);
    canvas.SetFont(font);
    EXPECT_GT(canvas.TextExtent("Text").Width, 0);
}

TEST_F(PainterCanvas, PrinterCanvasPrintsToPdf)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("page.pdf");
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageSize(QPageSize(QPageSize::A4));
        TpltPrinterCanvas canvas(printer);
        ASSERT_TRUE(canvas.IsPainting());
        EXPECT_EQ(canvas.GetDeviceKind(), dkPrinter);
        const Tv2dDeviceCaps caps = canvas.GetDeviceCaps();
        EXPECT_EQ(caps.PixelsPerInchX, printer.resolution());
        EXPECT_NEAR(caps.PhysicalWidth, 210 / 25.4 * caps.PixelsPerInchX, 6); // A4 in whole points
        EXPECT_GT(caps.WidthPixels, 0);
        EXPECT_LE(caps.WidthPixels + caps.PhysicalOffsetX, caps.PhysicalWidth);
        EXPECT_NEAR(caps.WidthMM, caps.WidthPixels * 25.4 / caps.PixelsPerInchX, 0.5);
        canvas.SetPen({clBlack, 0, psSolid, pmXor}); // no raster operations on PDF: drawn as copy
        canvas.Rectangle({100, 100, 2000, 1000});
        canvas.TextOut(200, 500, "Ansicht A");
        EXPECT_TRUE(canvas.NewPage());
        canvas.TextOut(200, 500, "Seite 2");
        canvas.EndDoc();
        EXPECT_FALSE(canvas.IsPainting());
    }
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page "), 2) << bytes.size();
}

class TPaintSpy : public TpltCanvasWidget
{
public:
    QRegion Painted;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        Painted += event->region();
        TpltCanvasWidget::paintEvent(event);
    }
};

TEST_F(PainterCanvas, WidgetCanvasRepaintsWhatItTouched)
{
    TPaintSpy widget;
    widget.resize(300, 200);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QCoreApplication::processEvents();
    widget.Painted = QRegion();
    TpltWidgetCanvas& canvas = widget.Canvas();
    EXPECT_EQ(canvas.GetDeviceCaps().WidthPixels, 300);
    canvas.MoveTo(10, 10);
    canvas.LineTo(40, 10);
    EXPECT_TRUE(canvas.PendingRect().contains(QRect(10, 10, 30, 1)));
    EXPECT_LT(canvas.PendingRect().width(), 60);
    // Nothing painted on the widget yet: the request waits for the loop.
    EXPECT_TRUE(widget.Painted.isEmpty());
    QTest::qWait(50);
    EXPECT_TRUE(canvas.PendingRect().isEmpty());
    EXPECT_TRUE(widget.Painted.boundingRect().contains(QRect(10, 10, 30, 1)));
    EXPECT_FALSE(widget.Painted.contains(QPoint(200, 150)));
    EXPECT_EQ(widget.Backing().pixel(20, 10), qRgb(0, 0, 0));
    // Drawing outside the clip touches nothing.
    canvas.CombineClipRect({0, 0, 50, 50}, rgnCopy);
    canvas.MoveTo(100, 100);
    canvas.LineTo(150, 100);
    EXPECT_TRUE(canvas.PendingRect().isEmpty());
    // A larger widget keeps what was drawn and draws on the new backing.
    widget.resize(400, 250);
    QCoreApplication::processEvents();
    EXPECT_EQ(widget.Backing().size(), QSize(400, 250));
    EXPECT_EQ(widget.Backing().pixel(20, 10), qRgb(0, 0, 0));
    canvas.RemoveClip();
    canvas.MoveTo(350, 240);
    canvas.LineTo(390, 240);
    EXPECT_EQ(widget.Backing().pixel(360, 240), qRgb(0, 0, 0));
}

} // namespace
} // namespace sy
