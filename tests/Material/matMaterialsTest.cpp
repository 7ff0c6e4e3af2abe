/*
 * Checks how a material derives its measures and how the structures around it keep objects and
 * values alive. Lists either own their entries or watch them through proxies that outlive the
 * target. Extents and depictions are interned as counted nodes in process-wide tables, which
 * records are read against. Those tables keep their content from test to test, so the tests
 * compare with a count taken beforehand, search by name or release what they took.
 */
#include "matTestSupport.h"

#include "syFieldBytes.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace sy;
using namespace sy::test;

// Grid length is the length plus VertGap, 0.365 + 0.01 = 0.375. The layer height adds HorzGap only
// when asked, 0.249 + 0.001 = 0.25. Extents that were never set read as 0, so the bare material's
// grid length is the gap alone.
TEST(Material, DerivedMeasuresAndMissingExtents)
{
    TMaterial bare;
    bare.VertGap = 0.01;
    bare.HorzGap = 0.012;
    EXPECT_EQ(bare.GetLength(), 0);
    EXPECT_EQ(bare.GetThickness(), 0);
    EXPECT_EQ(bare.GetHeight(), 0);
    EXPECT_DOUBLE_EQ(bare.GetGridLength(), 0.01);
    auto m = MakeMaterial("A", 0.365, 0.175, 0.249);
    m->VertGap = 0.01;
    m->HorzGap = 0.001;
    EXPECT_DOUBLE_EQ(m->GetGridLength(), 0.375);
    EXPECT_DOUBLE_EQ(m->GetLayerHeight(true), 0.25);
    EXPECT_DOUBLE_EQ(m->GetLayerHeight(false), 0.249);
    EXPECT_DOUBLE_EQ(m->GetFaceArea(), 0.365 * 0.249);
    EXPECT_DOUBLE_EQ(m->GetVolume(), 0.365 * 0.175 * 0.249);
    EXPECT_EQ(m->GetEngineAttribs(), "MAIN;STD=2;PRIO=0");
    EXPECT_EQ(m->EngineProps.Type, mtMAIN);
}

// The name, length and height passed in carry the best candidate from call to call. Lengths within
// 1e-4 count as equal and leave the choice to the height: 0.3650001 against 0.365 is a tie, so
// 0.249 beats 0.2385. A clearly shorter material loses however high it is, as 0.29 by 0.50 does to
// 0.30 by 0.30.
TEST(Material, KeepLargestPrefersLengthThenHeight)
{
    struct Case
    {
        std::vector<std::pair<double, double>> extents; // length, height
        const char* chosen;
    } cases[] = {
        {{{0.365, 0.249}, {0.365, 0.2385}, {0.30, 0.249}}, "M0"},
        {{{0.365, 0.2385}, {0.3650001, 0.249}}, "M1"}, // equal length, higher
        {{{0.365, 0.249}, {0.3652, 0.2}}, "M1"},       // longer by more than 1e-4
        {{{0.0, 0.0}}, "M0"},                          // the first always counts
        {{{0.30, 0.30}, {0.29, 0.50}}, "M0"},
    };
    for (const Case& c : cases)
    {
        std::string name;
        double l = 0, h = 0;
        std::vector<std::unique_ptr<TMaterial>> ms;
        for (size_t i = 0; i < c.extents.size(); ++i)
        {
            ms.push_back(MakeMaterial(std::string("M").append(std::to_string(i)), c.extents[i].first, 0.1, c.extents[i].second));
            ms.back()->KeepLargest(name, l, h);
        }
        EXPECT_EQ(name, c.chosen);
    }
}

TEST(Material, ConduitIndexOutsideTheListRaisesTheListError)
{
    TConduits c;
    c.SetCount(2);
    c.SetValue(1, 0.5);
    EXPECT_EQ(c.GetValue(0), 0);
    EXPECT_EQ(c.GetValue(1), 0.5);
    // SetCount(2) makes 0 and 1 valid, so these are the nearest indices on either side.
    for (int32_t bad : {-1, 2})
    {
        try
        {
            c.GetValue(bad);
            ADD_FAILURE() << bad;
        }
        catch (const EListError& e)
        {
            EXPECT_STREQ(e.what(), "Index überschreitet das Maximum der Liste");
        }
        EXPECT_THROW(c.SetValue(bad, 1), EListError);
    }
    EXPECT_THROW(c.SetCount(-1), EListError);
    EXPECT_THROW(c.SetCount(TConduits::kMaxCount + 1), EListError);
    // A refused SetCount leaves the list as it was.
    EXPECT_EQ(c.Count(), 2);
}

TEST(MaterialBaseList, FindsCaseInsensitivelyAndRemovesByExactName)
{
    TMaterialBaseList list(true);
    list.Add(MakeMaterial("ABC", 1, 1, 1));
    list.Add(MakeMaterial("Def", 1, 1, 1));
    ASSERT_NE(list.Find("abc"), nullptr);
    EXPECT_EQ(list.Find("abc")->GetName(), "ABC");
    EXPECT_EQ(list.Find("DEF")->GetName(), "Def");
    EXPECT_EQ(list.Find(""), nullptr);
    EXPECT_EQ(list.Find("xyz"), nullptr);
    EXPECT_TRUE(list.Contains("dEf"));

    // the key goes, but only entries named exactly abc are deleted
    list.RemoveByName("abc");
    // The key is matched upper-cased but the entry exactly, so ABC stays in the list and cannot be
    // found until Reindex rebuilds the look-up from the entries.
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Find("ABC"), nullptr);
    list.Reindex();
    EXPECT_NE(list.Find("ABC"), nullptr);

    // RemoveAt ignores a position outside the list, while GetEntry throws for one.
    list.RemoveAt(5);
    list.RemoveAt(-1);
    EXPECT_EQ(list.Count(), 2);
    list.RemoveAt(0);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Find("abc"), nullptr);
    EXPECT_EQ(list.GetObject(0)->GetName(), "Def");
    EXPECT_THROW(list.GetEntry(1), EListError);
}

TEST(MaterialBaseList, RemovingANameLeavesNoIndexEntryToADeletedEntry)
{
    // two entries whose names agree only upper-cased: deleting one must not
    // leave the other's look-up pointing at freed memory
    TMaterialBaseList list(true);
    // Both names become the key ABC, so the look-up holds two items under one key.
    list.Add(MakeMaterial("abc", 1, 1, 1));
    list.Add(MakeMaterial("ABC", 2, 1, 1));
    list.RemoveByName("ABC"); // removes the newest key (ABC's), deletes ABC
    ASSERT_EQ(list.Count(), 1);
    list.RemoveByName("abc");
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Find("abc"), nullptr);
}

TEST(MaterialBaseList, OwningListsFreeTheirObjectsAndProxyListsSeeThemDie)
{
    TMaterialBaseList owning(true);
    TMaterialBaseList weak(false);
    auto m = MakeMaterial("A", 1, 1, 1);
    TMaterial* raw = m.get();
    // The proxy list is filled while m still owns the object. Moving the pointer into the owning
    // list does not move the material, so raw stays valid until Clear.
    weak.AddReference(raw);
    owning.Add(std::move(m));
    EXPECT_EQ(weak.Find("a"), raw);
    ASSERT_TRUE(owning.Holds(raw));
    owning.Clear();
    // The dead entry keeps its place and its count, with Find passing over it, until Purge drops
    // it.
    EXPECT_EQ(weak.Count(), 1);
    EXPECT_FALSE(weak.GetEntry(0)->IsValid());
    EXPECT_EQ(weak.Find("a"), nullptr);
    weak.Purge();
    EXPECT_EQ(weak.Count(), 0);
}

TEST(MaterialBaseList, AssignClonesWhatCanBeClonedAndDropsTheRest)
{
    TDatabaseFixture f;
    f.Add(MakeMaterial("A", 1, 1, 1));
    f.Add(MakeMaterial("B", 1, 1, 1));
    f.Resolve();
    // materials have no clone: an owning copy of a material list is empty
    TMaterialBaseList materials(true);
    materials.Assign(f.Db->Materials().List());
    EXPECT_EQ(materials.Count(), 0);
    // references clone
    TMaterialBaseList refs(true);
    refs.Assign(f.System->Refs().List());
    ASSERT_EQ(refs.Count(), 2);
    EXPECT_NE(refs.GetObject(0), f.System->GetRef(0));
    EXPECT_EQ(refs.Find("b")->GetName(), "B");
    // a non-owning copy refers to the same objects
    TMaterialBaseList weak(false);
    weak.Assign(f.Db->Materials().List());
    ASSERT_EQ(weak.Count(), 2);
    EXPECT_EQ(weak.GetObject(1), f.Db->FindMaterial("B"));
}

// GetProxy returns a counted proxy that can outlive its material. Once the material is destroyed,
// the typed and the untyped getter both return null rather than a stale pointer, and the holder
// still has to release the proxy.
TEST(MaterialProxies, TypedGettersAnswerOnlyForTheirClassAndDieWithTheTarget)
{
    auto m = MakeMaterial("A", 1, 1, 1);
    TMaterialBaseProxy* p = m->GetProxy();
    auto* typed = dynamic_cast<TMaterialReference*>(p);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->GetMaterial(), m.get());
    EXPECT_EQ(p->GetTarget(), m.get());
    m.reset();
    EXPECT_FALSE(p->IsAlive());
    EXPECT_EQ(typed->GetMaterial(), nullptr);
    EXPECT_EQ(p->GetTarget(), nullptr);
    p->Release();
}

// Values are interned per axis, and a value within 1e-5 of an existing node takes that node's
// value. 0.240004 is 4e-6 from 0.24, so B reads back 0.24, while 0.24002 is 2e-5 away and gets a
// node of its own.
TEST(MaterialExtents, ValuesCloserThan1e5ShareANode)
{
    TMaterialExtentsTable& t = TMaterialExtentsTable::Instance();
    const int before = t.Axis(0).Count();
    {
        auto a = MakeMaterial("A", 0.24, 0.1, 0.3);
        auto b = MakeMaterial("B", 0.240004, 0.1, 0.3);
        auto c = MakeMaterial("C", 0.24002, 0.1, 0.3);
        EXPECT_EQ(b->GetLength(), 0.24);
        EXPECT_EQ(a->GetLength(), 0.24);
        EXPECT_EQ(c->GetLength(), 0.24002);
        EXPECT_EQ(t.Axis(0).Count(), before + 2);
    }
    // the last holder gone, the node is gone; a new read makes a new one
    EXPECT_EQ(t.Axis(0).Count(), before);
    // With the 0.24 node gone, the first value to arrive sets the node, so the same 0.240004 now
    // comes back unchanged.
    auto d = MakeMaterial("D", 0.240004, 0.1, 0.3);
    EXPECT_EQ(d->GetLength(), 0.240004);
}

// A block holds length, thickness and height in that order. With two doubles the read fails as a
// whole and 1, 2, 3 stay, although new values for the first two were present.
TEST(MaterialExtents, ReadTakesAllThreeValuesOrKeepsTheOldOnes)
{
    TMaterialExtents e;
    e.Set(1, 2, 3);
    auto shortBlock = MakeBlock(TBytes().Dbl(4).Dbl(5).Data);
    EXPECT_FALSE(e.ReadFrom(*shortBlock));
    EXPECT_EQ(e.GetLength(), 1);
    EXPECT_EQ(e.GetHeight(), 3);
    auto full = MakeBlock(TBytes().Dbl(4).Dbl(5).Dbl(6).Data);
    EXPECT_TRUE(e.ReadFrom(*full));
    EXPECT_EQ(e.GetThickness(), 5);
    TRecordingWriter w;
    e.WriteTo(0x10000003, w);
    EXPECT_EQ(w.Data, TBytes().Dbl(4).Dbl(5).Dbl(6).Data);
}

// A material's stored length, thickness and height were taken as they stood:
// 1e6 made the brick's drawn box a thousand kilometres long, no number made it
// no number.
TEST(MaterialExtents, SizesNoPlanComesNearAreNotTaken)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The limit is 100 in magnitude, the limit itself included: 100.0 and -100.0 are taken,
    // 100.001 and -100.001 are not.
    struct Case
    {
        int Axis;
        double Stored;
        bool Taken;
    } cases[] = {
        {0, nan, false},      {0, inf, false},     {0, -1e300, false}, {0, 1e6, false},    {0, 100.0, true},
        {0, 100.001, false},  {1, nan, false},     {1, -inf, false},   {1, 1e6, false},    {1, -100.0, true},
        {1, -100.001, false}, {2, nan, false},     {2, inf, false},    {2, -1e300, false}, {2, 1e6, false},
        {2, 100.0, true},     {2, 100.001, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.Axis) + " " + std::to_string(c.Stored));
        TMaterialExtents e;
        e.Set(0.24, 0.115, 0.113);
        auto block = MakeBlock(TBytes()
                                   .Dbl(c.Axis == 0 ? c.Stored : 0.365)
                                   .Dbl(c.Axis == 1 ? c.Stored : 0.175)
                                   .Dbl(c.Axis == 2 ? c.Stored : 0.249)
                                   .Data);
        // A refused value does not fail the read; just that axis keeps its old value. With NaN as
        // the thickness the result is 0.365, 0.115, 0.249.
        ASSERT_TRUE(e.ReadFrom(*block));
        EXPECT_EQ(e.GetLength(), c.Axis == 0 ? (c.Taken ? c.Stored : 0.24) : 0.365);
        EXPECT_EQ(e.GetThickness(), c.Axis == 1 ? (c.Taken ? c.Stored : 0.115) : 0.175);
        EXPECT_EQ(e.GetHeight(), c.Axis == 2 ? (c.Taken ? c.Stored : 0.113) : 0.249);
    }
}

// InternHeight returns a node already counted for the caller, so AddRef makes two and the second
// Release frees it. The table must forget the node at that moment, or the next intern would return
// a freed pointer.
TEST(MaterialExtents, ANodeFreedByItsLastHolderIsMadeAnewOnTheNextIntern)
{
    TMaterialExtentsNode* n = TMaterialExtentsTable::Instance().InternHeight(123.456);
    n->AddRef();
    n->Release();
    n->Release(); // frees it
    TMaterialExtentsNode* again = TMaterialExtentsTable::Instance().InternHeight(123.456);
    EXPECT_EQ(again->Count(), 1);
    again->Release();
}

// Lists are ordered by ascending priority. Registering Wand B again replaces its variants but
// keeps priority 5; had the new 0 counted, it would stand before Wand A with 1. Variants that
// differ only in case collapse into the first spelling, so normal is dropped.
TEST(MaterialDepictions, TableOrdersListsByPriorityAndKeepsTheFirstPriority)
{
    TmatDepictionTable& t = TmatDepictionTable::Instance();
    t.Register("Wand B", {"Normal", "Plan"}, 5);
    t.Register("Wand A", {"Normal", "normal", "Detail"}, 1);
    t.Register("Wand B", {"Schnitt"}, 0);
    int a = -1, b = -1;
    for (int i = 0; i < t.Count(); ++i)
    {
        if (t.List(i)->Name() == "Wand A")
            a = i;
        if (t.List(i)->Name() == "Wand B")
            b = i;
    }
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_LT(a, b);
    EXPECT_EQ(t.List(b)->Priority(), 5);
    EXPECT_EQ(t.List(b)->VariantNames(), (std::vector<std::string>{"Schnitt"}));
    EXPECT_EQ(t.List(a)->VariantNames(), (std::vector<std::string>{"Normal", "Detail"}));

    // Variant names match in any case, list names only exactly. Both look-ups return the same node
    // and add a reference to it, so the count is 2 and two releases are due.
    TmatDepictionNode* n1 = t.FindNode("Wand A", "DETAIL");
    TmatDepictionNode* n2 = t.FindNode("Wand A", "Detail");
    ASSERT_NE(n1, nullptr);
    EXPECT_EQ(n1, n2);
    EXPECT_EQ(n1->Count(), 2);
    EXPECT_EQ(n1->GetVariantName(), "Detail");
    EXPECT_EQ(n1->GetListName(), "Wand A");
    EXPECT_EQ(t.FindNode("wand a", "Detail"), nullptr);
    EXPECT_EQ(t.FindNode("Wand A", "Plan"), nullptr);
    n1->Release();
    n2->Release();
}

// A record is a version, then list name and variant name, each preceded by its length. Version 2
// names are looked up in the table and take the registered spelling, farbig becoming Farbig; an
// unknown variant such as Alt keeps its stored text unresolved. Versions 0 and 1, and a record
// ending after the list name, read successfully but give no variant.
TEST(MaterialDepictions, RecordVersionsAndResolution)
{
    TmatDepictionTable::Instance().Register("Mauerwerk", {"Standard", "Farbig"}, 3);
    struct Case
    {
        std::string bytes;
        bool ok;
        bool resolved;
        const char* variant;
    } cases[] = {
        {TBytes().Int(2).Int(9).Raw("Mauerwerk", 9).Int(6).Raw("farbig", 6).Data, true, true, "Farbig"},
        {TBytes().Int(2).Int(9).Raw("Mauerwerk", 9).Int(3).Raw("Alt", 3).Data, true, false, "Alt"},
        {TBytes().Int(1).Int(9).Raw("Mauerwerk", 9).Int(6).Raw("Farbig", 6).Data, true, false, ""},
        {TBytes().Int(0).Data, true, false, ""},
        {TBytes().Int(2).Int(9).Raw("Mauerwerk", 9).Data, true, false, ""},
        {std::string(), false, false, ""},
    };
    for (const Case& c : cases)
    {
        TmatDepiction d;
        auto block = MakeBlock(c.bytes);
        EXPECT_EQ(d.ReadFrom(*block), c.ok);
        EXPECT_EQ(d.IsResolved(), c.resolved);
        EXPECT_EQ(d.GetVariantName(), c.variant);
    }
    TmatDepiction d;
    auto block = MakeBlock(TBytes().Int(2).Int(9).Raw("Mauerwerk", 9).Int(8).Raw("STANDARD", 8).Data);
    ASSERT_TRUE(d.ReadFrom(*block));
    TRecordingWriter w;
    d.WriteTo(0x10000013, w);
    EXPECT_EQ(w.Data, TBytes().Int(2).Int(9).Raw("Mauerwerk", 9).Int(8).Raw("Standard", 8).Data);
}

// An unresolved depiction with a living parent shows the parent's names, and its own once the
// parent is gone. The parent is watched, not owned, so m can be destroyed while both still refer
// to it.
TEST(MaterialDepictions, AReferenceWithTheMaterialsDepictionFollowsTheMaterial)
{
    TmatDepictionTable::Instance().Register("Ziegel", {"Rot", "Grau"}, 2);
    auto m = MakeMaterial("A", 1, 1, 1);
    m->Depiction.ListName = "Ziegel";
    m->Depiction.VariantName = "Grau";
    TmatDepiction follows, own;
    follows.ListName = "Ziegel";
    follows.VariantName = "Grau";
    own.ListName = "Ziegel";
    own.VariantName = "Rot";
    follows.SetParent(m.get());
    own.SetParent(m.get());
    EXPECT_EQ(follows.GetParent(), m.get());
    EXPECT_EQ(own.GetVariantName(), "Grau"); // unresolved: shows its parent's
    // the material resolves: the follower sees it at once
    auto block = MakeBlock(TBytes().Int(2).Int(6).Raw("Ziegel", 6).Int(3).Raw("Rot", 3).Data);
    ASSERT_TRUE(m->Depiction.ReadFrom(*block));
    EXPECT_EQ(follows.GetVariantName(), "Rot");
    EXPECT_EQ(follows.GetListName(), "Ziegel");
    // the material dies: each shows its own names
    m.reset();
    EXPECT_EQ(follows.GetVariantName(), "Grau");
    EXPECT_EQ(own.GetVariantName(), "Rot");

    TmatDepiction copy;
    // Assign does not carry over loose names: follows shows Grau, yet the copy shows no variant.
    copy.Assign(follows);
    EXPECT_FALSE(copy.IsResolved());
    EXPECT_EQ(copy.GetVariantName(), "");
}
