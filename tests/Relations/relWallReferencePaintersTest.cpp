#include "Relations/WallReferences/relWallReferencePainters.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoOBB2D.h"
#include "Geometry2D/geoShellViewports2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/WallPainters.h"
#include "Model/modShellDepictions.h"
#include "Model/modShellViewports.h"
#include "Model/modShellViews.h"
#include "Options/optEntries.h"
#include "Relations/WallReferences/relWallReferences.h"
#include "Relations/relOptions.h"
#include "Views/visDepictions.h"
#include "relPaintSupport.h"
#include "relTestSupport.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPolyHatch.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>
#include <functional>
#include <set>

namespace sy::test
{
namespace
{

class ReferencePainterTest : public RelationsTest, protected TRecordedPainting
{
protected:
    void SetUp() override
    {
        RelationsTest::SetUp();
        RegisterV2d();
        RegisterDepictions();
        DefineWallCrayons();
        TWallDepictions::Instance();
        Floor = MakeFloor();
        Wall = AddWall(*Floor, "W1", 0, 0, 4, 0, 0.24);
        auto r = wCreate<TrelWallReference>();
        r->AddObject(Wall);
        r->LoadPlacementLine(TgeoLine2D(-1, 10, 5, 10, 6));
        TwReference* ref = r->GetReference();
        r.release()->InsertInto(Floor);
        Reference = static_cast<TrelWallReference*>(ReferencedObject(ref));
        ReleaseObjectReference(ref);
    }
    void TearDown() override
    {
        ReleasePainting();
        TWallPainterSettings::DestroySingleton();
        TvisShellView::DestroySingleton();
        UnregisterDepictions();
        RelationsTest::TearDown();
    }
    // What the floor painter adds for the reference, by owner group.
    std::vector<Tv2dObject*> Paint(int32_t deviceKind)
    {
        TrelWallReferenceFloorPainter painter;
        return PaintWith(painter, Reference, deviceKind);
    }
    // The names of the crayons of the objects.
    static std::set<std::string> Crayons(const std::vector<Tv2dObject*>& objects)
    {
        std::set<std::string> names;
        for (Tv2dObject* o : objects)
            if (Tv2dAttrib* a = o->GetAttrib())
                names.insert(a->Name);
        return names;
    }
    // The bounds of the outlines painted.
    TgeoBoundingBox2D BodyBounds(const std::vector<Tv2dObject*>& objects)
    {
        TgeoBoundingBox2D box;
        for (Tv2dObject* o : objects)
            if (dynamic_cast<Tv2dPolyline*>(o))
                o->AddBounds(box, Canvas.get());
        return box;
    }

    TFloor* Floor = nullptr;
    TWall* Wall = nullptr;
    TrelWallReference* Reference = nullptr;
};

// The wall is painted a second time where the reference stands, turned
// with its placement line.
TEST_F(ReferencePainterTest, WallIsDrawnAtTheReferencesPlace)
{
    ASSERT_TRUE(Reference);
    std::vector<Tv2dObject*> shown = Paint(dkScreen);
    ASSERT_FALSE(shown.empty());
    TgeoBoundingBox2D box = BodyBounds(shown);
    ASSERT_LT(box.MinX, box.MaxX);
    // the wall (4 m along x, 0.24 thick) turned to run along +y from (10, 5)
    EXPECT_NEAR(box.MaxY - box.MinY, 4.0, 0.05);
    EXPECT_LT(box.MaxX - box.MinX, 0.5); // the body and the number triangle beside it
    EXPECT_NEAR(box.MinY, 5.0, 0.05);
    EXPECT_GT(box.MinX, 9.5);
    EXPECT_LT(box.MaxX, 10.5);
    // the same on paper
    TgeoBoundingBox2D printed = BodyBounds(Paint(dkPrinter));
    EXPECT_NEAR(printed.MinY, box.MinY, 1e-9);
}

// Selecting the wall or the reference frames both on screen; paper shows
// no frame.
TEST_F(ReferencePainterTest, SelectionFramesTheWallAndTheReference)
{
    ASSERT_TRUE(Reference);
    const std::string own = TrelReferenceOptions::GetReferenceCrayonName();
    const std::string referred = TrelReferenceOptions::GetReferedCrayonName();
    std::set<std::string> plain = Crayons(Paint(dkScreen));
    EXPECT_FALSE(plain.count(own));
    EXPECT_FALSE(plain.count(referred));
    for (TwVisual* selected : {static_cast<TwVisual*>(Wall), static_cast<TwVisual*>(Reference)})
    {
        selected->Select();
        std::set<std::string> framed = Crayons(Paint(dkScreen));
        EXPECT_TRUE(framed.count(own));
        EXPECT_TRUE(framed.count(referred));
        std::set<std::string> printed = Crayons(Paint(dkPrinter));
        EXPECT_FALSE(printed.count(own));
        EXPECT_FALSE(printed.count(referred));
        std::set<std::string> preview = Crayons(Paint(dkPreview));
        EXPECT_FALSE(preview.count(own));
        selected->Deselect();
    }
}

// What the screen shows when the document repaints the reference inside its
// redraw message: whether the selection frames were drawn.
class TRepaintOnRedraw : public TObject, public IObserver
{
    SY_CLASS(TRepaintOnRedraw, TObject)
public:
    ~TRepaintOnRedraw() override
    {
        if (TUpdateManager* um = TUpdateManager::Instance())
            um->RemoveObject(this);
    }
    void Update(TMessage* message) override
    {
        if (message->Code == wmRedraw)
            Framed.push_back(Repaint());
        Codes.push_back(message->Code);
    }
    std::function<bool()> Repaint;
    std::vector<bool> Framed;
    std::vector<uint32_t> Codes;
};

// Selecting a reference redrew it before the mark was set, so a document that
// paints at once showed a selected reference without frames and a deselected
// one with them.
TEST_F(ReferencePainterTest, RedrawOfASelectionChangePaintsTheNewMark)
{
    ASSERT_TRUE(Reference);
    const std::string own = TrelReferenceOptions::GetReferenceCrayonName();
    TRepaintOnRedraw screen;
    screen.Repaint = [&] { return Crayons(Paint(dkScreen)).count(own) > 0; };
    TUpdateManager::Instance()->Subscribe(Reference, &screen, false);
    Reference->Select();
    EXPECT_EQ(screen.Framed, std::vector<bool>{true});
    EXPECT_EQ(std::count(screen.Codes.begin(), screen.Codes.end(), wmSelected), 1);
    Reference->Select(); // unchanged: nothing sent
    EXPECT_EQ(screen.Framed.size(), 1u);
    Reference->Deselect();
    EXPECT_EQ(screen.Framed, (std::vector<bool>{true, false}));
    EXPECT_EQ(std::count(screen.Codes.begin(), screen.Codes.end(), wmDeselected), 1);
    Reference->Deselect();
    EXPECT_EQ(screen.Framed.size(), 2u);
}

// A wall painter that reaches the reference again while painting the wall,
// as a reference stored among its own wall's children would.
class TReenteringWallPainter : public TvisPainter
{
public:
    TReenteringWallPainter() : TvisPainter(TWall::StaticClass(), true) {}
    void PaintObject(TObject*, Tv2dViewManager& vm, TObject* owner, TvisPainterList& list) override
    {
        ++Calls;
        if (Calls < 50) // the test's own stop: without the guard it would not end
            Preview.PaintObject(Again, vm, owner, list);
    }
    int Calls = 0;
    TrelWallReference* Again = nullptr;
    TrelWallReferencePreviewFloorPainter Preview;
};

TEST_F(ReferencePainterTest, WallReachedAgainWhilePaintedThroughAReferenceIsPaintedOnce)
{
    ASSERT_TRUE(Reference);
    Device = std::make_unique<Tv2dRecordingCanvas>(dkScreen, 1000, 1000);
    Canvas = std::make_unique<Tv2dCanvas>(*Device, dkScreen);
    Canvas->SetViewport({0, 0, 1000, 1000});
    Manager = Tv2dViewManager::CreateForScreen(*Canvas);
    TReenteringWallPainter probe;
    probe.Again = Reference;
    TvisPainterList list;
    list.AddPainter(&probe, false);
    TrelWallReferencePreviewFloorPainter preview;
    preview.PaintObject(Reference, *Manager, Reference, list);
    EXPECT_EQ(probe.Calls, 1);
    // and painted again afterwards: the guard is released
    preview.PaintObject(Reference, *Manager, Reference, list);
    EXPECT_EQ(probe.Calls, 2);
}

// The partial floor plan of a wall plan shows a reference near the wall as
// the referenced wall's body at the reference's place, hatched as that wall,
// on the layer of the walls in plan, with the wall's number only when the
// shell views number their walls; everything belongs to the reference.
TEST_F(ReferencePainterTest, PartialFloorPlanShowsTheReferenceAsItsWall)
{
    ASSERT_TRUE(Reference);
    Device = std::make_unique<Tv2dRecordingCanvas>(dkScreen, 1000, 1000);
    Canvas = std::make_unique<Tv2dCanvas>(*Device, dkScreen);
    Canvas->SetViewport({0, 0, 1000, 1000});
    auto* numbers =
        dynamic_cast<ToptBooleanEntry*>(TShellViewDefaults::Instance().FindEntry("DepictCWNumbers"));
    ASSERT_NE(numbers, nullptr);
    const bool kept = numbers->Value;
    TvisShellViewPainter* painter =
        TvisShellView::Instance().SectionList().FindPainter(TrelWallReference::StaticClass());
    ASSERT_NE(painter, nullptr) << "registered with the relations";
    TgeoShellViewport2D geometry(nullptr);
    TvisPainterList painters;
    painters.SetFoilName("Standard");
    for (bool numbered : {false, true})
    {
        SCOPED_TRACE(numbered ? "numbered" : "not numbered");
        numbers->Value = numbered;
        Manager = Tv2dViewManager::CreateForScreen(*Canvas);
        TgeoBoundingBox2D expected;
        {
            TvisShellTopViewport viewport(*Manager, geometry, painters);
            painter->Paint(Reference, viewport, nullptr, false);
            auto outline = Reference->GetShell()->GetFaces().GetOutline().CreateCopy();
            viewport.TransformPolygon(*outline);
            expected.IncludePolygon(*outline);
        }
        EXPECT_EQ(Manager->Groups.Find(Wall), nullptr) << "nothing belongs to the wall itself";
        Tv2dGroup* group = Manager->Groups.Find(Reference);
        ASSERT_NE(group, nullptr);
        int hatches = 0, texts = 0;
        TgeoBoundingBox2D body;
        for (const auto& node : group->Objects)
        {
            ASSERT_NE(node->LayerNode, nullptr);
            EXPECT_EQ(node->LayerNode->Layer->Name, "Standard.Wände im Grundriß");
            Tv2dObject* o = node->GetObject();
            if (auto* hatch = dynamic_cast<Tv2dPolyHatch*>(o))
            {
                ++hatches;
                EXPECT_EQ(hatch->Level, 50);
                EXPECT_TRUE(hatch->Pickable);
                hatch->AddBounds(body, Canvas.get());
            }
            texts += dynamic_cast<Tv2dNewText*>(o) != nullptr;
        }
        EXPECT_EQ(hatches, 1);
        EXPECT_EQ(texts, numbered ? 1 : 0);
        // the wall (4 m along x) stands turned along y at the reference's place
        ASSERT_TRUE(body.IsValid());
        EXPECT_NEAR(body.MinX, expected.MinX, 1e-6);
        EXPECT_NEAR(body.MaxX, expected.MaxX, 1e-6);
        EXPECT_NEAR(body.MinY, expected.MinY, 1e-6);
        EXPECT_NEAR(body.MaxY, expected.MaxY, 1e-6);
        EXPECT_NEAR(body.MaxY - body.MinY, 4.0, 1e-6);
        EXPECT_NEAR(body.MaxX - body.MinX, 0.24, 1e-6);
        // the layer is not left current for whatever is painted next
        Manager->AddObject(std::make_unique<Tv2dPolyHatch>(*TgeoPolygon2D::CreateRect(0, 0, 1, 1), false),
                           Wall, "", 3, -1);
        EXPECT_EQ(Manager->Groups.Find(Wall)->Objects.front()->LayerNode, nullptr);
    }
    numbers->Value = kept;
}

// Only a wall reference near the view's shell is asked to paint: the box of
// the reference's own place counts, not that of its wall.
TEST_F(ReferencePainterTest, PartialFloorPlanAsksTheReferencesOwnPlace)
{
    ASSERT_TRUE(Reference);
    TrelWallReferenceSectionPainter painter;
    TgeoShellViewport2D geometry(nullptr);
    auto atReference = Reference->GetShell()->GetOrientedBox(0);
    auto atWall = Wall->GetShell()->GetOrientedBox(0);
    EXPECT_TRUE(painter.Intersects(Reference, *atReference, geometry));
    EXPECT_FALSE(painter.Intersects(Reference, *atWall, geometry));
    EXPECT_FALSE(painter.Intersects(Wall, *atWall, geometry)) << "a wall is no reference";
    EXPECT_FALSE(painter.Intersects(nullptr, *atWall, geometry));
    // without its wall a reference has no place to paint
    auto orphan = wCreate<TrelWallReference>();
    EXPECT_FALSE(painter.Intersects(orphan.get(), *atReference, geometry));
}

} // namespace
} // namespace sy::test
