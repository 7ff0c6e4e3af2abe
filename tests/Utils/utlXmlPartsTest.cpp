/*
 * Runs a pull parser over short documents and compares the parts it delivers. Load takes the whole
 * text first, then each Next moves to one part whose kind, name, content or attributes can be
 * read. The tests also fix how bytes are decoded, what remains readable after a failed Load, and
 * how an empty tag is told from a start and end pair.
 */
#include "Utils/utlXmlParts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sy
{
namespace
{

// Reads from the current position to the end, so the parser is used up afterwards. Start tags
// carry their depth, with the root at 1.
std::string Describe(TXmlPullParser& p)
{
    std::string out;
    while (p.Next())
    {
        switch (p.Kind())
        {
        case TXmlPartKind::Declaration: out += "D "; break;
        case TXmlPartKind::Comment: out += "C(" + p.Content() + ") "; break;
        case TXmlPartKind::ProcessingInstruction: out += "P "; break;
        case TXmlPartKind::DocType: out += "T "; break;
        case TXmlPartKind::StartTag: out += "<" + p.Name() + std::to_string(p.Depth()) + "> "; break;
        case TXmlPartKind::EmptyTag: out += "<" + p.Name() + "/> "; break;
        case TXmlPartKind::EndTag: out += "</" + p.Name() + "> "; break;
        case TXmlPartKind::Content: out += "'" + p.Content() + "' "; break;
        case TXmlPartKind::CData: out += "[" + p.Content() + "] "; break;
        }
    }
    return out;
}

TEST(XmlParts, DeliversEveryPartInDocumentOrder)
{
    TXmlPullParser p;
    // The quoted "/>" must not turn r into an empty tag, and the line break inside t must come
    // through unchanged.
    EXPECT_TRUE(p.Load("<?xml version=\"1.0\"?><!DOCTYPE r><r a=\"x/>\"><e/><s></s><!--c-->"
                       "<?pi x?><t> a\r\n b </t><![CDATA[<q>]]></r>"));
    EXPECT_EQ(Describe(p), "D T <r1> <e/> <s2> </s> C(c) P <t2> ' a\r\n b ' </t> [<q>] </r> ");
    EXPECT_TRUE(p.AtEnd());
    EXPECT_FALSE(p.Next());
}

TEST(XmlParts, AttributesByExactNameWithoutNormalisation)
{
    TXmlPullParser p;
    ASSERT_TRUE(p.Load("<r Name=\"a&amp;b\" multi=\"1\n2\"/>"));
    ASSERT_TRUE(p.Next());
    ASSERT_NE(p.Attribute("Name"), nullptr);
    // Entities are decoded, but the line feed in multi stays and does not become a space.
    EXPECT_STREQ(p.Attribute("Name"), "a&b");
    EXPECT_EQ(p.Attribute("name"), nullptr);
    EXPECT_STREQ(p.Attribute("multi"), "1\n2");
}

TEST(XmlParts, EncodingsByDeclarationElseWindows1252)
{
    struct TCase
    {
        // A std::string because the UTF-16 case contains zero bytes; its length of 22 is the
        // two-byte mark plus ten characters of two bytes each.
        std::string Bytes;
        const char* Expected;
    };
    const TCase cases[] = {
        {"<r a=\"\xE4\"/>", "\xC3\xA4"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\x80\"/>", "\xE2\x82\xAC"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><r a=\"\xC3\xA4\"/>", "\xC3\xA4"},
        {"\xEF\xBB\xBF<r a=\"\xC3\xA4\"/>", "\xC3\xA4"},
        {std::string("\xFF\xFE<\0r\0 \0a\0=\0\"\0\xE4\0\"\0/\0>\0", 22), "\xC3\xA4"},
    };
    for (const auto& c : cases)
    {
        TXmlPullParser p;
        ASSERT_TRUE(p.Load(c.Bytes));
        ASSERT_TRUE(p.Next());
        // A declaration is delivered as a part of its own, so the element comes one step later.
        if (p.Kind() == TXmlPartKind::Declaration)
        {
            ASSERT_TRUE(p.Next());
        }
        ASSERT_NE(p.Attribute("a"), nullptr);
        EXPECT_STREQ(p.Attribute("a"), c.Expected);
    }
}

TEST(XmlParts, DamagedDocumentsDeliverWhatWasReadAndDeepOnesDoNotRecurse)
{
    TXmlPullParser p;
    EXPECT_FALSE(p.Load("<r><a x=\"1\"/><b>"));
    // Load fails on the unclosed elements, yet the parts before the damage can be read. Only the
    // first nine characters are compared, leaving the rest open.
    EXPECT_EQ(Describe(p).substr(0, 9), "<r1> <a/>");
    std::string deep;
    for (int i = 0; i < 200000; ++i)
        deep += "<a>";
    TXmlPullParser q;
    q.Load(deep);
    // Two parts for each of the 200000 opened elements, although the text holds no end tag.
    EXPECT_EQ(q.PartCount(), 400000u);
}

TEST(XmlParts, EmptyTagsAreToldFromTheSource)
{
    size_t pos = 0;
    const std::string text = "<a b=\"/>\"/><c></c>";
    // The index points just behind the "<". The quoted "/>" is skipped, and pos ends at 11, right
    // after the real end of the tag.
    EXPECT_TRUE(IsEmptyElementTag(text, 1, pos));
    EXPECT_EQ(pos, 11u);
    EXPECT_FALSE(IsEmptyElementTag(text, 12, pos));
}

} // namespace
} // namespace sy
