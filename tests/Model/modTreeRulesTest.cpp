// What a plan file says about owners is held to the model's own rules: no
// floor under a floor, no wall under a site, and no tree deeper than the
// bound, so that a hostile file opens as a model without the offending part.
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "modTestSupport.h"

namespace sy::test
{
namespace
{

class TreeRulesTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        wRoot::ResetErrors();
    }
    // The class level of the objects' own filer, as the writer stamps it.
    template <class T> int32_t LevelOf()
    {
        auto o = wCreate<T>();
        TspObjectWriter* w = Hierarchy.FindWriterFor(o.get());
        return w ? w->Level() : -1;
    }
    template <class T> int32_t MajorOf()
    {
        auto o = wCreate<T>();
        TspObjectWriter* w = Hierarchy.FindWriterFor(o.get());
        return w ? w->Major() : -1;
    }
    // A child list of the object (the "wObj" level).
    static void Children(Bytes& b, uint32_t owner, int32_t major, const std::vector<uint32_t>& ids)
    {
        b.RefBlock(owner, kwObjTag, 1, major, 0, kwChildrenKind, ids);
    }
};

TEST_F(TreeRulesTest, ThirtyThousandFloorsEachUnderTheLastOpenWithoutTheChain)
{
    constexpr uint32_t n = 30000;
    const int32_t level = LevelOf<TFloor>();
    const int32_t major = MajorOf<TFloor>();
    ASSERT_GT(level, 0);
    Bytes b;
    for (uint32_t id = 1; id <= n; ++id)
        b.ClassBlock(id, level, major, 1, "wFloor");
    for (uint32_t id = 1; id < n; ++id)
        Children(b, id, major, {id + 1});
    b.RootList({1});
    TModelRead read = Read(b);
    std::vector<TFloor*> floors = read.All<TFloor>();
    EXPECT_EQ(floors.size(), n) << "every floor is left alone, none is held";
    for (TFloor* f : floors)
        ASSERT_EQ(f->GetChildCount(), 0);
    EXPECT_EQ(wRoot::ErrorCount(), static_cast<int>(n - 1));
    EXPECT_NE(wRoot::LastError().find("TFloor cannot be a child of TFloor"), std::string::npos)
        << wRoot::LastError();
}

TEST_F(TreeRulesTest, ChildrenOfAClassTheirOwnerCannotOwnAreLeftOut)
{
    const int32_t siteLevel = LevelOf<TSite>(), floorLevel = LevelOf<TFloor>(), wallLevel = LevelOf<TWall>();
    const int32_t siteMajor = MajorOf<TSite>(), floorMajor = MajorOf<TFloor>(), wallMajor = MajorOf<TWall>();
    Bytes b;
    b.ClassBlock(1, siteLevel, siteMajor, 0, "wSite");
    b.ClassBlock(2, floorLevel, floorMajor, 1, "wFloor");
    b.ClassBlock(3, wallLevel, wallMajor, 2, "wWall");
    b.ClassBlock(4, wallLevel, wallMajor, 2, "wWall");
    // the site holds the floor and a wall, the floor the other wall
    Children(b, 1, siteMajor, {2, 3});
    Children(b, 2, floorMajor, {4});
    b.RootList({1});
    TModelRead read = Read(b);
    TSite* site = read.First<TSite>();
    ASSERT_NE(site, nullptr);
    ASSERT_EQ(site->GetChildCount(), 1);
    auto* floor = dynamic_cast<TFloor*>(site->GetChildren().GetItem(0));
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->GetOwner(), site);
    ASSERT_EQ(floor->GetChildCount(), 1);
    auto* kept = dynamic_cast<TWall*>(floor->GetChildren().GetItem(0));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetOwner(), floor);
    EXPECT_EQ(kept->GetRoot(), site);
    // the wall under the site is nobody's
    std::vector<TWall*> loose = read.All<TWall>();
    ASSERT_EQ(loose.size(), 1u);
    EXPECT_EQ(loose[0]->Holder(), nullptr);
    EXPECT_EQ(wRoot::ErrorCount(), 1);
    EXPECT_NE(wRoot::LastError().find("TWall cannot be a child of TSite"), std::string::npos) << wRoot::LastError();
}

} // namespace
} // namespace sy::test
