/*
 * Checks solid wall parts in two ways: by reading them from hand-built bytes, and by editing live
 * objects. The reading tests fill a TBrickBytes, change the one detail under test, emit it into
 * Bytes, pass that to Read and fetch the resulting part through ReadPart. The editing tests create
 * a part directly, often with no segment, and compare its measures, cut lines, slots or keys after
 * each operation. The last test works on process-wide picture and crayon registries, so it resets
 * the picture side before and after itself.
 */
#include "Controllers/ctrlTools.h"
#include "Geometry2D/geoSolids2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/Segments/sgmSolidCuts.h"
#include "Model/modViewBuilders.h"
#include "Persistence/spFilers.h"
#include "Utils/utlTraceLog.h"
#include "sgmBrickTestSupport.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dColors.h"
#include "v2d/Attribs/v2dCrayons.h"

namespace sy::test
{
namespace
{

TsgmPart* ReadPart(const TModelRead& read)
{
    return read.First<TsgmPart>();
}

// Solid sub-records of versions 1 to 3: older ones carry a legacy gap (four
// widths), version 1 no reference point; the outline arrives in each.
TEST_F(BrickTest, SolidSubRecordVersions)
{
    for (int32_t version : {1, 2, 3})
    {
        SCOPED_TRACE(version);
        TBrickBytes brick;
        brick.Solid.Version = version;
        brick.Solid.X1 = 0.5;
        brick.Solid.X2 = 1.0;
        brick.Solid.Y2 = 0.25;
        brick.Solid.LegacyGap[1] = 0.01; // the right side
        brick.WriteCombination = false;
        Bytes b;
        brick.Emit(b);
        auto read = Read(b);
        // The cast yields null both when no part was read and when the part is of another class,
        // so the assertion below covers both cases.
        auto* part = dynamic_cast<TsgmBrick*>(ReadPart(read));
        ASSERT_TRUE(part);
        EXPECT_DOUBLE_EQ(part->GetX(), 0.5);
        // The record stores two corners, not a size: X2 - X1 = 1.0 - 0.5 = 0.5.
        EXPECT_DOUBLE_EQ(part->GetWidth(), 0.5);
        EXPECT_DOUBLE_EQ(part->GetHeight(), 0.25);
        EXPECT_DOUBLE_EQ(part->GetThickness(), 0.24);
        // The gap is set for each version but may only come back from 1 and 2; version 3 must give
        // 0.
        EXPECT_DOUBLE_EQ(part->GetRightGap(), version < 3 ? 0.01 : 0.0);
        EXPECT_EQ(part->MaterialSystemKey, "KS");
        EXPECT_EQ(part->MaterialKey, "KS-20");
        EXPECT_EQ(part->Label, "P1");
        EXPECT_EQ(part->Text, "frei");
        EXPECT_EQ(part->PartFlag, 1); // low byte of 0x101
    }
}

// A solid level of minor 0 stored cut lines that need not span the body's
// lateral extent: they are refitted; minor 1 is taken as stored.
TEST_F(BrickTest, SolidMinorZeroRefitsCutLines)
{
    for (int32_t minor : {0, 1})
    {
        SCOPED_TRACE(minor);
        TBrickBytes brick;
        brick.SolidMinor = minor;
        brick.Solid.Cut = true;
        // Two points as x, y pairs: (0.1, -0.05) and (0.15, -0.15). Both lie strictly inside the
        // body, whose depth runs from y = 0 to y = -0.24, so the line is too short at both ends.
        const double c[4] = {0.1, -0.05, 0.15, -0.15};
        std::copy(c, c + 4, brick.Solid.C);
        brick.WriteCombination = false;
        Bytes b;
        brick.Emit(b);
        auto read = Read(b);
        auto* part = ReadPart(read);
        ASSERT_TRUE(part);
        const TgeoLine2D* cut = part->Solid().GetCutLine(0);
        ASSERT_TRUE(cut);
        if (minor == 0)
        {
            // The refit extends the line along its own direction to both faces. x changes by -0.5
            // per unit of y, so at y = 0 it is 0.1 - 0.025 = 0.075, and at y = -0.24 it is 0.1 +
            // 0.095 = 0.195.
            EXPECT_NEAR(cut->P1.Y, 0.0, 1e-9);
            EXPECT_NEAR(cut->P1.X, 0.075, 1e-9);
            EXPECT_NEAR(cut->P2.Y, -0.24, 1e-9);
            EXPECT_NEAR(cut->P2.X, 0.195, 1e-9);
        }
        else
        {
            // Exact comparison, because the stored doubles must arrive without any arithmetic on
            // them.
            EXPECT_EQ(cut->P1.X, 0.1);
            EXPECT_EQ(cut->P1.Y, -0.05);
            EXPECT_EQ(cut->P2.Y, -0.15);
        }
    }
}

// Unknown tags and cut-off items of each level fail their block; the values
// read before stay, nothing past the block is read.
TEST_F(BrickTest, SolidPartLevelsRefuseShortAndUnknownItems)
{
    struct Case
    {
        const char* Name;
        int32_t Level;
        uint32_t Tag;
        Bytes Data;
    } cases[] = {
        {"materials cut after two", 3, 0x10000007, Bytes().Str("S2").Str("M2")},
        {"unknown rigid item", 3, 0x10000005, Bytes().Str("x")},
        {"part item short", 4, 0x10000000, Bytes().Str("L2").I32(3)},
        {"unknown part item", 4, 0x10000001, Bytes().Str("L3").I32(3).Str("T")},
        {"unknown solid item", 2, 0x10000001, Bytes().I32(1)},
        {"solid cut off", 2, 0x10000003, Bytes().I32(3).F64(0.3)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TBrickBytes brick;
        brick.WriteCombination = false;
        // One damaged or unknown item per run, addressed by level and tag; the other levels keep
        // their normal content, which is what the expectations below fall back on.
        brick.Overrides.push_back({c.Level, c.Tag, c.Data});
        Bytes b;
        brick.Emit(b);
        auto read = Read(b);
        auto* part = ReadPart(read);
        // A failed block must not cost the whole object: the part still has to exist.
        ASSERT_TRUE(part);
        // "S2" and "M2" are readable before the data ends, yet neither may reach the part, since
        // keys from a partly read set would not belong together.
        const bool materials = c.Tag == 0x10000007;
        // all three keys or none
        EXPECT_EQ(part->MaterialSystemKey, materials ? "" : "KS");
        EXPECT_EQ(part->MaterialKey, materials ? "" : "KS-20");
        // Here the label "L2" is stored before the missing text is noticed, so the text stays
        // empty. The unknown tag on the same level carries "L3", which must not show up: the label
        // remains "P1".
        const bool partItem = c.Level == 4 && c.Tag == 0x10000000;
        EXPECT_EQ(part->Label, partItem ? "L2" : "P1"); // the values read so far stay
        EXPECT_EQ(part->Text, partItem ? "" : "frei");
        // The data ends after the thickness 0.3, so that value is kept while the outline never
        // arrives and the width is 0.
        if (c.Level == 2 && c.Tag == 0x10000003)
        {
            EXPECT_DOUBLE_EQ(part->Solid().GetThickness(), 0.3);
            EXPECT_EQ(part->GetWidth(), 0.0);
        }
    }
}

TEST_F(BrickTest, SolidGeometryAndEdits)
{
    auto part = TTestPart::CreateRole(nullptr);
    auto& solid = static_cast<TsgmSolid&>(*part);
    // empty outline: every measure 0, the check names the lateral
    EXPECT_EQ(solid.GetX(), 0.0);
    EXPECT_EQ(solid.GetWidth(), 0.0);
    EXPECT_EQ(solid.GetThickness(), 0.0);
    TutlTraceLog log;
    EXPECT_FALSE(solid.CheckConsistency(&log));
    // The corners are given in reverse order on purpose. The bounds are normalised: x = 0.5, y =
    // 0.25, width 2 - 0.5 = 1.5, height 1 - 0.25 = 0.75.
    solid.SetBounds(2, 1, 0.5, 0.25);
    EXPECT_DOUBLE_EQ(solid.GetX(), 0.5);
    EXPECT_DOUBLE_EQ(solid.GetY(), 0.25);
    EXPECT_DOUBLE_EQ(solid.GetWidth(), 1.5);
    EXPECT_DOUBLE_EQ(solid.GetHeight(), 0.75);
    // The log is optional; a null one only means that nothing is reported.
    EXPECT_TRUE(solid.CheckConsistency(nullptr));
    solid.SetX(1.0);
    solid.SetY(0.0);
    // Width and height are set after the position, so the checks below also show that resizing
    // leaves the origin at (1, 0).
    solid.SetWidth(0.5);
    solid.SetHeight(0.25);
    EXPECT_DOUBLE_EQ(solid.GetX(), 1.0);
    EXPECT_DOUBLE_EQ(solid.GetY(), 0.0);
    EXPECT_DOUBLE_EQ(solid.GetWidth(), 0.5);
    EXPECT_DOUBLE_EQ(solid.GetHeight(), 0.25);
    // Move takes offsets, not a target: (1, 0) becomes (1.5, 0.5).
    solid.Move(0.5, 0.5);
    EXPECT_DOUBLE_EQ(solid.GetX(), 1.5);
    EXPECT_DOUBLE_EQ(solid.GetY(), 0.5);
    solid.SetZ(0.02);
    EXPECT_DOUBLE_EQ(solid.GetZ(), 0.02);
    auto polygon = solid.GetPolygon(0);
    ASSERT_TRUE(polygon);
    EXPECT_EQ(polygon->GetCount(), 4);
}

// Small rotations keep the cut lines, larger ones drop them.
TEST_F(BrickTest, RotateKeepsCutLinesOnlyForSmallAngles)
{
    for (double angle : {0.01, 0.02})
    {
        SCOPED_TRACE(angle);
        auto part = TTestPart::CreateRole(nullptr);
        auto& solid = static_cast<TsgmSolid&>(*part);
        solid.SetBounds(0, 0, 1, 0.5);
        solid.Solid().SetThickness(0.24);
        // Both lines run across the full thickness, between y = 0 and y = -0.24, so they fit the
        // body before the rotation.
        TgeoLine2D start(-1, 0.1, 0, 0.2, -0.24), end(-1, 0.9, -0.24, 0.8, 0);
        solid.Solid().SetStartCutLineRaw(&start);
        solid.Solid().SetEndCutLineRaw(&end);
        solid.Rotate(nullptr, angle);
        // Of the two angles only 0.01 lies below the limit. The pair pins the limit just to
        // somewhere between 0.01 and 0.02.
        const bool kept = angle < 0.0107;
        EXPECT_EQ(solid.Solid().GetCutLine(0) != nullptr, kept);
        EXPECT_EQ(solid.Solid().GetCutLine(1) != nullptr, kept);
    }
}

// Mirroring at a vertical line mirrors the slots, at a slanted one drops
// them; Mirror sends every slot to the other face.
TEST_F(BrickTest, SlotsFollowMirrorsOrAreDropped)
{
    // Builds a fresh part with one slot for each case, because every mirror operation changes the
    // part it is called on.
    auto make = []
    {
        auto part = TTestPart::CreateRole(nullptr);
        auto* rigid = static_cast<TsgmRigidSolid*>(part.get());
        rigid->SetBounds(0, 0, 1, 0.5);
        auto slot = std::make_unique<TgeoSlot2D>();
        slot->SetSize(0.1, 0.1, 0.05);
        slot->SetPosition(0.2, 0.1);
        rigid->Slots().Add(std::move(slot));
        return part;
    };
    {
        auto part = make();
        auto* rigid = static_cast<TsgmRigidSolid*>(part.get());
        rigid->MirrorAt(TgeoLine2D(-1, 1, 0, 1, 1));
        ASSERT_EQ(rigid->Slots().Count(), 1);
        // The slot covers x from 0.2 to 0.3. Mirrored at x = 1, its right edge becomes the left
        // one: 2 - 0.3 = 1.7.
        EXPECT_NEAR(rigid->Slots().GetItem(0)->GetX(), 1.7, 1e-9);
    }
    {
        auto part = make();
        auto* rigid = static_cast<TsgmRigidSolid*>(part.get());
        rigid->MirrorAt(TgeoLine2D(-1, 0, 0, 1, 1));
        EXPECT_EQ(rigid->Slots().Count(), 0);
    }
    {
        auto part = make();
        auto* rigid = static_cast<TsgmRigidSolid*>(part.get());
        rigid->Mirror();
        ASSERT_EQ(rigid->Slots().Count(), 1);
        // The sign of the depth tells the face: 0.05 turns into -0.05 while the amount stays.
        EXPECT_EQ(rigid->Slots().GetItem(0)->GetDepth(), -0.05);
    }
}

TEST_F(BrickTest, PartCaptionAndAssign)
{
    auto segment = wCreate<TsgmSegment>();
    // The segment takes over the role, so the part is fetched back from it as a plain pointer.
    segment->SetRole(TTestPart::CreateRole(nullptr));
    auto* part = static_cast<TsgmPart*>(segment->GetRole());
    std::string text;
    part->GetCaption(text);
    EXPECT_EQ(text, "Teil");
    part->Label = "A7";
    part->GetCaption(text);
    EXPECT_EQ(text, "Teil A7");
    part->Text = "x";
    part->MaterialKey = "M";
    part->SetBounds(0, 0, 1, 1);
    auto copy = part->Clone(nullptr);
    auto* p = static_cast<TsgmPart*>(copy.get());
    EXPECT_EQ(p->Label, "A7");
    EXPECT_EQ(p->Text, "x");
    EXPECT_EQ(p->MaterialKey, "M");
    EXPECT_EQ(p->PartFlag, 1); // the source's GetPartFlag
    EXPECT_DOUBLE_EQ(p->GetWidth(), 1.0);
}

// A key equal to the current one changes nothing and sends no change; a
// new one ends with MaterialChanged(1).
TEST_F(BrickTest, SetMaterialOnlyOnAChange)
{
    class TWatch : public TTestPart
    {
    public:
        // Replaces the inherited reaction and only records the argument, so the order of the
        // notifications can be compared.
        void MaterialChanged(int which) override { Calls.push_back(which); }
        std::vector<int> Calls;
    };
    auto segment = wCreate<TsgmSegment>();
    auto watch = std::make_unique<TWatch>();
    watch->Create(nullptr);
    // Taken before the move below, which leaves the smart pointer empty; the segment keeps the
    // object alive.
    TWatch* role = watch.get();
    segment->SetRole(std::move(watch));
    TCodeLog log;
    log.Watch(segment.get());
    role->SetMaterial("");
    EXPECT_TRUE(role->Calls.empty());
    EXPECT_TRUE(log.Codes.empty());
    role->SetMaterial("KS-20");
    role->SetSecondMaterial("KS-10");
    role->SetMaterialSystem("KS");
    // The argument tells which key changed: 1 for the material, 2 for the second material, 0 for
    // the system, in the order of the calls above.
    EXPECT_EQ(role->Calls, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(role->MaterialKey, "KS-20");
    EXPECT_FALSE(log.Codes.empty());
}

// CollectRoles takes roles of exactly the class, in child order.
TEST_F(BrickTest, CollectRolesByExactClass)
{
    auto wall = wCreate<TWall>();
    for (int i = 0; i < 3; ++i)
    {
        auto segment = wCreate<TsgmSegment>();
        // The middle child gets a different part class, so the bricks are children 0 and 2 and the
        // collected list must skip one.
        if (i == 1)
            segment->SetRole(TTestPart::CreateRole(nullptr));
        else
            segment->SetRole(TsgmBrick::CreateRole(nullptr));
        wall->GetChildren().Add(segment.release());
    }
    TsgmRoleList list;
    list.CollectRoles(*wall, TsgmBrick::StaticClass());
    ASSERT_EQ(list.Count(), 2);
    EXPECT_TRUE(dynamic_cast<TsgmBrick*>(list.GetItem(1)));
    // Both classes in the wall derive from TsgmPart but neither is exactly that class, so nothing
    // matches. The count of 0 also shows that each call discards the earlier result.
    list.CollectRoles(*wall, TsgmPart::StaticClass());
    EXPECT_EQ(list.Count(), 0);
}

} // namespace
} // namespace sy::test

namespace sy::test
{
namespace
{

// The solid module's start code never took the picture strip of its menu
// commands, so the brick menus went without pictures, and it left the line
// crayon "FissureCrayon" undefined.
TEST_F(BrickTest, StartCodeTakesTheMenuPicturesAndDefinesTheFissureCrayon)
{
    TToolPopupImages::ReleaseInstance();
    // Occupies index 0, so the solid pictures must start at 1 and a wrongly assumed base of 0
    // would be noticed.
    TToolPopupImages::Instance().AddImage({1}); // a picture of another owner
    std::vector<std::string> asked;
    SetImageStripSource(
        [&asked](const std::string& name)
        {
            asked.push_back(name);
            return std::vector<std::vector<uint8_t>>(name == "SGM_SOLIDTOOLS" ? 10 : 0,
                                                     std::vector<uint8_t>{2});
        });
    TspFilerHierarchy hierarchy;
    RegisterSolids(hierarchy);
    // The source refers to the local list of names by reference, so it is removed before that list
    // goes out of scope.
    SetImageStripSource({});
    EXPECT_EQ(asked, std::vector<std::string>{"SGM_SOLIDTOOLS"});
    // One foreign picture plus the ten of the strip. Tool pictures 0 to 9 therefore sit at 1 to
    // 10.
    EXPECT_EQ(TToolPopupImages::Instance().GetCount(), 11);
    EXPECT_EQ(SolidToolImage(0), 1);
    EXPECT_EQ(SolidToolImage(9), 10);
    Tv2dLineAttrib* fissure = Tv2dCrayons::Instance().FindLineCrayon("FissureCrayon");
    ASSERT_NE(fissure, nullptr);
    for (int variant = 0; variant < 3; ++variant)
        EXPECT_EQ(fissure->Color->GetColor(variant), 0xC0C0C0u) << variant;
    // The base index points into the picture list released next, so it is reset along with it for
    // the tests that follow.
    SetSolidToolImageBase(-1);
    TToolPopupImages::ReleaseInstance();
}

} // namespace
} // namespace sy::test
