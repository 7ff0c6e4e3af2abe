#include "Dimensions/dimAssociations.h"
#include "Dimensions/dimDimLines.h"
#include "Dimensions/dimModule.h"

#include "../Model/Segments/sgmPaintTestSupport.h"
#include "../Model/modTestSupport.h"
#include "syDisplayObjects.h"

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Model/modFloor.h"
#include "Model/modWall.h"
#include "Views/dimDepictions.h"
#include "Views/visModule.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"
#include "v2d/Attribs/v2dTextAttribs.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dDimLines.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dMeasuring.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPoints.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

namespace sy::test
{
namespace
{

// A model object that hands out one rectangle, as walls and openings do.
class TDimLinePainterRectSource : public TwVisual, public IPolygonProvider
{
    SY_CLASS(TDimLinePainterRectSource, TwVisual)
public:
    std::unique_ptr<TgeoPolygon2D> GetProvidedPolygon(uint32_t) override
    {
        ++Asked;
        return Outline.CreateCopy();
    }
    TgeoPolygon2D Outline;
    int Asked = 0;
};

class ChainPainterTest : public ModelTest, protected TRecordingScreen
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        RegisterV2d();
        RegisterViews();
        RegisterDimDepictions();
        RegisterRelationPolygons(Hierarchy);
        RegisterDimensions(Hierarchy);
        OpenScreen();
    }
    void TearDown() override
    {
        CloseScreen();
        UnregisterDimensions();
        UnregisterDimDepictions();
        UnregisterViews();
        UnregisterV2d();
        ModelTest::TearDown();
    }

    // A horizontal chain under two rectangles side by side on a floor: the
    // points 0, 2 and 3.5 give two segments.
    struct TScene
    {
        std::unique_ptr<TwObject> Owner;
        std::unique_ptr<TDimLinePainterRectSource> Left = wCreate<TDimLinePainterRectSource>();
        std::unique_ptr<TDimLinePainterRectSource> Right = wCreate<TDimLinePainterRectSource>();
        TDimLine* Dim = nullptr;
        explicit TScene(std::unique_ptr<TwObject> owner) : Owner(std::move(owner))
        {
            Left->Outline.SetRect(0, 0, 2, 1);
            Right->Outline.SetRect(2, 0, 3.5, 1);
            Dim = wCreate<TDimLine>().release();
            Owner->GetChildren().Add(Dim);
            Dim->SetDirection(0, -1, 1, -1);
            Dim->GetPolygons().Add(std::make_unique<TrelPolygon2D>(Left.get(), 0, nullptr, 1, 0));
            Dim->GetPolygons().Add(std::make_unique<TrelPolygon2D>(Right.get(), 0, nullptr, 1, 0));
        }
    };

    Tv2dGroup* Paint(TDimLine& dim, TObject* owner)
    {
        vm->Clear();
        TDimLinePainter painter;
        painter.PaintObject(&dim, *vm, owner, list);
        return vm->Groups.Find(owner);
    }
};

TEST_F(ChainPainterTest, MarksLineAndTextsAtLevel80WithTheirSegments)
{
    for (bool floor : {true, false})
    {
        SCOPED_TRACE(floor ? "floor" : "wall");
        TScene scene(floor ? std::unique_ptr<TwObject>(wCreate<TFloor>()) : wCreate<TWall>());
        Tv2dGroup* g = Paint(*scene.Dim, scene.Dim);
        ASSERT_NE(g, nullptr);
        std::vector<Tv2dLine*> lines;
        std::vector<TdimLinearDimensionRef*> refs;
        int others = 0;
        for (const auto& node : g->Objects)
        {
            Tv2dObject* o = node->GetObject();
            EXPECT_EQ(o->Level, 80);
            EXPECT_EQ(node->Node->ViewList, 1);
            if (auto* ref = dynamic_cast<TdimLinearDimensionRef*>(o->GetReferencedObject()))
                refs.push_back(ref);
            else if (auto* line = dynamic_cast<Tv2dLine*>(o); line && line->Pickable)
                lines.push_back(line);
            else
                ++others;
        }
        // one text per segment, traced back to its index and length
        ASSERT_EQ(refs.size(), 2u);
        std::sort(refs.begin(), refs.end(), [](auto* a, auto* b) { return a->Index < b->Index; });
        // in the builder's chain order (a plan reads the other way round)
        std::unique_ptr<Tv2dDimLine> builder = scene.Dim->CreateBuilder();
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_EQ(refs[i]->Index, i);
            EXPECT_NEAR(refs[i]->Length, builder->GetSegmentLength(i), 1e-9);
        }
        EXPECT_NEAR(refs[0]->Length + refs[1]->Length, 3.5, 1e-9);
        EXPECT_NEAR(std::abs(refs[0]->Length - refs[1]->Length), 0.5, 1e-9);
        EXPECT_FALSE(refs[0]->Marked) << "no association rule is registered";
        // the pickable dimension line reaches past the outer points by the
        // depiction's overhang of floor or elevation
        const double overhang = TDimDepictions::Instance().GetExtensionLength("Standard", floor);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NEAR(lines[0]->Line->GetLength(), 3.5 + 2 * (overhang > 1e-6 ? overhang : 0), 1e-9);
        EXPECT_NEAR(lines[0]->Line->P1.Y, -1, 1e-9);
        EXPECT_GE(others, 3) << "a bound mark at each point";
        EXPECT_TRUE(g->Handles.empty()) << "an associative chain that is not editable has no grips";
        EXPECT_EQ(vm->DefaultViewList, 0);
    }
}

TEST_F(ChainPainterTest, GripsByEditingState)
{
    const Tv2dAttribNode* base = Tv2dCrayons::Instance().Find("BASEGRIP_CRAYON");
    const Tv2dAttribNode* grip = Tv2dCrayons::Instance().Find("GRIP_CRAYON");
    ASSERT_NE(base, nullptr);
    ASSERT_NE(grip, nullptr);
    struct Case
    {
        const char* Name;
        bool Editable;
        bool FreePoints;
        std::vector<std::pair<int, double>> Grips; // id, x
    };
    const Case cases[] = {
        {"associative", false, false, {}},
        {"editable", true, false, {{0, 3.5}, {0, 0}}},
        // free points are editable: base grips at the ends, a grip inside
        {"free", true, true, {{0, 3.5}, {0, 0}, {10, 2}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TScene scene(wCreate<TFloor>());
        scene.Dim->SetFreePoints(c.FreePoints);
        scene.Dim->SetEditable(c.Editable);
        Tv2dGroup* g = Paint(*scene.Dim, scene.Dim);
        ASSERT_NE(g, nullptr);
        std::vector<std::pair<int, double>> found;
        for (const auto& h : g->Handles)
        {
            auto* mark = dynamic_cast<Tv2dGrip*>(h->GetObject());
            ASSERT_NE(mark, nullptr);
            EXPECT_EQ(mark->PickPriority, 1000);
            EXPECT_EQ(mark->AttribNode, mark->GripId == 0 ? base : grip);
            EXPECT_NEAR(mark->Point.Y, -1, 1e-9);
            found.emplace_back(mark->GripId, std::round(mark->Point.X * 1e6) / 1e6);
        }
        EXPECT_EQ(found, c.Grips);
    }
}

TEST_F(ChainPainterTest, DrawnForAnotherOwnerItBuildsTheWholeChainForIt)
{
    TScene scene(wCreate<TFloor>());
    Tv2dGroup* g = Paint(*scene.Dim, scene.Owner.get());
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->Objects.empty());
    EXPECT_EQ(vm->Groups.Find(scene.Dim), nullptr);
}

TEST_F(ChainPainterTest, AChainOfOnePointDrawsNoTextAndNoGrip)
{
    TScene scene(wCreate<TFloor>());
    scene.Dim->GetPolygons().Clear();
    scene.Dim->AddPointXY(1, 0);
    Tv2dGroup* g = Paint(*scene.Dim, scene.Dim);
    if (g)
    {
        for (const auto& node : g->Objects)
            EXPECT_EQ(node->GetObject()->GetReferencedObject(), nullptr);
        EXPECT_TRUE(g->Handles.empty());
    }
}

} // namespace
} // namespace sy::test

namespace sy::test
{
namespace
{

// A freed dimension stayed among the depictions' clients: the next change of
// the dimension settings told a dead object.
TEST_F(ChainPainterTest, AFreedChainLeavesTheDepictionsClients)
{
    TDimDepictions& depictions = TDimDepictions::Instance();
    const int before = depictions.ClientCount();
    {
        auto dim = wCreate<TDimLine>();
        EXPECT_EQ(depictions.ClientCount(), before + 1);
    }
    EXPECT_EQ(depictions.ClientCount(), before);
    depictions.NotifyClients();
}

// A screen view builds its objects once, at the zoom it has then (one pixel
// per metre before its first fit): texts moved off a crowded chain were moved
// by their pixel height taken as metres and stood far away from the chain,
// widening the fitted view. Texts stay at their chain whatever the zoom.
TEST_F(ChainPainterTest, CrowdedTextsStayAtTheirChainWhateverTheZoomOfTheBuild)
{
    auto anchors = [&](TDimLine& dim, TObject* owner, double scale)
    {
        canvas.SetScale(scale);
        vm->Clear();
        TDimLinePainter painter;
        painter.PaintObject(&dim, *vm, owner, list);
        std::vector<std::pair<double, double>> points;
        if (Tv2dGroup* g = vm->Groups.Find(owner))
            for (const auto& node : g->Objects)
            {
                Tv2dObject* o = node->GetObject();
                if (auto* t = dynamic_cast<Tv2dNewText*>(o))
                    points.emplace_back(t->Anchor.X, t->Anchor.Y);
                else if (auto* d = dynamic_cast<Tv2dNewDimText*>(o))
                    points.emplace_back(d->Anchor.X, d->Anchor.Y);
            }
        return points;
    };
    for (bool millimetres : {false, true})
        for (bool ownDim : {true, false})
        {
            SCOPED_TRACE(std::string(millimetres ? "mm" : "m") + (ownDim ? ", own" : ", for another owner"));
            TScene scene(std::unique_ptr<TwObject>(wCreate<TFloor>()));
            scene.Dim->ShowMillimetres = millimetres;
            // a crowded segment of 2 cm between the two long ones
            scene.Dim->AddPointXY(2.02, 0);
            TObject* owner = ownDim ? static_cast<TObject*>(scene.Dim) : scene.Owner.get();
            const auto atOnePixelPerMetre = anchors(*scene.Dim, owner, 1);
            const auto zoomed = anchors(*scene.Dim, owner, 40);
            ASSERT_EQ(atOnePixelPerMetre.size(), 3u);
            ASSERT_EQ(zoomed.size(), 3u);
            for (size_t i = 0; i < 3; ++i)
            {
                // the line runs at y = -1; the marks reach 5 cm from it
                EXPECT_LT(std::abs(atOnePixelPerMetre[i].second + 1), 0.2) << i;
                EXPECT_NEAR(atOnePixelPerMetre[i].first, zoomed[i].first, 1e-9) << i;
                EXPECT_NEAR(atOnePixelPerMetre[i].second, zoomed[i].second, 1e-9) << i;
            }
        }
}

} // namespace
} // namespace sy::test

namespace sy::test
{
namespace
{

// Painting a chain asked every source for its polygon again for the
// association, the points, the measured segment and each emptiness check
// (a dozen polygons built per painted chain of two rectangles); a
// painting asks each source once.
TEST_F(ChainPainterTest, OnePaintingAsksEachSourceOnce)
{
    for (bool floor : {true, false})
        for (bool editable : {false, true})
        {
            SCOPED_TRACE(std::string(floor ? "floor" : "wall") + (editable ? ", editable" : ""));
            TScene scene(floor ? std::unique_ptr<TwObject>(wCreate<TFloor>()) : wCreate<TWall>());
            scene.Dim->SetEditable(editable);
            scene.Left->Asked = scene.Right->Asked = 0;
            Tv2dGroup* g = Paint(*scene.Dim, scene.Dim);
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(scene.Left->Asked, 1);
            EXPECT_EQ(scene.Right->Asked, 1);
            EXPECT_EQ(g->Handles.size(), editable ? 2u : 0u);
        }
}

// While a pass runs the dimension answers from the polygons its sources
// gave when it began; passes nest; once the last ends, sources are asked
// again.
TEST_F(ChainPainterTest, APolygonPassHoldsThePolygonsOfItsStart)
{
    TScene scene(wCreate<TFloor>());
    auto lastX = [&]
    {
        std::unique_ptr<TgeoLine2D> segment = scene.Dim->GetMeasuredSegment();
        return segment ? std::max(segment->P1.X, segment->P2.X) : -1.0;
    };
    {
        const TdimPolygonPass outer(*scene.Dim);
        scene.Right->Outline.SetRect(2, 0, 5, 1);
        EXPECT_NEAR(lastX(), 3.5, 1e-9);
        {
            const TdimPolygonPass inner(*scene.Dim);
            EXPECT_NEAR(lastX(), 3.5, 1e-9);
            EXPECT_EQ(scene.Dim->CreatePointList()->GetCount(), 6);
        }
        EXPECT_NEAR(lastX(), 3.5, 1e-9) << "the inner pass ended, the outer one still holds";
        scene.Right->Outline.Clear();
        scene.Left->Outline.Clear();
        EXPECT_FALSE(scene.Dim->IsVoid());
    }
    EXPECT_TRUE(scene.Dim->IsVoid()) << "asked again once the pass ended";
    scene.Right->Outline.SetRect(2, 0, 5, 1);
    scene.Left->Outline.SetRect(0, 0, 2, 1);
    EXPECT_NEAR(lastX(), 5, 1e-9);
}

// The painter keeps its text-layout canvas from one chain to the next: a
// chain is laid out alike by a fresh painter and by one that painted other
// chains (of another axis sign) before; the canvas is made anew once
// another measuring device is installed.
TEST_F(ChainPainterTest, AKeptLayoutCanvasLaysOutAsAFreshOne)
{
    // installs a factory counting the devices it makes; the previous one
    // comes back whatever the test's end
    struct TCountingDevices
    {
        Tv2dMeasuringDeviceFactory Previous;
        explicit TCountingDevices(int& made)
            : Previous(SetMeasuringDeviceFactory(
                  [&made]
                  {
                      ++made;
                      return std::make_unique<Tv2dRecordingCanvas>(dkScreen);
                  }))
        {
        }
        ~TCountingDevices() { SetMeasuringDeviceFactory(std::move(Previous)); }
    };
    int made = 0;
    const TCountingDevices devices(made);
    auto texts = [&](TDimLinePainter& painter, TDimLine& dim)
    {
        vm->Clear();
        painter.PaintObject(&dim, *vm, &dim, list);
        std::vector<std::pair<double, double>> anchors;
        for (Tv2dNewText* t : DisplayObjectsOf<Tv2dNewText>(*vm, &dim, TDisplayPart::Shown))
            anchors.emplace_back(t->Anchor.X, t->Anchor.Y);
        return anchors;
    };
    TScene plan(wCreate<TFloor>());
    TScene wall(wCreate<TWall>());
    for (TScene* scene : {&plan, &wall})
    {
        scene->Dim->ShowMillimetres = true;
        // a crowded segment of 2 cm moves its text off the line
        scene->Dim->AddPointXY(2.02, 0);
    }
    TDimLinePainter fresh;
    const auto expected = texts(fresh, *plan.Dim);
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(made, 1);

    TDimLinePainter kept;
    texts(kept, *wall.Dim);
    texts(kept, *plan.Dim);
    EXPECT_EQ(texts(kept, *plan.Dim), expected);
    EXPECT_EQ(made, 2) << "one canvas for the kept painter's three chains";

    int madeByOther = 0;
    {
        const TCountingDevices other(madeByOther);
        EXPECT_EQ(texts(kept, *plan.Dim), expected);
    }
    EXPECT_EQ(madeByOther, 1) << "another device was installed";
    EXPECT_EQ(made, 2);
}

// A painting keeps a chain's association for the next painting while what it
// is built from stays the same. Every change between two paintings (a source,
// a polygon's flags, the list, the line) shows in the next painting as in a
// chain painted for the first time: the texts with their segments and the
// texts marked by the association rules.
TEST_F(ChainPainterTest, AKeptAssociationFollowsEveryChangeBetweenPaintings)
{
    TdimAssociationRules::Instance().Register(
        std::make_unique<TdimAssociationRule>(&TDimLinePainterRectSource::StaticClass(), "~.Floor", 4));
    struct TReleaseRules
    {
        ~TReleaseRules() { TdimAssociationRules::Release(); }
    } releaseRules;
    using TText = std::tuple<int, double, double, double, bool>;
    auto marked = [](Tv2dObject& text)
    {
        Tv2dObject* target = &text;
        if (auto* dim = dynamic_cast<Tv2dNewDimText*>(&text); dim && dim->MainText)
            target = dim->MainText.get();
        if (auto* plain = dynamic_cast<Tv2dTextAttrib*>(target->GetAttrib()))
            return (plain->GetStyle(1) & 4) != 0;
        // a crayon with a height: marked on screen and on paper alike
        auto* print = dynamic_cast<Tv2dPrintTextAttrib*>(target->GetAttrib());
        return print && print->FontStyle && print->PrintStyle && (print->FontStyle->GetStyle(1) & 4) != 0 &&
               (print->PrintStyle->GetStyle(1) & 4) != 0;
    };
    auto texts = [&](TDimLinePainter& painter, TDimLine& dim)
    {
        vm->Clear();
        painter.PaintObject(&dim, *vm, &dim, list);
        std::vector<TText> result;
        if (Tv2dGroup* g = vm->Groups.Find(&dim))
            for (const auto& node : g->Objects)
                if (auto* ref =
                        dynamic_cast<TdimLinearDimensionRef*>(node->GetObject()->GetReferencedObject()))
                    result.emplace_back(ref->Index, ref->Position.X, ref->Position.Y, ref->Length,
                                        marked(*node->GetObject()));
        std::sort(result.begin(), result.end());
        return result;
    };
    auto third = wCreate<TDimLinePainterRectSource>();
    third->Outline.SetRect(3.5, 0, 4.25, 1);
    struct TCase
    {
        const char* Name;
        std::function<void(TScene&)> Change;
        bool Shows; // the texts differ from those before
    };
    const TCase cases[] = {
        {"nothing", [](TScene&) {}, false},
        {"a source grows", [](TScene& s) { s.Right->Outline.SetRect(2, 0, 5, 1); }, true},
        {"a source moves across the line only", [](TScene& s) { s.Right->Outline.SetRect(2, 0.5, 3.5, 1.5); },
         false},
        {"a source empties", [](TScene& s) { s.Left->Outline.Clear(); }, true},
        {"the polygons lose their recipes",
         [](TScene& s)
         {
             for (int i = 0; i < s.Dim->GetPolygons().Count(); ++i)
                 s.Dim->GetPolygons().GetItem(i)->Flags = relPolyMeasured;
         },
         true},
        {"a polygon is no longer measured",
         [](TScene& s) { s.Dim->GetPolygons().GetItem(0)->Flags = relPolyVertexRecipes; }, true},
        {"a polygon is replaced",
         [&](TScene& s)
         {
             s.Dim->GetPolygons().RemoveSource(s.Right.get());
             s.Dim->GetPolygons().Add(std::make_unique<TrelPolygon2D>(third.get(), 0, nullptr, 3, 0));
         },
         true},
        {"the line moves", [](TScene& s) { s.Dim->SetDirection(0, -2, 1, -2); }, true},
        {"the line turns", [](TScene& s) { s.Dim->SetDirection(0, -1, 1, -1.25); }, true},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TScene scene(wCreate<TFloor>());
        for (int i = 0; i < scene.Dim->GetPolygons().Count(); ++i)
            scene.Dim->GetPolygons().GetItem(i)->Flags = relPolyMeasured | relPolyVertexRecipes;
        TDimLinePainter kept;
        const std::vector<TText> before = texts(kept, *scene.Dim);
        ASSERT_EQ(before.size(), 2u);
        EXPECT_TRUE(std::get<4>(before[0]) && std::get<4>(before[1])) << "both segments end at rule objects";
        const TdimAssociation* first = nullptr;
        {
            const TdimPolygonPass pass(*scene.Dim);
            first = scene.Dim->GetPassAssociation();
        }
        c.Change(scene);
        const std::vector<TText> after = texts(kept, *scene.Dim);

        // the same state painted for the first time, by a twin of fresh polygons
        auto* twin = wCreate<TDimLine>().release();
        scene.Owner->GetChildren().Add(twin);
        twin->AssignFrom(scene.Dim);
        TDimLinePainter fresh;
        EXPECT_EQ(after, texts(fresh, *twin));

        const TdimPolygonPass pass(*scene.Dim);
        const TdimAssociation* now = scene.Dim->GetPassAssociation();
        ASSERT_NE(now, nullptr);
        const std::unique_ptr<TdimAssociation> built = scene.Dim->CreateAssociation();
        ASSERT_NE(built, nullptr);
        ASSERT_EQ(now->GetPointCount(), built->GetPointCount());
        for (int i = 0; i < now->GetPointCount(); ++i)
        {
            EXPECT_TRUE(now->GetPoint(i)->Position.IsEqualPoint(built->GetPoint(i)->Position, 0));
            EXPECT_EQ(now->GetPoint(i)->Polygons.Count(), built->GetPoint(i)->Polygons.Count());
        }
        if (c.Shows)
        {
            EXPECT_NE(after, before);
        }
        else
        {
            EXPECT_EQ(after, before);
        }
        if (std::string(c.Name) == "nothing")
        {
            EXPECT_EQ(now, first) << "kept while nothing changed";
        }
    }
}

} // namespace
} // namespace sy::test
