/*
 * Checks the rows that the floor, site, user and group enumerators hand to report scripts. A test
 * builds a small tree or list in memory, names a root object, an enumerator class and the wanted
 * fields, and compares the rows as texts: cells joined by "|", a null written as NULL, an empty
 * text as nothing. The fixture owns the model, so the site that MakeSite returns lives until
 * TearDown or the next MakeSite.
 */
#include "rptTestSupport.h"

#include "Groups/grpGroups.h"
#include "Model/modFloor.h"
#include "Root/wModel.h"
#include "Model/modSite.h"
#include "ProjectData/modTransitions.h"
#include "Reports/rptCommonEnumerators.h"
#include "Reports/rptContext.h"
#include "Reports/rptDatabase.h"
#include "Reports/rptReportDatabase.h"
#include "Root/wObjects.h"
#include "Users/usrUsers.h"

namespace sy
{
namespace
{

using test::Script;

class CommonEnumerators : public test::ReportTest
{
protected:
    void TearDown() override
    {
        // The model is freed first, while the data module and what the base fixture set up still
        // stand.
        fModel.reset();
        TReportDataModule::Release();
        test::ReportTest::TearDown();
    }
    // A model with one site and the floors named.
    TSite& MakeSite(std::initializer_list<const char*> floors)
    {
        fModel = wCreate<TModel>();
        auto site = wCreate<TSite>();
        // The plain pointer is taken before release() hands the site over to the model; afterwards
        // the unique_ptr is empty.
        TSite* s = site.get();
        fModel->GetChildren().Add(site.release());
        for (const char* ident : floors)
        {
            auto floor = wCreate<TFloor>();
            floor->SetIdent(ident);
            s->GetChildren().Add(floor.release());
        }
        return *s;
    }
    static std::vector<std::string> Rows(const std::string& root, TObject* object, const std::string& cls,
                                         const std::string& fields, const std::string& types)
    {
        return test::EnumeratorRows(root, object, cls, fields, types);
    }

    std::unique_ptr<TModel> fModel;
};

TEST_F(CommonEnumerators, FloorsOfTheTreeBelowTheRoot)
{
    TSite& site = MakeSite({"KG", "EG"});
    // Item 1 is EG. Its text has two lines: PlanID gives the first, "A1", and PlanIDAll gives
    // both, while KG without a plan shows two empty cells.
    static_cast<TFloor*>(site.GetChildren().GetItem(1))->PlanID = "A1\r\nB2";
    const auto rows = Rows("File", fModel.get(), "FloorsEnumerator", "Descript,FloorIndex,PlanID,PlanIDAll",
                           "D:TEXT, I:INTEGER, P:TEXT, A:TEXT");
    EXPECT_EQ(rows, (std::vector<std::string>{"KG|0||", "EG|1|A1|A1\r\nB2"}));
    // a floor as root: itself only (the root is visited too)
    EXPECT_EQ(Rows("Floor", site.GetChildren().GetItem(0), "FloorsEnumerator", "Descript", "D:TEXT"),
              (std::vector<std::string>{"KG"}));
}

TEST_F(CommonEnumerators, SitesWithTheirTransitionDates)
{
    TSite& site = MakeSite({"EG"});
    site.Caption = "Haus Berg";
    site.Numbers[5] = 7;
    const auto rows = Rows("File", fModel.get(), "SitesEnumerator",
                           "Description,SectionNo,PreliminaryDate", "D:TEXT, S:INTEGER, P:DATETIME");
    // no transition of kind "2": NULL, not a date of 1899
    EXPECT_EQ(rows, (std::vector<std::string>{"Haus Berg|7|NULL"}));
    // floors have no site record
    EXPECT_TRUE(Rows("Floor", site.GetChildren().GetItem(0), "SitesEnumerator", "Description", "D:TEXT").empty());
}

TEST_F(CommonEnumerators, UsersWithTheLaterEmailFirstAndGroupsOfAGroupTable)
{
    auto users = TSYUsers::CreateDetached();
    for (const auto& [logon, email, email2] : {std::tuple{"anna", "a@x.de", ""}, std::tuple{"ben", "b@x.de", "b2@x.de"}})
    {
        auto user = std::make_unique<TSYUser>();
        user->LogonName = logon;
        user->Email = email;
        user->Email2 = email2;
        users->Append(std::move(user));
    }
    EXPECT_EQ(Rows("Users", users.get(), "usersenumerator", "LogonName,Email", "L:TEXT, E:TEXT"),
              (std::vector<std::string>{"anna|a@x.de", "ben|b2@x.de"}));

    TgrpGroupTable table;
    table.GetOrAddGroup("A")->Label = "erste";
    // B gets no label, so its description is an empty text and not NULL.
    table.GetOrAddGroup("B");
    EXPECT_EQ(Rows("Groups", &table, "GroupsEnumerator", "GroupName,GroupDescript", "N:TEXT, D:TEXT"),
              (std::vector<std::string>{"A|erste", "B|"}));
    // any other root: no rows, no error
    EXPECT_TRUE(Rows("Users", users.get(), "GroupsEnumerator", "GroupName", "N:TEXT").empty());
}

} // namespace
} // namespace sy
