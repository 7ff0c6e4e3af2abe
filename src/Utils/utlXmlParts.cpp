/*
 * Turns the bytes of an XML document into a flat list of parts that a caller steps through.
 * Loading brings the bytes to UTF-8, lets pugixml build a tree from them and walks that tree into
 * the list. The parts are handles into the tree, so text, tree and list live together in one
 * object, which a new load replaces. Stepping moves an index; the accessors answer for the part at
 * that index and give fixed defaults before the first step and after the last part.
 */
#include "Utils/utlXmlParts.h"

#include "Utils/utlCodePage.h"

#include <pugixml.hpp>

#include <vector>

namespace sy
{

namespace
{

bool XmlStartsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

// Encodes one code point in one to four bytes; the lead byte shows the length and each further
// byte carries six bits, so U+20AC gives E2 82 AC. The value must not exceed 0x10FFFF, which is
// also the highest a surrogate pair can yield.
void XmlPartsAppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80)
        out += static_cast<char>(cp);
    else if (cp < 0x800)
    {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// UTF-16 behind a byte-order mark; unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    std::string out;
    out.reserve(bytes.size());
    auto unit = [&](size_t i) -> uint32_t
    {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (uint32_t(a) << 8 | b) : (uint32_t(b) << 8 | a);
    };
    // Starts behind the two-byte mark. A single byte left over at the end is dropped, since a unit
    // needs two.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    {
        uint32_t u = unit(i);
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size())
        {
            const uint32_t v = unit(i + 2);
            if (v >= 0xDC00 && v < 0xE000)
            {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. Both units are used up
                // here; after an unpaired first unit the loop moves on by one, so the unit behind
                // it is decoded on its own.
                XmlPartsAppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
                i += 2;
                continue;
            }
        }
        if (u >= 0xD800 && u < 0xE000)
            u = 0xFFFD;
        XmlPartsAppendUtf8(out, u);
    }
    return out;
}

// Node stays valid as long as the document it came from. Depth counts the element itself for a tag
// and the enclosing elements for other parts, so text directly in the document element has depth
// 1.
struct TPart
{
    TXmlPartKind Kind;
    pugi::xml_node Node;
    int Depth;
};

} // namespace

bool IsEmptyElementTag(std::string_view text, size_t nameOffset, size_t& pos)
{
    size_t p = nameOffset;
    char quote = 0;
    for (; p < text.size(); ++p)
    {
        const char c = text[p];
        if (quote)
        {
            if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '>')
            break;
    }
    pos = p + 1;
    // p stands on the closing '>' or, for an unclosed tag, at the end of the text, which answers
    // false. In <a b="/>"/> the quoted "/>" is skipped and the last slash decides.
    return p < text.size() && p > nameOffset && text[p - 1] == '/';
}

std::string DeclaredXmlEncoding(std::string_view bytes)
{
    if (!XmlStartsWith(bytes, "<?xml"))
        return {};
    // Cutting at "?>" keeps the word "encoding" further down in the document from being taken for
    // the declared one.
    const std::string_view decl = bytes.substr(0, bytes.find("?>"));
    size_t p = decl.find("encoding");
    if (p == std::string_view::npos)
        return {};
    p = decl.find_first_of("\"'", p);
    if (p == std::string_view::npos)
        return {};
    const size_t q = decl.find(decl[p], p + 1);
    if (q == std::string_view::npos)
        return {};
    std::string enc(decl.substr(p + 1, q - p - 1));
    for (char& c : enc)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return enc;
}

std::string XmlBytesToUtf8(std::string_view bytes)
{
    // Byte-order marks are tested first and so win over a declared encoding. The mark itself does
    // not reach the result.
    if (XmlStartsWith(bytes, "\xEF\xBB\xBF"))
        return std::string(bytes.substr(3));
    if (XmlStartsWith(bytes, "\xFE\xFF"))
        return Utf16ToUtf8(bytes, true);
    if (XmlStartsWith(bytes, "\xFF\xFE"))
        return Utf16ToUtf8(bytes, false);
    const std::string enc = DeclaredXmlEncoding(bytes);
    if (enc == "utf-8" || enc == "utf8")
        return std::string(bytes);
    // Reached without a declaration and also with a declared name other than the two above; the
    // bytes then count as ANSI text.
    return AnsiToUtf8(bytes);
}

struct TXmlPullParser::TImpl
{
    std::string Text;
    pugi::xml_document Doc;
    std::vector<TPart> Parts;
    // Index 0 has two meanings, told apart by Started: before the first step no part is current,
    // afterwards the first one is.
    size_t Index = 0;
    bool Started = false;

    const TPart* Current() const
    {
        return Started && Index < Parts.size() ? &Parts[Index] : nullptr;
    }

    // Flattens the parsed tree iteratively, so that deep nesting cannot
    // exhaust the stack.
    void Flatten()
    {
        struct TFrame
        {
            pugi::xml_node Node;
            int Depth;
            bool Closing;
        };
        std::vector<TFrame> stack;
        // Siblings are pushed last to first, so that they are popped in document order.
        for (pugi::xml_node n = Doc.last_child(); n; n = n.previous_sibling())
            stack.push_back({n, 0, false});
        while (!stack.empty())
        {
            const TFrame f = stack.back();
            stack.pop_back();
            if (f.Closing)
            {
                Parts.push_back({TXmlPartKind::EndTag, f.Node, f.Depth});
                continue;
            }
            switch (f.Node.type())
            {
            case pugi::node_declaration:
                Parts.push_back({TXmlPartKind::Declaration, f.Node, f.Depth});
                continue;
            case pugi::node_comment:
                Parts.push_back({TXmlPartKind::Comment, f.Node, f.Depth});
                continue;
            case pugi::node_pi:
                Parts.push_back({TXmlPartKind::ProcessingInstruction, f.Node, f.Depth});
                continue;
            case pugi::node_doctype:
                Parts.push_back({TXmlPartKind::DocType, f.Node, f.Depth});
                continue;
            case pugi::node_pcdata:
                Parts.push_back({TXmlPartKind::Content, f.Node, f.Depth});
                continue;
            case pugi::node_cdata:
                Parts.push_back({TXmlPartKind::CData, f.Node, f.Depth});
                continue;
            case pugi::node_element:
                break;
            default:
                continue;
            }
            const int depth = f.Depth + 1;
            if (!f.Node.first_child())
            {
                // The offset counts in the buffer pugixml parsed, which holds the same bytes as
                // Text; that is why Text is kept and loaded as UTF-8 without conversion. A
                // negative offset means the position is unknown, and the element then gets a start
                // and an end tag.
                const ptrdiff_t offset = f.Node.offset_debug();
                size_t behind = 0;
                if (offset >= 0 && IsEmptyElementTag(Text, static_cast<size_t>(offset), behind))
                {
                    Parts.push_back({TXmlPartKind::EmptyTag, f.Node, depth});
                    continue;
                }
            }
            Parts.push_back({TXmlPartKind::StartTag, f.Node, depth});
            // The closing frame goes on the stack below the children and is popped after them:
            // <a><b/>x</a> gives start a, empty b, content x, end a.
            stack.push_back({f.Node, depth, true});
            for (pugi::xml_node c = f.Node.last_child(); c; c = c.previous_sibling())
                stack.push_back({c, depth, false});
        }
    }
};

TXmlPullParser::TXmlPullParser() : fImpl(std::make_unique<TImpl>()) {}

TXmlPullParser::~TXmlPullParser() = default;

bool TXmlPullParser::Load(std::string_view bytes)
{
    // A fresh object resets the position and frees the old tree, so attribute pointers from an
    // earlier load become invalid.
    fImpl = std::make_unique<TImpl>();
    fImpl->Text = XmlBytesToUtf8(bytes);
    // Whitespace-only content is kept and line ends are not converted:
    // scripts get their content exactly as written.
    const unsigned flags = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_comments | pugi::parse_pi |
                           pugi::parse_declaration | pugi::parse_doctype | pugi::parse_ws_pcdata;
    const pugi::xml_parse_result result =
        fImpl->Doc.load_buffer(fImpl->Text.data(), fImpl->Text.size(), flags, pugi::encoding_utf8);
    // Runs after a failed parse too. An element the fault left open still gets its end tag,
    // because the walk pairs one with each start tag.
    fImpl->Flatten();
    return static_cast<bool>(result);
}

bool TXmlPullParser::Next()
{
    // The first call just enters the list and leaves Index at 0, so a loop on Next() sees the
    // first part. Later calls stop at the list's size.
    if (!fImpl->Started)
        fImpl->Started = true;
    else if (fImpl->Index < fImpl->Parts.size())
        ++fImpl->Index;
    return fImpl->Index < fImpl->Parts.size();
}

bool TXmlPullParser::AtEnd() const noexcept
{
    // False before the first Next(), even for a document without parts.
    return fImpl->Started && fImpl->Index >= fImpl->Parts.size();
}

bool TXmlPullParser::PeekKind(TXmlPartKind& kind) const noexcept
{
    const size_t next = fImpl->Started ? fImpl->Index + 1 : 0;
    if (next >= fImpl->Parts.size())
        return false;
    kind = fImpl->Parts[next].Kind;
    return true;
}

TXmlPartKind TXmlPullParser::Kind() const noexcept
{
    const TPart* p = fImpl->Current();
    // Declaration is also the answer when there is no current part, so callers must go by Next()
    // or AtEnd() first.
    return p ? p->Kind : TXmlPartKind::Declaration;
}

std::string TXmlPullParser::Name() const
{
    const TPart* p = fImpl->Current();
    if (!p || (p->Kind != TXmlPartKind::StartTag && p->Kind != TXmlPartKind::EmptyTag &&
               p->Kind != TXmlPartKind::EndTag))
        return {};
    return p->Node.name();
}

std::string TXmlPullParser::Content() const
{
    const TPart* p = fImpl->Current();
    if (!p)
        return {};
    switch (p->Kind)
    {
    case TXmlPartKind::Content:
    case TXmlPartKind::CData:
    case TXmlPartKind::Comment:
    case TXmlPartKind::ProcessingInstruction:
    case TXmlPartKind::DocType:
        // For a processing instruction this is the text behind the target; pugixml keeps the
        // target as the node's name, which Name() does not give out.
        return p->Node.value();
    default:
        return {};
    }
}

const char* TXmlPullParser::Attribute(const char* name) const
{
    const TPart* p = fImpl->Current();
    // An end tag shares its node with the start tag, so it has to be excluded here or it would
    // report the same attributes again.
    if (!p || (p->Kind != TXmlPartKind::StartTag && p->Kind != TXmlPartKind::EmptyTag))
        return nullptr;
    const pugi::xml_attribute a = p->Node.attribute(name);
    // The pointer leads into the parsed tree and lasts until the next Load or the parser's end. An
    // attribute with an empty value gives "", not nullptr.
    return a ? a.value() : nullptr;
}

int TXmlPullParser::Depth() const noexcept
{
    const TPart* p = fImpl->Current();
    return p ? p->Depth : 0;
}

size_t TXmlPullParser::PartCount() const noexcept
{
    return fImpl->Parts.size();
}

} // namespace sy
