/*
 * Exercises a picture, two coordinate-system symbols and the pan tool on a canvas whose device
 * records its calls instead of showing anything, so drawing is judged from the log. The fixture
 * starts each test at scale 1 with y pointing down; the bitmap test changes both before it draws.
 * Pan state runs from press through moves to release, and the test compares history and offsets
 * with values saved before the press.
 */
#include "v2d/v2dSymbols.h"
#include "v2d/v2dBitmaps.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dViewManager.h"
#include "v2d/v2dZooming.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Persistence/spBitmap.h"

#include "v2dTestSupport.h"

#include <cmath>

namespace sy
{
namespace
{

using namespace sy::test;

// A 1 x 1 24-bit BMP file.
std::vector<uint8_t> TinyBmp()
{
    // A BMP row is padded to a multiple of 4 bytes, so the single 3-byte pixel takes 4: 54 header
    // bytes + 4 = 58. The header fields are little-endian and small, so setting their low byte is
    // enough.
    std::vector<uint8_t> b(58, 0);
    b[0] = 'B', b[1] = 'M', b[2] = 58, b[10] = 54, b[14] = 40, b[18] = 1, b[22] = 1, b[26] = 1, b[28] = 24;
    b[34] = 4;
    return b;
}

TEST_F(V2dFixture, BitmapStretchesIntoItsDeviceRectangle)
{
    canvas.SetAxisDirections(1, 1); // y up
    canvas.SetScale(100);
    Tv2dBitmap b(true);
    b.Draw(canvas); // no picture: nothing
    EXPECT_TRUE(device.Calls().empty());
    auto picture = std::make_unique<TspBitmap>();
    picture->LoadFromBmp(TinyBmp());
    b.SetBitmap(std::move(picture), false, 0, 0, 2, 1);
    // 1e10 stands for a miss. The point (0, 0.5) lies on the left edge and does not count as
    // inside, while (1, 0.5) does.
    EXPECT_EQ(b.GetDistance(nullptr, 0, 0.5), 1e10); // on the edge
    EXPECT_EQ(b.GetDistance(nullptr, 1, 0.5), 0);
    const Tv2dDeviceRect r = b.DeviceRect(canvas);
    EXPECT_LT(r.Top, r.Bottom);
    // Two world units at scale 100 give 200 pixels.
    EXPECT_EQ(r.Right - r.Left, 200);
    // without the program's picture converter nothing is drawn
    b.Draw(canvas);
    EXPECT_TRUE(device.CallsOf("StretchDraw").empty());
    int converted = 0;
    v2dSetPictureConverter(
        [&](Tv2dDeviceCanvas& c, const TspBitmap& p)
        {
            ++converted;
            return c.CreateBitmap(p.Width(), p.Height());
        });
    b.Draw(canvas);
    // The converter captures the local counter by reference, so it must be unset before this test
    // returns.
    v2dSetPictureConverter(nullptr);
    EXPECT_EQ(converted, 1);
    const auto draws = device.CallsOf("StretchDraw");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].Points[0], (Tv2dDevicePoint{r.Left, r.Top}));
    // a rotation keeps it axis-parallel and its size
    TgeoTransform2D rot;
    rot.Rotate(M_PI / 2);
    b.Transform(rot);
    // A quarter turn does not swap the sides: the picture stays 2 wide and 1 high.
    EXPECT_NEAR(b.Width, 2, 1e-12);
    EXPECT_NEAR(b.Height, 1, 1e-12);
    auto clone = b.Clone();
    EXPECT_TRUE(clone->Pickable); // Assign takes the flag over
    EXPECT_EQ(static_cast<Tv2dBitmap&>(*clone).Bitmap->Width(), 1);
}

TEST_F(V2dFixture, UserCoordinateSymbolTipsAndOcsSlot)
{
    Tv2dUCSSymbol u(true);
    u.SetPosition(10, 5, M_PI / 2);
    const TgeoPolygon2D& o = u.GetOutline();
    ASSERT_EQ(o.GetCount(), 13);
    // Unturned, the two tips lie 0.2 along x and 0.2 along y. The quarter turn carries them to +y
    // and -x of (10, 5), giving (10, 5.2) and (9.8, 5).
    EXPECT_NEAR(o.GetPoint(3)->X, 10, 1e-12);
    EXPECT_NEAR(o.GetPoint(3)->Y, 5.2, 1e-12);
    EXPECT_NEAR(o.GetPoint(9)->X, 9.8, 1e-12);
    EXPECT_NEAR(o.GetPoint(9)->Y, 5, 1e-12);
    double x = 0, y = 0;
    EXPECT_TRUE(u.SnapEndpoint(x, y));
    EXPECT_EQ(x, 10);
    EXPECT_TRUE(u.CanSnap(0x01));
    EXPECT_FALSE(u.CanSnap(0x02));

    std::unique_ptr<Tv2dOCSSymbol> slot;
    SetOCSSymbolShown(slot, true);
    Tv2dOCSSymbol* first = slot.get();
    // Showing a symbol already shown must keep the same object; hiding it empties the slot.
    SetOCSSymbolShown(slot, true);
    EXPECT_EQ(slot.get(), first);
    EXPECT_FALSE(slot->Pickable);
    SetOCSSymbolShown(slot, false);
    EXPECT_EQ(slot, nullptr);
}

TEST_F(V2dFixture, PanDragAddsOneHistoryEntry)
{
    auto manager = Tv2dViewManager::CreateForScreen(canvas);
    manager->AddObject(std::make_unique<Tv2dLine>(lkSegment, 0, 0, 100, 100, true), nullptr, "", 0, 0);
    Tv2dPanTool pan(*manager);
    pan.ScreenWidth = 200;
    pan.ScreenHeight = 100;
    int paints = 0;
    pan.RequestPaint = [&] { ++paints; };
    pan.MouseMove(5, 5); // not pressed: nothing
    EXPECT_EQ(paints, 0);
    const int before = canvas.GetHistory().GetCount();
    const double ox = canvas.GetTransform().OffsetX, oy = canvas.GetTransform().OffsetY;
    pan.MouseDown(100, 50);
    ASSERT_NE(pan.Bitmap, nullptr);
    pan.MouseMove(120, 45);
    pan.MouseMove(130, 40);
    pan.MouseMove(130, 40); // the same place: pans by (0, 0)
    EXPECT_EQ(pan.DrawPosition.X, 130 + pan.BitmapOrigin.X - 100);
    EXPECT_EQ(pan.DrawPosition.Y, 40 + pan.BitmapOrigin.Y - 50);
    pan.MouseUp(130, 40);
    EXPECT_EQ(paints, 3);
    EXPECT_EQ(pan.Bitmap, nullptr);
    EXPECT_EQ(canvas.GetHistory().GetCount(), before + 1);
    // Offsets are in world units, so the scale converts them to pixels. The net drag counts from
    // the press: 130 - 100 = 30 and 40 - 50 = -10.
    EXPECT_NEAR((canvas.GetTransform().OffsetX - ox) * canvas.GetScale(), 30, 1e-9);
    EXPECT_NEAR((canvas.GetTransform().OffsetY - oy) * canvas.GetScale(), -10, 1e-9);
}

} // namespace
} // namespace sy
