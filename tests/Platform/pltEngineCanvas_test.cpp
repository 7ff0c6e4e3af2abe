// The engine's canvas drawing through the QPainter canvas: world coordinates,
// the text layout measured with the real fonts, and rotated texts.

#include "Platform/pltPainterCanvas.h"
#include "Platform/pltWidgetCanvas.h"
#include "pltTestApp.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dViewManager.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>

namespace sy
{
namespace
{

QRect EngineCanvasInkBox(const QImage& img)
{
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != 0xFFFFFFFF)
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

// Where two pictures differ: the count of differing pixels and their box.
std::string DifferenceOf(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return "sizes differ";
    QRect box;
    int count = 0;
    std::string first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
            {
                if (++count <= 40)
                    first += " (" + std::to_string(x) + "," + std::to_string(y) + ": " +
                             std::to_string(a.pixel(x, y) & 0xFFFFFF) + " / " +
                             std::to_string(b.pixel(x, y) & 0xFFFFFF) + ")";
                box = box.united(QRect(x, y, 1, 1));
            }
    return std::to_string(count) + " pixels differ in x " + std::to_string(box.left()) + ".." +
           std::to_string(box.right()) + ", y " + std::to_string(box.top()) + ".." +
           std::to_string(box.bottom()) + ":" + first;
}

class EngineCanvas : public testing::Test
{
protected:
    void SetUp() override
    {
        test::TestApp();
        fCanvas.SetViewport({0, 0, 400, 200});
        fCanvas.GetTransform().SetOffsetY(200); // world y 0 at the bottom row
    }
    TpltImageCanvas fDevice{400, 200};
    Tv2dCanvas fCanvas{fDevice, dkScreen};
};

TEST_F(EngineCanvas, LinesAndRectanglesLandOnTheirDevicePixels)
{
    fCanvas.DrawLineXY(10, 190, 50, 190); // device row 10
    EXPECT_EQ(fDevice.Image().pixel(10, 10), qRgb(0, 0, 0));
    EXPECT_EQ(fDevice.Image().pixel(49, 10), qRgb(0, 0, 0));
    EXPECT_EQ(fDevice.Image().pixel(30, 11), qRgb(255, 255, 255));
}

TEST_F(EngineCanvas, LaidOutTextIsCentredOnItsAnchor)
{
    fCanvas.LayoutText("Mauerwerk", 1, 200, 100, 2, 20, 0); // centre, middle
    fCanvas.DrawLaidOutText();
    const QRect ink = EngineCanvasInkBox(fDevice.Image());
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.center().x(), 200, 2);
    const double w = fCanvas.GetTextMetric().GetWidth();
    const double h = fCanvas.GetTextMetric().GetHeight();
    EXPECT_NEAR(ink.width(), w, 3);
    // The characters stay inside the laid-out cell around the anchor row.
    EXPECT_GE(ink.top(), 100 - h / 2 - 1);
    EXPECT_LE(ink.bottom(), 100 + h / 2 + 1);
}

TEST_F(EngineCanvas, TextAtRightAngleRunsUpwards)
{
    fCanvas.TextOut("Wandansicht", taLeft | taBaseline, 100, 20, 16, std::numbers::pi / 2);
    EXPECT_EQ(fDevice.GetFont().Escapement, 0); // the font is restored after drawing
    const QRect ink = EngineCanvasInkBox(fDevice.Image());
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.height(), ink.width());
    EXPECT_LE(ink.bottom(), 181);
    EXPECT_LE(ink.right(), 101);
}

class TLineOwner : public TObject
{
    SY_CLASS(TLineOwner, TObject)
};

// A buffered view list is rendered into a bitmap filled with the background
// and copied back masked: on a dark background its objects stay visible
// (an AND copy would turn them black), and the background around them is
// left as it is.
TEST_F(EngineCanvas, BufferedListsShowOnADarkBackground)
{
    RegisterV2d();
    {
        auto red = std::make_unique<Tv2dLineAttrib>("ROT");
        red->SetVariant(ColorRef(255, 0, 0), 1, 0, psSolid);
        Tv2dCrayons::Instance().AddCrayon(std::move(red));
        fCanvas.SetBackgroundColor(ColorRef(10, 10, 40));
        fCanvas.FillBackground();
        auto manager = Tv2dViewManager::CreateForScreen(fCanvas);
        TLineOwner owner;
        manager->BeginUpdate(5);
        manager->AddObject(std::make_unique<Tv2dLine>(lkSegment, 50, 100, 150, 100, true), &owner, "ROT", 3,
                           1);
        manager->EndUpdate();
        ASSERT_TRUE(manager->DisplayList.GetViewList(1).IsBuffered());
        manager->Redraw(nullptr, 2, false);
        EXPECT_EQ(fDevice.Image().pixel(100, 100), qRgb(255, 0, 0));
        EXPECT_EQ(fDevice.Image().pixel(100, 90), qRgb(10, 10, 40));
        EXPECT_EQ(fDevice.Image().pixel(300, 20), qRgb(10, 10, 40));
        // Drawn again from the kept bitmap.
        fCanvas.FillBackground();
        manager->Redraw(nullptr, 2, false);
        EXPECT_EQ(fDevice.Image().pixel(100, 100), qRgb(255, 0, 0));
        manager->DeleteOwner(&owner);
    }
    UnregisterV2d();
}

// A screen of 400 x 200 pixels, world y 0 at the bottom row; its brush may
// differ from its white background, as the viewer window's button-face brush
// does.
struct TScreen
{
    TpltImageCanvas Device{400, 200};
    Tv2dCanvas Canvas{Device, dkScreen};
    explicit TScreen(TColorRef brush = clWhite)
    {
        Canvas.SetViewport({0, 0, 400, 200});
        Canvas.GetTransform().SetOffsetY(200);
        Canvas.SetBrushColor(brush);
    }
};

// Moves of a mark redraw only the rectangle they touched: a mark of a
// tool's feedback (the top view list) over a kept picture of the lists
// below, a mark in a list below with every list under the rectangle. After
// many of them, and a pan, the window shows exactly what a whole redraw of
// the same scene shows: slanted lines crossing the rectangles' edges keep
// their pixels. Where the canvas's brush is not its background colour (the
// viewer window's), the rectangles are cleared to the background a whole
// redraw shows, not to the brush: grey patches stayed where a selection had
// been.
TEST(EngineCanvasRedraw, MovesLeaveTheSamePictureAsAWholeRedraw)
{
    test::TestApp();
    RegisterV2d();
    struct TCase
    {
        const char* what;
        int list;
        bool crossHair;
        TColorRef brush = clWhite;
    };
    const TColorRef face = ColorRef(239, 239, 239);
    const TCase cases[] = {
        {"the tools' feedback", 4, false},
        {"a mark in the plan's list", 0, false},
        {"a mark in a buffered list", 1, false},
        {"the tools' feedback with a cross hair", 4, true},
        {"the tools' feedback, brush not the background", 4, false, face},
        {"a mark in the plan's list, brush not the background", 0, false, face},
        {"a mark in a buffered list, brush not the background", 1, false, face},
    };
    for (const TCase& c : cases)
    {
        TLineOwner plan, mark;
        auto scene = [&](Tv2dViewManager& vm)
        {
            vm.BeginUpdate();
            for (int i = 0; i < 40; ++i)
                vm.AddObject(std::make_unique<Tv2dLine>(lkSegment, i * 10.0, 0, 400 - i * 7.0, 200, true),
                             &plan, "", 3, i % 2 == 0 ? 0 : 1);
            vm.EndUpdate();
        };
        auto move = [&](Tv2dViewManager& vm, double x, double y)
        {
            vm.BeginUpdate();
            vm.DeleteOwner(&mark);
            vm.AddObjectOnTop(std::make_unique<Tv2dLine>(lkSegment, x - 8, y, x + 8, y, true), &mark, "", 0,
                              c.list);
            vm.AddObjectOnTop(std::make_unique<Tv2dLine>(lkSegment, x, y - 8, x, y + 8, true), &mark, "", 0,
                              c.list);
            vm.AddObjectOnTop(std::make_unique<Tv2dLine>(lkSegment, x - 9, y - 4, x + 9, y + 5, true), &mark,
                              "", 0, c.list);
            if (c.crossHair)
            {
                // across the whole view: each band is a part of its own
                vm.AddObjectOnTop(std::make_unique<Tv2dLine>(lkStraight, x, y, x + 1, y, false), &mark, "", 0,
                                  c.list);
                vm.AddObjectOnTop(std::make_unique<Tv2dLine>(lkStraight, x, y, x, y + 1, false), &mark, "", 0,
                                  c.list);
            }
            vm.EndUpdate();
        };
        TScreen moved(c.brush), whole(c.brush);
        QImage movedImage, wholeImage;
        {
            auto vm = Tv2dViewManager::CreateForScreen(moved.Canvas);
            scene(*vm);
            for (int i = 0; i < 30; ++i)
                move(*vm, (13 * i) % 390, (7 * i) % 190);
            EXPECT_EQ(vm->HoldsUnderPicture(), c.list == 4) << c.what;
            moved.Canvas.GetTransform().Pan(17, -9);
            vm->Invalidate(true);
            vm->Redraw(nullptr, 3, false);
            for (int i = 0; i < 30; ++i)
                move(*vm, (11 * i) % 390, (5 * i) % 190);
            move(*vm, 200, 100);
            movedImage = moved.Device.Image().copy();
            vm->DeleteOwner(&plan);
            vm->DeleteOwner(&mark);
        }
        {
            whole.Canvas.GetTransform().Pan(17, -9);
            auto vm = Tv2dViewManager::CreateForScreen(whole.Canvas);
            scene(*vm);
            move(*vm, 200, 100);
            vm->Redraw(nullptr, 3, false);
            wholeImage = whole.Device.Image().copy();
            vm->DeleteOwner(&plan);
            vm->DeleteOwner(&mark);
        }
        EXPECT_EQ(movedImage, wholeImage) << c.what << ": " << DifferenceOf(movedImage, wholeImage);
    }
    UnregisterV2d();
}

// A view rebuilds by emptying its manager and painting anew inside one
// update: what it no longer paints must leave the window as well, not only
// where a new object happens to cover it.
TEST(EngineCanvasRedraw, ARebuildLeavesNothingOfWhatItDropped)
{
    test::TestApp();
    RegisterV2d();
    const struct
    {
        const char* what;
        int list;
        bool paintsAgain;
    } cases[] = {{"in the plan's list", 0, true},
                 {"in a buffered list", 1, true},
                 {"in the tools' feedback", 4, true},
                 {"a rebuild that paints nothing", 0, false}};
    for (const auto& c : cases)
    {
        TLineOwner kept, dropped;
        auto keep = [&](Tv2dViewManager& vm)
        { vm.AddObject(std::make_unique<Tv2dLine>(lkSegment, 20, 20, 120, 60, true), &kept, "", 3, c.list); };
        TScreen rebuilt, whole;
        {
            auto vm = Tv2dViewManager::CreateForScreen(rebuilt.Canvas);
            vm->BeginUpdate();
            keep(*vm);
            vm->AddObject(std::make_unique<Tv2dLine>(lkSegment, 250, 150, 380, 40, true), &dropped, "", 3,
                          c.list);
            vm->EndUpdate();
            ASSERT_NE(rebuilt.Device.Image().pixel(315, 105), qRgb(255, 255, 255)) << c.what;
            vm->BeginUpdate();
            vm->Clear();
            if (c.paintsAgain)
                keep(*vm);
            vm->EndUpdate();
            vm->Clear();
        }
        {
            auto vm = Tv2dViewManager::CreateForScreen(whole.Canvas);
            vm->BeginUpdate();
            if (c.paintsAgain)
                keep(*vm);
            vm->EndUpdate();
            vm->Clear();
        }
        EXPECT_EQ(rebuilt.Device.Image(), whole.Device.Image())
            << c.what << ": " << DifferenceOf(rebuilt.Device.Image(), whole.Device.Image());
    }
    UnregisterV2d();
}

// A partial redraw shows the texts of a buffered list as a whole redraw
// does. Texts are drawn with smoothed edges: a list bitmap copied through a
// colour key kept those edges blended against the key (the window's
// button-face brush, where that is not the background) and laid them opaque
// over the lines of the lists below, so that after a text or a wall nearby
// was selected and let go, the text differed from a fresh picture.
TEST(EngineCanvasRedraw, TextsOfBufferedListsLookAsInAWholeRedrawAfterAPartialOne)
{
    test::TestApp();
    RegisterV2d();
    {
        auto font = std::make_unique<Tv2dPrintTextAttrib>("TEXT_14");
        auto height = std::make_unique<Tv2dVectorFontHeight>();
        height->SetHeights(14, 14, 14);
        font->SetFontHeight(std::move(height));
        Tv2dCrayons::Instance().AddCrayon(std::move(font));
    }
    const TColorRef face = ColorRef(239, 239, 239);
    const struct
    {
        const char* what;
        TColorRef brush;
        bool selectText; // else a line under the text is selected
    } cases[] = {{"the text selected and let go", clWhite, true},
                 {"the text selected and let go, brush not the background", face, true},
                 {"a line under the text selected and let go, brush not the background", face, false}};
    for (const auto& c : cases)
    {
        TLineOwner plan, wall, text;
        auto scene = [&](Tv2dViewManager& vm)
        {
            vm.BeginUpdate();
            for (int i = 0; i < 12; ++i)
                vm.AddObject(std::make_unique<Tv2dLine>(lkSegment, 100 + i * 17.0, 40, 90 + i * 19.0, 160, true),
                             &plan, "", 3, 0);
            vm.AddObject(std::make_unique<Tv2dLine>(lkSegment, 60, 103, 340, 97, true), &wall, "", 3, 0);
            for (double y : {100.0, 70.0})
            {
                auto t = std::make_unique<Tv2dNewText>(true);
                t->SetText("1000 Bestand", 200, y, 0, 1);
                t->SetHorzAlign(1);
                t->SetVertAlign(2);
                vm.AddObject(std::move(t), &text, "TEXT_14", 3, 1);
            }
            vm.EndUpdate();
        };
        TScreen partial(c.brush), whole(c.brush);
        QImage partialImage, wholeImage;
        {
            auto vm = Tv2dViewManager::CreateForScreen(partial.Canvas);
            scene(*vm);
            TObject* chosen = c.selectText ? static_cast<TObject*>(&text) : &wall;
            vm->BeginUpdate();
            vm->SelectOwner(chosen);
            vm->EndUpdate();
            vm->BeginUpdate();
            vm->SetOwnerNormal(chosen);
            vm->EndUpdate();
            partialImage = partial.Device.Image().copy();
            vm->Clear();
        }
        {
            auto vm = Tv2dViewManager::CreateForScreen(whole.Canvas);
            scene(*vm);
            vm->Redraw(nullptr, 3, false);
            wholeImage = whole.Device.Image().copy();
            vm->Clear();
        }
        EXPECT_NE(EngineCanvasInkBox(wholeImage), QRect()) << c.what;
        EXPECT_EQ(partialImage, wholeImage) << c.what << ": " << DifferenceOf(partialImage, wholeImage);
    }
    UnregisterV2d();
}

// A change on a window redraws its dirty rectangle (plus 15 pixels) off
// screen and copies it: the widget is asked to repaint only that rectangle.
TEST(EngineWidget, ChangesRepaintOnlyTheirDirtyRectangle)
{
    test::TestApp();
    RegisterV2d();
    {
        TpltCanvasWidget widget;
        widget.resize(600, 400);
        TpltWidgetCanvas& device = widget.Canvas();
        Tv2dCanvas canvas(device, dkScreen);
        canvas.SetViewport({0, 0, 600, 400});
        canvas.GetTransform().SetOffsetY(400);
        auto manager = Tv2dViewManager::CreateForScreen(canvas);
        TLineOwner owner;
        device.Flush();
        manager->BeginUpdate();
        manager->AddObject(std::make_unique<Tv2dLine>(lkSegment, 100, 300, 140, 300, true), &owner, "", 3, 0);
        manager->EndUpdate();
        const QRect pending = device.PendingRect();
        ASSERT_FALSE(pending.isEmpty());
        EXPECT_TRUE(pending.contains(QRect(100, 100, 40, 1)));
        EXPECT_LE(pending.width(), 40 + 2 * 15 + 4);
        EXPECT_LE(pending.height(), 2 * 15 + 4);
        EXPECT_EQ(widget.Backing().pixel(120, 100), qRgb(0, 0, 0));
        manager->DeleteOwner(&owner);
    }
    UnregisterV2d();
}

} // namespace
} // namespace sy
