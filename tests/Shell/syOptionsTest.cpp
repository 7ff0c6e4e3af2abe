/*
 * Checks the defaults of two option groups: paths, values, page limits and German captions. Each
 * test registers its group first and then reads it through the shared instance. The fixture
 * registers the access controls beforehand and releases the shared instances afterwards, so that
 * no test sees what another left behind.
 */
#include "Shell/syWebUpdate.h"
#include "Shell/syZoom.h"

#include "Options/optAccessControls.h"
#include "Options/optClusters.h"
#include "Options/optTranslation.h"
#include "Users/usrRights.h"

#include <gtest/gtest.h>

using namespace sy;

namespace
{
struct ClusterFixture : ::testing::Test
{
    void SetUp() override
    {
        RegisterAnonymousAccessControl();
        RegisterProgramAccessControls();
    }
    void TearDown() override
    {
        ToptAppBase::ReleaseInstance();
        TAccessControls::ReleaseInstance();
        ToptTranslation::ReleaseInstance();
        UnregisterUserRights();
    }
};
} // namespace

TEST_F(ClusterFixture, UpdateOptionsDefaults)
{
    RegisterUpdateOptions();
    TUpdateOptions& o = TUpdateOptions::Instance();
    EXPECT_EQ(o.Path(), "Common");
    EXPECT_TRUE(o.GetAutoWebUpdate());
    std::string url;
    o.GetWebUpdateURL(url);
    EXPECT_EQ(url, DefaultWebUpdateURL);
    // The eight %s stand in the order of the eight values from ViewerUpdateURLValues; with more
    // directives than values BuildUpdateURL would give no address.
    EXPECT_NE(
        url.find(
            "/updates/update.php?app=%s&version=%s&id=%s&cust=%s&station=%s&qpw=%s&syuser=%s&sysuser=%s"),
        std::string::npos);
    // the default fits its own values
    EXPECT_TRUE(BuildUpdateURL(url, ViewerUpdateURLValues("1.0.0.0")));
    EXPECT_EQ(ToptTranslation::Instance().GetCaption("Common"), "Allgemein");
}

TEST_F(ClusterFixture, ZoomToolDefaults)
{
    RegisterZoomToolSettings();
    TZoomToolSettings& z = TZoomToolSettings::Instance();
    EXPECT_EQ(z.Path(), "Tools.ZoomTools");
    EXPECT_DOUBLE_EQ(z.GetMouseWheelZoomFactor(), 1.2);
    EXPECT_FALSE(z.GetUseFocusZoom());
    EXPECT_TRUE(z.GetPanOnShift());
    ToptPageDescriptions pages;
    z.BuildPages(pages);
    // The sizes are asserted because the lines below index into both vectors, which would be out
    // of range if one were too short.
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].Options.size(), 3u);
    EXPECT_EQ(pages[0].Options[0].Caption, "Mausrad-Zoom-Faktor");
    EXPECT_DOUBLE_EQ(pages[0].Options[0].Min, 1.0);
    EXPECT_DOUBLE_EQ(pages[0].Options[0].Max, 5.0);
    EXPECT_EQ(ToptTranslation::Instance().GetCaption("ZoomTools"), "Zoomwerkzeuge");
}
