/*
 * Exercises the attribute that holds a brick's joint pair, its vertical end edges and the
 * visibility of its joints. Most cases build a brick with a material from the fixture and run the
 * updater, which picks the joint system by that material, and then check what setters, painters,
 * transforms and material changes do to the attribute. The last cases feed hand-built record bytes
 * to the reader, and one of them sends the result back through the writer. Painted marks collect
 * in the fixture's view manager, which has to be cleared before each count.
 */
#include "Geometry2D/geoTransform2D.h"
#include "sgmJointTestSupport.h"
#include "v2d/v2dCircles.h"
#include "v2d/v2dLines.h"

#include <cmath>

namespace sy::test
{
namespace
{

class ElementJointsTest : public JointAttribTest
{
protected:
    // Gives null when the brick has no such attribute. The pointer belongs to the brick's
    // attribute list, so it is good only until an updater run removes the attribute.
    TsgmElementJoints* JointsOf(TsgmSegment& segment)
    {
        return dynamic_cast<TsgmElementJoints*>(BrickOf(segment).Attributes().Find(kElementJointsID));
    }
    // Writes the pair as "left/right" with "-" for a missing joint, so a tongue and a groove read
    // "Feder/Nut".
    static std::string Describe(const TsgmJoints& j)
    {
        auto name = [](const TsgmJoint* x) { return x ? x->Caption() : std::string("-"); };
        return name(j.Left.get()) + "/" + name(j.Right.get());
    }
    // A notch in the middle of the left end: two downward edges at X = 0.
    static std::unique_ptr<TgeoPolygon2D> Recessed()
    {
        // The points run counterclockwise. The two left end edges go from 0.25 to 0.15 and, as the
        // closing edge, from 0.1 to 0. The floor of the notch at X = 0.05 is vertical too, but no
        // mark is expected for it.
        auto p = TgeoPolygon2D::Create();
        for (auto [x, y] : std::vector<std::pair<double, double>>{
                 {0, 0}, {0.5, 0}, {0.5, 0.25}, {0, 0.25}, {0, 0.15}, {0.05, 0.15}, {0.05, 0.1}, {0, 0.1}})
            p->AddPoint(x, y, 0);
        return p;
    }
};

TEST_F(ElementJointsTest, UpdaterCreatesJointsOfTheMaterialsSystem)
{
    auto segment = Brick("NF");
    RunUpdater<TsgmElementJointsUpdater>(*segment);
    TsgmElementJoints* joints = JointsOf(*segment);
    ASSERT_TRUE(joints);
    EXPECT_EQ(joints->GetOwner(), &BrickOf(*segment));
    EXPECT_EQ(joints->GetSystem(), TsgmJointSystems::Instance().FindByID(1));
    // a full brick takes the first candidate: milled left, groove right
    EXPECT_EQ(Describe(*joints->Joints), "Gefr\xC3\xA4ste Feder/Nut");
    // Visibility is a bit set, 1 for the left end and 2 for the right. The milled end is on the
    // left, hence 1.
    EXPECT_EQ(joints->Visibility, 1);
    ASSERT_EQ(joints->LeftEdges.GetCount(), 1);
    ASSERT_EQ(joints->RightEdges.GetCount(), 1);
    EXPECT_NEAR(joints->LeftEdges.GetEdge(0)->P1.Y, 0.25, 1e-12); // downward
    EXPECT_NEAR(joints->RightEdges.GetEdge(0)->P1.X, 0.5, 1e-12);
    // The brick takes over the type code of its left joint, here that of a milled flat side. The
    // flag word below is masked because other bits may be set in it.
    EXPECT_EQ(BrickOf(*segment).GetStartJointKind(), 0x10000002);
    EXPECT_EQ(BrickOf(*segment).GetCutFlags() & 0x20, 0x20);
    // the property values
    EXPECT_EQ(joints->GetSystemCaption(), "Nut und Feder");
    EXPECT_EQ(joints->GetLeftCaption(), "Gefr\xC3\xA4ste Feder");
    // The depth of 0.01 m comes out as 100, that is in tenths of a millimetre.
    EXPECT_EQ(joints->GetDepthValue(), 100);
    // Side 1 is the right one. The four candidates end in groove, milled, tongue and groove, and a
    // repeated caption is listed once, in the order of its first appearance.
    EXPECT_EQ(joints->GetJointCaptions(1),
              (std::vector<std::string>{"Nut", "Gefr\xC3\xA4ste Feder", "Feder"}));

    // a second run refreshes the attribute in place
    RunUpdater<TsgmElementJointsUpdater>(*segment);
    // The attribute object is the same one as before, so pointers held across an update stay
    // valid.
    EXPECT_EQ(JointsOf(*segment), joints);
}

TEST_F(ElementJointsTest, BricksThatGetNoElementJoints)
{
    struct Case
    {
        const char* Name;
        const char* Material;
        bool WithBrickJoints;
        bool Triangle;
    } cases[] = {
        {"joint kind without system", "K3", false, false},
        {"no material", "", false, false},
        {"brick joints present", "NF", true, false},
        {"no vertical end edge", "NF", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto triangle = TgeoPolygon2D::Create();
        // Both sides slant, so neither end offers a vertical edge that could carry a joint.
        for (auto [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {0.5, 0}, {0.25, 0.25}})
            triangle->AddPoint(x, y, 0);
        auto segment = Brick(c.Material, 0.5, c.Triangle ? triangle.get() : nullptr);
        // The brick joints are there before the updater runs. It must then add nothing of its own
        // and must also leave them in place.
        if (c.WithBrickJoints)
            BrickOf(*segment).Attributes().Add(std::make_unique<TsgmBrickJoints>());
        RunUpdater<TsgmElementJointsUpdater>(*segment);
        EXPECT_EQ(JointsOf(*segment), nullptr);
        EXPECT_EQ(BrickOf(*segment).Attributes().Contains(kBrickJointsID), c.WithBrickJoints);
    }
    // an attribute whose brick loses its end edges is removed by the updater
    auto segment = Brick("NF");
    RunUpdater<TsgmElementJointsUpdater>(*segment);
    ASSERT_TRUE(JointsOf(*segment));
    auto triangle = TgeoPolygon2D::Create();
    for (auto [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {0.5, 0}, {0.25, 0.25}})
        triangle->AddPoint(x, y, 0);
    // The outline changes after the attribute exists, so the next run has to remove it and not
    // merely refrain from creating one.
    BrickOf(*segment).Solid().SetOutline(*triangle);
    RunUpdater<TsgmElementJointsUpdater>(*segment);
    EXPECT_EQ(JointsOf(*segment), nullptr);
}

TEST_F(ElementJointsTest, ElevationMarksFollowVisibility)
{
    // There is one mark for each edge of a visible end, not one for each end. The recessed left
    // end has two edges and gives 2; with the right end added it gives 3.
    struct Case
    {
        const char* Name;
        int32_t Visibility;
        bool Recessed;
        size_t Marks;
    } cases[] = {
        {"none", 0, false, 0}, {"left", 1, false, 1},     {"right", 2, false, 1},
        {"both", 3, false, 2}, {"left, recessed", 1, true, 2}, {"both, recessed", 3, true, 3},
    };
    TsgmElementJointsPainter painter;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto outline = Recessed();
        auto segment = Brick("NF", 0.5, c.Recessed ? outline.get() : nullptr);
        RunUpdater<TsgmElementJointsUpdater>(*segment);
        TsgmElementJoints* joints = JointsOf(*segment);
        ASSERT_TRUE(joints);
        // both ends carry a mark-drawing joint: milled left, groove right
        joints->Joints = std::make_unique<TsgmJoints>(joints->GetSystem(), std::make_unique<TsgmFlatSide>(true),
                                                      std::make_unique<TsgmGroove>(0.01));
        // Overrides the value the updater worked out, so the painter is tested on the visibility
        // alone.
        joints->Visibility = c.Visibility;
        // Drops the marks of the previous case, whose segment is already gone.
        vm->Clear();
        painter.PaintObject(joints, *vm, joints, list);
        auto objects = Painted(joints);
        EXPECT_EQ(objects.size(), c.Marks);
        for (Tv2dObject* o : objects)
        {
            auto* circle = dynamic_cast<Tv2dCircle*>(o);
            ASSERT_TRUE(circle);
            // every centre lies 22.5 mm inside an end face
            const double x = circle->Circle.Center.X;
            // The two centres allowed are 0.0225 for the left end and 0.5 - 0.0225 = 0.4775 for
            // the right.
            EXPECT_TRUE(std::fabs(x - 0.0225) < 1e-9 || std::fabs(x - 0.4775) < 1e-9) << x;
        }
    }
}

TEST_F(ElementJointsTest, PlanMarksOnlyForMilledEnds)
{
    auto segment = Brick("NF");
    RunUpdater<TsgmElementJointsUpdater>(*segment);
    TsgmElementJoints* joints = JointsOf(*segment);
    ASSERT_TRUE(joints);
    TsgmElementJointsTopViewPainter painter;
    // The updater made the left end milled, so the count follows the left bit alone: 3 and 1 give
    // one mark, 2 and 0 give none.
    struct Case
    {
        int32_t Visibility;
        size_t Marks;
    } cases[] = {{3, 1}, {2, 0}, {1, 1}, {0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Visibility);
        joints->Visibility = c.Visibility;
        vm->Clear();
        painter.PaintObject(joints, *vm, joints, list);
        EXPECT_EQ(Painted(joints).size(), c.Marks); // the groove draws nothing in the plan
    }
}

TEST_F(ElementJointsTest, SettersAndVisibilityCaptions)
{
    auto segment = Brick("NF");
    RunUpdater<TsgmElementJointsUpdater>(*segment);
    TsgmElementJoints* joints = JointsOf(*segment);
    ASSERT_TRUE(joints);
    // The setter switches to a candidate with this left caption, so the right joint may change
    // with it. The pair stays one the system offers.
    joints->SetLeftByCaption("Feder");
    EXPECT_EQ(Describe(*joints->Joints), "Feder/Nut");
    // No candidate joins a tongue on the left to a milled right end, so the left joint changes
    // from tongue to groove.
    joints->SetRightByCaption("Gefr\xC3\xA4ste Feder");
    EXPECT_EQ(Describe(*joints->Joints), "Nut/Gefr\xC3\xA4ste Feder");
    // a caption no candidate has changes nothing
    joints->SetLeftByCaption("Profil");
    EXPECT_EQ(Describe(*joints->Joints), "Nut/Gefr\xC3\xA4ste Feder");

    // A text that is none of the four captions counts as 0, the same as "Nein".
    const std::pair<const char*, int32_t> texts[] = {{"Ja", 3}, {"Links", 1}, {"Rechts", 2}, {"Nein", 0}, {"x", 0}};
    for (auto [text, value] : texts)
        EXPECT_EQ(TsgmElementJoints::VisibilityFromCaption(text), value) << text;
    // The way back also accepts a value outside 0 to 3 and still yields a caption.
    EXPECT_EQ(TsgmElementJoints::VisibilityCaption(7), "Ja");
    joints->SetVisibility(TsgmElementJoints::VisibilityFromCaption("Irgendwas"));
    EXPECT_EQ(joints->Visibility, 0);
}

TEST_F(ElementJointsTest, TransformSwapsOnlyWhenMirrored)
{
    auto segment = Brick("NF");
    RunUpdater<TsgmElementJointsUpdater>(*segment);
    TsgmElementJoints* joints = JointsOf(*segment);
    ASSERT_TRUE(joints);
    const std::string before = Describe(*joints->Joints);
    TgeoSystem2D plain;
    EXPECT_TRUE(joints->Transform(plain));
    EXPECT_EQ(Describe(*joints->Joints), before);
    EXPECT_NEAR(joints->LeftEdges.GetEdge(0)->P1.X, 0.0, 1e-12);

    TgeoSystem2D mirrored;
    // Flipping the second axis leaves X as it is. An edge at 0.5 in LeftEdges therefore shows that
    // the two lists were exchanged, not that the edge was moved.
    mirrored.FlipSecondAxis();
    ASSERT_TRUE(mirrored.IsMirrored());
    EXPECT_TRUE(joints->Transform(mirrored));
    EXPECT_EQ(Describe(*joints->Joints), "Nut/Gefr\xC3\xA4ste Feder");
    // the former right edge (x = 0.5) is the left one now
    EXPECT_NEAR(joints->LeftEdges.GetEdge(0)->P1.X, 0.5, 1e-12);
}

TEST_F(ElementJointsTest, TurnsOnlyByAHalfTurn)
{
    auto segment = Brick("NF");
    RunUpdater<TsgmElementJointsUpdater>(*segment);
    TsgmElementJoints* joints = JointsOf(*segment);
    ASSERT_TRUE(joints);
    // an angle with a negative sine is no half turn: the attribute drops out
    EXPECT_FALSE(joints->Rotate(0, 0, -0.5));
}

TEST_F(ElementJointsTest, MirroredPairsOfSymmetricBricksAreEqual)
{
    auto a = Brick("NF");
    auto b = Brick("NF");
    RunUpdater<TsgmElementJointsUpdater>(*a);
    RunUpdater<TsgmElementJointsUpdater>(*b);
    TsgmElementJoints* ja = JointsOf(*a);
    TsgmElementJoints* jb = JointsOf(*b);
    ASSERT_TRUE(ja && jb);
    // The two pairs are now milled/groove and groove/milled. SameAs compares side by side and sees
    // a difference, while IsEqual accepts the mirrored pair because the brick looks the same from
    // both sides.
    jb->Joints->Mirror();
    EXPECT_FALSE(jb->Joints->SameAs(*ja->Joints));
    EXPECT_TRUE(ja->IsEqual(*jb, 1e-4));
    // with a slot the brick is no longer symmetric
    auto slot = std::make_unique<TgeoSlot2D>();
    slot->SetSize(0.05, 0.05, 0.02);
    slot->SetPosition(0.1, 0.1);
    BrickOf(*a).Slots().Add(std::move(slot));
    EXPECT_FALSE(ja->IsEqual(*jb, 1e-4));
    // a clone carries the pair, the edges and the visibility
    auto clone = ja->Clone();
    auto* c = dynamic_cast<TsgmElementJoints*>(clone.get());
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->Joints->SameAs(*ja->Joints));
    EXPECT_EQ(c->LeftEdges.GetCount(), 1);
    EXPECT_EQ(c->Visibility, ja->Visibility);
    // A clone belongs to no brick; whoever adds it to one has to set the owner.
    EXPECT_EQ(c->GetOwner(), nullptr);
}

TEST_F(ElementJointsTest, MaterialChangeSwitchesTheSystem)
{
    auto segment = Brick("NF");
    RunUpdater<TsgmElementJointsUpdater>(*segment);
    TsgmElementJoints* joints = JointsOf(*segment);
    ASSERT_TRUE(joints);
    EXPECT_TRUE(joints->MaterialChanged()); // same system
    // Writing the key does not touch the attribute, so MaterialChanged has to be called to replace
    // the system and the pair. True means that the attribute can stay.
    BrickOf(*segment).MaterialKey = "FL";
    EXPECT_TRUE(joints->MaterialChanged());
    EXPECT_TRUE(joints->GetSystem()->IsFlatSystem());
    EXPECT_EQ(Describe(*joints->Joints), "Flach/Flach");
    BrickOf(*segment).MaterialKey = "K3";
    // No system serves the kind of "K3", so there is nothing to switch to and the attribute cannot
    // stay.
    EXPECT_FALSE(joints->MaterialChanged());
}

// --- record ---------------------------------------------------------------------------

// An element-joints record (level 2 "SGM_ELEMENTJOINTS" 1.0) with its base level.
void EmitElementJoints(Bytes& b, uint32_t id, uint32_t owner, const Bytes& pair, const Bytes& edges)
{
    // The base level comes first with the reference to the owning brick, then the level with the
    // pair, the visibility and the edges. The visibility is fixed at 2, so a reader that
    // recomputed it for a milled left end would give 1 and be noticed.
    b.ClassBlock(id, 2, 1, 0, "SGM_ELEMENTJOINTS");
    b.DataBlock(id, 0x10000000, 1, 1, 0, Bytes().U32(10001));
    b.RefBlock(id, 0x10000000, 1, 1, 0, 0x20000011, {owner});
    b.DataBlock(id, 0x10000000, 2, 1, 0, pair);
    b.DataBlock(id, 0x10000001, 2, 1, 0, Bytes().I32(2));
    b.DataBlock(id, 0x10000003, 2, 1, 0, edges);
}

// A line record as the geometry writes it.
Bytes LineBytes(double x1, double y1, double x2, double y2)
{
    // The line writes itself, so the test bytes follow the real line format without spelling it
    // out here.
    TgeoLine2D line(0, x1, y1, x2, y2);
    TRecordingWriter w;
    line.WriteData(0x10000003, w);
    Bytes b;
    b.Raw(w.Data.data(), w.Data.size());
    return b;
}

TEST_F(ElementJointsTest, RecordFromHandBuiltBytes)
{
    TBrickBytes brick;
    // The brick lists attribute 20 and the attribute names owner 11; the same two numbers must go
    // to EmitElementJoints or the two do not find each other.
    brick.Id = 11;
    brick.Attributes = {20};
    brick.Material = "NF";
    Bytes b;
    brick.Emit(b);
    Bytes pair;
    // System 1, then for each side a presence flag, the kind and its data: kind 0 with the milled
    // flag on the left, kind 1 with its depth on the right.
    pair.U32(1).U8(1).I32(0).U8(1).U8(1).I32(1).F64(0.01); // milled left, groove right
    Bytes edges;
    // Each side is a count followed by its lines, left before right. The second left line has no
    // length and is dropped, so a stored count of 2 leaves one edge.
    edges.I32(2).Append(LineBytes(0, 0.25, 0, 0)).Append(LineBytes(0, 0.1, 0, 0.1)); // the second is too short
    edges.I32(1).Append(LineBytes(0.5, 0, 0.5, 0.25));
    EmitElementJoints(b, 20, 11, pair, edges);
    auto read = Read(b);
    auto* role = read.First<TsgmBrick>();
    ASSERT_TRUE(role);
    auto* joints = dynamic_cast<TsgmElementJoints*>(role->Attributes().Find(kElementJointsID));
    ASSERT_TRUE(joints);
    EXPECT_EQ(joints->GetOwner(), role);
    EXPECT_EQ(joints->GetSystem(), TsgmJointSystems::Instance().FindByID(1));
    EXPECT_EQ(Describe(*joints->Joints), "Gefr\xC3\xA4ste Feder/Nut");
    EXPECT_EQ(joints->Visibility, 2);
    EXPECT_EQ(joints->LeftEdges.GetCount(), 1);
    EXPECT_EQ(joints->RightEdges.GetCount(), 1);

    // and back through the writer
    auto [reread, joints2] = RoundTrip<TsgmElementJoints>(*joints);
    ASSERT_TRUE(joints2);
    EXPECT_TRUE(joints2->Joints->SameAs(*joints->Joints));
    EXPECT_EQ(joints2->Visibility, 2);
    EXPECT_EQ(joints2->LeftEdges.GetCount(), 1);
}

TEST_F(ElementJointsTest, RecordWithTooManyEdgesOrDeepProfiles)
{
    struct Case
    {
        const char* Name;
        Bytes Pair, Edges;
    };
    std::vector<Case> cases;
    // a count far beyond the lines the block holds
    cases.push_back({"edge count", Bytes().U32(1).U8(0).U8(0), Bytes().I32(100000000)});
    Bytes deep;
    deep.U32(1).U8(1);
    // Each round opens a profile and announces its first half, which gives six levels, more than
    // the reader accepts.
    for (int i = 0; i < 6; ++i)
        deep.I32(3).F64(0.02).I32(0).U8(1);
    deep.I32(1).F64(0.01);
    cases.push_back({"profile nesting", deep, Bytes().I32(0).I32(0)});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TBrickBytes brick;
        brick.Id = 11;
        brick.Attributes = {20};
        Bytes b;
        brick.Emit(b);
        EmitElementJoints(b, 20, 11, c.Pair, c.Edges);
        auto read = Read(b);
        auto* role = read.First<TsgmBrick>();
        ASSERT_TRUE(role);
        // the attribute is read as far as it goes and stays bounded
        if (auto* joints = dynamic_cast<TsgmElementJoints*>(role->Attributes().Find(kElementJointsID)))
        {
            // The attribute may be missing altogether. If it is there, it must hold neither edges
            // from the false count nor a left joint from the nested profiles.
            EXPECT_EQ(joints->LeftEdges.GetCount(), 0);
            EXPECT_EQ(joints->Joints->Left, nullptr);
        }
    }
}

} // namespace
} // namespace sy::test
