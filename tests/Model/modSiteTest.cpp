/*
 * Exercises building sites: which texts a site answers with when its own are blank, how its floor
 * list tracks its children, and what a written or hand-built record gives when read. MakeModel
 * supplies the project information that the getters fall back to, and AddSite hangs a site below
 * it. A site outside a model has no such source and answers with empty texts. The reading tests
 * pass bytes through Read, whose result owns the sites, so they are examined while that result is
 * alive.
 */
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "ProjectData/modProjectInfo.h"
#include "Root/wModel.h"
#include "modTestSupport.h"

namespace sy::test
{
namespace
{

class SiteTest : public ModelTest
{
protected:
    // A model with project information and the given sites as children.
    std::unique_ptr<TModel> MakeModel()
    {
        auto model = wCreate<TModel>();
        auto info = std::make_unique<TCommonProjectInformation>();
        // The pointer is taken before the unique_ptr moves into the model. Tests change the
        // fallback texts through it afterwards, so it is valid only as long as the model lives.
        Info = info.get();
        Info->DrawingJob = "Auftrag";
        Info->Section = "Abschnitt";
        Info->ProjectNo = "4711";
        Info->ExtMemo = "Memo";
        TAddress& a = Info->Address(TProjectParty::Site);
        a.Name = "Baustelle";
        a.Street = "Weg 1";
        a.ZIP = "12345";
        a.City = "Stadt";
        a.Country = "D";
        Info->Contact(TProjectParty::Site).Name = "Bauherr";
        model->SetProjectInformation(std::move(info));
        return model;
    }
    TSite* AddSite(TModel& model)
    {
        auto site = wCreate<TSite>();
        TSite* raw = site.get();
        // The child list takes ownership here; the returned pointer is borrowed.
        model.GetChildren().Add(site.release());
        return raw;
    }
    TCommonProjectInformation* Info = nullptr;
};

TEST_F(SiteTest, NewSiteDefaults)
{
    auto site = wCreate<TSite>();
    EXPECT_EQ(site->Country, "GER");
    EXPECT_EQ(site->DateOfCreation, Clock);
    EXPECT_EQ(site->GetStructureLevel(), 0);
    EXPECT_NE(site->GetSiteChildren(), nullptr);
    // Without a model: an empty caption, the caller's lines untouched.
    EXPECT_EQ(site->GetCaptionText(), "");
    TSiteLines lines;
    lines[0] = "mine";
    site->GetAddressLines(lines);
    EXPECT_EQ(lines[0], "mine");
    EXPECT_EQ(site->GetDrawer(), "");
}

TEST_F(SiteTest, OwnTextsWinElseTheProjectInformation)
{
    auto model = MakeModel();
    TSite* site = AddSite(*model);
    EXPECT_EQ(site->GetCaptionText(), "Auftrag");
    Info->DrawingJob.clear();
    EXPECT_EQ(site->GetCaptionText(), "Abschnitt");
    // A single blank counts as an own caption and is returned untrimmed, unlike the address lines
    // below, where blanks count as nothing.
    site->Caption = " ";
    EXPECT_EQ(site->GetCaptionText(), " ");
    EXPECT_EQ(site->GetProjectNo(), "4711");
    EXPECT_EQ(site->GetBuildingOwner(), "Bauherr");
    // MakeModel fills in no customer contact, so there is nothing to fall back to.
    EXPECT_EQ(site->GetCustomer(), "");

    TSiteLines lines;
    site->AddressLines[4] = " \t ";
    site->GetAddressLines(lines);
    EXPECT_EQ(lines[0], "Baustelle");
    EXPECT_EQ(lines[2], "12345 Stadt");
    EXPECT_EQ(lines[3], "D");
    EXPECT_EQ(lines[4], "");
    site->AddressLines[7] = "eigene";
    lines = TSiteLines{};
    site->GetAddressLines(lines);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[7], "eigene");
    lines = TSiteLines{};
    site->GetExtMemoLines(lines);
    EXPECT_EQ(lines[0], "Memo");
}

TEST_F(SiteTest, LaterSitesAskTheFirstForTheDrawer)
{
    auto model = MakeModel();
    TSite* first = AddSite(*model);
    TSite* second = AddSite(*model);
    first->Drawer = "Anna";
    EXPECT_EQ(second->GetDrawer(), "Anna");
    second->Drawer = "Bert";
    EXPECT_EQ(second->GetDrawer(), "Bert");
}

TEST_F(SiteTest, FloorListFollowsTheChildren)
{
    auto site = wCreate<TSite>();
    TSiteChildren* children = site->GetSiteChildren();
    ASSERT_TRUE(children);
    std::vector<TFloor*> floors;
    for (const char* ident : {"EG", "OG", "DG"})
    {
        auto f = wCreate<TFloor>();
        f->SetIdent(ident);
        floors.push_back(f.get());
        children->Add(f.release());
    }
    auto keller = wCreate<TFloor>();
    keller->SetIdent("KG");
    TFloor* k = keller.get();
    // Position 3 in the child list does not carry over to the floor list: "KG" becomes floor 0,
    // and once "OG" is gone the idents run KG, EG, DG.
    children->Insert(3, keller.release());
    EXPECT_EQ(children->GetFloor(0), k);
    EXPECT_EQ(children->GetFloorCount(), 4);
    // Nothing has been selected yet, so the first floor of the list is the current one.
    EXPECT_EQ(site->GetCurrentFloor(), k);
    site->SelectFloor("OG");
    EXPECT_EQ(site->GetCurrentFloor(), floors[1]);
    // Idents are compared by case, and a failed selection clears the current floor instead of
    // keeping "OG".
    site->SelectFloor("og");
    EXPECT_EQ(site->GetCurrentFloor(), nullptr);
    children->Delete(children->IndexOf(floors[1]));
    EXPECT_EQ(children->GetFloorCount(), 3);
    EXPECT_EQ(children->IndexOfIdent("OG"), -1);
    auto idents = site->GetFloorIdents();
    ASSERT_EQ(idents.size(), 3u);
    EXPECT_EQ(idents[0].first, "KG");
    EXPECT_EQ(idents[2].second, floors[2]);
}

TEST_F(SiteTest, WriterStoresTheEffectiveTextsAndUnknownTypesAreDropped)
{
    auto model = MakeModel();
    TSite* site = AddSite(*model);
    site->BuildingType = "EFH";
    site->Numbers[5] = 12;
    site->ExtraText = "x";
    Bytes b;
    // The site is written without its model. "Auftrag" therefore has to be in the record itself,
    // as the site read back has no project information to ask.
    b.v = Written({site});
    auto read = Read(b);
    auto* back = read.First<TSite>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Caption, "Auftrag");
    EXPECT_EQ(back->AddressLines[1], "Weg 1");
    EXPECT_EQ(back->ProjectNo, "4711");
    EXPECT_EQ(back->BuildingOwner, "Bauherr");
    EXPECT_EQ(back->Numbers[5], 12);
    EXPECT_EQ(back->ExtraText, "x");
    EXPECT_EQ(back->Country, "GER");
    // No "BuildingTypes.xml" in the data folder: every id is dropped.
    EXPECT_EQ(back->BuildingType, "");
}

TEST_F(SiteTest, TruncatedRecordKeepsWhatWasRead)
{
    Bytes b;
    b.ClassBlock(70, 3, 1, 0, "wSite");
    // The record stops after the caption and the first address line. Fields behind that point keep
    // the values of a new site, as the country shows.
    b.DataBlock(70, 0x10000001, 3, 1, 0, Bytes().Str("Haus").Str("Zeile 1"));
    auto read = Read(b);
    auto* site = read.First<TSite>();
    ASSERT_TRUE(site);
    EXPECT_EQ(site->Caption, "Haus");
    EXPECT_EQ(site->AddressLines[0], "Zeile 1");
    EXPECT_EQ(site->Country, "GER");
}

TEST_F(SiteTest, LevelNamedByTwoSitesIsOwnedOnceAndByItselfKept)
{
    // Regression: the level reference freed the current level even when it
    // was the one referenced, and two sites could own one level.
    Bytes b;
    // Each site names block 30 twice, and the level itself comes after both sites in the bytes, so
    // the references point forward.
    for (uint32_t id : {70u, 71u})
    {
        b.ClassBlock(id, 3, 1, 0, "wSite");
        b.RefBlock(id, 0x10000003, 3, 1, 0, 0x20000000, {30});
        b.RefBlock(id, 0x10000003, 3, 1, 0, 0x20000005, {30});
    }
    b.ClassBlock(30, 1, 1, 0, "GEO_LEVEL");
    b.DataBlock(30, 0x10000000, 1, 1, 0, Bytes().F64(4.5));
    auto read = Read(b);
    auto sites = read.All<TSite>();
    ASSERT_EQ(sites.size(), 2u);
    // The two comparisons add up as 0 or 1 each. A sum of 1 means one site got the level with
    // offset 4.5 and the other still has a different one; which of them wins is left open.
    EXPECT_EQ((sites[0]->GetLevel()->GetOffset() == 4.5) + (sites[1]->GetLevel()->GetOffset() == 4.5), 1);
}

} // namespace
} // namespace sy::test
