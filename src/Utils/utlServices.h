#pragma once
// Small services: the platform family, two growable arrays, device-point
// arithmetic for rotating and mirroring polygons in device coordinates, the
// program's version text, the printer list, material captions and the
// language-dependent texts of brick qualities. What only the platform can
// answer (version resource, printers) is asked through interfaces that the
// platform layer installs at start; without them the answers are plain
// defaults (no version, no printer).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

// --- platform ---------------------------------------------------------------------

// What the platform layer tells about the system and the program.
class IutlPlatformInfo
{
public:
    virtual ~IutlPlatformInfo() = default;
    // The platform's version value: low byte the major version, high bit set
    // for the old consumer family.
    virtual uint32_t GetVersionValue() = 0;
    // The file version of the program's own executable as its two 32-bit
    // values; False when the file carries no version information.
    virtual bool GetFileVersion(uint32_t& mostSignificant, uint32_t& leastSignificant) = 0;
};

// The platform's printer list. Either call may throw when the list cannot
// be asked.
class IutlPrinterList
{
public:
    virtual ~IutlPrinterList() = default;
    virtual std::vector<std::string> GetPrinterNames() = 0;
    // Index of the current printer in GetPrinterNames, -1 when there is none.
    virtual int GetCurrentPrinterIndex() = 0;
};

// Installed by the platform layer at start; nullptr restores the defaults.
void SetPlatformInfo(std::unique_ptr<IutlPlatformInfo> info);
void SetPrinterList(std::unique_ptr<IutlPrinterList> printers);

// 2 for the NT family, 1 for a consumer version above 3, else 0.
int PlatformFamilyFromVersion(uint32_t version) noexcept;
// The family, determined at module start (RegisterSmallServices).
int PlatformFamily() noexcept;
bool IsWindowsNT() noexcept;

// "%d.%d.%d.%d" of the executable's file version; empty without one.
std::string GetSoftwareVersion();

class TutlPrinters
{
public:
    TutlPrinters() = delete;
    // -1 when the printer list cannot be asked.
    static int GetPrinterIndex();
    static std::string GetPrinterName();
    static bool HasPrinter() { return GetPrinterIndex() >= 0; }
};

// --- growable arrays ----------------------------------------------------------------

class TutlBooleanArray
{
public:
    void Add(bool value);
    bool Get(int index) const { return fItems.at(static_cast<size_t>(index)); }
    void Clear();
    int32_t Count() const noexcept { return fCount; }
    int32_t Capacity() const noexcept { return static_cast<int32_t>(fItems.size()); }

private:
    int32_t fCount = 0;
    std::vector<bool> fItems = std::vector<bool>(4);
};

class TutlIntegerArray
{
public:
    void Add(int32_t value);
    int32_t Get(int index) const { return fItems.at(static_cast<size_t>(index)); }
    bool Contains(int32_t value) const;
    void AddUnique(int32_t value);
    void Clear();
    int32_t Count() const noexcept { return fCount; }
    int32_t Capacity() const noexcept { return static_cast<int32_t>(fItems.size()); }

private:
    int32_t fCount = 0;
    std::vector<int32_t> fItems = std::vector<int32_t>(4);
};

// --- device and extended points ---------------------------------------------------

struct TutlDevicePoint
{
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const TutlDevicePoint&) const = default;
};

struct TutlExtPoint
{
    double X = 0;
    double Y = 0;
    bool operator==(const TutlExtPoint&) const = default;
};

TutlDevicePoint PointAdd(TutlDevicePoint p, TutlDevicePoint q);
TutlDevicePoint PointSubtract(TutlDevicePoint p, TutlDevicePoint q);
TutlExtPoint VectorOf(double x, double y);
TutlExtPoint VectorAdd(TutlExtPoint a, TutlExtPoint b);
TutlExtPoint VectorSubtract(TutlExtPoint a, TutlExtPoint b);
TutlExtPoint VectorScale(TutlExtPoint v, double factor);
double VectorDot(TutlExtPoint a, TutlExtPoint b);
double VectorLength(TutlExtPoint v);
// The foot of the perpendicular from p on the line through a and b; a when
// a and b are the same point.
TutlExtPoint ProjectOnLine(TutlExtPoint p, TutlExtPoint a, TutlExtPoint b);
// Rotated about the origin by `angle` radians, rounded half to even.
TutlDevicePoint RotatePoint(TutlDevicePoint p, double angle);
// Mirrored at the line through a and b, rounded half to even.
TutlDevicePoint MirrorPoint(TutlDevicePoint p, TutlExtPoint a, TutlExtPoint b);

// --- captions ----------------------------------------------------------------------

// The two texts of a material (brick type) that its caption shows.
class IutlMaterialInfo
{
public:
    virtual ~IutlMaterialInfo() = default;
    virtual std::string GetMaterialID() const = 0;
    virtual std::string GetDescription() const = 0;
};

// "<identifier> - <description>".
std::string MaterialCaption(const IutlMaterialInfo& material);

// The phrase key of a brick strength class ("Quality1" to "Quality6").
std::string QualityKey(double strengthClass);
// The quality phrase in that language, formatted with strength class and
// density ("Sfk 12/Rd 1,4" in German); empty for a language without text.
std::string QualityText(const std::string& language, double strengthClass, double density);

// Module start: determines the platform family and registers the brick
// quality phrases in the translation table's root scope.
void RegisterSmallServices();

} // namespace sy
