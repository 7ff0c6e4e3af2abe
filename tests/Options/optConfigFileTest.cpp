/*
 * Checks the two option stores, one keeping its values in an ini text file and one in a
 * registry-like hive file, and the hive itself. A test opens a section, which becomes the target
 * of the reads and writes that follow, then compares the answers and, where it matters, the bytes
 * on disk. Ini changes are put on disk by Flush, while the registry tests let the store go out of
 * scope before they look at the hive file. All three suite names are aliases of one fixture, so
 * they share its scratch folder Dir, where user.reg and machine.reg are found too.
 */
#include "Options/optConfigFile.h"
#include "Utils/utlFormatSettings.h"

#include "optTestSupport.h"

#include <filesystem>
#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace sy;
using namespace sy::test;

namespace fs = std::filesystem;

using optIniFile = OptionsTest;
using optRegistry = OptionsTest;
using optHive = OptionsTest;

// Numbers and texts are stored as plain text, so the type comes from the read call. A file without
// a UTF-8 mark is taken as Windows-1252 and strings come out as UTF-8: F6 becomes C3 B6 and DF
// becomes C3 9F. The literals are cut before the "e" because a hex escape swallows all hex digits
// that follow it.
TEST_F(optIniFile, ReadsValuesByTheirEncodings)
{
    // Windows-1252 on disk: "Größe" with the bytes F6 and DF.
    WriteFileText(Dir + "/a.ini", "; comment\r\n[Common.Path.Default]\r\nVersion=1.0\r\nName=Gr\xF6\xDF"
                                  "e\r\nB1=yes\r\nB2=2\r\nB3=0\r\nI1=30\r\nI2=$1F\r\nI3=0x10\r\nI4=abc\r\n"
                                  "D1=0,5\r\nD2=2640\r\nD3=x\r\nD4=1.25\r\nC1=12.3456\r\nC2=nope\r\n");
    ToptIniFile ini(Dir + "/a.ini");
    EXPECT_TRUE(ini.OpenSection("common/path\\default")); // any separator, any letter case
    std::string s;
    EXPECT_TRUE(ini.ReadString("name", s));
    EXPECT_EQ(s, "Gr\xC3\xB6\xC3\x9F"
                 "e");

    // A bool is read as a number and is true when that is not zero. "yes" is no number, so it
    // gives false, yet the read still answers true because the value exists.
    struct BoolCase
    {
        const char* Name;
        bool Expected;
    } bools[] = {{"B1", false}, {"B2", true}, {"B3", false}};
    for (const auto& c : bools)
    {
        // Starting from the opposite of the expected value makes a read that leaves the variable
        // untouched fail the test.
        bool b = !c.Expected;
        EXPECT_TRUE(ini.ReadBool(c.Name, b));
        EXPECT_EQ(b, c.Expected) << c.Name;
    }
    // Both hex spellings are accepted: $1F is 1*16+15 = 31 and 0x10 is 16. Text that is no number
    // gives 0 and still counts as read, unlike a missing value, which answers false.
    struct IntCase
    {
        const char* Name;
        int32_t Expected;
    } ints[] = {{"I1", 30}, {"I2", 31}, {"I3", 16}, {"I4", 0}};
    for (const auto& c : ints)
    {
        int32_t i = -7;
        EXPECT_TRUE(ini.ReadInteger(c.Name, i));
        EXPECT_EQ(i, c.Expected) << c.Name;
    }
    // A comma and a point both work as the decimal sign, so 0,5 and 1.25 read alike. Text that is
    // no number gives 0, not the -7 set before the read.
    struct FloatCase
    {
        const char* Name;
        double Expected;
    } floats[] = {{"D1", 0.5}, {"D2", 2640}, {"D3", 0}, {"D4", 1.25}};
    for (const auto& c : floats)
    {
        double d = -7;
        EXPECT_TRUE(ini.ReadFloat(c.Name, d));
        EXPECT_EQ(d, c.Expected) << c.Name;
    }
    // Currency is a whole number of ten-thousandths, so 12.3456 becomes 123456. It is stricter
    // than the other number reads: "nope" answers false and leaves the caller's 5 alone instead of
    // giving 0.
    int64_t cur = 0;
    EXPECT_TRUE(ini.ReadCurrency("C1", cur));
    EXPECT_EQ(cur, 123456);
    cur = 5;
    EXPECT_FALSE(ini.ReadCurrency("C2", cur));
    EXPECT_EQ(cur, 5);

    // a missing value leaves the caller's default alone
    int32_t keep = 42;
    EXPECT_FALSE(ini.ReadInteger("missing", keep));
    EXPECT_EQ(keep, 42);
}

TEST_F(optIniFile, WritesDoublesWithAPointWhateverTheLocale)
{
    // Lives to the end of the test, outside the inner block, so the file is written and read back
    // under the German settings.
    TFormatSettingsScope german(TFormatSettings::German());
    {
        ToptIniFile ini(Dir + "/w.ini");
        // The answer is false because the section is not there yet, but it becomes the current one
        // all the same and the first write creates it.
        EXPECT_FALSE(ini.OpenSection("Tools/Levels"));
        ini.WriteFloat("Half", 0.5);
        ini.WriteFloat("Height", 2640);
        ini.WriteBool("On", true);
        ini.WriteInteger("Count", -1);
        // -123450 ten-thousandths are -12.3450, and the file shows it without the trailing zero as
        // -12.345.
        ini.WriteCurrency("Price", -123450);
        // Given as UTF-8, C3 A4, and stored as the single Windows-1252 byte E4, since a new file
        // carries no mark.
        ini.WriteString("Text", "\xC3\xA4");
        EXPECT_TRUE(ini.SectionExists("Tools.Levels"));
        ini.Flush();
    }
    // The header is written with points although the section was opened with a slash, and values
    // keep the order in which they were written. Lines end in CR LF, and true is stored as 1.
    EXPECT_EQ(
        ReadFileText(Dir + "/w.ini"),
        "[Tools.Levels]\r\nHalf=0.5\r\nHeight=2640\r\nOn=1\r\nCount=-1\r\nPrice=-12.345\r\nText=\xE4\r\n");
    // A second object has to read the file, so the value checked here cannot come from the first
    // one's memory.
    ToptIniFile again(Dir + "/w.ini");
    again.OpenSection("Tools.Levels");
    double d = 0;
    EXPECT_TRUE(again.ReadFloat("half", d));
    EXPECT_EQ(d, 0.5);
}

TEST_F(optIniFile, EraseAndResetSections)
{
    ToptIniFile ini(Dir + "/e.ini");
    ini.SetText("[A]\nx=1\n[B]\ny=2\n");
    // Section names match in any letter case. The second call names the same section and answers
    // false because nothing is left to erase.
    EXPECT_TRUE(ini.EraseSection("a"));
    EXPECT_FALSE(ini.EraseSection("A"));
    EXPECT_FALSE(ini.SectionExists("A"));
    // A reset empties the section and leaves it as the current one, so the read, write and delete
    // below need no OpenSection. It answers true here because B existed.
    EXPECT_TRUE(ini.ResetSection("B"));
    EXPECT_EQ(ini.CurrentSection(), "B");
    std::string s;
    EXPECT_FALSE(ini.ReadString("y", s));
    ini.WriteString("z", "3");
    // Value names ignore letter case as well, and the answer tells whether there was something to
    // delete.
    EXPECT_TRUE(ini.DeleteValue("Z"));
    EXPECT_FALSE(ini.DeleteValue("Z"));
}

TEST_F(optIniFile, FlushFailureIsReportedAndKeepsTheOldFile)
{
    // A store on a path that cannot be written can still be created, opened and filled. The error
    // shows only at Flush, so a caller has to be ready for the exception there.
    ToptIniFile missingFolder(Dir + "/no/such/folder/x.ini");
    missingFolder.OpenSection("A");
    missingFolder.WriteInteger("x", 1);
    EXPECT_THROW(missingFolder.Flush(), EoptFileError);

    // a file without write permission is refused
    WriteFileText(Dir + "/keep.ini", "[Old]\r\nv=1\r\n");
    // Set after the text is written, as the mode would stop an ordinary user from writing it. The
    // test does not step down from root, who could write to such a file anyway, so the refusal has
    // to follow from the mode and not just from a failed open.
    fs::permissions(Dir + "/keep.ini",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ToptIniFile ini(Dir + "/keep.ini");
    ini.OpenSection("New");
    ini.WriteInteger("v", 2);
    EXPECT_THROW(ini.Flush(), EoptFileError);
    EXPECT_EQ(ReadFileText(Dir + "/keep.ini"), "[Old]\r\nv=1\r\n");
}

namespace
{

// Runs the step as an ordinary user and answers whether it succeeded: root
// may write into any folder, and a test of a folder's permission run as
// root drops its rights in a child process.
bool AsOrdinaryUser(const std::function<bool()>& step)
{
    // Without root rights the folder's permissions already bind this process, so the step runs
    // here and no child is needed.
    if (::geteuid() != 0)
        return step();
    // Giving up root cannot be undone, so a child does it and the test process keeps its rights
    // for the remaining cases. Only the exit code comes back: variables the step changes and test
    // failures it records stay in the child.
    const pid_t child = ::fork();
    if (child == 0)
    {
        // The group goes first, because after setuid the process may no longer change it. If
        // either call fails the step is not run and the child reports failure, so the step cannot
        // pass by running as root. Leaving with _exit skips the exit handlers and stream buffers
        // copied from the parent.
        bool ok = false;
        if (::setgid(65534) == 0 && ::setuid(65534) == 0)
            ok = step();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    // The test for a positive pid comes first since fork gives -1 on failure, and waitpid would
    // take -1 as "any child". A child ended by a signal also counts as failed, as WIFEXITED is
    // false then.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// The file's ini document with a section added, flushed; false when the
// flush fails.
bool FlushAddingASection(const std::string& file)
{
    // Only the store's own file error means "not written". Another exception passes through, so an
    // unexpected kind of failure is not mistaken for a refusal.
    try
    {
        ToptIniFile ini(file);
        // The test files hold only [Old], so this section is new and is put after it, which gives
        // the expected text of the successful cases.
        ini.OpenSection("New");
        ini.WriteInteger("v", 2);
        ini.Flush();
        return true;
    }
    catch (const EoptFileError&)
    {
        return false;
    }
}

} // namespace

// The flush wrote a new file and renamed it over the old one whatever the
// old one was: a read-only file was replaced and came out writable, a file
// in a folder without write permission could not be saved at all, a link
// became a plain file while its target kept the old values, and a second
// name of the file kept them too. The file stays what it was.
TEST_F(optIniFile, FlushKeepsTheFileWhatItWas)
{
    const std::string old = "[Old]\r\nv=1\r\n";
    // The flush separates sections with an empty line, hence the extra line break before [New].
    const std::string written = old + "\r\n[New]\r\nv=2\r\n";
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    // Each case builds its file with Make, flushes through the name Make returns, and then runs
    // Check on the same case folder. The lambdas capture locals of this test by reference, which
    // holds because they are called only in the loop below.
    const struct
    {
        const char* Name;
        // makes the file (and what it needs) below the folder; answers the
        // name the flush writes to
        std::function<std::string(const std::string&)> Make;
        // Serves twice: as the result expected from the flush, and to choose whether the new or
        // the old text must be in the file.
        bool Written;
        // what the file must be after the flush, besides its text
        std::function<void(const std::string&)> Check;
    } cases[] = {
        {"a plain file keeps its mode",
         [&](const std::string& dir)
         {
             // Mode 0640 is chosen to stand out: with the common umask of 022 a newly created file
             // would come out as 0644, so a replaced file would be noticed.
             WriteFileText(dir + "/a.ini", old);
             fs::permissions(dir + "/a.ini",
                             fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
             return dir + "/a.ini";
         },
         true,
         [](const std::string& dir)
         {
             EXPECT_EQ(fs::status(dir + "/a.ini").permissions(),
                       fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
         }},
        {"a read-only file is refused",
         [&](const std::string& dir)
         {
             // The text must be written before the mode is taken away. After the refused flush
             // both the old text and the read-only mode have to be there.
             WriteFileText(dir + "/a.ini", old);
             fs::permissions(dir + "/a.ini", readOnly);
             return dir + "/a.ini";
         },
         false,
         [&](const std::string& dir) { EXPECT_EQ(fs::status(dir + "/a.ini").permissions(), readOnly); }},
        {"a link writes its target",
         [&](const std::string& dir)
         {
             // The flush gets the name of the link, while the loop reads a.ini for the new text.
             // Both the target's content and the link itself are checked that way.
             WriteFileText(dir + "/a.ini", old);
             fs::create_symlink(dir + "/a.ini", dir + "/link.ini");
             return dir + "/link.ini";
         },
         true, [](const std::string& dir) { EXPECT_TRUE(fs::is_symlink(dir + "/link.ini")); }},
        {"a second name of the file sees the new text",
         [&](const std::string& dir)
         {
             // Two names share one file here. Renaming a new file over second.ini would part them
             // and leave a.ini with the old text, so the case passes only if the shared file
             // itself is written.
             WriteFileText(dir + "/a.ini", old);
             fs::create_hard_link(dir + "/a.ini", dir + "/second.ini");
             return dir + "/second.ini";
         },
         true, [&](const std::string& dir) { EXPECT_EQ(ReadFileText(dir + "/second.ini"), written); }},
        {"a file in a folder without write permission is written in place",
         [&](const std::string& dir)
         {
             // Order matters: the folder is filled first and locked last, because nothing can be
             // created in it afterwards. Under root the file goes to 65534, the same user
             // AsOrdinaryUser switches to, and the folders above are opened to 0755 so that this
             // user can reach it.
             fs::create_directory(dir + "/locked");
             WriteFileText(dir + "/locked/a.ini", old);
             // the ordinary user owns the file, not the folder
             if (::geteuid() == 0 && (::chown((dir + "/locked/a.ini").c_str(), 65534, 65534) != 0 ||
                                      ::chmod(Dir.c_str(), 0755) != 0 || ::chmod(dir.c_str(), 0755) != 0))
                 ADD_FAILURE() << "chown";
             // Read and execute for all, write for none. The execute bits have to stay, or the
             // file inside could not be opened by its path.
             fs::permissions(dir + "/locked", fs::perms::owner_read | fs::perms::owner_exec |
                                                  fs::perms::group_read | fs::perms::group_exec |
                                                  fs::perms::others_read | fs::perms::others_exec);
             return dir + "/locked/a.ini";
         },
         true, [](const std::string& dir) { EXPECT_TRUE(fs::is_regular_file(dir + "/locked/a.ini")); }},
    };
    // Numbers the folders case1, case2 and so on, so files of the same name in different cases do
    // not meet.
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::string dir = Dir + "/case" + std::to_string(++n);
        fs::create_directory(dir);
        const std::string file = c.Make(dir);
        // The folder's presence marks the one case that needs an ordinary user. The others run
        // with the rights of the test process.
        const bool locked = fs::exists(dir + "/locked");
        EXPECT_EQ(locked ? AsOrdinaryUser([&] { return FlushAddingASection(file); })
                         : FlushAddingASection(file),
                  c.Written);
        // the text the flush wrote, wherever it went
        EXPECT_EQ(ReadFileText(dir + (locked ? "/locked/a.ini" : "/a.ini")), c.Written ? written : old);
        c.Check(dir);
        // Gives the write permission back, because without it an ordinary user could not delete
        // the file inside when the scratch folder is cleared.
        if (locked)
            fs::permissions(dir + "/locked", fs::perms::all, fs::perm_options::add);
    }
}

// A UTF-8 mark before the first section hid the section (its name began
// with the mark), and the next flush dropped the mark. The file is read as
// the UTF-8 it says it is and keeps its mark.
TEST_F(optIniFile, TheUtf8MarkIsReadAndKept)
{
    const std::string mark = "\xEF\xBB\xBF";
    // The name is given in UTF-8. Read as Windows-1252, C3 B6 would turn into two characters and
    // the comparison below would fail.
    WriteFileText(Dir + "/u.ini", mark + "[First]\r\nName=Gr\xC3\xB6\xC3\x9F"
                                         "e\r\n[Second]\r\nw=2\r\n");
    ToptIniFile ini(Dir + "/u.ini");
    EXPECT_TRUE(ini.OpenSection("First"));
    std::string name;
    EXPECT_TRUE(ini.ReadString("Name", name));
    EXPECT_EQ(name, "Gr\xC3\xB6\xC3\x9F"
                    "e");
    ini.OpenSection("Second");
    ini.WriteInteger("w", 3);
    ini.Flush();
    // After the mark the text is written as UTF-8 again and not as Windows-1252. The untouched
    // section keeps its value, w changes in place, and the flush adds the empty line between
    // sections that the file did not have.
    EXPECT_EQ(ReadFileText(Dir + "/u.ini"), mark + "[First]\r\nName=Gr\xC3\xB6\xC3\x9F"
                                                   "e\r\n\r\n[Second]\r\nw=3\r\n");
}

TEST_F(optIniFile, DamagedTextGivesWhatCanBeRead)
{
    ToptIniFile ini(Dir + "/d.ini");
    using namespace std::string_literals;
    // The s suffix makes a std::string of the full length; as a plain C string the text would end
    // at the zero byte. A header without its closing bracket still opens a section, so k=v belongs
    // to "unclosed". In A the nameless line and the one without an equals sign do no harm, and of
    // the two equal names k and K the first one wins.
    ini.SetText("x=1\n[unclosed\nk=v\n[A]\n=nameless\nnoequals\nk=first\nK=second\n\0[B"s);
    ini.OpenSection("unclosed");
    std::string s;
    EXPECT_TRUE(ini.ReadString("k", s));
    EXPECT_EQ(s, "v");
    ini.OpenSection("A");
    EXPECT_TRUE(ini.ReadString("k", s));
    EXPECT_EQ(s, "first");
}

TEST_F(optIniFile, LineBreaksInAValueNeverStartANewLine)
{
    // Overwriting a value with text holding a line break wrote the break into the file, which then
    // read back as a cut value and a forged key of its own.
    struct Case
    {
        const char* What;
        bool Existing;
    } cases[] = {{"a new value", false}, {"a value written before", true}};
    // Adding a value and overwriting one are both tried, since each must replace the line breaks.
    for (const auto& c : cases)
    {
        ToptIniFile ini(Dir + "/n.ini");
        // Both rounds use the same file, so this drops what the first round's flush left there.
        // Otherwise "a new value" and "a value written before" would depend on the order of the
        // cases.
        ini.SetText("");
        ini.OpenSection("Common.Path.Default");
        if (c.Existing)
            ini.WriteString("TemplatePath", "old");
        // CR and LF each become one blank: the pair after "a" gives two blanks, the single LF
        // before "b" gives one. AutoSave=0 thus stays inside the value, and a fresh read finds no
        // key of that name.
        ini.WriteString("TemplatePath", "a\r\nAutoSave=0\nb");
        ini.Flush();
        ToptIniFile again(Dir + "/n.ini");
        again.OpenSection("Common.Path.Default");
        std::string s;
        EXPECT_TRUE(again.ReadString("TemplatePath", s)) << c.What;
        EXPECT_EQ(s, "a  AutoSave=0 b") << c.What;
        EXPECT_FALSE(again.ReadString("AutoSave", s)) << c.What;
    }
}

TEST_F(optRegistry, SectionsBecomeKeysBelowTheBaseKey)
{
    // The base key mixes both separators on purpose. KeyOf joins it with the section and turns
    // slashes and points of the section into backslashes, so different spellings of a section lead
    // to one key.
    ToptRegistry reg(TRegistryRoot::CurrentUser, "\\software\\Korventis\\Stavoryn\\Viewer/Velto");
    EXPECT_EQ(reg.Kind(), ckUserHive);
    EXPECT_EQ(reg.KeyOf("Common.Path.Default"),
              "\\software\\Korventis\\Stavoryn\\Viewer\\Velto\\Common\\Path\\Default");
    EXPECT_EQ(reg.KeyOf("Tools/Levels"), reg.KeyOf("Tools.Levels"));
    EXPECT_FALSE(reg.OpenSection("Tools.Levels"));
    reg.WriteInteger("n", 30); // the following write creates the key
    EXPECT_TRUE(reg.SectionExists("tools\\levels"));
    // Only Tools\Levels got a value, yet the keys above it exist as well. The list holds direct
    // subkeys only, so Tools is not in it.
    EXPECT_EQ(reg.Hive().SubKeyNames("software\\Korventis\\Stavoryn\\Viewer"),
              std::vector<std::string>{"Velto"});
    // Of the roots tried here, the current user and the local machine have a kind of their own,
    // while the classes root has none. Entries use the kind to decide what they may load and save.
    EXPECT_EQ(ToptRegistry(TRegistryRoot::LocalMachine, "x").Kind(), ckMachineHive);
    EXPECT_EQ(ToptRegistry(TRegistryRoot::ClassesRoot, "x").Kind(), ckUnspecified);
}

TEST_F(optRegistry, TypedValuesRoundTripThroughTheHiveFile)
{
    {
        // The block ends the store's life before the file is read, as the test makes no explicit
        // call to save.
        ToptRegistry reg(TRegistryRoot::CurrentUser, "\\software\\K");
        reg.OpenSection("S");
        reg.WriteString("Text", "a=b%c\nd");
        reg.WriteInteger("Int", -2);
        reg.WriteFloat("Dbl", 0.5);
        reg.WriteBool("Bool", true);
        reg.WriteCurrency("Cur", 123456);
    }
    // An integer is stored as an unsigned dword, so -2 becomes 2^32-2 = 4294967294. Doubles and
    // currency are eight bytes with the lowest first: 0.5 is 3FE0000000000000 in hex and ends in
    // e03f, and 123456 is 1E240 and starts with 40e201. In texts the equals sign, the percent sign
    // and the line break become %3d, %25 and %0a, which keeps a value on one line.
    std::string text = ReadFileText(Dir + "/user.reg");
    EXPECT_NE(text.find("[software\\K\\S]\n"), std::string::npos);
    EXPECT_NE(text.find("Int=dword:4294967294\n"), std::string::npos);
    EXPECT_NE(text.find("Dbl=binary:000000000000e03f\n"), std::string::npos);
    EXPECT_NE(text.find("Cur=binary:40e2010000000000\n"), std::string::npos);
    EXPECT_NE(text.find("Text=sz:a%3db%25c%0ad\n"), std::string::npos);

    ToptRegistry reg(TRegistryRoot::CurrentUser, "\\software\\K");
    EXPECT_TRUE(reg.OpenSection("S"));
    std::string s;
    int32_t i = 0;
    double d = 0;
    bool b = false;
    int64_t c = 0;
    EXPECT_TRUE(reg.ReadString("text", s));
    EXPECT_TRUE(reg.ReadInteger("Int", i));
    EXPECT_TRUE(reg.ReadFloat("Dbl", d));
    EXPECT_TRUE(reg.ReadBool("Bool", b));
    EXPECT_TRUE(reg.ReadCurrency("Cur", c));
    EXPECT_EQ(s, "a=b%c\nd");
    EXPECT_EQ(i, -2);
    EXPECT_EQ(d, 0.5);
    EXPECT_TRUE(b);
    EXPECT_EQ(c, 123456);
}

TEST_F(optRegistry, ValuesOfAnotherTypeOrSizeAnswerFalse)
{
    // Unlike the ini file, the hive does not convert: the text 2640 is no double and no integer. A
    // double needs exactly eight bytes, so two and nine are both refused, and the caller's 7
    // stays. A bool comes from a dword, and a string may be sz or expand_sz but not dword.
    WriteFileText(Dir + "/user.reg", "SYHIVE 1\n[K\\S]\nSz=sz:2640\nShort=binary:0000\nExp=expand_sz:e\n"
                                     "Dw=dword:0\nNine=binary:000000000000e03f00\n");
    ToptRegistry reg(TRegistryRoot::CurrentUser, "K");
    reg.OpenSection("S");
    double d = 7;
    EXPECT_FALSE(reg.ReadFloat("Sz", d));
    EXPECT_FALSE(reg.ReadFloat("Short", d));
    EXPECT_FALSE(reg.ReadFloat("Nine", d));
    EXPECT_EQ(d, 7);
    int32_t i = 7;
    EXPECT_FALSE(reg.ReadInteger("Sz", i));
    EXPECT_EQ(i, 7);
    bool b = true;
    EXPECT_TRUE(reg.ReadBool("Dw", b));
    EXPECT_FALSE(b);
    std::string s;
    EXPECT_TRUE(reg.ReadString("Exp", s));
    EXPECT_EQ(s, "e");
    EXPECT_FALSE(reg.ReadString("Dw", s));
}

// The first three values have all exponent bits set, which in IEEE 754 means NaN or infinity. They
// have the right type and size, so only a look at the number itself can refuse them. Half shows
// that an ordinary double of the same form still gets through.
TEST_F(optRegistry, DoublesThatAreNoNumbersAnswerFalse)
{
    // A damaged hive file handed NaN or infinity to a length setting; the ini file reads such text
    // as 0, the hive read the bits as they stood.
    WriteFileText(Dir + "/user.reg", "SYHIVE 1\n[K\\S]\nNaN=binary:000000000000f87f\n"
                                     "Inf=binary:000000000000f07f\nMinusInf=binary:000000000000f0ff\n"
                                     "Half=binary:000000000000e03f\n");
    ToptRegistry reg(TRegistryRoot::CurrentUser, "K");
    reg.OpenSection("S");
    struct Case
    {
        const char* Name;
        bool Read;
        double Expected;
    } cases[] = {{"NaN", false, 2640}, {"Inf", false, 2640}, {"MinusInf", false, 2640}, {"Half", true, 0.5}};
    for (const auto& c : cases)
    {
        double d = 2640;
        EXPECT_EQ(reg.ReadFloat(c.Name, d), c.Read) << c.Name;
        EXPECT_EQ(d, c.Expected) << c.Name;
    }
}

TEST_F(optRegistry, MachineHiveWithoutWriteAccessDropsWrites)
{
    WriteFileText(Dir + "/machine.reg", "SYHIVE 1\n[K]\nv=dword:1\n");
    // Must come before the store is used. The setting is static, so it does not belong to one
    // store object.
    THiveLocations::SetMachineHiveWritable(0);
    {
        ToptRegistry reg(TRegistryRoot::LocalMachine, "K");
        // An empty section name opens the base key itself, which is where v is kept.
        reg.OpenSection("");
        // The write raises no error and is simply dropped. Reading v through the same object still
        // gives 1, so the change is not held in memory either.
        reg.WriteInteger("v", 2);
        reg.OpenSection("New");
        reg.WriteInteger("w", 3);
        int32_t v = 0;
        reg.OpenSection("");
        EXPECT_TRUE(reg.ReadInteger("v", v));
        EXPECT_EQ(v, 1);
        EXPECT_FALSE(reg.SectionExists("New"));
    }
    EXPECT_EQ(ReadFileText(Dir + "/machine.reg"), "SYHIVE 1\n[K]\nv=dword:1\n");
}

TEST_F(optRegistry, EraseAndResetSections)
{
    ToptRegistry reg(TRegistryRoot::CurrentUser, "K");
    // A.B gets no value of its own and exists only as the parent of A.B.C. Erasing it must
    // therefore take the subkey along and leave its neighbour A.D.
    reg.OpenSection("A.B.C");
    reg.WriteInteger("x", 1);
    reg.OpenSection("A.D");
    reg.WriteInteger("y", 1);
    EXPECT_TRUE(reg.EraseSection("A.B")); // with its subkeys
    EXPECT_FALSE(reg.SectionExists("A.B.C"));
    EXPECT_TRUE(reg.SectionExists("A.D"));
    EXPECT_FALSE(reg.EraseSection("A.B"));
    // Needed for the reset below, which deletes relative to the current key but opens relative to
    // the base key. Its answer is that of the opening, hence false although A\D was deleted.
    reg.OpenSection("A");
    // deletes A\D below the current key, then opens the section "D" (which does not exist)
    EXPECT_FALSE(reg.ResetSection("D"));
    EXPECT_FALSE(reg.SectionExists("A.D"));
}

TEST_F(optHive, DamagedFilesGiveWhatCanBeRead)
{
    TRegistryHive hive;
    // A line that cannot be read is skipped and the next one still counts. 5x has a stray letter,
    // 4294967296 is 2^32 and one too large for a dword, abc has half a byte too many, %zz is no
    // hex and notype lacks its type. The unclosed header must not let "lost" fall into A. Key
    // names may be escaped as well: %41 is "A", so that section is A\B.
    hive.LoadFromText("SYHIVE 1\n[A]\nok=dword:5\nbad=dword:5x\nbig=dword:4294967296\nodd=binary:abc\n"
                      "esc=sz:%zz\nnotype=1\n[unclosed\nlost=dword:1\n[%41\\B]\nfine=sz:x\n[]\nx=sz:y\n");
    EXPECT_NE(hive.FindValue("A", "ok"), nullptr);
    for (const char* name : {"bad", "big", "odd", "esc", "notype", "lost"})
        EXPECT_EQ(hive.FindValue("A", name), nullptr) << name;
    EXPECT_TRUE(hive.KeyExists("a\\b"));
    ASSERT_NE(hive.FindValue("A\\B", "FINE"), nullptr);

    TRegistryHive foreign;
    foreign.LoadFromText("[A]\nok=dword:5\n"); // no header: not one of our hives
    EXPECT_FALSE(foreign.KeyExists("A"));
}

TEST_F(optHive, SaveReplacesTheFileOnlyWhenTheNewOneIsComplete)
{
    std::string file = Dir + "/h.reg";
    TRegistryHive hive;
    // The file does not exist yet. Loading gives an empty hive and sets the path that Save uses
    // later.
    hive.LoadFromFile(file);
    // Creating A\B creates A too, which is why the saved file has a line for A without values.
    ASSERT_TRUE(hive.CreateKey("A\\B"));
    hive.WriteValue("A\\B", THiveValue{"v", THiveValueType::String, "1"});
    ASSERT_TRUE(hive.Save());
    std::string saved = ReadFileText(file);
    EXPECT_EQ(saved, "SYHIVE 1\n[A]\n[A\\B]\nv=sz:1\n");

    // A folder now occupies the name Save uses for the new file, so the save fails before the old
    // file is replaced. The value "1" on disk has to survive although the hive in memory already
    // holds "2".
    std::filesystem::create_directory(file + ".new");
    hive.WriteValue("A\\B", THiveValue{"v", THiveValueType::String, "2"});
    EXPECT_FALSE(hive.Save());
    EXPECT_EQ(ReadFileText(file), saved);
}

TEST_F(optIniFile, EveryStringValueReadsBackAsItWasWritten)
{
    // A value's blanks at its ends were lost on reading: the dash pattern "- . " came back as "- .", its last
    // gap gone, and the line it drew solid.
    const struct
    {
        const char* Value;
        const char* Line; // as the file has it after the equals sign
    } cases[] = {
        {"- . ", "\"- . \""},
        {". ", "\". \""},
        {" leading", "\" leading\""},
        {"\ttab\t", "\"\ttab\t\""},
        {" ", "\" \""},
        {"  ", "\"  \""},
        {"", ""},
        {"plain", "plain"},
        {"inner  blanks", "inner  blanks"},
        {"\"quoted\"", "\"\"quoted\"\""},
        {"'single'", "\"'single'\""},
        {"\"", "\""},
        {"\"open", "\"open"},
        {"close'", "close'"},
        {"\"mixed'", "\"mixed'"},
        {"\" \"", "\"\" \"\""},
        {"; no comment", "; no comment"},
        {"a=b", "a=b"},
        {"Gr\xC3\xB6\xC3\x9F"
         "e ",
         "\"Gr\xF6\xDF"
         "e \""},
    };
    {
        ToptIniFile ini(Dir + "/s.ini");
        ini.OpenSection("Depiction.Frames.Default");
        for (size_t i = 0; i < std::size(cases); ++i)
            ini.WriteString("V" + std::to_string(i), cases[i].Value);
        ini.Flush();
    }
    const std::string file = ReadFileText(Dir + "/s.ini");
    ToptIniFile again(Dir + "/s.ini");
    again.OpenSection("Depiction.Frames.Default");
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const std::string name = "V" + std::to_string(i);
        SCOPED_TRACE(name + " [" + cases[i].Value + "]");
        // The line breaks on both sides make this match a whole line, so a value with something
        // extra before or after it is not accepted.
        EXPECT_NE(file.find("\r\n" + name + "=" + cases[i].Line + "\r\n"), std::string::npos) << file;
        // A marker none of the cases uses, so the empty value is seen to be really read.
        std::string read = "unread";
        EXPECT_TRUE(again.ReadString(name, read));
        EXPECT_EQ(read, cases[i].Value);
    }
    // and the file written again from what was read is the same
    again.Flush();
    EXPECT_EQ(ReadFileText(Dir + "/s.ini"), file);
}

TEST_F(optIniFile, HandWrittenValuesReadWithoutTheirBlanksAndQuotes)
{
    ToptIniFile ini(Dir + "/h.ini");
    // Blanks around the name and the value go first, and then one matching pair of quotes. In
    // Single the outer blanks and the quotes disappear, but the blank inside the quotes stays.
    // Unbalanced has no closing quote and Inner has its quotes in the middle, so both keep them.
    ini.SetText("[A]\r\n"
                "Spaced = value with blanks  \r\n"
                "Tabbed=\tvalue\t\r\n"
                "Double=\"  in quotes \"\r\n"
                "Single= ' in single quotes' \r\n"
                "Unbalanced=\"only one\r\n"
                "Inner=a \"b\" c\r\n"
                "Empty=\r\n"
                "EmptyQuotes=\"\"\r\n"
                "Count = 12 \r\n");
    ini.OpenSection("A");
    const struct
    {
        const char* Name;
        const char* Expected;
    } cases[] = {
        {"Spaced", "value with blanks"},
        {"Tabbed", "value"},
        {"Double", "  in quotes "},
        {"Single", " in single quotes"},
        {"Unbalanced", "\"only one"},
        {"Inner", "a \"b\" c"},
        {"Empty", ""},
        {"EmptyQuotes", ""},
    };
    for (const auto& c : cases)
    {
        std::string s = "unread";
        EXPECT_TRUE(ini.ReadString(c.Name, s)) << c.Name;
        EXPECT_EQ(s, c.Expected) << c.Name;
    }
    int32_t count = 0;
    // The blank before the equals sign is not part of the name, and the number reads despite the
    // blanks around it.
    EXPECT_TRUE(ini.ReadInteger("Count", count));
    EXPECT_EQ(count, 12);
}
