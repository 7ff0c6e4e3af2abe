/*
 * Checks drawing overlays, groups of simple entities under one common placement, from their stored
 * bytes to the property rows that edit them. TEntityBytes and the fixture's helpers put a record
 * together by hand, ReadOne turns it into an overlay, and the tests then write, transform, paint
 * or edit that overlay. The later tests follow an edit onwards into undo mementos, recorded
 * document changes and the question asked before a placement is resolved. Depictions, options,
 * crayon lists and the message sink are shared objects, so a test that replaces the sink or
 * changes a variant's pen puts the former state back.
 */
#include "modDrawingFiguresTestSupport.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/Figures/figEntities.h"
#include "Model/Figures/figEntityDepictions.h"
#include "Model/Figures/figOverlayPropHolders.h"
#include "Model/Figures/figOverlays.h"
#include "Model/Figures/figScaleTexts.h"
#include "Properties/propStdProperties.h"
#include "Utils/utlFormatSettings.h"
#include "Utils/utlMessageSink.h"
#include "Utils/utlTraceLog.h"
#include "Views/visCrayons.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"
#include "v2d/v2dCircles.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolyHatch.h"
#include "v2d/v2dPolygons.h"

#include <cmath>

namespace sy::test
{
namespace
{

// The entity storage, built by hand.
struct TEntityBytes
{
    // The head that the entity records share: a three-letter code, the flags, the depiction name
    // and the draw level. It holds no length, so a reader has to know the code to find the end of
    // the record.
    static Bytes Common(const char* code, const std::string& depiction = "", int32_t flags = 1,
                        int32_t level = 50)
    {
        return Bytes().Str(code).I32(flags).Str(depiction).I32(level);
    }
    // The stored code selects the line kind; the two points follow as x and y each.
    static Bytes Line(int32_t code, double x1, double y1, double x2, double y2)
    {
        return Common("LNE").I32(code).F64(x1).F64(y1).F64(x2).F64(y2);
    }
    static Bytes Point(double x, double y) { return Common("PNT").F64(x).F64(y); }
    // Three one-byte flags in the order closed, filled, outlined, then a 0, the point count 2 and
    // the points (0, 0) and (1, 1).
    static Bytes Polyline(bool closed, bool filled, bool outlined)
    {
        return Common("PLY").U8(closed).U8(filled).U8(outlined).I32(0).I32(2).F64(0).F64(0).F64(1).F64(1);
    }
    // The doubles 1 and -1 just before the angle are the axis directions. The uneven signs let a
    // test see that Y was read from its own place.
    static Bytes Text(const std::string& text, double angle, int32_t horz, int32_t vert)
    {
        return Common("TXT").Str(text).F64(0.2).F64(1).F64(2).F64(1).F64(-1).F64(angle).I32(horz).I32(vert);
    }
};

// Builds complete overlay streams and keeps the last read alive for the test.
class OverlaysTest : public DrawingFiguresTest
{
protected:
    // The number of groups, then for each its name, its entity count and its entities one after
    // another. The counts come from the vectors, so a record can be spoiled only through the
    // entity bytes passed in.
    static Bytes Groups(const std::vector<std::pair<std::string, std::vector<Bytes>>>& groups)
    {
        Bytes b;
        b.I32(static_cast<int32_t>(groups.size()));
        for (const auto& [name, entities] : groups)
        {
            b.Str(name).I32(static_cast<int32_t>(entities.size()));
            for (const Bytes& e : entities)
                b.Append(e);
        }
        return b;
    }
    // A 3x3 matrix row by row with dx and dy in the third column, then the bounds as least x,
    // least y, greatest x and greatest y.
    static Bytes Placement(double dx, double dy, const std::vector<double>& bounds)
    {
        Bytes b;
        for (double v : {1.0, 0.0, dx, 0.0, 1.0, dy, 0.0, 0.0, 1.0})
            b.F64(v);
        for (double v : bounds)
            b.F64(v);
        return b;
    }
    // Emits the groups (0x10000003) ahead of the placement (0x10000002), the same order the
    // writing test expects from the writer. The origin text is fixed at "Plan 7", which later
    // tests rely on.
    static void EmitOverlay(Bytes& b, uint32_t id, const std::string& name, int32_t foils,
                            const Bytes& groups, const Bytes& placement)
    {
        b.ClassBlock(id, 3, 1, 0, "FIG_OVERLAY");
        b.DataBlock(id, 0x10000000, 3, 1, 0, Bytes().Str(name));
        b.DataBlock(id, 0x10000001, 3, 1, 0, Bytes().I32(foils));
        b.DataBlock(id, 0x10000003, 3, 1, 0, groups);
        b.DataBlock(id, 0x10000002, 3, 1, 0, placement);
        b.DataBlock(id, 0x10000017, 3, 1, 0, Bytes().Str("Plan 7"));
    }
    // Gives the overlay found in the stream, or null if there was none. The read is stored in
    // fRead so that the overlay outlives this call. A second call replaces that read, so a pointer
    // from an earlier call must not be used any longer.
    TfigOverlay* ReadOne(const Bytes& groups, int32_t foils = 0)
    {
        Bytes b;
        EmitOverlay(b, 10, "Grundriss", foils, groups, Placement(0, 0, {0, 0, 4, 3}));
        b.RootList({10});
        fRead = Read(b);
        return fRead.First<TfigOverlay>();
    }
    TModelRead fRead;
};

TEST_F(OverlaysTest, ReadsEveryEntityKindFromHandBuiltRecords)
{
    using E = TEntityBytes;
    // The text "K\xFCche" is split into two literals because a hex escape takes all hex digits
    // that follow, and the c would become part of it. "W\xE4nde" needs no split, since n is not a
    // hex digit.
    TfigOverlay* overlay =
        ReadOne(Groups({{"W\xE4nde",
                         {E::Line(0, 0, 0, 1, 0), E::Line(1, 0, 0, 1, 0), E::Line(2, 0, 0, 1, 0),
                          E::Line(5, 0, 0, 1, 0), E::Point(3, 4), E::Polyline(false, true, false)}},
                        {"Texte",
                         {E::Text("K\xFC"
                                  "che",
                                  0.5, 0, 3)}}}),
                7);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->Name, "Grundriss");
    EXPECT_EQ(overlay->OriginText, "Plan 7");
    EXPECT_TRUE(overlay->LayersAsFoils) << "any value but 0";
    TfigEntityGroupList& groups = overlay->GetGroups();
    ASSERT_EQ(groups.Count(), 2);
    EXPECT_EQ(groups.Items(0)->Name, "Wände") << "read from Windows-1252";
    // Four lines, a point and a polyline in the first group and one text in the second.
    EXPECT_EQ(groups.EntityCount(), 7);
    // The expected kinds for the stored codes 0, 1, 2 and 5. Code 5 becomes a straight line just
    // as 2 does.
    const uint8_t kinds[4] = {TfigLine::lkSegment, TfigLine::lkRay, TfigLine::lkStraight,
                              TfigLine::lkStraight};
    for (int i = 0; i < 4; ++i)
    {
        auto* line = dynamic_cast<TfigLine*>(groups.Items(0)->Entities.Items(i));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->LineKind, kinds[i]) << i;
    }
    auto* text = dynamic_cast<TfigText*>(groups.Items(1)->Entities.First());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text, "Küche");
    EXPECT_DOUBLE_EQ(text->Angle, 0.5);
    EXPECT_EQ(text->VertAlign, 3);
    EXPECT_DOUBLE_EQ(text->AxisDirections.Y, -1);
    EXPECT_DOUBLE_EQ(overlay->GetBounds().MaxX, 4);
    EXPECT_TRUE(IsValidOverlay(*overlay));
}

TEST_F(OverlaysTest, AnUnknownCodeEndsTheReadingAndKeepsWhatCameBefore)
{
    using E = TEntityBytes;
    // The reader cannot tell how long the record XYZ is, so it cannot find the point behind it.
    // The group and its first point stay, and the second point is lost.
    Bytes groups = Groups({{"A", {E::Point(1, 1), E::Common("XYZ"), E::Point(2, 2)}}});
    TfigOverlay* overlay = ReadOne(groups);
    ASSERT_NE(overlay, nullptr);
    ASSERT_EQ(overlay->GetGroups().Count(), 1);
    EXPECT_EQ(overlay->GetGroups().EntityCount(), 1);
}

TEST_F(OverlaysTest, AnEmptyDrawingFailsItsRule)
{
    struct TCase
    {
        const char* Name;
        Bytes GroupBytes;
        bool Valid;
    };
    using E = TEntityBytes;
    // The empty polyline is an entity but has no vertex, so counting entities would not be enough
    // for the rule. A single point has no extent and still makes the drawing valid.
    const TCase cases[] = {
        {"no layer", Groups({}), false},
        {"an empty layer", Groups({{"A", {}}}), false},
        {"an empty polyline", Groups({{"A", {E::Common("PLY").U8(1).U8(0).U8(1).I32(0).I32(0)}}}), false},
        {"a point", Groups({{"A", {E::Point(0, 0)}}}), true}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TfigOverlay* overlay = ReadOne(c.GroupBytes);
        ASSERT_NE(overlay, nullptr);
        TfigOverlayRule rule;
        // Starts blank; when the rule fails, it describes the overlay here by name, value and
        // image index.
        TutlTraceLogProperty property("", "", 0);
        EXPECT_EQ(rule.Check(overlay, property), c.Valid);
        if (!c.Valid)
        {
            EXPECT_EQ(property.Name, "Zeichnung Grundriss");
            EXPECT_EQ(property.Value, "invalid (empty)");
            EXPECT_EQ(property.ImageIndex, 5);
        }
    }
}

TEST_F(OverlaysTest, WritesTheOverlayRecordByteForByte)
{
    using E = TEntityBytes;
    // The same bytes serve as input and as expectation. The line uses code 1 because a ray would
    // show if the kind were lost on the way.
    const Bytes groups = Groups({{"L", {E::Line(1, 0, 0, 2, 0), E::Point(3, 4)}}});
    TfigOverlay* overlay = ReadOne(groups);
    ASSERT_NE(overlay, nullptr);
    const std::vector<uint8_t> stream = Written({overlay});
    // The stream carries the identifier the overlay has now, so that one is asked for instead of
    // the 10 from the hand-built input.
    const uint32_t id = IdOf(overlay);
    Bytes expect;
    expect.DataBlock(id, 0x10000000, 3, 1, 0, Bytes().Str("Grundriss"));
    expect.DataBlock(id, 0x10000001, 3, 1, 0, Bytes().I32(0));
    expect.DataBlock(id, 0x10000003, 3, 1, 0, groups);
    // The bounds come back as they were read. The point (3, 4) lies outside them, so bounds worked
    // out anew from the entities would differ.
    expect.DataBlock(id, 0x10000002, 3, 1, 0, Placement(0, 0, {0, 0, 4, 3}));
    expect.DataBlock(id, 0x10000017, 3, 1, 0, Bytes().Str("Plan 7"));
    EXPECT_EQ(BlocksAt(stream, id, {3}), expect.v);
}

TEST_F(OverlaysTest, EntitiesCloneWithoutTheirFlagsAndMirroredTextsStayReadable)
{
    TfigPoint point;
    // A value other than 1, so the clone's flags show that they were reset and not copied, unlike
    // the level and the depiction name.
    point.EntityFlags = 9;
    point.DrawLevel = 70;
    point.DepictionName = "Zeichnung 3";
    std::unique_ptr<TfigEntity> copy = point.Clone();
    EXPECT_EQ(copy->EntityFlags, 1);
    EXPECT_EQ(copy->DrawLevel, 70);
    EXPECT_EQ(copy->DepictionName, "Zeichnung 3");
    // Clone returns the base type, so the cast confirms that the real type was kept.
    EXPECT_NE(dynamic_cast<TfigPoint*>(copy.get()), nullptr);

    struct TCase
    {
        const char* Name;
        TgeoLine2D Axis;
        uint8_t Horz, Vert;
    };
    // Mirrored at the y axis the text would run leftwards. It keeps its direction instead, and the
    // alignments change from 0 and 0 to 2 and 3. At the x axis the direction is not reversed, and
    // both alignments stay.
    const TCase cases[] = {{"at the y axis", TgeoLine2D(0, 0, 0, 0, 1), 2, 3},
                           {"at the x axis", TgeoLine2D(0, 0, 0, 1, 0), 0, 0}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TfigText text;
        text.HorzAlign = 0;
        text.VertAlign = 0;
        text.MirrorAtLine(c.Axis);
        // Compares the cosine and not the angle itself, because a full turn reads just as well as
        // 0.
        EXPECT_NEAR(std::cos(text.Angle), 1, 1e-12) << "still reads rightwards";
        EXPECT_EQ(text.HorzAlign, c.Horz);
        EXPECT_EQ(text.VertAlign, c.Vert);
    }
}

TEST_F(OverlaysTest, AngleScaleAndOriginOfThePlacement)
{
    TfigOverlay* overlay = ReadOne(Groups({{"A", {TEntityBytes::Point(0, 0), TEntityBytes::Point(2, 1)}}}));
    ASSERT_NE(overlay, nullptr);
    // Moves the origin to (1, 1). With an origin at (0, 0), turning or scaling about the wrong
    // point would go unnoticed.
    overlay->GetBounds().SetCoords(1, 1, 3, 2);
    // 0.0172 radians is about 0.99 degrees, just under the one degree that is ignored.
    overlay->SetAngle(0.0172);
    EXPECT_DOUBLE_EQ(overlay->GetAngle(), 0) << "a degree or less changes nothing";
    overlay->SetAngle(M_PI / 2);
    EXPECT_NEAR(overlay->GetAngle(), M_PI / 2, 1e-12);
    EXPECT_NEAR(overlay->GetOrigin().X, 1, 1e-12) << "turned about its origin";
    // 1:50 means a factor of 1 / 50 = 0.02. The origin must stay at (1, 1) while the scale
    // changes.
    overlay->SetScale(ParseScale("1:50"));
    EXPECT_NEAR(overlay->GetScale(), 0.02, 1e-12);
    EXPECT_NEAR(overlay->GetOrigin().X, 1, 1e-9);
    EXPECT_NEAR(overlay->GetOrigin().Y, 1, 1e-9);
    EXPECT_EQ(FormatScale(overlay->GetScale()), "1:50");
    overlay->SetOrigin(5, 6);
    EXPECT_NEAR(overlay->GetOrigin().Y, 6, 1e-9);
    // resolving hands the placement to the entities
    overlay->ResolvePlacement();
    EXPECT_NEAR(overlay->GetPlacement().GetScale(), 1, 1e-12);
}

TEST_F(OverlaysTest, ScaleTextsAreParsedAndFormatted)
{
    // Needed for the decimal comma: "1:12,5" must be read as 1 / 12.5 = 0.08, and the formatted
    // texts below use a comma too.
    TFormatSettingsScope german(TFormatSettings::German());
    struct TParse
    {
        const char* Text;
        double Scale;
    };
    // A bare number counts as the part after "1:", so "25" gives 1 / 25 = 0.04. A minus sign is
    // dropped, and a text without a usable number or with a zero gives 0, which stands for no
    // scale.
    const TParse parses[] = {{"1:50", 0.02}, {"1:12,5", 0.08}, {"25", 0.04}, {"1:-20", 0.05},
                             {"Auto", 0},    {"", 0},          {"1:x", 0},   {"1:0", 0}};
    for (const TParse& p : parses)
        EXPECT_NEAR(ParseScale(p.Text), p.Scale, 1e-12) << p.Text;
    // A fractional ratio is written with two decimals, a whole one such as 1:100 with none.
    EXPECT_EQ(FormatScale(1.0 / 12.5), "1:12,50");
    EXPECT_EQ(FormatScale(0.01), "1:100");
    // Regression: a placement without scale divided by zero
    EXPECT_EQ(FormatScale(0), "");
    EXPECT_EQ(FormatScale(std::nan("")), "");
    std::vector<std::string> texts;
    // With true the list ends in "Auto", which makes eight entries. The property row for the scale
    // leaves it out and offers seven.
    AddScaleTexts(texts, true);
    EXPECT_EQ(texts.size(), 8u);
    EXPECT_EQ(texts.back(), "Auto");
}

TEST_F(OverlaysTest, PaintsLayersUnderThePlacementWithBoundsAndGrips)
{
    using E = TEntityBytes;
    // The polyline is closed and filled but not outlined, so the one polyline found below is the
    // frame around the bounds, at level 90.
    TfigOverlay* overlay = ReadOne(Groups({{"A", {E::Line(0, 0, 0, 1, 0), E::Polyline(true, true, false)}}}));
    ASSERT_NE(overlay, nullptr);
    // Remembered so that the state after painting is compared with the one before, whatever the
    // fixture had set up.
    const bool hadTransform = vm->HasTransform();
    TfigOverlayPainter painter;
    painter.PaintObject(overlay, *vm, overlay, list);
    EXPECT_EQ(vm->DefaultViewList, 0);
    EXPECT_EQ(vm->HasTransform(), hadTransform) << "the placement is popped";
    EXPECT_EQ(ShownOf<Tv2dLine>(overlay).size(), 1u);
    EXPECT_TRUE(ShownOf<Tv2dPolyHatch>(overlay).empty()) << "fills only with DepictHatches";
    auto grips = ShownOf<Tv2dGrip>(overlay);
    ASSERT_EQ(grips.size(), 3u);
    EXPECT_TRUE(HasCrayon(grips[0], "BASEGRIP_CRAYON"));
    auto frames = ShownOf<Tv2dPolyline>(overlay);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->Level, 90);

    // Fills are left out until this option is set, so the same overlay is painted again for
    // comparison.
    TfigOverlayOptions::Instance().WorkingGroup().AddEntry(
        std::make_unique<ToptBooleanEntry>("DepictHatches", true));
    vm->Clear();
    painter.PaintObject(overlay, *vm, overlay, list);
    if (TfigOverlayOptions::Instance().GetDepictHatches())
    {
        EXPECT_EQ(ShownOf<Tv2dPolyHatch>(overlay).size(), 1u);
    }
}

// The lines of an entity list go to the view in runs: what the list adds is
// what its entities add one by one, in the same order with the same crayons
// and levels, where the depiction changes, another kind comes between and a
// run is cut for its length.
TEST_F(OverlaysTest, AListAddsWhatItsEntitiesAddOneByOne)
{
    TfigEntityList entities;
    // Gives each line its own x, so that two lines in the wrong order show up through their boxes.
    auto addLine = [&](double x, const std::string& depiction, int32_t level)
    {
        auto line = std::make_unique<TfigLine>();
        line->Line.SetCoords(x, 0, x + 1, 2);
        line->DepictionName = depiction;
        line->DrawLevel = level;
        entities.Add(std::move(line));
    };
    auto addText = [&](double x, int32_t level)
    {
        auto text = std::make_unique<TfigText>();
        text->Text = "T" + std::to_string(int(x));
        text->Anchor.SetXY(x, 4);
        text->TextHeight = 0.5;
        text->DrawLevel = level;
        entities.Add(std::move(text));
    };
    // The first 300 lines share one variant and form a long run. After that a line returns to it
    // only when i is divisible by 7, such as 301 and 308, so runs are cut again and again. The
    // levels cycle through 50, 51 and 52 within the runs.
    for (int i = 0; i < 600; ++i)
        addLine(i, i < 300 || i % 7 == 0 ? "Zeichnung 1" : "Zeichnung 2", 50 + i % 3);
    for (int i = 0; i < 3; ++i)
        addText(i, 70 + i);
    auto point = std::make_unique<TfigPoint>();
    point->Position.SetXY(3, 3);
    entities.Add(std::move(point));
    // After the texts and the point come lines and a text in turn, at levels 80, 71 and 20, so
    // that single lines stand between other kinds and the levels jump both ways.
    addLine(-5, "Zeichnung 3", 80);
    addText(-5, 71);
    addLine(-6, "Zeichnung 3", 20);

    // Display objects are filed under an owner. The first entity serves as that key in both
    // managers, so the two results can be compared.
    TObject* owner = entities.First();
    auto one = Tv2dViewManager::CreateForScreen(canvas);
    for (int i = 0; i < entities.Count(); ++i)
        entities.Items(i)->AddDisplayObjects(*one, owner);
    auto listed = Tv2dViewManager::CreateForScreen(canvas);
    entities.AddDisplayObjects(*listed, owner);

    auto describe = [&](Tv2dViewManager& m)
    {
        std::vector<std::string> text;
        m.DisplayList.GetViewList(0).ForEachNode(
            [&](Tv2dObjectNode& n)
            {
                TgeoBoundingBox2D box;
                n.Object->AddBounds(box, &canvas);
                // The crayon appears as the address of its node. That works because both managers
                // live in the same process, where the same crayon has the same node.
                text.push_back(std::string(n.Object->ClassType().Name) + " level " +
                               std::to_string(n.Object->Level) + " order " + std::to_string(n.Order) +
                               " crayon " +
                               std::to_string(reinterpret_cast<uintptr_t>(n.Object->AttribNode)) + " box " +
                               std::to_string(box.MinX) + " " + std::to_string(box.MinY) + " " +
                               std::to_string(box.MaxX) + " " + std::to_string(box.MaxY));
            });
        // One last line with the entry count of the range tree, so that a difference there fails
        // the comparison as well.
        text.push_back("entries " + std::to_string(m.Range.TreeEntryCount()));
        return text;
    };
    const std::vector<std::string> expected = describe(*one);
    // 606 lines, texts and further entities would be one too few: 600 + 3 + 1 + 3 = 607 objects,
    // plus the line with the tree entries. The check also keeps two empty descriptions from
    // passing as equal.
    ASSERT_EQ(expected.size(), 608u);
    EXPECT_EQ(describe(*listed), expected);

    // the text shows its variant's text crayon at its own height
    Tv2dNewText* shown = nullptr;
    // Keeps the last text visited. Which one it is does not matter, since all of them have the
    // same height and no depiction name.
    listed->DisplayList.GetViewList(0).ForEachNode(
        [&](Tv2dObjectNode& n)
        {
            if (auto* t = dynamic_cast<Tv2dNewText*>(n.Object))
                shown = t;
        });
    ASSERT_NE(shown, nullptr);
    const std::string crayon = TfigEntityDepictions::Instance().GetTextCrayon("");
    ASSERT_NE(Tv2dCrayons::Instance().Find(crayon), nullptr);
    EXPECT_EQ(shown->AttribNode, Tv2dCrayons::Instance().Find(crayon));
    auto* height = dynamic_cast<Tv2dVectorFontHeight*>(shown->FontHeight.get());
    ASSERT_NE(height, nullptr);
    // The height of 0.5 must stand in all slots for screen and print, so that no slot falls back
    // to another size.
    for (double h : height->ScreenHeight)
        EXPECT_EQ(h, 0.5);
    for (double h : height->PrintHeight)
        EXPECT_EQ(h, 0.5);
}

TEST_F(OverlaysTest, TheTenDrawingVariantsUseTheNumberedPens)
{
    TfigEntityDepictions& pens = TfigEntityDepictions::Instance();
    std::vector<std::string> names;
    pens.GetDepictionNames(names);
    for (int i = 1; i <= 10; ++i)
    {
        // Variant number i must lead to pen number i. The expected name goes through the crayon
        // list's own lookup, so both sides are resolved names.
        const std::string variant = "Zeichnung " + std::to_string(i);
        EXPECT_NE(std::find(names.begin(), names.end(), variant), names.end()) << variant;
        EXPECT_EQ(pens.GetLineCrayon(variant),
                  TvisLineCrayonList::Instance().ResolveCrayonName("Zeichenstift-" + std::to_string(i)));
    }
    // An entity without a depiction name gets the default crayon.
    EXPECT_EQ(pens.GetLineCrayon(""), TvisLineCrayonList::Instance().DefaultHandleName());
}

// A paint keeps the crayon names it resolved: each variant and each kind
// keeps its own, and a depiction changed between paints is seen by the next.
TEST_F(OverlaysTest, CrayonNamesKeptForAPaintFollowTheVariantAndTheNextPaint)
{
    TfigEntityDepictions& pens = TfigEntityDepictions::Instance();
    const std::string a = "Zeichnung 1", b = "Zeichnung 2";
    // Looked up before a scope exists, so these serve as the reference for the names kept inside
    // one.
    const std::string lineA = pens.GetLineCrayon(a), lineB = pens.GetLineCrayon(b);
    const std::string textA = pens.GetTextCrayon(a), fillB = pens.GetFillCrayon(b);
    // With equal names, a mix-up between the two variants could not be seen.
    ASSERT_NE(lineA, lineB);
    {
        TfigCrayonNameScope names;
        // The first round can fill the kept names and the second reads them again. Variants and
        // kinds alternate, so a store that held just the last answer, or mixed up line and text,
        // would fail.
        for (int round = 0; round < 2; ++round)
        {
            EXPECT_EQ(pens.GetLineCrayon(a), lineA);
            EXPECT_EQ(pens.GetTextCrayon(a), textA);
            EXPECT_EQ(pens.GetLineCrayon(b), lineB);
            EXPECT_EQ(pens.GetFillCrayon(b), fillB);
            EXPECT_EQ(pens.GetLineCrayon(""), TvisLineCrayonList::Instance().DefaultHandleName());
        }
        {
            // A scope inside another one must leave the outer one working after it ends.
            TfigCrayonNameScope inner;
            EXPECT_EQ(pens.GetLineCrayon(a), lineA);
        }
        EXPECT_EQ(pens.GetLineCrayon(a), lineA);
    }
    const std::string third = TvisLineCrayonList::Instance().ResolveCrayonName("Zeichenstift-3");
    ASSERT_NE(third, lineA);
    // Changed while no scope is open, so the next scope has to look the name up anew and find the
    // third pen.
    pens.SelectDepiction(a).SetString("LineCrayon", "Zeichenstift-3");
    {
        TfigCrayonNameScope next;
        EXPECT_EQ(pens.GetLineCrayon(a), third);
    }
    // The depictions are one shared instance, so the pen is put back for the tests that follow.
    pens.SelectDepiction(a).SetString("LineCrayon", "Zeichenstift-1");
    EXPECT_EQ(pens.GetLineCrayon(a), lineA);
}

// Answers every question with a chosen answer and keeps the texts asked.
class TAnsweringSink : public IMessageSink
{
public:
    // The answer is fixed for the sink's lifetime, so code under test that asks twice gets the
    // same answer twice.
    explicit TAnsweringSink(TMsgAnswer answer) : Answer(answer) {}
    void ShowMessage(const std::string& text) override { Messages.push_back(text); }
    TMsgAnswer Ask(const std::string& text, TMsgButtons) override
    {
        Questions.push_back(text);
        return Answer;
    }
    TMsgAnswer Answer;
    std::vector<std::string> Questions;
    std::vector<std::string> Messages;
};

// Goes from the "Std" category to the group and then to the node, and gives null as soon as one of
// them is missing.
TPropertyNode* NodeOf(TCategoryList& categories, const std::string& group, const std::string& key)
{
    TPropertyGroupCategory* c = categories.FindByKey("Std");
    TPropertyGroup* g = c ? c->Groups().FindByKey(group) : nullptr;
    return g ? g->Nodes().FindByKey(key) : nullptr;
}

// A node of another type gives null just like a missing one.
TStdPropertyNode* StdNodeOf(TCategoryList& categories, const std::string& group, const std::string& key)
{
    return dynamic_cast<TStdPropertyNode*>(NodeOf(categories, group, key));
}

// Adds an overlay whose origin is away from zero, for the tests that edit it.
class OverlayEditingTest : public OverlaysTest
{
protected:
    TfigOverlay* ReadTwoPoints()
    {
        TfigOverlay* overlay =
            ReadOne(Groups({{"A", {TEntityBytes::Point(0, 0), TEntityBytes::Point(2, 1)}}}));
        // The bounds are moved off the points (0, 0) and (2, 1) on purpose: the origin becomes (1,
        // 1), and bounds worked out again from the entities can be told from these.
        if (overlay)
            overlay->GetBounds().SetCoords(1, 1, 3, 2);
        return overlay;
    }
};

TEST_F(OverlayEditingTest, UndoKeepsTextsOrPlacementAsDataAndEverythingElseWhole)
{
    TfigOverlay* overlay = ReadTwoPoints();
    ASSERT_NE(overlay, nullptr);
    TcmdOriginator& originator = TcmdObtainer::Instance().FindOriginator(overlay);
    ASSERT_NE(dynamic_cast<TfigOverlayOriginator*>(&originator), nullptr) << "registered at start";

    // The change kind decides what is saved: texts and placement as plain data, and kind 0 as a
    // copy of the whole object.
    auto texts = originator.CreateMemento(overlay, static_cast<int32_t>(kfigOverlayTextChange));
    ASSERT_NE(dynamic_cast<TcmdDataMemento*>(texts.get()), nullptr);
    auto placement = originator.CreateMemento(overlay, static_cast<int32_t>(kfigOverlayPlacementChange));
    ASSERT_NE(dynamic_cast<TcmdDataMemento*>(placement.get()), nullptr);
    auto whole = originator.CreateMemento(overlay, 0);
    ASSERT_NE(dynamic_cast<TcmdObjectMemento*>(whole.get()), nullptr);

    overlay->SetName("Anders");
    overlay->SetOriginText("Neu");
    overlay->SetAngle(M_PI / 2);
    // The bounds belong to the placement memento. Restoring the texts leaves them alone, and
    // restoring the placement brings MaxX back to 3.
    overlay->GetBounds().SetCoords(0, 0, 9, 9);
    originator.RestoreMemento(overlay, texts.get());
    EXPECT_EQ(overlay->Name, "Grundriss");
    EXPECT_EQ(overlay->OriginText, "Plan 7");
    EXPECT_NEAR(overlay->GetAngle(), M_PI / 2, 1e-12) << "a text memento leaves the placement";
    originator.RestoreMemento(overlay, placement.get());
    EXPECT_NEAR(overlay->GetAngle(), 0, 1e-12);
    EXPECT_DOUBLE_EQ(overlay->GetBounds().MaxX, 3);
    // restored twice: the memento is rewound first
    overlay->SetName("Wieder");
    originator.RestoreMemento(overlay, texts.get());
    EXPECT_EQ(overlay->Name, "Grundriss");

    // Neither data memento holds entities, so the cleared groups can come back only from the whole
    // one.
    overlay->GetGroups().Clear();
    originator.RestoreMemento(overlay, whole.get());
    EXPECT_EQ(overlay->GetGroups().EntityCount(), 2) << "the whole overlay came back";

    // a memento that does not read whole changes nothing
    TcmdDataMemento cut(static_cast<int32_t>(kfigOverlayTextChange));
    // A text change holds two texts, the name and the origin. With the second one missing, the
    // first must not be applied either.
    cut.WriteString(0, "Nur ein Text", IspFieldWriter::DefaultX);
    originator.RestoreMemento(overlay, &cut);
    EXPECT_EQ(overlay->Name, "Grundriss");
}

TEST_F(OverlayEditingTest, ChangesReachTheCommandStackWithTheirKinds)
{
    TFigureDocument document;
    auto model = wCreate<TModel>();
    model->SetDocument(&document);
    auto owned = wCreate<TfigOverlay>();
    TfigOverlay* overlay = owned.get();
    // The children list takes over the overlay, and the raw pointer from above stays usable while
    // the model lives.
    model->GetChildren().Add(owned.release());
    overlay->GetBounds().SetCoords(0, 0, 1, 1);
    // Drops whatever the setup may have reported, so the list holds just the calls below.
    document.Changes.clear();
    overlay->SetName("A");
    // The same name again is no change, so three calls leave two entries.
    overlay->SetName("A");
    overlay->SetScale(0.5);
    const std::vector<std::pair<TwObject*, uint32_t>> expected{{overlay, kfigOverlayTextChange},
                                                               {overlay, kfigOverlayPlacementChange}};
    EXPECT_EQ(document.Changes, expected);
    model->SetDocument(nullptr);
}

TEST_F(OverlayEditingTest, PropertyRowsShowAndEditTheOverlay)
{
    TFormatSettingsScope german(TFormatSettings::German());
    for (bool foils : {false, true})
    {
        TfigOverlay* overlay = ReadTwoPoints();
        ASSERT_NE(overlay, nullptr);
        // Each round reads a new overlay and sets the flag before the holder is made. With foils
        // the row shows the number of groups, 1, and without them the overlay's name.
        overlay->LayersAsFoils = foils;
        TfigOverlayPropertyHolder holder(overlay, nullptr);
        TCategoryList& categories = holder.GetCategories();
        auto* layers = StdNodeOf(categories, "OVERLAY", "LAYERS");
        ASSERT_NE(layers, nullptr);
        EXPECT_EQ(layers->StdProperty().Caption(), foils ? "Folien" : "Folie");
        EXPECT_EQ(layers->GetValueText(), foils ? "1" : "Grundriss");
        EXPECT_TRUE(layers->StdProperty().GetReadOnly());
        EXPECT_EQ(StdNodeOf(categories, "OVERLAY", "LAYERNAME")->StdProperty().GetVisibility(), 1);
        // Counts the entities, the two points, and not the single group.
        EXPECT_EQ(StdNodeOf(categories, "OVERLAY", "COUNT")->GetValueText(), "2");
        EXPECT_EQ(StdNodeOf(categories, "OVERLAY", "ORIGIN")->GetValueText(), "Plan 7");
        EXPECT_NE(categories.FindByKey("Std")->Groups().FindByKey("VISUAL"), nullptr);
        auto* scale =
            dynamic_cast<TComboProperty*>(StdNodeOf(categories, "GEOMETRY", "VIEWSCALE")->Property());
        ASSERT_NE(scale, nullptr);
        EXPECT_EQ(scale->Style(), 1);
        EXPECT_EQ(dynamic_cast<TComboProperty*>(StdNodeOf(categories, "DEPICTION", "DEPICTION")->Property())
                      ->Style(),
                  0);
    }

    TfigOverlay* overlay = ReadTwoPoints();
    TfigOverlayPropertyHolder holder(overlay, nullptr);
    TCategoryList& categories = holder.GetCategories();
    TStdPropertyNode* scale = StdNodeOf(categories, "GEOMETRY", "VIEWSCALE");
    std::vector<std::string> items;
    dynamic_cast<TComboPropertyNode*>(scale)->FillItems(items);
    EXPECT_EQ(items.size(), 7u) << "the scales without \"Auto\"";
    scale->SetValueText("1:50");
    EXPECT_NEAR(overlay->GetScale(), 0.02, 1e-12);
    EXPECT_NEAR(overlay->GetOrigin().X, 1, 1e-9) << "the origin stays";
    EXPECT_EQ(scale->GetValueText(), "1:50");
    for (const char* text : {"Auto", "", "Maßstab"})
    {
        // Back to 1:50 before each text, so that the 1.0 below must come from this text and cannot
        // be left over from the round before.
        scale->SetValueText("1:50");
        scale->SetValueText(text);
        EXPECT_NEAR(overlay->GetScale(), 1.0, 1e-12) << "'" << text << "' sets 1:1";
    }

    TStdPropertyNode* angle = StdNodeOf(categories, "GEOMETRY", "ANGLE");
    // Half a degree in German notation, under the limit of one degree, so the edit is accepted but
    // has no effect.
    angle->SetValueText("0,5");
    EXPECT_DOUBLE_EQ(overlay->GetAngle(), 0) << "half a degree changes nothing";
    angle->SetValueText("90");
    EXPECT_NEAR(overlay->GetAngle(), M_PI / 2, 1e-9);
    EXPECT_EQ(angle->GetValueText(), "90,00");

    TStdPropertyNode* originX = StdNodeOf(categories, "GEOMETRY", "ORIGINX");
    // The row works in thousandths of the model unit: 2500 is stored as 2.5 and shown as 2500
    // again.
    originX->SetValueText("2500");
    EXPECT_NEAR(overlay->GetOrigin().X, 2.5, 1e-9);
    EXPECT_EQ(originX->GetValueText(), "2500");
    // This row moves y alone; x must keep the 2.5 set before.
    StdNodeOf(categories, "GEOMETRY", "ORIGINXY")->SetValueText("-400");
    EXPECT_NEAR(overlay->GetOrigin().Y, -0.4, 1e-9);
    EXPECT_NEAR(overlay->GetOrigin().X, 2.5, 1e-9);

    StdNodeOf(categories, "OVERLAY", "LAYERNAME")->SetValueText("Plan B");
    EXPECT_EQ(overlay->Name, "Plan B");
}

TEST_F(OverlayEditingTest, TheAngleButtonResolvesThePlacementOnlyWhenConfirmed)
{
    for (TMsgAnswer answer : {maNo, maYes})
    {
        TFigureDocument document;
        auto model = wCreate<TModel>();
        model->SetDocument(&document);
        TfigOverlay* read = ReadTwoPoints();
        ASSERT_NE(read, nullptr);
        auto owned = wCreate<TfigOverlay>();
        TfigOverlay* overlay = owned.get();
        // The overlay is copied into one that sits in a model with a document, because the
        // transactions are recorded there.
        overlay->AssignFrom(read);
        model->GetChildren().Add(owned.release());
        overlay->Name = "EG";
        // points (0, 0) and (2, 1), bounds from (1, 1): moved by (4, -1)
        overlay->SetOrigin(5, 0);
        TAnsweringSink sink(answer);
        // The previous sink is kept and put back after the click, since the local one ends with
        // this round.
        IMessageSink* previous = SetMessageSink(&sink);
        TfigOverlayPropertyHolder holder(overlay, nullptr);
        auto* button =
            dynamic_cast<TEllipsePropertyNode*>(NodeOf(holder.GetCategories(), "GEOMETRY", "ANGLE"));
        ASSERT_NE(button, nullptr);
        button->Click(nullptr);
        SetMessageSink(previous);
        EXPECT_EQ(sink.Questions, std::vector<std::string>{"Sichteigenschaften der Zeichnung EG festlegen?"});
        if (answer == maYes)
        {
            EXPECT_EQ(document.Transactions,
                      std::vector<std::string>{"Sichteigenschaften der Zeichnung EG festlegen"});
            EXPECT_EQ(document.Open, 0) << "the transaction is closed";
            // Element (0, 2) is the shift in x. It was 4 and drops to 0 once the entities have
            // taken it over.
            EXPECT_NEAR(overlay->GetPlacement().GetElement(0, 2), 0, 1e-12)
                << "the placement is the identity";
            // The bounds are worked out from the moved points: (0, 0) + (4, -1) = (4, -1).
            // Shifting the old bounds would have given (5, 0) instead.
            EXPECT_NEAR(overlay->GetBounds().MinX, 4, 1e-9) << "the entities took the placement";
            EXPECT_NEAR(overlay->GetBounds().MinY, -1, 1e-9);
        }
        else
        {
            EXPECT_TRUE(document.Transactions.empty());
            // After a no, the placement still moves by 4, the bounds still begin at 1, and no
            // transaction was opened.
            EXPECT_NEAR(overlay->GetPlacement().GetElement(0, 2), 4, 1e-12);
            EXPECT_NEAR(overlay->GetBounds().MinX, 1, 1e-9);
        }
        model->SetDocument(nullptr);
    }
}

// A description with a percent sign is an argument, never a format.
TEST_F(OverlayEditingTest, TheQuestionTakesTheDescriptionAsItIs)
{
    auto overlay = wCreate<TfigOverlay>();
    // Three percent signs in a name; used as a format, they would ask for arguments that do not
    // exist.
    overlay->Name = "100% %s %d";
    TAnsweringSink sink(maNo);
    IMessageSink* previous = SetMessageSink(&sink);
    // The sink answers no, so the function gives false. The question it asked is checked
    // afterwards.
    EXPECT_FALSE(ConfirmResolvePlacement(*overlay));
    SetMessageSink(previous);
    EXPECT_EQ(sink.Questions,
              std::vector<std::string>{"Sichteigenschaften der Zeichnung 100% %s %d festlegen?"});
}

} // namespace
} // namespace sy::test
