#include "Model/Segments/sgmPropertyHolder.h"
#include "Options/optPresetOptions.h"
#include "Properties/propModel.h"
#include "Properties/propStdProperties.h"
#include "Utils/utlUnits.h"
#include "sgmTestSupport.h"

namespace sy::test
{
namespace
{

class TZRole : public TTestRole
{
    SY_CLASS(TZRole, TTestRole)
public:
    double Z = 0;
    bool HasZPosition() const override { return true; }
    double GetZ() const override { return Z; }
    void SetZ(double v) override { Z = v; }
    void GetTypeCaption(std::string& text) const override { text = TypeCaption(); }
    int GetTypeCode() const override { return TypeCode(); }
    static std::unique_ptr<TsgmRole> CreateRole(TsgmSegment* segment)
    {
        auto r = std::make_unique<TZRole>();
        r->Create(segment);
        return r;
    }
    static std::string TypeCaption() { return "Mit Z"; }
    static int TypeCode() { return 5; }
};

// The role properties of the test kind: one group "TESTROLE".
class TTestRoleProperties : public TsgmProperties
{
    SY_CLASS(TTestRoleProperties, TsgmProperties)
public:
    using TsgmProperties::TsgmProperties;
    void AddProperties(TsgmPropertyHolder&, TPropertyGroupCategory& category) override
    {
        category.Groups().Add(
            std::make_unique<TPropertyGroup>("TESTROLE", TPropertyCaption("Test"), TPropertyHint("Test")));
    }
};

std::string Dump(TCategoryList& categories)
{
    std::string text;
    for (int c = 0; c < categories.Count(); ++c)
    {
        TPropertyGroupCategory* category = categories.GetCategory(c);
        text += (c ? "|" : "") + category->Key() + ":";
        for (int g = 0; g < category->Groups().Count(); ++g)
        {
            TPropertyGroup* group = category->Groups().GetGroup(g);
            text += (g ? ";" : "") + group->Key() + "=";
            for (int n = 0; n < group->Nodes().Count(); ++n)
                text += (n ? "," : "") + group->Nodes().GetNode(n)->Property()->Key();
        }
    }
    return text;
}

TStdPropertyNode* Node(TCategoryList& categories, const std::string& group, const std::string& key)
{
    TPropertyGroupCategory* c = categories.FindByKey("Std");
    TPropertyGroup* g = c ? c->Groups().FindByKey(group) : nullptr;
    return g ? dynamic_cast<TStdPropertyNode*>(g->Nodes().FindByKey(key)) : nullptr;
}

class SegmentHolderTest : public SegmentTest
{
protected:
    void SetUp() override
    {
        SegmentTest::SetUp();
        TsgmRoleFactory::Instance().Register<TTestRole>(nullptr, 0);
        TsgmRoleFactory::Instance().Register<TZRole>(nullptr, 0);
        TsgmPropertiesFactory::Instance().Register<TTestRole, TTestRoleProperties>();
    }
    void TearDown() override
    {
        TsgmPropertiesFactory::ReleaseInstance();
        SegmentTest::TearDown();
    }
};

TEST_F(SegmentHolderTest, TreeByRoleKind)
{
    auto segment = wCreate<TsgmSegment>();
    segment->SetRole(TTestRole::CreateRole(nullptr));
    TsgmPropertyHolder holder(segment.get(), nullptr);
    EXPECT_EQ(Dump(holder.GetCategories()),
              "Std:SEGMENT=SEGTYPE;TESTROLE=;POSITION=XPOS,YPOS,LENGTH,HEIGHT;DEPICTION=|"
              "Prototype:SEGMENT=SEGTYPE;POSITION=XPOS,YPOS,LENGTH,HEIGHT;DEPICTION=");
    ASSERT_TRUE(holder.RoleProperties());
    EXPECT_EQ(holder.RoleProperties()->GetHolder(), &holder);
    // a kind with a lateral position shows it and has no role properties
    auto other = wCreate<TsgmSegment>();
    other->SetRole(TZRole::CreateRole(nullptr));
    TsgmPropertyHolder zHolder(other.get(), nullptr);
    EXPECT_EQ(Dump(zHolder.GetCategories()),
              "Std:SEGMENT=SEGTYPE;POSITION=XPOS,YPOS,ZPOS,LENGTH,HEIGHT;DEPICTION=|"
              "Prototype:SEGMENT=SEGTYPE;POSITION=XPOS,YPOS,ZPOS,LENGTH,HEIGHT;DEPICTION=");
    EXPECT_EQ(zHolder.RoleProperties(), nullptr);
}

TEST_F(SegmentHolderTest, ValuesAndLimitsThroughTheSetter)
{
    auto segment = wCreate<TsgmSegment>();
    segment->SetRole(TZRole::CreateRole(nullptr));
    auto* role = static_cast<TZRole*>(segment->GetRole());
    role->SetBounds(0.5, 0.25, 1.5, 2.25);
    TsgmPropertyHolder holder(segment.get(), nullptr);
    TCategoryList& c = holder.GetCategories();
    EXPECT_EQ(Node(c, "SEGMENT", "SEGTYPE")->GetValueText(), "Mit Z");
    EXPECT_EQ(Node(c, "POSITION", "XPOS")->GetValueText(), "500");
    EXPECT_EQ(Node(c, "POSITION", "YPOS")->GetValueText(), "250");
    EXPECT_EQ(Node(c, "POSITION", "LENGTH")->GetValueText(), "1000");
    EXPECT_EQ(Node(c, "POSITION", "HEIGHT")->GetValueText(), "2000");
    struct Case
    {
        const char* Key;
        const char* Text;
        double (TsgmRole::*Get)() const;
        double Expected;
    } cases[] = {
        {"LENGTH", "0,5", &TsgmRole::GetWidth, 1.0}, // below a millimetre: no input
        {"LENGTH", "1", &TsgmRole::GetWidth, 0.001},
        {"HEIGHT", "0,9", &TsgmRole::GetHeight, 2.0},
        {"HEIGHT", "1200", &TsgmRole::GetHeight, 1.2},
        {"XPOS", "0", &TsgmRole::GetX, 0.0},
        {"ZPOS", "30", &TsgmRole::GetZ, 0.03},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(std::string(k.Key) + " " + k.Text);
        Node(c, "POSITION", k.Key)->SetValueText(k.Text);
        EXPECT_DOUBLE_EQ((role->*k.Get)(), k.Expected);
    }
    // a locked segment shows its values and takes no change
    segment->SetStateByCaption("Gesperrt");
    Node(c, "POSITION", "HEIGHT")->SetValueText("500");
    EXPECT_DOUBLE_EQ(role->GetHeight(), 1.2);
    EXPECT_EQ(Node(c, "POSITION", "HEIGHT")->GetValueText(), "1200");
}

TEST_F(SegmentHolderTest, AbsoluteLevelsShowTheHeightAboveTheWallsLevel)
{
    auto wall = wCreate<TWall>();
    wall->GetLevel()->SetOffset(3.0);
    auto owned = wCreate<TsgmSegment>();
    TsgmSegment* segment = owned.get();
    wall->GetChildren().Add(owned.release());
    segment->SetOwner(wall.get());
    segment->SetRole(TTestRole::CreateRole(nullptr));
    TsgmPropertyHolder holder(segment, nullptr);
    TCategoryList& c = holder.GetCategories();
    EXPECT_EQ(Node(c, "POSITION", "YPOS")->GetValueText(), "0");
    static_cast<ToptBooleanEntry*>(TLevelOptions::Instance().FindEntry("AbsoluteLevels"))->Value = true;
    const double base = wall->GetLevel()->GetAbsoluteHeight();
    EXPECT_EQ(Node(c, "POSITION", "YPOS")->GetValueText(), std::to_string(MetersToTenthMillimeters(base) / 10));
    Node(c, "POSITION", "YPOS")->SetValueText(std::to_string(MetersToTenthMillimeters(base + 0.5) / 10));
    EXPECT_NEAR(segment->GetRole()->GetY(), 0.5, 1e-9);
    static_cast<ToptBooleanEntry*>(TLevelOptions::Instance().FindEntry("AbsoluteLevels"))->Value = false;
}

TEST_F(SegmentHolderTest, ChangingTheKindRebuildsTheTree)
{
    auto segment = wCreate<TsgmSegment>();
    segment->SetRole(TZRole::CreateRole(nullptr));
    TsgmPropertyHolder holder(segment.get(), nullptr);
    TCategoryList& c = holder.GetCategories();
    EXPECT_EQ(holder.RoleProperties(), nullptr);
    Node(c, "SEGMENT", "SEGTYPE")->SetValueText("Test");
    ASSERT_TRUE(dynamic_cast<TTestRole*>(segment->GetRole()));
    EXPECT_FALSE(holder.Built());
    TCategoryList& rebuilt = holder.GetCategories();
    EXPECT_TRUE(holder.RoleProperties());
    EXPECT_TRUE(rebuilt.FindByKey("Std")->Groups().FindByKey("TESTROLE"));
    // a caption the locked state refuses changes nothing
    segment->SetStateByCaption("Gesperrt");
    TsgmRole* before = segment->GetRole();
    Node(rebuilt, "SEGMENT", "SEGTYPE")->SetValueText("Mit Z");
    EXPECT_EQ(segment->GetRole(), before);
    EXPECT_TRUE(holder.Built());
}

} // namespace
} // namespace sy::test
