#include "modDrawingFiguresTestSupport.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/Figures/figEntities.h"
#include "Model/Figures/figEntityDepictions.h"
#include "Model/Figures/figOverlays.h"
#include "Model/Figures/figScaleTexts.h"
#include "Utils/utlFormatSettings.h"
#include "Utils/utlTraceLog.h"
#include "Views/visCrayons.h"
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
    static Bytes Common(const char* code, const std::string& depiction = "", int32_t flags = 1,
                        int32_t level = 50)
    {
        return Bytes().Str(code).I32(flags).Str(depiction).I32(level);
    }
    static Bytes Line(int32_t code, double x1, double y1, double x2, double y2)
    {
        return Common("LNE").I32(code).F64(x1).F64(y1).F64(x2).F64(y2);
    }
    static Bytes Point(double x, double y) { return Common("PNT").F64(x).F64(y); }
    static Bytes Polyline(bool closed, bool filled, bool outlined)
    {
        return Common("PLY").U8(closed).U8(filled).U8(outlined).I32(0).I32(2).F64(0).F64(0).F64(1).F64(1);
    }
    static Bytes Text(const std::string& text, double angle, int32_t horz, int32_t vert)
    {
        return Common("TXT").Str(text).F64(0.2).F64(1).F64(2).F64(1).F64(-1).F64(angle).I32(horz).I32(vert);
    }
};

class OverlaysTest : public DrawingFiguresTest
{
protected:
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
    static Bytes Placement(double dx, double dy, const std::vector<double>& bounds)
    {
        Bytes b;
        for (double v : {1.0, 0.0, dx, 0.0, 1.0, dy, 0.0, 0.0, 1.0})
            b.F64(v);
        for (double v : bounds)
            b.F64(v);
        return b;
    }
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
    EXPECT_EQ(groups.EntityCount(), 7);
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
    const Bytes groups = Groups({{"L", {E::Line(1, 0, 0, 2, 0), E::Point(3, 4)}}});
    TfigOverlay* overlay = ReadOne(groups);
    ASSERT_NE(overlay, nullptr);
    const std::vector<uint8_t> stream = Written({overlay});
    const uint32_t id = IdOf(overlay);
    Bytes expect;
    expect.DataBlock(id, 0x10000000, 3, 1, 0, Bytes().Str("Grundriss"));
    expect.DataBlock(id, 0x10000001, 3, 1, 0, Bytes().I32(0));
    expect.DataBlock(id, 0x10000003, 3, 1, 0, groups);
    expect.DataBlock(id, 0x10000002, 3, 1, 0, Placement(0, 0, {0, 0, 4, 3}));
    expect.DataBlock(id, 0x10000017, 3, 1, 0, Bytes().Str("Plan 7"));
    EXPECT_EQ(BlocksAt(stream, id, {3}), expect.v);
}

TEST_F(OverlaysTest, EntitiesCloneWithoutTheirFlagsAndMirroredTextsStayReadable)
{
    TfigPoint point;
    point.EntityFlags = 9;
    point.DrawLevel = 70;
    point.DepictionName = "Zeichnung 3";
    std::unique_ptr<TfigEntity> copy = point.Clone();
    EXPECT_EQ(copy->EntityFlags, 1);
    EXPECT_EQ(copy->DrawLevel, 70);
    EXPECT_EQ(copy->DepictionName, "Zeichnung 3");
    EXPECT_NE(dynamic_cast<TfigPoint*>(copy.get()), nullptr);

    struct TCase
    {
        const char* Name;
        TgeoLine2D Axis;
        uint8_t Horz, Vert;
    };
    const TCase cases[] = {{"at the y axis", TgeoLine2D(0, 0, 0, 0, 1), 2, 3},
                           {"at the x axis", TgeoLine2D(0, 0, 0, 1, 0), 0, 0}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TfigText text;
        text.HorzAlign = 0;
        text.VertAlign = 0;
        text.MirrorAtLine(c.Axis);
        EXPECT_NEAR(std::cos(text.Angle), 1, 1e-12) << "still reads rightwards";
        EXPECT_EQ(text.HorzAlign, c.Horz);
        EXPECT_EQ(text.VertAlign, c.Vert);
    }
}

TEST_F(OverlaysTest, AngleScaleAndOriginOfThePlacement)
{
    TfigOverlay* overlay = ReadOne(Groups({{"A", {TEntityBytes::Point(0, 0), TEntityBytes::Point(2, 1)}}}));
    ASSERT_NE(overlay, nullptr);
    overlay->GetBounds().SetCoords(1, 1, 3, 2);
    overlay->SetAngle(0.0172);
    EXPECT_DOUBLE_EQ(overlay->GetAngle(), 0) << "a degree or less changes nothing";
    overlay->SetAngle(M_PI / 2);
    EXPECT_NEAR(overlay->GetAngle(), M_PI / 2, 1e-12);
    EXPECT_NEAR(overlay->GetOrigin().X, 1, 1e-12) << "turned about its origin";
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
    TFormatSettingsScope german(TFormatSettings::German());
    struct TParse
    {
        const char* Text;
        double Scale;
    };
    const TParse parses[] = {{"1:50", 0.02}, {"1:12,5", 0.08}, {"25", 0.04}, {"1:-20", 0.05},
                             {"Auto", 0},    {"", 0},          {"1:x", 0},   {"1:0", 0}};
    for (const TParse& p : parses)
        EXPECT_NEAR(ParseScale(p.Text), p.Scale, 1e-12) << p.Text;
    EXPECT_EQ(FormatScale(1.0 / 12.5), "1:12,50");
    EXPECT_EQ(FormatScale(0.01), "1:100");
    // Regression: a placement without scale divided by zero
    EXPECT_EQ(FormatScale(0), "");
    EXPECT_EQ(FormatScale(std::nan("")), "");
    std::vector<std::string> texts;
    AddScaleTexts(texts, true);
    EXPECT_EQ(texts.size(), 8u);
    EXPECT_EQ(texts.back(), "Auto");
}

TEST_F(OverlaysTest, PaintsLayersUnderThePlacementWithBoundsAndGrips)
{
    using E = TEntityBytes;
    TfigOverlay* overlay = ReadOne(Groups({{"A", {E::Line(0, 0, 0, 1, 0), E::Polyline(true, true, false)}}}));
    ASSERT_NE(overlay, nullptr);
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

    TfigOverlayOptions::Instance().WorkingGroup().AddEntry(
        std::make_unique<ToptBooleanEntry>("DepictHatches", true));
    vm->Clear();
    painter.PaintObject(overlay, *vm, overlay, list);
    if (TfigOverlayOptions::Instance().GetDepictHatches())
    {
        EXPECT_EQ(ShownOf<Tv2dPolyHatch>(overlay).size(), 1u);
    }
}

TEST_F(OverlaysTest, TheTenDrawingVariantsUseTheNumberedPens)
{
    TfigEntityDepictions& pens = TfigEntityDepictions::Instance();
    std::vector<std::string> names;
    pens.GetDepictionNames(names);
    for (int i = 1; i <= 10; ++i)
    {
        const std::string variant = "Zeichnung " + std::to_string(i);
        EXPECT_NE(std::find(names.begin(), names.end(), variant), names.end()) << variant;
        EXPECT_EQ(pens.GetLineCrayon(variant),
                  TvisLineCrayonList::Instance().ResolveCrayonName("Zeichenstift-" + std::to_string(i)));
    }
    EXPECT_EQ(pens.GetLineCrayon(""), TvisLineCrayonList::Instance().DefaultHandleName());
}

} // namespace
} // namespace sy::test
