#include "Properties/propStdProperties.h"
#include "sgmJointTestSupport.h"

namespace sy::test
{
namespace
{

using RolePagesTest = JointAttribTest;

TStdPropertyNode* PageNode(TCategoryList& categories, const std::string& group, const std::string& key)
{
    TPropertyGroupCategory* c = categories.FindByKey("Std");
    TPropertyGroup* g = c ? c->Groups().FindByKey(group) : nullptr;
    return g ? dynamic_cast<TStdPropertyNode*>(g->Nodes().FindByKey(key)) : nullptr;
}

TEST_F(RolePagesTest, BrickPageShowsLabelMaterialAndGaps)
{
    auto segment = Brick("NF");
    TsgmBrick& brick = BrickOf(*segment);
    brick.Label = "E7";
    brick.SecondMaterialKey = "FL";
    TsgmPropertyHolder holder(segment.get(), nullptr);
    TCategoryList& c = holder.GetCategories();
    ASSERT_TRUE(dynamic_cast<TsgmBrickProperties*>(holder.RoleProperties()));
    struct Case
    {
        const char* Group;
        const char* Key;
        const char* Text;
    } cases[] = {
        {"BRICK", "PARTLABEL", "E7"}, {"MATERIAL", "MATERIAL", "NF"}, {"MATERIAL", "MATERIAL2", "FL"},
        {"GAPS", "LEFTGAP", "0"},     {"GAPS", "TOPGAP", "0"},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.Key);
        TStdPropertyNode* node = PageNode(c, k.Group, k.Key);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->GetValueText(), k.Text);
    }
    ASSERT_TRUE(PageNode(c, "MATERIAL", "THICKNESS"));
    EXPECT_FALSE(PageNode(c, "MATERIAL", "THICKNESS")->GetValueText().empty());
    // the page is read-only: an entered label changes nothing
    PageNode(c, "BRICK", "PARTLABEL")->SetValueText("X");
    EXPECT_EQ(brick.Label, "E7");
}

} // namespace
} // namespace sy::test
