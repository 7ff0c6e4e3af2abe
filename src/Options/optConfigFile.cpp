#include "Options/optConfigFile.h"

#include "Utils/utlCodePage.h"
#include "Utils/utlFormat.h"
#include "Utils/utlTypes.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sy
{

namespace
{

std::string Lower(std::string_view text)
{
    std::string r(text);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return r;
}

bool SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    return Lower(a) == Lower(b);
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// A value as a line after its equals sign gives it: without the blanks
// around it, and without one pair of quotes ('"' or "'") around all of it,
// as ini files written by hand and by other programs have it.
std::string_view ValueOfLine(std::string_view text)
{
    text = Trim(text);
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        text = text.substr(1, text.size() - 2);
    return text;
}

// The text after the equals sign that reads as the value: in quotes when
// reading would change it. Dash patterns end in a blank ("- . ": the blank is
// the gap after the dot) and lose it unquoted.
std::string LineOfValue(const std::string& value)
{
    if (ValueOfLine(value) == value)
        return value;
    return '"' + value + '"';
}

std::string ReplaceSeparators(const std::string& path, char separator)
{
    std::string r = path;
    for (char& c : r)
        if (IsPathSeparator(c))
            c = separator;
    return r;
}

// Decimal text, or hexadecimal text with "$" or "0x"; nothing else.
bool ParseIniInteger(std::string_view text, int32_t& value)
{
    text = Trim(text);
    if (TryParseInteger(text, value))
        return true;
    bool negative = false;
    std::string_view t = text;
    if (!t.empty() && (t[0] == '-' || t[0] == '+'))
    {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    if (!t.empty() && t[0] == '$')
        t.remove_prefix(1);
    else if (t.size() > 1 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X'))
        t.remove_prefix(2);
    else
        return false;
    if (t.empty() || t.size() > 8)
        return false;
    uint32_t n = 0;
    for (char c : t)
    {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        n = n * 16 + static_cast<uint32_t>(d);
    }
    if (negative)
        n = 0u - n;
    value = static_cast<int32_t>(n);
    return true;
}

// A number with "." or "," as decimal separator, whatever the user's locale.
bool ParseIniFloat(std::string_view text, double& value)
{
    std::string t(Trim(text));
    for (char& c : t)
        if (c == ',')
            c = '.';
    return TryParseFloat(t, value);
}

// Up to four decimals after "." or ","; more decimals are rounded.
bool ParseCurrency(std::string_view text, int64_t& value)
{
    double d;
    if (!ParseIniFloat(text, d) || !std::isfinite(d) || std::fabs(d) > 9.2e14)
        return false;
    value = static_cast<int64_t>(std::llround(d * 10000.0));
    return true;
}

std::string CurrencyText(int64_t value)
{
    bool negative = value < 0;
    uint64_t v = negative ? 0u - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string r = std::to_string(v / 10000);
    uint64_t frac = v % 10000;
    if (frac != 0)
    {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%04u", static_cast<unsigned>(frac));
        std::string f(buf);
        while (!f.empty() && f.back() == '0')
            f.pop_back();
        r += '.';
        r += f;
    }
    return negative ? "-" + r : r;
}

// The mark some editors put before the text of a UTF-8 file.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

[[noreturn]] void CannotWrite(const std::string& file, int error)
{
    throw EoptFileError("Datei " + file + " kann nicht geschrieben werden. " + std::strerror(error));
}

// Writes every byte and syncs them to the disk; false (errno set) when not.
bool WriteAllSynced(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return ::fsync(fd) == 0;
}

// A new file beside the old one, with its mode, owner and group, renamed
// over it: a reader never finds half a file, and the file stays what it
// was. False, with nothing changed, where such a file cannot be made (a
// folder the user may not write in, a file of another owner).
bool ReplaceWhole(const std::string& file, const struct stat& old, const std::string& bytes)
{
    std::string temp = file + ".new-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    struct stat made = {};
    const bool same = ::fchmod(fd, old.st_mode & 07777) == 0 && ::fstat(fd, &made) == 0 &&
                      ((made.st_uid == old.st_uid && made.st_gid == old.st_gid) ||
                       ::fchown(fd, old.st_uid, old.st_gid) == 0);
    if (!same || !WriteAllSynced(fd, bytes))
    {
        const int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        if (!same)
            return false;
        CannotWrite(file, error);
    }
    if (::close(fd) != 0 || ::rename(temp.c_str(), file.c_str()) != 0)
    {
        const int error = errno;
        ::unlink(temp.c_str());
        CannotWrite(file, error);
    }
    return true;
}

// Into the file itself, which is made when it is missing: a link's target
// takes the text, and a second name of the file sees it.
void WriteInPlace(const std::string& file, const std::string& bytes)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw EoptFileError("Datei " + file + " kann nicht erstellt werden. " + std::strerror(errno));
    if (!WriteAllSynced(fd, bytes))
    {
        const int error = errno;
        ::close(fd);
        CannotWrite(file, error);
    }
    if (::close(fd) != 0)
        CannotWrite(file, errno);
}

} // namespace

// ---------------------------------------------------------------- ini file

ToptIniFile::ToptIniFile(std::string fileName) : ToptConfigFile(ckIniFile), fFileName(std::move(fileName))
{
    std::ifstream in(fFileName, std::ios::binary);
    if (!in)
        return;
    std::ostringstream read;
    read << in.rdbuf();
    const std::string bytes = read.str();
    // a file marked as UTF-8 is read as such, and keeps its mark
    fUtf8Bom = std::string_view(bytes).starts_with(kUtf8Bom);
    if (fUtf8Bom)
        SetText(std::string_view(bytes).substr(kUtf8Bom.size()));
    else
        SetText(AnsiToUtf8(bytes));
}

std::string ToptIniFile::SectionName(const std::string& path)
{
    return ReplaceSeparators(path, '.');
}

void ToptIniFile::SetText(std::string_view text)
{
    fSections.clear();
    TSection* current = nullptr;
    size_t pos = 0;
    while (pos < text.size())
    {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[')
        {
            size_t close = line.find(']');
            std::string name(
                Trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1)));
            current = FindSection(name);
            if (!current)
            {
                fSections.push_back(TSection{name, {}});
                current = &fSections.back();
            }
            continue;
        }
        if (!current)
            continue;
        size_t eq = line.find('=');
        if (eq == std::string_view::npos || eq == 0)
            continue;
        std::string name(Trim(line.substr(0, eq)));
        if (name.empty())
            continue;
        std::string value(ValueOfLine(line.substr(eq + 1)));
        bool known = false;
        for (auto& v : current->Values)
            if (SameText(v.first, name))
            {
                known = true; // the first line of a name counts
                break;
            }
        if (!known)
            current->Values.emplace_back(std::move(name), std::move(value));
    }
}

std::string ToptIniFile::GetText() const
{
    std::string r;
    bool first = true;
    for (const auto& s : fSections)
    {
        if (!first)
            r += "\r\n";
        first = false;
        r += '[' + s.Name + "]\r\n";
        for (const auto& [name, value] : s.Values)
            r += name + '=' + LineOfValue(value) + "\r\n";
    }
    return r;
}

void ToptIniFile::Flush()
{
    const std::string bytes = fUtf8Bom ? std::string(kUtf8Bom) + GetText() : Utf8ToAnsi(GetText());
    const char* name = fFileName.c_str();
    struct stat target = {};
    if (::stat(name, &target) != 0)
    {
        WriteInPlace(fFileName, bytes);
        return;
    }
    // A file without write permission is refused, whoever runs the program
    // (a rename would replace it, and it would come out writable).
    if ((target.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(name, W_OK) != 0)
        CannotWrite(fFileName, EACCES);
    // A link would become a plain file and leave its target as it was, and a
    // second name of the file would keep the old text: those are written in
    // place.
    struct stat own = {};
    const bool plain = ::lstat(name, &own) == 0 && S_ISREG(own.st_mode) && own.st_nlink == 1;
    if (plain && ReplaceWhole(fFileName, own, bytes))
        return;
    WriteInPlace(fFileName, bytes);
}

ToptIniFile::TSection* ToptIniFile::FindSection(const std::string& name)
{
    for (auto& s : fSections)
        if (SameText(s.Name, name))
            return &s;
    return nullptr;
}

std::pair<std::string, std::string>* ToptIniFile::FindValue(const std::string& name)
{
    TSection* s = FindSection(fSection);
    if (!s)
        return nullptr;
    for (auto& v : s->Values)
        if (SameText(v.first, name))
            return &v;
    return nullptr;
}

bool ToptIniFile::ValueText(const std::string& name, std::string& text)
{
    auto* v = FindValue(name);
    if (!v)
        return false;
    text = v->second;
    return true;
}

void ToptIniFile::WriteString(const std::string& name, const std::string& text)
{
    // Line breaks would end the value early on reading, and what follows
    // them would read as a value of its own.
    std::string value = text;
    for (char& c : value)
        if (c == '\r' || c == '\n')
            c = ' ';
    if (auto* v = FindValue(name))
    {
        v->second = std::move(value);
        return;
    }
    TSection* s = FindSection(fSection);
    if (!s)
    {
        fSections.push_back(TSection{fSection, {}});
        s = &fSections.back();
    }
    s->Values.emplace_back(name, std::move(value));
}

void ToptIniFile::WriteInteger(const std::string& name, int32_t value)
{
    WriteString(name, std::to_string(value));
}

void ToptIniFile::WriteFloat(const std::string& name, double value)
{
    // Always ".": an ini file must read the same under every locale.
    WriteString(name, FloatToStrGeneral(value, 15, '.'));
}

void ToptIniFile::WriteBool(const std::string& name, bool value)
{
    WriteString(name, value ? "1" : "0");
}

void ToptIniFile::WriteCurrency(const std::string& name, int64_t value)
{
    WriteString(name, CurrencyText(value));
}

bool ToptIniFile::ReadString(const std::string& name, std::string& text)
{
    return ValueText(name, text);
}

bool ToptIniFile::ReadInteger(const std::string& name, int32_t& value)
{
    std::string text;
    if (!ValueText(name, text))
        return false;
    if (!ParseIniInteger(text, value))
        value = 0;
    return true;
}

bool ToptIniFile::ReadFloat(const std::string& name, double& value)
{
    std::string text;
    if (!ValueText(name, text))
        return false;
    if (!ParseIniFloat(text, value))
        value = 0;
    return true;
}

bool ToptIniFile::ReadBool(const std::string& name, bool& value)
{
    std::string text;
    if (!ValueText(name, text))
        return false;
    int32_t n = 0;
    value = ParseIniInteger(text, n) && n != 0;
    return true;
}

bool ToptIniFile::ReadCurrency(const std::string& name, int64_t& value)
{
    std::string text;
    if (!ValueText(name, text))
        return false;
    return ParseCurrency(text, value);
}

bool ToptIniFile::OpenSection(const std::string& path)
{
    fSection = SectionName(path);
    return FindSection(fSection) != nullptr;
}

bool ToptIniFile::EraseSection(const std::string& path)
{
    fSection = SectionName(path);
    for (auto it = fSections.begin(); it != fSections.end(); ++it)
        if (SameText(it->Name, fSection))
        {
            fSections.erase(it);
            return true;
        }
    return false;
}

bool ToptIniFile::DeleteValue(const std::string& name)
{
    TSection* s = FindSection(fSection);
    if (!s)
        return false;
    for (auto it = s->Values.begin(); it != s->Values.end(); ++it)
        if (SameText(it->first, name))
        {
            s->Values.erase(it);
            return true;
        }
    return false;
}

bool ToptIniFile::ResetSection(const std::string& path)
{
    bool erased = EraseSection(path);
    OpenSection(path);
    return erased;
}

bool ToptIniFile::SectionExists(const std::string& path)
{
    std::string name = SectionName(path);
    for (auto& s : fSections)
        if (SameText(s.Name, name))
            return true;
    return false;
}

// ---------------------------------------------------------------- registry

void ToptRegistry::OpenHive(TRegistryRoot root, TRegistryHive& hive)
{
    switch (root)
    {
    case TRegistryRoot::CurrentUser:
        hive.LoadFromFile(THiveLocations::UserHive());
        break;
    case TRegistryRoot::LocalMachine:
        hive.LoadFromFile(THiveLocations::MachineHive(), !THiveLocations::MachineHiveWritable());
        break;
    default:
        hive.LoadFromFile(std::string(), true);
        break;
    }
}

ToptRegistry::ToptRegistry(TRegistryRoot root, std::string baseKey)
    : ToptConfigFile(root == TRegistryRoot::CurrentUser    ? ckUserHive
                     : root == TRegistryRoot::LocalMachine ? ckMachineHive
                                                           : ckUnspecified),
      fRoot(root), fBaseKey(std::move(baseKey))
{
    OpenHive(fRoot, fHive);
}

ToptRegistry::~ToptRegistry()
{
    // A hive that cannot be written drops the writes silently, as a registry
    // key without write access does.
    Flush();
}

bool ToptRegistry::Flush()
{
    if (!fHive.Modified())
        return true;
    return fHive.Save();
}

std::string ToptRegistry::KeyOf(const std::string& path) const
{
    return ReplaceSeparators(fBaseKey + '\\' + path, '\\');
}

bool ToptRegistry::WriteValue(const THiveValue& value)
{
    if (!fHive.CreateKey(fCurrentKey))
        return false;
    return fHive.WriteValue(fCurrentKey, value);
}

const THiveValue* ToptRegistry::ReadValue(const std::string& name) const
{
    return fHive.FindValue(fCurrentKey, name);
}

void ToptRegistry::WriteString(const std::string& name, const std::string& text)
{
    WriteValue(THiveValue{name, THiveValueType::String, text});
}

void ToptRegistry::WriteInteger(const std::string& name, int32_t value)
{
    auto n = static_cast<uint32_t>(value);
    std::string data(4, '\0');
    for (int i = 0; i < 4; ++i)
        data[i] = static_cast<char>((n >> (8 * i)) & 0xff);
    WriteValue(THiveValue{name, THiveValueType::DWord, data});
}

void ToptRegistry::WriteFloat(const std::string& name, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    std::string data(8, '\0');
    for (int i = 0; i < 8; ++i)
        data[i] = static_cast<char>((bits >> (8 * i)) & 0xff);
    WriteValue(THiveValue{name, THiveValueType::Binary, data});
}

void ToptRegistry::WriteBool(const std::string& name, bool value)
{
    WriteInteger(name, value ? 1 : 0);
}

void ToptRegistry::WriteCurrency(const std::string& name, int64_t value)
{
    auto bits = static_cast<uint64_t>(value);
    std::string data(8, '\0');
    for (int i = 0; i < 8; ++i)
        data[i] = static_cast<char>((bits >> (8 * i)) & 0xff);
    WriteValue(THiveValue{name, THiveValueType::Binary, data});
}

bool ToptRegistry::ReadString(const std::string& name, std::string& text)
{
    const THiveValue* v = ReadValue(name);
    if (!v || (v->Type != THiveValueType::String && v->Type != THiveValueType::ExpandString))
        return false;
    text = v->Data;
    return true;
}

bool ToptRegistry::ReadInteger(const std::string& name, int32_t& value)
{
    const THiveValue* v = ReadValue(name);
    if (!v || v->Type != THiveValueType::DWord || v->Data.size() != 4)
        return false;
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i)
        n |= static_cast<uint32_t>(static_cast<unsigned char>(v->Data[i])) << (8 * i);
    value = static_cast<int32_t>(n);
    return true;
}

bool ToptRegistry::ReadBinary8(const std::string& name, std::string& bytes) const
{
    const THiveValue* v = ReadValue(name);
    if (!v || v->Type != THiveValueType::Binary || v->Data.size() != 8)
        return false;
    bytes = v->Data;
    return true;
}

bool ToptRegistry::ReadFloat(const std::string& name, double& value)
{
    std::string bytes;
    if (!ReadBinary8(name, bytes))
        return false;
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    double read = 0;
    std::memcpy(&read, &bits, 8);
    // No setting holds a NaN or an infinity: such bits come from a damaged
    // hive, and the entry keeps its value as for a value of the wrong type.
    if (!std::isfinite(read))
        return false;
    value = read;
    return true;
}

bool ToptRegistry::ReadBool(const std::string& name, bool& value)
{
    int32_t n;
    if (!ReadInteger(name, n))
        return false;
    value = n != 0;
    return true;
}

bool ToptRegistry::ReadCurrency(const std::string& name, int64_t& value)
{
    std::string bytes;
    if (!ReadBinary8(name, bytes))
        return false;
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    value = static_cast<int64_t>(bits);
    return true;
}

bool ToptRegistry::OpenSection(const std::string& path)
{
    fCurrentKey = KeyOf(path);
    return fHive.KeyExists(fCurrentKey);
}

bool ToptRegistry::EraseSection(const std::string& path)
{
    if (!OpenSection(path))
        return false;
    return fHive.DeleteKey(fCurrentKey);
}

bool ToptRegistry::DeleteValue(const std::string& name)
{
    return fHive.DeleteValue(fCurrentKey, name);
}

bool ToptRegistry::ResetSection(const std::string& path)
{
    fHive.DeleteKey(fCurrentKey + '\\' + ReplaceSeparators(path, '\\'));
    return OpenSection(path);
}

bool ToptRegistry::SectionExists(const std::string& path)
{
    return fHive.KeyExists(KeyOf(path));
}

} // namespace sy
