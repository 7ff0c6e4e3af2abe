#pragma once
// The stores option groups are read from and written to: the ini file and the
// two registry hives. A store knows one current section at a time; groups
// select it by a dotted path and then read or write named values in it.

#include "Options/optHive.h"
#include "Utils/utlAssert.h"
#include "Utils/utlPaths.h"
#include "Utils/utlRtti.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sy
{

// Which store a pass works on; the entries decide by it what they may load
// and save.
enum ToptConfigKind : uint8_t
{
    ckUnspecified = 0,
    ckIniFile = 1,
    ckUserHive = 2,
    ckMachineHive = 3,
    ckPublish = 4
};

// The ini file could not be written.
class EoptFileError : public Exception
{
public:
    using Exception::Exception;
};

class ToptConfigFile : public TObject
{
    SY_CLASS(ToptConfigFile, TObject)

public:
    explicit ToptConfigFile(uint8_t kind) : fKind(kind) {}
    uint8_t Kind() const noexcept { return fKind; }

    virtual void WriteString(const std::string& name, const std::string& text) = 0;
    virtual void WriteInteger(const std::string& name, int32_t value) = 0;
    virtual void WriteFloat(const std::string& name, double value) = 0;
    virtual void WriteBool(const std::string& name, bool value) = 0;
    // Currency: the value times 10000.
    virtual void WriteCurrency(const std::string& name, int64_t value) = 0;
    // Reads answer false and leave the value alone when it is not there.
    virtual bool ReadString(const std::string& name, std::string& text) = 0;
    virtual bool ReadInteger(const std::string& name, int32_t& value) = 0;
    virtual bool ReadFloat(const std::string& name, double& value) = 0;
    virtual bool ReadBool(const std::string& name, bool& value) = 0;
    virtual bool ReadCurrency(const std::string& name, int64_t& value) = 0;
    // Makes the section current (also when it does not exist, so that writes
    // create it) and answers whether it exists.
    virtual bool OpenSection(const std::string& path) = 0;
    virtual bool EraseSection(const std::string& path) = 0;
    virtual bool DeleteValue(const std::string& name) = 0;
    virtual bool ResetSection(const std::string& path) = 0;
    virtual bool SectionExists(const std::string& path) = 0;

protected:
    uint8_t fKind;
};

class ToptIniFile : public ToptConfigFile
{
    SY_CLASS(ToptIniFile, ToptConfigFile)

public:
    // Loads the whole file (Windows-1252, or UTF-8 behind a UTF-8 mark); a
    // missing or unreadable file gives an empty document.
    explicit ToptIniFile(std::string fileName);

    void WriteString(const std::string& name, const std::string& text) override;
    void WriteInteger(const std::string& name, int32_t value) override;
    void WriteFloat(const std::string& name, double value) override;
    void WriteBool(const std::string& name, bool value) override;
    void WriteCurrency(const std::string& name, int64_t value) override;
    bool ReadString(const std::string& name, std::string& text) override;
    bool ReadInteger(const std::string& name, int32_t& value) override;
    bool ReadFloat(const std::string& name, double& value) override;
    bool ReadBool(const std::string& name, bool& value) override;
    bool ReadCurrency(const std::string& name, int64_t& value) override;
    bool OpenSection(const std::string& path) override;
    bool EraseSection(const std::string& path) override;
    bool DeleteValue(const std::string& name) override;
    bool ResetSection(const std::string& path) override;
    bool SectionExists(const std::string& path) override;

    // Writes the whole document back, in the file's code page and with its
    // mark. A plain file is replaced by a whole new one of the same mode and
    // owner; a link, a file of several names or one in a folder that takes
    // no new file is written in place. Raises EoptFileError when the file
    // cannot be written, also when it has no write permission (it is not
    // replaced).
    void Flush();

    // The document as ini text (UTF-8) and from it. A value is the text
    // after the equals sign, without the blanks around it and without one
    // pair of quotes around all of it; a value that would read otherwise
    // (blanks at an end, quotes at both) is written in quotes, so that every
    // value reads back as it was written.
    std::string GetText() const;
    void SetText(std::string_view utf8Text);
    const std::string& FileName() const noexcept { return fFileName; }
    const std::string& CurrentSection() const noexcept { return fSection; }

    // The section name of a path: every separator becomes '.'.
    static std::string SectionName(const std::string& path);

private:
    struct TSection
    {
        std::string Name;
        std::vector<std::pair<std::string, std::string>> Values;
    };
    TSection* FindSection(const std::string& name);
    std::pair<std::string, std::string>* FindValue(const std::string& name);
    bool ValueText(const std::string& name, std::string& text);

    std::string fFileName;
    std::string fSection;
    std::vector<TSection> fSections;
    // The file began with the UTF-8 mark: its text is UTF-8.
    bool fUtf8Bom = false;
};

class ToptRegistry : public ToptConfigFile
{
    SY_CLASS(ToptRegistry, ToptConfigFile)

public:
    // The hive of the root is loaded from its file now and written back when
    // changed, at Flush or at destruction.
    ToptRegistry(TRegistryRoot root, std::string baseKey);
    ~ToptRegistry() override;

    void WriteString(const std::string& name, const std::string& text) override;
    void WriteInteger(const std::string& name, int32_t value) override;
    void WriteFloat(const std::string& name, double value) override;
    void WriteBool(const std::string& name, bool value) override;
    void WriteCurrency(const std::string& name, int64_t value) override;
    bool ReadString(const std::string& name, std::string& text) override;
    bool ReadInteger(const std::string& name, int32_t& value) override;
    bool ReadFloat(const std::string& name, double& value) override;
    bool ReadBool(const std::string& name, bool& value) override;
    bool ReadCurrency(const std::string& name, int64_t& value) override;
    bool OpenSection(const std::string& path) override;
    bool EraseSection(const std::string& path) override;
    bool DeleteValue(const std::string& name) override;
    bool ResetSection(const std::string& path) override;
    bool SectionExists(const std::string& path) override;

    // Writes pending changes to the hive file; false when it cannot be written.
    bool Flush();

    const std::string& BaseKey() const noexcept { return fBaseKey; }
    const std::string& CurrentKey() const noexcept { return fCurrentKey; }
    TRegistryHive& Hive() noexcept { return fHive; }
    // The key of a section: base key, '\', section, every separator '\'.
    std::string KeyOf(const std::string& path) const;

    // The hive of a root, loaded from its file (machine hive read-only when it
    // may not be written; roots other than the two hives give an empty hive).
    static void OpenHive(TRegistryRoot root, TRegistryHive& hive);

private:
    bool WriteValue(const THiveValue& value);
    const THiveValue* ReadValue(const std::string& name) const;
    bool ReadBinary8(const std::string& name, std::string& bytes) const;

    TRegistryRoot fRoot;
    std::string fBaseKey;
    std::string fCurrentKey;
    TRegistryHive fHive;
};

} // namespace sy
