/*
 * Checks material systems from resolution to use. A system holds references that name materials;
 * resolving runs the registered updaters, ties the references to the database's materials and
 * drops those that match none. Picking, engine properties, filters, queries and features then work
 * on the tied references. Updaters, the current database and the feature table are process-wide,
 * so the tests that fill them release them again.
 */
#include "Material/matFeatures.h"
#include "Material/matUsage.h"

#include "matTestSupport.h"

#include <gtest/gtest.h>

using namespace sy;
using namespace sy::test;

namespace
{
// BASE 0.365 x 0.249, BASE 0.30 x 0.249, MAIN 0.49 x 0.249.
struct TPickFixture : TDatabaseFixture
{
    TPickFixture()
    {
        Add(MakeMaterial("B365", 0.365, 0.175, 0.249, "BASE"));
        Add(MakeMaterial("B300", 0.30, 0.175, 0.249, "BASE"));
        Add(MakeMaterial("M490", 0.49, 0.175, 0.249, "MAIN"));
        Resolve();
    }
    std::string Pick(const std::vector<std::string>& names) const
    {
        std::string name = "unchanged";
        System->PickMainMaterial(names, name);
        return name;
    }
};
} // namespace

// BASE materials among the given names win over MAIN ones, then the larger wins: b300 beats the
// longer m490. When no name matches, the whole system is searched, again with BASE ahead, so B365
// wins although M490 is longer.
TEST(MaterialSystem, PickMainMaterialPasses)
{
    TPickFixture f;
    EXPECT_EQ(f.Pick({"B365", "B300", "M490"}), "B365");
    EXPECT_EQ(f.Pick({"b300", "m490"}), "B300");
    EXPECT_EQ(f.Pick({"M490"}), "M490");
    EXPECT_EQ(f.Pick({"nothing"}), "B365");
    EXPECT_EQ(f.Pick({}), "B365");

    // A system with nothing but LNTL offers no main material, so the result is emptied even though
    // L was named.
    TDatabaseFixture none;
    none.Add(MakeMaterial("L", 1, 1, 1, "LNTL"));
    none.Resolve();
    std::string name = "x";
    none.System->PickMainMaterial({"L"}, name);
    EXPECT_EQ(name, "");
}

// Resolve matches without regard to case and removes references that match nothing, so three
// become two. The reference stored as a2 then reports the material's own spelling, A2.
TEST(MaterialSystem, ResolutionDropsReferencesWithoutMaterialAndFindsAnyCase)
{
    TDatabaseFixture f;
    f.Add(MakeMaterial("A", 1, 1, 1));
    auto r = std::make_unique<TMaterialRef>();
    r->MaterialIDText = "missing";
    f.System->Refs().List().Add(std::move(r));
    auto lower = std::make_unique<TMaterialRef>();
    lower->MaterialIDText = "a2";
    f.System->Refs().List().Add(std::move(lower));
    f.Db->Materials().List().Add(MakeMaterial("A2", 1, 1, 1));
    ASSERT_EQ(f.System->Count(), 3);
    f.Resolve();
    ASSERT_EQ(f.System->Count(), 2);
    EXPECT_FALSE(f.System->HasMaterial("missing"));
    ASSERT_NE(f.System->FindReference("a"), nullptr);
    EXPECT_EQ(f.System->FindReference("A2")->GetMaterialID(), "A2");
    EXPECT_EQ(f.System->GetRef(0)->System, f.System);
    EXPECT_EQ(f.System->Refs().System, f.System);
    for (int i = 0; i < f.System->Count(); ++i)
        EXPECT_NE(f.System->GetRef(i)->GetMaterial(), nullptr);
}

TEST(MaterialSystem, UpdatersRunBeforeTheReferencesAreResolved)
{
    struct TRename : TMaterialSystemUpdater
    {
        // Renames the first reference from old to A. Were references resolved first, old would
        // match nothing and be dropped, leaving a count of 0.
        void Update(TMaterialSystem& s) override
        {
            if (s.Count() > 0)
                s.GetRef(0)->MaterialIDText = "A";
        }
    };
    // Starts without updaters from elsewhere; the release after Resolve keeps the rename away from
    // the systems of other tests.
    TMaterialSystemUpdaters::ReleaseInstance();
    TMaterialSystemUpdaters::Instance().Add(std::make_unique<TRename>());
    TDatabaseFixture f;
    f.Db->Materials().List().Add(MakeMaterial("A", 1, 1, 1));
    auto r = std::make_unique<TMaterialRef>();
    r->MaterialIDText = "old";
    f.System->Refs().List().Add(std::move(r));
    f.Resolve();
    TMaterialSystemUpdaters::ReleaseInstance();
    ASSERT_EQ(f.System->Count(), 1);
    EXPECT_EQ(f.System->GetRef(0)->GetMaterial(), f.Db->FindMaterial("A"));
}

// A reference whose text differs from the material's answers from that text, which replaces the
// material's properties rather than adding to them: Other is ISO and no longer BASE. Without a
// text it hands out the address of the material's own properties, so that pointer lives no longer
// than the material. An unresolved reference without a text gives null.
TEST(MaterialRef, EnginePropertiesOwnOnlyWhenTheTextDiffers)
{
    TDatabaseFixture f;
    f.Add(MakeMaterial("Same", 1, 1, 1, "BASE"), 2, "BASE;STD=2;PRIO=0");
    f.Add(MakeMaterial("Other", 1, 1, 1, "BASE"), 2, "ISO");
    f.Add(MakeMaterial("Plain", 1, 1, 1, "LEVL"));
    f.Resolve();
    TMaterialRef* same = f.Ref("Same");
    TMaterialRef* other = f.Ref("Other");
    TMaterialRef* plain = f.Ref("Plain");
    EXPECT_EQ(same->GetEngineProps()->Type, mtBASE);
    EXPECT_EQ(same->GetEngineProps()->Standard, 2);
    EXPECT_EQ(other->GetEngineAttribs(), "ISO;STD=1;PRIO=0");
    EXPECT_EQ(other->GetEngineProps()->Type, mtISO);
    EXPECT_TRUE(other->HasOwnEngineProps());
    EXPECT_EQ(plain->GetEngineProps(), &f.Db->FindMaterial("Plain")->EngineProps);
    EXPECT_TRUE(plain->HasAttribute(matcatEngine, matLEVL));
    EXPECT_FALSE(other->HasAttribute(matcatEngine, matBASE));
    EXPECT_TRUE(other->HasAttribute(matcatEngine, matISO));
    TMaterialRef unresolved;
    EXPECT_EQ(unresolved.GetEngineProps(), nullptr);
}

// FeatureOverride goes before the material's feature. Clearing the material list destroys the
// material, after which the reference still knows its identifier but has no feature or engine text
// to report.
TEST(MaterialRef, FeatureNameAndMaterialDeath)
{
    TDatabaseFixture f;
    TMaterial* m = f.Add(MakeMaterial("A", 1, 1, 1));
    m->Feature = "Nut";
    f.Resolve();
    TMaterialRef* r = f.Ref("A");
    EXPECT_EQ(r->GetFeatureName(), "Nut");
    r->FeatureOverride = "Feder";
    EXPECT_EQ(r->GetFeatureName(), "Feder");
    r->FeatureOverride.clear();
    f.Db->Materials().List().Clear();
    EXPECT_EQ(r->GetMaterial(), nullptr);
    EXPECT_EQ(r->GetMaterialID(), "A");
    EXPECT_EQ(r->GetFeatureName(), "");
    EXPECT_EQ(r->GetEngineAttribs(), "");
}

// The copy gets reference objects of its own that point to the same materials in the database.
// Availability 3 and priority 4 were given to the reference, not the material, so they have to be
// copied with it.
TEST(MaterialSystem, CloneCopiesTextsReferencesAndPriorities)
{
    TDatabaseFixture f;
    f.Add(MakeMaterial("A", 1, 1, 1, "BASE"), 3, "MAIN;PRIO=4");
    f.System->Description = "Planziegel";
    f.System->Quality = 0.5;
    f.System->ParameterSets().Add(std::make_unique<ToptParameterSet>("Sig", 1, 0, "Caption"));
    f.Resolve();
    auto copy = f.System->Clone();
    auto* s = dynamic_cast<TMaterialSystem*>(copy.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Name, "S");
    EXPECT_EQ(s->Description, "Planziegel");
    EXPECT_EQ(s->Quality, 0.5);
    EXPECT_EQ(s->ParameterSets().Count(), 1);
    ASSERT_EQ(s->Count(), 1);
    TMaterialRef* r = s->GetRef(0);
    EXPECT_NE(r, f.Ref("A"));
    EXPECT_EQ(r->Availability, 3);
    EXPECT_EQ(r->GetMaterial(), f.Db->FindMaterial("A"));
    EXPECT_EQ(r->GetEngineProps()->Priority, 4);
    EXPECT_EQ(s->EngineOptions().RootClusterNodeCount(), 0);
}

TEST(MaterialFilters, SingleFilters)
{
    TDatabaseFixture f;
    f.Add(MakeMaterial("T1", 1, 0.17505, 1, "BASE"), 2);
    f.Add(MakeMaterial("T2", 1, 0.1752, 1, "MAIN;STD=3"), 1);
    f.Add(MakeMaterial("T3", 1, 0.175, 1, "LNTL;STD=7"), 258);
    f.Add(MakeMaterial("T4", 1, 0.175, 1, "SPCL;STD=7"), 7);
    f.Add(MakeMaterial("T5", 1, 0.175, 1, "ISO;STD=4"), -1);
    f.Resolve();
    auto accepts = [&](TMaterialFilter& filter, const char* id)
    {
        TMaterialRef* r = f.Ref(id);
        return TMaterialFilter::Accepts(filter, r, r->GetMaterial());
    };
    // Mode 0 is equality within the tolerance 1e-4: 0.17505 is 0.00005 from 0.175 and passes,
    // 0.1752 is 0.0002 away and fails. Mode 1 does not imply EQUALTHICKNESS.
    TThicknessFilter thick(0, 1e-4, 0.175);
    EXPECT_TRUE(accepts(thick, "T1"));
    EXPECT_FALSE(accepts(thick, "T2"));
    EXPECT_TRUE(thick.Implies("EQUALTHICKNESS"));
    EXPECT_FALSE(TThicknessFilter(1, 1e-4, 0.175).Implies("EQUALTHICKNESS"));
    EXPECT_TRUE(accepts(*std::make_unique<TThicknessFilter>(4, 1e-4, 0.1752)->Clone(), "T1"));

    // The mask has one bit per availability code: 4 is bit 2 for code 2, 0x80 is bit 7 for code 7.
    // Codes outside 0 to 7 have no bit, so 258 and -1 fail even with 0xFF.
    TAvailabilityFilter only2(4);
    EXPECT_TRUE(accepts(only2, "T1"));
    EXPECT_FALSE(accepts(only2, "T2"));
    // a damaged code is never taken for a valid one (258 is not 2)
    EXPECT_FALSE(accepts(only2, "T3"));
    EXPECT_FALSE(accepts(*std::make_unique<TAvailabilityFilter>(0xFF), "T3"));
    EXPECT_FALSE(accepts(*std::make_unique<TAvailabilityFilter>(0xFF), "T5"));
    EXPECT_TRUE(accepts(*std::make_unique<TAvailabilityFilter>(0x80), "T4"));

    // The filter tests a bit of STD, but its argument is not always the bit number: 5 accepts
    // STD=4, where just bit 2 is set. STD=3 has bit 0 set and passes for 0.
    TEngineFilter bit0(0), bit1(1), bit2(5);
    EXPECT_TRUE(accepts(bit1, "T1"));
    EXPECT_FALSE(accepts(bit0, "T1"));
    EXPECT_TRUE(accepts(bit0, "T2"));
    EXPECT_FALSE(accepts(bit2, "T3")); // LNTL refused whatever its bits
    EXPECT_FALSE(accepts(bit2, "T4")); // SPCL too
    EXPECT_TRUE(accepts(bit2, "T5"));

    TEngineMaterialTypeFilter types({mtLNTL, mtMAIN});
    EXPECT_TRUE(accepts(types, "T2"));
    EXPECT_TRUE(accepts(types, "T3"));
    EXPECT_FALSE(accepts(types, "T1"));

    TEngineAttribFilter base("BASE");
    EXPECT_TRUE(accepts(base, "T1"));
    EXPECT_FALSE(accepts(base, "T2"));
    // Without a material the answer is no, even though the same reference passed above.
    EXPECT_FALSE(TMaterialFilter::Accepts(base, f.Ref("T1"), nullptr));
}

TEST(MaterialFilters, AndFilterAsksInOrderAndStopsAtTheFirstRefusal)
{
    // Counts into a variable outside the filter, so clones add to the same counter as their
    // source.
    struct TCounting : TMaterialFilter
    {
        TCounting(bool answer, int& calls) : Answer(answer), Calls(calls) {}
        bool Accept(TMaterialRef*, TMaterial*) override
        {
            ++Calls;
            return Answer;
        }
        std::unique_ptr<TMaterialFilter> Clone() const override
        {
            return std::make_unique<TCounting>(Answer, Calls);
        }
        bool Answer;
        int& Calls;
    };
    auto m = MakeMaterial("A", 1, 1, 1);
    TMaterialRef r;
    TAndMaterialFilter empty;
    // An AND without members refuses instead of accepting by default.
    EXPECT_FALSE(TMaterialFilter::Accepts(empty, &r, m.get()));
    int first = 0, second = 0;
    auto f = MakeAndMaterialFilter(std::make_unique<TCounting>(false, first),
                                   std::make_unique<TCounting>(true, second));
    EXPECT_FALSE(TMaterialFilter::Accepts(*f, &r, m.get()));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    // The counters go on from 1 and 0. One acceptance by g and one by its clone bring second to 2.
    auto g = MakeAndMaterialFilter(std::make_unique<TCounting>(true, first),
                                   std::make_unique<TCounting>(true, second),
                                   std::make_unique<TThicknessFilter>(0, 1e-4, 1.0));
    EXPECT_TRUE(TMaterialFilter::Accepts(*g, &r, m.get()));
    EXPECT_TRUE(g->Implies("EQUALTHICKNESS"));
    auto clone = g->Clone();
    EXPECT_TRUE(TMaterialFilter::Accepts(*clone, &r, m.get()));
    EXPECT_EQ(second, 2);
}

TEST(MaterialDatabase, QueriesAliasesAndNormalisation)
{
    TDatabaseFixture f;
    f.Add(MakeMaterial("A", 1, 0.175, 1, "BASE"));
    TMaterial* b = f.Add(MakeMaterial("B", 1, 0.24, 1, "BASE"));
    TMaterial* c = f.Add(MakeMaterial("C", 1, 0.175, 1, "MAIN"));
    b->Alias = "c";
    c->Alias = "A"; // one step only
    TMaterial* d = f.Add(MakeMaterial("D", 1, 1, 1));
    d->Alias = "nowhere";
    f.Db->Normalize();
    // The alias of B leads to C and stops there, though C has the alias A. An alias that leads
    // nowhere gives the material's own name, and an unknown name comes back unchanged.
    EXPECT_EQ(f.Db->ResolveAlias("b"), "C");
    EXPECT_EQ(f.Db->ResolveAlias("D"), "D");
    EXPECT_EQ(f.Db->ResolveAlias("zz"), "zz");
    EXPECT_EQ(f.Db->FindSystem("s"), f.System);

    auto all = f.Db->GetSystemMaterials("S", nullptr);
    ASSERT_EQ(all->GetCount(), 4);
    EXPECT_EQ(all->GetItem(2)->Material, c);
    EXPECT_EQ(all->GetItem(2)->Reference, f.Ref("C"));
    // Thickness leaves A and C, BASE leaves A and B, so just A passes both.
    auto some = f.Db->GetSystemMaterials(
        "s", MakeAndMaterialFilter(std::make_unique<TThicknessFilter>(0, 1e-4, 0.175),
                                   std::make_unique<TEngineAttribFilter>("BASE")));
    ASSERT_EQ(some->GetCount(), 1);
    EXPECT_EQ(some->GetItem(0)->Material->MaterialID, "A");
    // An unknown system gives an empty list, not a null pointer.
    EXPECT_EQ(f.Db->GetSystemMaterials("nope", std::make_unique<TEngineFilter>(0))->GetCount(), 0);
    EXPECT_THROW(some->GetItem(1), EListError);
}

TEST(MaterialDatabase, CurrentDatabaseIsHeldAndFreedByTheHolder)
{
    EXPECT_EQ(TMaterialDB::GetCurrentDatabase(), nullptr);
    auto db = std::make_unique<TMaterialDatabase>();
    TMaterialDatabase* raw = db.get();
    TMaterialDB::Instance().SetCurrentDatabase(std::move(db));
    EXPECT_EQ(TMaterialDB::GetCurrentDatabase(), raw);
    TMaterialDB::Instance().SetCurrentDatabase(nullptr);
    EXPECT_EQ(TMaterialDB::GetCurrentDatabase(), nullptr);
}

TEST(MaterialSingletons, ReleaseFreesTheCurrentDatabaseWithoutReport)
{
    std::vector<std::string> reports;
    auto old = SetAssertionReportHandler([&](const EAssertionFailed& e) { reports.push_back(e.Text()); });
    auto db = std::make_unique<TMaterialDatabase>();
    // This counted reference outlives the database and tells whether it was destroyed; it has to
    // be given back afterwards.
    TManagedRef* alive = db->GetRef();
    TMaterialDB::Instance().SetCurrentDatabase(std::move(db));
    TMaterialDB::ReleaseInstance();
    EXPECT_FALSE(alive->IsAlive());
    ReleaseManagedRef(alive);
    EXPECT_EQ(TMaterialDB::GetCurrentDatabase(), nullptr);
    TmatFeatureTable::ReleaseInstance();
    // The handler writes to the local reports, so it must be replaced before the test ends.
    SetAssertionReportHandler(old);
    EXPECT_TRUE(reports.empty());
}

namespace
{
struct TSolid : TObject
{
    SY_CLASS(TSolid, TObject)
    std::vector<std::string> Applied;
};
struct TSpecialSolid : TSolid
{
    SY_CLASS(TSpecialSolid, TSolid)
};
struct TRecordFeature : TmatFeature
{
    using TmatFeature::TmatFeature;
    // The cast relies on this feature being registered under TSolid's class.
    void Apply(TObject& solid, TMaterialRef& r) override
    {
        static_cast<TSolid&>(solid).Applied.push_back(Name + ":" + r.GetMaterialID());
    }
};
} // namespace

// Apply goes from the solid's exact class to a list, and from the material's feature name to an
// entry in it. A missing list, feature, system or material has no effect. Nut is added twice but
// applied once, so a single Nut:A is expected.
TEST(MaterialFeatures, AppliedByExactSolidClassAndFeatureName)
{
    TmatFeatureTable::ReleaseInstance();
    TmatFeatureTable& t = TmatFeatureTable::Instance();
    TDatabaseFixture f;
    f.Add(MakeMaterial("A", 1, 1, 1))->Feature = "Nut";
    f.Add(MakeMaterial("B", 1, 1, 1))->Feature = "Keine";
    f.Resolve();
    TSolid solid;
    t.Apply(solid, "A", f.System); // no list yet
    t.GetList(TSolid::StaticClass()).Add(std::make_unique<TRecordFeature>("Nut"));
    t.GetList(TSolid::StaticClass()).Add(std::make_unique<TRecordFeature>("Nut"));
    t.Apply(solid, "a", f.System);
    t.Apply(solid, "B", f.System);
    t.Apply(solid, "A", nullptr);
    t.Apply(solid, "missing", f.System);
    EXPECT_EQ(solid.Applied, (std::vector<std::string>{"Nut:A"}));
    // A derived solid does not inherit the list of TSolid, and neither Apply nor FindList creates
    // one for it.
    TSpecialSolid special;
    t.Apply(special, "A", f.System);
    EXPECT_TRUE(special.Applied.empty());
    EXPECT_EQ(t.FindList(TSpecialSolid::StaticClass()), nullptr);
    TmatFeatureTable::ReleaseInstance();
}
