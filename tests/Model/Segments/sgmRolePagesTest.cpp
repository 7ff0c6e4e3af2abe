#include "Model/Segments/sgmSlots.h"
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

TEST(OpeningPageTest, KindAndHingeCaptions)
{
    const std::pair<int32_t, const char*> kinds[] = {
        {0, "Fenster/T\xC3\xBCr"}, {1, "Durchbruch"}, {2, "Autom. Durchbruch"}, {3, ""}};
    for (auto [kind, text] : kinds)
        EXPECT_EQ(TsgmOpeningProperties::KindCaption(kind), text) << kind;
    const std::pair<int32_t, const char*> hinges[] = {{0, "Links vorne"},   {1, "Links hinten"}, {2, "Kein"},
                                                      {3, "Rechts vorne"},  {4, "Rechts hinten"}, {-1, "Kein"}};
    for (auto [hinge, text] : hinges)
        EXPECT_EQ(TsgmOpeningProperties::HingeCaption(hinge), text) << hinge;
}

TEST_F(RolePagesTest, SlotOnTheBackFace)
{
    auto segment = wCreate<TsgmSegment>();
    segment->SetRole(TsgmSlot::CreateRole(nullptr));
    auto* slot = static_cast<TsgmSlot*>(segment->GetRole());
    slot->SetBounds(0.1, 0.1, 0.2, 0.3);
    slot->SetDepth(-0.02);
    TsgmPropertyHolder holder(segment.get(), nullptr);
    TCategoryList& c = holder.GetCategories();
    ASSERT_TRUE(dynamic_cast<TsgmSlotProperties*>(holder.RoleProperties()));
    ASSERT_TRUE(PageNode(c, "SLOT", "DEPTH") && PageNode(c, "SLOT", "LOCATION"));
    // 200 tenths of a millimetre, shown in millimetres
    EXPECT_EQ(PageNode(c, "SLOT", "DEPTH")->GetValueText(), "20");
    EXPECT_EQ(PageNode(c, "SLOT", "LOCATION")->GetValueText(), "Hinterseite");
}

} // namespace
} // namespace sy::test
