/*
 * Checks how a colour schema reaches the drawing: choosing one changes the colours of the options,
 * these set the colours of shared crayons, and added clients are told. The tests change entries of
 * the working group, commit them and reload, then compare getters and crayons. The options are a
 * private cluster, but the crayons and the current schema are shared, so the fixture registers and
 * removes them around each test.
 */
#include "Views/visColorOptions.h"

#include "Options/optObjects.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/v2dModule.h"

#include <gtest/gtest.h>

namespace sy
{
namespace
{

class TColorClient : public TObject, public IvisColorClient
{
public:
    TColorClient() { RegisterOptionObject(this); }
    // Unregistering in the destructor matters because the clients are locals of a test and die
    // before the options do.
    ~TColorClient() override { UnregisterOptionObject(this); }
    void ColorsChanged() override { ++Calls; }
    int Calls = 0;
};

struct visColorOptions : ::testing::Test
{
    std::unique_ptr<TvisColorOptions> options;
    visColorOptions()
    {
        RegisterV2d();
        // A fixed button face makes the expected backgrounds independent of the desktop the tests
        // run on.
        visColors::SetButtonFaceSource([] { return TColorRef(0x00D4D0C8); });
        visColors::RegisterSchemas();
        options = CreatePrivateCluster<TvisColorOptions>();
        options->Reload(false);
    }
    ~visColorOptions() override
    {
        // The options go while the crayons they colour are still registered.
        options.reset();
        visColors::SetButtonFaceSource(nullptr);
        UnregisterV2d();
    }
    void ChooseSchema(int index)
    {
        dynamic_cast<ToptCustomComboEntry*>(options->FindEntry("ColorSchema"))->SetItemIndex(index);
        options->WorkingGroup().SetModified(true);
        options->Commit();
        // Reloading after the commit makes the checks see what was stored and not just what was
        // edited.
        options->Reload(true);
    }
    static TColorRef CrayonColor(const char* name)
    {
        Tv2dAttribNode* n = Tv2dCrayons::Instance().Find(name);
        // A missing crayon gives a value that no expected colour here has, so the comparison fails
        // instead of crashing.
        return n != nullptr ? n->Attrib->Color->GetColor(0) : 0xFFFFFFFF;
    }
};

TEST_F(visColorOptions, SchemasGiveTheirDefaults)
{
    const struct
    {
        int Schema;
        const char* Name;
        TColorRef Background, Foreground, Hilight, Grips;
        bool UsesSelection;
    } cases[] = {
        {0, "Stavoryn", 0xD4D0C8, 0x000000, 0x0000FF, 0x808080, false},
        {1, "CAD", 0x000000, 0xFFFFFF, 0x0000FF, 0xC0C0C0, true},
        {2, "Papierplan", 0xD4D0C8, 0x000000, 0x0000FF, 0x808080, false},
        {3, "Benutzerdefiniert", 0xD4D0C8, 0x000000, 0x0000FF, 0x808080, true},
        {0, "Stavoryn", 0xD4D0C8, 0x000000, 0x0000FF, 0x808080, false}, // back without new defaults
    };
    for (const auto& c : cases)
    {
        ChooseSchema(c.Schema);
        EXPECT_EQ(options->GetSchemaName(), c.Name);
        EXPECT_EQ(options->GetSchemaCaption(), c.Name);
        EXPECT_EQ(Tv2dColorSchema::Instance().CurrentName, c.Name);
        EXPECT_EQ(options->GetBackgroundColor(), c.Background) << c.Name;
        EXPECT_EQ(options->GetForegroundColor(), c.Foreground) << c.Name;
        EXPECT_EQ(options->GetHilightColor(), c.Hilight) << c.Name;
        EXPECT_EQ(options->GetGripsColor(), c.Grips) << c.Name;
        EXPECT_EQ(options->UsesSelectionColor(), c.UsesSelection) << c.Name;
        EXPECT_EQ(CrayonColor("GRIP_CRAYON"), c.Grips) << c.Name;
    }
    // An index outside the colours reads as 0, on either side of the range.
    EXPECT_EQ(options->GetColor(12), 0u);
    EXPECT_EQ(options->GetColor(-1), 0u);
}

TEST_F(visColorOptions, CrayonsFollowTheColoursAndClientsAreTold)
{
    TColorClient client, bystander;
    options->AddClient(&client);
    EXPECT_EQ(CrayonColor("AXES_CRAYON"), 0xFF0000u);
    EXPECT_EQ(CrayonColor("PREVIEW_SELECTCRAYON"), 0x0000FFu);
    ChooseSchema(1);
    EXPECT_EQ(CrayonColor("AXES_CRAYON"), 0xFFFF00u);
    EXPECT_EQ(CrayonColor("GRID_CRAYON"), 0xC0C0C0u);
    // One choice of a schema means one call, although it commits and reloads. The bystander is
    // registered as an option object just like the client, but was not added, so it hears nothing.
    EXPECT_EQ(client.Calls, 1);
    EXPECT_EQ(bystander.Calls, 0);
}

TEST_F(visColorOptions, UserColourIsStoredUnderItsPrefixAndSurvivesReload)
{
    auto* grid = dynamic_cast<Tv2dColorEntry*>(options->WorkingGroup().FindEntry("GridNormalColor"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->Value, 0x008080u);
    // Writing the value changes the working group alone; the commit stores it, and after the
    // reload both the getter and the grid's crayon must show it.
    grid->Value = 0x112233;
    options->WorkingGroup().SetModified(true);
    options->Commit();
    options->Reload(true);
    EXPECT_EQ(options->GetGridColor(), 0x112233u);
    EXPECT_EQ(CrayonColor("GRID_CRAYON"), 0x112233u);
}

} // namespace
} // namespace sy
