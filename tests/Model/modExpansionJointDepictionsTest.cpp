/*
 * Checks the option cluster with the drawing settings of expansion joints: defaults, section
 * crayons under each colour schema, the fallback for unknown crayon names, the joints'
 * registration as clients and the options page. Cluster, crayon table and colour options are
 * singletons, so the fixture registers them for each test and takes them down again. The tests
 * change this shared state, let the cluster react through a client notification or Reload, and
 * then read the result back through its getters or the crayon table.
 */
#include "Model/modExpansionJointDepictions.h"
#include "Model/modExpansionJoints.h"
#include "Options/optPageDescriptions.h"
#include "Views/visCrayons.h"
#include "Views/visModule.h"
#include "modTestSupport.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/v2dModule.h"

namespace sy::test
{
namespace
{

class ExpansionJointDepictionsTest : public ModelTest
{
protected:
    void SetUp() override
    {
        // The base model comes first and the joint cluster last. Its instance is fetched after its
        // own registration, and the tests work on that pointer.
        ModelTest::SetUp();
        RegisterV2d();
        RegisterViews();
        RegisterDepictions();
        RegisterExpansionJointDepictions();
        Depictions = &TmodExpansionJointDepictions::Instance();
    }
    void TearDown() override
    {
        // Groups such as "Rot" must not reach the next test, so they go first.
        // SetOptionBase(nullptr) hands the old option cluster to the caller, which destroys it
        // while the modules are still registered. The rest undoes SetUp in reverse order.
        Depictions->Node()->ClearGroups();
        std::unique_ptr<ToptCluster> doomed = Depictions->SetOptionBase(nullptr);
        doomed.reset();
        UnregisterExpansionJointDepictions();
        UnregisterDepictions();
        UnregisterViews();
        UnregisterV2d();
        ModelTest::TearDown();
    }

    // The schema switch as the colour options pass it on to their clients.
    void SelectSchema(int index)
    {
        // Setting the current schema is followed by a notification of this one client, so no other
        // client of the colour options is told. The ASSERT leaves this helper but not the calling
        // test.
        Tv2dColorSchema::Instance().SetCurrentSchema(
            TvisColorOptions::SchemaNames[static_cast<size_t>(index)]);
        TvisColorOptions* colors = TvisColorOptions::Instance();
        ASSERT_TRUE(colors->FindClient(Depictions));
        colors->NotifyClient(Depictions);
    }

    // Looks the crayon up afresh on each call and gives nullptr for a missing name, so no test
    // holds a pointer across a schema switch or a reload.
    static Tv2dLineAttrib* Crayon(const char* name) { return Tv2dCrayons::Instance().FindLineCrayon(name); }

    TmodExpansionJointDepictions* Depictions = nullptr;
};

TEST_F(ExpansionJointDepictionsTest, DefaultsReadThroughAnyVariantName)
{
    EXPECT_EQ(Depictions->Path(), "Depiction.ExpansionJoints");
    // A variant name without a group of its own still reads the cluster's defaults, so all three
    // names must give the same values.
    for (const std::string variant : {"Standard", "", "gibt es nicht"})
    {
        // The angle is in radians: pi / 6, or 30 degrees.
        EXPECT_DOUBLE_EQ(Depictions->GetSupportLineAngle(variant), 0.5235987755982989) << variant;
        EXPECT_DOUBLE_EQ(Depictions->GetSupportLineLength(variant), 0.3) << variant;
        EXPECT_DOUBLE_EQ(Depictions->GetHintLineLength(variant), 0.1) << variant;
        EXPECT_TRUE(Depictions->GetShowGapWidth(variant)) << variant;
        EXPECT_EQ(Depictions->GetHintText(variant), "Fuge") << variant;
    }
    // the colour entries are stored with the cluster
    EXPECT_NE(Depictions->FindEntry("HiddenSectionNormalColor"), nullptr);
    EXPECT_NE(Depictions->FindEntry("ActiveSectionPrintColor"), nullptr);
}

TEST_F(ExpansionJointDepictionsTest, SectionCrayonsFollowTheColourSchema)
{
    struct Case
    {
        int Schema;
        TColorRef Hidden;
    };
    // Hidden sections are the ones whose colour depends on the schema. Schema 2 runs after schema
    // 1, so its black also shows that the grey of the previous switch was replaced.
    for (const Case& c : {Case{0, 0x000000}, Case{1, 0xC0C0C0}, Case{2, 0x000000}})
    {
        SelectSchema(c.Schema);
        // Colours, pixel widths and styles are arrays with one slot per variant, and a schema
        // switch has to fill all three slots.
        for (int v = 0; v < 3; ++v)
        {
            const auto i = static_cast<size_t>(v);
            ASSERT_NE(Crayon("MOD_HID_SECTION_CRYN"), nullptr);
            EXPECT_EQ(Crayon("MOD_HID_SECTION_CRYN")->Color->Colors[i], c.Hidden) << c.Schema << "/" << v;
            EXPECT_EQ(Crayon("MOD_ACT_SECTION_CRYN")->Color->Colors[i], 0x0000FFu) << c.Schema;
            EXPECT_EQ(Crayon("MOD_SECTION_CRYN")->Color->Colors[i], 0x0000FFu) << c.Schema;
            EXPECT_EQ(Crayon("MOD_ACT_SECTION_CRYN")->Pen.PixelWidth[i], 2);
            EXPECT_EQ(Crayon("MOD_SECTION_CRYN")->Pen.PixelWidth[i], 0);
            EXPECT_EQ(Crayon("MOD_HID_SECTION_CRYN")->Pen.PixelWidth[i], 0);
            EXPECT_EQ(Crayon("MOD_SECTION_CRYN")->Pen.Style[i], 1);
        }
    }
    // a reload defines them again
    Tv2dCrayons::Instance().RemoveCrayon("MOD_SECTION_CRYN");
    // Makes sure the crayon is really gone; otherwise finding it after Reload would prove nothing.
    ASSERT_EQ(Crayon("MOD_SECTION_CRYN"), nullptr);
    Depictions->Reload(false);
    EXPECT_NE(Crayon("MOD_SECTION_CRYN"), nullptr);
}

TEST_F(ExpansionJointDepictionsTest, UnknownCrayonNamesResolveToTheDefaultAndAreWrittenBack)
{
    // The group carries a single entry with an unknown name. The text crayon is resolved for the
    // same group without a text crayon entry being added to it.
    ToptGroup* group = Depictions->Node()->FindOrAddGroup("Rot");
    group->AddEntry(std::make_unique<ToptStringEntry>("JointLineCrayon", "gibt es nicht"));
    Depictions->Reload(false);
    std::string handle;
    Depictions->ResolveJointLineCrayon("Rot", handle);
    EXPECT_EQ(handle, TvisLineCrayonList::Instance().DefaultHandleName());
    Depictions->ResolveHintTextCrayon("Rot", handle);
    EXPECT_EQ(handle, TvisTextCrayonList::Instance().DefaultHandleName());
    std::string stored;
    // The default goes into the caller's handle. The entry in the group keeps the unknown name,
    // even after the handle was resolved.
    Depictions->SelectDepiction("Rot").GetString("JointLineCrayon", stored);
    EXPECT_EQ(stored, "gibt es nicht");
}

TEST_F(ExpansionJointDepictionsTest, JointsAreClientsWhileTheyLive)
{
    auto joint = wCreate<TmodExpansionJoint>();
    EXPECT_TRUE(Depictions->FindClient(joint.get()));
    // The address is taken while the joint lives. After the reset it serves purely as a search key
    // and must not be dereferenced.
    TObject* gone = joint.get();
    joint.reset();
    EXPECT_FALSE(Depictions->FindClient(gone));
}

TEST_F(ExpansionJointDepictionsTest, DepictionPageOnOneSheet)
{
    ToptPageDescription page;
    Depictions->FillDepictionPage(page);
    std::vector<std::string> entries, groups;
    for (const auto& o : page.Options)
    {
        entries.push_back(o.Entry);
        groups.push_back(o.Group);
        EXPECT_EQ(o.Sheet, "Darstellung");
    }
    // The order of the entries matters, because the checks below address options by index: 4 is
    // ShowGapWidth, 5 is HintLineLength and 6 to 8 are the section colours.
    EXPECT_EQ(entries,
              (std::vector<std::string>{"JointLineCrayon", "HintLineCrayon", "HintTextCrayon", "HintText",
                                        "ShowGapWidth", "HintLineLength", "ActiveSectionNormalColor",
                                        "SectionNormalColor", "HiddenSectionNormalColor"}));
    EXPECT_EQ(groups, (std::vector<std::string>{"Fuge", "Hinweis", "Hinweis", "Hinweis", "Hinweis", "Hinweis",
                                                "Segmente", "Segmente", "Segmente"}));
    // every editor edits an entry the cluster holds
    for (const auto& o : page.Options)
        EXPECT_NE(Depictions->FindEntry(o.Entry), nullptr) << o.Entry;
    EXPECT_EQ(page.Options[5].Max, 10);
    EXPECT_EQ(page.Options[5].Unit, "m");
    EXPECT_EQ(page.Options[4].Caption, "Fugenmaß anzeigen");
    // crayon selectors of their lists, and colour editors for the sections
    const ToptEditorKind kinds[] = {ToptEditorKind::LineCrayon, ToptEditorKind::LineCrayon,
                                    ToptEditorKind::TextCrayon};
    // The first three options are selectors, so besides the editor kind they need a filled list of
    // items to choose from.
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(page.Options[i].Editor, kinds[i]) << i;
        EXPECT_FALSE(page.Options[i].Items.empty()) << i;
    }
    for (size_t i = 6; i < 9; ++i)
    {
        EXPECT_EQ(page.Options[i].Editor, ToptEditorKind::Color) << i;
        EXPECT_EQ(page.Options[i].Caption, "Segmentausrichtung") << i;
    }
}

} // namespace
} // namespace sy::test
