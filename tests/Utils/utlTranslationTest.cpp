#include "Utils/utlTranslation.h"
#include "Utils/utlAssert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "syTestPaths.h"
#include <unistd.h>

using namespace sy;

namespace
{

std::string Translated(const TTranslationTable& t, const std::string& text,
                       const std::string& language = "GER", const std::string& scope = {})
{
    std::string r = "garbage";
    t.Translate(text, language, r, scope);
    return r;
}

std::string LookedUp(const TTranslationTable& t, const std::string& key, const std::string& language,
                     const std::string& scope = {})
{
    std::string r = "garbage";
    t.Lookup(key, language, r, scope);
    return r;
}

} // namespace

TEST(Translation, PhraseTextsByLanguageWithDefault)
{
    TTranslationPhrase p("k");
    std::string s = "x";
    p.GetText("ENG", s);
    EXPECT_EQ(s, "");
    p.AddTranslation("GER", "Wand", false);
    p.AddTranslation("NLD", "Muur", true);
    p.AddTranslation("GER", "Mauer", false); // replaces the first
    EXPECT_EQ(p.Count(), 2);
    p.GetText("GER", s);
    EXPECT_EQ(s, "Mauer");
    p.GetText("ENG", s);
    EXPECT_EQ(s, "Muur");
    p.GetText("ger", s); // codes are case-sensitive
    EXPECT_EQ(s, "Muur");
}

namespace
{

// The entries of a phrase, "language=text" in their order.
std::vector<std::string> EntriesOf(const TTranslationPhrase& p)
{
    std::vector<std::string> r;
    for (int i = 0; i < p.Count(); ++i)
        r.push_back(p.Items(i).Language + "=" + p.Items(i).Text);
    return r;
}

} // namespace

// A later translation of a language replaces the earlier one and comes last,
// whether the phrase has three languages or thousands: an index of the
// languages that went stale after a replacement would find the old text, a
// hole left by it would count or show, and the order would slip.
TEST(Translation, ALaterTranslationOfALanguageReplacesItsEntryWhichComesLast)
{
    using Entries = std::vector<std::string>;
    const struct
    {
        const char* What;
        std::vector<std::pair<std::string, std::string>> Added;
        Entries Expected;
    } cases[] = {
        {"the first again",
         {{"GER", "a"}, {"NLD", "b"}, {"ENG", "c"}, {"GER", "d"}},
         {"NLD=b", "ENG=c", "GER=d"}},
        {"the middle again",
         {{"GER", "a"}, {"NLD", "b"}, {"ENG", "c"}, {"NLD", "d"}},
         {"GER=a", "ENG=c", "NLD=d"}},
        {"the last again", {{"GER", "a"}, {"NLD", "b"}, {"NLD", "c"}}, {"GER=a", "NLD=c"}},
        {"one language thrice", {{"GER", "a"}, {"GER", "b"}, {"GER", "c"}}, {"GER=c"}},
        {"codes differ by case", {{"GER", "a"}, {"ger", "b"}}, {"GER=a", "ger=b"}},
        {"an empty code is a code", {{"", "a"}, {"GER", "b"}, {"", "c"}}, {"GER=b", "=c"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.What);
        TTranslationPhrase p("k", "default");
        for (const auto& [language, text] : c.Added)
            p.AddTranslation(language, text, false);
        EXPECT_EQ(EntriesOf(p), c.Expected);
        for (const std::string& entry : c.Expected)
        {
            const size_t eq = entry.find('=');
            std::string text;
            p.GetText(entry.substr(0, eq), text);
            EXPECT_EQ(text, entry.substr(eq + 1));
        }
        std::string text;
        p.GetText("FRA", text);
        EXPECT_EQ(text, "default");
        EXPECT_THROW(p.Items(p.Count()), std::out_of_range);
    }

    // Many languages, each translated again and again in a scrambled order:
    // the phrase holds what a plain list does that removes the language's
    // entry and appends the new one.
    TTranslationPhrase p("k");
    std::vector<std::pair<std::string, std::string>> list;
    uint32_t seed = 12345;
    for (int step = 0; step < 6000; ++step)
    {
        seed = seed * 1103515245u + 12345u;
        // few languages at first, up to 600 later
        const uint32_t languages = step < 300 ? 12 : 600;
        const std::string language = "L" + std::to_string((seed >> 8) % languages);
        const std::string text = "t" + std::to_string(step);
        p.AddTranslation(language, text, step % 1000 == 999);
        std::erase_if(list, [&](const auto& e) { return e.first == language; });
        list.emplace_back(language, text);
        if (step % 97 == 0 || step == 5999)
        {
            SCOPED_TRACE(step);
            Entries expected;
            for (const auto& [l, t] : list)
                expected.push_back(l + "=" + t);
            ASSERT_EQ(EntriesOf(p), expected);
            for (const auto& [l, t] : list)
            {
                std::string found;
                p.GetText(l, found);
                ASSERT_EQ(found, t) << l;
            }
        }
    }
    EXPECT_EQ(p.DefaultText(), "t5999");
}

TEST(Translation, TranslatePlaceholders)
{
    TTranslationTable t;
    t.FindOrCreatePhrase("k")->AddTranslation("GER", "Wand", false);
    t.FindOrCreatePhrase("e")->AddTranslation("NLD", "leeg", false);
    const struct
    {
        const char *Text, *Expected;
    } cases[] = {
        {"[[a]]", "a"},       {"xy[[ab", "xyab"}, {"[[]]", "[[]]"},
        {"[[k]]:", "Wand:"},  {"[[k]]", "Wand"},  {"A [[k]] B [[k]]!", "A Wand B Wand!"},
        {"[[k]x]]", "k]x]]"}, {"abcd", "abcd"},   {"[[e]] z", "e z"},
        {"[[[[k]]", "[[k"},   {"x[[]]y", "xy"},   {"ab]]cd", "ab]]cd"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(Translated(t, c.Text), c.Expected);
    }
    EXPECT_EQ(Translated(t, "[[e]] z", "NLD"), "leeg z");
}

namespace
{

void AddPhrase(TTranslationTable& t, const std::string& key, const std::string& german)
{
    t.CurrentScope().Put(std::make_unique<TTranslationPhrase>(key))->AddTranslation("GER", german, false);
}

} // namespace

TEST(Translation, ScopesHideOuterPhrasesAndNamedLookupsSkipOtherScopes)
{
    TTranslationTable t;
    AddPhrase(t, "k", "root");
    AddPhrase(t, "r", "only root");
    t.PushScope("A");
    AddPhrase(t, "k", "in A");
    // found in an enclosing scope: not created again
    EXPECT_EQ(t.FindOrCreatePhrase("r"), t.FindPhrase("r"));
    EXPECT_EQ(t.CurrentScope().Count(), 1);
    t.FindOrCreatePhrase("a")->AddTranslation("GER", "only A", false);
    EXPECT_EQ(t.CurrentScope().Count(), 2);
    t.PushScope("");
    AddPhrase(t, "k", "inner");
    EXPECT_EQ(t.ScopeDepth(), 3);

    EXPECT_EQ(LookedUp(t, "k", "GER"), "inner");
    EXPECT_EQ(LookedUp(t, "k", "GER", "A"), "in A");
    EXPECT_EQ(LookedUp(t, "r", "GER", "A"), "only root");
    EXPECT_EQ(LookedUp(t, "r", "GER", "B"), "only root"); // the root is always searched
    EXPECT_EQ(LookedUp(t, "a", "GER", "B"), "");
    EXPECT_EQ(LookedUp(t, "a", "GER"), "only A");
    EXPECT_EQ(LookedUp(t, "none", "GER"), "");

    // created only where the named scope is the current one
    EXPECT_EQ(t.FindOrCreatePhrase("new", "A"), nullptr);
    EXPECT_EQ(t.FindOrCreatePhrase("a", "A"), t.FindPhrase("a"));

    t.PopScope();
    EXPECT_EQ(LookedUp(t, "k", "GER"), "in A");
    t.PopScope();
    t.PopScope(); // the root stays
    t.PopScope();
    EXPECT_EQ(t.ScopeDepth(), 1);
    EXPECT_EQ(LookedUp(t, "k", "GER"), "root");
    EXPECT_EQ(t.FindPhrase("a"), nullptr);
}

namespace
{

class TranslationFiles : public testing::Test
{
protected:
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const auto p = std::filesystem::temp_directory_path() /
                       ("sy-translation-" + std::to_string(::getpid()) + "-" + name);
        std::ofstream(p, std::ios::binary) << bytes;
        fFiles.push_back(p);
        return p.string();
    }
    void TearDown() override
    {
        for (const auto& p : fFiles)
            std::filesystem::remove(p);
    }

    TTranslationTable fTable;
    std::vector<std::filesystem::path> fFiles;
};

} // namespace

TEST_F(TranslationFiles, LoadsScopesPhrasesAndTranslations)
{
    ASSERT_TRUE(fTable.LoadFromFile(SyTestDataDir() + "/translation/labels.xml"));
    // the file opened a named scope and left it open
    EXPECT_EQ(fTable.ScopeDepth(), 2);
    EXPECT_EQ(fTable.CurrentScope().Name(), "Print");
    EXPECT_EQ(LookedUp(fTable, "GAPNOTE", "GER"), "Dehnungsfuge");
    EXPECT_EQ(LookedUp(fTable, "GAPNOTE", "NLD"), "Dilatatievoeg");
    EXPECT_EQ(LookedUp(fTable, "GAPNOTE", "ENG"), "Expansion joint");
    // text read as Windows-1252: the file declares no encoding
    EXPECT_EQ(LookedUp(fTable, "SIZE", "GER"), "Gr\xC3\xB6\xC3\x9F"
                                               "e");
    // the scope named in the file holds its phrases
    EXPECT_EQ(LookedUp(fTable, "TITLE", "GER", "Print"), "Wandplan");
    EXPECT_EQ(LookedUp(fTable, "TITLE", "ENG", "Other"), "");
    // the end of the including script removes only the innermost scope
    fTable.PopScope();
    EXPECT_EQ(LookedUp(fTable, "TITLE", "GER"), "");
    EXPECT_EQ(LookedUp(fTable, "GAPNOTE", "GER"), "Dehnungsfuge");
}

TEST_F(TranslationFiles, PhraseAsEmptyElementTakesFollowingEmptyElementsUpToTheNextEndTag)
{
    ASSERT_TRUE(
        fTable.LoadFromText("<?xml version=\"1.0\"?>\n"
                            "<t>\n"
                            " <phrase key=\"a\" default=\"A\"/>\n"
                            " <x language=\"GER\" translation=\"a-ger\"/>\n"
                            " <group><y language=\"NLD\" translation=\"a-nld\"/></group>\n"
                            " <phrase key=\"b\"><tr language=\"GER\" translation=\"b-ger\"/></phrase>\n"
                            "</t>\n"));
    EXPECT_EQ(LookedUp(fTable, "a", "GER"), "a-ger");
    EXPECT_EQ(LookedUp(fTable, "a", "NLD"), "a-nld");
    EXPECT_EQ(LookedUp(fTable, "a", "ENG"), "A");
    EXPECT_EQ(LookedUp(fTable, "b", "GER"), "b-ger");
}

TEST_F(TranslationFiles, PhraseWithStartAndEndTagTakesOnlyItsOwnTranslations)
{
    // A phrase written with a start and an end tag but no content was read as
    // an empty element: it took the next phrase's translations and that phrase
    // was lost.
    struct Case
    {
        const char* What;
        std::string Prefix;
    };
    const Case cases[] = {
        {"no encoding", "<?xml version=\"1.0\"?>\n"},
        {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"},
        {"byte-order mark", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.What);
        TTranslationTable table;
        ASSERT_TRUE(table.LoadFromText(c.Prefix + "<t>\n"
                                                  " <phrase key=\"a\" default=\"x/>\"></phrase>\n"
                                                  " <phrase key=\"b\" default=\"B\">"
                                                  "<tr language=\"GER\" translation=\"b-ger\"/></phrase>\n"
                                                  " <phrase key='c' default='C'  ></phrase >\n"
                                                  " <phrase key=\"d\"/>\n"
                                                  " <tr language=\"GER\" translation=\"d-ger\"/>\n"
                                                  "</t>\n"));
        EXPECT_EQ(LookedUp(table, "a", "GER"), "x/>");
        EXPECT_EQ(LookedUp(table, "b", "GER"), "b-ger");
        EXPECT_EQ(LookedUp(table, "c", "GER"), "C");
        // an empty element still takes what follows it up to the next end tag
        EXPECT_EQ(LookedUp(table, "d", "GER"), "d-ger");
    }
}

TEST_F(TranslationFiles, PhrasesReplaceSameKeyInTheCurrentScope)
{
    fTable.FindOrCreatePhrase("k")->AddTranslation("GER", "old", true);
    ASSERT_TRUE(fTable.LoadFromText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                    "<t><phrase key=\"k\" default=\"neu \xC3\xA4\"/></t>"));
    EXPECT_EQ(LookedUp(fTable, "k", "GER"), "neu \xC3\xA4");
    EXPECT_EQ(fTable.CurrentScope().Count(), 1);
}

// The scope is indexed by key: a phrase put again under its key keeps the
// place of the first one, new keys come behind, and every key finds the
// phrase put last under it, also among thousands (a stale index after a
// replacement would find the freed phrase or none).
TEST(Translation, AScopeKeepsTheOrderOfFirstPutsAndFindsTheLastPhraseOfAKey)
{
    TTranslationScope scope("", nullptr);
    const int n = 3000;
    for (int i = 0; i < n; ++i)
        scope.Put(
            std::make_unique<TTranslationPhrase>("k" + std::to_string(i), "first " + std::to_string(i)));
    // every third key again, from the back, and keys that only differ by case
    for (int i = n - 1; i >= 0; i -= 3)
        scope.Put(
            std::make_unique<TTranslationPhrase>("k" + std::to_string(i), "again " + std::to_string(i)));
    scope.Put(std::make_unique<TTranslationPhrase>("K0", "upper"));
    scope.Put(std::make_unique<TTranslationPhrase>("", "empty key"));
    scope.Put(std::make_unique<TTranslationPhrase>("", "empty key again"));

    ASSERT_EQ(scope.Count(), n + 2);
    for (int i = 0; i < n; ++i)
    {
        const std::string key = "k" + std::to_string(i);
        const std::string text = ((n - 1 - i) % 3 == 0 ? "again " : "first ") + std::to_string(i);
        EXPECT_EQ(scope.Items(i).Key(), key);
        EXPECT_EQ(scope.Items(i).DefaultText(), text);
        const TTranslationPhrase* found = scope.Find(key);
        ASSERT_NE(found, nullptr) << key;
        EXPECT_EQ(found, &scope.Items(i)) << key;
    }
    EXPECT_EQ(scope.Items(n).Key(), "K0");
    EXPECT_EQ(scope.Find("K0")->DefaultText(), "upper");
    EXPECT_EQ(scope.Find("k0")->DefaultText(), "first 0");
    EXPECT_EQ(scope.Items(n + 1).DefaultText(), "empty key again");
    EXPECT_EQ(scope.Find(""), &scope.Items(n + 1));
    EXPECT_EQ(scope.Find("k3000"), nullptr);
    EXPECT_EQ(scope.Find("k"), nullptr);
}

// A file that names a key twice: the second phrase takes the first one's
// place and is the one looked up.
TEST_F(TranslationFiles, AKeyNamedTwiceInAFileKeepsItsFirstPlace)
{
    ASSERT_TRUE(fTable.LoadFromText(
        "<?xml version=\"1.0\"?><t>"
        "<phrase key=\"a\" default=\"A1\"></phrase>"
        "<phrase key=\"b\" default=\"B\"></phrase>"
        "<phrase key=\"a\" default=\"A2\"><x language=\"GER\" translation=\"a-ger\"/></phrase>"
        "<phrase key=\"c\" default=\"C\"></phrase></t>"));
    const TTranslationScope& scope = fTable.CurrentScope();
    ASSERT_EQ(scope.Count(), 3);
    EXPECT_EQ(scope.Items(0).DefaultText(), "A2");
    EXPECT_EQ(scope.Items(1).Key(), "b");
    EXPECT_EQ(scope.Items(2).Key(), "c");
    EXPECT_EQ(LookedUp(fTable, "a", "GER"), "a-ger");
    EXPECT_EQ(LookedUp(fTable, "a", "NLD"), "A2");
}

TEST_F(TranslationFiles, EncodingsByDeclaration)
{
    // Windows-1252 declared and undeclared, UTF-8 with a byte-order mark
    ASSERT_TRUE(fTable.LoadFromText("<?xml version=\"1.0\" encoding=\"windows-1252\"?>"
                                    "<t><phrase key=\"a\" default=\"\x80 \xE4\"/></t>"));
    EXPECT_EQ(LookedUp(fTable, "a", ""), "\xE2\x82\xAC \xC3\xA4");
    ASSERT_TRUE(fTable.LoadFromText("\xEF\xBB\xBF<?xml version=\"1.0\"?>"
                                    "<t><phrase key=\"b\" default=\"\xE2\x82\xAC\"/></t>"));
    EXPECT_EQ(LookedUp(fTable, "b", ""), "\xE2\x82\xAC");
}

TEST_F(TranslationFiles, FailuresAnswerFalse)
{
    EXPECT_FALSE(fTable.LoadFromFile("/nonexistent/translation.xml"));
    // phrases read before the error stay
    EXPECT_FALSE(fTable.LoadFromFile(Write("broken.xml", "<?xml version=\"1.0\"?><t>"
                                                         "<phrase key=\"early\" default=\"E\"/>"
                                                         "<phrase key=\"late\" default=\"L\"></t>")));
    EXPECT_EQ(LookedUp(fTable, "early", "GER"), "E");
    EXPECT_FALSE(fTable.LoadFromText(""));
    EXPECT_FALSE(fTable.LoadFromText("<?xml version=\"1.0\"?><a><b></a>"));
    // without a declaration nothing is loaded
    EXPECT_TRUE(fTable.LoadFromText("<t><phrase key=\"nodecl\" default=\"N\"/></t>"));
    EXPECT_EQ(fTable.FindPhrase("nodecl"), nullptr);
}

TEST_F(TranslationFiles, ManyScopesAreFreedWithoutRecursion)
{
    std::string xml = "<?xml version=\"1.0\"?><t>";
    for (int i = 0; i < 200000; ++i)
        xml += "<scope/>";
    xml += "</t>";
    auto table = std::make_unique<TTranslationTable>();
    ASSERT_TRUE(table->LoadFromText(xml));
    EXPECT_EQ(table->ScopeDepth(), 200001);
    table.reset();
}

TEST(Translation, SingletonIsReleasedOnlyByReleaseInstance)
{
    TTranslationTable& t = TTranslationTable::Instance();
    EXPECT_EQ(&t, &TTranslationTable::Instance());
    TTranslationTable::ReleaseInstance();
    TTranslationTable::ReleaseInstance();
}

TEST(StringArguments, ReplaceInRegistrationOrder)
{
    TStringArgumentReplacer r(false);
    r.Register("A", "%B%");
    r.Register("B", "b");
    EXPECT_EQ(r.Replace("x %A% %B% %a%"), "x b b %a%");
    EXPECT_THROW(r.Register("a", "again"), Exception); // names are unique without regard to case
    try
    {
        r.Register("B", "again");
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ(e.what(), "Stringargument B bereits registriert!");
    }

    TStringArgumentReplacer s(false);
    s.Register("B", "b");
    s.Register("A", "%B%");
    EXPECT_EQ(s.Replace("%A%"), "%B%");

    TStringArgumentReplacer i(true);
    i.Register("Temp", "/tmp");
    EXPECT_TRUE(i.Contains("TEMP"));
    EXPECT_EQ(i.Replace("%TEMP%/x %temp%%Temp"), "/tmp/x /tmp%Temp");
    i.SetArgument("TEMP", "/var/tmp");
    i.SetArgument("VERSION", "1.2");
    EXPECT_EQ(i.Count(), 2);
    EXPECT_EQ(i.Replace("%temp% %version%"), "/var/tmp 1.2");
    i.Clear();
    EXPECT_FALSE(i.Contains("temp"));
    EXPECT_EQ(i.Replace("%temp%"), "%temp%");
}
