/*
 * Checks where a wall's number label stands on the floor plan, how its text is turned and aligned,
 * and where its leader line ends. Setup fills a label from a shell and the named depiction;
 * CreateText and CreateLeader then work from the label's own fields, so a test may also set those
 * fields by hand. The switches that steer this are boolean entries of the "Standard" depiction,
 * which belongs to a singleton, so Set has to run before the Setup or CreateText call that is to
 * see the change. Leaders and text boxes are measured on a recording canvas, which needs no
 * window.
 */
#include "Model/modWallNumbers.h"

#include "modTestSupport.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTrapecid2D.h"
#include "Model/modShellDepictions.h"
#include "Options/optEntries.h"
#include "Views/visModule.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sy::test
{
namespace
{

using modWallNumbers::TFloorWallNumber;

class WallNumbersTest : public ModelTest
{
protected:
    // Has to stand before canvas, which is built from it: members are initialised in the order of
    // their declaration.
    Tv2dRecordingCanvas device{dkScreen, 1000, 1000};
    Tv2dCanvas canvas{device, dkScreen};
    std::unique_ptr<Tv2dViewManager> vm;

    void SetUp() override
    {
        ModelTest::SetUp();
        RegisterV2d();
        RegisterDepictions();
        TWallDepictions::Instance();
        canvas.SetViewport({0, 0, 1000, 1000});
        canvas.SetScale(100); // a label a few centimetres high
        vm = Tv2dViewManager::CreateForScreen(canvas);
    }
    void TearDown() override
    {
        // Freed here while canvas and both registrations still stand; left to the fixture's
        // destructor it would go only after UnregisterV2d.
        vm.reset();
        UnregisterDepictions();
        ModelTest::TearDown();
        UnregisterV2d();
    }
    static void Set(const char* key, bool value)
    {
        // key has to name an existing boolean entry of "Standard", because the cast pointer is
        // used at once.
        dynamic_cast<ToptBooleanEntry*>(
            TWallDepictions::Instance().SelectDepiction("Standard").FindEntry(key))
            ->Value = value;
    }
    // A shell from (x1, y1) to (x2, y2), 0.2 thick.
    static std::unique_ptr<TgeoShell2D> Shell(double x1, double y1, double x2, double y2)
    {
        auto shell = std::make_unique<TgeoShell2D>(nullptr, true);
        TgeoTrapecid2D t;
        t.SetFromPoints(4, TgeoPoint2D(x1, y1), 0.2, TgeoPoint2D(x2, y2), 5);
        shell->SetFromTrapezoid(t, 1);
        return shell;
    }
};

TEST_F(WallNumbersTest, SidesTurnTheLabelAndTheEdgeMovesItOntoTheFace)
{
    Set("DirectionOnEdge", false);
    auto shell = Shell(0, 0, 4, 0);
    TFloorWallNumber left, right;
    ASSERT_TRUE(left.Setup("W1", *shell, "Standard", true, 0.25));
    ASSERT_TRUE(right.Setup("W1", *shell, "Standard", false, 0.25));
    EXPECT_NEAR(left.Angle, 0, 1e-12);
    EXPECT_NEAR(left.Normal.Y, 1, 1e-12);
    EXPECT_NEAR(right.Angle, std::numbers::pi, 1e-12);
    EXPECT_NEAR(right.Normal.X, 0, 1e-12);
    EXPECT_NEAR(right.Normal.Y, -1, 1e-12);
    // A copy, since the second Setup overwrites right.Position.
    const TgeoPoint2D onLine = right.Position;
    Set("DirectionOnEdge", true);
    ASSERT_TRUE(right.Setup("W1", *shell, "Standard", false, 0.25));
    EXPECT_NEAR(right.Position.X, onLine.X, 1e-12);
    // The wall runs along +X and the right normal is (0, -1), so the face lies half of the 0.2
    // thickness, 0.1, below the line.
    EXPECT_NEAR(right.Position.Y, onLine.Y - shell->GetThickness() / 2, 1e-12);
}

TEST_F(WallNumbersTest, AlignedTextsFollowTheSectorOfTheDirection)
{
    Set("AlignedWallNumber", true);
    struct Case
    {
        // Angle goes into the label, H and V are the alignments expected of the text, and Stored
        // is the angle the label holds after CreateText.
        double Angle, ViewAngle;
        int H, V;
        double Stored;
    } cases[] = {
        {std::numbers::pi / 2, 0, 2, 2, std::numbers::pi / 2},               // a wall running north
        {0, 0, 1, 3, 0},                                                     // east
        {-std::numbers::pi + 0.01, 0, 1, 0, std::numbers::pi},               // about -pi is kept as pi
        {std::numbers::pi / 4, 0, 2, 3, std::numbers::pi / 4},               // between 0 and pi/2
        {-std::numbers::pi / 2, 0, 0, 2, -std::numbers::pi / 2},             // south
        {std::numbers::pi / 2 + 0.01, 0, 2, 2, std::numbers::pi / 2 + 0.01}, // within a degree
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Angle);
        TFloorWallNumber label;
        label.Depiction = std::string("Standard");
        label.Text = std::string("W2");
        label.Angle = c.Angle;
        std::unique_ptr<Tv2dNewText> text = label.CreateText(c.ViewAngle);
        EXPECT_EQ(text->HorzAlign, c.H);
        EXPECT_EQ(text->VertAlign, c.V);
        // An aligned text is turned with the view, not with the wall; the wall's direction shows
        // only in the alignments.
        EXPECT_DOUBLE_EQ(text->Angle, c.ViewAngle);
        // CreateText can change the label itself: -pi + 0.01 comes back as pi, while the other
        // rows keep their angle.
        EXPECT_NEAR(label.Angle, c.Stored, 1e-12);
        EXPECT_EQ(text->Direction, -1);
        EXPECT_EQ(text->Level, 60);
    }
    // Now the text itself turns with the wall: it takes the label's angle of 1, although the view
    // angle is 0.
    Set("AlignedWallNumber", false);
    Set("WallNumberInDirection", true);
    TFloorWallNumber label;
    label.Angle = 1;
    std::unique_ptr<Tv2dNewText> text = label.CreateText(0);
    EXPECT_DOUBLE_EQ(text->Angle, 1);
    EXPECT_EQ(text->HorzAlign, 1);
    EXPECT_EQ(text->VertAlign, 0);
}

TEST_F(WallNumbersTest, TheLeaderEndsWhereItLeavesTheTextBox)
{
    Set("AlignedWallNumber", false);
    auto shell = Shell(0, 0, 4, 0);
    const double h = TWallDepictions::Instance().GetDirectionHeight("Standard");
    for (int yDir : {1, -1})
    {
        SCOPED_TRACE(yDir);
        int xDir = 0, unused = 0;
        // Only the Y direction is to change, so the current X direction is read first and passed
        // back unchanged.
        canvas.GetAxisDirections(xDir, unused);
        canvas.SetAxisDirections(xDir, yDir);
        TFloorWallNumber label;
        ASSERT_TRUE(label.Setup("W12345", *shell, "Standard", true, 0.5));
        // the text's box as the canvas lays it out, the way it is drawn
        TgeoBoundingBox2D box;
        label.CreateText(0)->AddBounds(box, &canvas);
        ASSERT_TRUE(box.IsValid());
        EXPECT_NEAR(label.CreateText(0)->Anchor.Y, label.Position.Y + h, 1e-9) << "the text point";
        std::unique_ptr<TgeoLine2D> leader = label.CreateLeader(*vm);
        ASSERT_NE(leader, nullptr);
        EXPECT_TRUE(leader->P1.IsEqualPoint(label.Position, 1e-9)) << "from the base point";
        EXPECT_NEAR(leader->P2.X, leader->P1.X, 1e-9) << "along the normal";
        // The normal is (0, 1), so the text point lies h above the base point. The larger value
        // counts: a box that ends below the text point does not shorten the leader.
        EXPECT_NEAR(leader->P2.Y, std::max(box.MaxY, label.Position.Y + h), 1e-9)
            << "to the box's far border, at least to the text point";
        // an empty text has no box: the leader ends at the text point
        label.Text.clear();
        leader = label.CreateLeader(*vm);
        EXPECT_NEAR(leader->P2.Y, label.Position.Y + h, 1e-9);
    }
}

} // namespace
} // namespace sy::test
