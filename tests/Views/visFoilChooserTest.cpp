#include "Views/visFoilChooser.h"

#include "Views/visFoils.h"
#include "Views/visModule.h"
#include "Views/visViews.h"
#include "visTestSupport.h"

namespace sy
{
namespace
{

using namespace sy::test;

// A view showing a on "Standard" and b on "Decke", a folder that also knows
// "Extra", and the chooser bound to the view.
struct visFoilChooser : ViewsFixture
{
    TvisFoilFolder folder;
    TModelObject a{"TWall"}, b{"TWall"};
    std::unique_ptr<TvisView2D> view;
    TvisFoilChooser chooser;
    TLinePainter* painter = nullptr;
    int changes = 0;
    visFoilChooser()
    {
        RegisterViews();
        painter = Register("~.Floor", "TWall", true, "W");
        view = std::make_unique<TvisView2D>(device, folder);
        view->SetCategory("~.Floor");
        view->AddObject(&a, "Standard");
        view->AddObject(&b, "Decke");
        view->Flush();
        folder.Insert("Extra");
        chooser.SetVisibility(&view->Visibility());
        chooser.AddView(view.get());
        chooser.OnChanged = [this] { ++changes; };
    }
    ~visFoilChooser() override
    {
        view.reset();
        UnregisterViews();
    }
    const TvisChooserNode* Node(const std::string& foil) const
    {
        for (const auto& n : chooser.Nodes())
            if (n.Foil == foil)
                return &n;
        return nullptr;
    }
    uint8_t State(const std::string& foil, const std::string& layer = "") const
    {
        TvisFoil* f = view->Visibility().FindFoil(foil);
        if (f == nullptr)
            return 255;
        if (layer.empty())
            return f->GetState();
        TvisLayer* l = f->FindLayer(layer);
        return l != nullptr ? l->GetState() : 255;
    }
};

TEST_F(visFoilChooser, TreeListsHeldFoilsWithLayersAndTheFolderRest)
{
    ASSERT_EQ(chooser.Nodes().size(), 3u);
    const TvisChooserNode* standard = Node("Standard");
    ASSERT_NE(standard, nullptr);
    EXPECT_TRUE(standard->HasItem);
    EXPECT_EQ(standard->ImageIndex, 0);
    ASSERT_EQ(standard->Children.size(), 1u);
    EXPECT_EQ(standard->Children[0].Text(), "Linien");
    const TvisChooserNode* extra = Node("Extra");
    ASSERT_NE(extra, nullptr);
    EXPECT_FALSE(extra->HasItem);
    EXPECT_EQ(extra->ImageIndex, -1); // no icon
    EXPECT_EQ(chooser.Nodes()[size_t(chooser.SelectedIndex())].Foil, "Standard");
    // a view of another visibility is not bound
    TvisFoilFolder other;
    TvisView2D stranger(device, other);
    chooser.AddView(&stranger);
    EXPECT_EQ(chooser.ViewCount(), 1);
}

TEST_F(visFoilChooser, IconsCycleFoilsAndFlushTheViews)
{
    struct Step
    {
        uint8_t State;
        int Image;
        size_t Layers; // a hidden foil loses its layers in the tree
    } steps[] = {{fsLocked, 1, 1}, {fsHidden, 2, 0}, {fsVisible, 0, 1}};
    for (const Step& s : steps)
    {
        SCOPED_TRACE(int(s.State));
        chooser.ClickIcon("Decke");
        EXPECT_EQ(State("Decke"), s.State);
        EXPECT_EQ(Node("Decke")->ImageIndex, s.Image);
        EXPECT_EQ(Node("Decke")->Children.size(), s.Layers);
        // flushed: the foil's object is drawn unless the foil is hidden
        EXPECT_EQ(DisplayOf(view->ViewManager(), &b).empty(), s.State == fsHidden);
        EXPECT_EQ(chooser.Nodes()[size_t(chooser.SelectedIndex())].Foil, "Standard");
    }
    EXPECT_FALSE(chooser.IsLocked());
    EXPECT_GT(changes, 0);
    // a layer whose state differs greys its foil's icon
    chooser.ClickIcon("Decke", "Linien");
    EXPECT_EQ(State("Decke", "Linien"), fsLocked);
    EXPECT_EQ(Node("Decke")->ImageIndex, 3);
}

TEST_F(visFoilChooser, ALayerIsShownOnlyOnAVisibleFoil)
{
    chooser.ClickIcon("Decke");           // the foil locked, and its layers with it
    chooser.ClickIcon("Decke", "Linien"); // the layer hidden
    ASSERT_EQ(State("Decke"), fsLocked);
    ASSERT_EQ(State("Decke", "Linien"), fsHidden);
    chooser.ClickIcon("Decke", "Linien");
    EXPECT_EQ(State("Decke", "Linien"), fsHidden);
    chooser.ClickIcon("Decke"); // hidden: its layers leave the tree, their clicks find nothing
    chooser.ClickIcon("Decke", "Linien");
    EXPECT_EQ(State("Decke"), fsHidden);
}

TEST_F(visFoilChooser, TextsMakeFoilsCurrent)
{
    chooser.ClickText("Decke", "Linien");
    EXPECT_EQ(folder.GetCurrentFoilName(), "Decke");
    EXPECT_EQ(chooser.Nodes()[size_t(chooser.SelectedIndex())].Foil, "Decke");
    // a folder foil the view does not hold only becomes current
    chooser.ClickText("Extra");
    EXPECT_EQ(folder.GetCurrentFoilName(), "Extra");
    EXPECT_EQ(chooser.Text(), "Extra");
    EXPECT_EQ(chooser.SelectedIndex(), -1);
    EXPECT_EQ(State("Extra"), 255); // the view still does not hold it
}

TEST_F(visFoilChooser, ClicksDuringAFlushAreIgnored)
{
    view->ObjectChanged(&a);
    view->ObjectChanged(&b);
    int inner = 0;
    painter->OnPaint = [&](TObject*)
    {
        ++inner;
        chooser.ClickIcon("Standard");
        chooser.ClickText("Extra");
    };
    chooser.ClickIcon("Decke");
    EXPECT_GT(inner, 0);
    EXPECT_EQ(State("Standard"), fsVisible);
    EXPECT_EQ(folder.GetCurrentFoilName(), "Standard");
    EXPECT_EQ(State("Decke"), fsLocked);
}

TEST_F(visFoilChooser, AFoilFreedByAFlushLeavesTheTreeWithoutHarm)
{
    // regression: the tree held the foil itself, and a flush that freed it
    // left a dangling node behind (the stale-mark assertion)
    view->RemoveObject(&b);
    chooser.ClickIcon("Standard");
    EXPECT_EQ(view->Visibility().FindFoil("Decke"), nullptr);
    const TvisChooserNode* decke = Node("Decke");
    ASSERT_NE(decke, nullptr); // still a foil of the folder
    EXPECT_FALSE(decke->HasItem);
    EXPECT_EQ(decke->ImageIndex, -1);
    chooser.ClickIcon("Decke"); // nothing to cycle
    chooser.RefreshImages();
    EXPECT_EQ(State("Standard"), fsLocked);
}

} // namespace
} // namespace sy
