/*
 * Checks a group of small helpers: platform family and file version, growing arrays, point
 * geometry, printers, and the captions for materials and qualities. Platform, printer list,
 * translation table and format settings are shared by the process, so tests install fakes or
 * scopes, ask through the free functions and then reset what they changed. The array and geometry
 * tests work on local values alone.
 */
#include "Utils/utlServices.h"
#include "Utils/utlFormatSettings.h"
#include "Utils/utlTranslation.h"

#include <gtest/gtest.h>

#include <numbers>
#include <stdexcept>

using namespace sy;

TEST(SmallServices, PlatformFamilyFromTheVersionValue)
{
    // With the top bit clear the family is 2. With it set, the low byte separates the other two
    // values: 4 gives 1 and 3 gives 0.
    EXPECT_EQ(PlatformFamilyFromVersion(0x0A000005u), 2);
    EXPECT_EQ(PlatformFamilyFromVersion(0x80000004u), 1);
    EXPECT_EQ(PlatformFamilyFromVersion(0x80000003u), 0);
    RegisterSmallServices(); // the default platform is of the NT family
    EXPECT_EQ(PlatformFamily(), 2);
    EXPECT_TRUE(IsWindowsNT());
    // RegisterSmallServices puts texts into the shared translation table, so the table is dropped
    // before other tests use it.
    TTranslationTable::ReleaseInstance();
}

TEST(SmallServices, ArraysGrowByFour)
{
    TutlIntegerArray a;
    EXPECT_EQ(a.Capacity(), 4);
    for (int i = 1; i <= 3; ++i)
        a.Add(i);
    EXPECT_EQ(a.Capacity(), 4);
    // Growth happens as soon as the count reaches the capacity, not when an element no longer
    // fits: the fourth element gives 8 and the eighth gives 12, which leaves a free slot after
    // each Add.
    a.Add(4); // the fourth element grows the capacity
    EXPECT_EQ(a.Capacity(), 8);
    for (int i = 5; i <= 7; ++i)
        a.Add(i);
    EXPECT_EQ(a.Capacity(), 8);
    a.Add(8);
    EXPECT_EQ(a.Capacity(), 12);
    EXPECT_EQ(a.Count(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(a.Get(i), i + 1);
    EXPECT_TRUE(a.Contains(5));
    EXPECT_FALSE(a.Contains(9));
    a.AddUnique(5);
    a.AddUnique(9);
    EXPECT_EQ(a.Count(), 9);
    EXPECT_EQ(a.Get(8), 9);
    a.Clear();
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(a.Capacity(), 4);

    TutlBooleanArray b;
    for (int i = 0; i < 8; ++i)
        b.Add(i % 3 == 0);
    EXPECT_EQ(b.Capacity(), 12);
    EXPECT_TRUE(b.Get(6));
    EXPECT_FALSE(b.Get(7));
    b.Clear();
    EXPECT_EQ(b.Count(), 0);
    EXPECT_EQ(b.Capacity(), 4);
}

TEST(SmallServices, DeviceAndExtendedPoints)
{
    EXPECT_EQ(PointAdd({1, 2}, {10, 20}), (TutlDevicePoint{11, 22}));
    EXPECT_EQ(PointSubtract({1, 2}, {10, 20}), (TutlDevicePoint{-9, -18}));
    EXPECT_EQ(VectorAdd(VectorOf(1, 2), VectorOf(0.5, 1)), (TutlExtPoint{1.5, 3}));
    EXPECT_EQ(VectorSubtract(VectorOf(1, 2), VectorOf(0.5, 1)), (TutlExtPoint{0.5, 1}));
    EXPECT_EQ(VectorScale(VectorOf(1, -2), 3), (TutlExtPoint{3, -6}));
    EXPECT_DOUBLE_EQ(VectorDot(VectorOf(1, 2), VectorOf(3, 4)), 11);
    EXPECT_DOUBLE_EQ(VectorLength(VectorOf(3, 4)), 5);

    // Two equal line points give no direction, and the projection is then that point itself.
    EXPECT_EQ(ProjectOnLine({5, 7}, {2, 3}, {2, 3}), (TutlExtPoint{2, 3}));
    // The foot lies at (2*4 + 5*4) / (4*4 + 4*4) = 0.875 of the way to (4, 4), which is 3.5 in
    // both coordinates.
    const TutlExtPoint foot = ProjectOnLine({2, 5}, {0, 0}, {4, 4});
    EXPECT_DOUBLE_EQ(foot.X, 3.5);
    EXPECT_DOUBLE_EQ(foot.Y, 3.5);

    EXPECT_EQ(RotatePoint({10, 0}, std::numbers::pi / 2), (TutlDevicePoint{0, 10}));
    EXPECT_EQ(RotatePoint({10, 5}, std::numbers::pi), (TutlDevicePoint{-10, -5}));
    EXPECT_EQ(RotatePoint({7, 3}, 0), (TutlDevicePoint{7, 3}));
    // Both coordinates are about 7.07 and round to 7.
    EXPECT_EQ(RotatePoint({10, 0}, std::numbers::pi / 4), (TutlDevicePoint{7, 7}));
    // exact halves go to the even neighbour
    EXPECT_EQ(MirrorPoint({1, 0}, {0, 0}, {1, 1}), (TutlDevicePoint{0, 1}));
    // Mirroring gives x = 1.5 here and 2.5 in the next line. Both become 2, where rounding halves
    // up would give 3 for the second.
    EXPECT_EQ(MirrorPoint({0, 0}, {0.75, 0}, {0.75, 1}), (TutlDevicePoint{2, 0}));
    EXPECT_EQ(MirrorPoint({0, 0}, {1.25, 0}, {1.25, 1}), (TutlDevicePoint{2, 0}));
    EXPECT_EQ(MirrorPoint({3, 1}, {0, 0}, {1, 1}), (TutlDevicePoint{1, 3}));
    EXPECT_EQ(MirrorPoint({3, 1}, {0, 5}, {10, 5}), (TutlDevicePoint{3, 9}));
    // Without a direction the point is mirrored through the axis point: 2*2 - 3 = 1 and 2*2 - 1 =
    // 3.
    EXPECT_EQ(MirrorPoint({3, 1}, {2, 2}, {2, 2}), (TutlDevicePoint{1, 3}));
}

namespace
{

class TFakePlatform : public IutlPlatformInfo
{
public:
    uint32_t GetVersionValue() override { return 0x80000004u; }
    bool GetFileVersion(uint32_t& ms, uint32_t& ls) override
    {
        // Each 32-bit value packs two version numbers, the higher one in the upper 16 bits;
        // together they read 3.14.15.926.
        ms = (3u << 16) | 14u;
        ls = (15u << 16) | 926u;
        return true;
    }
};

class TFakePrinters : public IutlPrinterList
{
public:
    explicit TFakePrinters(int index, bool fail = false) : fIndex(index), fFail(fail) {}
    std::vector<std::string> GetPrinterNames() override { return {"PDF", "Plotter"}; }
    int GetCurrentPrinterIndex() override
    {
        // Stands for a printer system that cannot be queried; the caller must turn the exception
        // into index -1 and an empty name.
        if (fFail)
            throw std::runtime_error("no spooler");
        return fIndex;
    }

private:
    int fIndex;
    bool fFail;
};

class TBrick : public IutlMaterialInfo
{
public:
    std::string GetMaterialID() const override { return "KS 20-2,0"; }
    std::string GetDescription() const override { return "Kalksandstein"; }
};

} // namespace

TEST(SmallServices, VersionAndPrintersComeFromThePlatform)
{
    EXPECT_EQ(GetSoftwareVersion(), "");
    EXPECT_FALSE(TutlPrinters::HasPrinter());
    EXPECT_EQ(TutlPrinters::GetPrinterIndex(), -1);
    EXPECT_EQ(TutlPrinters::GetPrinterName(), "");

    SetPlatformInfo(std::make_unique<TFakePlatform>());
    EXPECT_EQ(GetSoftwareVersion(), "3.14.15.926");
    RegisterSmallServices();
    EXPECT_EQ(PlatformFamily(), 1);
    EXPECT_FALSE(IsWindowsNT());
    SetPlatformInfo(nullptr);
    RegisterSmallServices();
    TTranslationTable::ReleaseInstance();

    SetPrinterList(std::make_unique<TFakePrinters>(1));
    EXPECT_TRUE(TutlPrinters::HasPrinter());
    EXPECT_EQ(TutlPrinters::GetPrinterName(), "Plotter");
    // Index 2 lies just past the two names, so the name is empty.
    SetPrinterList(std::make_unique<TFakePrinters>(2));
    EXPECT_EQ(TutlPrinters::GetPrinterName(), "");
    SetPrinterList(std::make_unique<TFakePrinters>(0, true));
    EXPECT_EQ(TutlPrinters::GetPrinterIndex(), -1);
    EXPECT_EQ(TutlPrinters::GetPrinterName(), "");
    SetPrinterList(nullptr);
    EXPECT_FALSE(TutlPrinters::HasPrinter());
}

TEST(SmallServices, MaterialCaptionAndQualities)
{
    EXPECT_EQ(MaterialCaption(TBrick()), "KS 20-2,0 - Kalksandstein");

    // Each limit belongs to the class above it: 14.9 is still Quality1 and 15 is already Quality2.
    // The numbering is not in order of strength, since Quality6 covers 28 up to 32, between
    // Quality3 and Quality4.
    const struct
    {
        double Strength;
        const char* Key;
    } keys[] = {{0, "Quality1"},  {14.9, "Quality1"}, {15, "Quality2"}, {23.99, "Quality2"},
                {24, "Quality3"}, {27.9, "Quality3"}, {28, "Quality6"}, {31, "Quality6"},
                {32, "Quality4"}, {41.9, "Quality4"}, {42, "Quality5"}, {100, "Quality5"}};
    for (const auto& k : keys)
    {
        SCOPED_TRACE(k.Strength);
        EXPECT_EQ(QualityKey(k.Strength), k.Key);
    }

    TFormatSettingsScope german(TFormatSettings::German());
    RegisterSmallServices();
    // The GER text is a pattern filled with both numbers, using the decimal sign of the current
    // format settings. The NLD texts are fixed per class, so 30 falls into the class from 28 and
    // reads "CS 28".
    EXPECT_EQ(QualityText("GER", 12, 1.4), "Sfk 12/Rd 1,4");
    EXPECT_EQ(QualityText("NLD", 12, 1.4), "CS 12");
    EXPECT_EQ(QualityText("NLD", 30, 1.8), "CS 28");
    EXPECT_EQ(QualityText("ENG", 12, 1.4), "");
    std::string s;
    TTranslationTable::Instance().Lookup("ShortQuality6", "GER", s);
    EXPECT_EQ(s, "%.0f/%.1f");
    TTranslationTable::Instance().Lookup("ShortQuality5", "NLD", s);
    EXPECT_EQ(s, "CS 44");
    {
        // The inner scope changes the decimal sign to a point for this block.
        TFormatSettingsScope english(TFormatSettings::English());
        EXPECT_EQ(QualityText("GER", 20, 1.6), "Sfk 20/Rd 1.6");
    }
    TTranslationTable::ReleaseInstance();
}
