/*
 * Keeps a registry-like tree of keys and typed values in memory and reads and writes it as text.
 * The tree is a flat map from lower-case normalized path to key, so lookups go through
 * NormalizeKey and HiveLower, and a key is stored together with its parents. Loading decodes line
 * by line with Unescape, HexToBytes and ParseValueLine; saving runs the opposite helpers over the
 * map and swaps the result in through a temporary file. Creating, writing and deleting set
 * fModified, which a successful Save clears. The location functions share one settings object
 * whose overrides win over the environment and the built-in paths.
 */
#include "Options/optHive.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace sy
{

namespace
{

constexpr std::string_view HiveHeader = "SYHIVE 1";

// Folds ASCII letters only and leaves the bytes of UTF-8 sequences alone. The length never
// changes, which SubKeyNames relies on when it applies an offset from a folded path to the
// original spelling.
std::string HiveLower(std::string_view text)
{
    std::string r(text);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return r;
}

bool HiveSameText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && HiveLower(a) == HiveLower(b);
}

const char HexDigits[] = "0123456789abcdef";

// Works byte by byte: "a=b" becomes "a%3db". Escaped line breaks keep an item on one line, and
// escaping ';' and '[' keeps a value name from reading as a comment or a key line. '%' itself must
// be escaped, or Unescape would take it for the start of a code.
std::string Escape(std::string_view text)
{
    std::string r;
    r.reserve(text.size());
    for (char ch : text)
    {
        // Where char is signed, a byte above 0x7f would otherwise be negative and give a negative
        // index into HexDigits.
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f || c == '%' || c == '=' || c == '[' || c == ']' || c == ';')
        {
            r += '%';
            r += HexDigits[c >> 4];
            r += HexDigits[c & 15];
        }
        else
            r += ch;
    }
    return r;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::string> Unescape(std::string_view text)
{
    std::string r;
    r.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
        {
            r += text[i];
            continue;
        }
        // Both digits must exist: "%4" has size 2, so 0 + 2 >= 2 rejects it, while "%41" passes
        // and gives 'A'.
        if (i + 2 >= text.size())
            return std::nullopt;
        int h = HexValue(text[i + 1]);
        int l = HexValue(text[i + 2]);
        if (h < 0 || l < 0)
            return std::nullopt;
        r += static_cast<char>(h * 16 + l);
        i += 2;
    }
    return r;
}

std::optional<std::string> HexToBytes(std::string_view text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::string r;
    r.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2)
    {
        int h = HexValue(text[i]);
        int l = HexValue(text[i + 1]);
        if (h < 0 || l < 0)
            return std::nullopt;
        r += static_cast<char>(h * 16 + l);
    }
    return r;
}

std::string BytesToHex(std::string_view bytes)
{
    std::string r;
    r.reserve(bytes.size() * 2);
    for (char ch : bytes)
    {
        auto c = static_cast<unsigned char>(ch);
        r += HexDigits[c >> 4];
        r += HexDigits[c & 15];
    }
    return r;
}

std::string_view TypeName(THiveValueType type)
{
    switch (type)
    {
    case THiveValueType::String:
        return "sz";
    case THiveValueType::ExpandString:
        return "expand_sz";
    case THiveValueType::Binary:
        return "binary";
    case THiveValueType::DWord:
        return "dword";
    }
    return "sz";
}

// Cuts at the first '=' and then at the first ':' after it. Names carry '=' in escaped form, so
// the first one is the separator, while string data may hold further colons: "P=sz:a:b" gives the
// data "a:b".
std::optional<THiveValue> ParseValueLine(std::string_view line)
{
    size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    auto name = Unescape(line.substr(0, eq));
    std::string_view rest = line.substr(eq + 1);
    size_t colon = rest.find(':');
    if (!name || colon == std::string_view::npos)
        return std::nullopt;
    std::string_view type = rest.substr(0, colon);
    std::string_view data = rest.substr(colon + 1);
    THiveValue v;
    v.Name = *name;
    if (type == "sz" || type == "expand_sz")
    {
        auto text = Unescape(data);
        if (!text)
            return std::nullopt;
        v.Type = type == "sz" ? THiveValueType::String : THiveValueType::ExpandString;
        v.Data = *text;
    }
    else if (type == "binary")
    {
        auto bytes = HexToBytes(data);
        if (!bytes)
            return std::nullopt;
        v.Type = THiveValueType::Binary;
        v.Data = *bytes;
    }
    else if (type == "dword")
    {
        // Ten digits are enough for 4294967295, and any ten-digit number fits in 64 bits, so n
        // cannot wrap before the range test.
        if (data.empty() || data.size() > 10)
            return std::nullopt;
        uint64_t n = 0;
        for (char c : data)
        {
            if (c < '0' || c > '9')
                return std::nullopt;
            n = n * 10 + static_cast<uint64_t>(c - '0');
        }
        if (n > 0xffffffffu)
            return std::nullopt;
        v.Type = THiveValueType::DWord;
        v.Data.resize(4);
        // Least significant byte first: 258 is 0x102 and becomes 02 01 00 00, which DWordOf turns
        // back into 258.
        for (int i = 0; i < 4; ++i)
            v.Data[i] = static_cast<char>((n >> (8 * i)) & 0xff);
    }
    else
        return std::nullopt;
    return v;
}

// Missing bytes count as zero and bytes after the fourth are ignored, so data of any length gives
// a number.
uint32_t DWordOf(const std::string& data)
{
    uint32_t n = 0;
    for (size_t i = 0; i < 4 && i < data.size(); ++i)
        n |= static_cast<uint32_t>(static_cast<unsigned char>(data[i])) << (8 * i);
    return n;
}

// A top-level key gives an empty string, which ends the loops that walk up through the parents.
std::string ParentPath(const std::string& normalized)
{
    size_t p = normalized.rfind('\\');
    return p == std::string::npos ? std::string() : normalized.substr(0, p);
}

} // namespace

std::string TRegistryHive::NormalizeKey(std::string_view keyPath)
{
    std::string r;
    size_t i = 0;
    while (i < keyPath.size())
    {
        size_t j = keyPath.find('\\', i);
        if (j == std::string_view::npos)
            j = keyPath.size();
        // Two separators in a row, or one at either end, give j == i and add nothing: "\a\\b\"
        // becomes "a\b".
        if (j > i)
        {
            if (!r.empty())
                r += '\\';
            r.append(keyPath.substr(i, j - i));
        }
        i = j + 1;
    }
    return r;
}

// An empty path finds nothing, since no key is stored under the empty string.
TRegistryHive::TKey* TRegistryHive::FindKey(std::string_view keyPath)
{
    auto it = fKeys.find(HiveLower(NormalizeKey(keyPath)));
    return it == fKeys.end() ? nullptr : &it->second;
}

const TRegistryHive::TKey* TRegistryHive::FindKey(std::string_view keyPath) const
{
    auto it = fKeys.find(HiveLower(NormalizeKey(keyPath)));
    return it == fKeys.end() ? nullptr : &it->second;
}

void TRegistryHive::Clear()
{
    fKeys.clear();
    fModified = false;
}

bool TRegistryHive::LoadFromFile(const std::string& fileName, bool readOnly)
{
    Clear();
    // Kept even when the file cannot be opened, so that a later Save knows where to create it.
    fFileName = fileName;
    fReadOnly = readOnly;
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    LoadFromText(text.str());
    return true;
}

void TRegistryHive::LoadFromText(std::string_view text)
{
    fKeys.clear();
    TKey* current = nullptr;
    bool headerSeen = false;
    size_t pos = 0;
    // With <= the loop also takes the text after the last line break; that pass sets pos to size +
    // 1 and ends it. Empty text gives one empty line, which fails the header test and leaves the
    // hive empty.
    while (pos <= text.size())
    {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!headerSeen)
        {
            // Anything that is not one of our hives is not read at all.
            if (line != HiveHeader)
                return;
            headerSeen = true;
            continue;
        }
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[')
        {
            // Dropped first, so that values below a damaged key line are skipped instead of
            // landing in the key before it.
            current = nullptr;
            if (line.back() != ']')
                continue;
            auto path = Unescape(line.substr(1, line.size() - 2));
            if (!path)
                continue;
            std::string normalized = NormalizeKey(*path);
            if (normalized.empty())
                continue;
            // Parents exist implicitly, as in the registry.
            std::string parent = ParentPath(normalized);
            while (!parent.empty())
            {
                // try_emplace leaves an existing key alone, so its values and first spelling
                // survive a later mention.
                fKeys.try_emplace(HiveLower(parent), TKey{parent, {}});
                parent = ParentPath(parent);
            }
            // The pointer stays good while more keys are added, because std::map does not move its
            // elements. A key line that occurs twice continues the same key.
            current = &fKeys.try_emplace(HiveLower(normalized), TKey{normalized, {}}).first->second;
            continue;
        }
        if (!current)
            continue;
        auto value = ParseValueLine(line);
        if (!value)
            continue;
        bool replaced = false;
        // For a repeated name the later line wins, spelling included, but takes the earlier one's
        // position.
        for (auto& v : current->Values)
            if (HiveSameText(v.Name, value->Name))
            {
                v = *value;
                replaced = true;
                break;
            }
        if (!replaced)
            current->Values.push_back(std::move(*value));
    }
}

// Keys come out sorted by lower-case path, which puts a parent before its subkeys. Keys without
// values are written too, or they could be lost on the next load.
std::string TRegistryHive::SaveToText() const
{
    std::string r(HiveHeader);
    r += '\n';
    for (const auto& [lower, key] : fKeys)
    {
        r += '[';
        r += Escape(key.Path);
        r += "]\n";
        for (const auto& v : key.Values)
        {
            r += Escape(v.Name);
            r += '=';
            r += TypeName(v.Type);
            r += ':';
            switch (v.Type)
            {
            case THiveValueType::String:
            case THiveValueType::ExpandString:
                r += Escape(v.Data);
                break;
            case THiveValueType::Binary:
                r += BytesToHex(v.Data);
                break;
            case THiveValueType::DWord:
                r += std::to_string(DWordOf(v.Data));
                break;
            }
            r += '\n';
        }
    }
    return r;
}

bool TRegistryHive::SaveToFile(const std::string& fileName) const
{
    if (fileName.empty())
        return false;
    // Create the folder of a hive that has never been written.
    size_t slash = fileName.rfind('/');
    if (slash != std::string::npos && slash > 0)
    {
        std::string folder = fileName.substr(0, slash);
        // Builds the folders from the top: for "/a/b/user.reg" it tries "/a", then "/a/b". If a
        // folder is still missing afterwards, the fopen below fails and the result is false.
        for (size_t p = 1; p <= folder.size(); ++p)
            if (p == folder.size() || folder[p] == '/')
            {
                std::string part = folder.substr(0, p);
                if (access(part.c_str(), F_OK) != 0)
                    mkdir(part.c_str(), 0777);
            }
    }
    // Lies next to the target, so that the rename stays within one folder and can replace the old
    // file in one step.
    std::string temp = fileName + ".new";
    {
        FILE* f = std::fopen(temp.c_str(), "wb");
        if (!f)
            return false;
        std::string text = SaveToText();
        bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
        // Each call stands before "&& ok" and so runs even after an earlier failure: the file is
        // closed in any case, and the error is still remembered.
        ok = std::fflush(f) == 0 && ok;
        // Forces the data out before the rename; otherwise a crash could leave the final name on
        // incomplete content.
        ok = fsync(fileno(f)) == 0 && ok;
        ok = std::fclose(f) == 0 && ok;
        if (!ok)
        {
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), fileName.c_str()) != 0)
    {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

bool TRegistryHive::Save()
{
    if (fReadOnly)
        return false;
    if (!SaveToFile(fFileName))
        return false;
    // Reached only after a successful write, so a failed save does not lose the mark of pending
    // changes.
    fModified = false;
    return true;
}

bool TRegistryHive::KeyExists(std::string_view keyPath) const
{
    return FindKey(keyPath) != nullptr;
}

bool TRegistryHive::CreateKey(std::string_view keyPath)
{
    std::string normalized = NormalizeKey(keyPath);
    if (normalized.empty())
        return false;
    // An existing key counts as success even in a read-only hive and does not mark it as modified,
    // so this test comes before the read-only one.
    if (FindKey(normalized))
        return true;
    if (fReadOnly)
        return false;
    std::string path = normalized;
    while (!path.empty())
    {
        fKeys.try_emplace(HiveLower(path), TKey{path, {}});
        path = ParentPath(path);
    }
    fModified = true;
    return true;
}

bool TRegistryHive::DeleteKey(std::string_view keyPath)
{
    if (fReadOnly)
        return false;
    std::string lower = HiveLower(NormalizeKey(keyPath));
    if (lower.empty())
        return false;
    bool deleted = false;
    // The trailing separator limits the match to real subkeys: deleting "a\b" removes "a\b\c" but
    // not "a\bc".
    std::string prefix = lower + '\\';
    for (auto it = fKeys.begin(); it != fKeys.end();)
    {
        if (it->first == lower || it->first.compare(0, prefix.size(), prefix) == 0)
        {
            it = fKeys.erase(it);
            deleted = true;
        }
        else
            ++it;
    }
    fModified = fModified || deleted;
    return deleted;
}

std::vector<std::string> TRegistryHive::SubKeyNames(std::string_view keyPath) const
{
    std::vector<std::string> names;
    std::string lower = HiveLower(NormalizeKey(keyPath));
    // An empty path gives an empty prefix, which matches every key, so the top-level keys are
    // listed.
    std::string prefix = lower.empty() ? std::string() : lower + '\\';
    for (const auto& [k, key] : fKeys)
    {
        if (k.compare(0, prefix.size(), prefix) != 0 || k.size() == prefix.size())
            continue;
        // A further separator means a deeper level: for "a", "a\b" is listed and "a\b\c" is not.
        if (k.find('\\', prefix.size()) != std::string::npos)
            continue;
        names.push_back(key.Path.substr(prefix.size()));
    }
    return names;
}

// The result points into the key's value list, so it must not be kept across calls that add or
// delete values there or remove the key.
const THiveValue* TRegistryHive::FindValue(std::string_view keyPath, std::string_view name) const
{
    const TKey* key = FindKey(keyPath);
    if (!key)
        return nullptr;
    for (const auto& v : key->Values)
        if (HiveSameText(v.Name, name))
            return &v;
    return nullptr;
}

std::vector<THiveValue> TRegistryHive::Values(std::string_view keyPath) const
{
    const TKey* key = FindKey(keyPath);
    return key ? key->Values : std::vector<THiveValue>();
}

// Does not create keys, so CreateKey has to come first. A write marks the hive as modified even
// when the value stays the same.
bool TRegistryHive::WriteValue(std::string_view keyPath, const THiveValue& value)
{
    if (fReadOnly)
        return false;
    TKey* key = FindKey(keyPath);
    if (!key)
        return false;
    fModified = true;
    for (auto& v : key->Values)
        if (HiveSameText(v.Name, value.Name))
        {
            // The registry keeps the name's first spelling.
            v.Type = value.Type;
            v.Data = value.Data;
            return true;
        }
    key->Values.push_back(value);
    return true;
}

bool TRegistryHive::DeleteValue(std::string_view keyPath, std::string_view name)
{
    if (fReadOnly)
        return false;
    TKey* key = FindKey(keyPath);
    if (!key)
        return false;
    for (auto it = key->Values.begin(); it != key->Values.end(); ++it)
        if (HiveSameText(it->Name, name))
        {
            // The erase invalidates the iterator, so the loop is left at once. Loading and
            // WriteValue keep names unique within a key, so there is no second match to look for.
            key->Values.erase(it);
            fModified = true;
            return true;
        }
    return false;
}

namespace
{

struct THiveSettings
{
    std::string User;
    std::string Machine;
    // Negative means undecided, 0 no, any other value yes.
    int MachineWritable = -1;
};

THiveSettings& Settings()
{
    static THiveSettings settings;
    return settings;
}

} // namespace

// The first non-empty source wins: the override, XDG_CONFIG_HOME, HOME, then a path relative to
// the working directory. A variable that is set but empty counts as unset.
std::string THiveLocations::UserHive()
{
    if (!Settings().User.empty())
        return Settings().User;
    std::string base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.config";
    else
        base = ".config";
    return base + "/Korventis/Stavoryn/user.reg";
}

std::string THiveLocations::MachineHive()
{
    if (!Settings().Machine.empty())
        return Settings().Machine;
    if (const char* env = std::getenv("SYVIEWER_MACHINE_HIVE"); env && *env)
        return env;
    return "/etc/xdg/Korventis/Stavoryn/machine.reg";
}

void THiveLocations::SetUserHive(std::string fileName)
{
    Settings().User = std::move(fileName);
}

void THiveLocations::SetMachineHive(std::string fileName)
{
    Settings().Machine = std::move(fileName);
}

bool THiveLocations::MachineHiveWritable()
{
    if (Settings().MachineWritable >= 0)
        return Settings().MachineWritable != 0;
    std::string file = MachineHive();
    if (access(file.c_str(), F_OK) == 0)
        return access(file.c_str(), W_OK) == 0;
    // If only /etc/xdg exists, the default folder is shortened from /etc/xdg/Korventis/Stavoryn to
    // /etc/xdg/Korventis and then /etc/xdg, whose rights decide.
    size_t slash = file.rfind('/');
    std::string folder = slash == std::string::npos ? std::string(".") : file.substr(0, slash);
    // A folder that does not exist yet is created on the first save.
    while (!folder.empty() && access(folder.c_str(), F_OK) != 0)
    {
        slash = folder.rfind('/');
        folder = slash == std::string::npos || slash == 0 ? std::string("/") : folder.substr(0, slash);
        if (folder == "/")
            break;
    }
    // The folder is empty for a file directly under the root, such as "/machine.reg".
    return access(folder.empty() ? "/" : folder.c_str(), W_OK) == 0;
}

void THiveLocations::SetMachineHiveWritable(int writable)
{
    Settings().MachineWritable = writable;
}

void THiveLocations::Reset()
{
    Settings() = THiveSettings();
}

} // namespace sy
