/*
 * Checks which views floors and walls offer, what each view shows and how it repaints. A test asks
 * the builder registry for an object's view by kind, calls Rebuild, and reads the objects back
 * from the one view that the whole fixture shares. Segments are fakes whose facts reach the view
 * code through a seam set in SetUp. The registries are process-wide, so TearDown takes them down
 * again and each test starts with freshly registered builders.
 */
#include "Model/modViewBuilders.h"

#include "Controllers/ctrlTools.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Root/wRelations.h"
#include "Root/wVisuals.h"
#include "Views/visObjectViews.h"
#include "Views/visViews.h"
#include "modTestSupport.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>
#include <map>

namespace sy::test
{
namespace
{

// A stand-in for a wall segment: a visual child of the wall with a role kind.
class TFakeSegment : public TwVisual
{
    SY_CLASS(TFakeSegment, TwVisual)
public:
    // With hasRole false the other two facts are still filled in, so a test can show that the
    // missing role alone decides.
    TFakeSegment(int roleType, bool visible, bool hasRole = true)
    {
        Facts.HasRole = hasRole;
        Facts.RoleType = roleType;
        Facts.VisibleInViews = visible;
    }
    TmodSegmentFacts Facts;
};

// A relation that answers for itself whether its owner's views show it; wall
// combinations keep themselves out.
class TViewRelation : public TwRelation
{
    SY_CLASS(TViewRelation, TwRelation)
public:
    // The answer is fixed at construction and is the same for whichever view asks, so a test knows
    // beforehand which relations have to appear.
    TViewRelation(TwObject* owner, bool shown) : TwRelation(owner, 0, "view"), fShown(shown) {}
    bool BelongsToView(TObject*) override { return fShown; }
    // These relations take part in no updates; messages from the tree are dropped.
    void Notify(TMessage*) override {}

private:
    bool fShown;
};
class TKeptOutRelation : public TViewRelation
{
    SY_CLASS(TKeptOutRelation, TViewRelation)
public:
    explicit TKeptOutRelation(TwObject* owner) : TViewRelation(owner, false) {}
};

class ViewBuildersTest : public ModelTest
{
protected:
    // The view is built from the device and the folder, so both are declared before it. Members
    // are destroyed in reverse order, which keeps them alive longer than the view even if TearDown
    // did not run to its end.
    Tv2dRecordingCanvas device{dkScreen, 800, 600};
    TvisFoilFolder folder;
    std::unique_ptr<TvisView2D> view;
    // These pointers are borrowed from the tree below siteOwner and dangle once TearDown has reset
    // it.
    TSite* site = nullptr;
    TFloor* floor = nullptr;
    TFloor* other = nullptr;
    TWall* wall = nullptr;
    TWall* neighbour = nullptr;
    std::unique_ptr<TSite> siteOwner;

    void SetUp() override
    {
        ModelTest::SetUp();
        RegisterV2d();
        // The number is the image index of the first builder; the others count on from it. The
        // floor plan gets 7, openings 8, segments 9 and the wall view 10, which the table test
        // expects.
        RegisterViewBuilders(7);
        TmodViewSeams seams;
        // For anything but a fake segment the seam returns false and leaves the facts as they
        // were, so real floors and walls are not judged by a role.
        seams.SegmentFacts = [](TObject* o, TmodSegmentFacts& facts)
        {
            auto* s = dynamic_cast<TFakeSegment*>(o);
            if (s != nullptr)
                facts = s->Facts;
            return s != nullptr;
        };
        SetViewSeams(seams);
        view = std::make_unique<TvisView2D>(device, folder);

        // The tree is one site with two floors: the first holds wall and neighbour, the second a
        // wall of its own. The second floor's wall lets a test notice objects that leak in from
        // another floor.
        siteOwner = wCreate<TSite>();
        site = siteOwner.get();
        floor = Adopt<TFloor>(site, "Grundriss-Folie");
        other = Adopt<TFloor>(site, "Standard");
        wall = Adopt<TWall>(floor, "Wände");
        neighbour = Adopt<TWall>(floor, "Wände");
        Adopt<TWall>(other, "Wände");
    }
    void TearDown() override
    {
        // The view goes before the site, because it has been showing objects that the site's tree
        // owns. The seam and the builders follow once no view can ask them, and the base class
        // comes last, mirroring SetUp.
        view.reset();
        siteOwner.reset();
        SetViewSeams({});
        UnregisterViewBuilders();
        // the parts of the views this test made (the crayon lists and colours
        // of other tests stay where they are)
        TvisViewTable::DestroySingleton();
        TvisViewBuilders::DestroySingleton();
        if (TvisAppViews::Exists())
            TvisAppViews::DestroySingleton();
        TvisPainterManager::DestroySingleton();
        UnregisterV2d();
        ModelTest::TearDown();
    }
    // Creates an object below the owner and returns a borrowed pointer. The foil name is loaded
    // before the object joins the child list, so it already has its foil when it enters the tree.
    // The list owns it from the release on.
    template <class T, class... A> T* Adopt(TwObject* owner, const std::string& foil, A&&... args)
    {
        std::unique_ptr<T> made = wCreate<T>(std::forward<A>(args)...);
        T* raw = made.get();
        raw->LoadFoilName(foil);
        owner->GetChildren().Add(made.release());
        raw->SetOwner(owner);
        return raw;
    }
    // Gives null if the object's class has no builder. The counted reference is given back at
    // once, so callers use the returned view without holding a count and depend on it being kept
    // alive elsewhere.
    TvisObjectView* ObjectView(TObject* object, int32_t kind)
    {
        TvisViewReference* ref = TvisViewBuilders::Instance().GetObjectView(*view, object, kind);
        if (ref == nullptr)
            return nullptr;
        TvisObjectView* result = ref->Get();
        ref->Release();
        return result;
    }
    // Reads the view shared by the whole fixture, so the answer reflects the latest Rebuild,
    // whichever object view ran it.
    std::vector<TObject*> Shown() const
    {
        std::vector<TObject*> objects;
        view->Visibility().CollectObjects(objects);
        return objects;
    }
    static bool Has(const std::vector<TObject*>& list, const TObject* o)
    {
        return std::find(list.begin(), list.end(), o) != list.end();
    }
};

TEST_F(ViewBuildersTest, BuildersStandInTheirTableOrder)
{
    struct Row
    {
        int32_t Kind;
        const char* Caption;
        const char* ShortCut;
        int Image;
        bool Default;
        int32_t Priority;
    };
    // The rows are in the order the set must have, which here is also ascending priority. Only the
    // wall view is a default one.
    const Row wallRows[] = {
        {kvisOpeningView, "Öffnungen", "F6", 8, false, 1},
        {kvisSegmentView, "Segmente", "F7", 9, false, 2},
        {kvisWallView, "Wandansicht", "F8", 10, true, 3},
    };
    TvisViewBuilderSet* walls = TvisViewBuilders::Instance().FindSet(TWall::StaticClass());
    ASSERT_NE(walls, nullptr);
    ASSERT_EQ(walls->Count(), 3);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        TvisViewBuilder* b = walls->GetItem(i);
        // Declared inside the loop, so a builder that left the text alone could not pass with the
        // shortcut of the one before.
        std::string shortCut;
        EXPECT_EQ(b->Kind(), wallRows[i].Kind);
        EXPECT_EQ(b->GetCaption(), wallRows[i].Caption);
        EXPECT_TRUE(b->GetShortCut(shortCut));
        EXPECT_EQ(shortCut, wallRows[i].ShortCut);
        EXPECT_EQ(b->GetImageIndex(), wallRows[i].Image);
        EXPECT_EQ(b->IsDefault(), wallRows[i].Default);
        EXPECT_EQ(b->Priority(), wallRows[i].Priority);
        EXPECT_TRUE(b->HasMenuItem());
    }
    TvisViewBuilderSet* floors = TvisViewBuilders::Instance().FindSet(TFloor::StaticClass());
    ASSERT_NE(floors, nullptr);
    ASSERT_EQ(floors->Count(), 1);
    std::string shortCut;
    EXPECT_EQ(floors->GetItem(0)->Kind(), kvisFloorView);
    EXPECT_TRUE(floors->GetItem(0)->GetShortCut(shortCut));
    EXPECT_EQ(shortCut, "F5");
    EXPECT_EQ(floors->GetItem(0)->GetImageIndex(), 7);
    // The builder itself has no caption, although the view it makes is titled "Grundriss", as the
    // next test shows.
    EXPECT_EQ(floors->GetItem(0)->GetCaption(), "");
}

TEST_F(ViewBuildersTest, EachKindGivesItsViewKeyAxesAndCaption)
{
    // Asked is the kind requested and Kind the one received. They differ where no builder of the
    // class has the requested kind: a floor asked for segments gives its floor plan, and a wall
    // asked for a floor plan gives its wall view.
    struct Case
    {
        bool OfFloor;
        int32_t Asked;
        int32_t Kind;
        const char* Key;
        bool YDown;
        const char* Caption;
    } cases[] = {
        {true, kvisFloorView, kvisFloorView, "~.Floor", true, "Grundriss"},
        // the floor's only builder is its default one
        {true, kvisSegmentView, kvisFloorView, "~.Floor", true, "Grundriss"},
        {false, kvisOpeningView, kvisOpeningView, "~.Elevation", false, "Öffnungen"},
        {false, kvisSegmentView, kvisSegmentView, "~.Elevation", false, "Segmente"},
        {false, kvisWallView, kvisWallView, "~.Elevation", false, "Wandansicht"},
        // any other kind gives the wall view, the only default
        {false, kvisFloorView, kvisWallView, "~.Elevation", false, "Wandansicht"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Caption);
        // The cast gives both branches a common type; a floor pointer and a wall pointer have none
        // by themselves.
        TvisObjectView* ov = ObjectView(c.OfFloor ? static_cast<TObject*>(floor) : wall, c.Asked);
        ASSERT_NE(ov, nullptr);
        EXPECT_EQ(ov->Kind(), c.Kind);
        EXPECT_EQ(ov->ViewKey(), c.Key);
        EXPECT_EQ(ov->YAxisDown(), c.YDown);
        EXPECT_EQ(ov->GetCaption(), c.Caption);
    }
    // a subclass of a registered class has no builder
    EXPECT_EQ(ObjectView(site, kvisFloorView), nullptr);
}

TEST_F(ViewBuildersTest, FloorPlanShowsTheFloorsOwnObjectsOnly)
{
    TvisObjectView* ov = ObjectView(floor, kvisFloorView);
    ASSERT_NE(ov, nullptr);
    ov->Rebuild(3);
    const std::vector<TObject*> shown = Shown();
    EXPECT_TRUE(Has(shown, floor));
    EXPECT_TRUE(Has(shown, wall));
    EXPECT_TRUE(Has(shown, neighbour));
    EXPECT_FALSE(Has(shown, other));
    EXPECT_FALSE(Has(shown, site));
    EXPECT_EQ(view->ViewKey(), "~.Floor");
    // walls on their own foil, the floor on "Standard"
    ASSERT_NE(view->Visibility().FindFoil("Wände"), nullptr);
    ASSERT_NE(view->Visibility().FindFoil("Standard"), nullptr);

    // The flag decides whether the viewed floor itself is in the list. Without it the walls are
    // there but the floor is not.
    const std::vector<TObject*> related = ov->CreateRelatedObjects(false);
    EXPECT_TRUE(Has(related, wall));
    EXPECT_FALSE(Has(related, floor));
    EXPECT_FALSE(Has(related, other));
    EXPECT_TRUE(Has(ov->CreateRelatedObjects(true), floor));
}

// Paints a line for each object and counts the paintings.
class TCountingPainter : public TvisPainter
{
public:
    // Keeps the address of a map that lives in the test body, so nothing may be painted through
    // this painter after that body has ended.
    TCountingPainter(const TClassInfo& modelClass, std::map<TObject*, int>& paints)
        : TvisPainter(modelClass, true), fPaints(&paints)
    {
    }
    void PaintObject(TObject* object, Tv2dViewManager& vm, TObject* owner, TvisPainterList&) override
    {
        // An object not seen before starts at zero, so its first painting makes the count 1.
        ++(*fPaints)[object];
        // The line is filed under the given owner. The test then looks for a group by the object
        // to see that the painting is still in the view.
        vm.AddObject(std::make_unique<Tv2dLine>(lkSegment, 0, 0, 20, 20, true), owner, "", 3, -1);
    }

private:
    std::map<TObject*, int>* fPaints;
};

// A shown view painted each of its objects twice: once as it was added, then
// all again by the fit, which threw the first paintings away.
TEST_F(ViewBuildersTest, AShownViewPaintsEachOfItsObjectsOnce)
{
    // A visible role is needed here, or the wall view would have no segment to paint.
    TFakeSegment* opening = Adopt<TFakeSegment>(wall, "Segmente", 1, true);
    std::map<TObject*, int> paints;
    TvisPainterManager& painters = TvisPainterManager::Instance();
    // Painters are registered per view key and class: walls are counted in the floor plan and fake
    // segments in the elevation. A wall shown in its own elevation therefore adds nothing to the
    // map.
    ASSERT_TRUE(painters.RegisterPainter("~.Floor",
                                         std::make_unique<TCountingPainter>(TWall::StaticClass(), paints)));
    ASSERT_TRUE(painters.RegisterPainter(
        "~.Elevation", std::make_unique<TCountingPainter>(TFakeSegment::StaticClass(), paints)));
    const struct
    {
        TObject* Viewed;
        int32_t Kind;
        std::vector<TObject*> Painted;
    } cases[] = {{floor, kvisFloorView, {wall, neighbour}}, {wall, kvisWallView, {opening}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Kind);
        TvisObjectView* ov = ObjectView(c.Viewed, c.Kind);
        ASSERT_NE(ov, nullptr);
        // The view needs an area to fit its content into; this one matches the 800 by 600 device.
        ov->SetViewRect({0, 0, 800, 600});
        // Paintings from before this point, including those of the previous case, must not count.
        paints.clear();
        ov->Rebuild(3);
        for (TObject* o : c.Painted)
        {
            // Indexing adds a missing object with the count 0, so an object left unpainted fails
            // here and not in the size check below.
            EXPECT_EQ(paints[o], 1) << o->ClassName();
            // and what it painted is shown
            EXPECT_NE(view->ViewManager().Groups.Find(o), nullptr) << o->ClassName();
        }
        // Catches paintings of objects outside the expected list. The wall on the other floor, for
        // one, would raise the floor plan's size from 2 to 3.
        EXPECT_EQ(paints.size(), c.Painted.size());
        // A view still dirty after Rebuild would paint everything once more on its next flush.
        EXPECT_FALSE(view->IsDirty());
    }
}

TEST_F(ViewBuildersTest, ElevationViewsJudgeSegmentsByTheirRole)
{
    // Layer and automatic brick both say they are not visible in views, yet each is expected in
    // one of the three kinds. The role type can thus outweigh that flag.
    TFakeSegment* layer = Adopt<TFakeSegment>(wall, "Segmente", 4, false);
    TFakeSegment* autoBrick = Adopt<TFakeSegment>(wall, "Segmente", 5, false);
    TFakeSegment* opening = Adopt<TFakeSegment>(wall, "Segmente", 1, true);
    // Same role type and visibility as the opening, but without a role: no view takes it.
    TFakeSegment* bare = Adopt<TFakeSegment>(wall, "Segmente", 1, true, false);
    // Its facts equal those of the opening. Just its place under the neighbour keeps it out, so
    // belonging to the viewed wall is a condition of its own.
    TFakeSegment* foreign = Adopt<TFakeSegment>(neighbour, "Segmente", 1, true);
    struct Case
    {
        int32_t Kind;
        bool Layer, AutoBrick;
    } cases[] = {
        {kvisOpeningView, false, false},
        {kvisSegmentView, true, false},
        // the wall view shows every brick of the wall, automatic ones too
        {kvisWallView, false, true},
    };
    // The three kinds run one after another in the same view. The layer shown by the segment view
    // must be gone in the wall view that follows, so Rebuild has to clear what the kind before it
    // had put there.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Kind);
        TvisObjectView* ov = ObjectView(wall, c.Kind);
        ASSERT_NE(ov, nullptr);
        // These questions come before Rebuild, so the object view answers by its rules and not
        // from what is on display. The lists read afterwards have to agree with the answers.
        EXPECT_EQ(ov->ContainsObject(layer), c.Layer);
        EXPECT_EQ(ov->ContainsObject(autoBrick), c.AutoBrick);
        EXPECT_TRUE(ov->ContainsObject(opening));
        EXPECT_FALSE(ov->ContainsObject(bare));
        EXPECT_FALSE(ov->ContainsObject(foreign));
        EXPECT_TRUE(ov->ContainsObject(wall));
        EXPECT_FALSE(ov->ContainsObject(neighbour));
        ov->Rebuild(3);
        const std::vector<TObject*> shown = Shown();
        EXPECT_EQ(Has(shown, layer), c.Layer);
        EXPECT_EQ(Has(shown, autoBrick), c.AutoBrick);
        EXPECT_TRUE(Has(shown, opening));
        EXPECT_TRUE(Has(shown, wall));
        // the wall views never add the neighbours
        EXPECT_FALSE(Has(shown, neighbour));
        EXPECT_FALSE(Has(shown, floor));
        EXPECT_EQ(view->ViewKey(), "~.Elevation");
    }
}

// Every relation used to be shown, since nothing asked the relation: the wall
// combinations of a floor turned up in its plan and its walls' elevations.
TEST_F(ViewBuildersTest, ViewsShowOnlyTheRelationsThatBelongToThem)
{
    struct Holder
    {
        TwObject* Object;
        TViewRelation* Shown;
        TKeptOutRelation* KeptOut;
    };
    // The floor's relations go in first and the wall's second; the cases below refer to them by
    // index 0 and 1.
    std::vector<Holder> holders;
    for (TwObject* o : {static_cast<TwObject*>(floor), static_cast<TwObject*>(wall)})
    {
        auto shown = std::make_unique<TViewRelation>(o, true);
        auto keptOut = std::make_unique<TKeptOutRelation>(o);
        // The raw pointers are noted before release empties the unique_ptrs. The relation lists
        // own the relations afterwards.
        holders.push_back({o, shown.get(), keptOut.get()});
        o->GetRelations().Add(shown.release());
        o->GetRelations().Add(keptOut.release());
    }
    const struct
    {
        size_t Holder;
        int32_t Kind;
    } cases[] = {{0, kvisFloorView}, {1, kvisOpeningView}, {1, kvisSegmentView}, {1, kvisWallView}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Kind);
        const Holder& h = holders[c.Holder];
        TvisObjectView* ov = ObjectView(h.Object, c.Kind);
        ASSERT_NE(ov, nullptr);
        // Asking the view and rebuilding it are checked separately, because a relation could be
        // refused by one and still get in through the other.
        EXPECT_TRUE(ov->ContainsObject(h.Shown));
        EXPECT_FALSE(ov->ContainsObject(h.KeptOut));
        ov->Rebuild(3);
        const std::vector<TObject*> objects = Shown();
        EXPECT_TRUE(Has(objects, h.Shown));
        EXPECT_FALSE(Has(objects, h.KeptOut));
    }
}

TEST_F(ViewBuildersTest, FloorPlanRepaintsTheSubjectOfItsChangeMessage)
{
    // The cast also proves that the builder made the model's own floor view, whose Update is
    // tested here.
    auto* ov = dynamic_cast<TmodFloorView*>(ObjectView(floor, kvisFloorView));
    ASSERT_NE(ov, nullptr);
    ov->Rebuild(3);
    // Works off what Rebuild left pending. The view has to be clean first, or the check after the
    // ignored message would prove nothing.
    view->Flush();
    ASSERT_FALSE(view->IsDirty());
    // A message with another code, even about a wall in this plan, leaves the view clean.
    TMessage ignored(wall, 0x60000002, 1);
    ov->Update(&ignored);
    EXPECT_FALSE(view->IsDirty());
    // The open update holds the notification back, so its entries can be inspected before
    // EndUpdate lets the view process them.
    view->BeginUpdate();
    TMessage changed(wall, kmodFloorViewChanged, 1);
    ov->Update(&changed);
    const TvisNotification& n = view->Notification();
    // Stops the test on an empty list, where back() would be undefined.
    ASSERT_FALSE(n.Entries.empty());
    // The entry names the wall the message is about, not the floor the view belongs to, so the
    // repaint can be limited to that wall.
    EXPECT_EQ(n.Entries.back().Object, wall);
    EXPECT_EQ(n.Entries.back().What, nwChanged);
    view->EndUpdate();
}

TEST_F(ViewBuildersTest, VisibilityEntriesLetFurtherClassesIn)
{
    TvisObjectView* ov = ObjectView(wall, kvisWallView);
    ASSERT_NE(ov, nullptr);
    // an object of another owner is not in the wall view ...
    EXPECT_FALSE(ov->ContainsObject(floor));
    // ... and no entry lets it into the floor plan of another floor either
    TvisObjectView* plan = ObjectView(other, kvisFloorView);
    ASSERT_NE(plan, nullptr);
    EXPECT_FALSE(plan->ContainsObject(site));
    // The registry takes ownership of the entry. The plan already exists and is not rebuilt, yet
    // its answer for the site changes at once: entries are consulted when the question is asked,
    // not when the view is made.
    TmodObjectVisibility::Instance().Add(
        std::make_unique<TmodObjectVisibilityEntry>(TSite::StaticClass(), kvisFloorView));
    EXPECT_TRUE(plan->ContainsObject(site));
    // the entry is for the exact class and kind
    EXPECT_FALSE(plan->ContainsObject(floor));
}

// The start code takes the builders' images from the strip "STDVIEW_BITMAPS":
// a missing source or a strip of the wrong length must leave every builder
// without an image instead of pointing at pictures of other owners.
TEST_F(ViewBuildersTest, BuilderImagesComeFromTheStandardViewStrip)
{
    // The last byte tells the pictures apart, so a builder's image can be checked by content as
    // well as by index.
    auto picture = [](uint8_t n) { return std::vector<uint8_t>{0x89, 'P', n}; };
    struct Case
    {
        const char* Name;
        int Pictures; // -1: no source
        bool Used;
    };
    const Case cases[] = {{"no source", -1, false},
                          {"four pictures", 4, true},
                          {"three pictures", 3, false},
                          {"five pictures", 5, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Starts each case with an empty list; images from the case before would shift the
        // expected indexes and counts.
        TToolPopupImages::ReleaseInstance();
        // a picture of another owner is already in the list
        TToolPopupImages::Instance().AddImage(picture(99));
        std::vector<std::string> asked;
        if (c.Pictures >= 0)
            SetImageStripSource(
                [&asked, &c, &picture](const std::string& name)
                {
                    // Notes the requested name, to check that the strip is asked for once and by
                    // the right name.
                    asked.push_back(name);
                    std::vector<std::vector<uint8_t>> strip;
                    for (int i = 0; i < c.Pictures; ++i)
                        strip.push_back(picture(uint8_t(i)));
                    return strip;
                });
        // Image indexes are given out at registration, so the builders made in SetUp are thrown
        // away and registered anew. Without an argument the registration takes its images from the
        // strip instead of counting on from a given index.
        TvisViewBuilders::DestroySingleton();
        RegisterViewBuilders();
        // The source refers to locals of this loop pass and must be gone before they are.
        SetImageStripSource({});

        TvisViewBuilderSet* floors = TvisViewBuilders::Instance().FindSet(TFloor::StaticClass());
        TvisViewBuilderSet* walls = TvisViewBuilders::Instance().FindSet(TWall::StaticClass());
        ASSERT_NE(floors, nullptr);
        ASSERT_NE(walls, nullptr);
        ASSERT_EQ(walls->Count(), 3);
        // Floor plan first, then the wall builders in set order. This is the order of the pictures
        // in the strip, so position i here belongs to picture i.
        const TvisViewBuilder* builders[] = {floors->GetItem(0), walls->GetItem(0), walls->GetItem(1),
                                             walls->GetItem(2)};
        if (c.Pictures >= 0)
        {
            EXPECT_EQ(asked, std::vector<std::string>{"STDVIEW_BITMAPS"});
        }
        TToolPopupImages& images = TToolPopupImages::Instance();
        // One foreign picture plus four from the strip make 5. For a strip of three or five the
        // count stays 1: a strip of the wrong length is turned away whole, and none of its
        // pictures is left in the list.
        EXPECT_EQ(images.GetCount(), c.Used ? 5 : 1);
        for (int i = 0; i < 4; ++i)
        {
            const int index = builders[i]->GetImageIndex();
            if (!c.Used)
            {
                // -1 stands for no image; it applies to all four builders, even though a strip of
                // three could have served some of them.
                EXPECT_EQ(index, -1) << i;
                continue;
            }
            // floor plan, openings, segments, wall view: the strip's order
            EXPECT_EQ(index, 1 + i);
            // Stops before GetImage is called with an index beyond the list. For i = 2, the
            // segment view, the index is 3 and the picture there must end in 2.
            ASSERT_LT(index, images.GetCount());
            EXPECT_EQ(images.GetImage(index), picture(uint8_t(i)));
        }
    }
    // Leaves no test pictures behind for whatever test uses the shared list next.
    TToolPopupImages::ReleaseInstance();
}

} // namespace
} // namespace sy::test
