/*
 * Exercises the joints between two crossing shells, from single interlocks through their list to
 * the faces derived from them. A setup call takes two shells and stores boundary lines and widths;
 * zones, extents, heights, mitre lines and bands are then computed from those and from the walls'
 * elevations. Joining a start or an end also moves the shell's own end, so an elevation that
 * depends on the shell's length has to be set after the join. The filer tests write an interlock
 * into a recorder and feed hand-built blocks to the reader, resolving references through the
 * shared registry in which the walls are entered.
 */
#include "Geometry2D/geoInterlocks2D.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoIntervalls2D.h"
#include "Geometry2D/geoLevels.h"
#include "Geometry2D/geoMiterLines2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShellBearing2D.h"
#include "Geometry2D/geoTrapecid2D.h"
#include "Persistence/spFilers.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spWriter.h"
#include "syFieldBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <tuple>

namespace sy
{
namespace
{

// A registered wall bearing a shell with an elevation of height 2.5.
class TWall : public TObject, public IgeoShellBearing2D, public IgeoLevelBearing
{
    SY_CLASS(TWall, TObject)
public:
    // The trapezoid has to be set before the elevation, because the outline takes its width from
    // the shell's length. Registering comes last, when the wall is complete, and lets the
    // reference tests look up its id.
    TWall(double x1, double y1, double x2, double y2, double thickness, bool side = true)
        : Shell(this, side), Level(nullptr)
    {
        TgeoTrapecid2D t;
        // The thickness lies half on each side of the axis: a wall along y = 0 that is 0.3 thick
        // has its faces at y = 0.15 and y = -0.15.
        t.SetFromPoints(4, TgeoPoint2D(x1, y1), thickness, TgeoPoint2D(x2, y2), 5);
        Shell.SetFromTrapezoid(t, 1);
        auto elevation = TgeoPolygon2D::Create();
        elevation->SetRect(0, 0, Shell.GetLength(), 2.5);
        Shell.SetElevationOutline(*elevation);
        TspRefManager::Instance().Register(this);
    }
    // The registry outlives the walls, which live on the stack of a test, so a wall has to take
    // itself out before its address becomes invalid.
    ~TWall() override { TspRefManager::Instance().Unregister(this); }
    TgeoShell2D* GetShell() override { return &Shell; }
    TgeoLevel* GetLevel() override { return &Level; }
    TgeoShell2D Shell;
    TgeoLevel Level;
};

// Counts by mark, so the tests do not depend on the order in which the pieces are returned.
int CountMark(const TgeoPolyLoops2D& loops, int mark)
{
    int n = 0;
    for (int i = 0; i < loops.GetCount(); ++i)
        n += loops.GetLoop(i)->Mark == mark ? 1 : 0;
    return n;
}

TEST(geoInterlock2D, InnerInterlockBoundariesAndZone)
{
    TWall a(0, 0, 10, 0, 0.3), b(5, -5, 5, 5, 0.2);
    TgeoInterlock2D interlock(nullptr, true);
    // Mode 0, with 0.1 of widening toward the start and 0.2 toward the end.
    interlock.SetupInner(a.Shell, b.Shell, 0, 0.1, 0.2, 1e-6);
    ASSERT_TRUE(interlock.IsInner());
    // The bearers are the walls, not their shells: index 0 is the wall that is divided, index 1
    // the partner.
    EXPECT_EQ(interlock.Bearers[0], &a);
    EXPECT_EQ(interlock.Bearers[1], &b);
    // The stored lines stay on the partner's faces, 5 - 0.1 and 5 + 0.1. The widths are kept
    // beside them and are added when a zone or an extent is asked for.
    EXPECT_NEAR(interlock.GetStartBoundaryLine()->P1.X, 4.9, 1e-9);
    EXPECT_NEAR(interlock.GetEndBoundaryLine()->P1.X, 5.1, 1e-9);
    auto zone = interlock.GetZonePolygon(a.Shell, true);
    ASSERT_EQ(zone->GetCount(), 4);
    TgeoBoundingBox2D box;
    box.IncludePolygon(*zone);
    EXPECT_NEAR(box.MinX, 4.8, 1e-9);  // widened by 0.1 toward the start
    EXPECT_NEAR(box.MaxX, 5.3, 1e-9);  // and 0.2 toward the end
    EXPECT_NEAR(box.MaxY, 1.15, 1e-9); // faces pushed 1 m outward

    double fa, fb, fc, fd;
    // The outermost two of the four extents include the widths: 4.9 - 0.1 = 4.8 and 5.1 + 0.2 =
    // 5.3.
    ASSERT_TRUE(interlock.GetFaceExtents(fa, fb, fc, fd));
    EXPECT_NEAR(fa, 4.8, 1e-9);
    EXPECT_NEAR(fd, 5.3, 1e-9);
    double bottom, top;
    ASSERT_TRUE(interlock.GetHeightRange(bottom, top));
    EXPECT_NEAR(bottom, 0, 1e-9);
    EXPECT_NEAR(top, 2.5, 1e-9);
    TgeoEdgeList2D mitres;
    interlock.AddMitreLines(mitres, true);
    // An inner interlock has two boundaries and gives one mitre line for each. Tag 1 belongs to
    // the end boundary, tag 0 to the start boundary.
    ASSERT_EQ(mitres.GetCount(), 2);
    auto* mitre = dynamic_cast<TgeoMiterLine2D*>(mitres.GetEdge(1));
    ASSERT_NE(mitre, nullptr);
    EXPECT_EQ(mitre->Tag, 1);
    EXPECT_NEAR(mitre->Upper, 2.5, 1e-9);
}

TEST(geoInterlock2D, StartInterlockConnectsTheShellToTheFarFace)
{
    TWall a(0, 0, 10, 0, 0.3), c(0, -5, 0, 5, 0.4); // c crosses a's start, faces at x = -0.2 and 0.2
    TgeoInterlockList2D list;
    TObject owner;
    // This call also changes a's shell: its start line moves and the connection records the owner.
    list.AddStartInterlock(a.Shell, c.Shell, true, 0.05, &owner, false, 1e-6);
    ASSERT_TRUE(list.HasStartInterlock());
    TgeoInterlock2D& start = *list.GetStartInterlock();
    EXPECT_EQ(start.Mode, 0);
    // The zone of a start interlock lies between the shell's own start and the stored end
    // boundary, so the width goes to EndWidth.
    EXPECT_EQ(start.EndWidth, 0.05);
    EXPECT_NEAR(start.GetEndBoundaryLine()->P1.X, 0.2, 1e-9);   // the near face ends the zone
    EXPECT_NEAR(a.Shell.GetStartLine(false)->P1.X, -0.2, 1e-9); // the start moved to the far face
    EXPECT_EQ(a.Shell.GetConnectionOwner(0), &owner);

    // A partner parallel to the shell: no boundaries, no connection, still added.
    TWall parallel(0, 5, 10, 5, 0.3);
    TgeoInterlockList2D other;
    other.AddEndInterlock(a.Shell, parallel.Shell, false, 0.1, &owner, false, 1e-6);
    ASSERT_EQ(other.Count(), 1);
    // The kind follows from the boundaries that are present, so an interlock without any is not an
    // end interlock, although it was added as one.
    EXPECT_FALSE(other.GetInterlock(0)->IsEnd());
    EXPECT_EQ(other.GetInterlock(0)->EndWidth, 0);
}

TEST(geoInterlockList2D, EqualOwnerAndKindReplacement)
{
    TWall a(0, 0, 10, 0, 0.3), b(5, -5, 5, 5, 0.2), d(7, -5, 7, 5, 0.2);
    TObject o1, o2;
    TgeoInterlockList2D list;
    list.AddInnerInterlock(a.Shell, b.Shell, 1, 0, 0, &o1, true, 1e-6);
    EXPECT_TRUE(list.IsModified());
    // Clearing the flag here lets the next check show whether the repeated add sets it again.
    list.ClearModified();
    // An equal interlock changes nothing and leaves Modified as it was.
    list.AddInnerInterlock(a.Shell, b.Shell, 1, 0, 0, &o1, true, 1e-6);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_FALSE(list.IsModified());
    // The same owner replaces the first.
    list.AddInnerInterlock(a.Shell, d.Shell, 1, 0, 0, &o1, true, 1e-6);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetInterlock(0)->Bearers[1], &d);
    EXPECT_TRUE(list.IsModified());
    // Another owner's interlock is kept beside the first one, so the count grows to 2.
    list.AddInnerInterlock(a.Shell, b.Shell, 1, 0, 0, &o2, true, 1e-6);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_TRUE(list.HasOwner(&o2));
    list.RemoveByOwner(&o1);
    EXPECT_EQ(list.Count(), 1);

    // A second start interlock replaces the first, whatever its owner.
    TWall c(0, -5, 0, 5, 0.4);
    TgeoStraightLine2D endLine(-1, 0.2, -1, 0.2, 1);
    auto first = std::make_unique<TgeoInterlock2D>(&o1, true);
    // A null start line together with an end line makes a start interlock, just as a join at the
    // start does.
    first->SetBoundaries(nullptr, &endLine);
    auto second = std::make_unique<TgeoInterlock2D>(&o2, true);
    TgeoStraightLine2D otherEnd(-1, 0.3, -1, 0.3, 1);
    second->SetBoundaries(nullptr, &otherEnd);
    TgeoInterlockList2D starts;
    // The list takes ownership, so first and second are empty after these two calls.
    starts.AddInterlock(std::move(first));
    starts.AddInterlock(std::move(second));
    ASSERT_EQ(starts.Count(), 1);
    EXPECT_EQ(starts.GetStartInterlock()->Owner, &o2);
}

TEST(geoInterlockList2D, PlanPieceKindsFollowTheMode)
{
    TWall a(0, 0, 10, 0, 0.3), b(5, -5, 5, 5, 0.2);
    // The piece inside the zone is marked mode + 1 for modes 0 and 1, while mode -1 keeps the mark
    // -1. The body pieces carry 0 in all three cases.
    struct Case
    {
        int mode, kind;
    } cases[] = {{-1, -1}, {0, 1}, {1, 2}};
    for (const Case& c : cases)
    {
        TgeoInterlockList2D list;
        TObject owner;
        list.AddInnerInterlock(a.Shell, b.Shell, c.mode, 0, 0, &owner, true, 1e-6);
        auto pieces = list.GetInterlockPieces(a.Shell, false, 1e-6);
        EXPECT_EQ(CountMark(*pieces, 0), 2) << c.mode; // the body on both sides of the zone
        EXPECT_EQ(CountMark(*pieces, c.kind), 1) << c.mode;
        // The pieces add up to the whole plan, 10 * 0.3 = 3, in each mode: dividing the shell
        // neither loses nor doubles any area.
        EXPECT_NEAR(pieces->GetArea(), 3, 1e-9);

        auto outline = list.GetInterlockedOutline(a.Shell, false, false, 1e-6);
        // Mode -1 leaves the zone out of the outline, so just the two body parts remain; the other
        // modes add a third loop for it.
        const int expectedLoops = c.mode == -1 ? 2 : 3;
        EXPECT_EQ(outline->GetCount(), expectedLoops) << c.mode;
        if (c.mode == 0)
        {
            // In the outline the zone of mode 0 is marked -1, unlike the mark 1 it has among the
            // pieces.
            EXPECT_EQ(CountMark(*outline, -1), 1);
        }
    }
    // With no interlocks the shell comes back whole, as a single piece with the body mark 0.
    TgeoInterlockList2D empty;
    auto pieces = empty.GetInterlockPieces(a.Shell, false, 1e-6);
    ASSERT_EQ(pieces->GetCount(), 1);
    EXPECT_EQ(pieces->GetLoop(0)->Mark, 0);
    EXPECT_EQ(empty.GetInterlockedOutline(a.Shell, false, false, 1e-6)->GetCount(), 1);
}

TEST(geoInterlockList2D, SortCheckAndReadOnly)
{
    TWall a(0, 0, 10, 0, 0.3), b(7, -5, 7, 5, 0.2), d(3, -5, 3, 5, 0.2);
    TObject o1, o2;
    TgeoInterlockList2D list;
    // The crossing at x = 7 is added before the one at x = 3, so sorting has to swap them.
    list.AddInnerInterlock(a.Shell, b.Shell, 1, 0, 0, &o1, true, 1e-6);
    list.AddInnerInterlock(a.Shell, d.Shell, 1, 0, 0, &o2, true, 1e-6);
    list.SortAlongShell(a.Shell, 1e-6);
    EXPECT_EQ(list.GetInterlock(0)->Owner, &o2); // from the start to the end
    EXPECT_TRUE(list.CheckSegments(a.Shell, 1e-6));

    // Two interlocks on overlapping partners conflict and are voided.
    TWall e(7.1, -5, 7.1, 5, 0.2);
    TObject o3;
    // The partners cover 6.9 to 7.1 and 7.0 to 7.2 along the wall, so the two zones share 0.1.
    list.AddInnerInterlock(a.Shell, e.Shell, 1, 0, 0, &o3, true, 1e-6);
    EXPECT_FALSE(list.CheckSegments(a.Shell, 1e-6));
    // The interlock at x = 3 takes no part in the conflict and has to stay active. The first half
    // of the condition allows for the check having reordered the list.
    EXPECT_TRUE(list.GetInterlock(0)->Owner != &o2 || list.GetInterlock(0)->Active);
    // Voiding clears Active but leaves the interlock in the list, which is why the copy below
    // still counts three.
    int voided = 0;
    for (int i = 0; i < list.Count(); ++i)
        voided += list.GetInterlock(i)->Active ? 0 : 1;
    EXPECT_EQ(voided, 2);

    auto ro = std::make_unique<TgeoROInterlockList2D>();
    // Assigning fills the read-only list; the Clear call on its clone further down leaves the
    // contents as they are.
    ro->AssignFrom(list);
    EXPECT_EQ(ro->Count(), 3);
    auto clone = ro->Clone();
    // Clone returns the base type, so the cast shows that a copy of a read-only list is read-only
    // too.
    EXPECT_NE(dynamic_cast<TgeoROInterlockList2D*>(clone.get()), nullptr);
    EXPECT_EQ(clone->Count(), 3);
    clone->Clear();
    EXPECT_EQ(clone->Count(), 3);
    EXPECT_FALSE(clone->IsModified());
    EXPECT_TRUE(clone->CheckSegments(a.Shell, 1e-6));
}

TEST(geoInterlock2D, FaceExtentsReverseWithoutTheSideFlag)
{
    TWall a(0, 0, 10, 0, 0.3, false), b(5, -5, 5, 5, 0.2);
    TgeoInterlock2D interlock(nullptr, true);
    interlock.SetupInner(a.Shell, b.Shell, 1, 0, 0, 1e-6);
    double fa, fb, fc, fd;
    // The partner's faces at plan x 5.1 and 4.9 become local 4.9 and 5.1. Taking them in plan
    // order would put 5.1 first, so the two values show that the order was reversed.
    ASSERT_TRUE(interlock.GetFaceExtents(fa, fb, fc, fd));
    // Local x runs against the axis from the last point (x = 10 - plan x);
    // the reversed order keeps the positions ascending.
    EXPECT_NEAR(fa, 10 - 5.1, 1e-9);
    EXPECT_NEAR(fd, 10 - 4.9, 1e-9);
}

// Records a writer's blocks as (tag, kind, id) references and plain fields.
class TRecordingBlockWriter : public TspBlockWriter
{
public:
    // References are kept apart from the plain fields, so each sequence can be compared by itself.
    std::vector<std::tuple<uint32_t, uint32_t, TspId>> References;
    test::TRecordingWriter Fields;
    void WriteReference(uint32_t tag, uint32_t kind, TspId id) override
    {
        References.emplace_back(tag, kind, id);
    }
    // The plain fields all go to one byte recorder, which keeps their order across the different
    // types.
    void WriteBoolean(uint32_t tag, bool v, int32_t x) override { Fields.WriteBoolean(tag, v, x); }
    void WriteInteger(uint32_t tag, int32_t v, int32_t x) override { Fields.WriteInteger(tag, v, x); }
    void WriteDouble(uint32_t tag, double v, int32_t x) override { Fields.WriteDouble(tag, v, x); }
};

TEST(geoInterlock2D, RecordGeoInterlock2D)
{
    TspFilerHierarchy hierarchy;
    RegisterGeoInterlockFilers(hierarchy);
    TWall a(0, 0, 10, 0, 0.3), b(5, -5, 5, 5, 0.2);
    TObject owner;
    // Unlike a wall, a bare TObject does not enter itself in the registry. It needs an id before
    // the interlock is written, and it has to be taken out again before the test ends.
    TspRefManager::Instance().Register(&owner);
    TgeoInterlock2D interlock(&owner, false);
    interlock.SetupInner(a.Shell, b.Shell, 0, 0.1, 0.2, 1e-6);

    TspObjectWriter* writer = hierarchy.FindWriterFor(&interlock);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer->Major(), 1);
    EXPECT_EQ(writer->Minor(), 1);
    TRecordingBlockWriter out;
    // The writer sends its output to whatever BlockWriter points at, so this has to be set before
    // Write.
    writer->BlockWriter = &out;
    writer->Write(&interlock);
    auto& registry = TspRefManager::Instance();
    // All three references share one tag. The kind tells them apart: 0x20000014 for the bearers,
    // in index order, and 0x20000015 for the owner.
    ASSERT_EQ(out.References.size(), 3u);
    EXPECT_EQ(out.References[0], std::make_tuple(0x10000000u, 0x20000014u, registry.GetId(&a)));
    EXPECT_EQ(out.References[1], std::make_tuple(0x10000000u, 0x20000014u, registry.GetId(&b)));
    EXPECT_EQ(out.References[2], std::make_tuple(0x10000000u, 0x20000015u, registry.GetId(&owner)));
    const TgeoStraightLine2D& s = *interlock.GetStartBoundaryLine();
    const TgeoStraightLine2D& e = *interlock.GetEndBoundaryLine();
    test::TBytes expected;
    // The order is Active, Mode and UserFlag, then for each boundary a flag that it exists
    // followed by its four coordinates, and finally the start and end widths.
    expected.Bool(true).Int(0).Bool(false).Bool(true).Dbl(s.P1.X).Dbl(s.P1.Y).Dbl(s.P2.X).Dbl(s.P2.Y);
    expected.Bool(true).Dbl(e.P1.X).Dbl(e.P1.Y).Dbl(e.P2.X).Dbl(e.P2.Y).Dbl(0.1).Dbl(0.2);
    EXPECT_EQ(out.Fields.Data, expected.Data);

    TspClassBlock classBlock(1, 0, 1);
    classBlock.Signature = "GEO_INTERLOCK2D";
    classBlock.SetVersion(1, 1);
    TspObjectReader* reader = hierarchy.FindReaderForClassBlock(classBlock);
    ASSERT_NE(reader, nullptr);
    auto created = reader->CreateInstance(classBlock);
    auto* read = dynamic_cast<TgeoInterlock2D*>(created.get());
    ASSERT_NE(read, nullptr);
    // A new instance starts with UserFlag set, so it stays true when no block 0x10000012 is read.
    EXPECT_TRUE(read->UserFlag);

    // Block 0x10000000 carries Active and Mode; UserFlag has a block of its own.
    auto main = test::MakeBlock(test::TBytes().Bool(false).Int(-1).Data, 0x10000000);
    ASSERT_TRUE(reader->ReadData(*main, read));
    EXPECT_FALSE(read->Active);
    EXPECT_EQ(read->Mode, -1);
    auto flag = test::MakeBlock(test::TBytes().Bool(false).Data, 0x10000012);
    ASSERT_TRUE(reader->ReadData(*flag, read));
    EXPECT_FALSE(read->UserFlag);

    // Minor 0: no EndWidth in the file, it equals StartWidth.
    test::TBytes v10;
    // No start line, then an end line from (5, -1) to (5, 1), then the single width. A boundary
    // that is absent takes up no coordinates.
    v10.Bool(false).Bool(true).Dbl(5).Dbl(-1).Dbl(5).Dbl(1).Dbl(0.25);
    auto old = test::MakeBlock(v10.Data, 0x10000003);
    old->SetVersion(1, 0);
    ASSERT_TRUE(reader->ReadData(*old, read));
    EXPECT_EQ(read->StartWidth, 0.25);
    EXPECT_EQ(read->EndWidth, 0.25);
    EXPECT_TRUE(read->IsStart());
    // Neither boundary is present, so the two widths follow the flags directly.
    auto current = test::MakeBlock(test::TBytes().Bool(false).Bool(false).Dbl(0.1).Dbl(0.3).Data, 0x10000003);
    current->SetVersion(1, 1);
    ASSERT_TRUE(reader->ReadData(*current, read));
    EXPECT_EQ(read->EndWidth, 0.3);
    auto unknown = test::MakeBlock(test::TBytes().Int(1).Data, 0x10000001);
    // A tag the reader does not know is refused by returning false.
    EXPECT_FALSE(reader->ReadData(*unknown, read));

    TspRefBlock bearers(1, 0x10000000, 1);
    bearers.Kind = 0x20000014;
    // The order of the ids decides the bearer index, so the divided wall comes before the partner.
    bearers.Ids.Append(registry.GetId(&a));
    bearers.Ids.Append(registry.GetId(&b));
    ASSERT_TRUE(reader->ReadReferences(bearers, read));
    EXPECT_EQ(read->Bearers[0], &a);
    EXPECT_EQ(read->Bearers[1], &b);
    TspRefBlock ownerBlock(1, 0x10000000, 1);
    ownerBlock.Kind = 0x20000015;
    ownerBlock.Ids.Append(registry.GetId(&owner));
    ASSERT_TRUE(reader->ReadReferences(ownerBlock, read));
    EXPECT_EQ(read->Owner, &owner);
    TspRefBlock wrong(1, 0x10000000, 1);
    wrong.Kind = 0x20000016;
    // An unknown kind is refused even though the tag is the right one.
    EXPECT_FALSE(reader->ReadReferences(wrong, read));
    registry.Unregister(&owner);

    // The list takes interlocks named by a reference block.
    TgeoInterlockList2D list;
    TspRefBlock items(1, 0x10000000, 1);
    items.Ids.Append(registry.GetId(read));
    items.Ids.Append(registry.GetId(&a)); // not an interlock: skipped
    ASSERT_TRUE(list.ReadFromReferences(items));
    ASSERT_EQ(list.Count(), 1);
    // The list holds the very object that created still owns. Without the release below it would
    // be deleted twice.
    EXPECT_EQ(list.GetInterlock(0), read);
    (void)created.release(); // owned by the list now
}

// A stored interlock width was taken as it stood: 1e6 moved the boundary, and
// the zone polygon with it, a thousand kilometres; no number made it no number.
TEST(geoInterlock2D, StoredWidthsBeyondTenMetresReadAsNone)
{
    TspFilerHierarchy hierarchy;
    RegisterGeoInterlockFilers(hierarchy);
    TspClassBlock classBlock(1, 0, 1);
    classBlock.Signature = "GEO_INTERLOCK2D";
    classBlock.SetVersion(1, 1);
    TspObjectReader* reader = hierarchy.FindReaderForClassBlock(classBlock);
    ASSERT_NE(reader, nullptr);
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        // The limit is inclusive in both directions: 10.0 and -10.0 are kept, 10.001 and -10.001
        // read as 0. A NaN compares false with any limit, so it needs a case of its own.
        double Stored, Read;
    } cases[] = {{std::numeric_limits<double>::quiet_NaN(), 0},
                 {inf, 0},
                 {-inf, 0},
                 {-1e300, 0},
                 {1e6, 0},
                 {10.001, 0},
                 {-10.001, 0},
                 {10.0, 10.0},
                 {-10.0, -10.0},
                 {0.125, 0.125}};
    for (const Case& c : cases)
        for (const int32_t minor : {0, 1})
            for (const bool atStart : {true, false})
            {
                SCOPED_TRACE(std::to_string(c.Stored) + " minor " + std::to_string(minor) +
                             (atStart ? " start" : " end"));
                if (minor == 0 && !atStart)
                    continue; // minor 0 stores one width for both
                auto created = reader->CreateInstance(classBlock);
                auto* read = dynamic_cast<TgeoInterlock2D*>(created.get());
                ASSERT_NE(read, nullptr);
                test::TBytes bytes;
                // Both boundaries are absent, so the widths come right after the two flags. The
                // width not under test gets a valid value, 0.1 at the start or 0.3 at the end.
                bytes.Bool(false).Bool(false).Dbl(atStart ? c.Stored : 0.1);
                if (minor > 0)
                    bytes.Dbl(atStart ? 0.3 : c.Stored);
                auto block = test::MakeBlock(bytes.Data, 0x10000003);
                block->SetVersion(1, minor);
                ASSERT_TRUE(reader->ReadData(*block, read));
                // A width that is rejected must leave its neighbour alone, so the valid one has to
                // come back unchanged.
                EXPECT_EQ(read->StartWidth, atStart ? c.Read : 0.1);
                // For minor 0 the end width repeats the start width, so a rejected value reads as
                // 0 in both.
                EXPECT_EQ(read->EndWidth, minor == 0 ? c.Read : atStart ? 0.3 : c.Read);
            }
}

TEST(geoInterlock2D, CoversCrossingAndWidthBands)
{
    TWall a(0, 0, 10, 0, 0.3), b(5, -5, 5, 5, 0.2), far(8, -5, 8, 5, 0.2);
    TgeoInterlock2D interlock(nullptr, true);
    interlock.SetupInner(a.Shell, b.Shell, 1, 0.1, 0.1, 1e-6);
    // The partner crosses inside the zone; the other wall, at x = 8, lies well outside it.
    EXPECT_TRUE(interlock.CoversCrossing(b.Shell, 1e-6));
    EXPECT_FALSE(interlock.CoversCrossing(far.Shell, 1e-6));
    TgeoIntervallList2D bands;
    interlock.AddWidthBands(bands, 1e-6);
    // One band per width, 4.8 to 4.9 and 5.1 to 5.2. The partner's own thickness between them
    // belongs to neither.
    ASSERT_EQ(bands.Count(), 2);
    EXPECT_NEAR(bands.GetItem(0)->GetWidth(), 0.1, 1e-9);
    EXPECT_NEAR(bands.GetItem(1)->Min, 5.1, 1e-9);
    // The partner's teeth fill exactly the gap between ours.
    TgeoIntervallList2D theirs;
    theirs.Add(bands.GetItem(0)->Max, bands.GetItem(1)->Min, 1e-6);
    EXPECT_TRUE(interlock.MatchesBands(b.Shell, bands, 1e-6, theirs));
    TgeoIntervallList2D clash;
    // From 4.85 to 5.0 the teeth overlap the first band by 0.05 and also stop short of the second
    // one at 5.1.
    clash.Add(4.85, 5.0, 1e-6);
    EXPECT_FALSE(interlock.MatchesBands(b.Shell, bands, 1e-6, clash));
}

} // namespace
} // namespace sy

namespace sy
{
namespace
{

TEST(geoInterlockFaces2D, BandsAndElevationParts)
{
    TWall a(0, 0, 10, 0, 0.3), b(5, -5, 5, 5, 0.2);
    TgeoInterlock2D interlock(nullptr, true);
    interlock.SetupInner(a.Shell, b.Shell, 1, 0.1, 0.2, 1e-6);
    TgeoInterlockFaces2D& faces = interlock.GetFaces();
    const TgeoPolygon2D* quad = faces.GetQuad(1e-6);
    ASSERT_NE(quad, nullptr);
    // The point tag names the face a vertex lies on, 0 for the left and 1 for the right.
    EXPECT_EQ(quad->GetPointTag(0), 0);
    EXPECT_EQ(quad->GetPointTag(1), 1);
    auto right = faces.GetRightFaceEdge(false);
    ASSERT_TRUE(right);
    EXPECT_NEAR(right->GetLength(), 0.2, 1e-9); // unwidened: the partner's thickness
    // Widened, the edge covers the thickness and both widths: 0.1 + 0.2 + 0.2 = 0.5.
    EXPECT_NEAR(faces.GetLeftFaceEdge(true)->GetLength(), 0.5, 1e-9);
    const TgeoPolygon2D* band = faces.GetBand(1e-6);
    ASSERT_NE(band, nullptr);
    TgeoBoundingBox2D box;
    box.IncludePolygon(*band);
    EXPECT_NEAR(box.GetWidth(), 0.5, 1e-9);
    EXPECT_EQ(faces.GetSlantStrips(1e-6)->GetCount(), 0); // square boundaries
    auto elevation = faces.GetElevationFull(1e-6);
    ASSERT_TRUE(elevation);
    EXPECT_NEAR(elevation->GetArea(), 0.5 * 2.5, 1e-9);

    // An oblique partner gives slant strips that the full band leaves out.
    TWall oblique(3, -3, 7, 3, 0.2);
    // This partner also crosses the axis at x = 5, but at a slant, so its boundaries meet the two
    // faces of the wall at different x.
    TgeoInterlock2D slanted(nullptr, true);
    slanted.SetupInner(a.Shell, oblique.Shell, 1, 0, 0, 1e-6);
    const TgeoPolyLoops2D* strips = slanted.GetFaces().GetSlantStrips(1e-6);
    ASSERT_EQ(strips->GetCount(), 2);
    // There is one strip per boundary, marked 2 or 3 at the first and 4 or 5 at the second. Either
    // mark of a pair is accepted.
    EXPECT_TRUE(strips->GetLoop(0)->Mark == 2 || strips->GetLoop(0)->Mark == 3);
    EXPECT_TRUE(strips->GetLoop(1)->Mark == 4 || strips->GetLoop(1)->Mark == 5);
    auto slants = slanted.GetFaces().GetElevationSlants(a.Shell, 1e-6);
    EXPECT_EQ(slants->GetCount(), 2);
}

// A wall a from (0, 0) to (10, 0), 0.3 thick, with its start or its end
// toothed into a partner 0.4 thick that runs from (x0, -5) to (x1, 5), the
// stored boundary widened by 0.05.
struct TJoinedEnd
{
    static constexpr double Width = 0.05;
    TJoinedEnd(bool atStart, double x0, double x1) : A(0, 0, 10, 0, 0.3), B(x0, -5, x1, 5, 0.4)
    {
        if (atStart)
            List.AddStartInterlock(A.Shell, B.Shell, false, Width, nullptr, true, 1e-6);
        else
            List.AddEndInterlock(A.Shell, B.Shell, false, Width, nullptr, true, 1e-6);
        // the elevation follows the joined shell
        auto elevation = TgeoPolygon2D::Create();
        // The length has to be read after the join, which moves the shell's end to the partner's
        // far face.
        elevation->SetRect(0, 0, A.Shell.GetLength(), 2.5);
        A.Shell.SetElevationOutline(*elevation);
    }
    // The constructor adds a single interlock, so index 0 is the one under test.
    TgeoInterlock2D& Interlock() { return *List.GetInterlock(0); }
    TgeoInterlockFaces2D& Faces() { return Interlock().GetFaces(); }
    // Members are destroyed in reverse order, so with the walls declared first the list goes
    // before the walls its interlocks refer to.
    TWall A, B;
    TgeoInterlockList2D List;
};

// The faces cache demanded both stored boundaries, so every start and end
// interlock (each corner joint makes them) threw from all of its entry points.
TEST(geoInterlockFaces2D, StartAndEndInterlocksCloseTheirZoneWithTheShellsEnd)
{
    struct Case
    {
        const char* Name;
        bool AtStart;
        double PartnerX0, PartnerX1;
        // where the zone meets the left face (y = 0.15): its side on the
        // partner's near face, unwidened and widened, and its far side
        double Near, NearWidened, Far;
        int Strips; // slant strips of the two closing lines
    };
    // The oblique partner x = y / 5 has its faces 0.2 * sqrt(1.04) off its
    // axis along x, and the widening moves its face 0.05 * sqrt(1.04).
    const double k = std::sqrt(1.04);
    // In the oblique case the partner's axis meets y = 0.15 at x = 0.15 / 5 = 0.03. With k about
    // 1.0198 the near face lies at 0.234, widened at 0.285, and the far face at -0.174.
    const Case cases[] = {
        {"start", true, 0, 0, 0.2, 0.25, -0.2, 0},
        {"end", false, 10, 10, 9.8, 9.75, 10.2, 0},
        {"oblique start", true, -1, 1, 0.03 + 0.2 * k, 0.03 + 0.25 * k, 0.03 - 0.2 * k, 2},
    };
    // Each entry point on a fresh cache: each one built the quadrilateral or
    // the strips itself.
    using TProbe = std::function<void(TJoinedEnd&)>;
    // Each probe takes the whole joint, so it can ask either the interlock or its faces and set up
    // its own arguments.
    const std::pair<const char*, TProbe> entries[] = {
        {"GetQuad", [](TJoinedEnd& j) { EXPECT_NE(j.Faces().GetQuad(1e-6), nullptr); }},
        {"CreateQuad", [](TJoinedEnd& j) { EXPECT_EQ(j.Faces().CreateQuad(1e-6)->GetCount(), 4); }},
        {"GetBand", [](TJoinedEnd& j) { EXPECT_NE(j.Faces().GetBand(1e-6), nullptr); }},
        {"GetSlantStrips", [](TJoinedEnd& j) { EXPECT_NE(j.Faces().GetSlantStrips(1e-6), nullptr); }},
        {"GetFullBand", [](TJoinedEnd& j) { EXPECT_NE(j.Faces().GetFullBand(1e-6), nullptr); }},
        {"GetLeftFaceEdge", [](TJoinedEnd& j) { EXPECT_TRUE(j.Faces().GetLeftFaceEdge(false)); }},
        {"GetRightFaceEdge", [](TJoinedEnd& j) { EXPECT_TRUE(j.Faces().GetRightFaceEdge(true)); }},
        {"GetHeightRange",
         [](TJoinedEnd& j)
         {
             double bottom = 0, top = 0;
             EXPECT_TRUE(j.Interlock().GetHeightRange(bottom, top));
         }},
        {"AddMitreLines",
         [](TJoinedEnd& j)
         {
             TgeoEdgeList2D mitres;
             j.Interlock().AddMitreLines(mitres, false);
             EXPECT_EQ(mitres.GetCount(), 1);
         }},
        {"ClipToHeights",
         [](TJoinedEnd& j)
         {
             auto loops = TgeoPolyLoops2D::Create();
             loops->AddLoop(TgeoPolygon2D::CreateRect(1, -1, 2, 5), 1e-6);
             EXPECT_TRUE(j.Faces().ClipToHeights(std::move(loops), 1e-6));
         }},
        {"GetElevationFull", [](TJoinedEnd& j) { EXPECT_TRUE(j.Faces().GetElevationFull(1e-6)); }},
        {"GetElevationSlants",
         [](TJoinedEnd& j) { EXPECT_TRUE(j.Faces().GetElevationSlants(j.A.Shell, 1e-6)); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        for (const auto& [name, probe] : entries)
        {
            SCOPED_TRACE(name);
            TJoinedEnd fresh(c.AtStart, c.PartnerX0, c.PartnerX1);
            // Confirms the kind first, so that a probe really runs on an interlock with one stored
            // boundary.
            ASSERT_TRUE(c.AtStart ? fresh.Interlock().IsStart() : fresh.Interlock().IsEnd());
            EXPECT_NO_THROW(probe(fresh));
        }

        TJoinedEnd joined(c.AtStart, c.PartnerX0, c.PartnerX1);
        TgeoInterlock2D& interlock = joined.Interlock();
        TgeoInterlockFaces2D& faces = joined.Faces();
        // Measures by bounding box, which does not depend on where a polygon starts or which way
        // it runs.
        auto span = [](const TgeoPolygon2D& p)
        {
            TgeoBoundingBox2D box;
            box.IncludePolygon(p);
            return box;
        };
        // the stored boundary widens, the shell's own end line stays
        auto spansOnLeftFace = [&](const TgeoPolygon2D& quad, double near, double far)
        {
            // Inside the lambda a failed ASSERT leaves just the lambda. It protects the vertex
            // accesses below, and the test then carries on.
            ASSERT_EQ(quad.GetCount(), 4);
            // vertices 0 and 3 on the left face (y = 0.15), 1 and 2 on the right
            EXPECT_EQ(quad.GetPointTag(0), 0);
            EXPECT_EQ(quad.GetPointTag(1), 1);
            EXPECT_EQ(quad.GetPointTag(2), 1);
            EXPECT_EQ(quad.GetPointTag(3), 0);
            EXPECT_NEAR(quad.Vertex(0).Y, 0.15, 1e-9);
            EXPECT_NEAR(quad.Vertex(3).Y, 0.15, 1e-9);
            EXPECT_NEAR(quad.Vertex(1).Y, -0.15, 1e-9);
            const TgeoPoint2D& onStart = quad.Vertex(0);
            const TgeoPoint2D& onEnd = quad.Vertex(3);
            // Vertex 0 is on the start side and vertex 3 on the end side. A start interlock has
            // the shell's own end at vertex 0 and the partner's near face at vertex 3; for an end
            // interlock they change places.
            EXPECT_NEAR(c.AtStart ? onEnd.X : onStart.X, near, 1e-9);
            EXPECT_NEAR(c.AtStart ? onStart.X : onEnd.X, far, 1e-9);
        };
        const TgeoPolygon2D* quad = faces.GetQuad(1e-6);
        ASSERT_NE(quad, nullptr);
        // GetQuad includes the width and CreateQuad does not: for the square start the near side
        // is at 0.25 and at 0.2, while the far side stays at -0.2 in both.
        spansOnLeftFace(*quad, c.NearWidened, c.Far);
        spansOnLeftFace(*faces.CreateQuad(1e-6), c.Near, c.Far);

        // For the square cases this is 0.4, the partner's thickness, and 0.45 once widened.
        EXPECT_NEAR(faces.GetLeftFaceEdge(false)->GetLength(), std::fabs(c.Far - c.Near), 1e-9);
        EXPECT_NEAR(faces.GetLeftFaceEdge(true)->GetLength(), std::fabs(c.Far - c.NearWidened), 1e-9);
        const TgeoPolygon2D& band = *faces.GetBand(1e-6);
        const TgeoPolygon2D& full = *faces.GetFullBand(1e-6);
        EXPECT_EQ(faces.GetSlantStrips(1e-6)->GetCount(), c.Strips);
        if (c.Strips == 0)
        {
            EXPECT_NEAR(faces.GetRightFaceEdge(false)->GetLength(), std::fabs(c.Far - c.Near), 1e-9);
            EXPECT_NEAR(span(band).GetWidth(), std::fabs(c.Far - c.NearWidened), 1e-9);
            // Without slant strips there is nothing to leave out, so the full band has the same
            // area as the band.
            EXPECT_NEAR(std::fabs(full.GetArea()), std::fabs(band.GetArea()), 1e-9);
            EXPECT_NEAR(std::fabs(faces.GetElevationFull(1e-6)->GetArea()),
                        std::fabs(c.Far - c.NearWidened) * 2.5, 1e-9);
        }
        else
        {
            // the slanted ends leave the full band narrower than the band
            EXPECT_FALSE(full.IsEmpty());
            // Each slanted closing line drifts 0.3 / 5 = 0.06 in x across the wall's thickness.
            // The full band loses that at both ends, 0.12 altogether, which exceeds the margin of
            // 0.1.
            EXPECT_LT(span(full).GetWidth(), span(band).GetWidth() - 0.1);
        }
        // Each strip in plan has its counterpart in elevation, so the counts agree, including 0
        // for a square partner.
        EXPECT_EQ(faces.GetElevationSlants(joined.A.Shell, 1e-6)->GetCount(), c.Strips);

        double bottom = 0, top = 0;
        ASSERT_TRUE(interlock.GetHeightRange(bottom, top));
        EXPECT_NEAR(bottom, 0, 1e-9);
        EXPECT_NEAR(top, 2.5, 1e-9);
        // only the stored boundary is a mitre line: the shell's end is cut
        // by its own end line
        TgeoEdgeList2D mitres;
        interlock.AddMitreLines(mitres, true);
        ASSERT_EQ(mitres.GetCount(), 1);
        auto* mitre = dynamic_cast<TgeoMiterLine2D*>(mitres.GetEdge(0));
        ASSERT_NE(mitre, nullptr);
        // The tag names the stored boundary: a start interlock stores the end boundary, tag 1, and
        // an end interlock the start boundary, tag 0.
        EXPECT_EQ(mitre->Tag, c.AtStart ? 1 : 0);
        EXPECT_NEAR(mitre->Lower, 0, 1e-9);
        EXPECT_NEAR(mitre->Upper, 2.5, 1e-9);
        // On a slanted line P1.X depends on how far out the line begins, so the position is
        // compared for the square partners alone.
        if (c.Strips == 0)
        {
            EXPECT_NEAR(mitre->P1.X, c.NearWidened, 1e-9);
        }
        // a tall loop is cut to the wall's heights
        auto tall = TgeoPolyLoops2D::Create();
        tall->AddLoop(TgeoPolygon2D::CreateRect(1, -1, 2, 5), 1e-6);
        // The loop is 1 wide and runs from y = -1 to 5; cut to 0 and 2.5 it keeps an area of 2.5.
        // ClipToHeights takes the loops over, so tall is not used afterwards.
        EXPECT_NEAR(std::fabs(faces.ClipToHeights(std::move(tall), 1e-6)->GetArea()), 1 * 2.5, 1e-9);
    }
}

} // namespace
} // namespace sy
