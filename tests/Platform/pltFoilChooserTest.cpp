/*
 * Drives the drop-down foil chooser with real mouse clicks on its tree and reads the outcome back
 * from the item icons, the view's foil and layer states and the folder's current foil name. The
 * fixture registers a painter for a small part class, fills a view with two foils and binds the
 * chooser to it with the list open. Clicks on an icon change visibility states, clicks on a text
 * change the current foil. The chooser refers to the view, and the view to the device, the folder
 * and the parts, so teardown runs from the chooser backwards.
 */
#include "Platform/pltFoilChooser.h"

#include "Views/visFoils.h"
#include "Views/visModule.h"
#include "Views/visPainters.h"
#include "Views/visViews.h"
#include "pltTestApp.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dViewManager.h"

#include <QStandardItem>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace sy
{
namespace
{

// TPart::ClassType and TPartPainter's constructor both name this one object, which is what ties
// the parts to their painter.
const TClassInfo kPart{"TChooserPart", &TObject::StaticClass()};

class TPart : public TObject
{
public:
    const TClassInfo& ClassType() const noexcept override { return kPart; }
};

// One line per object on the layer "Linien" of the object's foil.
class TPartPainter : public TvisPainter
{
public:
    TPartPainter() : TvisPainter(kPart, true) {}
    void PaintObject(TObject*, Tv2dViewManager& vm, TObject* owner, TvisPainterList& list) override
    {
        // The layer is set just around the one AddObject and cleared again, so that what is added
        // later does not land on "Linien" by accident.
        vm.SetCurrentLayer(list.QualifyLayerName("Linien"));
        vm.AddObject(std::make_unique<Tv2dLine>(lkSegment, 0, 0, 10, 10, true), owner, "", 3, -1);
        vm.ClearCurrentLayer();
    }
};

// A view with a part on "Standard" and one on "Decke", a folder that also
// knows "Extra", and the chooser bound to the view, dropped down.
struct pltFoilChooser : ::testing::Test
{
    // Members are destroyed in reverse order, so the device, the folder and the parts declared
    // here outlive the view that was given references and pointers to them.
    Tv2dRecordingCanvas device{dkScreen, 400, 400};
    TvisFoilFolder folder;
    TPart a, b;
    std::unique_ptr<TvisView2D> view;
    std::unique_ptr<TpltFoilChooser> chooser;

    pltFoilChooser()
    {
        // The application has to exist before the chooser, because Qt widgets cannot be created
        // without one.
        test::TestApp();
        RegisterV2d();
        RegisterViews();
        // The category has to match the one given to SetCategory below, or the view would not find
        // this painter for its parts.
        TvisPainterManager::Instance().RegisterPainter("~.Floor", std::make_unique<TPartPainter>());
        view = std::make_unique<TvisView2D>(device, folder);
        view->SetCategory("~.Floor");
        view->AddObject(&a, "Standard");
        view->AddObject(&b, "Decke");
        view->Flush();
        // Inserted into the folder alone: the view holds no foil of this name, which gives the
        // tree its third row, without icon or layers.
        folder.Insert("Extra");
        folder.SetCurrentFoilName("Standard");
        chooser = std::make_unique<TpltFoilChooser>();
        chooser->resize(200, 24);
        chooser->show();
        chooser->Bind(view.get());
        chooser->showPopup();
    }
    ~pltFoilChooser() override
    {
        // Undoes the constructor backwards: the chooser goes before the view it is bound to, and
        // both go before the painters and the registrations.
        chooser.reset();
        view.reset();
        TvisPainterManager::DestroySingleton();
        UnregisterViews();
        UnregisterV2d();
    }
    QStandardItem* Item(const std::string& foil, const std::string& layer = "") const
    {
        return chooser->FindItem(foil, layer);
    }
    // Clicks the middle of the icon or of the text of an item, in coordinates of the tree's
    // viewport. An empty rectangle has no middle worth clicking, so it fails first. The assertions
    // leave this helper but not the calling test, which goes on to its own checks.
    void Click(const std::string& foil, const std::string& layer, bool icon)
    {
        QStandardItem* item = Item(foil, layer);
        ASSERT_NE(item, nullptr) << foil << "." << layer;
        const QRect r = icon ? chooser->IconRect(item) : chooser->TextRect(item);
        ASSERT_FALSE(r.isEmpty()) << foil << "." << layer;
        QTest::mouseClick(chooser->Tree()->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Compares rendered pixels at 16 by 16, since two icons cannot be compared directly. A missing
    // item or a null icon counts as not shown.
    static bool ShowsIcon(const QStandardItem* item, int index)
    {
        return item != nullptr && !item->icon().isNull() &&
               item->icon().pixmap(16, 16).toImage() == pltFoilChooserIcon(index).toImage();
    }
    // Without a layer name this gives the state of the foil itself. 255 stands for a foil or layer
    // the view does not hold.
    uint8_t State(const std::string& foil, const std::string& layer = "") const
    {
        TvisFoil* f = view->Visibility().FindFoil(foil);
        if (f == nullptr || layer.empty())
            return f != nullptr ? f->GetState() : 255;
        TvisLayer* l = f->FindLayer(layer);
        return l != nullptr ? l->GetState() : 255;
    }
};

TEST_F(pltFoilChooser, TreeShowsFoilsWithLayersAndTheFolderRestWithoutIcon)
{
    EXPECT_TRUE(chooser->isEnabled());
    EXPECT_TRUE(chooser->Tree()->isVisible());
    ASSERT_EQ(chooser->Model()->rowCount(), 3);
    EXPECT_TRUE(ShowsIcon(Item("Standard"), 0));
    EXPECT_TRUE(ShowsIcon(Item("Standard", "Linien"), 0)); // layers show their state too
    EXPECT_TRUE(chooser->Tree()->isExpanded(Item("Decke")->index()));
    ASSERT_NE(Item("Extra"), nullptr);
    EXPECT_TRUE(Item("Extra")->icon().isNull());
    EXPECT_EQ(Item("Extra")->rowCount(), 0);
    EXPECT_EQ(chooser->currentText(), QStringLiteral("Standard"));

    chooser->Bind(nullptr);
    EXPECT_FALSE(chooser->isEnabled());
    EXPECT_EQ(chooser->Model()->rowCount(), 0);
}

// An icon goes from visible to locked to hidden and back, as the three clicks on "Decke" show.
// Items are looked up anew after each click, because hiding a foil removes its layer rows and
// showing it creates them again.
TEST_F(pltFoilChooser, IconClicksCycleTheStateAndTheDropDownStaysOpen)
{
    Click("Decke", "", true);
    EXPECT_EQ(State("Decke"), fsLocked);
    EXPECT_TRUE(ShowsIcon(Item("Decke"), 1));
    EXPECT_TRUE(chooser->Tree()->isVisible());
    // the layer's own cycle; the foil now shows it differs (grey)
    Click("Standard", "Linien", true);
    EXPECT_EQ(State("Standard", "Linien"), fsLocked);
    EXPECT_TRUE(ShowsIcon(Item("Standard", "Linien"), 1));
    EXPECT_TRUE(ShowsIcon(Item("Standard"), 3));
    // a hidden foil loses its layers in the tree; shown again, they return
    Click("Decke", "", true);
    EXPECT_EQ(State("Decke"), fsHidden);
    EXPECT_EQ(Item("Decke")->rowCount(), 0);
    Click("Decke", "", true);
    EXPECT_EQ(State("Decke"), fsVisible);
    ASSERT_NE(Item("Decke", "Linien"), nullptr);
    EXPECT_TRUE(ShowsIcon(Item("Decke", "Linien"), 0));
}

TEST_F(pltFoilChooser, TextClicksMakeTheFoilCurrent)
{
    Click("Decke", "", false);
    EXPECT_EQ(folder.GetCurrentFoilName(), "Decke");
    EXPECT_EQ(State("Decke"), fsVisible);
    EXPECT_EQ(chooser->currentText(), QStringLiteral("Decke"));
    EXPECT_EQ(chooser->Tree()->currentIndex(), Item("Decke")->index());
    // a layer's text makes its foil current
    Click("Standard", "Linien", false);
    EXPECT_EQ(folder.GetCurrentFoilName(), "Standard");
    // a foil the view does not hold only becomes the folder's current name
    Click("Extra", "", false);
    EXPECT_EQ(folder.GetCurrentFoilName(), "Extra");
    EXPECT_EQ(chooser->Chooser().Text(), "Extra");
    EXPECT_EQ(view->Visibility().FindFoil("Extra"), nullptr);
    EXPECT_TRUE(chooser->Tree()->isVisible());
}

TEST_F(pltFoilChooser, ViewSourceRebindsBeforeActingOnAViewThatWentAway)
{
    TvisFoilFolder otherFolder;
    TvisView2D other(device, otherFolder);
    other.SetCategory("~.Floor");
    TPart c;
    other.AddObject(&c, "Keller");
    other.Flush();
    TvisView2D* active = &other;
    // The source captures the variable by reference, so assigning another view to it changes what
    // the next opening of the list finds.
    chooser->SetViewSource([&active] { return active; });
    // The fixture left the list open; closing it makes the next showPopup a real opening, which is
    // when the source is asked.
    chooser->hidePopup();
    // the window of the bound view closes: the source names the other view
    view.reset();
    chooser->showPopup();
    EXPECT_EQ(chooser->BoundView(), &other);
    ASSERT_EQ(chooser->Model()->rowCount(), 1);
    Click("Keller", "", true);
    EXPECT_EQ(other.Visibility().FindFoil("Keller")->GetState(), fsLocked);
    // no view active: disabled and empty
    active = nullptr;
    chooser->hidePopup();
    chooser->showPopup();
    EXPECT_FALSE(chooser->isEnabled());
    EXPECT_EQ(chooser->Model()->rowCount(), 0);
}

TEST(pltFoilChooserIcons, SevenDistinctPictures)
{
    test::TestApp();
    std::vector<QImage> images;
    for (int i = 0; i < TvisFoilChooser::ImageCount; ++i)
    {
        const QImage image = pltFoilChooserIcon(i).toImage();
        ASSERT_EQ(image.size(), QSize(16, 16));
        // Each picture is compared with all earlier ones, so seven pictures give 0 + 1 + ... + 6 =
        // 21 pairs.
        for (const QImage& earlier : images)
            EXPECT_NE(image, earlier) << "icon " << i;
        images.push_back(image);
    }
    // out of range: an empty picture, never a crash
    const QImage none = pltFoilChooserIcon(7).toImage();
    EXPECT_EQ(none.pixelColor(8, 8).alpha(), 0);
}

} // namespace
} // namespace sy
