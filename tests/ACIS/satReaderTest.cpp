/*
 * Tests the reading of ACIS text: tokens become records, records become entities, and pointers
 * become links held by counted handles. Most tests pass a few records to Read and then fetch
 * entities by index. In the texts "$n" means the record at position n, counted from 0, and "$-1"
 * means none. An incomplete entity makes the read answer false but stays in its slot, so the tests
 * can look at what was filled in.
 */
#include "Geometry3D/ACIS/satFiles.h"
#include "Utils/utlAssert.h"
#include "Utils/utlFormatSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace sy;

namespace
{

// Three lines, ended by a line break so that the first record starts on a line of its own. The
// leading 700 is the version that CompleteSingleFaceBody expects.
const char* const kHeader = "700 0 1 0\n@7 unknown 14 ACIS 7.0 NT\n1 9.9999999999999995e-007 1e-010\n";

// Registers the entity kinds before each test and unregisters them after it. fFile is a member and
// is destroyed only after TearDown, so its entities outlive the registration.
class SatTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterSatEntities(); }
    void TearDown() override { UnregisterSatEntities(); }

    // Reads records (without header) into fFile; returns the read's answer.
    bool Read(const std::string& records) { return fFile.ReadFromText(kHeader + records); }
    // Null for an empty slot as well as for an entity of another kind, so the tests check the
    // pointer before they use it.
    template <class T> T* Entity(int index) const { return dynamic_cast<T*>(fFile.Entities.Get(index)); }

    TsatFile fFile;
};

// Scanner positioned on the first token of text.
struct TRecordScan
{
    // Scanner keeps a pointer to Source, so an object of this type must stay where it was made: a
    // copy's scanner would still read from the original.
    TutlStringCharSource Source;
    TutlScanner Scanner;
    explicit TRecordScan(const std::string& text) : Source(text)
    {
        Scanner.Syntax = SatScannerSyntax();
        Scanner.Source = &Source;
        // ReadFrom starts at the current token, so the first one has to be loaded here.
        ScannerNextToken(Scanner);
    }
};

std::vector<std::string> DumpOf(const TsatRecord& record)
{
    std::vector<std::string> lines;
    record.Dump(lines);
    return lines;
}

} // namespace

TEST(SatRecord, ReadsPointersNumbersAndWordsUpToTheHash)
{
    // Fixes the number format for this test, so that 1.5 is dumped as "1.50000000" whatever
    // settings were in force before.
    TFormatSettingsScope english(TFormatSettings::English());
    TRecordScan scan("$ -1 $ 3 1.5 forward # next");
    TsatRecord record;
    EXPECT_TRUE(record.ReadFrom(scan.Scanner));
    // "$ -1" and "$ 3" each become one pointer item despite the blank, which makes four items with
    // the number and the word.
    ASSERT_EQ(record.Count(), 4);
    ASSERT_TRUE(record.GetItem(0)->IsPointer());
    EXPECT_EQ(record.GetItem(0)->AsPointer()->Index, -1);
    ASSERT_TRUE(record.GetItem(1)->IsPointer());
    EXPECT_EQ(record.GetItem(1)->AsPointer()->Index, 3);
    ASSERT_TRUE(record.GetItem(2)->IsDouble());
    EXPECT_EQ(record.GetItem(2)->AsDouble()->Value, 1.5);
    ASSERT_TRUE(record.GetItem(3)->IsString());
    EXPECT_EQ(record.GetItem(3)->AsString()->Text, "forward");
    // Asking an item for a kind it doesn't have gives null.
    EXPECT_EQ(record.GetItem(3)->AsPointer(), nullptr);
    // The terminating "#" is left as the current token.
    EXPECT_EQ(scan.Scanner.Kind, TutlTokenKind::Separator);
    EXPECT_EQ(scan.Scanner.Token, "#");

    // The mark shows up as the star in the dump. Index -1 is dumped as nil, while 3 stays "?"
    // because nothing has resolved it.
    record.GetItem(1)->MarkUsed();
    const std::vector<std::string> expected = {"    POINTER $-1 (-. -> nil)", "  * POINTER $3 (-. -> ?)",
                                               "    DOUBLE 1.50000000 (?)", "    STRING forward"};
    EXPECT_EQ(DumpOf(record), expected);
}

TEST(SatRecord, DollarWithoutIntegerAddsNothingAndKeepsTheHash)
{
    // Regression: a "$" right before "#" must not carry the read past the
    // end of its record.
    TRecordScan scan("$ # 7 #");
    TsatRecord record;
    // The "$" looks for an integer and meets "#" instead. If it consumed that token, the 7 of the
    // next record would end up in this one.
    record.ReadFrom(scan.Scanner);
    EXPECT_EQ(record.Count(), 0);
    EXPECT_EQ(scan.Scanner.Token, "#");

    // The word and the float after a "$" are dropped, not read as items.
    TRecordScan scan2("$ x $ 1.5 2 #");
    record.ReadFrom(scan2.Scanner);
    // "$ x" and "$ 1.5" are dropped as pairs, so only the 2 remains, and it is kept as a double.
    ASSERT_EQ(record.Count(), 1);
    ASSERT_TRUE(record.GetItem(0)->IsDouble());
    EXPECT_EQ(record.GetItem(0)->AsDouble()->Value, 2);
    EXPECT_EQ(scan2.Scanner.Token, "#");
}

TEST_F(SatTest, RegistryListsTheElevenKindsInOrder)
{
    const std::vector<std::string> expected = {"body",  "lump",           "shell",        "face",
                                               "loop",  "coedge",         "edge",         "vertex",
                                               "point", "straight-curve", "plane-surface"};
    TsatEntityClasses& r = TsatEntityClasses::Instance();
    ASSERT_EQ(r.Count(), 11);
    for (int i = 0; i < 11; ++i)
    {
        EXPECT_EQ(r.Get(i).TypeName(), expected[static_cast<size_t>(i)]);
        EXPECT_EQ(r.Get(i).Create(i)->GetTypeName(), expected[static_cast<size_t>(i)]);
    }
    // An unregistered kind is answered with null; DamagedTextIsRefused shows that such a record
    // still keeps its slot.
    EXPECT_EQ(r.FindByTypeName("cone-surface"), nullptr);
}

TEST_F(SatTest, PointTakesTheLastThreeNumbers)
{
    // Item 0 is the pointer and items 1 to 4 are the numbers. Counted from the end, 2, 3 and 4
    // become x, y and z, and the 1 is left over.
    EXPECT_TRUE(Read("point $-1 1 2 3 4 #\n"));
    TsatPoint* p = Entity<TsatPoint>(0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Position->X, 2);
    EXPECT_EQ(p->Position->Y, 3);
    EXPECT_EQ(p->Position->Z, 4);
    EXPECT_FALSE(p->Record->GetItem(1)->Used); // the 1 was not interpreted
    EXPECT_EQ(p->Record->GetItem(2)->AsDouble()->Label, "x");
    EXPECT_EQ(p->Record->GetItem(4)->AsDouble()->Label, "z");

    // Two numbers are too few, so neither is taken and the read fails. The entity is fetched again
    // because the new read has replaced the one p pointed to.
    EXPECT_FALSE(Read("point $-1 5 6 #\n"));
    p = Entity<TsatPoint>(0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Position->X, 0); // stays where it was
}

TEST_F(SatTest, StraightCurveTakesTheFirstSixOfTheTrailingNumbers)
{
    // Seven numbers follow the pointer: 9 1 2 become the origin and 3 0 0 the direction. The last
    // 1 has no name left, so it is marked as used but labelled "?".
    EXPECT_TRUE(Read("straight-curve $-1 9 1 2 3 0 0 1 #\n"));
    TsatCurve* c = Entity<TsatCurve>(0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Origin->X, 9);
    EXPECT_EQ(c->Origin->Y, 1);
    EXPECT_EQ(c->Origin->Z, 2);
    EXPECT_EQ(c->Direction->X, 3);
    EXPECT_EQ(c->Direction->Y, 0);
    EXPECT_EQ(c->Direction->Z, 0);
    EXPECT_TRUE(c->Record->GetItem(7)->Used); // all seven were collected
    EXPECT_EQ(c->Record->GetItem(7)->AsDouble()->Label, "?");
    EXPECT_EQ(c->Record->GetItem(1)->AsDouble()->Label, "Start.x");

    // The run of numbers must reach the end of the record. With the F behind it nothing is
    // collected, so even item 1 stays unmarked.
    EXPECT_FALSE(Read("straight-curve $-1 1 2 3 0 0 1 F #\n"));
    c = Entity<TsatCurve>(0);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->Record->GetItem(1)->Used);
    EXPECT_EQ(c->Direction->X, 0);
}

TEST_F(SatTest, PlaneSurfaceSkipsTrailingWordsAndReadsSense)
{
    // Items 1 to 9 are center, normal and direction, item 10 is the sense. "reversed" gives Sense
    // false, and the "I" after it is passed over without a mark.
    EXPECT_TRUE(Read("plane-surface $-1 1 2 3 0 0 1 1 0 0 reversed I #\n"));
    TsatSurface* s = Entity<TsatSurface>(0);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->Sense);
    EXPECT_EQ(s->Center->X, 1);
    EXPECT_EQ(s->Center->Z, 3);
    EXPECT_EQ(s->Normal->Z, 1);
    EXPECT_EQ(s->Direction->X, 1);
    EXPECT_TRUE(s->Record->GetItem(10)->Used);  // "reversed"
    EXPECT_FALSE(s->Record->GetItem(11)->Used); // "I"
    EXPECT_EQ(s->Record->GetItem(9)->AsDouble()->Label, "Direction.z");

    // Only eight numbers instead of nine, so the read fails, yet the sense is still taken from the
    // word.
    EXPECT_FALSE(Read("plane-surface $-1 0 0 0 0 0 1 1 0 forward #\n"));
    s = Entity<TsatSurface>(0);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->Sense);
}

TEST_F(SatTest, EdgeNeedsExactlyTwoVertices)
{
    // These records follow the edge at index 0, so the vertices get the indices 1 to 3 and the
    // point gets 4.
    const std::string vertices = "vertex $-1 $4 #\nvertex $-1 $4 #\nvertex $-1 $4 #\npoint $-1 0 0 0 #\n";
    // With three vertex pointers neither start nor end is set, instead of the first two being
    // taken. All three are still marked as used, but there are only two names to label them with.
    EXPECT_FALSE(Read("edge $-1 $1 $2 $3 $-1 forward #\n" + vertices));
    TsatEdge* e = Entity<TsatEdge>(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetStart(), nullptr);
    EXPECT_EQ(e->GetEnd(), nullptr);
    EXPECT_FALSE(e->IsComplete());
    EXPECT_TRUE(e->Sense);
    EXPECT_EQ(e->Record->GetItem(3)->AsPointer()->Label, ""); // beyond the names given
    EXPECT_TRUE(e->Record->GetItem(3)->Used);

    // The read succeeds although no vertex here points to an edge, so that link is optional.
    EXPECT_TRUE(Read("edge $-1 $1 $2 reversed #\n" + vertices));
    e = Entity<TsatEdge>(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetStart(), Entity<TsatVertex>(1));
    EXPECT_EQ(e->GetEnd(), Entity<TsatVertex>(2));
    EXPECT_FALSE(e->Sense);
    EXPECT_EQ(Entity<TsatVertex>(1)->GetPoint(), Entity<TsatPoint>(4));
    EXPECT_EQ(Entity<TsatVertex>(1)->GetEdge(), nullptr); // its pointer is the point
}

TEST_F(SatTest, CoedgeWithOneCoedgePointerSetsNextOnly)
{
    // Pointers are sorted by the kind of entity they lead to, not by position: in record 0 "$1"
    // leads to a coedge and becomes next, "$2" leads to the edge. Record 1 has no coedge pointer
    // at all and is still accepted.
    EXPECT_TRUE(Read("coedge $-1 $1 $2 forward #\ncoedge $-1 $-1 $2 #\nedge $-1 $3 $3 #\nvertex $-1 $4 #\n"
                     "point $-1 0 0 0 #\n"));
    TsatCoedge* c = Entity<TsatCoedge>(0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetNext(), Entity<TsatCoedge>(1));
    EXPECT_EQ(c->GetPrevious(), nullptr);
    EXPECT_EQ(c->GetPartner(), nullptr);
    EXPECT_EQ(c->GetEdge(), Entity<TsatEdge>(2));
    EXPECT_TRUE(c->Sense);
    EXPECT_EQ(c->Record->GetItem(1)->AsPointer()->Label, ".next");
    EXPECT_EQ(c->Record->GetItem(1)->AsPointer()->Target, "coedge");
    // Both of the edge's vertex pointers go to the same vertex.
    EXPECT_EQ(Entity<TsatEdge>(2)->GetStart(), Entity<TsatEdge>(2)->GetEnd());
}

TEST_F(SatTest, FaceWhoseSurfacePointerIsACurveIsIncomplete)
{
    // Item 5 of the face is "$2", which leads to the straight curve, so it doesn't count as a
    // surface.
    EXPECT_FALSE(Read("face $-1 $-1 $1 $-1 $-1 $2 forward single #\nloop $-1 $-1 $3 $0 #\n"
                      "straight-curve $-1 0 0 0 1 0 0 #\ncoedge $-1 $-1 $-1 $-1 #\n"));
    TsatFace* f = Entity<TsatFace>(0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetLoop(), Entity<TsatLoop>(1));
    EXPECT_EQ(f->GetSurface(), nullptr);
    // The read's false answer doesn't tell which record caused it, so the face itself is asked.
    EXPECT_FALSE(f->IsComplete());
    EXPECT_TRUE(f->Sense);
    EXPECT_TRUE(f->SingleSided);
    EXPECT_FALSE(f->Record->GetItem(5)->Used); // the curve pointer stays unmarked
    EXPECT_EQ(Entity<TsatLoop>(1)->GetFace(), f);
}

TEST_F(SatTest, DumpOfAResolvedBody)
{
    TFormatSettingsScope english(TFormatSettings::English());
    // The body's only pointer is its first item, and it is matched to the lump all the same. The
    // lump is incomplete, yet the links in both directions are set.
    EXPECT_FALSE(Read("body $1 #\nlump $-1 $0 #\n")); // the lump has no shell
    std::vector<std::string> lines;
    Entity<TsatBody>(0)->Dump(lines);
    const std::vector<std::string> expected = {"0: ENTITY: body", "  * POINTER $1 (.lump -> lump)", "END"};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(Entity<TsatLump>(1)->GetBody(), Entity<TsatBody>(0));
}

TEST_F(SatTest, CompleteSingleFaceBody)
{
    // A square face on the plane z = 0 with four edges.
    const std::string records = "body $-1 $1 $-1 $-1 #\n"                                   // 0
                                "lump $-1 $-1 $2 $0 #\n"                                    // 1
                                "shell $-1 $-1 $-1 $3 $-1 $1 #\n"                           // 2
                                "face $-1 $-1 $4 $2 $-1 $5 forward single #\n"              // 3
                                "loop $-1 $-1 $6 $3 #\n"                                    // 4
                                "plane-surface $-1 0 0 0 0 0 1 1 0 0 forward_v I I I I #\n" // 5
                                "coedge $-1 $7 $9 $-1 $10 forward $4 $-1 #\n"               // 6
                                "coedge $-1 $8 $6 $-1 $11 forward $4 $-1 #\n"               // 7
                                "coedge $-1 $9 $7 $-1 $12 forward $4 $-1 #\n"               // 8
                                "coedge $-1 $6 $8 $-1 $13 forward $4 $-1 #\n"               // 9
                                "edge $-1 $14 $15 $6 $18 forward #\n"                       // 10
                                "edge $-1 $15 $16 $7 $18 forward #\n"                       // 11
                                "edge $-1 $16 $17 $8 $18 forward #\n"                       // 12
                                "edge $-1 $17 $14 $9 $18 forward #\n"                       // 13
                                "vertex $-1 $10 $19 #\n"                                    // 14
                                "vertex $-1 $11 $20 #\n"                                    // 15
                                "vertex $-1 $12 $21 #\n"                                    // 16
                                "vertex $-1 $13 $22 #\n"                                    // 17
                                "straight-curve $-1 0 0 0 1 0 0 #\n"                        // 18
                                "point $-1 0 0 0 #\n"                                       // 19
                                "point $-1 1 0 0 #\n"                                       // 20
                                "point $-1 1 1 0 #\n"                                       // 21
                                "point $-1 0 1 0 #\n"                                       // 22
                                "End-of-ACIS-data\n";
    // Must stop the test on failure, because the chained getters below are used without null
    // checks.
    ASSERT_TRUE(Read(records));
    EXPECT_EQ(fFile.Version, 700);
    TsatBody* body = Entity<TsatBody>(0);
    ASSERT_NE(body, nullptr);
    TsatFace* face = body->GetLump()->GetShell()->GetFace();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetShell(), Entity<TsatShell>(2));
    EXPECT_EQ(face->GetSurface()->Normal->Z, 1);
    // Walk the loop: four coedges, back at the start.
    TsatCoedge* first = face->GetLoop()->GetCoedge();
    TsatCoedge* c = first;
    std::vector<double> xs;
    for (int i = 0; i < 4; ++i)
    {
        // Coedge 6 leads through edge 10 and vertex 14 to point 19 with X 0. Coedges 7, 8 and 9
        // reach the points 20, 21 and 22 with X 1, 1 and 0. The fixed count of four ends the walk
        // even if the next links don't close.
        xs.push_back(c->GetEdge()->GetStart()->GetPoint()->Position->X);
        EXPECT_EQ(c->GetLoop(), face->GetLoop());
        c = c->GetNext();
    }
    EXPECT_EQ(c, first);
    EXPECT_EQ(xs, (std::vector<double>{0, 1, 1, 0}));
    // Record 6 has two coedge pointers, "$7" and "$9": the first is next, the second previous.
    EXPECT_EQ(first->GetPrevious(), Entity<TsatCoedge>(9));
}

TEST_F(SatTest, DamagedTextIsRefused)
{
    struct TCase
    {
        const char* Name;
        std::string Text;
    };
    const std::string point = "point $-1 1 2 3 #\n";
    // The first three cases break the header, the next four break where a record starts or ends,
    // and the last is well formed but lacks its numbers. In the case with "-3" an intact point
    // comes first, so one good record doesn't save the read.
    const TCase cases[] = {
        {"empty", ""},
        {"header only two lines", "700 0 1 0\n@7 unknown\n"},
        {"version not a number", "abc 0 1 0\nx\ny\n" + point},
        {"record cut off", std::string(kHeader) + "point $-1 1 2 3"},
        {"record starts with a separator", std::string(kHeader) + "# point $-1 1 2 3 #\n"},
        {"record starts with a number", std::string(kHeader) + "-1 2.5 point #\n"},
        {"sequence number then nothing", std::string(kHeader) + point + "-3"},
        {"point without numbers", std::string(kHeader) + "point $-1 #\n"},
    };
    for (const TCase& c : cases)
    {
        // A new file for each case, so nothing left from the case before can influence the answer.
        TsatFile file;
        EXPECT_FALSE(file.ReadFromText(c.Text)) << c.Name;
    }
    // The same records intact read fine, with or without sequence numbers
    // and with records of unknown kinds keeping their slot.
    TsatFile file;
    // "-0" and "-1" in front of the records are sequence numbers, not items. The unknown record
    // leaves a null entry at 0, so the point keeps index 1 and pointers by position would still
    // fit.
    EXPECT_TRUE(file.ReadFromText(std::string(kHeader) + "-0 color-adesk-attrib $-1 $-1 1 #\n-1 " + point));
    EXPECT_EQ(file.Entities.Count(), 2);
    EXPECT_EQ(file.Entities.Get(0), nullptr);
    EXPECT_NE(dynamic_cast<TsatPoint*>(file.Entities.Get(1)), nullptr);
}

TEST(SatReferences, HandlesOutliveTheirEntity)
{
    auto vertex = std::make_unique<TsatVertex>(0);
    auto point = std::make_unique<TsatPoint>(1);
    // GetReference adds a count for its caller and Reset takes that count over, which is why it
    // stands at 1 below and not at 2.
    vertex->Point.Reset(point->GetReference());
    TsatReference* handle = point->OwnReference;
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->Count, 1);
    EXPECT_EQ(point->GetReference(), handle); // one handle per entity
    EXPECT_EQ(handle->Count, 2);
    // Gives back the count added by the GetReference call inside the check above, leaving only the
    // vertex's.
    handle->Release();
    EXPECT_EQ(vertex->GetPoint(), point.get());

    // The entity goes first. The vertex's count keeps the handle alive, and its Entity is cleared,
    // so GetPoint answers null instead of a dangling pointer. The raw handle may be read only
    // until the vertex is gone.
    point.reset();
    EXPECT_EQ(handle->Entity, nullptr);
    EXPECT_EQ(vertex->GetPoint(), nullptr);
    EXPECT_FALSE(vertex->IsComplete());
    vertex.reset(); // releases the last count; the sanitizer checks the handle is freed once
}

TEST(SatReferences, ReleasingTheLastCountMakesTheEntityForgetItsHandle)
{
    TsatPoint point(0);
    {
        // Both additions share the point's one handle. The end of this block destroys the list and
        // releases both counts while the point lives on, so the freed handle must also be cleared
        // from OwnReference.
        TsatReferenceList list;
        list.Add(point);
        list.Add(point);
        EXPECT_EQ(list.Count(), 2);
        EXPECT_EQ(list.First(), list.Last());
        EXPECT_EQ(point.OwnReference->Count, 2);
    }
    EXPECT_EQ(point.OwnReference, nullptr);

    // An entity that refers to itself releases its own handle safely.
    auto face = std::make_unique<TsatFace>(0);
    // The count belongs to the handle, not to the face, so this loop doesn't keep the face alive.
    // Its last count is released while the face itself is being destroyed.
    face->Next.Reset(face->GetReference());
    EXPECT_EQ(face->GetNext(), face.get());
    face.reset();
}

// Destroying the registry behind its release's back is reported with the
// class name. Run in a fresh process, which ends without static destructors.
TEST(SatSingletonDeathTest, DestroyingTheRegistryOutsideItsReleaseIsReported)
{
    // In this style the child process runs the test binary anew up to this test, instead of
    // continuing from a fork of the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto destroyOutsideTheRelease = []
    {
        std::vector<std::string> texts;
        SetAssertionReportHandler([&](const EAssertionFailed& e) { texts.push_back(e.Text()); });
        // Deletes the registry while Instance() still knows it, which is what its destructor has
        // to report.
        std::unique_ptr<TsatEntityClasses>(&TsatEntityClasses::Instance()).reset();
        return texts == std::vector<std::string>{"TsatEntityClasses is singleton"};
    };
    // A child's test results don't reach the parent, so the comparison travels as the exit code: 0
    // if exactly this one text was reported, 1 otherwise.
    EXPECT_EXIT(std::_Exit(destroyOutsideTheRelease() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}
