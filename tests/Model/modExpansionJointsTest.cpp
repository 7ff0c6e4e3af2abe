/*
 * Checks the expansion joint as a model object: gap geometry, spatial entries, moving and
 * mirroring, and reading and writing its records. The geometry tests build sections directly. The
 * reading tests assemble a record byte by byte with EmitSection and Record, pass it through Read
 * and inspect the joint that comes out. The section data has several historic layouts, so these
 * helpers leave the parts that differ to each test.
 */
#include "Model/modExpansionJoints.h"
#include "Root/wSpatial.h"
#include "modTestSupport.h"

namespace sy::test
{
namespace
{

class ExpansionJointTest : public ModelTest
{
protected:
    static std::unique_ptr<TmodJointSection> Section(double x, double y1, double y2, double side, bool hidden = false)
    {
        auto s = std::make_unique<TmodJointSection>(0, x, y1, x, y2);
        s->SetSide(side);
        s->Hidden = hidden;
        return s;
    }
    // Section data: P1, P2, hidden, side, joined.
    static void EmitSection(Bytes& b, double x, double y1, double y2, double side)
    {
        b.F64(x).F64(y1).F64(x).F64(y2).U8(0).F64(side).U8(0);
    }
    // Wraps section data into a whole joint record. The id 95 ties the class block to its two data
    // blocks, and the minor version must be the same in all three. The first data block fixes the
    // gap width at 0.01, the second holds the sections.
    static Bytes Record(int minor, const Bytes& sections)
    {
        Bytes b;
        b.ClassBlock(95, 3, 1, minor, "MOD_EXPANSION_JOINT");
        b.DataBlock(95, 0x10000000, 3, 1, minor, Bytes().F64(0.01).Str("Standard").U8(0).U8(1));
        b.DataBlock(95, 0x10000003, 3, 1, minor, sections);
        return b;
    }
};

TEST_F(ExpansionJointTest, GapRectanglesBySide)
{
    struct Case
    {
        double Side, Left, Right;
    };
    // The side decides where the gap lies relative to x = 1: wholly left for -1, centred for 0,
    // wholly right for 1. Only the sign counts, so -7 gives the same rectangle as -1.
    const Case cases[] = {{-1, 0.98, 1.0}, {0, 0.99, 1.01}, {1, 1.0, 1.02}, {-7, 0.98, 1.0}};
    for (const Case& c : cases)
    {
        auto s = Section(1.0, 0, 2, c.Side);
        EXPECT_NEAR(s->GapLeft(0.02), c.Left, 1e-12);
        EXPECT_NEAR(s->GapRight(0.02), c.Right, 1e-12);
    }
    auto s = Section(1.0, 0, 2, -1);
    // Mirroring at x = 3 takes x to 2 * 3 - 1 = 5 and swaps the side, so the gap stays on the same
    // physical side of the joint.
    s->MirrorAtLine(3, 0, 3, 1);
    EXPECT_EQ(s->GetSideSign(), 1);
    EXPECT_EQ(s->P1.X, 5.0);
}

TEST_F(ExpansionJointTest, SpatialEntriesLinesWithoutGapRectanglesWithOne)
{
    // The wall takes over the joint, so the raw pointer j stays usable as long as the wall lives.
    auto wall = wCreate<TWall>();
    auto joint = wCreate<TmodExpansionJoint>();
    joint->AddSection(Section(1, 0, 1, 0));
    joint->AddSection(Section(1, 1, 2, 0, true));
    joint->AddSection(Section(1.5, 2, 3, 1));
    TmodExpansionJoint* j = joint.get();
    wall->GetChildren().Add(joint.release());
    j->SetOwner(wall.get());
    TwSpatialObjectList lines;
    j->AddSpatialEntries(lines, wall.get());
    // Of three sections the hidden one makes no entry, in either form.
    EXPECT_EQ(lines.GetCount(), 2);
    for (int i = 0; i < lines.GetCount(); ++i)
        EXPECT_NE(dynamic_cast<TwSpatialLinearEntry*>(lines.GetItem(i)), nullptr);
    j->GapWidth = 0.02;
    TwSpatialObjectList boxes;
    j->AddSpatialEntries(boxes, wall.get());
    EXPECT_EQ(boxes.GetCount(), 2);
    for (int i = 0; i < boxes.GetCount(); ++i)
        EXPECT_NE(dynamic_cast<TwSpatialPolygonEntry*>(boxes.GetItem(i)), nullptr);
    EXPECT_EQ(j->GetAnchorPolygon()->GetCount(), 1);
}

TEST_F(ExpansionJointTest, MovesOnlyAlongTheWallAndMirrorsOnlyAtVerticals)
{
    auto joint = wCreate<TmodExpansionJoint>();
    joint->AddSection(Section(1, 0, 2, -1));
    // The vertical part of a move is dropped: x goes from 1 to 1.5 and y stays 0.
    joint->Move(0.5, 2.0);
    EXPECT_EQ(joint->GetSection(0)->P1.X, 1.5);
    EXPECT_EQ(joint->GetSection(0)->P1.Y, 0.0);
    // A shift of 1e-7 is too small to count. The exact comparison shows that x isn't touched at
    // all.
    joint->Move(1e-7, 3.0);
    EXPECT_EQ(joint->GetSection(0)->P1.X, 1.5);
    // A diagonal mirror line would tilt the section, so the call changes nothing. The vertical
    // line at x = 2 is accepted: 2 * 2 - 1.5 = 2.5, and the side turns from -1 to 1.
    joint->Mirror(TgeoLine2D(0, 0, 0, 1, 1));
    EXPECT_EQ(joint->GetSection(0)->P1.X, 1.5);
    joint->Mirror(TgeoLine2D(0, 2, 0, 2, 1));
    EXPECT_EQ(joint->GetSection(0)->P1.X, 2.5);
    EXPECT_EQ(joint->GetSection(0)->GetSideSign(), 1);
}

// Two layouts share minor 1, so the version alone can't tell them apart; the data has to.
TEST_F(ExpansionJointTest, ThreeLayoutsForOldMinors)
{
    // Minor 1, a kind after each section: the first layout.
    Bytes kinds;
    kinds.I32(2);
    EmitSection(kinds, 1, 0, 1, -1);
    kinds.I32(4);
    EmitSection(kinds, 2, 0, 1, 1);
    kinds.I32(5);
    // Minor 1, kind and parameter after each section: the second layout.
    Bytes pairs;
    pairs.I32(1);
    EmitSection(pairs, 1, 0, 1, 0);
    pairs.I32(6).F64(0.75);
    // Minor 3, the written layout with trailing parameters.
    Bytes trailing;
    trailing.I32(1);
    EmitSection(trailing, 1, 0, 1, 0);
    trailing.I32(7).F64(0.25);
    struct Case
    {
        int Minor;
        Bytes Data;
        int Count;
        int32_t Kind;
        double Parameter;
    };
    // For a single section the second and third layouts are the same bytes, which is why the pairs
    // data also reads under minor 3. The kinds data does not: with minor 3 the trailing parameters
    // are missing, so no section is taken over.
    const std::vector<Case> cases{{1, kinds, 2, 4, 0.0}, {1, pairs, 1, 6, 0.75}, {3, trailing, 1, 7, 0.25},
                                  {3, pairs, 1, 6, 0.75}, {3, kinds, 0, 0, 0.0}, {1, Bytes().I32(0), 0, 0, 0.0}};
    for (const Case& c : cases)
    {
        auto read = Read(Record(c.Minor, c.Data));
        auto* joint = read.First<TmodExpansionJoint>();
        ASSERT_TRUE(joint);
        // The gap width comes from the other data block and must survive even when the section
        // data is rejected.
        EXPECT_EQ(joint->GapWidth, 0.01);
        ASSERT_EQ(joint->GetSectionCount(), c.Count) << c.Minor;
        if (c.Count > 0)
        {
            EXPECT_EQ(joint->GetSection(0)->Kind, c.Kind) << c.Minor;
            EXPECT_EQ(joint->GetSection(0)->Parameter, c.Parameter) << c.Minor;
        }
    }
}

TEST_F(ExpansionJointTest, NonVerticalAndDegenerateSectionsAreDropped)
{
    Bytes slanted;
    slanted.I32(1);
    // The ends differ by 0.001 in x over a height of 1, which is already too much for a vertical
    // section.
    slanted.F64(1).F64(0).F64(1.001).F64(1).U8(0).F64(0).U8(0).I32(0).F64(0);
    auto read = Read(Record(3, slanted));
    ASSERT_TRUE(read.First<TmodExpansionJoint>());
    EXPECT_EQ(read.First<TmodExpansionJoint>()->GetSectionCount(), 0);

    // The lengths are 0.0005, 0.001 and 2000, and the middle one alone is kept: 0.001 is still
    // allowed, 2000 is too long. It follows a dropped section, so the reader must consume the data
    // of dropped sections as well.
    Bytes lengths;
    lengths.I32(3);
    EmitSection(lengths, 1, 0, 0.0005, 0);
    lengths.I32(0);
    EmitSection(lengths, 1, 0, 0.001, 0);
    lengths.I32(0);
    EmitSection(lengths, 1, 0, 2000, 0);
    // The kind of the last section, then one parameter for each of the three sections, dropped
    // ones included.
    lengths.I32(0).F64(0).F64(0).F64(0);
    auto kept = Read(Record(3, lengths));
    auto* joint = kept.First<TmodExpansionJoint>();
    ASSERT_TRUE(joint);
    ASSERT_EQ(joint->GetSectionCount(), 1);
    EXPECT_NEAR(joint->GetSection(0)->GetLength(), 0.001, 1e-12);
}

TEST_F(ExpansionJointTest, WriterRoundTripAndSettingsPage)
{
    auto joint = wCreate<TmodExpansionJoint>();
    joint->GapWidth = 0.02;
    joint->Depiction = "Fuge";
    auto s = Section(1, 0, 2, 1);
    // Values other than zero or false, so that a field lost on the way would show.
    s->Kind = 3;
    s->Parameter = 0.5;
    s->JoinedToNext = true;
    joint->AddSection(std::move(s));
    Bytes b;
    b.v = Written({joint.get()});
    auto read = Read(b);
    auto* back = read.First<TmodExpansionJoint>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Depiction, "Fuge");
    ASSERT_EQ(back->GetSectionCount(), 1);
    EXPECT_EQ(back->GetSection(0)->Kind, 3);
    EXPECT_EQ(back->GetSection(0)->Parameter, 0.5);
    EXPECT_TRUE(back->GetSection(0)->JoinedToNext);
    EXPECT_EQ(back->GetSection(0)->GetSideSign(), 1);

    ToptPageDescriptions pages;
    // The settings are a singleton of their own. They build a single page, whose options are
    // checked by position.
    TmodExpansionJointSettings::Instance().BuildPages(pages);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].Options.size(), 8u);
    EXPECT_EQ(pages[0].Options[0].Entry, "DefaultJointGap");
    EXPECT_EQ(pages[0].Options[7].Sheet, "Fugensegment einsetzen");
    EXPECT_EQ(TmodExpansionJointSettings::Instance().GetDouble("DefaultJointGap"), 0.002);
}

} // namespace
} // namespace sy::test
