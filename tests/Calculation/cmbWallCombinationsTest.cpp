#include "clcTestSupport.h"

#include "../Model/Segments/sgmPaintTestSupport.h"
#include "Calculation/cmbPainter.h"
#include "Calculation/cmbWallCombinations.h"
#include "Model/WallPainters.h"
#include "Model/modFloor.h"
#include "Model/modShellDepictions.h"
#include "Options/optEntries.h"
#include "Utils/utlTraceLog.h"
#include "Views/visCrayons.h"
#include "syDisplayObjects.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"
#include "v2d/v2dCircles.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolyHatch.h"
#include "v2d/v2dPolygons.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sy;
using namespace sy::test;

namespace
{

constexpr uint32_t kCombi = 0x7F000040, kCombiCrane = 0x7F000041, kPalletA = 0x7F000042,
                   kPalletB = 0x7F000043, kSecond = 0x7F000045;

// The record's own level (3, below the visual's levels) at a minor.
struct Record
{
    uint32_t Id;
    int32_t Minor;
    Bytes b;
    // Without the class block: the blocks of the record's own level alone.
    Record(uint32_t id, int32_t minor, bool withClass = true) : Id(id), Minor(minor)
    {
        if (withClass)
            b.ClassBlock(id, 3, 1, minor, "CMB_WALLCOMBINATION");
    }
    Record& Data(uint32_t tag, const Bytes& data)
    {
        b.DataBlock(Id, tag, 3, 1, Minor, data);
        return *this;
    }
    Record& Refs(uint32_t tag, uint32_t kind, const std::vector<uint32_t>& ids)
    {
        b.RefBlock(Id, tag, 3, 1, Minor, kind, ids);
        return *this;
    }
};

// The embedded crane record with a default type and no location area.
Bytes EmbeddedStandardCrane()
{
    Bytes b;
    b.I32(1).I32(1).Str("Standard");
    for (double v : {3.7, 5.65, 200.0, 400.0, 1.98, 2.25, 1.7, 6.8})
        b.F64(v);
    return b.I32(0);
}

Bytes Loop(double x1, double y1, double x2, double y2)
{
    return Bytes().I32(1).I32(0).I32(4).F64(x1).F64(y1).F64(x2).F64(y1).F64(x2).F64(y2).F64(x1).F64(y2);
}

bool WallCombinationsContains(const std::vector<uint8_t>& written, const Bytes& part)
{
    return std::search(written.begin(), written.end(), part.v.begin(), part.v.end()) != written.end();
}

class Combinations : public SystemCalculationTest, public TRecordingScreen
{
protected:
    void SetUp() override
    {
        SystemCalculationTest::SetUp();
        OpenScreen();
    }
    void TearDown() override
    {
        CloseScreen();
        TcmbWallCombinationDepictions::Instance().Node()->ClearGroups();
        Walls.clear();
        SystemCalculationTest::TearDown();
    }
    TWall* MakeWall(const std::string& ident, double x1, double y1, double x2, double y2)
    {
        auto wall = wCreate<TWall>();
        wall->SetIdent(ident);
        wall->GetPosition().SetThickness(0.3);
        wall->GetPosition().SetBasePoint(0, x1, y1);
        wall->GetPosition().SetBasePoint(1, x2, y2);
        wall->RebuildShell();
        wall->GetShell()->SetHeight(2.5);
        Walls.push_back(std::move(wall));
        return Walls.back().get();
    }
    std::unique_ptr<TcmbWallCombination> Combination(std::initializer_list<TWall*> walls)
    {
        auto c = wCreate<TcmbWallCombination>();
        for (TWall* w : walls)
            c->Walls().Add(w);
        auto loop = std::make_unique<TgeoPolygon2D>();
        loop->SetRect(0, 0, 4, 3);
        c->Outline().AppendLoop(std::move(loop));
        return c;
    }
    // The display objects painted for the combination as its own owner.
    std::vector<Tv2dObject*> Paint(TcmbWallCombination& c, TObject* owner = nullptr)
    {
        owner = owner != nullptr ? owner : &c;
        TcmbWallCombinationPainter painter(TcmbWallCombination::StaticClass());
        painter.PaintObject(&c, *vm, owner, list);
        return DisplayObjectsOf(*vm, owner, TDisplayPart::All);
    }
    template <class T> static int CountOf(const std::vector<Tv2dObject*>& objects, int32_t level)
    {
        int n = 0;
        for (Tv2dObject* o : objects)
            if (dynamic_cast<T*>(o) != nullptr && o->Level == level)
                ++n;
        return n;
    }
    static Tv2dAttribNode* FillNode(const char* name)
    {
        return Tv2dCrayons::Instance().Find(TvisFillCrayonList::Instance().ResolveCrayonName(name));
    }
    void AddVariant(const std::string& name, std::initializer_list<std::pair<const char*, bool>> switches)
    {
        ToptGroup* group = TcmbWallCombinationDepictions::Instance().Node()->FindOrAddGroup(name);
        for (auto [key, on] : switches)
            group->AddEntry(std::make_unique<ToptBooleanEntry>(key, on));
        TcmbWallCombinationDepictions::Instance().Reload(false);
    }
    std::vector<std::unique_ptr<TWall>> Walls;
};

} // namespace

TEST_F(Combinations, NewCombinationAndNames)
{
    auto c = wCreate<TcmbWallCombination>();
    EXPECT_EQ(c->Name, "Standard");
    EXPECT_TRUE(c->Valid);
    EXPECT_FALSE(c->IsInvalid());
    EXPECT_EQ(c->Crane(), nullptr);
    EXPECT_EQ(c->GetBoomLine(), nullptr);
    EXPECT_EQ(c->Pallets().GetCount(), 0);
    EXPECT_EQ(c->Elements + c->SavedPallets + c->SavedElements, 0);
    std::string text;
    c->GetDescription(text);
    EXPECT_EQ(text, "Wandkombination ");
    EXPECT_EQ(c->GetInsertPriority(), 100);
    EXPECT_EQ(c->Clone(nullptr), nullptr);
    for (int kind : {1, 2, 3, 4, 9, 10, 15, 16, 17, 18})
        EXPECT_EQ(c->QueryFacet(kind, nullptr), c.get()) << kind;
    for (int kind : {0, 5, 6, 11, 19})
        EXPECT_EQ(c->QueryFacet(kind, nullptr), nullptr) << kind;
    auto floor = wCreate<TFloor>();
    EXPECT_TRUE(c->CanMoveTo(floor.get()));
    EXPECT_FALSE(c->CanMoveTo(MakeWall("W0", 0, 0, 1, 0)));

    struct Case
    {
        std::vector<const char*> Idents;
        const char* Short;
        const char* Long;
    } cases[] = {{{"W1", "W2"}, "W1+W2", "W1 - W2"}, {{"W7"}, "W7", "W7"}, {{}, "", ""}};
    for (const Case& k : cases)
    {
        auto combination = wCreate<TcmbWallCombination>();
        for (const char* ident : k.Idents)
            combination->Walls().Add(MakeWall(ident, 0, 0, 1, 0));
        EXPECT_EQ(combination->GetWallNamesShort(), k.Short);
        EXPECT_EQ(combination->GetWallNames(), k.Long);
    }
}

// A combination whose only wall was deleted fails the rule, and its list is
// empty afterwards; one with a reference to something that is no wall fails
// too; two walls pass.
TEST_F(Combinations, TheRule)
{
    TcmbWallCombinationRule rule;
    auto dead = Combination({MakeWall("W1", 0, 0, 1, 0)});
    Walls.pop_back();
    TutlTraceLogProperty property("", "", 0);
    EXPECT_FALSE(rule.Check(dead.get(), property));
    EXPECT_EQ(property.Value, "invalid (nil references)");
    EXPECT_EQ(property.Name, "Wandkombination ");
    EXPECT_EQ(property.ImageIndex, 5);
    EXPECT_EQ(dead->GetCount(), 0);

    auto floor = wCreate<TFloor>();
    auto odd = wCreate<TcmbWallCombination>();
    odd->Walls().Add(floor.get());
    EXPECT_FALSE(IsCombinationValid(*odd));
    EXPECT_EQ(odd->GetWall(0), nullptr);

    auto good = Combination({MakeWall("W1", 0, 0, 1, 0), MakeWall("W2", 1, 0, 1, 1)});
    TutlTraceLogProperty fine("", "", 0);
    EXPECT_TRUE(rule.Check(good.get(), fine));
    EXPECT_TRUE(rule.Check(floor.get(), fine)); // other classes pass
}

// A quarter turn about a point turns the outline and the crane's boom and
// areas; the bracket is closed.
TEST_F(Combinations, MovingWithTheCrane)
{
    auto c = Combination({});
    auto crane = std::make_unique<TcmbCrane>();
    crane->BoomLine().SetCoords(1, 1, 3, 1);
    auto area = std::make_unique<TgeoPolygon2D>();
    area->SetRect(0, 0, 1, 1);
    crane->LocationAreas().AppendLoop(std::move(area));
    c->SetCrane(std::move(crane));
    const TgeoPoint2D centre(1, 1);
    c->Rotate(&centre, M_PI / 2);
    EXPECT_NEAR(c->GetBoomLine()->P2.X, 1, 1e-12);
    EXPECT_NEAR(c->GetBoomLine()->P2.Y, 3, 1e-12);
    EXPECT_NEAR(c->Outline().GetLoop(0)->Vertex(1).X, 2, 1e-12); // (4, 0) about (1, 1)
    EXPECT_NEAR(c->Outline().GetLoop(0)->Vertex(1).Y, 4, 1e-12);
    EXPECT_NEAR(c->Crane()->LocationAreas().GetLoop(0)->Vertex(0).X, 2, 1e-12);
    EXPECT_EQ(c->ChangeLockCount(), 0);
    c->MoveBy(1, 0);
    EXPECT_NEAR(c->GetBoomLine()->P1.X, 2, 1e-12);
    c->Rotate(nullptr, M_PI); // about the origin
    EXPECT_NEAR(c->GetBoomLine()->P1.X, -2, 1e-12);
    c->MirrorAtLine(TgeoLine2D(-1, 0, 0, 0, 1));
    EXPECT_NEAR(c->GetBoomLine()->P1.X, 2, 1e-12);

    auto copy = wCreate<TcmbWallCombination>();
    copy->AssignFrom(c.get());
    ASSERT_TRUE(copy->Crane());
    EXPECT_NE(copy->Crane(), c->Crane());
    EXPECT_NEAR(copy->GetBoomLine()->P1.X, 2, 1e-12);
}

// Minor 0: the first count is the capacity of one pallet, the crane comes
// embedded; minor 1: the count is not used and the embedded crane blocks
// are refused.
TEST_F(Combinations, RecordsOfBothMinors)
{
    for (int32_t minor : {0, 1})
    {
        SCOPED_TRACE(minor);
        Record r(kCombi, minor);
        r.Data(0x10000000, Bytes().I32(4).I32(6).I32(2).I32(5));
        r.Data(0x10000001, Bytes().U8(0));
        r.Data(0x10000013, Bytes().Str("Nord"));
        r.Data(0x10000003, Loop(0, 0, 4, 3));
        Bytes embedded;
        embedded.I32(1).I32(1).Str("NK 2");
        for (double v : {3.0, 5.0, 100.0, 200.0, 1.0, 2.0, 1.5, 6.0})
            embedded.F64(v);
        embedded.I32(0);
        r.Data(0x10000002, embedded);
        r.Data(0x1000000e, Bytes().F64(1).F64(2).F64(4).F64(6));
        r.b.RootList({kCombi});
        auto read = Read(r.b);
        auto* c = read.First<TcmbWallCombination>();
        ASSERT_TRUE(c);
        EXPECT_EQ(c->Name, "Nord");
        EXPECT_TRUE(c->IsInvalid());
        EXPECT_EQ(c->Elements, 6);
        EXPECT_EQ(c->SavedPallets, 2);
        EXPECT_EQ(c->SavedElements, 5);
        EXPECT_EQ(c->Outline().GetCount(), 1);
        if (minor == 0)
        {
            ASSERT_EQ(c->Pallets().GetCount(), 1);
            EXPECT_EQ(c->Pallets().GetItem(0)->Capacity, 4);
            EXPECT_EQ(c->Pallets().GetItem(0)->Dimensions[0], 1.2);
            EXPECT_EQ(c->Pallets().GetItem(0)->Dimensions[1], 1.2);
            ASSERT_TRUE(c->Crane());
            EXPECT_EQ(c->Crane()->Type().Designator, "NK 2");
            EXPECT_EQ(c->GetBoomLine()->P2.Y, 6);
        }
        else
        {
            EXPECT_EQ(c->Pallets().GetCount(), 0);
            EXPECT_EQ(c->Crane(), nullptr);
        }
    }
}

// A boom block before the crane block reaches a crane all the same.
TEST_F(Combinations, BoomBeforeCraneAtMinorZero)
{
    Record r(kCombi, 0);
    r.Data(0x1000000e, Bytes().F64(1).F64(2).F64(4).F64(6));
    r.Data(0x10000002, EmbeddedStandardCrane());
    r.b.RootList({kCombi});
    auto read = Read(r.b);
    auto* c = read.First<TcmbWallCombination>();
    ASSERT_TRUE(c && c->Crane());
    EXPECT_EQ(c->Crane()->Type().Designator, "Standard");
    EXPECT_EQ(c->GetBoomLine()->P1.X, 1);
    EXPECT_EQ(c->GetBoomLine()->P2.Y, 6);
}

// The walls by kind 0x20000014, the crane and the pallets by reference; a
// stored crane replaces (and frees) the embedded one; a crane or pallet named
// by two combinations is owned by one; a reference block of pallets stops at
// an object of another class.
TEST_F(Combinations, ReferencesAreAdoptedOnce)
{
    Bytes b;
    b.ClassBlock(kCombiCrane, 1, 1, 0, "CMB_CRANE");
    b.DataBlock(kCombiCrane, 0x10000000, 1, 1, 0, Bytes().I32(1).Str("Gespeichert"));
    for (uint32_t pallet : {kPalletA, kPalletB})
    {
        b.ClassBlock(pallet, 1, 1, 0, "CMB_COMBIPALLET");
        b.DataBlock(pallet, 0x10000001, 1, 1, 0, Bytes().I32(2));
    }
    Record first(kCombi, 0);
    first.Data(0x10000002, EmbeddedStandardCrane());
    first.Refs(0x10000002, 0x20000000, {kCombiCrane});
    first.Refs(0x10000009, 0x20000000, {kPalletA, kCombiCrane, kPalletB});
    first.Refs(0x10000000, 0x20000000, {kPalletA}); // walls with the wrong kind
    Record second(kSecond, 1);
    second.Refs(0x10000002, 0x20000000, {kCombiCrane});
    second.Refs(0x10000009, 0x20000000, {kPalletB, kPalletA}); // A is the first's
    b.Append(first.b).Append(second.b);
    b.RootList({kCombi, kSecond});
    auto read = Read(b);
    auto all = read.All<TcmbWallCombination>();
    ASSERT_EQ(all.size(), 2u);
    TcmbWallCombination *a = all[0], *s = all[1];
    ASSERT_TRUE(a->Crane());
    EXPECT_EQ(a->Crane()->Type().Designator, "Gespeichert");
    EXPECT_EQ(s->Crane(), nullptr); // claimed by the first
    // the first stopped at the crane; pallet B was left for the second
    ASSERT_EQ(a->Pallets().GetCount(), 1);
    ASSERT_EQ(s->Pallets().GetCount(), 1);
    EXPECT_NE(s->Pallets().GetItem(0), a->Pallets().GetItem(0));
    EXPECT_EQ(a->Pallets().GetCount() + s->Pallets().GetCount(), 2);
    EXPECT_EQ(a->GetCount(), 0);
}

// The writer's blocks against the layout, with and without crane.
TEST_F(Combinations, Writer)
{
    TWall* w1 = MakeWall("W1", 0, 0, 4, 0);
    auto c = Combination({w1});
    c->Name = "Süd";
    c->Elements = 3;
    c->SavedPallets = 1;
    c->SavedElements = 2;
    auto pallet = TcmbCombiPallet::CreateWithCapacity(2);
    pallet->References.Add(w1);
    TcmbCombiPallet* p = pallet.get();
    c->Pallets().Add(std::move(pallet));

    std::vector<uint8_t> written = Written({c.get()});
    const uint32_t id = IdOf(c.get());
    // the stream puts an object's data blocks before its reference blocks
    Record data(id, 1, false);
    data.Data(0x10000000, Bytes().I32(1).I32(3).I32(1).I32(2));
    data.Data(0x10000013, Bytes().Str("S\xFC"
                                      "d"));
    data.Data(0x10000001, Bytes().U8(1));
    data.Data(0x10000003, Loop(0, 0, 4, 3));
    data.Data(0x10000002, EmbeddedStandardCrane());
    data.Data(0x1000000e, Bytes().F64(0).F64(0).F64(0).F64(0));
    Bytes refs;
    refs.RefBlock(id, 0x10000009, 3, 1, 1, 0x20000000, {IdOf(p)});
    refs.RefBlock(id, 0x10000000, 3, 1, 1, 0x20000014, {IdOf(w1)});
    EXPECT_TRUE(WallCombinationsContains(written, data.b));
    EXPECT_TRUE(WallCombinationsContains(written, refs));

    auto crane = std::make_unique<TcmbCrane>();
    crane->BoomLine().SetCoords(1, 2, 3, 4);
    TcmbCrane* k = crane.get();
    c->SetCrane(std::move(crane));
    {
        // the combination and, by closure, what it refers to
        TspMemoryStream out(0);
        TspStreamWriter writer(out, &Hierarchy);
        writer.WriteObject(c.get());
        writer.AddRoot(c.get());
        writer.WriteReferenced(true);
        writer.Flush();
        written = out.Memory()->Bytes();
    }
    Bytes embedded;
    embedded.I32(1).I32(1).Str("NK-375B");
    for (double v : {3.7, 5.65, 200.0, 400.0, 1.98, 2.25, 1.7, 6.8})
        embedded.F64(v);
    embedded.I32(0);
    Bytes craneData;
    craneData.DataBlock(id, 0x10000002, 3, 1, 1, embedded);
    craneData.DataBlock(id, 0x1000000e, 3, 1, 1, Bytes().F64(1).F64(2).F64(3).F64(4));
    EXPECT_TRUE(WallCombinationsContains(written, craneData));
    refs.RefBlock(id, 0x10000002, 3, 1, 1, 0x20000000, {IdOf(k)});
    EXPECT_TRUE(WallCombinationsContains(written, refs));
    // and the crane is written as an object of its own
    bool stored = false;
    for (const TBlockHeader& h : BlockHeaders(written))
        stored = stored || (h.Type == 0 && h.Id == IdOf(k));
    EXPECT_TRUE(stored);
}

// Two label ends with leaders meeting 2 m away: one bend at the meeting
// point; 5 m away: four points, the inner two 0.35 out; parallel leaders:
// straight across; leaders that do not meet but whose cross lines meet
// between the bends: five points.
TEST_F(Combinations, ConnectionPoints)
{
    const double r = std::sqrt(0.5);
    struct Case
    {
        const char* What;
        TgeoPoint2D E0, D0, E1, D1;
        std::vector<TgeoPoint2D> Expected;
    } cases[] = {
        {"meet at 2 m", {0, 0}, {1, 0}, {2, 2}, {0, -1}, {{0, 0}, {2, 0}, {2, 2}}},
        {"meet at 5 m", {0, 0}, {1, 0}, {5, 5}, {0, -1}, {{0, 0}, {0.35, 0}, {5, 4.65}, {5, 5}}},
        {"parallel", {0, 0}, {0, 1}, {3, 0}, {0, 1}, {{0, 0}, {0, 0.1}, {3, 0.1}, {3, 0}}},
        {"facing", {0, 0}, {1, 0}, {3, 0}, {-1, 0}, {{0, 0}, {0.1, 0}, {2.9, 0}, {3, 0}}},
        {"apart",
         {0, 0},
         {-r, r},
         {2, 0},
         {r, r},
         {{0, 0}, {-0.1 * r, 0.1 * r}, {1, 1 + 0.1 * std::sqrt(2.0)}, {2 + 0.1 * r, 0.1 * r}, {2, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.What);
        std::vector<TgeoPoint2D> got = ConnectionPoints(c.E0, c.D0, c.E1, c.D1);
        ASSERT_EQ(got.size(), c.Expected.size());
        for (size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_NEAR(got[i].X, c.Expected[i].X, 1e-9) << i;
            EXPECT_NEAR(got[i].Y, c.Expected[i].Y, 1e-9) << i;
        }
    }
}

// With the defaults a valid two-wall combination shows its outline, its
// area and the connection line, and no crane; three walls have no line.
TEST_F(Combinations, PainterDefaults)
{
    auto two = Combination({MakeWall("W1", 0, 0, 4, 0), MakeWall("W2", 4, 0, 4, 3)});
    auto crane = std::make_unique<TcmbCrane>();
    crane->BoomLine().SetCoords(1, 1, 3, 1);
    two->SetCrane(std::move(crane));
    std::vector<Tv2dObject*> objects = Paint(*two);
    EXPECT_EQ(CountOf<Tv2dPolyline>(objects, 11), 1);
    EXPECT_EQ(CountOf<Tv2dPolyHatch>(objects, 10), 1);
    int lines = 0;
    for (Tv2dObject* o : objects)
        if (auto* p = dynamic_cast<Tv2dPolyline*>(o); p && !p->Closed)
            ++lines;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(CountOf<Tv2dCircle>(objects, 94), 0);
    EXPECT_EQ(objects.size(), 3u);

    auto three = Combination({MakeWall("W3", 0, 5, 4, 5), MakeWall("W4", 4, 5, 4, 8), MakeWall("W5", 0, 8, 4, 8)});
    EXPECT_EQ(Paint(*three).size(), 2u);
}

// The connection line ends where the wall-number labels end, and the labels
// are laid out by the canvas: with a text crayon of a fixed size on the
// screen the line depends on the scale of the paint, so the painter must say
// it places by scale (else views keep the line of the scale they painted at
// first); with the wall numbers' own crayon, whose height is a world height,
// the labels and the line stay where they are at every scale.
TEST_F(Combinations, TheConnectionLineIsPlacedForTheScaleOfThePaint)
{
    DefineWallCrayons();
    auto pixels = std::make_unique<Tv2dPrintTextAttrib>("");
    auto height = std::make_unique<Tv2dPixelFontHeight>();
    height->SetHeights(12, 12, 12);
    pixels->SetFontHeight(std::move(height));
    TvisTextCrayonList::Instance().AddCrayon(std::move(pixels), "Wandnummer 12 Pixel");
    auto* font = dynamic_cast<ToptStringEntry*>(
        TWallDepictions::Instance().SelectDepiction("Standard").FindEntry("WallNumberFont"));
    ASSERT_NE(font, nullptr);
    const std::string before = font->Value;

    auto two = Combination({MakeWall("W1", 0, 0, 4, 0), MakeWall("W2", 4, 0, 4, 3)});
    auto lineAt = [&](double scale)
    {
        vm->DeleteOwner(two.get());
        canvas.SetScale(scale);
        std::vector<TgeoPoint2D> points;
        for (Tv2dObject* o : Paint(*two))
            if (auto* p = dynamic_cast<Tv2dPolyline*>(o); p && !p->Closed)
                for (int i = 0; i < p->Points->GetCount(); ++i)
                    points.push_back(*p->Points->GetPoint(i));
        return points;
    };
    struct Case
    {
        const char* Crayon;
        bool Moves;
    } cases[] = {{"Wandnummer 12 Pixel", true}, {"Wandbeschriftung", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Crayon);
        font->Value = c.Crayon;
        const std::vector<TgeoPoint2D> near = lineAt(200);
        const std::vector<TgeoPoint2D> far = lineAt(50);
        ASSERT_GE(near.size(), 2u);
        ASSERT_GE(far.size(), 2u);
        const double moved = std::hypot(far.back().X - near.back().X, far.back().Y - near.back().Y);
        if (c.Moves)
            EXPECT_GT(moved, 0.1); // at a fourth of the scale the label reaches farther
        else
            EXPECT_LT(moved, 1e-3);
    }
    font->Value = before;
    EXPECT_TRUE(TcmbWallCombinationPainter(TcmbWallCombination::StaticClass()).PlacesByScale());
}

// An invalid combination with the outline switched off shows its area in
// the red invalid crayon; a combination named like a variant takes that
// variant's switches.
TEST_F(Combinations, PainterVariantsAndInvalid)
{
    AddVariant("Kran", {{"DepictOutline", false},
                        {"DepictConnection", false},
                        {"DepictCraneRadius", true},
                        {"DepictCraneBoom", true},
                        {"DepictCraneSwivel", true},
                        {"DepictCraneLocation", true}});
    auto invalid = Combination({});
    invalid->Name = "Kran";
    invalid->Valid = false;
    std::vector<Tv2dObject*> objects = Paint(*invalid);
    ASSERT_EQ(CountOf<Tv2dPolyHatch>(objects, 10), 1);
    for (Tv2dObject* o : objects)
    {
        if (o->Level == 10)
        {
            EXPECT_EQ(static_cast<Tv2dPolyHatch*>(o)->FillCrayon.Get(),
                      FillNode(TcmbWallCombinationDepictions::InvalidFillName));
        }
    }
    EXPECT_NE(FillNode(TcmbWallCombinationDepictions::InvalidFillName),
              Tv2dCrayons::Instance().Find(TvisFillCrayonList::Instance().DefaultHandleName()));

    // the crane of the variant: two reach circles (the minimum reach is 0
    // and draws none), the boom with its grips, the swivel circle, the area
    auto c = Combination({});
    c->Name = "Kran";
    auto crane = std::make_unique<TcmbCrane>();
    crane->BoomLine().SetCoords(1, 1, 5, 1);
    crane->Type().MinReach = 2;
    auto area = std::make_unique<TgeoPolygon2D>();
    area->SetRect(0, 0, 2, 2);
    crane->LocationAreas().AppendLoop(std::move(area));
    c->SetCrane(std::move(crane));
    objects = Paint(*c);
    EXPECT_EQ(CountOf<Tv2dCircle>(objects, 94), 3);
    EXPECT_EQ(CountOf<Tv2dPolyline>(objects, 95), 1);
    EXPECT_EQ(CountOf<Tv2dPolyHatch>(objects, 9), 1);
    EXPECT_EQ(CountOf<Tv2dPolyHatch>(objects, 10), 0); // valid, outline off
    int grips = 0;
    for (Tv2dObject* o : objects)
        if (dynamic_cast<Tv2dGrip*>(o) != nullptr)
            ++grips;
    EXPECT_EQ(grips, 2);

    // painted for another owner: no grips
    auto owner = wCreate<TFloor>();
    objects = Paint(*c, owner.get());
    for (Tv2dObject* o : objects)
    {
        EXPECT_EQ(dynamic_cast<Tv2dGrip*>(o), nullptr);
    }
}
