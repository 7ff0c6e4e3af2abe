/*
 * Checks dimension chains: number formatting, the marks at segment ends, the chain that builds
 * line, texts and marks, and the vertical level dimension. Points are projected onto the
 * dimension's line, sorted and merged; each gap between neighbours then yields one text and, in a
 * chain, two marks. The build calls append to a list in a fixed order (line, texts, marks), and
 * the tests index into that order. Text extents and the crowding that depends on them need a
 * canvas with a scale, so the layout tests set the scale before building. Expected number texts
 * rely on German format settings held by a scope object.
 */
#include "v2d/v2dDimBounds.h"
#include "v2d/v2dDimLines.h"
#include "v2d/v2dLevelDimensions.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dNewTexts.h"

#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Utils/utlFormatSettings.h"

#include "v2dTestSupport.h"

#include <cmath>

namespace sy
{
namespace
{

using namespace sy::test;

// RoundedValue turns a length into whole thousandths here, and the two formatters split that
// integer: 1.365 becomes 1365, then "1,36" and the raised "5". Below one metre the main part is in
// centimetres, so 0.115 gives "11" and "5". A last digit of zero yields an empty raised text.
TEST(v2dDimFormats, MetreStyleRoundsHalfToEvenAndRaisesTheLastDigit)
{
    // The decimal comma in the expected strings comes from these settings, which must stay in
    // scope for the whole test.
    TFormatSettingsScope german(TFormatSettings::German());
    Tv2dDimLine d(1, 1);
    d.SetValueFactor(1000);
    struct Case
    {
        double length;
        const char* main;
        const char* digit;
    } cases[] = {{1.365, "1,36", "5"}, {0.240, "24", ""},     {0.115, "11", "5"},  {0.9999, "1,00", ""},
                 {0.5625, "56", "2"},  {1.0625, "1,06", "2"}, {12.5, "12,50", ""}, {0.004, "0", "4"}};
    // 0.5625 and 1.0625 are exact in binary, so they give true ties: 562.5 and 1062.5 go to the
    // even 562 and 1062. 0.9999 rounds to 1000 first and therefore prints as metres, "1,00", not
    // as centimetres.
    for (const Case& c : cases)
    {
        const int64_t v = d.RoundedValue(c.length);
        EXPECT_EQ(Tv2dDimLine::FormatMetres(v), c.main) << c.length;
        EXPECT_EQ(Tv2dDimLine::FormatDigit(v), c.digit) << c.length;
    }
    // the plain style rounds half up, the metre style half to even
    d.SetDecimals(0);
    // 62.5 is the tie that separates the styles: half up gives 63, half to even gives 62, which
    // splits into "6" and "2".
    EXPECT_EQ(d.FormatValue(0.0625), "63");
    EXPECT_EQ(Tv2dDimLine::FormatMetres(d.RoundedValue(0.0625)), "6");
    EXPECT_EQ(Tv2dDimLine::FormatDigit(d.RoundedValue(0.0625)), "2");
    EXPECT_EQ(d.FormatValue(0.5625), "563");
    d.SetDecimals(1);
    d.SetValueFactor(1);
    // With one decimal the tie sits at 62.25; rounding half to even would give 62,2 here.
    EXPECT_EQ(d.FormatValue(62.25), "62,3");
    d.SetValueFactor(1000);
    // One decimal is still set from the plain style, and the metre style gives the same "56" as
    // before.
    EXPECT_EQ(Tv2dDimLine::FormatMetres(d.RoundedValue(0.5625)), "56");
}

// Marks are built at the origin with size 1, so the expected numbers are the fractions of the size
// that each kind uses. The kind number picks the class: 1 slash, 2 open circle, 3 filled circle, 4
// and 5 arrows, and 7 shows the fallback.
TEST(v2dDimBounds, MarkGeometryPerKind)
{
    // slash: 0.3 Size, flipped for a positive slant on a downward canvas
    Tv2dRecordingCanvas device;
    Tv2dCanvas down(device, dkScreen);
    down.SetAxisDirections(1, -1);
    Tv2dCanvas up(device, dkScreen);
    up.SetAxisDirections(1, 1);
    auto slash = CreateDimBound(1, TgeoPoint2D(0, 0), 0, 1, 1, 1);
    auto* s = dynamic_cast<Tv2dSlashedDimBound*>(slash.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->EffectiveSlant(&up), 1);
    // Only a positive slant is flipped on a canvas whose y axis points down; the negative slant
    // below stays -1. With a null canvas the slant is returned as set.
    EXPECT_EQ(s->EffectiveSlant(&down), -1);
    EXPECT_EQ(s->EffectiveSlant(nullptr), 1);
    s->Slant = -1;
    EXPECT_EQ(s->EffectiveSlant(&down), -1);
    auto box = s->GetMarkBox(nullptr);
    EXPECT_NEAR(box->MinX, -0.3, 1e-12);
    EXPECT_NEAR(box->MaxY, 0.5, 1e-12); // the tick across a horizontal line

    auto open = CreateDimBound(2, TgeoPoint2D(0, 0), 0, 1, 1, 1);
    auto filled = CreateDimBound(3, TgeoPoint2D(0, 0), 0, 1, 1, 1);
    // The filled circle is smaller than the open one: 0.15 against 0.2 of the size.
    EXPECT_NEAR(static_cast<Tv2dCircledDimBound&>(*open).Radius(), 0.2, 1e-12);
    EXPECT_NEAR(static_cast<Tv2dCircledDimBound&>(*filled).Radius(), 0.15, 1e-12);
    EXPECT_NEAR(open->GetMarkBox(nullptr)->MaxX, 0.2, 1e-12);

    // Both arrow kinds have arms 0.7 of the size long and differ in the angle between arm and
    // line. At side 1 the arms trail towards negative x, at side -1 towards positive x, so the two
    // ends of a segment point in opposite directions. The middle head point is the mark's
    // position.
    for (auto [kind, deg] : {std::pair{4, 45.0}, {5, 15.0}})
    {
        auto end = CreateDimBound(uint8_t(kind), TgeoPoint2D(0, 0), 0, 1, 1, 1);
        auto start = CreateDimBound(uint8_t(kind), TgeoPoint2D(0, 0), 0, 1, 1, -1);
        const auto e = static_cast<Tv2dArrowedDimBound&>(*end).HeadPoints();
        const auto b = static_cast<Tv2dArrowedDimBound&>(*start).HeadPoints();
        const double a = deg * M_PI / 180;
        EXPECT_NEAR(e[0].X, -0.7 * std::cos(a), 1e-12) << kind;
        EXPECT_NEAR(e[0].Y, 0.7 * std::sin(a), 1e-12) << kind;
        EXPECT_NEAR(b[0].X, 0.7 * std::cos(a), 1e-12) << kind; // opposite direction
        EXPECT_EQ(e[1].X, 0);
    }
    // unknown kinds build a plain tick
    auto tick = CreateDimBound(7, TgeoPoint2D(1, 2), 0, 1, 1, 1);
    EXPECT_EQ(&tick->ClassType(), &Tv2dDimBound::StaticClass());
    // The distance equals that to the mark's position: (1, 2.5) is 0.5 away from (1, 2).
    EXPECT_EQ(tick->GetDistance(nullptr, 1, 2.5), 0.5);
    // mirroring keeps the size positive
    TgeoTransform2D m;
    // A negative x factor turns the direction (1, 0) into (-2, 0): the mirroring shows up in the
    // angle, which goes from 0 to pi, while the size becomes 1 * 2.
    m.Scale(-2, 2);
    tick->Transform(m);
    EXPECT_EQ(tick->Size, 2);
    EXPECT_NEAR(tick->Angle, M_PI, 1e-12);
    // clones keep the class and the fill
    auto c = filled->Clone();
    auto* cc = dynamic_cast<Tv2dCircledDimBound*>(c.get());
    ASSERT_NE(cc, nullptr);
    EXPECT_TRUE(cc->Filled);
}

// The disc takes its fill colour from the current pen and is drawn with the outline switched off,
// so the circle line has to be drawn separately.
TEST(v2dDimBounds, FilledCircleDrawsATickADiscAndTheCircle)
{
    Tv2dRecordingCanvas device;
    Tv2dCanvas canvas(device, dkScreen);
    canvas.SetScale(100);
    canvas.SetAxisDirections(1, 1);
    Tv2dDevicePen pen;
    pen.Color = ColorRef(200, 0, 0);
    device.SetPen(pen);
    // The size is 0.2, so the radius is 0.15 * 0.2 = 0.03 units, or 3 pixels at scale 100.
    auto b = CreateDimBound(3, TgeoPoint2D(1, 1), 0, 1, 0.2, 1);
    const Tv2dDeviceBrush before = device.GetBrush();
    b->Draw(canvas);
    const auto pies = device.CallsOf("Pie");
    ASSERT_EQ(pies.size(), 1u);
    EXPECT_EQ(pies[0].Brush.Color, ColorRef(200, 0, 0));
    EXPECT_EQ(pies[0].Pen.Style, psClear);
    // The centre (1, 1) lands on pixel (100, -100), because device y runs downwards. Minus the 3
    // pixel radius that gives (97, -103); the opposite corner is the radius plus 2 more pixels
    // away, (105, -95).
    EXPECT_EQ(pies[0].Points[0], (Tv2dDevicePoint{97, -103}));
    EXPECT_EQ(pies[0].Points[1], (Tv2dDevicePoint{105, -95}));
    // Drawing must put the caller's brush back, or later shapes would be filled in the mark's
    // colour.
    EXPECT_EQ(device.GetBrush(), before);
    EXPECT_FALSE(device.CallsOf("LineTo").empty()); // the tick
}

struct v2dDimLines : V2dFixture
{
    v2dDimLines() { canvas.SetAxisDirections(1, 1); }
    // Walks the list with its own cursor and leaves it at the end, so a caller that iterates again
    // has to start with First.
    static std::vector<Tv2dObject*> Items(Tv2dList& list)
    {
        std::vector<Tv2dObject*> out;
        for (list.First(); !list.Eof(); list.Next())
            out.push_back(list.Current());
        return out;
    }
};

// Points are added out of order and off the line to show that the chain projects, sorts and merges
// them: 0, 1.365 and 2.5 remain on the x axis.
TEST_F(v2dDimLines, ProjectionsSegmentsAndBuiltObjects)
{
    TFormatSettingsScope german(TFormatSettings::German());
    Tv2dDimLine d(1, 1);
    d.SetValueFactor(1000);
    d.SetDirection(0, 0, 10, 0);
    // The last two values differ by 1e-10 and count as one point.
    for (double x : {2.5, 0.0, 1.365, 1.3650000001})
        d.AddPointXY(x, 3);
    d.AddPointXY(1.365, -7); // projects onto an existing point
    ASSERT_EQ(d.GetPointCount(), 3);
    EXPECT_EQ(d.GetProjectedPoint(0)->X, 0);
    EXPECT_NEAR(d.GetProjectedPoint(1)->X, 1.365, 1e-9);
    EXPECT_EQ(d.GetProjectedPoint(2)->Y, 0);
    EXPECT_NEAR(d.GetSegmentLength(1), 1.135, 1e-9);
    // Three points make segments 0 and 1 only; an index past the last segment answers -1 instead
    // of a length.
    EXPECT_EQ(d.GetSegmentLength(2), -1);

    Tv2dList list;
    d.SetOverhang(0.05);
    d.BuildObjects(list, "", "", 1, &canvas);
    const auto items = Items(list);
    // One line, one text for each of the two segments, and two marks per segment, in this order.
    // The inner point at 1.365 therefore gets two marks, one from each neighbour.
    ASSERT_EQ(items.size(), 1u + 2u + 4u);
    auto* line = dynamic_cast<Tv2dLine*>(items[0]);
    ASSERT_NE(line, nullptr);
    // The overhang extends the line past the outermost points at both ends: 0 - 0.05 and 2.5 +
    // 0.05.
    EXPECT_NEAR(line->Line->P1.X, -0.05, 1e-12);
    EXPECT_NEAR(line->Line->P2.X, 2.55, 1e-12);
    auto* t = dynamic_cast<Tv2dNewDimText*>(items[1]);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->MainText->GetText(), "1,36");
    EXPECT_EQ(t->DigitText->GetText(), "5");
    // The text is anchored at the middle of its segment, 1.365 / 2.
    EXPECT_NEAR(t->Anchor.X, 0.6825, 1e-12);
    EXPECT_EQ(t->HorzAlign, 1);
    EXPECT_EQ(t->VertAlign, 0);
    // slashed by default, at both ends of each segment
    for (size_t i = 3; i < items.size(); ++i)
    {
        auto* b = dynamic_cast<Tv2dSlashedDimBound*>(items[i]);
        ASSERT_NE(b, nullptr) << i;
        // Marks start at index 3, so odd indices are segment starts with side -1 and even ones are
        // segment ends with side 1.
        EXPECT_EQ(b->Side, i % 2 == 1 ? -1 : 1) << i;
        EXPECT_EQ(b->Size, 0.01);
    }
    // Index 4 is the end mark of the first segment.
    EXPECT_NEAR(static_cast<Tv2dDimBound*>(items[4])->Position.X, 1.365, 1e-9);

    Tv2dList plain;
    // No mark kind was chosen, so this switch alone decides between slashes and plain ticks.
    d.SlashedByDefault = 0;
    d.BuildObjects(plain, "", "", 1, &canvas);
    EXPECT_EQ(&Items(plain)[3]->ClassType(), &Tv2dDimBound::StaticClass());

    // Both points project onto (1, 0) and merge, which leaves no segment; then nothing is built,
    // not even the line.
    Tv2dDimLine one(1, 1);
    one.SetDirection(0, 0, 1, 0);
    one.AddPointXY(1, 1);
    one.AddPointXY(1, -1);
    Tv2dList none;
    one.BuildObjects(none, "", "", 1, &canvas);
    EXPECT_EQ(Items(none).size(), 0u);
}

// Side 1 keeps the angle of the line. Side -1 negates it up to and including 60 degrees (30 gives
// -30) and takes 180 minus the angle when steeper (80 gives 100). Side 0 follows the line at 30
// degrees but gives 100 at 80.
TEST_F(v2dDimLines, TextAnglesFollowTheSixtyDegreeTable)
{
    struct Case
    {
        double lineDeg;
        int side;
        double textDeg;
    } cases[] = {{30, 1, 30},  {30, -1, -30}, {30, 0, 30},   {80, 1, 80},   {80, -1, 100},
                 {80, 0, 100}, {-80, 1, 100}, {-80, -1, 80}, {-30, -1, 30}, {60, -1, -60}};
    for (const Case& c : cases)
    {
        Tv2dDimLine d(1, 1);
        const double a = c.lineDeg * M_PI / 180;
        // Each case needs a fresh dimension with a unit direction vector; -80 degrees is reversed
        // to 100 first, so side -1 gives 180 - 100 = 80.
        d.SetDirection(0, 0, std::cos(a), std::sin(a));
        // lines are oriented towards (1, 1): -80 degrees reads as 100
        EXPECT_NEAR(d.TextAngle(c.side) * 180 / M_PI, c.textDeg, 1e-9) << c.lineDeg << " " << c.side;
    }
}

// Five points give four texts, three of them on segments too short for their text. Mode 1 moves
// crowded texts along the normal, mode 2 flips a crowded text to the other side of the line by its
// vertical alignment.
TEST_F(v2dDimLines, CrowdedPlainTextsShift)
{
    TFormatSettingsScope german(TFormatSettings::German());
    canvas.SetScale(100);
    auto height = std::make_unique<Tv2dVectorFontHeight>();
    height->SetHeights(0.1, 0.1, 0.1);
    Tv2dDimLine d(1, 1);
    d.SetTextStyle(1);
    d.SetDecimals(0);
    d.SetValueFactor(1000);
    d.SetFontHeight(std::move(height));
    d.SetDirection(0, 0, 1, 0);
    for (double x : {0.0, 0.1, 0.2, 0.3, 2.0})
        d.AddPointXY(x, 0);
    // Rebuilds the chain in the given mode and returns the anchor height and vertical alignment of
    // each text. The mode stays set on the dimension after the call.
    auto anchorsY = [&](uint8_t mode)
    {
        d.SetTextShiftMode(mode);
        Tv2dList list;
        d.BuildObjects(list, "", "", 1, &canvas);
        std::vector<std::pair<double, int>> ys;
        for (Tv2dObject* o : Items(list))
            if (auto* t = dynamic_cast<Tv2dNewText*>(o))
                ys.emplace_back(t->Anchor.Y, t->VertAlign);
        return ys;
    };
    // texts "100" are 0.18 wide and 0.12 high: crowded on 0.1, fine on 1.7
    const auto one = anchorsY(1);
    ASSERT_EQ(one.size(), 4u);
    EXPECT_NEAR(one[0].first, 0.005, 1e-9);
    // The second crowded text in a row moves one text height further, 0.125 in all; the third
    // starts over at 0.005, and the one on the long segment stays on the line.
    EXPECT_NEAR(one[1].first, 0.005 + 0.12, 1e-9);
    EXPECT_NEAR(one[2].first, 0.005, 1e-9);
    EXPECT_NEAR(one[3].first, 0, 1e-12);
    const auto two = anchorsY(2);
    ASSERT_EQ(two.size(), 4u);
    EXPECT_EQ(two[0].second, 0); // never the first
    EXPECT_EQ(two[1].second, 3); // hung below
    EXPECT_EQ(two[2].second, 0); // never two in a row
    EXPECT_EQ(two[3].second, 0); // never the last
    EXPECT_TRUE(d.HasCrowdedTexts(&canvas, ""));
    // Whether a text is crowded depends on its measured width, so without a canvas the answer is
    // false.
    EXPECT_FALSE(d.HasCrowdedTexts(nullptr, ""));
}

// The marks take the chosen kind (slashes only stand in for kind 0) and
// lean with the side; a crowded text moves along the line's normal, turned
// to the side only where the normal has a y share.
TEST_F(v2dDimLines, BoundsAndShiftsFollowKindAndSide)
{
    TFormatSettingsScope german(TFormatSettings::German());
    canvas.SetScale(100);
    struct Case
    {
        const char* Name;
        uint8_t Kind, SlashedByDefault;
        int Side;
        double DirX, DirY;
        const TClassInfo* Mark;
        double Slant;
        double ShiftX, ShiftY; // of the first (crowded) text
    } cases[] = {
        {"default slashes", 0, 1, 1, 1, 0, &Tv2dSlashedDimBound::StaticClass(), 1, 0, 0.005},
        {"plain ticks", 0, 0, 1, 1, 0, &Tv2dDimBound::StaticClass(), 1, 0, 0.005},
        {"circles stay circles", 2, 1, 1, 1, 0, &Tv2dCircledDimBound::StaticClass(), 1, 0, 0.005},
        {"arrows stay arrows", 4, 1, -1, 1, 0, &Tv2dArrowedDimBound::StaticClass(), -1, 0, -0.005},
        {"below the line", 1, 1, -1, 1, 0, &Tv2dSlashedDimBound::StaticClass(), -1, 0, -0.005},
        {"on the line", 1, 1, 0, 1, 0, &Tv2dSlashedDimBound::StaticClass(), 1, 0, 0},
        {"vertical, side 1", 1, 1, 1, 0, 1, &Tv2dSlashedDimBound::StaticClass(), 1, -0.005, 0},
        {"vertical, side -1", 1, 1, -1, 0, 1, &Tv2dSlashedDimBound::StaticClass(), -1, -0.005, 0},
    };
    // The gaps are 0.1 and 1.9 units, so the first text is crowded and the second is not. For the
    // vertical direction (0, 1) the normal is (-1, 0); it has no y share, so sides 1 and -1 both
    // shift the text to x = -0.005.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto height = std::make_unique<Tv2dVectorFontHeight>();
        height->SetHeights(0.1, 0.1, 0.1);
        Tv2dDimLine d(1, 1);
        d.SetTextStyle(1);
        d.SetDecimals(0);
        d.SetValueFactor(1000);
        d.SetFontHeight(std::move(height));
        d.SetBoundStyle(c.Kind);
        d.SlashedByDefault = c.SlashedByDefault;
        d.SetTextShiftMode(1);
        d.SetDirection(0, 0, c.DirX, c.DirY);
        // Multiplying by the direction puts the points on the line itself, so projection leaves
        // them where they are.
        for (double t : {0.0, 0.1, 2.0})
            d.AddPointXY(t * c.DirX, t * c.DirY);
        Tv2dList list;
        d.BuildObjects(list, "", "", c.Side, &canvas);
        std::vector<Tv2dDimBound*> marks;
        std::vector<Tv2dNewText*> texts;
        for (Tv2dObject* o : Items(list))
        {
            if (auto* b = dynamic_cast<Tv2dDimBound*>(o))
                marks.push_back(b);
            if (auto* t = dynamic_cast<Tv2dNewText*>(o))
                texts.push_back(t);
        }
        ASSERT_EQ(marks.size(), 4u);
        for (Tv2dDimBound* b : marks)
        {
            // Comparing class objects demands the exact class; a dynamic_cast to the base would
            // also accept a derived mark.
            EXPECT_EQ(&b->ClassType(), c.Mark);
            EXPECT_EQ(b->Slant, c.Slant);
        }
        ASSERT_EQ(texts.size(), 2u);
        // the midpoint of the first segment, moved by half the mark size
        EXPECT_NEAR(texts[0]->Anchor.X, 0.05 * c.DirX + c.ShiftX, 1e-9);
        // For the horizontal line with side 1 this is 0 + 0.005, for side -1 it is 0 - 0.005.
        EXPECT_NEAR(texts[0]->Anchor.Y, 0.05 * c.DirY + c.ShiftY, 1e-9);
        // the second fits and stays on its midpoint
        EXPECT_NEAR(texts[1]->Anchor.X, 1.05 * c.DirX, 1e-9);
        EXPECT_NEAR(texts[1]->Anchor.Y, 1.05 * c.DirY, 1e-9);
    }
}

} // namespace
} // namespace sy

namespace sy
{
namespace
{

using namespace sy::test;

// Scale 100 with y pointing up gives the level texts a measurable size; "up" in the expected
// values means growing y.
struct v2dDimLinesLevel : V2dFixture
{
    v2dDimLinesLevel()
    {
        canvas.SetAxisDirections(1, 1);
        canvas.SetScale(100);
    }
};

// The dimension line is vertical through the reference point at x = 5, and the points contribute
// only their heights. The last argument of SetPoints is the merge tolerance: 0.0004 lies within
// 0.0005 of level 0 and is dropped, which leaves 0, 2.5 and 2.51.
TEST_F(v2dDimLinesLevel, LevelTextsSignsTicksAndPushedTexts)
{
    TFormatSettingsScope german(TFormatSettings::German());
    Tv2dLevelDimension d;
    d.SetPoints(TgeoPoint2D(5, 0),
                {TgeoPoint2D(0, 0), TgeoPoint2D(1, 0.0004), TgeoPoint2D(0, 2.5), TgeoPoint2D(0, 2.51)},
                0.0005);
    d.Reset();
    d.SetValueFactor(1000);
    d.SetTickLength(0.2);
    d.LevelTextSize = 0.1;
    ASSERT_EQ(d.Projected.size(), 3u);
    EXPECT_EQ(d.Projected[0].X, 5); // Reset keeps the reference
    struct Case
    {
        double level;
        const char* text;
    } cases[] = {{0, "0"}, {2.5, "+2500"}, {-0.12, "-120"}, {0.0001, "0"}, {-0.0001, "0"}};
    // The sign is chosen after rounding: 0.0001 times 1000 rounds to 0 and prints a bare "0", as
    // does -0.0001. Positive levels carry an explicit plus.
    for (const Case& c : cases)
        EXPECT_EQ(d.LevelText(c.level), c.text) << c.level;

    auto lines = d.BuildLines();
    EXPECT_EQ(lines->Count(), 4); // the line and three ticks
    auto texts = d.BuildLevelTexts(&canvas);
    std::vector<double> ys;
    for (texts->First(); !texts->Eof(); texts->Next())
        ys.push_back(static_cast<Tv2dNewText*>(texts->Current())->Anchor.Y);
    ASSERT_EQ(ys.size(), 3u);
    EXPECT_EQ(ys[1], 2.5);
    // Levels 2.5 and 2.51 are closer than a text is high, so the upper text is stacked on the one
    // below it and ends at 2.62, not at 2.51 + 0.12.
    EXPECT_NEAR(ys[2], 2.5 + 0.12, 1e-9); // pushed up by its height (cell 1.2 x 0.1)
    auto heights = d.BuildHeightTexts(&canvas);
    // Height texts name the gaps between neighbouring levels, one fewer than the levels, and carry
    // no sign.
    EXPECT_EQ(heights->Count(), 2);
    heights->First();
    EXPECT_EQ(static_cast<Tv2dNewText*>(heights->Current())->GetText(), "2500");

    Tv2dLevelDimension single;
    // A single level still gets its line, one tick and its level text, but there is no gap to
    // measure.
    single.SetPoints(TgeoPoint2D(0, 0), {TgeoPoint2D(0, 1)}, 0.0005);
    single.Reset();
    EXPECT_EQ(single.BuildLines()->Count(), 2);
    EXPECT_EQ(single.BuildLevelTexts(&canvas)->Count(), 1);
    EXPECT_EQ(single.BuildHeightTexts(&canvas)->Count(), 0);
}

// The side decides where both text kinds stand: level texts a tick's length
// right of the line, left of it or on it, aligned to match; height texts
// below, above or on the line, and crowded ones move away from the line to
// the texts' side, the second of two in a row one text height further.
TEST_F(v2dDimLinesLevel, TextsFollowTheSide)
{
    TFormatSettingsScope german(TFormatSettings::German());
    struct Case
    {
        uint8_t Side;
        double LevelX;
        uint8_t LevelAlign, HeightAlign;
        double Direction; // of the crowded height texts' shift
    } cases[] = {{0, 5.2, 0, 0, -1}, {2, 4.8, 2, 3, 1}, {1, 5.0, 1, 2, 0}};
    // The gaps are 0.05, 0.05 and 1.0 units, so the first two height texts are crowded and the
    // third fits. Level texts stand at 5 + 0.2, 5 - 0.2 or 5, depending on the side.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.Side));
        Tv2dLevelDimension d;
        d.SetPoints(TgeoPoint2D(5, 0), {TgeoPoint2D(0, 0), TgeoPoint2D(0, 0.05), TgeoPoint2D(0, 0.1), TgeoPoint2D(0, 1.1)},
                    0.0005);
        d.Reset();
        d.SetValueFactor(1000);
        d.SetTickLength(0.2);
        d.SetSide(c.Side);
        d.SetShiftHeights(1);
        d.LevelTextSize = 0.1;
        d.HeightTextSize = 0.1;
        auto levels = d.BuildLevelTexts(&canvas);
        for (levels->First(); !levels->Eof(); levels->Next())
        {
            auto* t = static_cast<Tv2dNewText*>(levels->Current());
            EXPECT_NEAR(t->Anchor.X, c.LevelX, 1e-12) << t->GetText();
            EXPECT_EQ(t->HorzAlign, c.LevelAlign) << t->GetText();
        }
        auto heights = d.BuildHeightTexts(&canvas);
        std::vector<Tv2dNewText*> texts;
        for (heights->First(); !heights->Eof(); heights->Next())
            texts.push_back(static_cast<Tv2dNewText*>(heights->Current()));
        ASSERT_EQ(texts.size(), 3u);
        // The height is taken from the built text, so the expected shift follows the font
        // measurement instead of repeating a constant.
        const double th = texts[1]->GetTextHeight(&canvas);
        // With a height of 0 the first and second text would be expected at the same place, and
        // the stacking would go untested.
        ASSERT_GT(th, 0);
        // Side 0 gives 4.9, then 4.9 - th, then 5. For side 1 the direction is 0, so even the
        // crowded texts stay on the line.
        const double expected[3] = {5 + c.Direction * 0.1, 5 + c.Direction * (0.1 + th), 5};
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(texts[i]->Anchor.X, expected[i], 1e-9) << texts[i]->GetText();
            EXPECT_EQ(texts[i]->VertAlign, c.HeightAlign) << texts[i]->GetText();
            EXPECT_EQ(texts[i]->HorzAlign, 1) << texts[i]->GetText();
        }
    }
}

// BuildBounds and BuildTexts must give the same objects in the same order as BuildObjects, which
// puts one line in front and the texts before the marks. The fixture from further up is usable
// here because the unnamed namespaces of one source file are the same namespace.
TEST_F(v2dDimLines, MarksAndTextsAloneAreWhatTheWholeChainHolds)
{
    Tv2dDimLine d(1, 1);
    d.SetValueFactor(1000);
    d.SetDirection(0, 0, 10, 0);
    for (double x : {0.0, 1.0, 2.5})
        d.AddPointXY(x, 1);
    Tv2dList whole, marks, texts;
    d.BuildObjects(whole, "L", "T", 1, &canvas);
    d.BuildBounds(marks, "L", 1);
    d.BuildTexts(texts, "T", &canvas, 1);
    const auto all = Items(whole), m = Items(marks), t = Items(texts);
    ASSERT_EQ(all.size(), 1u + t.size() + m.size());
    ASSERT_EQ(t.size(), 2u);
    ASSERT_EQ(m.size(), 4u);
    // The offset of 1 skips the line object; the marks below are also offset by the number of
    // texts.
    for (size_t i = 0; i < t.size(); ++i)
        EXPECT_EQ(&t[i]->ClassType(), &all[1 + i]->ClassType()) << i;
    for (size_t i = 0; i < m.size(); ++i)
    {
        EXPECT_EQ(&m[i]->ClassType(), &all[1 + t.size() + i]->ClassType()) << i;
        EXPECT_NEAR(static_cast<Tv2dDimBound*>(m[i])->Position.X,
                    static_cast<Tv2dDimBound*>(all[1 + t.size() + i])->Position.X, 1e-12);
    }
    // with the forced-bounds switch off, bound kind 0 stays a plain mark
    d.SetForcedBounds(false);
    Tv2dList plain;
    d.BuildBounds(plain, "L", 1);
    EXPECT_EQ(&Items(plain)[0]->ClassType(), &Tv2dDimBound::StaticClass());
    // Switching the setting back on brings the slashes back for the same dimension, so the choice
    // is made at each build and not stored with the points.
    d.SetForcedBounds(true);
    Tv2dList forced;
    d.BuildBounds(forced, "L", 1);
    EXPECT_NE(dynamic_cast<Tv2dSlashedDimBound*>(Items(forced)[0]), nullptr);

    Tv2dDimLine one(1, 1);
    one.SetDirection(0, 0, 1, 0);
    one.AddPointXY(1, 1);
    Tv2dList none;
    one.BuildBounds(none, "L", 1);
    // Both calls append to the same list, so the single count below covers marks and texts: one
    // point has no segment to mark or label.
    one.BuildTexts(none, "T", &canvas, 1);
    EXPECT_EQ(Items(none).size(), 0u);
}

} // namespace
} // namespace sy
