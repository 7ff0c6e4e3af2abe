#include "tlTestSupport.h"

#include "v2d/v2dQueries.h"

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
