#pragma once
// Small Qt-free services of the viewer shell: the product texts and the
// application key, the mapping of help requests, the fields of a crash
// report, the drawing-scale proposal, the remaining-time text of the
// progress window, the plan-file name test and the command line's file.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sy
{

// "SYViewer": names the help file and fills the crash field "programkey".
std::string GetApplicationKey();

// Product name, program version and web address, set by the program's start
// (the page frames print them) and cleared at its end.
struct TProductTexts
{
    std::string ProductName;
    std::string Version;
    std::string WebAddress;
};
const TProductTexts& ProductTexts();
void SetProductTexts(const TProductTexts& texts);
void RegisterProductTexts(const std::string& version);
void UnregisterProductTexts();

// Help commands of the platform and the HTML help commands they become: 1
// and 8 give 15 (help context), 2 gives 18 (close all), 257 gives 2 (index),
// everything else 0 (topic).
int MapHelpCommand(int command) noexcept;

// What a crash report tells about itself.
struct TCrashReport
{
    std::string Executable;
    std::string Version;
    std::string ExceptionClass;
    std::string ExceptionMessage;
    std::string Text; // the whole report
    uint32_t Checksums[3] = {0, 0, 0};
};

using TCrashFields = std::vector<std::pair<std::string, std::string>>;

// "progcode", "programkey" (a second one with "SYViewer" when the key is
// empty), "eclass", "emsg", "report", "version", "crc1" to "crc3" and
// "OccurredAt" ("yyyy-mm-dd hh:nn:ss", local time of `now`).
TCrashFields BuildCrashFields(const TCrashReport& report, const std::string& programKey, std::time_t now);

// "yyyy-mm-dd hh:nn:ss" of a local time.
std::string FormatOccurredAt(std::time_t now);

// The scale form: the proposed scale 1 / 10^floor(log10 d) for an actual
// distance d; nothing for a distance that is not positive and finite.
std::optional<double> ProposeScale(double distance);
// The scale for an entered target distance in millimetres: entry / 1000 / d;
// nothing when the entry is not a number or d is not positive and finite.
std::optional<double> ScaleFromEntry(const std::string& entry, double distance);

// The remaining time of a long operation p percent done after `elapsed`
// seconds: (elapsed / p) * (100 - p), as "nn:ss", or "h:nn:ss" from an hour
// on. Nothing unless 0 < p < 100.
std::optional<std::string> FormatRemainingTime(double elapsedSeconds, double percent);

// A name whose extension's first three characters, upper-cased, are ".SY".
bool IsPlanFileName(const std::string& fileName);
// The first two bytes are "ZL": a compressed container.
bool IsCompressedContainer(const std::string& head) noexcept;

// The first argument that is not a switch ("-x", "-x:v", or "/x" that names
// no existing file and has no further "/": an absolute path is a file).
std::string FirstFileArgument(const std::vector<std::string>& arguments);

} // namespace sy
