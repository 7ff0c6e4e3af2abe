/*
 * Splits and rejoins delimited paths, strips registry root names off key paths and finds the
 * user's folders. Folder lookup is a chain of fallbacks read anew at each call: an absolute
 * environment value wins, then come a config entry or folders below home, and an empty text means
 * that nothing was found. The TutlPathConfig methods sit on top of this chain and create the
 * folder they answer.
 */
#include "Utils/utlPaths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

namespace sy
{

bool IsPathSeparator(char c) noexcept
{
    return c == '.' || c == '\\' || c == '/';
}

std::string ConvertPathSeparators(const std::string& text, int separator)
{
    // A number outside 0 to 2 falls back to '.'.
    if (separator < 0 || separator > 2)
        separator = 0;
    const char c = PathSeparators[separator];
    std::string s = text;
    // The dot counts as a separator too, so with separator 2 the text "a.b\c" becomes "a/b/c", and
    // a file extension loses its dot as well.
    for (char& ch : s)
        if (IsPathSeparator(ch))
            ch = c;
    const std::string doubled(2, c);
    // Each round erases one character of the leftmost pair, so "a///b" goes through "a//b" to
    // "a/b". A pair at position 0 ends the loop at once, which leaves later pairs in that text
    // untouched.
    for (;;)
    {
        size_t p = s.find(doubled);
        if (p == std::string::npos || p == 0)
            break;
        s.erase(p, 1);
    }
    return s;
}

TutlPath TutlPath::CreateFromText(const std::string& text)
{
    TutlPath p;
    p.Split(text, 0);
    return p;
}

void TutlPath::Split(const std::string& text, char separator)
{
    fParts.clear();
    std::string piece;
    for (char c : text)
    {
        if (separator == 0 ? IsPathSeparator(c) : c == separator)
        {
            fParts.push_back(piece);
            piece.clear();
        }
        else
            piece.push_back(c);
    }
    // The piece after the last separator is added even when empty: "a..b" gives "a", "" and "b",
    // and an empty text gives one empty part rather than none.
    fParts.push_back(piece);
}

void TutlPath::Clear()
{
    fParts.clear();
}

void TutlPath::Prepend(const std::string& part)
{
    fParts.insert(fParts.begin(), part);
}

void TutlPath::Append(const std::string& part)
{
    fParts.push_back(part);
}

std::string TutlPath::GetPart(int index) const
{
    // An index out of range reads as empty text, so Current is also empty once the cursor is at
    // the end.
    if (index < 0 || index >= Count())
        return {};
    return fParts[static_cast<size_t>(index)];
}

std::string TutlPath::FirstPart() const
{
    return fParts.empty() ? std::string() : fParts.front();
}

std::string TutlPath::LastPart() const
{
    return fParts.empty() ? std::string() : fParts.back();
}

void TutlPath::Next() noexcept
{
    if (!AtEnd())
        ++fCursor;
}

std::string TutlPath::ToText() const
{
    std::string s;
    for (size_t i = 0; i < fParts.size(); ++i)
    {
        if (i > 0)
            s += '.';
        s += fParts[i];
    }
    return s;
}

bool RootKeyFromPath(std::string& keyPath, TRegistryRoot& root)
{
    static const struct
    {
        const char* Name;
        TRegistryRoot Root;
    } roots[] = {
        {"HKEY_CLASSES_ROOT", TRegistryRoot::ClassesRoot},
        {"HKEY_CURRENT_USER", TRegistryRoot::CurrentUser},
        {"HKEY_LOCAL_MACHINE", TRegistryRoot::LocalMachine},
        {"HKEY_USERS", TRegistryRoot::Users},
        {"HKEY_PERFORMANCE_DATA", TRegistryRoot::PerformanceData},
        {"HKEY_CURRENT_CONFIG", TRegistryRoot::CurrentConfig},
        {"HKEY_DYN_DATA", TRegistryRoot::DynData},
    };
    for (const auto& r : roots)
    {
        const std::string name = r.Name;
        // Only the name itself is removed: "HKEY_USERS\X" becomes "\X", still with its separator.
        // A path shorter than the name compares unequal.
        if (keyPath.compare(0, name.size(), name) == 0)
        {
            keyPath.erase(0, name.size());
            root = r.Root;
            return true;
        }
    }
    return false;
}

namespace
{

std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string WithoutTrailingSlash(std::string s)
{
    // Stops at one character so that the root folder "/" does not become empty.
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

std::string HomeFolder()
{
    std::string home = Env("HOME");
    // Without HOME, the home folder comes from the password database entry of the real user id.
    if (home.empty())
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
            home = pw->pw_dir;
    return WithoutTrailingSlash(home);
}

// XDG base folders must be absolute; relative values are to be ignored.
std::string XdgFolder(const char* variable, const char* fallbackBelowHome)
{
    std::string v = Env(variable);
    if (!v.empty() && v[0] == '/')
        return WithoutTrailingSlash(v);
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/" + fallbackBelowHome;
}

// The XDG_DOCUMENTS_DIR line of user-dirs.dirs: XDG_DOCUMENTS_DIR="$HOME/Dokumente".
std::string UserDirsDocuments()
{
    const std::string config = XdgFolder("XDG_CONFIG_HOME", ".config");
    if (config.empty())
        return {};
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    // The first entry that ends up absolute wins; one with a relative value is passed over and the
    // search goes on. Lines starting with '#' fail the key comparison.
    while (std::getline(in, line))
    {
        size_t b = line.find_first_not_of(" \t");
        if (b == std::string::npos || line.compare(b, key.size(), key) != 0)
            continue;
        std::string v = line.substr(b + key.size());
        // Trailing blanks and a carriage return must go first, or the closing quote would not be
        // the last character and the quotes would stay.
        while (!v.empty() && (v.back() == '\r' || v.back() == ' ' || v.back() == '\t'))
            v.pop_back();
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
            v = v.substr(1, v.size() - 2);
        // Only a leading $HOME is expanded. With the home folder /home/u/, whose trailing slash
        // HomeFolder drops, "$HOME/Dokumente" gives "/home/u/Dokumente".
        if (v.compare(0, 5, "$HOME") == 0)
            v = HomeFolder() + v.substr(5);
        if (!v.empty() && v[0] == '/')
            return WithoutTrailingSlash(v);
    }
    return {};
}

std::string DocumentsFolder()
{
    std::string v = Env("XDG_DOCUMENTS_DIR");
    if (!v.empty() && v[0] == '/')
        return WithoutTrailingSlash(v);
    v = UserDirsDocuments();
    if (!v.empty())
        return v;
    const std::string home = HomeFolder();
    if (home.empty())
        return {};
    // With an error code, a folder that is missing or cannot be examined reads as false instead of
    // throwing, and the home folder is used.
    std::error_code ec;
    if (std::filesystem::is_directory(home + "/Documents", ec))
        return home + "/Documents";
    return home;
}

std::string IncludeTrailingDelimiter(std::string s)
{
    if (s.empty() || s.back() != '/')
        s += '/';
    return s;
}

std::string EnsureFolder(std::string path)
{
    // A folder that cannot be created is returned all the same; callers
    // find out when they write to it.
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return path;
}

} // namespace

std::string GetSpecialFolderPath(int folder)
{
    switch (folder)
    {
    case CSIDL_APPDATA:
        return XdgFolder("XDG_DATA_HOME", ".local/share");
    case CSIDL_PERSONAL:
        return DocumentsFolder();
    default:
        return {};
    }
}

std::string GetTempFolder()
{
    std::string t = Env("TMPDIR");
    if (t.empty())
        t = "/tmp";
    return WithoutTrailingSlash(t);
}

std::string TutlPathConfig::GetAppDataPath(const std::string& subfolder)
{
    // The looked-up folder normally has no trailing slash, so one is added before the name; the
    // result ends in '/' and a file name can be appended directly.
    std::string path = IncludeTrailingDelimiter(GetSpecialFolderPath(CSIDL_APPDATA)) + "Korventis/";
    if (!subfolder.empty())
        path += subfolder + "/";
    return EnsureFolder(path);
}

std::string TutlPathConfig::GetDocumentsPath(const std::string& subfolder)
{
    std::string path = IncludeTrailingDelimiter(GetSpecialFolderPath(CSIDL_PERSONAL));
    if (!subfolder.empty())
        path += subfolder + "/";
    return EnsureFolder(path);
}

} // namespace sy
