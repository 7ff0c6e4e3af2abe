/*
 * Exercises a polygon of whole-number points: editing the list, bounds, rotation and mirroring,
 * conversion to and from the floating-point geometry polygon, and its stored record. Most tests
 * create a polygon, change it and compare the complete point list. Record tests take two routes:
 * ReadBlock passes one block to the polygon's reader, while the stream test sends a full file
 * through reader, writer and a second reader. The update singletons are shared by the tests and
 * destroyed once at the end of the program's run.
 */
#include "Deprecated/wPolygons.h"
#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spReader.h"
#include "Persistence/spWriter.h"
#include "Root/wRoot.h"
#include "Utils/utlAssert.h"
#include "syBlockBytes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using namespace sy;
using namespace sy::test;

namespace
{
class PolygonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterRoot(Hierarchy);
        RegisterDeprecated(Hierarchy);
    }
    void TearDown() override { UnregisterRoot(); }

    // Reads one block of the polygon's own level into the polygon.
    bool ReadBlock(TwPolygon& polygon, uint32_t tag, const Bytes& data)
    {
        TPolygonReader reader;
        TspDataBlock block(1, tag, 3);
        block.WritableData().WriteBuffer(data.v.data(), static_cast<int64_t>(data.v.size()));
        // The position stands behind the written bytes; without going back, the reader would find
        // no count.
        block.Rewind();
        return reader.ReadData(block, &polygon);
    }
    // Gives a braced list its type, since a bare one cannot be an operand of EXPECT_EQ.
    std::vector<TwIntPoint> Pts(std::initializer_list<TwIntPoint> l) { return l; }

    TspFilerHierarchy Hierarchy;
};

// GoogleTest calls this TearDown once, after the last test, when no fixture needs the update
// singletons any more.
class TEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        TUpdateLocks::DestroySingleton();
        TUpdateManager::DestroySingleton();
    }
};
// Runs during static initialisation, before main starts the tests. GoogleTest takes ownership of
// the environment, so it must not be deleted here.
const ::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new TEnvironment);
} // namespace

TEST_F(PolygonTest, InsertingOnlyWithinZeroToCount)
{
    auto p = wCreate<TwPolygon>();
    p->AddPoint({1, 1});
    p->InsertPoint(1, {2, 2}); // at count: appends
    p->InsertPoint(0, {0, 0});
    p->InsertPoint(4, {9, 9}); // count + 1: nothing
    p->InsertPoint(-1, {9, 9});
    EXPECT_EQ(p->Points(), Pts({{0, 0}, {1, 1}, {2, 2}}));
    // Access is stricter than insertion: with three points the indexes 0 to 2 are valid, and
    // others raise an assertion instead of being ignored. Index 3 is thus fine for InsertPoint but
    // not for GetPoint.
    EXPECT_THROW(p->GetPoint(3), EAssertionFailed);
    EXPECT_THROW(p->SetPoint(-1, {}), EAssertionFailed);
    p->SetPoint(2, {5, 6});
    EXPECT_EQ(p->GetX(2), 5);
    EXPECT_EQ(p->GetY(2), 6);
}

TEST_F(PolygonTest, BoundsWithAndWithoutPoints)
{
    auto p = wCreate<TwPolygon>();
    TwIntRect r{};
    p->GetBounds(r);
    // With no points the start values of the search remain, an inverted rectangle whose left side
    // lies beyond its right one.
    EXPECT_EQ(r, (TwIntRect{2147483647, -2147483647, -2147483647, 2147483647}));
    p->AddPoint({10, -5});
    p->AddPoint({-3, 7});
    p->GetBounds(r);
    // The fields run smallest X, largest Y, largest X, smallest Y, so the larger Y counts as the
    // top.
    EXPECT_EQ(r, (TwIntRect{-3, 7, 10, -5}));
}

TEST_F(PolygonTest, RotationAndMirroringRoundPerCoordinate)
{
    auto p = wCreate<TwPolygon>();
    p->AddPoint({10, 0});
    // A quarter turn counter-clockwise. The cosine of M_PI / 2 is not exactly zero, and rounding
    // is what makes the result exactly (0, 10).
    p->Rotate({0, 0}, M_PI / 2);
    EXPECT_EQ(p->Points(), Pts({{0, 10}}));
    p->Reset();
    p->AddPoint({3, 4});
    p->MirrorAtLine({1, 1}, {1, 1}); // coinciding points: through that point
    // Mirrored through (1, 1): 2 * 1 - 3 = -1 and 2 * 1 - 4 = -2.
    EXPECT_EQ(p->Points(), Pts({{-1, -2}}));
    p->MirrorAtLine({0, 0}, {10, 0}); // the x axis
    EXPECT_EQ(p->Points(), Pts({{-1, 2}}));
}

TEST_F(PolygonTest, GeometryPolygonsInMetresAndBack)
{
    auto g = TgeoPolygon2D::Create();
    g->AddPoint(1, 0, 0); // halves go to the even neighbour: 0.5 gives 0
    g->AddPoint(3, 5, 0); // 1.5 and 2.5 give 2 and 2
    g->AddPoint(-3, 20000, 0);
    auto p = wCreate<TwPolygon>();
    // The factor is applied before rounding: -3 becomes -1.5 and then -2, 20000 becomes 10000.
    p->SetFromPolygon(*g, 0.5);
    EXPECT_EQ(p->Points(), Pts({{0, 0}, {2, 2}, {-2, 10000}}));
    p->Reset();
    p->AddPoint({0, 0});
    p->AddPoint({10000, 0});
    p->AddPoint({10000, 10000});
    std::unique_ptr<TgeoPolygon2D> back = p->GetPolygon();
    // The corner (10000, 10000) must come back as (1, 1), a division by 10000. It is searched
    // among the vertices, so neither the starting vertex nor a repeated closing vertex matters.
    ASSERT_GE(back->GetCount(), 3);
    bool found = false;
    for (int i = 0; i < back->GetCount(); ++i)
        found = found || (std::fabs(back->Vertex(i).X - 1) < 1e-9 && std::fabs(back->Vertex(i).Y - 1) < 1e-9);
    EXPECT_TRUE(found);
    auto copy = wCreate<TwPolygon>();
    copy->AssignFrom(p.get());
    EXPECT_EQ(copy->Points(), p->Points());
}

TEST_F(PolygonTest, RecordReadsItsPointsAndFailsOnShortOrDamagedBlocks)
{
    struct Case
    {
        const char* Name;
        uint32_t Tag;
        Bytes Data;
        bool Ok;
        std::vector<TwIntPoint> Points;
    };
    // In the case that ends inside a point, three points are announced but one and a half follow.
    // The whole one is kept, the lone 5 is dropped, and the other two stay (0, 0) although the
    // read fails.
    const std::vector<Case> cases{
        {"complete", kwPolyTag, Bytes().I32(2).I32(1).I32(2).I32(-3).I32(4), true, {{1, 2}, {-3, 4}}},
        {"empty", kwPolyTag, Bytes().I32(0), true, {}},
        {"ends inside a point",
         kwPolyTag,
         Bytes().I32(3).I32(1).I32(2).I32(5),
         false,
         {{1, 2}, {0, 0}, {0, 0}}},
        {"no count", kwPolyTag, Bytes(), false, {{7, 7}}},
        {"negative count", kwPolyTag, Bytes().I32(-1).I32(1).I32(2), false, {{7, 7}}},
        // regression: a huge count must not size the array beyond the payload
        {"huge count", kwPolyTag, Bytes().I32(INT32_MAX).I32(1).I32(2), false, {{7, 7}}},
        {"other tag", 0x10000001, Bytes().I32(0), false, {{7, 7}}},
    };
    for (const Case& c : cases)
    {
        auto p = wCreate<TwPolygon>();
        // This earlier point shows whether a failed read touched the polygon: it survives a bad
        // count or a foreign tag, and is gone once a usable count has been read.
        p->AddPoint({7, 7});
        EXPECT_EQ(ReadBlock(*p, c.Tag, c.Data), c.Ok) << c.Name;
        EXPECT_EQ(p->Points(), c.Points) << c.Name;
    }
}

TEST_F(PolygonTest, AStreamWithTheRecordReadsBackWhatTheWriterWrote)
{
    Bytes b;
    b.ClassBlock(5, 3, 1, 0, "wPoly");
    // The foil name sits at another level of the same object than the points, so this also checks
    // that both levels are read.
    b.DataBlock(5, 0x10000001, 2, 1, 0, Bytes().Str("Umriss"));
    b.DataBlock(5, kwPolyTag, 3, 1, 0, Bytes().I32(2).I32(10).I32(20).I32(30).I32(40));
    b.RootList({5});
    TspReader reader(StreamOf(b), "test", &Hierarchy);
    reader.Read();
    std::unique_ptr<TwPolygon> read;
    for (TObject* o : reader.CreatedObjects())
        if (auto* p = dynamic_cast<TwPolygon*>(o))
            read.reset(p);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Points(), Pts({{10, 20}, {30, 40}}));
    EXPECT_EQ(read->FoilName(), "Umriss");
    // Polygons that came from a reader have their time stamp unlocked before they are freed, here
    // and at the end for the second one.
    read->GetTimeStamp().Unlock();

    TspMemoryStream out;
    {
        TspStreamWriter writer(out, &Hierarchy);
        writer.WriteObject(read.get());
        writer.Flush();
    }
    Bytes copy;
    copy.v.resize(static_cast<size_t>(out.GetSize()));
    // Writing left the position at the end; reading the bytes back has to start at 0.
    out.SetPosition(0);
    out.ReadBuffer(copy.v.data(), static_cast<int64_t>(copy.v.size()));
    TspReader again(StreamOf(copy), "copy", &Hierarchy);
    again.Read();
    std::unique_ptr<TwPolygon> second;
    for (TObject* o : again.CreatedObjects())
        if (auto* p = dynamic_cast<TwPolygon*>(o))
            second.reset(p);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Points(), read->Points());
    second->GetTimeStamp().Unlock();
}

TEST_F(PolygonTest, ChangingPointsNotifiesNobody)
{
    auto p = wCreate<TwPolygon>();
    p->BeginChange(0);
    p->AddPoint({1, 1});
    p->EndChange(); // silent Changed: nothing to observe, nothing fails
    EXPECT_EQ(p->GetCount(), 1);
}
