/*
 * Small helpers for the viewer's shell: product texts, crash report fields, scale and time
 * calculations, and checks of file names and arguments. The product texts are the only state kept
 * here, one process-wide object that registering fills and unregistering resets. Calculations that
 * have no result for their input return an empty optional, so callers must test it before use.
 */
#include "Shell/syShellServices.h"

#include "Utils/utlFormat.h"

#include <cmath>
#include <cstdlib>
#include <sys/stat.h>

namespace sy
{

namespace
{

TProductTexts& Texts()
{
    // Built on first use and afterwards only assigned to, so a reference from ProductTexts shows
    // later changes.
    static TProductTexts texts;
    return texts;
}

std::string Two(int v)
{
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

bool IsPositiveFinite(double d)
{
    return std::isfinite(d) && d > 0;
}

} // namespace

std::string GetApplicationKey()
{
    return "SYViewer";
}

const TProductTexts& ProductTexts()
{
    return Texts();
}

void SetProductTexts(const TProductTexts& texts)
{
    Texts() = texts;
}

void RegisterProductTexts(const std::string& version)
{
    SetProductTexts({"Stavoryn-Viewer", version, "https://www.stavoryn.invalid"});
}

void UnregisterProductTexts()
{
    SetProductTexts({});
}

int MapHelpCommand(int command) noexcept
{
    switch (command)
    {
    case 1:
    case 8:
        return 15;
    case 2:
        return 18;
    case 257:
        return 2;
    default:
        return 0;
    }
}

std::string FormatOccurredAt(std::time_t now)
{
    std::tm t{};
    localtime_r(&now, &t);
    return std::to_string(t.tm_year + 1900) + "-" + Two(t.tm_mon + 1) + "-" + Two(t.tm_mday) + " " +
           Two(t.tm_hour) + ":" + Two(t.tm_min) + ":" + Two(t.tm_sec);
}

TCrashFields BuildCrashFields(const TCrashReport& report, const std::string& programKey, std::time_t now)
{
    TCrashFields fields;
    fields.emplace_back("progcode", report.Executable);
    fields.emplace_back("programkey", programKey);
    if (programKey.empty())
        fields.emplace_back("programkey", GetApplicationKey());
    fields.emplace_back("eclass", report.ExceptionClass);
    fields.emplace_back("emsg", report.ExceptionMessage);
    fields.emplace_back("report", report.Text);
    fields.emplace_back("version", report.Version);
    for (int i = 0; i < 3; ++i)
        fields.emplace_back("crc" + std::to_string(i + 1), std::to_string(report.Checksums[i]));
    fields.emplace_back("OccurredAt", FormatOccurredAt(now));
    return fields;
}

std::optional<double> ProposeScale(double distance)
{
    if (!IsPositiveFinite(distance))
        return std::nullopt;
    // The power of ten brings the distance to between 1 and 10: 250 gives 0.01 and so 2.5, 0.04
    // gives 100 and so 4.
    return 1.0 / std::pow(10.0, std::floor(std::log10(distance)));
}

std::optional<double> ScaleFromEntry(const std::string& entry, double distance)
{
    if (!IsPositiveFinite(distance) || entry.empty())
        return std::nullopt;
    std::string text = entry;
    for (char& c : text)
        if (c == ',')
            c = '.';
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole entry must be a number: "1.234,5" has become "1.234.5", strtod stops at the second
    // point and the entry is refused.
    if (end != text.c_str() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value / 1000.0 / distance;
}

std::optional<std::string> FormatRemainingTime(double elapsedSeconds, double percent)
{
    // Written as a negation so that NaN is refused too; 0 is excluded because it is a divisor
    // below.
    if (!(percent > 0 && percent < 100) || !std::isfinite(elapsedSeconds))
        return std::nullopt;
    // 30 seconds at 25 percent leave 30 / 25 * 75 = 90, shown as 01:30.
    const double remaining = elapsedSeconds / percent * (100 - percent);
    const int64_t total = remaining < 0 ? 0 : static_cast<int64_t>(std::llround(remaining));
    const int64_t hours = total / 3600;
    const int minutes = static_cast<int>((total / 60) % 60);
    const int seconds = static_cast<int>(total % 60);
    // Minutes and seconds alone would start again at 00:00 after an hour.
    if (hours > 0)
        return std::to_string(hours) + ":" + Two(minutes) + ":" + Two(seconds);
    return Two(minutes) + ":" + Two(seconds);
}

bool IsPlanFileName(const std::string& fileName)
{
    const size_t slash = fileName.find_last_of("/\\");
    const size_t dot = fileName.rfind('.');
    // A dot before the last slash belongs to a folder name, as in "plans.sy/readme".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    // Takes the dot and two characters, so longer extensions starting with "sy" pass as well.
    std::string ext = fileName.substr(dot, 3);
    for (char& c : ext)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return ext == ".SY";
}

bool IsCompressedContainer(const std::string& head) noexcept
{
    return head.size() >= 2 && head[0] == 'Z' && head[1] == 'L';
}

std::string FirstFileArgument(const std::vector<std::string>& arguments)
{
    for (const std::string& a : arguments)
    {
        if (a.empty() || a[0] == '-')
            continue;
        if (a[0] == '/')
        {
            struct stat st
            {
            };
            // A lone "/x" is taken as a switch unless such a file exists; with a second slash, as
            // in "/home/plan.sy", it is a path even if nothing is there.
            const bool exists = ::stat(a.c_str(), &st) == 0;
            if (!exists && a.find('/', 1) == std::string::npos)
                continue;
        }
        return a;
    }
    return {};
}

} // namespace sy
