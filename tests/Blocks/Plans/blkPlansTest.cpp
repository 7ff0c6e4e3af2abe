// Block plans: the option cluster "Printing.BlockPlans", wall references as
// block members, and the report enumerators over blocks, block members and
// group members.

#include "../blkTestSupport.h"

#include "Blocks/Plans/blkPlanOptions.h"
#include "Blocks/Plans/rptBlockEnumerators.h"
#include "Blocks/blkGeometry.h"
#include "Blocks/blkWallSelectors.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Options/optTranslation.h"
#include "Printing/prtScales.h"
#include "Relations/WallReferences/relWallReferences.h"
#include "ReportData/rptRecords.h"
#include "Reports/rptContext.h"
#include "Reports/rptEnumeratorInstances.h"
#include "Reports/rptEnumerators.h"
#include "Reports/rptModelQueries.h"

#include <map>

namespace sy::test
{
namespace
{

// The tests register the options or enumerators they need themselves, while the removal sits in
// TearDown and so runs after each test, even when a fatal assertion ends it early. RefMembersTest
// inherits the same cleanup.
class BlockPlansTest : public BlocksTest
{
protected:
    void TearDown() override
    {
        // The registrations of this fixture go first and the base fixture last, the reverse of the
        // order in which they were built up.
        UnregisterBlockPlanOptions();
        TrptEnumerators::Release();
        TChildrenEnumeratorProvider::Release();
        BlocksTest::TearDown();
    }

    using TRow = std::map<std::string, std::string>;

    // Strings pass unchanged and integers become decimal text, so a numeric flag of 1 is compared
    // as "1" and an address as its digits. A value of another type gives "?", which shows up as a
    // plain mismatch in the comparing test.
    static std::string Text(const TrptValue& v)
    {
        if (const auto* s = std::get_if<std::string>(&v))
            return *s;
        if (const auto* i = std::get_if<int64_t>(&v))
            return std::to_string(*i);
        return "?";
    }

    // The records the registered enumerator gives for the root, by field name.
    std::vector<TRow> Records(const std::string& name, TObject* root,
                              std::initializer_list<const char*> fields)
    {
        TrptEnumerator* e = TrptEnumerators::Instance().Find(name);
        // A fatal assertion cannot be used in a function that returns a value, hence the non-fatal
        // check followed by an empty result. A test that expects no rows still fails when the
        // enumerator is not registered.
        EXPECT_NE(e, nullptr) << name;
        if (!e)
            return {};
        TrptRootContextItem item("Root", root);
        TrptEnumeratorContext context;
        for (const char* f : fields)
            context.FieldNames.Add(f);
        context.Enumerator = e;
        context.Root = &item;
        std::vector<TRow> rows;
        // The callback owns the record it is handed, and the record dies when the callback
        // returns. The values are therefore copied into a row as text, and the returned rows stay
        // usable after the enumerator has finished.
        e->Enumerate(context,
                     [&rows](std::unique_ptr<TrptTableRecord> record)
                     {
                         TRow row;
                         for (int i = 0; i < record->Fields().Count(); ++i)
                         {
                             const TrptRecordField& f = record->Fields().Items(i);
                             // A record field without a field description is filed under "?"
                             // instead of being dereferenced; several of them in one record would
                             // share that single key.
                             row[f.Field ? f.Field->Name : "?"] = Text(f.Value);
                         }
                         rows.push_back(row);
                     });
        return rows;
    }
};

TEST_F(BlockPlansTest, OptionsDefaultsScaleAndPage)
{
    RegisterBlockPlanOptions();
    TblockPlanOptions& o = TblockPlanOptions::Instance();
    EXPECT_EQ(o.Path(), "Printing.BlockPlans");
    EXPECT_EQ(ToptTranslation::Instance().GetCaption("BlockPlans"), "Blockgrundrisse");
    EXPECT_DOUBLE_EQ(o.GetDistanceToFrame(), 0.1);
    EXPECT_FALSE(o.GetDepictEmbedded());
    auto* scale = dynamic_cast<TprtScaleEntry*>(o.FindEntry("Scale"));
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->GetDisplayText(), "Angepasst");
    // In the "Angepasst" setting there is no fixed scale, and the factor is 0. A scale text gives
    // the quotient instead: "1:50" is 1 / 50 = 0.02.
    EXPECT_EQ(o.GetScaleFactor(), 0);
    scale->Value = "1:50";
    EXPECT_DOUBLE_EQ(o.GetScaleFactor(), 0.02);

    ToptPageDescriptions pages;
    o.BuildPages(pages);
    ASSERT_EQ(pages.size(), 1u);
    std::vector<std::string> captions;
    for (const auto& option : pages[0].Options)
    {
        captions.push_back(option.Caption);
        EXPECT_EQ(option.Group, "Layout");
    }
    // The order counts as well as the texts, because the checks below reach the scale through
    // index 0 and the distance through index 1.
    EXPECT_EQ(captions, (std::vector<std::string>{"Maßstab", "Abstand vom Rahmen",
                                                  "Wände eingebetteter Blöcke darstellen"}));
    EXPECT_EQ(pages[0].Options[0].Items.back(), "Angepasst");
    EXPECT_DOUBLE_EQ(pages[0].Options[1].Max, 10.0);
}

TEST_F(BlockPlansTest, BlockEnumeratorRecordsEveryBlockOfTheModel)
{
    RegisterBlockReportEnumerators();
    TFloor* floor = MakeFloor();
    AddWall(*floor, "001", 0, 0, 4, 0);
    TblockPolygon* grouped = AddBlock(*floor, *Rect(-1, -1, 5, 1));
    // An external block takes an existing free group. The one group here belongs to the block
    // added before, so this block stays without a group, as asserted further down.
    TblockPolygon* loose = AddBlock(*floor, *Rect(10, 10, 12, 12), bgExternal, "");
    const std::vector<TRow> rows =
        Records("BlockPolyonEnumerator", Model.get(), {"BlockAddr", "BlockLabel", "GroupID", "RoleName"});
    ASSERT_EQ(rows.size(), 2u);
    // The rows are looked up by block address, so the test does not depend on the order in which
    // the enumerator visits the blocks.
    std::map<std::string, TRow> byAddr;
    for (const TRow& r : rows)
        byAddr[r.at("BlockAddr")] = r;
    // The address field holds the identifier from the reference manager, written as a decimal
    // number, so the same identifier is fetched here to find the row again.
    const std::string groupedAddr = std::to_string(TspRefManager::Instance().GetId(grouped));
    const std::string looseAddr = std::to_string(TspRefManager::Instance().GetId(loose));
    ASSERT_EQ(byAddr.count(groupedAddr), 1u);
    ASSERT_EQ(byAddr.count(looseAddr), 1u);
    EXPECT_EQ(byAddr[groupedAddr].at("BlockLabel"), grouped->GetLabel());
    // a block without a group gives an empty identifier, not a missing one
    ASSERT_EQ(loose->GetGroup(), nullptr);
    // The lookup by at() throws for a missing key, so this line proves both that the field was
    // delivered and that it is empty.
    EXPECT_EQ(byAddr[looseAddr].at("GroupID"), "");
    // only the requested fields
    EXPECT_EQ(byAddr[looseAddr].count("BlockID"), 0u);
}

TEST_F(BlockPlansTest, MembersEnumeratorKeepsDeadMembersAsInvalid)
{
    RegisterBlockReportEnumerators();
    TFloor* floor = MakeFloor();
    TWall* a = AddWall(*floor, "001", 0, 0, 4, 0);
    TWall* b = AddWall(*floor, "002", 0, 2, 4, 2);
    TblockPolygon* block = AddBlock(*floor, *Rect(-1, -1, 5, 3));
    ASSERT_EQ(block->GetEntries().Count(), 2);
    // The list is built while both walls are alive. One wall dies afterwards, which is how the
    // list comes to hold an entry whose object is gone.
    TrptBlockMemberList members(block->GetEntries());
    const std::string addrA = std::to_string(TspRefManager::Instance().GetId(a));
    // The wall is taken out of the floor's children before it is deleted, so the floor no longer
    // holds a pointer to it that it could use or delete again.
    floor->GetChildren().Extract(b);
    delete b;
    const std::vector<TRow> rows =
        Records("BlockMembersEnumerator", &members, {"ItemAddr", "ItemID", "Valid"});
    ASSERT_EQ(rows.size(), 2u);
    int valid = 0;
    for (const TRow& r : rows)
    {
        // Both entries still give a row. The living wall has Valid 1 and its address; the deleted
        // one has Valid 0, address 0 and an empty identifier. Counting the valid rows makes sure
        // that it is one of each.
        if (r.at("Valid") == "1")
        {
            ++valid;
            EXPECT_EQ(r.at("ItemAddr"), addrA);
        }
        else
        {
            EXPECT_EQ(r.at("Valid"), "0");
            EXPECT_EQ(r.at("ItemAddr"), "0");
            EXPECT_EQ(r.at("ItemID"), "");
        }
    }
    EXPECT_EQ(valid, 1);
    // anything but a member list gives no records
    EXPECT_TRUE(Records("BlockMembersEnumerator", block, {"Valid"}).empty());
    EXPECT_TRUE(Records("BlockMembersEnumerator", nullptr, {"Valid"}).empty());
}

TEST_F(BlockPlansTest, GroupMembersAreTheChildrenOfTheirGroup)
{
    RegisterBlockReportEnumerators();
    TFloor* floor = MakeFloor();
    TWall* a = AddWall(*floor, "001", 0, 0, 4, 0);
    TWall* b = AddWall(*floor, "002", 0, 2, 4, 2);
    TgrpGroup* group = Table().GetOrAddGroup("Lieferung 1");
    // The second wall joins the group first, the opposite of the order on the floor. The expected
    // list {b, a} thus shows that the children come in the order of joining.
    ASSERT_TRUE(Table().AddToGroup(b, group));
    ASSERT_TRUE(Table().AddToGroup(a, group));
    TChildrenEnumerator* e = TChildrenEnumeratorProvider::Instance().FindEnumerator(TgrpGroup::StaticClass());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetChildren(group), (TModelObjectList{b, a}));
    TObject other;
    // FAIL() leaves the test when the call returns normally. The expected path is the exception,
    // whose text must name the enumerator's unit, so that an assertion raised elsewhere does not
    // pass for this one.
    try
    {
        e->GetChildren(&other);
        FAIL() << "a non-group must fail the assertion";
    }
    catch (const EAssertionFailed& failure)
    {
        EXPECT_NE(std::string(failure.what()).find("grpChildrenEnumerators"), std::string::npos);
    }
}

class RefMembersTest : public BlockPlansTest
{
protected:
    // The wall is attached and the placement line loaded before the floor takes ownership. The
    // returned pointer is a plain observer, valid for as long as the reference lives on the floor.
    TrelWallReference* AddReference(TFloor& floor, TWall& wall, double x1, double y1, double x2, double y2)
    {
        auto reference = wCreate<TrelWallReference>();
        reference->AddObject(&wall);
        reference->LoadPlacementLine(TgeoLine2D(-1, x1, y1, x2, y2));
        TrelWallReference* raw = reference.get();
        floor.GetChildren().Add(reference.release());
        return raw;
    }
    // Writes all four values in one go, so no case depends on what the case before left in the
    // shared settings object. The casts rely on the two rules being boolean entries and the two
    // percentages integer entries.
    static void Settings(bool wallRule, int wallPercent, bool refRule, int refPercent)
    {
        TblockSelectorSettings& s = TblockSelectorSettings::Instance();
        static_cast<ToptBooleanEntry*>(s.FindEntry("SelectWallIfIntersected"))->Value = wallRule;
        static_cast<ToptIntegerEntry*>(s.FindEntry("PercentageOfWallArea"))->Value = wallPercent;
        static_cast<ToptBooleanEntry*>(s.FindEntry("SelectRefIfIntersected"))->Value = refRule;
        static_cast<ToptIntegerEntry*>(s.FindEntry("PercentageOfRefArea"))->Value = refPercent;
    }
};

TEST_F(RefMembersTest, ReferencesUseTheirOwnSettingsPair)
{
    TFloor* floor = MakeFloor();
    TWall* wall = AddWall(*floor, "001", 0, 0, 4, 0);
    TrelWallReference* reference = AddReference(*floor, *wall, 0, 5, 4, 5);
    TRefSelector selector;
    EXPECT_FALSE(selector.Accepts(wall));
    std::unique_ptr<TblockEntry> entry = selector.CreateEntry(reference);
    ASSERT_NE(entry, nullptr);
    auto* refEntry = static_cast<TRefEntry*>(entry.get());
    ASSERT_GE(refEntry->GetOutline().GetCount(), 3);
    // a block over half of the reference
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (int i = 0; i < refEntry->GetOutline().GetCount(); ++i)
    {
        const TgeoPoint2D* p = refEntry->GetOutline().GetPoint(i);
        minX = std::min(minX, p->X), maxX = std::max(maxX, p->X);
        minY = std::min(minY, p->Y), maxY = std::max(maxY, p->Y);
    }
    TblockGeometry half;
    // The rectangle overshoots the reference by 1 on three sides and ends at the middle of its X
    // range, so it covers one half. The other rectangle overshoots on all four sides.
    half.SetPolygon(*Rect(minX - 1, minY - 1, (minX + maxX) / 2, maxY + 1));
    TblockGeometry all;
    all.SetPolygon(*Rect(minX - 1, minY - 1, maxX + 1, maxY + 1));
    struct Case
    {
        bool WallRule;
        int WallPercent;
        bool RefRule;
        int RefPercent;
        bool InsideHalf;
    };
    // With half of the area covered, a required 50 percent is reached and 51 is not, so the limit
    // itself counts as inside. The first and last rows would come out true if the wall's pair were
    // read: its rule is on there, with 50 and 10 percent.
    const Case cases[] = {
        {true, 50, false, 50, false}, // the wall settings do not count
        {false, 90, true, 50, true},
        {false, 90, true, 51, false},
        {true, 10, true, 90, false},
    };
    for (const Case& c : cases)
    {
        Settings(c.WallRule, c.WallPercent, c.RefRule, c.RefPercent);
        EXPECT_EQ(entry->IsInside(half), c.InsideHalf)
            << c.WallRule << c.WallPercent << c.RefRule << c.RefPercent;
        // A reference covered completely is inside under each of these settings, even with its own
        // rule switched off.
        EXPECT_TRUE(entry->IsInside(all));
    }
    std::unique_ptr<TblockEntry> copy = entry->Clone();
    EXPECT_EQ(copy->GetObject(), reference);
}

TEST_F(RefMembersTest, BoundsTakeTheShellAndTheWallNumberLabel)
{
    TFloor* floor = MakeFloor();
    TWall* wall = AddWall(*floor, "001", 0, 0, 4, 0);
    TrelWallReference* reference = AddReference(*floor, *wall, 0, 5, 4, 5);
    TRefEntry entry(reference);
    TgeoBoundingBox2D outline;
    outline.IncludePolygon(entry.GetOutline());
    ASSERT_TRUE(outline.IsValid());
    // The box starts out invalid and becomes valid once AddBounds has put something into it. It
    // must enclose the outline, with a tolerance of 1e-9 for rounding.
    TgeoBoundingBox2D bounds;
    entry.AddBounds(bounds, TgeoTransform2D());
    ASSERT_TRUE(bounds.IsValid());
    EXPECT_LE(bounds.MinX, outline.MinX + 1e-9);
    EXPECT_LE(bounds.MinY, outline.MinY + 1e-9);
    EXPECT_GE(bounds.MaxX, outline.MaxX - 1e-9);
    EXPECT_GE(bounds.MaxY, outline.MaxY - 1e-9);
    // the label reaches beyond the shell
    EXPECT_GT((bounds.MaxX - bounds.MinX) * (bounds.MaxY - bounds.MinY),
              (outline.MaxX - outline.MinX) * (outline.MaxY - outline.MinY) + 1e-9);
    // moved along by the transform
    TgeoTransform2D shift;
    shift.Translate(10, 0);
    TgeoBoundingBox2D moved;
    entry.AddBounds(moved, shift);
    EXPECT_NEAR(moved.MinX, bounds.MinX + 10, 1e-6);
    // a reference left without a shell once its wall is gone has no outline
    // and adds nothing
    TwReference* handle = reference->GetReference();
    floor->GetChildren().Extract(wall);
    delete wall;
    // Two outcomes are allowed: the reference is gone, or it lives on without a shell. The cast
    // gives null in the first case, and the checks then do not run.
    if (auto* alive = dynamic_cast<TrelWallReference*>(ReferencedObject(handle)); alive && !alive->GetShell())
    {
        TRefEntry orphan(alive);
        TgeoBoundingBox2D none;
        orphan.AddBounds(none, TgeoTransform2D());
        EXPECT_FALSE(none.IsValid());
        EXPECT_EQ(orphan.GetOutline().GetCount(), 0);
    }
    // The handle is given back on both paths, whether or not the reference outlived the wall.
    ReleaseObjectReference(handle);
}

} // namespace
} // namespace sy::test
