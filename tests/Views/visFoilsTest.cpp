/*
 * Checks the foil folder, which remembers foil and layer states by name, and the visibility of a
 * view, which puts objects on foils and paints them into a view manager. State changes made on a
 * view's foil are written to the folder at once, but reach the display, and other views on the
 * same folder, only when those are flushed. The tests therefore change a state, flush, and compare
 * the display text of an object or the state of a layer in the view manager.
 */
#include "Views/visFoils.h"

#include "visTestSupport.h"

namespace sy
{
namespace
{

using namespace sy::test;

TEST(visFoilFolder, NamesAreCaseSensitiveSortedAndInsertedOnce)
{
    TvisFoilFolder folder;
    EXPECT_EQ(folder.GetCurrentFoilName(), "Standard");
    // "Standard" is the current name from the start, yet the folder holds no node for it until it
    // is inserted.
    EXPECT_EQ(folder.GetFoilState("Standard"), fsNone);
    TvisFoilNode& b = folder.Insert("b");
    b.SetState(fsLocked);
    // A second insert returns the same node and keeps its state; were it reset, the lock set above
    // would be lost.
    EXPECT_EQ(&folder.Insert("b"), &b);
    EXPECT_EQ(folder.GetFoilState("b"), fsLocked);
    folder.Insert("B");
    folder.Insert("a");
    folder.Insert("Ä");
    EXPECT_EQ(folder.GetFoilState("B"), fsVisible);
    std::vector<std::string> names;
    folder.AddNames(names);
    // The order is by bytes, not by language: capitals come before small letters, and "Ä" comes
    // last because its first byte lies above the ASCII range.
    EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "b", "Ä"}));
    std::vector<std::string> walked;
    auto it = folder.CreateIterator();
    for (it->First(); !it->IsDone(); it->Next())
        walked.push_back(it->CurrentName());
    EXPECT_EQ(walked, names);
    // Past the end the iterator answers with an empty name instead of failing.
    EXPECT_EQ(it->CurrentName(), "");
}

TEST(visFoilFolder, LayerMemoryFollowsTheFoilState)
{
    TvisFoilFolder folder;
    TvisFoilNode& n = folder.Insert("Standard");
    // The first touch creates the layer in the state of its foil; later touches return what is
    // remembered, as the hidden state below shows.
    EXPECT_EQ(n.TouchLayer("Linien"), fsVisible);
    n.SetLayerState("Linien", fsHidden);
    EXPECT_EQ(n.TouchLayer("Linien"), fsHidden);
    // Setting the foil's state overwrites the states of its layers, so the hidden "Linien" becomes
    // locked.
    n.SetState(fsLocked);
    EXPECT_EQ(n.GetLayerState("Linien"), fsLocked);
    EXPECT_EQ(n.TouchLayer("Neu"), fsLocked); // a new layer starts in the foil's state
    // Marking, touching and deleting form a sweep: touching "Neu" takes its mark away, while
    // "Linien" keeps its mark and is deleted.
    n.MarkLayersStale();
    n.TouchLayer("Neu");
    n.DeleteStaleLayers();
    EXPECT_EQ(n.GetLayerState("Linien"), fsNone);
    EXPECT_EQ(n.GetLayerState("Neu"), fsLocked);
}

// Acts as the owner of the visibility under test and records the objects it is told about. The
// member folder must stay above visibility, which is constructed from it.
struct visVisibility : ViewsFixture, IvisVisibilityOwner
{
    std::unique_ptr<Tv2dViewManager> vm = Tv2dViewManager::CreateForScreen(canvas);
    std::unique_ptr<TvisPainterList> list;
    TvisFoilFolder folder;
    TvisVisibility visibility{folder, this};
    std::vector<TObject*> added;
    TModelObject a{"TWall"}, b{"TWall"};
    void NoteAdded(TObject* object) override { added.push_back(object); }
    visVisibility()
    {
        Register("~.Floor", "TWall", true, "W", "Linien");
        list = Registry().CreatePainterList("~.Floor");
    }
    void Flush()
    {
        visibility.Flush(*list, *vm);
        // The list is used again by later flushes, so the name of the last foil is not left
        // standing in it.
        list->SetFoilName("");
    }
    uint8_t VmLayerState(const std::string& name)
    {
        Tv2dLayer* l = vm->Visibility.Find(name);
        // 255 stands for a layer the view manager does not have; the states expected in these
        // tests are 0, 2 and 4.
        return l != nullptr ? l->State : 255;
    }
};

TEST_F(visVisibility, ObjectsGoOnTheirFoilsAndLayersAreQualified)
{
    visibility.AddObject(&a, "Standard");
    visibility.AddObject(&b, "Dach");
    // The owner hears of each object when it is added, before any flush.
    EXPECT_EQ(added, (std::vector<TObject*>{&a, &b}));
    EXPECT_EQ(folder.GetFoilState("Dach"), fsVisible); // made in the folder
    Flush();
    // The foil's name is put before the layer's, so "Linien" on two foils gives two separate
    // layers, "Standard.Linien" and "Dach.Linien".
    EXPECT_EQ(DisplayOf(*vm, &a), "Standard.Linien/0 |0");
    EXPECT_EQ(DisplayOf(*vm, &b), "Dach.Linien/0 |0");
    ASSERT_EQ(visibility.FoilCount(), 2);
    ASSERT_EQ(visibility.FindFoil("Dach")->LayerCount(), 1);
    EXPECT_EQ(visibility.FindFoil("Dach")->GetLayer(0)->GetName(), "Linien");
    EXPECT_EQ(list->FoilName(), "");
}

TEST_F(visVisibility, LockedFoilIsPaleHiddenFoilHasNoDisplayObjects)
{
    visibility.AddObject(&a, "Standard");
    Flush();
    TvisFoil* foil = visibility.FindFoil("Standard");
    // Takes effect in the view manager with the next flush, where the layer state goes from 0 to
    // 2.
    foil->Lock();
    Flush();
    EXPECT_EQ(DisplayOf(*vm, &a), "Standard.Linien/2 |2");
    EXPECT_EQ(VmLayerState("Standard.Linien"), 2);
    // The foil gives up its layers immediately, before the flush; the display objects are gone
    // after it.
    foil->Hide();
    EXPECT_EQ(foil->LayerCount(), 0);
    Flush();
    EXPECT_EQ(DisplayOf(*vm, &a), "");
    std::vector<TObject*> objects;
    // Objects on a hidden foil are not collected, although they still belong to it: showing the
    // foil brings a back without adding it again.
    visibility.CollectObjects(objects);
    EXPECT_TRUE(objects.empty());
    foil->Show();
    Flush();
    EXPECT_EQ(DisplayOf(*vm, &a), "Standard.Linien/0 |0");
    EXPECT_EQ(foil->GetLayer(0)->GetState(), fsVisible);
}

TEST_F(visVisibility, LayerStatesObeyTheirFoilAndResetWithIt)
{
    visibility.AddObject(&a, "Standard");
    Flush();
    TvisFoil* foil = visibility.FindFoil("Standard");
    TvisLayer* layer = foil->GetLayer(0);
    // Only the layer is hidden. The view manager gets state 4 for it, while the foil itself stays
    // visible and merely changes its icon.
    layer->Hide();
    Flush();
    EXPECT_EQ(VmLayerState("Standard.Linien"), 4);
    EXPECT_EQ(foil->GetImageIndex(), 3); // a layer differs from the foil
    foil->Lock();
    // Fetched again after the foil's change instead of relying on the earlier pointer. After Hide
    // below it is not used any more, since a hidden foil has no layers.
    layer = foil->GetLayer(0);
    EXPECT_EQ(layer->GetState(), fsLocked);
    layer->Show(); // not on a foil that is not visible
    EXPECT_EQ(layer->GetState(), fsLocked);
    foil->Hide();
    foil->Show();
    Flush();
    // hiding and showing the foil resets its layers to visible
    EXPECT_EQ(foil->GetLayer(0)->GetState(), fsVisible);
    EXPECT_EQ(VmLayerState("Standard.Linien"), 0);
    foil->Hide();
    Flush(); // the view manager lost the layer with the objects
    EXPECT_EQ(foil->LayerCount(), 0);
}

TEST_F(visVisibility, OtherViewsTakeOverFolderStatesAtTheirFlush)
{
    auto vm2 = Tv2dViewManager::CreateForScreen(canvas);
    // A second view on the same folder, with a view manager of its own and no owner to inform.
    TvisVisibility other(folder, nullptr);
    visibility.AddObject(&a, "Standard");
    other.AddObject(&a, "Standard");
    Flush();
    other.Flush(*list, *vm2);
    other.FindFoil("Standard")->Lock();
    EXPECT_EQ(folder.GetFoilState("Standard"), fsLocked);
    // The lock was set through the other view; this one has not been told and picks it up from the
    // folder during its own flush.
    Flush();
    EXPECT_EQ(visibility.FindFoil("Standard")->GetState(), fsLocked);
    EXPECT_EQ(DisplayOf(*vm, &a), "Standard.Linien/2 |2");
}

TEST_F(visVisibility, EmptiedFoilLeavesTheViewButNotTheFolder)
{
    visibility.AddObject(&a, "Standard");
    visibility.AddObject(&b, "Dach");
    Flush();
    visibility.FindFoil("Dach")->MakeCurrent();
    EXPECT_EQ(folder.GetCurrentFoilName(), "Dach");
    // Removes the last object of "Dach". The flush then drops the foil from the view, while the
    // folder goes on knowing it and its state.
    visibility.RemoveObject(&b);
    Flush();
    EXPECT_FALSE(visibility.HasFoil("Dach"));
    EXPECT_EQ(folder.GetFoilState("Dach"), fsVisible);
    std::vector<TvisTreeNode> tree;
    visibility.FillTree(tree);
    ASSERT_EQ(tree.size(), 2u);
    // Foils held by the view come first, so "Standard" precedes "Dach" against the alphabet. The
    // rest of the folder follows without an item and with icon index -1.
    EXPECT_EQ(tree[0].Name, "Standard");
    EXPECT_EQ(tree[0].Item, visibility.FindFoil("Standard"));
    ASSERT_EQ(tree[0].Children.size(), 1u);
    EXPECT_EQ(tree[0].Children[0].Name, "Linien");
    EXPECT_EQ(tree[1].Name, "Dach");
    EXPECT_EQ(tree[1].Item, nullptr);
    EXPECT_EQ(tree[1].ImageIndex, -1);
}

TEST_F(visVisibility, RebuildRepaintsEveryFoilAfterClear)
{
    visibility.AddObject(&a, "Standard");
    visibility.AddObject(&b, "Dach");
    Flush();
    visibility.FindFoil("Dach")->Lock();
    visibility.SetPaleFlags();
    // Object b loses its pale flag but is still expected at 2, because its foil is locked. Object
    // a is at 2 through the flag alone, as its foil is visible.
    visibility.ClearPaleFlagsFor({&b});
    PaintLog().clear();
    visibility.Rebuild(*list, *vm);
    // One painting for each object: the rebuild repaints both foils, and neither twice.
    EXPECT_EQ(PaintLog().size(), 2u);
    EXPECT_EQ(DisplayOf(*vm, &a), "Standard.Linien/2 |2");
    EXPECT_EQ(DisplayOf(*vm, &b), "Dach.Linien/2 |2");
    visibility.ClearPaleFlags();
    visibility.Rebuild(*list, *vm);
    EXPECT_EQ(DisplayOf(*vm, &a), "Standard.Linien/0 |0");
}

TEST_F(visVisibility, CycleStateRunsVisibleLockedHidden)
{
    visibility.AddObject(&a, "Standard");
    TvisFoil* foil = visibility.FindFoil("Standard");
    // Three steps lead back to visible. Each is checked in the folder too, without a flush in
    // between.
    const uint8_t expected[] = {fsLocked, fsHidden, fsVisible};
    for (uint8_t state : expected)
    {
        foil->CycleState();
        EXPECT_EQ(foil->GetState(), state);
        EXPECT_EQ(folder.GetFoilState("Standard"), state);
    }
}

} // namespace
} // namespace sy
