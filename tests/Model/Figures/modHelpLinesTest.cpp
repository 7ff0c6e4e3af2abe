/*
 * Tests the help lines that walls and floors carry as a representation named HELPLINES: how they
 * are attached, copied, recorded for undo, transformed, kept out of the stream and drawn. AddLine
 * fills the representation's overlay with a TTestHelpLine in a group of its own, and the painters
 * turn such items into display objects, lengthened and clipped first when a section is drawn.
 * Whether copies take the lines along is decided by the Cloneable setting of a singleton, so
 * SetCloneable also affects walls that already exist.
 */
#include "modDrawingFiguresTestSupport.h"

#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoOBB2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShellViewports2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/Figures/modHelpLines.h"
#include "Model/modFloor.h"
#include "Model/modShellViewports.h"
#include "Options/optEntries.h"
#include "Views/visOverlays.h"
#include "v2d/v2dLines.h"

namespace sy::test
{
namespace
{

// A help line as an overlay item: a line that draws itself and follows the
// overlay's transforms.
class TTestHelpLine : public TvisOverlayItem
{
public:
    explicit TTestHelpLine(std::unique_ptr<TgeoLine2D> line) : Line(std::move(line)) {}
    std::unique_ptr<Tv2dObject> CreateDisplayObject() const override
    {
        return std::make_unique<Tv2dLine>(*Line, true);
    }
    std::unique_ptr<TvisOverlayItem> Clone() const override
    {
        // The clone gets its own line with the same tag but no owner; it has none until SetOwner
        // is called, which the copying test relies on.
        return std::make_unique<TTestHelpLine>(Line->CloneWithTag(Line->Tag));
    }
    void SetOwner(TObject* owner) override { Owner = owner; }
    // Hands out a copy, so whoever changes the collected lines leaves this item's geometry alone.
    void AddLines(TgeoLineList2D& lines) const override { lines.Add(Line->CloneWithTag(Line->Tag)); }
    void Transform(const TgeoTransform2D& transform) override { Line->Transform(transform); }

    std::unique_ptr<TgeoLine2D> Line;
    // Only remembered for the tests, not owned.
    TObject* Owner = nullptr;
};

class HelpLinesTest : public DrawingFiguresTest
{
protected:
    void SetUp() override
    {
        DrawingFiguresTest::SetUp();
        RegisterHelpLines();
    }
    void TearDown() override
    {
        UnregisterHelpLines();
        DrawingFiguresTest::TearDown();
    }
    static TmodHelpLines* HelpLinesOf(TwElement& element)
    {
        // Null when the element has no representation of that name or it is of another class.
        return dynamic_cast<TmodHelpLines*>(element.FindRepresentation("HELPLINES"));
    }
    static int CountNamed(TwElement& element, const std::string& name)
    {
        // Counts instead of looking up, because a lookup by name returns a single representation
        // and would hide a duplicate.
        int n = 0;
        for (TwRepresentation* r : element.Representations().Items())
            n += r->Name() == name ? 1 : 0;
        return n;
    }
    static TTestHelpLine* AddLine(TmodHelpLines& lines, double x1, double y1, double x2, double y2)
    {
        auto group = std::make_unique<TvisOverlayGroup>();
        auto item = std::make_unique<TTestHelpLine>(TgeoLine2D::CreateFromCoords(0, x1, y1, x2, y2));
        // Taken before the item is moved into its group. The overlay owns the item from then on,
        // so the pointer is good only while the group stays in it.
        TTestHelpLine* made = item.get();
        group->Items.push_back(std::move(item));
        lines.GetOverlay().Groups.push_back(std::move(group));
        return made;
    }
    static void SetCloneable(bool value)
    {
        // The cast is unchecked and relies on an entry of this name that exists and is a boolean
        // one.
        static_cast<ToptBooleanEntry*>(TmodHelpLineSettings::Instance().FindEntry("Cloneable"))->Value =
            value;
    }
};

TEST_F(HelpLinesTest, NewWallsAndFloorsGetExactlyOneHelpLineRepresentation)
{
    auto wall = wCreate<TWall>();
    auto floor = wCreate<TFloor>();
    for (TwElement* element : {static_cast<TwElement*>(wall.get()), static_cast<TwElement*>(floor.get())})
    {
        TmodHelpLines* lines = HelpLinesOf(*element);
        ASSERT_NE(lines, nullptr) << element->ClassName();
        EXPECT_EQ(lines->GetOrder(), 10);
        EXPECT_EQ(lines->GetElement(), element);
        EXPECT_EQ(lines->GetFlags(), 0x30u) << "painted and fixed, neither stored nor copied";
        TwElementUpdaters::Instance().Run(element, usCreated);
        EXPECT_EQ(CountNamed(*element, "HELPLINES"), 1) << "a second run adds none";
    }
    // The wall was created before the setting changes, so its flags have to be worked out when
    // they are asked for. Only the bit of value 4 is added: 0x30 becomes 0x34.
    SetCloneable(true);
    EXPECT_EQ(HelpLinesOf(*wall)->GetFlags(), 0x34u);
}

TEST_F(HelpLinesTest, HelpLinesAreNeverWritten)
{
    auto wall = wCreate<TWall>();
    // A line is added first, so that an empty overlay cannot be the reason why nothing is stored.
    AddLine(*HelpLinesOf(*wall), 0, 0, 1, 0);
    const std::vector<uint8_t> bytes = Written({wall.get()});
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.find("HELPLINES"), std::string::npos);
}

TEST_F(HelpLinesTest, CopiesCarryTheHelpLinesOnlyWhenCloneable)
{
    for (bool cloneable : {false, true})
    {
        SetCloneable(cloneable);
        auto source = wCreate<TWall>();
        AddLine(*HelpLinesOf(*source), 0, 0, 2, 0);
        // The new wall already has its own, empty representation. AssignFrom therefore may not add
        // a second one, and with copying switched off the empty one has to stay empty.
        auto copy = wCreate<TWall>();
        copy->AssignFrom(source.get());
        TmodHelpLines* copied = HelpLinesOf(*copy);
        ASSERT_NE(copied, nullptr);
        EXPECT_EQ(CountNamed(*copy, "HELPLINES"), 1);
        ASSERT_EQ(copied->GetOverlay().Groups.size(), cloneable ? 1u : 0u) << cloneable;
        if (cloneable)
        {
            auto* item = static_cast<TTestHelpLine*>(copied->GetOverlay().Groups[0]->Items[0].get());
            EXPECT_EQ(item->Owner, copy.get()) << "the copied groups belong to the copy's element";
            // The item is a clone: sharing it would let a change to the copy move the source's
            // line.
            EXPECT_NE(item, HelpLinesOf(*source)->GetOverlay().Groups[0]->Items[0].get());
        }
    }
}

TEST_F(HelpLinesTest, AChangeRecordsTheElementsUndoStepOnceWithoutItsBracket)
{
    TFigureDocument document;
    auto model = wCreate<TModel>();
    model->SetDocument(&document);
    auto owned = wCreate<TWall>();
    TWall* wall = owned.get();
    model->GetChildren().Add(owned.release());
    TmodHelpLines* lines = HelpLinesOf(*wall);
    ASSERT_NE(lines, nullptr);
    // Building the model may have left entries of its own, so both logs are emptied to count only
    // what the brackets below cause.
    document.Changes.clear();
    document.Log.Codes.clear();
    lines->BeginChange(5);
    // The second, nested begin raises the lock count to 2 but must not record another step. The
    // single entry expected names the wall as the object and carries the representation's id.
    lines->BeginChange(6);
    EXPECT_EQ(lines->HelpLineLocks(), 2);
    lines->EndChange();
    lines->EndChange();
    const std::vector<std::pair<TwObject*, uint32_t>> expected{{wall, lines->GetId()}};
    EXPECT_EQ(document.Changes, expected);
    EXPECT_TRUE(document.Log.Codes.empty()) << "the element's change bracket stays closed";
    lines->EndChange();
    EXPECT_EQ(lines->HelpLineLocks(), 0) << "an unpaired end leaves no negative count";
    model->SetDocument(nullptr);
}

TEST_F(HelpLinesTest, TransformingTheElementsSystemMovesTheLines)
{
    auto wall = wCreate<TWall>();
    TTestHelpLine* line = AddLine(*HelpLinesOf(*wall), 0, 0, 1, 0);
    TgeoTransform2D shift;
    // The line from (0, 0) to (1, 0) goes to (2, 3) and (3, 3); the two checks below look at a
    // different end and a different axis each.
    shift.Translate(2, 3);
    HelpLinesOf(*wall)->Transform(shift);
    EXPECT_DOUBLE_EQ(line->Line->P1.X, 2);
    EXPECT_DOUBLE_EQ(line->Line->P2.Y, 3);
}

TEST_F(HelpLinesTest, DrawnOnScreenOnlyWhileTheirElementIsShown)
{
    auto wall = wCreate<TWall>();
    TmodHelpLines* lines = HelpLinesOf(*wall);
    AddLine(*lines, 0, 0, 1, 0);
    TmodHelpLinesPainter painter;
    // The same call is made twice and only the root flag changes in between, so the flag alone
    // decides whether the line appears.
    painter.PaintObject(lines, *vm, wall.get(), list);
    EXPECT_TRUE(Shown(&lines->GetOverlay()).empty()) << "not the shown element";
    wall->SetRootFlag(true);
    painter.PaintObject(lines, *vm, wall.get(), list);
    EXPECT_EQ(ShownOf<Tv2dLine>(&lines->GetOverlay()).size(), 1u);

    // The wall still has its root flag here, so it is the paper that keeps the lines away. No
    // group is even created for the overlay.
    for (int32_t kind : {dkPrinter, dkPreview})
    {
        Tv2dRecordingCanvas paperDevice{kind, 1000, 1000};
        Tv2dCanvas paper{paperDevice, kind};
        paper.SetViewport({0, 0, 1000, 1000});
        auto printed = Tv2dViewManager::CreateForPrint(paper);
        painter.PaintObject(lines, *printed, wall.get(), list);
        EXPECT_EQ(printed->Groups.Find(&lines->GetOverlay()), nullptr) << kind;
    }
}

TEST_F(HelpLinesTest, LinesAreCarriedFarBeyondTheirEndsForTheSections)
{
    // Each end that can be moved goes out by 10000: the line from 1 to 2 reaches from 1 - 10000 =
    // -9999 to 2 + 10000 = 10002. A ray is carried on at its start only, since it already runs
    // without end past P2, which stays at 2.
    struct TCase
    {
        std::unique_ptr<TgeoLine2D> Line;
        double X1, X2;
        bool Ray;
    };
    TCase cases[] = {
        {TgeoLine2D::CreateFromCoords(0, 1, 0, 2, 0), -9999, 10002, false},
        {TgeoRay2D::CreateCopy(*TgeoLine2D::CreateFromCoords(0, 1, 0, 2, 0)), -9999, 2, true},
        // without a direction there is nothing to carry it along
        {TgeoLine2D::CreateFromCoords(0, 1, 0, 1, 0), 1, 1, false},
    };
    for (const TCase& c : cases)
    {
        auto longer = LengthenHelpLine(*c.Line);
        EXPECT_DOUBLE_EQ(longer->P1.X, c.X1);
        EXPECT_DOUBLE_EQ(longer->P2.X, c.X2);
        EXPECT_EQ(longer->IsRay(), c.Ray);
        EXPECT_DOUBLE_EQ(longer->P1.Y, 0);
    }
    // A straight line has no ends to carry on, so it comes back with its kind and points
    // unchanged.
    auto straight = TgeoLine2D::CreateFromCoords(0, 1, 0, 2, 0)->CreateStraightLine();
    auto kept = LengthenHelpLine(*straight);
    EXPECT_TRUE(kept->IsStraightLine());
    EXPECT_DOUBLE_EQ(kept->P1.X, straight->P1.X);
}

TEST_F(HelpLinesTest, SectionsShowTheClippedLinesOnScreenOnly)
{
    auto wall = wCreate<TWall>();
    TmodHelpLines* lines = HelpLinesOf(*wall);
    // a short line well inside the section, and one far away from it
    AddLine(*lines, 4, 1, 5, 1);
    AddLine(*lines, 4, 50, 5, 50);
    TgeoShellViewport2D geometry(nullptr);
    TgeoPolygon2D area;
    area.SetRect(0, 0, 10, 2);
    TvisShellViewport viewport(*vm, geometry, list, &area);
    TmodShellViewHelpLinePainter painter;
    painter.Paint(lines, viewport, wall.get(), true);
    // The section painter files its objects under the wall passed to it, not under the overlay as
    // the painter for the element's own view does.
    auto shown = ShownOf<Tv2dLine>(wall.get());
    ASSERT_EQ(shown.size(), 1u) << "the far line misses the section";
    // Lengthened, the near line runs from -9996 to 10005 and is cut to the area's 0 to 10. The
    // other one stays at y 50, above the area's top of 2, however long it gets. Min and max leave
    // open which way the clipped line runs.
    EXPECT_NEAR(std::min(shown[0]->Line->P1.X, shown[0]->Line->P2.X), 0, 1e-9);
    EXPECT_NEAR(std::max(shown[0]->Line->P1.X, shown[0]->Line->P2.X), 10, 1e-9);
    EXPECT_EQ(Shown(wall.get())[0].ViewList, 3);

    // The box ends at x -20, far left of the line's start at 4, and is met only because the test
    // for intersection uses the lengthened line at y 1.
    TgeoPolygon2D near;
    near.SetRect(-30, 0.5, -20, 1.5);
    auto nearBox = TgeoOBB2D::CreateFor(near, nullptr);
    EXPECT_TRUE(painter.Intersects(lines, *nearBox, geometry)) << "lengthened beyond its start";
    // Same x range, but y 20 to 30 lies between the two lines at 1 and 50, so neither can cross
    // the box, whatever its length.
    TgeoPolygon2D away;
    away.SetRect(-30, 20, -20, 30);
    auto awayBox = TgeoOBB2D::CreateFor(away, nullptr);
    EXPECT_FALSE(painter.Intersects(lines, *awayBox, geometry));

    // The same section is painted on a printer view, where not even a group for the wall may
    // appear.
    Tv2dRecordingCanvas paperDevice{dkPrinter, 1000, 1000};
    Tv2dCanvas paper{paperDevice, dkPrinter};
    auto printed = Tv2dViewManager::CreateForPrint(paper);
    TvisShellViewport onPaper(*printed, geometry, list, &area);
    painter.Paint(lines, onPaper, wall.get(), true);
    EXPECT_EQ(printed->Groups.Find(wall.get()), nullptr);
}

TEST_F(HelpLinesTest, TheSettingsPageOffersCopying)
{
    ToptPageDescriptions pages;
    TmodHelpLineSettings::Instance().BuildPages(pages);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_FALSE(pages[0].Deletable);
    ASSERT_EQ(pages[0].Options.size(), 1u);
    // The page has to name the very entry that holds the setting, the one SetCloneable looks up.
    EXPECT_EQ(pages[0].Options[0].Entry, "Cloneable");
    EXPECT_EQ(pages[0].Options[0].Caption, "Hilfslinien mitkopieren");
    EXPECT_EQ(pages[0].Options[0].Group, "Allgemein");
    EXPECT_FALSE(TmodHelpLineSettings::Instance().GetUndoable());
}

} // namespace
} // namespace sy::test
