/*
 * Checks how texts are split into path parts, how a registry root name is taken off a key, and
 * where the per-user folders come from. The text tests need no setup; the folder tests run on a
 * fixture that points HOME at a scratch tree and clears the XDG variables and TMPDIR. Those
 * changes go through TEnvironment, which puts the old values back when the fixture is destroyed.
 */
#include "Utils/utlPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include <unistd.h>

using namespace sy;
namespace fs = std::filesystem;

TEST(Paths, ConvertPathSeparators)
{
    // Separator picks the target: 0 gives a dot, 1 a backslash, 2 a slash. A run of separators,
    // mixed or not, shrinks to one, so the three in the fifth case become a single backslash,
    // while a trailing separator is kept.
    const struct
    {
        const char* Text;
        int Separator;
        const char* Expected;
    } cases[] = {
        {"Common.Path", 1, "Common\\Path"},
        {"Common.Path.", 1, "Common\\Path\\"},
        {"a/b\\c.d", 0, "a.b.c.d"},
        {"a..b//c", 2, "a/b/c"},
        {"a.\\/b", 1, "a\\b"},
        // a leading doubled separator (network path) keeps every doubled one
        {"\\\\server\\share..x", 1, "\\\\server\\share\\\\x"},
        {"", 1, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ConvertPathSeparators(c.Text, c.Separator), c.Expected);
    }
    EXPECT_TRUE(IsPathSeparator('.') && IsPathSeparator('\\') && IsPathSeparator('/'));
    EXPECT_FALSE(IsPathSeparator(':'));
}

TEST(Paths, SplitsIntoPartsAndWalksWithACursor)
{
    TutlPath p = TutlPath::CreateFromText("Tools.Levels");
    EXPECT_EQ(p.Count(), 2);
    p = TutlPath::CreateFromText("a/b\\c.d");
    ASSERT_EQ(p.Count(), 4);
    EXPECT_EQ(p.ToText(), "a.b.c.d");

    // With an explicit separator the text breaks at that character alone, so the dot stays inside
    // the part "y.z". ToText joins with dots, so its result no longer shows where the parts met.
    p.Split("x/y.z", '/');
    ASSERT_EQ(p.Count(), 2);
    EXPECT_EQ(p.GetPart(1), "y.z");
    EXPECT_EQ(p.ToText(), "x.y.z");

    // Splitting an empty text gives one empty part, whereas Clear below leaves no parts at all.
    p.Split("", 0);
    EXPECT_EQ(p.Count(), 1);
    EXPECT_EQ(p.GetPart(0), "");
    // Split does not merge neighbouring separators: the parts are "a", "", "b" and "".
    p.Split("a..b.", '.');
    ASSERT_EQ(p.Count(), 4);
    EXPECT_EQ(p.GetPart(1), "");
    EXPECT_EQ(p.LastPart(), "");

    p.Clear();
    EXPECT_TRUE(p.IsEmpty());
    EXPECT_EQ(p.ToText(), "");
    EXPECT_EQ(p.FirstPart(), "");
    p.Append("b");
    p.Prepend("a");
    p.Append("c");
    EXPECT_EQ(p.ToText(), "a.b.c");
    // An index outside 0 to Count() - 1 yields an empty text instead of an error.
    EXPECT_EQ(p.GetPart(-1), "");
    EXPECT_EQ(p.GetPart(3), "");

    std::string walked;
    for (p.First(); !p.AtEnd(); p.Next())
        walked += p.Current();
    EXPECT_EQ(walked, "abc");
    EXPECT_EQ(p.Current(), "");
    p.Next(); // at the end: stays
    EXPECT_TRUE(p.AtEnd());
    EXPECT_EQ(p.Current(), "");
    p.First();
    EXPECT_EQ(p.Current(), "a");
}

TEST(Paths, RootKeyFromPath)
{
    // On success the root name is cut from the key, which keeps its leading backslash, and root is
    // set.
    std::string key = "HKEY_CURRENT_USER\\software\\Korventis";
    TRegistryRoot root = TRegistryRoot::ClassesRoot;
    EXPECT_TRUE(RootKeyFromPath(key, root));
    EXPECT_EQ(root, TRegistryRoot::CurrentUser);
    EXPECT_EQ(key, "\\software\\Korventis");

    key = "HKEY_LOCAL_MACHINE\\x";
    EXPECT_TRUE(RootKeyFromPath(key, root));
    EXPECT_EQ(root, TRegistryRoot::LocalMachine);

    key = "hkey_current_user\\software";
    // Differs from the LocalMachine left by the call before, so the check below shows that a
    // failed call leaves root alone. The lower-case name fails because the match is
    // case-sensitive.
    root = TRegistryRoot::Users;
    EXPECT_FALSE(RootKeyFromPath(key, root));
    EXPECT_EQ(key, "hkey_current_user\\software");
    EXPECT_EQ(root, TRegistryRoot::Users);

    key = "\\software\\Korventis";
    EXPECT_FALSE(RootKeyFromPath(key, root));
}

namespace
{

// Sets environment variables for one test and restores them afterwards.
class TEnvironment
{
public:
    ~TEnvironment()
    {
        for (auto& [name, value] : fSaved)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
    }
    void Set(const std::string& name, const std::optional<std::string>& value)
    {
        // Only the first Set of a name records the old value. A test that sets XDG_DATA_HOME
        // several times would otherwise restore one of its own values.
        if (!fSaved.count(name))
        {
            const char* old = std::getenv(name.c_str());
            // The text is copied because a later setenv may invalidate the pointer getenv
            // returned.
            fSaved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }

private:
    // An empty optional means the variable did not exist, which is different from existing with an
    // empty value.
    std::map<std::string, std::optional<std::string>> fSaved;
};

class PerUserFolders : public testing::Test
{
protected:
    void SetUp() override
    {
        // Computed before TMPDIR is unset below, since temp_directory_path consults that variable.
        // The process id keeps test processes running at the same time out of each other's tree.
        fRoot = fs::temp_directory_path() / ("sy-paths-" + std::to_string(::getpid()));
        fs::remove_all(fRoot);
        fs::create_directories(fRoot / "home");
        fEnv.Set("HOME", (fRoot / "home").string());
        fEnv.Set("XDG_DATA_HOME", std::nullopt);
        fEnv.Set("XDG_CONFIG_HOME", std::nullopt);
        fEnv.Set("XDG_DOCUMENTS_DIR", std::nullopt);
        fEnv.Set("TMPDIR", std::nullopt);
    }
    void TearDown() override { fs::remove_all(fRoot); }

    fs::path fRoot;
    TEnvironment fEnv;
};

} // namespace

TEST_F(PerUserFolders, AppDataFollowsXdgDataHomeAndIsCreated)
{
    const std::string home = (fRoot / "home").string();
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_APPDATA), home + "/.local/share");
    const std::string p = TutlPathConfig::GetAppDataPath("");
    EXPECT_EQ(p, home + "/.local/share/Korventis/");
    EXPECT_TRUE(fs::is_directory(p));

    // The trailing slash in the value must not reach the result as a doubled one.
    fEnv.Set("XDG_DATA_HOME", (fRoot / "data/").string());
    const std::string q = TutlPathConfig::GetAppDataPath("Stavoryn-Viewer");
    EXPECT_EQ(q, (fRoot / "data").string() + "/Korventis/Stavoryn-Viewer/");
    EXPECT_TRUE(fs::is_directory(q));

    // a relative XDG value is not a base folder
    fEnv.Set("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_APPDATA), home + "/.local/share");
}

TEST_F(PerUserFolders, DocumentsFromXdgUserDirsDocumentsFolderOrHome)
{
    const std::string home = (fRoot / "home").string();
    // nothing configured and no Documents folder: the home folder
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_PERSONAL), home);
    // The sources are added from weakest to strongest, and each new one must win over those
    // already in place: the home folder, an existing Documents folder, the entry in
    // user-dirs.dirs, then the environment variable.
    fs::create_directories(fRoot / "home/Documents");
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_PERSONAL), home + "/Documents");

    fs::create_directories(fRoot / "home/.config");
    std::ofstream(fRoot / "home/.config/user-dirs.dirs")
        << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
           "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    // The test does not create Dokumente, so the configured path is expected even though the
    // folder was not there beforehand.
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_PERSONAL), home + "/Dokumente");

    fEnv.Set("XDG_DOCUMENTS_DIR", (fRoot / "docs").string());
    const std::string d = TutlPathConfig::GetDocumentsPath("Stavoryn-Viewer");
    EXPECT_EQ(d, (fRoot / "docs").string() + "/Stavoryn-Viewer/");
    EXPECT_TRUE(fs::is_directory(d));
    EXPECT_EQ(TutlPathConfig::GetDocumentsPath(""), (fRoot / "docs").string() + "/");

    EXPECT_EQ(GetSpecialFolderPath(99), "");
}

TEST_F(PerUserFolders, TempFolderHasNoTrailingDelimiter)
{
    EXPECT_EQ(GetTempFolder(), "/tmp");
    fEnv.Set("TMPDIR", (fRoot / "tmp/").string());
    EXPECT_EQ(GetTempFolder(), (fRoot / "tmp").string());
}

TEST_F(PerUserFolders, WithoutHomeVariableTheAccountsHomeIsUsed)
{
    // Without HOME the folders used to land below the file-system root.
    fEnv.Set("HOME", std::nullopt);
    // The account's home differs between machines, so the checks pin the shape of the path:
    // absolute, with the usual ending, and not directly below the root.
    const std::string appData = GetSpecialFolderPath(CSIDL_APPDATA);
    ASSERT_FALSE(appData.empty());
    EXPECT_EQ(appData[0], '/');
    EXPECT_NE(appData, "/.local/share");
    EXPECT_TRUE(appData.ends_with("/.local/share"));
}
