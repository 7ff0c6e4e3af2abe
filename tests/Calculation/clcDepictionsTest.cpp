/*
 * Checks how calculation results are depicted on the drawing: the stored display settings, the
 * objects built for text and dimension markups, and the painter that puts them on a view. The
 * fixture combines the calculation setup with a recording screen and stores option variants in the
 * depictions singleton, which is emptied of them after each test. Settings are looked up by
 * variant name, the build functions turn one markup into a list of 2D objects at a given base
 * level, and the tests inspect those objects by type, position, level and crayon node. The last
 * test covers the crayons the defaults refer to.
 */
#include "clcTestSupport.h"

#include "../Model/Segments/sgmPaintTestSupport.h"
#include "Calculation/clcDepictions.h"
#include "Calculation/clcPainter.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Model/Segments/sgmOpenings.h"
#include "Options/optEntries.h"
#include "Views/dimDepictions.h"
#include "Views/visColorOptions.h"
#include "Views/visCrayons.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dExtHatchAttribs.h"
#include "v2d/Attribs/v2dExtLineAttribs.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPolygons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace sy;
using namespace sy::test;

namespace
{

struct TBox
{
    // The box starts inside out, so the first point sets all four limits: Add(2, 1) gives 2..2 by
    // 1..1. A box without points keeps minimum above maximum, so its limits must not be read as a
    // real extent.
    double MinX = 1e300, MinY = 1e300, MaxX = -1e300, MaxY = -1e300;
    void Add(double x, double y)
    {
        MinX = std::min(MinX, x);
        MinY = std::min(MinY, y);
        MaxX = std::max(MaxX, x);
        MaxY = std::max(MaxY, y);
    }
};

// Only the vertices are measured, and a polygon without vertices returns the inside-out starting
// box.
TBox BoxOf(const TgeoPolygon2D& polygon)
{
    TBox box;
    for (int i = 0; i < polygon.GetCount(); ++i)
        box.Add(polygon.Vertex(i).X, polygon.Vertex(i).Y);
    return box;
}

// Setup and teardown mirror each other: the calculation base is set up first and the screen opened
// on top of it, then the screen is closed before the base goes.
class CalcDepictions : public SystemCalculationTest, public TRecordingScreen
{
protected:
    void SetUp() override
    {
        SystemCalculationTest::SetUp();
        OpenScreen();
    }
    void TearDown() override
    {
        CloseScreen();
        // The variants sit in a singleton that outlives the test. Two tests use the name "Weit",
        // one with 250 and one with 300, so groups left behind would be handed out again by
        // FindOrAddGroup.
        TclcDepictions::Instance().Node()->ClearGroups();
        SystemCalculationTest::TearDown();
    }
    static TclcDepictions& Depictions() { return TclcDepictions::Instance(); }
    // A crayon is found in two steps: its name resolves to a handle in the list of its kind, and
    // NodeOf turns the handle into the node. Line, fill and text lists each have a "Kalkulation",
    // so the right list must be passed.
    static std::string Handle(TvisCrayonList& list, const char* name) { return list.ResolveCrayonName(name); }
    // The crayon node a display object draws with.
    static Tv2dAttribNode* NodeOf(const std::string& handle) { return Tv2dCrayons::Instance().Find(handle); }
    // A stored variant with one double and the crayon names, reloaded as the
    // option loading does.
    void AddVariant(const std::string& name, double distance, const std::string& line)
    {
        ToptGroup* group = Depictions().Node()->FindOrAddGroup(name);
        // Stored in millimetres but read back by GetDimDistance in metres, so 250 here becomes
        // 0.25 there.
        group->AddEntry(std::make_unique<ToptDoubleEntry>("DimDistance", distance));
        group->AddEntry(std::make_unique<ToptStringEntry>("LineCrayon", line));
        // The entries were added straight to the option node; the reload makes the depictions take
        // them over before a test asks for the variant.
        Depictions().Reload(false);
    }
    // Walking the list moves its own cursor, hence the non-const reference. The vector holds plain
    // pointers, so callers keep the list alive as long as they use the objects.
    static std::vector<Tv2dObject*> Objects(Tv2dList& list)
    {
        std::vector<Tv2dObject*> objects;
        for (list.First(); !list.Eof(); list.Next())
            objects.push_back(list.Current());
        return objects;
    }
};

} // namespace

// The settings under "Depiction.Calculation2" with their defaults; a name no
// variant has reads the defaults, a stored variant its own values. A stored
// distance beyond the editor's range is taken as stored (it was held to
// 1000 mm); only one that is no distance at all, not a number or negative,
// falls back to the default 100 mm (it was 0, the dimension on the edge).
TEST_F(CalcDepictions, SettingsAndVariants)
{
    EXPECT_EQ(Depictions().Path(), "Depiction.Calculation2");
    AddVariant("Weit", 250, "Maßlinie");
    AddVariant("NaN", std::numeric_limits<double>::quiet_NaN(), "Kalkulation");
    AddVariant("Unendlich", std::numeric_limits<double>::infinity(), "Kalkulation");
    AddVariant("Weiter", 1500, "Kalkulation");
    AddVariant("Riesig", 1e12, "Kalkulation");
    AddVariant("Negativ", -30, "Kalkulation");
    AddVariant("Null", 0, "Kalkulation");
    struct Case
    {
        const char* Variant;
        // Names are matched exactly, so "weit" reads the default although "Weit" is stored. Zero
        // is a valid distance and stays 0, infinity falls back like not a number, and a huge
        // finite value is only converted: 1e12 mm gives 1e9 m.
        double Distance;
    } cases[] = {{"Standard", 0.1},  {"", 0.1},       {"weit", 0.1},   {"Weit", 0.25},   {"NaN", 0.1},
                 {"Unendlich", 0.1}, {"Weiter", 1.5}, {"Riesig", 1e9}, {"Negativ", 0.1}, {"Null", 0.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Variant);
        EXPECT_DOUBLE_EQ(Depictions().GetDimDistance(c.Variant), c.Distance);
        // AddVariant stores no "Dimension" entry, so stored variants also fall back to "Standard"
        // here: a missing entry is defaulted by itself, not together with the whole variant.
        EXPECT_EQ(Depictions().GetDimensionDepiction(c.Variant), "Standard");
    }
    Tv2dLine line(false);
    Depictions().ApplyLineCrayon(line, "Weit");
    EXPECT_EQ(line.AttribNode, NodeOf(Handle(TvisLineCrayonList::Instance(), "Maßlinie")));
    // The same line object is used again on purpose: the fallback has to replace the node set by
    // "Weit", not merely leave an empty one filled.
    Depictions().ApplyLineCrayon(line, "Unbekannt");
    EXPECT_EQ(line.AttribNode, NodeOf(Handle(TvisLineCrayonList::Instance(), "Kalkulation")));
    Tv2dNewText text(false);
    Depictions().ApplyTextCrayon(text, "Unbekannt");
    EXPECT_EQ(text.AttribNode, NodeOf(Handle(TvisTextCrayonList::Instance(), "Kalkulation")));
}

// The options are compared by position, so their order on the page is part of what is fixed here,
// and the later checks rely on it with the indexes 3 and 4.
TEST_F(CalcDepictions, OptionPage)
{
    ToptPageDescription page;
    Depictions().FillDepictionPage(page);
    struct Expected
    {
        ToptEditorKind Kind;
        const char* Entry;
        const char* Group;
        const char* Sheet;
    } expected[] = {
        {ToptEditorKind::LineCrayon, "LineCrayon", "Darstellung", "Allgemein"},
        {ToptEditorKind::FillCrayon, "FillCrayon", "Darstellung", "Allgemein"},
        {ToptEditorKind::TextCrayon, "TextCrayon", "Darstellung", "Allgemein"},
        {ToptEditorKind::DimDepiction, "Dimension", "Maßlinie", "Bemaßung"},
        {ToptEditorKind::Double, "DimDistance", "Allgemein", "Bemaßung"},
    };
    // Has to stop the test on a mismatch, because the loop uses the page's size to index the
    // expected table.
    ASSERT_EQ(page.Options.size(), std::size(expected));
    for (size_t i = 0; i < page.Options.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(page.Options[i].Editor, expected[i].Kind);
        EXPECT_EQ(page.Options[i].Entry, expected[i].Entry);
        EXPECT_EQ(page.Options[i].Group, expected[i].Group);
        EXPECT_EQ(page.Options[i].Sheet, expected[i].Sheet);
    }
    EXPECT_EQ(page.Options[3].Caption, "Darstellung");
    const ToptOptionDescription& distance = page.Options[4];
    EXPECT_EQ(distance.Caption, "Maßlinienabstand");
    EXPECT_EQ(distance.Unit, "mm");
    // This limits the editor only; a stored 1500 mm is still used as 1.5 m, as the settings test
    // shows.
    EXPECT_EQ(distance.Max, 1000);
    EXPECT_EQ(distance.Decimals, 1);
}

// A text aligned right stands left of its anchor on a blank patch 0.005
// wider than its outline, with a box and a leader to the explained point.
TEST_F(CalcDepictions, TextMarkupOnABlankPatch)
{
    // The two integers are the horizontal and vertical alignment, followed by the anchor (2.0,
    // 1.0) and the explained point (2.4, 1.0).
    TclcTextMarkup markup("+ 1.50m", 2, 1, 2.0, 1.0, 2.4, 1.0);
    auto list = Depictions().BuildText(markup, "Standard", &canvas, 90);
    std::vector<Tv2dObject*> objects = Objects(*list);
    ASSERT_EQ(objects.size(), 4u);
    auto* patch = dynamic_cast<Tv2dPolygon*>(objects[0]);
    auto* text = dynamic_cast<Tv2dNewText*>(objects[1]);
    auto* leader = dynamic_cast<Tv2dLine*>(objects[2]);
    auto* box = dynamic_cast<Tv2dPolyline*>(objects[3]);
    // A cast to the wrong type gives null, so this one check guards every access below and also
    // fixes the order of the objects in the list.
    ASSERT_TRUE(patch && text && leader && box);
    // The levels count up from the base 90 passed in and do not follow the list order: leader 90,
    // patch 91, box 92, text 93.
    EXPECT_EQ(patch->Level, 91);
    EXPECT_EQ(text->Level, 93);
    EXPECT_EQ(leader->Level, 90);
    EXPECT_EQ(box->Level, 92);
    EXPECT_FALSE(text->Pickable);
    EXPECT_EQ(text->GetText(), "+ 1.50m");
    EXPECT_EQ(text->HorzAlign, 2);
    EXPECT_EQ(text->VertAlign, 1);

    auto outline = text->GetOutline(&canvas);
    ASSERT_TRUE(outline);
    const TBox t = BoxOf(*outline), p = BoxOf(*patch->Polygon), b = BoxOf(*box->Points);
    // The tolerance is loose because the measured outline need not end exactly at the anchor. The
    // patch is derived from that same outline, so its margin can be checked to 1e-9.
    EXPECT_NEAR(t.MaxX, 2.0, 0.02); // ends at its anchor
    EXPECT_LT(t.MinX, 1.9);
    EXPECT_NEAR(p.MinX, t.MinX - 0.005, 1e-9);
    EXPECT_NEAR(p.MaxX, t.MaxX + 0.005, 1e-9);
    EXPECT_NEAR(p.MinY, t.MinY - 0.005, 1e-9);
    EXPECT_NEAR(p.MaxY, t.MaxY + 0.005, 1e-9);
    EXPECT_NEAR(b.MinX, p.MinX, 1e-12);
    EXPECT_NEAR(b.MaxY, p.MaxY, 1e-12);
    EXPECT_TRUE(box->Closed);
    // The leader starts at the text's anchor itself, not at the edge of the patch, which reaches
    // about 0.005 further.
    EXPECT_NEAR(leader->Line->P1.X, 2.0, 1e-12);
    EXPECT_NEAR(leader->Line->P2.X, 2.4, 1e-12);

    // the patch is the view's background, the rest the crayons "Kalkulation"
    auto* fill = dynamic_cast<Tv2DFillAttrib*>(patch->GetAttrib());
    ASSERT_TRUE(fill);
    // Without colour options the expected background is white.
    const TColorRef background =
        TvisColorOptions::Instance() != nullptr ? TvisColorOptions::Instance()->GetBackgroundColor() : 0xFFFFFF;
    EXPECT_EQ(fill->Color->GetColor(0), background);
    // The boundary has to match as well, or the patch would show a frame of its own in another
    // colour.
    EXPECT_EQ(fill->Boundary->Color->GetColor(0), background);
    const std::string line = Handle(TvisLineCrayonList::Instance(), "Kalkulation");
    EXPECT_EQ(leader->AttribNode, NodeOf(line));
    EXPECT_EQ(box->AttribNode, NodeOf(line));
    EXPECT_EQ(text->AttribNode, NodeOf(Handle(TvisTextCrayonList::Instance(), "Kalkulation")));
}

// A dimension along the left edge of a wall outline measured top to bottom
// lies DimDistance left of the wall, at the markups' level.
TEST_F(CalcDepictions, DimensionMarkupBesideTheEdge)
{
    AddVariant("Weit", 300, "Kalkulation");
    struct Case
    {
        const char* Variant;
        double Distance;
    } cases[] = {{"Standard", 0.1}, {"Weit", 0.3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Variant);
        // The edge runs from (0, 2.5) down to (0, 0), so the expected side, negative X, lies to
        // the right of the direction of measuring.
        TclcDimensionMarkup markup(0, 2.5, 0, 0);
        auto list = Depictions().BuildDimension(markup, c.Variant, &canvas, 90);
        std::vector<Tv2dObject*> objects = Objects(*list);
        ASSERT_FALSE(objects.empty());
        bool dimensionLine = false;
        for (Tv2dObject* o : objects)
        {
            EXPECT_EQ(o->Level, 90);
            if (auto* l = dynamic_cast<Tv2dLine*>(o))
            {
                EXPECT_LT(std::max(l->Line->P1.X, l->Line->P2.X), 0.0); // left of the wall
                // the dimension line spans the edge (and its overhang)
                if (std::abs(l->Line->P1.X + c.Distance) < 1e-9 && std::abs(l->Line->P2.X + c.Distance) < 1e-9 &&
                    std::abs(l->Line->P2.Y - l->Line->P1.Y) >= 2.5 - 1e-9)
                    dimensionLine = true;
            }
        }
        EXPECT_TRUE(dimensionLine);
    }
}

// The painter evaluates its function afresh for a wall and draws every
// markup; a function without a rule for the object, or another object, draws
// nothing.
TEST_F(CalcDepictions, PainterDrawsTheMarkupsOfAFreshEvaluation)
{
    auto wall = wCreate<TWall>();
    wall->GetPosition().SetThickness(0.3);
    wall->GetPosition().SetBasePoint(0, 0, 0);
    wall->GetPosition().SetBasePoint(1, 5.0, 0);
    // Thickness and base points are set before the shell is rebuilt from them; height and
    // elevation outline are then set on the shell itself.
    wall->RebuildShell();
    wall->GetShell()->SetHeight(2.5);
    TgeoPolygon2D rect;
    rect.SetRect(0, 0, 5.0, 2.5);
    wall->GetShell()->SetElevationOutline(rect);
    // The wall takes over the segment on insertion, so the unique pointer is released and the
    // plain pointer is only used while the wall lives.
    TsgmSegment* segment = wCreate<TsgmSegment>().release();
    wall->GetChildren().Insert(wall->GetChildCount(), segment);
    segment->SetRole(TsgmOpening::CreateRole(segment));
    segment->GetRole()->SetBounds(1.0, 1.0, 2.0, 2.1);

    // A missing group counts as 0, so "draws nothing" holds whether or not the painter left an
    // empty group for the owner.
    auto count = [this](TObject* owner)
    {
        Tv2dGroup* group = vm->Groups.Find(owner);
        return group == nullptr ? 0 : static_cast<int>(group->Objects.size());
    };
    // Evaluates the function independently of the painter and adds up the markups of all items,
    // giving a number to compare the painted objects with.
    auto markups = [](TObject* object)
    {
        size_t n = 0;
        auto result = TclcCalculation::Instance().EvaluateOn("cutlength", object);
        for (int i = 0; i < result->Count(); ++i)
            n += result->GetItem(i)->Markups().size();
        return n;
    };
    const size_t expected = markups(wall.get());
    ASSERT_GT(expected, 2u);

    TclcPainter painter(TWall::StaticClass(), "cutlength");
    painter.PaintObject(wall.get(), *vm, wall.get(), list);
    const int painted = count(wall.get());
    // A text markup with box and leader alone yields four objects, so equality would mean that
    // markups were lost or drawn incompletely.
    EXPECT_GT(painted, static_cast<int>(expected)); // several objects per markup
    Tv2dGroup* group = vm->Groups.Find(wall.get());
    ASSERT_TRUE(group);
    // A lower bound is used because the parts of a text markup lie up to 3 above their base level.
    for (auto& node : group->Objects)
        EXPECT_GE(node->GetObject()->Level, TclcPainter::MarkupLevel);

    TclcPainter none(TWall::StaticClass(), "part");
    // A new wall is needed, since the first one already owns a group full of markups.
    auto other = wCreate<TWall>();
    none.PaintObject(other.get(), *vm, other.get(), list);
    EXPECT_EQ(count(other.get()), 0);
    TclcPainter unknown(TWall::StaticClass(), "gibt es nicht");
    unknown.PaintObject(other.get(), *vm, other.get(), list);
    EXPECT_EQ(count(other.get()), 0);
}

// The three crayons "Kalkulation" keep their print classes and colours, also
// after the lists were reloaded from the options.
TEST_F(CalcDepictions, CrayonsKalkulation)
{
    constexpr TColorRef normal = 0x800000, fill = 0xD2D2D2, pale = 0x808080;
    // The unreloaded pass must come first, because the reload changes the shared lists. The nodes
    // are looked up again in each pass, so the second one checks what the lists hold after
    // reloading.
    for (bool reloaded : {false, true})
    {
        SCOPED_TRACE(reloaded ? "reloaded" : "as registered");
        if (reloaded)
            for (TvisCrayonList* list : std::initializer_list<TvisCrayonList*>{
                     &TvisLineCrayonList::Instance(), &TvisFillCrayonList::Instance(), &TvisTextCrayonList::Instance()})
                list->Reload(false);
        // Each colour has three entries: its own colour at 0, the common selection colour at 1 and
        // the pale one at 2. Only the first differs between the crayons.
        auto colors = [pale](Tv2dColor& c, TColorRef expected)
        {
            EXPECT_EQ(c.GetColor(0), expected);
            EXPECT_EQ(c.GetColor(1), kvisDefaultSelectionColor);
            EXPECT_EQ(c.GetColor(2), pale);
        };
        Tv2dAttribNode* lineNode = NodeOf(Handle(TvisLineCrayonList::Instance(), "Kalkulation"));
        ASSERT_TRUE(lineNode);
        auto* line = dynamic_cast<Tv2dPrintLineAttrib*>(lineNode->Attrib.get());
        ASSERT_TRUE(line);
        colors(*line->Color, normal);
        colors(*line->PrintColor, normal);
        EXPECT_EQ(line->ScreenStyle->Width[0], 2);
        EXPECT_EQ(line->ScreenStyle->Style[0], psSolid);
        EXPECT_DOUBLE_EQ(line->PrintStyle->PrintWidth[0], 0.35);

        Tv2dAttribNode* fillNode = NodeOf(Handle(TvisFillCrayonList::Instance(), "Kalkulation"));
        ASSERT_TRUE(fillNode);
        auto* hatch = dynamic_cast<Tv2dPrintHatchAttrib*>(fillNode->Attrib.get());
        ASSERT_TRUE(hatch);
        colors(*hatch->Color, fill);
        colors(*hatch->PrintColor, fill);
        EXPECT_EQ(hatch->HatchStyle->Style[0], hsSolid);
        EXPECT_EQ(hatch->PrintHatchStyle->Style[2], hsSolid);

        Tv2dAttribNode* textNode = NodeOf(Handle(TvisTextCrayonList::Instance(), "Kalkulation"));
        ASSERT_TRUE(textNode);
        auto* text = dynamic_cast<Tv2dPrintTextAttrib*>(textNode->Attrib.get());
        ASSERT_TRUE(text);
        colors(*text->Color, normal);
        colors(*text->PrintColor, normal);
        // The font height is reached through a base type, so the cast also proves that the text
        // uses a vector font height.
        auto* height = dynamic_cast<const Tv2dVectorFontHeight*>(text->FontHeight());
        ASSERT_TRUE(height);
        EXPECT_DOUBLE_EQ(height->ScreenHeight[0], 0.1);
        EXPECT_DOUBLE_EQ(height->ScreenHeight[2], 0.1);
    }
}
