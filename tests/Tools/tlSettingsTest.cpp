#include "tlTestSupport.h"

#include "Controllers/ctrlObjectControllers.h"
#include "Options/optObjects.h"
#include "Views/visColorOptions.h"
#include "v2d/v2dQueries.h"

#include <functional>
#include <map>

using namespace sy;
using namespace sy::test;

namespace
{
void SetInteger(const char* name, int32_t value)
{
    static_cast<ToptIntegerEntry*>(TtlToolSettings::Get().FindEntry(name))->Value = value;
}
} // namespace

TEST_F(ToolsFixture, ToolSettingsStartWithTheirDefaults)
{
    TtlToolSettings& s = TtlToolSettings::Get();
    EXPECT_EQ(s.Path(), "Tools.Settings");
    EXPECT_EQ(s.GetGripSize(), 3);
    EXPECT_EQ(s.GetSnapRadius(), 10);
    EXPECT_EQ(s.GetFreeSnapRadius(), 4);
    EXPECT_EQ(s.GetPickRadius(), 4);
    EXPECT_TRUE(s.GetStickySnap());
    EXPECT_TRUE(s.GetStickyPick());
    EXPECT_TRUE(s.GetDisplayCoords());
    EXPECT_FALSE(s.GetAutoFillControls());
    EXPECT_EQ(s.GetSnapArea(), 0);
    EXPECT_EQ(s.GetCrossHair(), 0);
    EXPECT_EQ(s.GetSnapColor(), 0x008000u);
    for (int m = 0; m < TtlToolSettings::SnapModeCount; ++m)
        EXPECT_TRUE(s.GetSnapMode(m)) << m;
    for (int m = 0; m < TtlToolSettings::PickModeCount; ++m)
        EXPECT_TRUE(s.GetPickMode(m)) << m;
}

TEST_F(ToolsFixture, ValuesFromOutsideAreHeldToTheirEditorRanges)
{
    struct TCase
    {
        const char* Entry;
        int32_t Stored;
        int (TtlToolSettings::*Get)() const;
        int Expected;
    };
    const TCase cases[] = {
        {"GripSize", 0, &TtlToolSettings::GetGripSize, 1},
        {"GripSize", 100000, &TtlToolSettings::GetGripSize, 200},
        {"SnapRadius", -5, &TtlToolSettings::GetSnapRadius, 1},
        {"SnapRadius", INT32_MAX, &TtlToolSettings::GetSnapRadius, 100},
        {"FreeSnapRadius", -1, &TtlToolSettings::GetFreeSnapRadius, 0},
        {"PickRadius", INT32_MIN, &TtlToolSettings::GetPickRadius, 0},
        {"PickRadius", 101, &TtlToolSettings::GetPickRadius, 100},
        {"PickRadius", 7, &TtlToolSettings::GetPickRadius, 7},
    };
    for (const TCase& c : cases)
    {
        SetInteger(c.Entry, c.Stored);
        EXPECT_EQ((TtlToolSettings::Get().*c.Get)(), c.Expected) << c.Entry << " " << c.Stored;
    }
}

TEST(SnapModes, KeysAndQueryFlags)
{
    const int keys[] = {'1', '2', '3', '4', '5', '7', '6'};
    const uint8_t flags[] = {0x01, 0x04, 0x08, 0x40, 0x20, 0x10, 0x02};
    for (int m = 0; m < TtlToolSettings::SnapModeCount; ++m)
    {
        EXPECT_EQ(SnapModeInfo(m).Key, keys[m]) << m;
        EXPECT_EQ(SnapModeInfo(m).QueryFlag, flags[m]) << m;
        EXPECT_EQ(Tv2dSnapQuery::BitOfKind(m), flags[m]) << m;
    }
    EXPECT_STREQ(SnapModeInfo(5).Caption, "Fußpunkte fangen");
    EXPECT_STREQ(PickModeInfo(3).Caption, "Punkte auf Kanten fangen");
}

namespace
{
// The tool-option bar as the main window fills it: caption and image of
// every button.
class TImageBar : public ItlToolOptionBar
{
public:
    virtual ~TImageBar() = default;
    class TButton : public ItlCheckButton
    {
    public:
        bool IsDown() const override { return Down; }
        void SetDown(bool down) override { Down = down; }
        bool Down = false;
    };
    std::unique_ptr<ItlCheckButton> AddCheckButton(const std::string& caption, int imageIndex, bool, int,
                                                   bool, std::function<void()>) override
    {
        Images[caption] = imageIndex;
        return std::make_unique<TButton>();
    }
    std::map<std::string, int> Images;
};

class TScreenColorClient : public TObject, public IvisColorClient
{
public:
    TScreenColorClient() { RegisterOptionObject(this); }
    ~TScreenColorClient() override { UnregisterOptionObject(this); }
    void ColorsChanged() override { ++Calls; }
    int Calls = 0;
};
} // namespace

// Regression: the perpendicular-foot mode had no picture (index -1), so its
// button showed none.
TEST_F(ToolsFixture, ThePerpendicularFootModeShowsThePictureTheModuleStartAdded)
{
    const int index = SnapModeInfo(5).Image;
    ASSERT_GE(index, TToolActions::MainImageCount);
    const auto& images = TToolActions::Instance().Images();
    ASSERT_LT(size_t(index - TToolActions::MainImageCount), images.size());
    const std::vector<uint8_t>& bmp = images[size_t(index - TToolActions::MainImageCount)];
    // a 16 x 16 bitmap file, whole
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    auto word = [&](size_t at)
    {
        return uint32_t(bmp[at]) | uint32_t(bmp[at + 1]) << 8 | uint32_t(bmp[at + 2]) << 16 |
               uint32_t(bmp[at + 3]) << 24;
    };
    EXPECT_EQ(word(2), bmp.size());
    EXPECT_EQ(word(18), 16u);
    EXPECT_EQ(word(22), 16u);
    // the other modes keep the main form's pictures
    const int fixed[] = {92, 96, 95, 93, 97, -2, 94};
    for (int m = 0; m < TtlToolSettings::SnapModeCount; ++m)
    {
        if (m == 5)
            continue;
        EXPECT_EQ(SnapModeInfo(m).Image, fixed[m]) << m;
    }

    TImageBar bar;
    ItlToolOptionBar* previous = tl::SetToolOptionBar(&bar);
    auto chain = TTool::Create<TSnapChain>(Stack, Node);
    const TgeoPoint2D reference(1, 1);
    chain->Snap()->SetReferencePoint(&reference);
    chain->Snap()->ShowOptions();
    EXPECT_EQ(bar.Images["Fußpunkte fangen"], index);
    EXPECT_EQ(bar.Images["Linien fangen"], 94);
    chain->Snap()->HideOptions();
    chain.reset();
    tl::SetToolOptionBar(previous);
}

// Regression: reloading the tool settings left the screen colours as they
// were, so the views never heard of a new grip size or snap colour.
TEST_F(ToolsFixture, ReloadingTheToolSettingsReloadsTheScreenColoursAndTellsTheirClients)
{
    auto colors = CreatePrivateCluster<TvisColorOptions>();
    TvisColorOptions* previous = TvisColorOptions::Instance();
    TvisColorOptions::SetInstance(colors.get());
    TScreenColorClient client;
    colors->AddClient(&client);
    TtlToolSettings::Get().Reload(false);
    EXPECT_EQ(client.Calls, 1);
    TtlToolSettings::Get().Reload(true);
    EXPECT_EQ(client.Calls, 2);
    colors->RemoveClient(&client);
    TvisColorOptions::SetInstance(previous);
}
