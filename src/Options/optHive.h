#pragma once
// The registry hives, kept as files of our own: typed values (string,
// integer, binary) under key paths, one file per hive. A hive is loaded
// completely, changed in memory and written back as a whole; the write goes
// to a new file that then replaces the old one, so that a crash during a save
// never leaves a half-written hive.
//
// File form (UTF-8 text, one item per line):
//   SYHIVE 1
//   [software\Korventis\Stavoryn\Viewer\Velto\Common\Path]
//   Count=dword:2
//   Group1=sz:A
//   =sz:the key's default value
//   Data=binary:000000000000f03f
// Names and string data escape '%', '=', '[', ']', ';' and control characters as %XX.
// Lines that cannot be understood are skipped.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace sy
{

enum class THiveValueType : uint8_t
{
    String = 1,       // REG_SZ
    ExpandString = 2, // REG_EXPAND_SZ
    Binary = 3,       // REG_BINARY
    DWord = 4         // REG_DWORD
};

struct THiveValue
{
    std::string Name;
    THiveValueType Type = THiveValueType::String;
    std::string Data; // text for strings, the raw bytes otherwise (4 bytes LE for a DWord)
};

class TRegistryHive
{
public:
    TRegistryHive() = default;

    // Loads the file; a missing or unreadable file gives an empty hive, damaged
    // lines are skipped. `readOnly` hives refuse every change (a machine hive
    // without the right to write it).
    bool LoadFromFile(const std::string& fileName, bool readOnly = false);
    void LoadFromText(std::string_view text);
    std::string SaveToText() const;
    // Writes the hive back to the file it was loaded from (new file, then
    // rename). False when it cannot be written; the old file is then intact.
    bool Save();
    bool SaveToFile(const std::string& fileName) const;

    const std::string& FileName() const noexcept { return fFileName; }
    bool ReadOnly() const noexcept { return fReadOnly; }
    bool Modified() const noexcept { return fModified; }

    // Key paths: components separated by '\'; empty components are ignored
    // and letter case does not matter.
    static std::string NormalizeKey(std::string_view keyPath);

    bool KeyExists(std::string_view keyPath) const;
    // Creates the key and its missing parents; false for a read-only hive.
    bool CreateKey(std::string_view keyPath);
    // Deletes the key with its subkeys; false when nothing was deleted.
    bool DeleteKey(std::string_view keyPath);
    // The names of the direct subkeys (as first written).
    std::vector<std::string> SubKeyNames(std::string_view keyPath) const;

    const THiveValue* FindValue(std::string_view keyPath, std::string_view name) const;
    std::vector<THiveValue> Values(std::string_view keyPath) const;
    // Writes the value into an existing key (false when the key is missing or
    // the hive is read-only).
    bool WriteValue(std::string_view keyPath, const THiveValue& value);
    bool DeleteValue(std::string_view keyPath, std::string_view name);

    void Clear();

private:
    struct TKey
    {
        std::string Path; // as first created
        std::vector<THiveValue> Values;
    };
    TKey* FindKey(std::string_view keyPath);
    const TKey* FindKey(std::string_view keyPath) const;

    std::map<std::string, TKey> fKeys; // by lower-case normalized path
    std::string fFileName;
    bool fReadOnly = false;
    bool fModified = false;
};

// Where the two hives live. The user hive is
// $XDG_CONFIG_HOME/Korventis/Stavoryn/user.reg (~/.config when unset), the
// machine hive $SYVIEWER_MACHINE_HIVE or /etc/xdg/Korventis/Stavoryn/machine.reg.
// Tests point both elsewhere.
class THiveLocations
{
public:
    static std::string UserHive();
    static std::string MachineHive();
    static void SetUserHive(std::string fileName);
    static void SetMachineHive(std::string fileName);
    // Whether the program may change the machine hive. By default: when its
    // file (or, for a missing file, its folder) is writable.
    static bool MachineHiveWritable();
    static void SetMachineHiveWritable(int writable); // -1: decide by the file system
    static void Reset();
};

} // namespace sy
