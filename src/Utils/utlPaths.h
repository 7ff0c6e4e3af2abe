#pragma once
// Paths of three kinds: dotted option paths ("Common.Path") split into parts
// and walked with a cursor, registry key paths that may begin with the name
// of a registry root, and the current user's folders (application data,
// documents, temporary files), which follow the XDG conventions here.

#include <cstdint>
#include <string>
#include <vector>

namespace sy
{

// The separator characters, numbered 0, 1 and 2: '.', '\' and '/'.
constexpr char PathSeparators[3] = {'.', '\\', '/'};

bool IsPathSeparator(char c) noexcept;

// Every separator character replaced by separator number `separator`, runs
// of separators collapsed to one - except in a text that begins with a
// doubled separator (a network path), which keeps all of them.
std::string ConvertPathSeparators(const std::string& text, int separator);

class TutlPath
{
public:
    TutlPath() = default;
    // The parts of the text split at any separator character.
    static TutlPath CreateFromText(const std::string& text);

    // Replaces the parts by the pieces of the text cut at `separator`
    // (0: any separator character). Empty pieces count, and the last piece
    // is always added.
    void Split(const std::string& text, char separator);
    void Clear();
    void Prepend(const std::string& part);
    void Append(const std::string& part);
    int Count() const noexcept { return static_cast<int>(fParts.size()); }
    bool IsEmpty() const noexcept { return fParts.empty(); }
    std::string GetPart(int index) const;
    std::string FirstPart() const;
    std::string LastPart() const;

    void First() noexcept { fCursor = 0; }
    void Next() noexcept;
    bool AtEnd() const noexcept { return fCursor >= Count(); }
    std::string Current() const { return GetPart(fCursor); }

    // The parts joined with '.', whatever separator split them.
    std::string ToText() const;

private:
    std::vector<std::string> fParts;
    int32_t fCursor = 0;
};

// The predefined registry roots. The registry itself is a store of the
// platform layer; key paths only name the root.
enum class TRegistryRoot : uint32_t
{
    ClassesRoot = 0x80000000u,
    CurrentUser = 0x80000001u,
    LocalMachine = 0x80000002u,
    Users = 0x80000003u,
    PerformanceData = 0x80000004u,
    CurrentConfig = 0x80000005u,
    DynData = 0x80000006u
};

// When the key path begins with a root name (exact case), the name is removed
// and its root reported; otherwise the path is left alone and False answered.
bool RootKeyFromPath(std::string& keyPath, TRegistryRoot& root);

// Folder identifiers of the shell's special folders the system asks for.
constexpr int CSIDL_PERSONAL = 5; // the user's documents
constexpr int CSIDL_APPDATA = 26; // per-user application data

// The folder for an identifier, without trailing '/': application data is
// $XDG_DATA_HOME (default ~/.local/share), documents the XDG documents
// folder ($XDG_DOCUMENTS_DIR, else the user-dirs.dirs entry under
// $XDG_CONFIG_HOME, else ~/Documents when it exists, else the home folder).
// Empty text for an identifier that names no folder here.
std::string GetSpecialFolderPath(int folder);

// $TMPDIR, or /tmp, without a trailing path delimiter.
std::string GetTempFolder();

class TutlPathConfig
{
public:
    TutlPathConfig() = delete;
    // <application data>/Korventis/[subfolder/], created when missing.
    static std::string GetAppDataPath(const std::string& subfolder);
    // <documents>/[subfolder/], created when missing.
    static std::string GetDocumentsPath(const std::string& subfolder);
};

} // namespace sy
