#pragma once
// XML read as the sequence of parts a pull scanner delivers: declaration,
// comments, processing instructions, document type, start, empty and end
// tags, character content and CDATA sections, in document order. Content is
// delivered as written: no whitespace trimming, no end-of-line conversion,
// only entity and character references are resolved. Bytes are read by
// their declared encoding (UTF-8, or UTF-16 with a byte-order mark), and as
// Windows-1252 when none is declared.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace sy
{

enum class TXmlPartKind
{
    Declaration,
    Comment,
    ProcessingInstruction,
    DocType,
    StartTag,
    EmptyTag,
    EndTag,
    Content,
    CData
};

// pugixml does not tell "<a/>" from "<a></a>": the start tag in the source
// does. From the element name's offset, skip the attributes (quoted values may
// hold '>' and '/') to the tag's end. pos is set behind the tag.
bool IsEmptyElementTag(std::string_view text, size_t nameOffset, size_t& pos);

// The encoding named in the XML declaration, lower case; empty without one.
std::string DeclaredXmlEncoding(std::string_view bytes);

// The bytes as UTF-8 text by their encoding (see above).
std::string XmlBytesToUtf8(std::string_view bytes);

class TXmlPullParser
{
public:
    TXmlPullParser();
    ~TXmlPullParser();
    TXmlPullParser(const TXmlPullParser&) = delete;
    TXmlPullParser& operator=(const TXmlPullParser&) = delete;

    // Parses the bytes. A damaged document delivers the parts read up to the
    // fault, as a scanner would; the answer is false then.
    bool Load(std::string_view bytes);

    // Advances to the next part; false at the end (the current part is then
    // none, and stays so).
    bool Next();
    bool AtEnd() const noexcept;
    // The kind of the part after the current one, without moving; false
    // when there is none.
    bool PeekKind(TXmlPartKind& kind) const noexcept;
    TXmlPartKind Kind() const noexcept;
    // The tag's name (tags), empty for other parts.
    std::string Name() const;
    // The content of content, CDATA, comment and processing-instruction parts.
    std::string Content() const;
    // The value of the current tag's attribute of exactly that name; nullptr
    // when the tag has none.
    const char* Attribute(const char* name) const;
    // Element depth of the current tag (1 for the document element).
    int Depth() const noexcept;
    // Number of parts of the document.
    size_t PartCount() const noexcept;

private:
    struct TImpl;
    std::unique_ptr<TImpl> fImpl;
};

} // namespace sy
