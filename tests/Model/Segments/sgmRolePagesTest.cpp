/*
 * Checks the property pages that segment roles put together and the setters that change parts. The
 * page tests prepare a segment with a role, fill in the role's values and then build a
 * TsgmPropertyHolder, whose categories they read back as text through PageNode. Two of them also
 * write to page nodes to prove that the role keeps its values. The setter test goes from the role
 * to its setter and back to the role's label. The caption test needs no segment, because it calls
 * the caption functions directly.
 */
#include "Model/Segments/sgmBrickedAreas.h"
#include "Model/Segments/sgmLintels.h"
#include "Model/Segments/sgmSlots.h"
#include "Properties/propStdProperties.h"
#include "sgmJointTestSupport.h"

namespace sy::test
{
namespace
{

using RolePagesTest = JointAttribTest;

// Walks from the category "Std" to the group and then to the node, and gives null as soon as a
// step finds nothing or the node is of another class. Callers therefore assert the result before
// they use it.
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
    // The test sets no thickness it could compare with, so it only asks that the node shows some
    // text.
    ASSERT_TRUE(PageNode(c, "MATERIAL", "THICKNESS"));
    EXPECT_FALSE(PageNode(c, "MATERIAL", "THICKNESS")->GetValueText().empty());
    // the page is read-only: an entered label changes nothing
    PageNode(c, "BRICK", "PARTLABEL")->SetValueText("X");
    EXPECT_EQ(brick.Label, "E7");
}

TEST(OpeningPageTest, KindAndHingeCaptions)
{
    // The bytes C3 BC are the UTF-8 form of the u umlaut; the escape ends before the r, which is
    // no hex digit. Kind 3 stands for a value without a caption and gives an empty text.
    const std::pair<int32_t, const char*> kinds[] = {
        {0, "Fenster/T\xC3\xBCr"}, {1, "Durchbruch"}, {2, "Autom. Durchbruch"}, {3, ""}};
    for (auto [kind, text] : kinds)
        EXPECT_EQ(TsgmOpeningProperties::KindCaption(kind), text) << kind;
    // The value 2 and the out-of-range value -1 share the caption "Kein", so an unexpected hinge
    // value still shows a text.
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
    // One signed number feeds two nodes: the size of -0.02 appears as the depth "20", and the
    // minus sign puts the slot on the back face.
    slot->SetDepth(-0.02);
    TsgmPropertyHolder holder(segment.get(), nullptr);
    TCategoryList& c = holder.GetCategories();
    ASSERT_TRUE(dynamic_cast<TsgmSlotProperties*>(holder.RoleProperties()));
    ASSERT_TRUE(PageNode(c, "SLOT", "DEPTH") && PageNode(c, "SLOT", "LOCATION"));
    // 200 tenths of a millimetre, shown in millimetres
    EXPECT_EQ(PageNode(c, "SLOT", "DEPTH")->GetValueText(), "20");
    EXPECT_EQ(PageNode(c, "SLOT", "LOCATION")->GetValueText(), "Hinterseite");
}

// The lintel page heads its first group "LINTEL" ("Sturz"), the page of the
// other prefabricated kinds "PART" with the kind's caption; both show the
// same read-only values.
TEST_F(RolePagesTest, PrefabPartPagesNameTheirKind)
{
    using TCreate = std::unique_ptr<TsgmRole> (*)(TsgmSegment*);
    struct Kind
    {
        // The kinds differ only in their static factory function, so a plain function pointer is
        // enough to run the same steps for each row.
        TCreate Create;
        const char* Group;
        const char* Caption;
    } kinds[] = {
        {&TsgmLintel::CreateRole, "LINTEL", "Sturz"},
        {&TsgmRollerShutter::CreateRole, "PART", "Rollladen"},
        {&TsgmBrickedArea::CreateRole, "PART", "Gemauert"},
        {&TsgmSpecialPart::CreateRole, "PART", "Sonder"},
        {&TsgmBrickedLayer::CreateRole, "PART", "Schicht"},
    };
    for (const Kind& k : kinds)
    {
        SCOPED_TRACE(k.Caption);
        auto segment = wCreate<TsgmSegment>();
        segment->SetRole(k.Create(segment.get()));
        // The cast is unchecked, so a kind added to the table must derive from TsgmPrefabPart.
        auto& part = static_cast<TsgmPrefabPart&>(*segment->GetRole());
        part.SetBounds(0, 0, 1.0, 0.25);
        part.Label = "S1";
        part.Text = "ZL 24";
        part.MaterialKey = "NF";
        part.SecondMaterialKey = "FL";
        // Only side 1 gets a gap. Its 0.01 is shown as "10" under RIGHTGAP, while the other three
        // sides must still read "0".
        part.GetGaps().AddGap(1, nullptr, 0.01, true);
        TsgmPropertyHolder holder(segment.get(), nullptr);
        TCategoryList& c = holder.GetCategories();
        auto* page = dynamic_cast<TsgmPrefabPartProperties*>(holder.RoleProperties());
        ASSERT_TRUE(page);
        // Only the lintel row may have the lintel page. The group is wrapped in a std::string
        // because comparing two char pointers would compare addresses, not text.
        EXPECT_EQ(dynamic_cast<TsgmLintelProperties*>(page) != nullptr, std::string(k.Group) == "LINTEL");
        TPropertyGroup* first = c.FindByKey("Std")->Groups().FindByKey(k.Group);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->Caption(), k.Caption);
        EXPECT_EQ(first->Hint(), k.Caption);
        // In each row the first pair holds the group and node key, and the first string of the
        // second pair is the expected text.
        const std::pair<const char*, const char*> values[][2] = {
            {{k.Group, "LABEL"}, {"S1", ""}},         {{k.Group, "TEXT"}, {"ZL 24", ""}},
            {{"MATERIAL", "MATERIAL"}, {"NF", ""}},   {{"MATERIAL", "MATERIAL2"}, {"FL", ""}},
            {{"GAPS", "RIGHTGAP"}, {"10", ""}},       {{"GAPS", "LEFTGAP"}, {"0", ""}},
            {{"GAPS", "BOTTOMGAP"}, {"0", ""}},       {{"GAPS", "TOPGAP"}, {"0", ""}},
        };
        for (const auto& v : values)
        {
            SCOPED_TRACE(v[0].second);
            TStdPropertyNode* node = PageNode(c, v[0].first, v[0].second);
            ASSERT_TRUE(node);
            EXPECT_EQ(node->GetValueText(), v[1].first);
        }
        ASSERT_TRUE(PageNode(c, "MATERIAL", "THICKNESS"));
        // read-only: entered values change nothing
        PageNode(c, k.Group, "LABEL")->SetValueText("X");
        // "FL" differs from the main material "NF", so a write that got through to the part would
        // show below.
        PageNode(c, "MATERIAL", "MATERIAL")->SetValueText("FL");
        EXPECT_EQ(part.Label, "S1");
        EXPECT_EQ(part.MaterialKey, "NF");
    }
}

// Each prefabricated kind hands out the setter of its kind; the setters
// change what every part setter changes.
TEST_F(RolePagesTest, PrefabPartSetters)
{
    using TCreate = std::unique_ptr<TsgmRole> (*)(TsgmSegment*);
    struct Kind
    {
        TCreate Create;
        // Holds the class record of the expected setter. The roller shutter shares the setter of
        // the lintel, and the bricked area shares that of the special part.
        const TClassInfo& Setter;
    } kinds[] = {
        {&TsgmLintel::CreateRole, TsgmLintelPropSetter::StaticClass()},
        {&TsgmRollerShutter::CreateRole, TsgmLintelPropSetter::StaticClass()},
        {&TsgmBrickedArea::CreateRole, TsgmPrefabPartPropSetter::StaticClass()},
        {&TsgmSpecialPart::CreateRole, TsgmPrefabPartPropSetter::StaticClass()},
        {&TsgmBrickedLayer::CreateRole, TsgmBrickedLayerPropSetter::StaticClass()},
    };
    for (const Kind& k : kinds)
    {
        auto segment = wCreate<TsgmSegment>();
        segment->SetRole(k.Create(segment.get()));
        std::string caption;
        segment->GetRole()->GetTypeCaption(caption);
        SCOPED_TRACE(caption);
        // Declared before the setter that is created from it, so the state is destroyed after the
        // setter.
        TsgmChangeableState state(segment.get());
        std::unique_ptr<TsgmPropertySetter> setter = segment->GetRole()->CreatePropertySetter(state);
        ASSERT_TRUE(setter);
        // Comparing the addresses of the class records demands the exact class; a setter derived
        // from the expected one would fail here, though a dynamic_cast would accept it.
        EXPECT_EQ(&setter->ClassType(), &k.Setter);
        auto* parts = dynamic_cast<TsgmPartSetter*>(setter.get());
        ASSERT_TRUE(parts);
        parts->SetLabel("L7");
        EXPECT_EQ(static_cast<TsgmPart*>(segment->GetRole())->Label, "L7");
    }
}

} // namespace
} // namespace sy::test
