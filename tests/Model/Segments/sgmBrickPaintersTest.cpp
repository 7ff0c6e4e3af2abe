#include "Model/Segments/sgmBrickPainters.h"
#include "Model/Segments/sgmSolidPainters.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Options/optWorkList.h"
#include "Views/visCrayons.h"
#include "sgmBrickTestSupport.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPolyHatch.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

namespace sy::test
{
namespace
{

// A body cluster of the tests' own, with the brick crayons as defaults.
class TTestSolidDepictions : public TsgmSolidDepictions
{
public:
    TTestSolidDepictions() : TsgmSolidDepictions("Depiction.Segments.NTestParts")
    {
        fDefaultCutFaceCrayon = "Elementschnittfacetten";
        fDefaultFillCrayon = "Elementf\xC3\xBCllung Kappschnitt";
        fDefaultLineCrayon = "Manuelle Elemente";
        fDefaultHiddenCrayon = "Elementkombinationen";
    }
};

class BodyPainterTest : public BrickTest
{
protected:
    Tv2dRecordingCanvas device{dkScreen, 1000, 1000};
    Tv2dCanvas canvas{device, dkScreen};
    std::unique_ptr<Tv2dViewManager> vm;
    TvisPainterList list;

    void SetUp() override
    {
        BrickTest::SetUp();
        RegisterV2d();
        RegisterBrickCrayons();
        canvas.SetViewport({0, 0, 1000, 1000});
        vm = Tv2dViewManager::CreateForScreen(canvas);
    }
    void TearDown() override
    {
        vm.reset();
        BrickTest::TearDown();
    }

    static Tv2dAttribNode* Crayon(TvisCrayonList& crayons, const std::string& name)
    {
        return Tv2dCrayons::Instance().Find(crayons.ResolveCrayonName(name));
    }
    static Tv2dAttribNode* Fill(const std::string& name) { return Crayon(TvisFillCrayonList::Instance(), name); }
    static Tv2dAttribNode* Line(const std::string& name) { return Crayon(TvisLineCrayonList::Instance(), name); }

    // (class, level, crayon) of every object the segment's group holds.
    struct TSeen
    {
        std::string Kind;
        int32_t Level;
        Tv2dAttribNode* Node;
        bool operator==(const TSeen&) const = default;
    };
    std::vector<TSeen> Seen(TObject* owner)
    {
        std::vector<TSeen> seen;
        Tv2dGroup* group = vm->Groups.Find(owner);
        if (!group)
            return seen;
        for (auto& node : group->Objects)
        {
            Tv2dObject* o = node->GetObject();
            std::string kind = dynamic_cast<Tv2dPolyHatch*>(o)  ? "hatch"
                               : dynamic_cast<Tv2dPolyline*>(o) ? "line"
                               : dynamic_cast<Tv2dNewText*>(o)  ? "text"
                                                                 : "other";
            // a hatch carries its fill crayon apart from the outline's
            auto* hatch = dynamic_cast<Tv2dPolyHatch*>(o);
            seen.push_back({kind, o->Level, hatch ? hatch->FillCrayon.Get() : o->AttribNode});
        }
        return seen;
    }
};

// The rigid-solid painter: fill under the outline, and slot contours on the
// front or hidden crayon, clipped to the body.
TEST_F(BodyPainterTest, RigidSolidBodyAndSlots)
{
    auto* depictions = ToptAppBase::Instance().CreateCluster<TTestSolidDepictions>();
    TsgmRigidSolidPainter painter(TTestPart::StaticClass(), *depictions, true);
    struct Case
    {
        const char* Name;
        double SlotDepth; // 0: no slot
        double SlotX;     // the slot runs 0.2 wide from here
        std::vector<TSeen> Expected;
    };
    Tv2dAttribNode* fill = Fill("Elementf\xC3\xBCllung Kappschnitt");
    Tv2dAttribNode* front = Line("Manuelle Elemente");
    Tv2dAttribNode* hidden = Line("Elementkombinationen");
    const Case cases[] = {
        {"plain", 0, 0, {{"hatch", 58, fill}, {"line", 71, front}}},
        {"front slot", 0.05, 0.2, {{"hatch", 58, fill}, {"line", 71, front}, {"line", 80, front}}},
        {"back slot", -0.05, 0.2, {{"hatch", 58, fill}, {"line", 71, front}, {"line", 80, hidden}}},
        {"slot beside the body", 0.05, 2.0, {{"hatch", 58, fill}, {"line", 71, front}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto segment = wCreate<TsgmSegment>();
        segment->SetRole(TTestPart::CreateRole(nullptr));
        auto& part = static_cast<TTestPart&>(*segment->GetRole());
        part.SetBounds(0, 0, 1, 0.5);
        if (c.SlotDepth != 0)
        {
            auto slot = std::make_unique<TgeoSlot2D>();
            slot->SetSize(0.2, 0.2, c.SlotDepth);
            slot->SetPosition(c.SlotX, 0.1);
            part.Slots().Add(std::move(slot));
        }
        vm->Clear();
        painter.PaintBody(part, *vm, segment.get());
        painter.PaintSlots(part, *vm, segment.get());
        EXPECT_EQ(Seen(segment.get()), c.Expected);
    }
}

// The fill follows the cut kind; the outline tells manual from automatic.
TEST_F(BodyPainterTest, BrickFillByCutKind)
{
    TsgmBrickPainter painter;
    struct Case
    {
        const char* Name;
        uint8_t Flags;
        bool Concave;
        bool Automatic;
        const char* FillName;
        const char* OutlineName;
    } cases[] = {
        {"uncut", 0x00, false, true, "Elementf\xC3\xBCllung", "Umrandung"},
        {"length cut", 0x01, false, true, "Elementf\xC3\xBCllung Kappschnitt", "Umrandung"},
        {"length and height cut", 0x03, false, true, "Elementf\xC3\xBCllung Schnittsteine", "Umrandung"},
        {"milled end", 0x20, false, true, "Elementf\xC3\xBCllung Schnittsteine", "Umrandung"},
        {"slotted", 0x10, false, false, "Elementf\xC3\xBCllung geschlitzte Steine", "Manuelle Elemente"},
        {"slotted and cut", 0x11, false, false, "Elementf\xC3\xBCllung geschlitzte Steine", "Manuelle Elemente"},
        {"concave and slotted", 0x10, true, true, "Elementf\xC3\xBCllung konkave Steine", "Umrandung"},
        {"concave uncut", 0x00, true, false, "Elementf\xC3\xBCllung konkave Steine", "Manuelle Elemente"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto segment = BrickSegment(0, 0, 0.5, 0.25);
        TsgmBrick& brick = BrickOf(*segment);
        if (c.Concave)
        {
            TgeoPolygon2D l;
            for (auto [x, y] : {std::pair{0.0, 0.0}, {0.5, 0.0}, {0.5, 0.25}, {0.25, 0.25}, {0.25, 0.1}, {0.0, 0.1}})
                l.AddPoint(x, y, 0);
            brick.SetOutline(l);
            ASSERT_FALSE(brick.GetFaces(false).GetOutline().IsConvex(1e-6));
        }
        brick.CutFlags = c.Flags;
        brick.Automatic = c.Automatic;
        vm->Clear();
        painter.PaintObject(&brick, *vm, segment.get(), list);
        const std::vector<TSeen> seen = Seen(segment.get());
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0], (TSeen{"hatch", 58, Fill(c.FillName)}));
        EXPECT_EQ(seen[1], (TSeen{"line", 71, Line(c.OutlineName)}));
    }
}

// A label turns only when it has three characters and the brick is more
// than 1 mm higher than wide; it sits on the lowest +x edge.
TEST_F(BodyPainterTest, BrickLabel)
{
    TsgmBrickPainter painter;
    constexpr double kHalfPi = 3.14159265358979323846 / 2;
    struct Case
    {
        const char* Label;
        double Width, Height;
        bool Turned;
    } cases[] = {
        {"", 0.25, 0.5, false},     {"AB", 0.25, 0.5, false},     {"ABC", 0.25, 0.2505, false},
        {"ABC", 0.25, 0.252, true}, {"ABCD", 0.5, 0.25, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Label << " " << c.Height);
        auto segment = BrickSegment(1, 2, 1 + c.Width, 2 + c.Height);
        TsgmBrick& brick = BrickOf(*segment);
        brick.Label = c.Label;
        vm->Clear();
        painter.PaintObject(&brick, *vm, segment.get(), list);
        Tv2dGroup* group = vm->Groups.Find(segment.get());
        ASSERT_TRUE(group);
        Tv2dNewText* text = nullptr;
        for (auto& node : group->Objects)
            if (auto* t = dynamic_cast<Tv2dNewText*>(node->GetObject()))
                text = t;
        if (!*c.Label)
        {
            EXPECT_EQ(text, nullptr);
            continue;
        }
        ASSERT_TRUE(text);
        EXPECT_EQ(text->GetText(), c.Label);
        EXPECT_EQ(text->Level, 80);
        EXPECT_DOUBLE_EQ(text->Anchor.X, 1 + c.Width / 2);
        EXPECT_DOUBLE_EQ(text->Anchor.Y, 2.0);
        EXPECT_NEAR(text->Angle, c.Turned ? kHalfPi : 0.0, 1e-12);
        EXPECT_EQ(text->HorzAlign, c.Turned ? 0 : 1);
        EXPECT_EQ(text->VertAlign, c.Turned ? 2 : 0);
    }
}

// The cluster's entries: the combination frame is off by default and the
// fills have their brick crayons.
TEST_F(BodyPainterTest, BrickDepictionDefaults)
{
    TsgmBrickDepictions& d = TsgmBrickDepictions::Instance();
    ToptWorkList& standard = d.SelectDepiction("Standard");
    ASSERT_TRUE(standard.FindEntry("DepictCombination"));
    EXPECT_FALSE(d.GetDepictCombination("Standard"));
    EXPECT_DOUBLE_EQ(d.GetCombiFrameDistance("Standard"), 0.01);
    std::string name;
    standard.GetString("CutFaceCrayon", name);
    EXPECT_EQ(name, "Elementschnittfacetten");
    standard.GetString("FillCrayon", name);
    EXPECT_EQ(name, "Elementf\xC3\xBCllung");
}

} // namespace
} // namespace sy::test
