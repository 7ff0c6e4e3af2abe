/*
 * Exercises the string lists, the split helpers and the object containers, above all for text that
 * must survive a round trip and for who frees what. Read turns delimited text into items, and a
 * writing test feeds GetDelimitedText back through it. Ownership is observed through
 * TStringListsCounted, whose destructor raises a counter held by the test, so that counter has to
 * outlive the objects referring to it.
 */
#include "Utils/utlStringLists.h"
#include "Utils/utlAssert.h"

#include <gtest/gtest.h>

using namespace sy;

namespace
{

std::vector<std::string> Read(const std::string& text, bool quoting)
{
    TDelimitedStringList l(';', quoting, '"');
    l.SetDelimitedText(text);
    return l.Strings;
}

using Items = std::vector<std::string>;

// Counts its destructions, so that ownership shows.
class TStringListsCounted : public TObject
{
    SY_CLASS(TStringListsCounted, TObject)
    explicit TStringListsCounted(int& deaths) : fDeaths(deaths) {}
    ~TStringListsCounted() override { ++fDeaths; }

private:
    int& fDeaths;
};

} // namespace

TEST(DelimitedStringList, ReadsDelimitedText)
{
    // A delimiter at the end closes the last piece without opening another, so "a;b;" gives two
    // items and ";" gives one empty item. With quoting on, a doubled quote inside a quoted piece
    // stands for one quote.
    const struct
    {
        const char* Text;
        bool Quoting;
        Items Expected;
    } cases[] = {
        {"a;;b", false, {"a", "", "b"}},
        {"a;b;", false, {"a", "b"}},
        {"", false, {}},
        {";", false, {""}},
        {"x;\"a;b\";y", true, {"x", "a;b", "y"}},
        {"x;\"a;b\";y", false, {"x", "\"a", "b\"", "y"}},
        {"\"say \"\"hi\"\"\";z", true, {"say \"hi\"", "z"}},
        {"\"\"", true, {""}},
        {"\"", true, {"\""}},
        {"a\"b;c", true, {"a\"b;c"}}, // an odd quote keeps the delimiter in the piece
        {"Color=1;Size=2 x 3", true, {"Color=1", "Size=2 x 3"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(Read(c.Text, c.Quoting), c.Expected);
    }
}

TEST(DelimitedStringList, WritesQuotedItemsOnlyWhereNeeded)
{
    TDelimitedStringList l(';', true, '"');
    l.Strings = {"plain", "with blank", "say \"hi\"", "x"};
    // A blank or a quote character makes an item quoted, and its inner quotes are doubled.
    EXPECT_EQ(l.GetDelimitedText(), "plain;\"with blank\";\"say \"\"hi\"\"\";x");
    EXPECT_EQ(l.FormatItem(1), "\"with blank\"");
    EXPECT_THROW(l.FormatItem(4), EListError);

    TDelimitedStringList unquoted(';', false, '"');
    unquoted.Strings = {"with blank", "a;b"};
    EXPECT_EQ(unquoted.GetDelimitedText(), "with blank;a;b");
}

TEST(DelimitedStringList, QuotedWritingReadsBackAsWritten)
{
    // Items holding the delimiter or a quote character (and an empty last
    // item) used to be written bare, and read back split or merged.
    const Items cases[] = {
        {"a;b", "c"}, {"a\"b", "c"}, {"x", ""}, {""}, {"", "", "y"}, {"1 2", "say \"hi\"", "k=v;w"},
    };
    for (const auto& items : cases)
    {
        TDelimitedStringList l(';', true, '"');
        l.Strings = items;
        // {"x", ""} written bare would be "x;", which reads back as one item because a closing
        // delimiter opens no further piece; the empty last item therefore needs its quotes.
        const std::string text = l.GetDelimitedText();
        SCOPED_TRACE(text);
        EXPECT_EQ(Read(text, true), items);
    }
    TDelimitedStringList l(';', true, '"');
    l.Strings = {"a", "", "b"};
    EXPECT_EQ(l.GetDelimitedText(), "a;;b"); // an empty inner item needs no quotes
}

TEST(DelimitedStringList, NamesAndValues)
{
    TDelimitedStringList l(';', true, '"');
    l.SetDelimitedText("Color=1;Name=a=b;flag");
    EXPECT_EQ(l.IndexOfName("COLOR"), 0);
    EXPECT_EQ(l.IndexOfName("name"), 1);
    EXPECT_EQ(l.IndexOfName("flag"), 2);
    EXPECT_EQ(l.IndexOfName("Size"), -1);
    // Only the first "=" divides name from value, so "Name=a=b" has the value "a=b".
    EXPECT_EQ(l.GetName(1), "Name");
    EXPECT_EQ(l.GetValue(1), "a=b");
    EXPECT_EQ(l.GetName(2), "flag");
    EXPECT_EQ(l.GetValue(2), "");
    l.SetValue(2, "on");
    l.SetValue(0, "2");
    l.AddPair("Size", "10 x 20");
    EXPECT_EQ(l.GetDelimitedText(), "Color=2;Name=a=b;flag=on;\"Size=10 x 20\"");
    EXPECT_THROW(l.GetName(-1), EListError);
}

TEST(StringHelpers, SplitCountAndSplitDelimited)
{
    std::string before = "x", after = "y";
    SplitAtSeparator("key := value := more", " := ", before, after);
    EXPECT_EQ(before, "key");
    EXPECT_EQ(after, "value := more");
    SplitAtSeparator("no separator", "::", before, after);
    EXPECT_EQ(before, "no separator");
    EXPECT_EQ(after, "");
    std::string same = "a=b";
    // Input and first output are the same string here: writing the first part must not destroy the
    // text that the second part is still taken from.
    SplitAtSeparator(same, "=", same, after);
    EXPECT_EQ(same, "a");
    EXPECT_EQ(after, "b");

    // Matches do not overlap: in "aaaa" they start at 0 and 2, and in "aaa" the single character
    // left over is no match. An empty search text counts 0.
    EXPECT_EQ(TStringUtilities::CountOccurrences("aaaa", "aa"), 2);
    EXPECT_EQ(TStringUtilities::CountOccurrences("aaa", "aa"), 1);
    EXPECT_EQ(TStringUtilities::CountOccurrences("abc", ""), 0);
    EXPECT_EQ(TStringUtilities::CountOccurrences("", "a"), 0);

    EXPECT_EQ(TStringUtilities::SplitDelimited("a;b;;c", ';'), (Items{"a", "b", "", "c"}));
    // Line breaks split as well as the delimiter, with "\r\n" as one break. Unlike in
    // SetDelimitedText, a break at the end leaves an empty last piece, and quotes have no meaning.
    EXPECT_EQ(TStringUtilities::SplitDelimited("a\r\nb;c\n", ';'), (Items{"a", "b", "c", ""}));
    EXPECT_EQ(TStringUtilities::SplitDelimited("\"x;y\"", ';'), (Items{"\"x", "y\""}));
    EXPECT_EQ(TStringUtilities::SplitDelimited("", ';'), Items{});
}

TEST(StringMap, FindsWithoutCaseAndOwnsWhenAsked)
{
    int deaths = 0;
    {
        TutlStringMap map(true);
        auto ownedA = std::make_unique<TStringListsCounted>(deaths);
        auto ownedB = std::make_unique<TStringListsCounted>(deaths);
        TStringListsCounted* a = ownedA.get();
        TStringListsCounted* b = ownedB.get();
        map.Add("Alpha", std::move(ownedA));
        map.Add("alpha", ownedB.release()); // duplicates are allowed
        EXPECT_TRUE(map.Contains("ALPHA"));
        EXPECT_EQ(map.IndexOf("alpha"), 0);
        EXPECT_EQ(map.Find("aLPHA"), a);
        EXPECT_EQ(map.Find("beta"), nullptr);
        // Remove takes the first entry under the key and, in an owning map, frees it, so `a`
        // dangles from here on and Find reaches the duplicate `b`.
        EXPECT_TRUE(map.Remove("ALPHA"));
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(map.Find("alpha"), b);
        EXPECT_FALSE(map.Remove("beta"));
        EXPECT_EQ(map.Count(), 1);
    }
    EXPECT_EQ(deaths, 2);

    TStringListsCounted kept(deaths);
    {
        TutlStringMap map(false);
        map.Add("k", &kept);
        EXPECT_TRUE(map.Remove("k"));
        map.Add("k", &kept);
        // Handing over ownership contradicts a map built with false, so Add raises an assertion;
        // `deaths` goes from 2 to 3 for the refused object while `kept` still lives.
        EXPECT_THROW(map.Add("x", std::make_unique<TStringListsCounted>(deaths)), EAssertionFailed);
    }
    EXPECT_EQ(deaths, 3); // the refused object died with its pointer
}

TEST(MultiObjectMap, GroupsValuesByKeyIdentity)
{
    int keyDeaths = 0, valueDeaths = 0;
    {
        TutlMultiObjectMap map(true, true);
        // the map takes what it owns
        TStringListsCounted* k1 = std::make_unique<TStringListsCounted>(keyDeaths).release();
        TStringListsCounted* k2 = std::make_unique<TStringListsCounted>(keyDeaths).release();
        TStringListsCounted* v1 = std::make_unique<TStringListsCounted>(valueDeaths).release();
        TStringListsCounted* v2 = std::make_unique<TStringListsCounted>(valueDeaths).release();
        TStringListsCounted* v3 = std::make_unique<TStringListsCounted>(valueDeaths).release();
        map.Add(k1, v1);
        map.Add(k2, v2);
        // k1 is added twice but stays one key: its values gather in one list in the order of
        // adding, and the key must be freed just once.
        map.Add(k1, v3);
        EXPECT_EQ(map.Count(), 2);
        ASSERT_NE(map.Find(k1), nullptr);
        EXPECT_EQ(*map.Find(k1), (std::vector<TObject*>{v1, v3}));
        EXPECT_EQ(*map.Find(k2), (std::vector<TObject*>{v2}));
        TStringListsCounted stranger(keyDeaths);
        EXPECT_EQ(map.Find(&stranger), nullptr);
        // `stranger` is declared after the map and so dies first: the counter goes to -1, back to
        // 0, and then to 2 as the map frees its two keys.
        --keyDeaths; // the stranger's own death below is not the map's doing
    }
    EXPECT_EQ(keyDeaths, 2);
    EXPECT_EQ(valueDeaths, 3);

    int deaths = 0;
    TStringListsCounted key(deaths), value(deaths);
    {
        TutlMultiObjectMap map(false, false);
        map.Add(&key, &value);
        map.Add(&key, &value);
        EXPECT_EQ(map.Find(&key)->size(), 2u);
    }
    EXPECT_EQ(deaths, 0);
}

TEST(Dictionary, AddReplacesEqualKeysAtTheEnd)
{
    TutlDictionary d;
    d.Add(BoxString("a"), BoxInteger(1));
    d.Add(BoxInteger(1), BoxString("one"));
    d.Add(BoxString("b"), BoxInteger(2));
    // The equal key "a" leaves position 0 and the new pair goes to the end, so the order is now 1,
    // b, a.
    d.Add(BoxString("a"), BoxInteger(3));
    ASSERT_EQ(d.Count(), 3);
    EXPECT_EQ(d.Items(2).Key->ToString(), "a");
    EXPECT_EQ(d.Items(2).Value->ToString(), "3");
    EXPECT_EQ(d.Items(0).Key->ToString(), "1");

    // an integer key is not equal to a double or a string of the same text
    d.Add(BoxDouble(1), BoxString("double one"));
    d.Add(BoxString("1"), BoxString("text one"));
    EXPECT_EQ(d.Count(), 5);

    // Removal closes the gap, leaving 1, a, the double 1 and the text "1"; a key that is absent is
    // ignored.
    d.RemoveKey(BoxString("b"));
    d.RemoveKey(BoxString("missing"));
    ASSERT_EQ(d.Count(), 4);
    EXPECT_EQ(d.Items(0).Key->ToString(), "1");
    EXPECT_EQ(d.Items(1).Key->ToString(), "a");
    EXPECT_THROW(d.Items(4), std::out_of_range);
}

namespace
{

class TTaggedProperty : public TutlProperty
{
    SY_CLASS(TTaggedProperty, TutlProperty)
    using TutlProperty::TutlProperty;
};

// CreateProperty is the factory behind Add(name, value), so overriding it decides the class of the
// properties made there.
class TTaggedSet : public TutlPropertySet
{
    SY_CLASS(TTaggedSet, TutlPropertySet)
    std::unique_ptr<TutlProperty> CreateProperty(const std::string& name,
                                                 std::unique_ptr<TBoxed> value) override
    {
        return std::make_unique<TTaggedProperty>(name, std::move(value));
    }
};

} // namespace

TEST(PropertySet, FactoryMakesTheSetsOwnProperties)
{
    TTaggedSet set;
    TutlProperty* p = set.Add("Length", BoxDouble(2.5));
    EXPECT_EQ(p->ClassName(), "TTaggedProperty");
    ASSERT_TRUE(p->Value()->IsDouble());
    EXPECT_EQ(p->Value()->AsDouble()->DoubleValue(), 2.5);
    p->SetValue(BoxInteger(3));
    EXPECT_TRUE(p->Value()->IsInteger());
    p->SetValue(nullptr);
    EXPECT_EQ(p->Value(), nullptr);
    set.Add(std::make_unique<TutlProperty>());
    ASSERT_EQ(set.Count(), 2);
    EXPECT_EQ(set.Items(1).Name(), "");
    EXPECT_EQ(&set.Items(0), p);
    // Null is accepted as a property's value, but not as the property itself.
    EXPECT_THROW(set.Add(std::unique_ptr<TutlProperty>()), EAssertionFailed);

    TutlPropertySet plain;
    EXPECT_EQ(plain.Add("x", nullptr)->ClassName(), "TutlProperty");
}
