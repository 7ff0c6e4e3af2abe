/*
 * Answers platform questions through two replaceable objects, and supplies growable arrays, point
 * arithmetic and brick quality texts that keep no link to them. Each slot owns its object and
 * starts with a default, so queries work before anything is installed. The platform family is the
 * exception: it is computed once in RegisterSmallServices and cached, so a platform object
 * installed later changes the version text but not the family. Quality texts need that same call
 * first, since it registers the phrases that QualityText looks up.
 */
#include "Utils/utlServices.h"

#include "Utils/utlFormat.h"
#include "Utils/utlTranslation.h"

#include <cmath>

namespace sy
{

// --- platform ---------------------------------------------------------------------

namespace
{

// Without a platform layer: the current platform family, no version resource.
class TDefaultPlatformInfo : public IutlPlatformInfo
{
public:
    uint32_t GetVersionValue() override { return 0; }
    bool GetFileVersion(uint32_t&, uint32_t&) override { return false; }
};

class TNoPrinters : public IutlPrinterList
{
public:
    std::vector<std::string> GetPrinterNames() override { return {}; }
    int GetCurrentPrinterIndex() override { return -1; }
};

std::unique_ptr<IutlPlatformInfo>& PlatformInfoSlot()
{
    // Created on first use, so a setter called during static initialisation elsewhere still finds
    // a constructed slot.
    static std::unique_ptr<IutlPlatformInfo> info = std::make_unique<TDefaultPlatformInfo>();
    return info;
}

std::unique_ptr<IutlPrinterList>& PrinterListSlot()
{
    static std::unique_ptr<IutlPrinterList> printers = std::make_unique<TNoPrinters>();
    return printers;
}

// Matches what the default version value 0 yields, so the answer is the same before and after
// registration when no platform object is installed.
int gPlatformFamily = 2;

} // namespace

void SetPlatformInfo(std::unique_ptr<IutlPlatformInfo> info)
{
    PlatformInfoSlot() = info ? std::move(info) : std::make_unique<TDefaultPlatformInfo>();
}

void SetPrinterList(std::unique_ptr<IutlPrinterList> printers)
{
    PrinterListSlot() = printers ? std::move(printers) : std::make_unique<TNoPrinters>();
}

int PlatformFamilyFromVersion(uint32_t version) noexcept
{
    // A clear high bit decides alone, whatever the major version is. With the bit set, 0x80000004
    // gives 1 and 0x80000003 gives 0.
    if ((version & 0x80000000u) == 0)
        return 2;
    return (version & 0xFFu) > 3 ? 1 : 0;
}

int PlatformFamily() noexcept
{
    return gPlatformFamily;
}

bool IsWindowsNT() noexcept
{
    return gPlatformFamily == 2;
}

std::string GetSoftwareVersion()
{
    uint32_t ms = 0, ls = 0;
    if (!PlatformInfoSlot()->GetFileVersion(ms, ls))
        return {};
    return Format("%d.%d.%d.%d", {static_cast<int>(ms >> 16), static_cast<int>(ms & 0xFFFFu),
                                  static_cast<int>(ls >> 16), static_cast<int>(ls & 0xFFFFu)});
}

int TutlPrinters::GetPrinterIndex()
{
    try
    {
        return PrinterListSlot()->GetCurrentPrinterIndex();
    }
    catch (...)
    {
        return -1;
    }
}

std::string TutlPrinters::GetPrinterName()
{
    const int index = GetPrinterIndex();
    try
    {
        // The names are fetched in a second call, so the index is checked against this list; that
        // also turns the -1 of a failed query into an empty name.
        const std::vector<std::string> names = PrinterListSlot()->GetPrinterNames();
        if (index < 0 || index >= static_cast<int>(names.size()))
            return {};
        return names[static_cast<size_t>(index)];
    }
    catch (...)
    {
        return {};
    }
}

// --- growable arrays ----------------------------------------------------------------

void TutlBooleanArray::Add(bool value)
{
    // Grows one element early, so a spare slot always remains: the fourth Add finds 3 + 1 >= 4 and
    // enlarges the storage to 8 before writing.
    if (fCount + 1 >= Capacity())
        fItems.resize(fItems.size() + 4);
    fItems[static_cast<size_t>(fCount++)] = value;
}

void TutlBooleanArray::Clear()
{
    fCount = 0;
    // Gives up the grown size as well: Capacity is 4 again, as after construction.
    fItems.assign(4, false);
}

void TutlIntegerArray::Add(int32_t value)
{
    if (fCount + 1 >= Capacity())
        fItems.resize(fItems.size() + 4);
    fItems[static_cast<size_t>(fCount++)] = value;
}

bool TutlIntegerArray::Contains(int32_t value) const
{
    // Stops at fCount, because the spare slots hold zeros that would otherwise make 0 appear
    // present in an empty array.
    for (int32_t i = 0; i < fCount; ++i)
        if (fItems[static_cast<size_t>(i)] == value)
            return true;
    return false;
}

void TutlIntegerArray::AddUnique(int32_t value)
{
    if (!Contains(value))
        Add(value);
}

void TutlIntegerArray::Clear()
{
    fCount = 0;
    fItems.assign(4, 0);
}

// --- device and extended points ---------------------------------------------------

TutlDevicePoint PointAdd(TutlDevicePoint p, TutlDevicePoint q)
{
    return {p.X + q.X, p.Y + q.Y};
}

TutlDevicePoint PointSubtract(TutlDevicePoint p, TutlDevicePoint q)
{
    return {p.X - q.X, p.Y - q.Y};
}

TutlExtPoint VectorOf(double x, double y)
{
    return {x, y};
}

TutlExtPoint VectorAdd(TutlExtPoint a, TutlExtPoint b)
{
    return {a.X + b.X, a.Y + b.Y};
}

TutlExtPoint VectorSubtract(TutlExtPoint a, TutlExtPoint b)
{
    return {a.X - b.X, a.Y - b.Y};
}

TutlExtPoint VectorScale(TutlExtPoint v, double factor)
{
    return {v.X * factor, v.Y * factor};
}

double VectorDot(TutlExtPoint a, TutlExtPoint b)
{
    return a.X * b.X + a.Y * b.Y;
}

double VectorLength(TutlExtPoint v)
{
    return std::hypot(v.X, v.Y);
}

TutlExtPoint ProjectOnLine(TutlExtPoint p, TutlExtPoint a, TutlExtPoint b)
{
    // Exact comparison is enough to keep the division below from having a zero vector as its
    // divisor.
    if (a.X == b.X && a.Y == b.Y)
        return a;
    const TutlExtPoint d = VectorSubtract(b, a);
    // t is the position along the line, 0 at a and 1 at b, and is not clamped, so the foot may lie
    // outside the segment. For p (3,4), a (0,0), b (10,0) it is 30/100 = 0.3, giving (3,0).
    const double t = VectorDot(VectorSubtract(p, a), d) / VectorDot(d, d);
    return VectorAdd(a, VectorScale(d, t));
}

TutlDevicePoint RotatePoint(TutlDevicePoint p, double angle)
{
    // Both products use the unrounded sine and cosine; rounding happens once per coordinate, so
    // repeated rotation of an already rotated point accumulates error.
    const double c = std::cos(angle), s = std::sin(angle);
    return {static_cast<int32_t>(DelphiRound(c * p.X - s * p.Y)),
            static_cast<int32_t>(DelphiRound(s * p.X + c * p.Y))};
}

TutlDevicePoint MirrorPoint(TutlDevicePoint p, TutlExtPoint a, TutlExtPoint b)
{
    const TutlExtPoint q{static_cast<double>(p.X), static_cast<double>(p.Y)};
    const TutlExtPoint foot = ProjectOnLine(q, a, b);
    // Going twice the way to the foot lands on the other side: (3,4) with foot (3,0) becomes
    // (3,-4). When a equals b the foot is a, and this reflects through that point.
    const TutlExtPoint m = VectorAdd(q, VectorScale(VectorSubtract(foot, q), 2));
    return {static_cast<int32_t>(DelphiRound(m.X)), static_cast<int32_t>(DelphiRound(m.Y))};
}

// --- captions ----------------------------------------------------------------------

std::string MaterialCaption(const IutlMaterialInfo& material)
{
    return Format("%s - %s", {material.GetMaterialID(), material.GetDescription()});
}

std::string QualityKey(double strengthClass)
{
    // Upper bounds are exclusive, so 15 already belongs to the second band. The tests must stay in
    // ascending order.
    if (strengthClass < 15)
        return "Quality1";
    if (strengthClass < 24)
        return "Quality2";
    if (strengthClass < 28)
        return "Quality3";
    // The key numbers do not follow strength here: 28 up to but not including 32 is Quality6,
    // between Quality3 and Quality4.
    if (strengthClass < 32)
        return "Quality6";
    if (strengthClass < 42)
        return "Quality4";
    return "Quality5";
}

std::string QualityText(const std::string& language, double strengthClass, double density)
{
    std::string format;
    TTranslationTable::Instance().Lookup(QualityKey(strengthClass), language, format);
    // The German phrases take strength first and density second; the Dutch ones have no
    // placeholders, so neither number shows in them.
    return Format(format, {strengthClass, density});
}

void RegisterSmallServices()
{
    // Reads the slot as it is now, so SetPlatformInfo has to come before this call to have an
    // effect on the family.
    gPlatformFamily = PlatformFamilyFromVersion(PlatformInfoSlot()->GetVersionValue());

    // Ordered by key number, not by strength: entry i belongs to key i + 1, which puts "CS 28"
    // last, for Quality6.
    static const char* const dutch[6] = {"CS 12", "CS 20", "CS 25", "CS 36", "CS 44", "CS 28"};
    TTranslationTable& table = TTranslationTable::Instance();
    for (int i = 0; i < 6; ++i)
    {
        const std::string n = std::to_string(i + 1);
        TTranslationPhrase* p = table.FindOrCreatePhrase("Quality" + n);
        p->AddTranslation("GER", "Sfk %.0f/Rd %.1f", false);
        p->AddTranslation("NLD", dutch[i], false);
        p = table.FindOrCreatePhrase("ShortQuality" + n);
        p->AddTranslation("GER", "%.0f/%.1f", false);
        p->AddTranslation("NLD", dutch[i], false);
    }
}

} // namespace sy
