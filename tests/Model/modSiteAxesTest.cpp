// Site axes: free names for new axes (parallel axes continue each other's
// sequence), the name order, the slave that shows the axis on a floor, the
// elevation cut and the depiction cluster.

#include "modTestSupport.h"

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modSiteAxes.h"
#include "Options/optTranslation.h"

#include <cmath>

namespace sy::test
{
namespace
{

// Gives each test an empty site to place axes on. The site itself is made with the fixture object,
// before SetUp registers the axis classes, so it must not need them when it is created.
class SiteAxesTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        RegisterSiteAxes();
    }
    void TearDown() override
    {
        // The site goes first, so that its axes are destroyed while their classes are still
        // registered.
        Site.reset();
        UnregisterSiteAxes();
        ModelTest::TearDown();
    }
    // An axis through (x1, y1) and (x2, y2), named before it joins the site.
    TmodSiteAxis2D* Place(double x1, double y1, double x2, double y2, const std::string& name = "")
    {
        auto axis = wCreate<TmodSiteAxis2D>();
        axis->Line().SetCoords(x1, y1, x2, y2);
        axis->SetName(name);
        TmodSiteAxis2D* raw = axis.release();
        // Joining the site settles the name: an empty one is filled in, and one already carried by
        // a parallel axis is replaced. The site holds the axis from here on, so the returned
        // pointer is good only as long as Site.
        Site->GetChildren().Add(raw);
        return raw;
    }
    TmodSiteAxis2D* Horizontal(double y, const std::string& name = "") { return Place(0, y, 10, y, name); }
    TmodSiteAxis2D* Vertical(double x, const std::string& name = "") { return Place(x, 0, x, 10, name); }

    std::unique_ptr<TSite> Site = wCreate<TSite>();
};

// Horizontal axes count in letters, the others in digits. The axis from (0, 9) to (10, 9.1) is
// tilted by about 0.01 rad, which is below the tolerance, so it still continues A and B with C.
TEST_F(SiteAxesTest, NewAxesContinueTheirParallelSequence)
{
    EXPECT_EQ(Horizontal(0)->GetName(), "A");
    EXPECT_EQ(Horizontal(5)->GetName(), "B");
    EXPECT_EQ(Vertical(0)->GetName(), "1");
    EXPECT_EQ(Vertical(4)->GetName(), "2");
    // within the parallel tolerance of 0.0172 rad
    EXPECT_EQ(Place(0, 9, 10, 9.1)->GetName(), "C");
    // A rise of 3 over 10 is about 0.29 rad, so this axis starts a sequence of its own. It may be
    // "1" although a vertical axis has that name, as names need to differ only among parallel
    // axes.
    EXPECT_EQ(Place(0, 0, 10, 3)->GetName(), "1"); // neither horizontal nor parallel to the others
}

TEST_F(SiteAxesTest, ATakenNameIsReplacedAfterTheGreatestParallelName)
{
    Vertical(0, "3");
    Vertical(2, "5");
    // a non-parallel axis with that name does not count
    EXPECT_EQ(Horizontal(0, "3")->GetName(), "3");
    // "3" is taken by a parallel axis, and the greatest parallel name is "5", so the result is "6"
    // and not the free "4". The "9" below is free and stays, gaps or not.
    EXPECT_EQ(Vertical(4, "3")->GetName(), "6");
    EXPECT_EQ(Vertical(6, "9")->GetName(), "9");
}

TEST_F(SiteAxesTest, ASuggestionTakenByAParallelAxisFollowsTheGreatestOfAll)
{
    // The axes are renamed after joining, which sets up the names directly. Z ranks above AA, so Z
    // is the greatest parallel name and AA the suggestion that turns out to be taken.
    Horizontal(0)->SetName("Z");
    Horizontal(1)->SetName("AA");
    Vertical(0)->SetName("ZZ");
    // after Z comes AA, which a parallel axis carries: the site's greatest
    // name ZZ is continued instead
    EXPECT_EQ(Horizontal(2)->GetName(), "AAA");
}

TEST_F(SiteAxesTest, LockedNamesAndOtherOwnersAreLeftAlone)
{
    auto locked = wCreate<TmodSiteAxis2D>();
    // Set before the axis joins the site, since joining is what would give it a name.
    locked->NameLocked = true;
    Site->GetChildren().Add(locked.get());
    EXPECT_EQ(locked.release()->GetName(), "");
    auto floor = wCreate<TFloor>();
    auto loose = wCreate<TmodSiteAxis2D>();
    // The owner is a floor and not a site, so no name is given.
    loose->SetOwner(floor.get());
    EXPECT_EQ(loose->GetName(), "");
}

TEST(SiteAxisNames, OrderAndSuccessor)
{
    const TmodSiteAxis2DNameService& names = TmodSiteAxis2DNameService::Instance();
    struct Order
    {
        const char* A;
        const char* B;
        int Sign;
    };
    // Runs of digits compare by value, so 2 comes before 10 and 007 equals 7. The separators "-"
    // and "." count as equal, and lower case follows upper case, which puts "a" after "B".
    const Order orders[] = {
        {"A2", "A10", -1}, {"A10", "A1B", -1}, {"B", "A", 1},   {"a", "B", 1}, // case-sensitive
        {"A-1", "A.1", 0}, {"007", "7", 0},    {"9", "10", -1},
    };
    for (const Order& o : orders)
    {
        const int c = names.CompareNames(o.A, o.B);
        // Reduces the result to -1, 0 or 1, because only its sign matters.
        EXPECT_EQ((c > 0) - (c < 0), o.Sign) << o.A << " " << o.B;
    }
    // The last run of letters or digits is counted up: Z9 becomes Z10 without touching the letter,
    // AZ carries to BA, and B-09 keeps its two places. A name ending in a separator and the empty
    // name come back unchanged. The twenty nines exceed a 64-bit integer, so counting must not go
    // through one.
    const std::pair<const char*, const char*> next[] = {
        {"Z", "AA"},
        {"Z9", "Z10"},
        {"AZ", "BA"},
        {"A9", "A10"},
        {"B-09", "B-10"},
        {"az", "ba"},
        {"zz", "aaa"},
        {"A-", "A-"},
        {"", ""},
        {"1", "2"},
        {"99999999999999999999", "100000000000000000000"},
    };
    for (const auto& [name, successor] : next)
        EXPECT_EQ(names.NextName(name), successor) << name;
    // Stands last because names refers to the service released here.
    TmodSiteAxis2DNameService::Release();
}

TEST_F(SiteAxesTest, QueryFindsParallelOrNonHorizontalAxes)
{
    TmodSiteAxis2D* a = Horizontal(0);
    TmodSiteAxis2D* b = Horizontal(5);
    TmodSiteAxis2D* one = Vertical(0);
    TmodSiteAxis2DQuery q;
    // With a reference axis the query returns its parallels without the axis itself, so only b is
    // found for a.
    q.Run(Site.get(), a, true);
    ASSERT_EQ(q.Count(), 1);
    EXPECT_EQ(q.GetAxis(0), b);
    EXPECT_EQ(q.GetAxis(1), nullptr);
    // Without a reference axis, true selects the axes that are not horizontal, and false below
    // selects all three.
    q.Run(Site.get(), nullptr, true);
    ASSERT_EQ(q.Count(), 1);
    EXPECT_EQ(q.GetAxis(0), one);
    q.Run(Site.get(), nullptr, false);
    EXPECT_EQ(q.Count(), 3);
    EXPECT_EQ(q.GetHighest(), b); // B after A and 1 (letters after digits)
}

TEST_F(SiteAxesTest, SettingTheSameNameSendsNoChange)
{
    TmodSiteAxis2D* a = Horizontal(0);
    TCodeLog log;
    // Watching starts only after the axis has joined the site, so the change that gave it the name
    // "A" is not logged.
    log.Watch(a);
    a->SetName("A");
    EXPECT_TRUE(log.Codes.empty());
    a->SetName("Q");
    EXPECT_EQ(a->GetName(), "Q");
    EXPECT_FALSE(log.Codes.empty());
}

TEST_F(SiteAxesTest, TheSlaveShowsAndMovesItsMaster)
{
    TmodSiteAxis2D* a = Horizontal(0);
    // The returned pointer owns the slave, while the cast pointer only looks at it, so slaveObject
    // has to stay alive to the end.
    auto slaveObject = a->CreateSlave();
    auto* slave = dynamic_cast<TmodSiteAxisRef2D*>(slaveObject.get());
    ASSERT_NE(slave, nullptr);
    EXPECT_EQ(slave->GetSiteAxis(), a);
    std::string text;
    slave->GetDescription(text);
    EXPECT_EQ(text, "Gebäudeachse A");
    auto floor = wCreate<TFloor>();
    EXPECT_TRUE(slave->CanMoveTo(floor.get()));
    EXPECT_FALSE(slave->CanMoveTo(Site.get()));
    for (int kind : {1, 2, 3, 10, 15, 16, 17})
        EXPECT_EQ(slave->QueryFacet(kind, nullptr), slave) << kind;
    EXPECT_EQ(slave->QueryFacet(5, nullptr), nullptr);
    // Moving the slave moves the master's own line, from (0, 0)-(10, 0) to (1, 2)-(11, 2).
    slave->MoveBy(1, 2);
    EXPECT_DOUBLE_EQ(a->Line().P1.X, 1);
    EXPECT_DOUBLE_EQ(a->Line().P2.Y, 2);
    TgeoPoint2D centre(1, 2);
    // A positive quarter turn about (1, 2), the line's start, takes its end from (11, 2) to (1,
    // 12).
    slave->Rotate(&centre, std::acos(-1.0) / 2);
    EXPECT_NEAR(a->Line().P2.X, 1, 1e-9);
    EXPECT_NEAR(a->Line().P2.Y, 12, 1e-9);
    slave->DepictionName = "Fein";
    auto copy = wCreate<TmodSiteAxisRef2D>();
    copy->AssignFrom(slave);
    EXPECT_EQ(copy->DepictionName, "Fein");
}

TEST_F(SiteAxesTest, ElevationCutOnlyOfPerpendicularAxesWhileAsked)
{
    auto wall = wCreate<TWall>();
    wall->GetPosition().SetBasePoint(0, 0, 0);
    wall->GetPosition().SetBasePoint(1, 4, 0);
    wall->RebuildShell();
    auto mid = wall->GetShell()->GetMidLine(true);
    ASSERT_NE(mid, nullptr);
    // The axes below start on the wall's mid line, so the expected cut is the point (1, midY) for
    // every angle that cuts.
    const double midY = mid->P1.Y;
    TgeoTransform2D identity;

    struct Case
    {
        double DegreesOffPerpendicular;
        bool PerpOnly;
        bool Cuts;
    };
    // With the option on, 0.5 degrees off still passes as perpendicular and 30 does not; with it
    // off, 30 cuts as well. At 90 degrees off the axis runs along the wall and has no single
    // crossing point.
    const Case cases[] = {
        {0, true, true}, {0.5, true, true}, {30, true, false}, {30, false, true}, {90, false, false}};
    for (const Case& c : cases)
    {
        const double angle = (90 - c.DegreesOffPerpendicular) * std::acos(-1.0) / 180;
        TmodSiteAxis2D* axis = Place(1, midY, 1 + std::cos(angle), midY + std::sin(angle));
        auto slaveObject = axis->CreateSlave();
        auto* slave = static_cast<TmodSiteAxisRef2D*>(slaveObject.get());
        TSiteAxisDepictions::Instance().SelectDepiction("Standard").SetBoolean("PerpInElevation", c.PerpOnly);
        auto cut = slave->GetElevationCut(1, *wall->GetShell(), identity);
        EXPECT_EQ(cut != nullptr, c.Cuts) << c.DegreesOffPerpendicular << " " << c.PerpOnly;
        // The null check keeps a failed expectation above from turning into a crash.
        if (cut && c.Cuts)
        {
            ASSERT_EQ(cut->GetCount(), 1);
            // The identity transformation leaves the cut in plan coordinates, so it can be
            // compared directly with the axis's start.
            EXPECT_NEAR(cut->GetPoint(0)->X, 1, 1e-9);
            EXPECT_NEAR(cut->GetPoint(0)->Y, midY, 1e-9);
        }
        EXPECT_EQ(slave->GetElevationCut(2, *wall->GetShell(), identity), nullptr);
    }
}

TEST_F(SiteAxesTest, DepictionDefaultsAndPage)
{
    TSiteAxisDepictions& d = TSiteAxisDepictions::Instance();
    EXPECT_EQ(d.Path(), "Depiction.SiteAxes");
    EXPECT_EQ(ToptTranslation::Instance().GetCaption("SiteAxes"), "Gebäudeachsen");
    EXPECT_DOUBLE_EQ(d.GetFloorDiameter("Standard"), 0.4);
    EXPECT_DOUBLE_EQ(d.GetElevationDiameter("Standard"), 0.2);
    EXPECT_TRUE(d.GetPerpInElevation("Standard"));
    std::string text;
    d.SelectDepiction("Standard").GetString("ElevationAxisText", text);
    EXPECT_EQ(text, "Achbezeichnung Ansicht");
    ToptPageDescription page;
    d.FillDepictionPage(page);
    EXPECT_EQ(page.Sheets(), (std::vector<std::string>{"Grundriss", "Ansicht", "Parallele Hilfslinien"}));
    // Looks for entry and caption together in the same option, wherever it stands on the page, so
    // adding options does not break the test.
    bool perp = false;
    for (const auto& o : page.Options)
        perp = perp || (o.Entry == "PerpInElevation" && o.Caption == "Nur rechtwinklige Achsen");
    EXPECT_TRUE(perp);
}

} // namespace
} // namespace sy::test
