#pragma once
// A configurable scanner that cuts a character stream into tokens by
// character classes: listed words, numbers, one-character separators,
// symbols, unlisted words and other characters, with blanks and one kind of
// comment skipped. The caller owns the scanner state and the syntax; this
// unit holds only the operations. Characters are bytes; upper-casing and all
// character classes are ASCII only.

#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sy
{

// Characters taken from the source and given back: they are read again
// before the source. Count always equals the length of Text.
class TutlCharBuffer
{
public:
    TutlCharBuffer() = default;

    int32_t Count() const noexcept { return static_cast<int32_t>(fText.size()); }
    bool IsEmpty() const noexcept { return fText.empty(); }
    const std::string& Text() const noexcept { return fText; }

    // #0 when empty.
    char First() const noexcept;
    // Removes and returns the first character; #0 when empty.
    char Pop();
    void Push(char c);
    // Pops n characters (fewer when the buffer runs out).
    void Drop(int32_t n);
    // Moves all of other's characters, in order, to the end; other ends empty.
    void AppendFrom(TutlCharBuffer& other);
    // Puts other's characters, in order, in front; other is left as it was.
    void Prepend(const TutlCharBuffer& other);

private:
    std::string fText;
};

// Where the scanner takes its characters from.
class TutlCharSource
{
public:
    virtual ~TutlCharSource() = default;
    // The character at the read position; #0 when there is none.
    virtual char Current() const = 0;
    virtual void Advance() = 0;
    virtual bool AtEnd() const = 0;
};

// A source over a copy of a text.
class TutlStringCharSource : public TutlCharSource
{
public:
    explicit TutlStringCharSource(std::string text) : fText(std::move(text)) {}
    char Current() const override { return fPos < fText.size() ? fText[fPos] : '\0'; }
    void Advance() override
    {
        if (fPos < fText.size())
            ++fPos;
    }
    bool AtEnd() const override { return fPos >= fText.size(); }

private:
    std::string fText;
    size_t fPos = 0;
};

using TutlCharSet = std::bitset<256>;

// A set from the listed characters.
TutlCharSet utlCharSet(const std::string& chars);
// Adds the characters from first to last (inclusive) to set.
void utlAddCharRange(TutlCharSet& set, char first, char last);

struct TutlScannerSyntax;

// Decides whether c is a word character; flag is 0 when classifying a
// token's first character and 1 inside a word.
using TutlWordCharTest = std::function<bool(char c, int flag, const TutlScannerSyntax& syntax)>;

struct TutlScannerSyntax
{
    // Listed words; upper-case entries unless CaseSensitive.
    std::vector<std::string> WordList;
    // Operators and punctuation, matched case-sensitively.
    std::vector<std::string> SymbolList;
    TutlCharSet WordStartChars;
    TutlCharSet WordEndChars;
    TutlCharSet SeparatorChars;
    TutlCharSet DecimalPointChars;
    TutlCharSet ExponentChars;
    TutlCharSet BlankChars;
    TutlCharSet WordChars;
    TutlCharSet DigitChars;
    TutlWordCharTest WordCharTest;
    bool UseWordChars = false;
    bool CaseSensitive = false;
    bool MinusStartsNumber = false;
    // The listed-word match reads MaxWordLength + 1 characters ahead.
    int32_t MaxWordLength = 0;
    // Characters read ahead for the symbol match.
    uint32_t SymbolLookahead = 0;
    // Opening text of a comment; the closing text is this text reversed.
    std::string CommentStart;
};

// Token kinds.
struct TutlTokenKind
{
    static constexpr uint8_t None = 0;      // input exhausted
    static constexpr uint8_t Word = 1;      // listed word
    static constexpr uint8_t Float = 2;     // floating-point number
    static constexpr uint8_t Integer = 3;   // integer number
    static constexpr uint8_t Separator = 4; // one separator character
    static constexpr uint8_t Other = 5;     // unlisted word, or an other character (empty token)
    static constexpr uint8_t Symbol = 6;
};

// Character classes of SyntaxClassifyChar.
struct TutlCharClass
{
    static constexpr int Separator = 0;
    static constexpr int Number = 1;
    static constexpr int Word = 2;
    static constexpr int Other = 3;
    static constexpr int ListedWord = 4;
};

struct TutlScanner
{
    TutlScannerSyntax Syntax;
    TutlCharBuffer Lookahead;
    std::string Token;
    uint8_t Kind = TutlTokenKind::None;
    // Not owned; nullptr when there is none.
    TutlCharSource* Source = nullptr;
};

bool SyntaxIsDigit(const TutlScannerSyntax& syntax, char c) noexcept;
bool SyntaxIsSeparator(const TutlScannerSyntax& syntax, char c) noexcept;
bool SyntaxIsBlank(const TutlScannerSyntax& syntax, char c) noexcept;
bool SyntaxIsDecimalPoint(const TutlScannerSyntax& syntax, char c) noexcept;
bool SyntaxIsExponent(const TutlScannerSyntax& syntax, char c) noexcept;
bool SyntaxIsWordChar(const TutlScannerSyntax& syntax, char c, int flag);
int SyntaxClassifyChar(const TutlScannerSyntax& syntax, char c, bool wordStartTest);
// The index of text in WordList (upper-cased unless CaseSensitive), or -1;
// -1 also when its first character cannot start or its last cannot end a
// listed word.
int SyntaxLookupWord(const TutlScannerSyntax& syntax, const std::string& text);
// The first listed word that is a prefix of text (compared upper-cased
// unless CaseSensitive); nextChar is the character of text after it (#0 when
// text ends with it). False when no entry is a prefix.
bool SyntaxFindListedWord(const TutlScannerSyntax& syntax, const std::string& text, char& nextChar,
                          std::string& word);
// The first symbol that is a prefix of text.
bool SyntaxFindSymbol(const TutlScannerSyntax& syntax, const std::string& text, std::string& symbol);

char ScannerCurrentChar(const TutlScanner& scanner);
void ScannerAdvance(TutlScanner& scanner);
bool ScannerAtEnd(const TutlScanner& scanner);
char ScannerPeekNext(TutlScanner& scanner);
TutlCharBuffer ScannerReadAhead(TutlScanner& scanner, int64_t n);
void ScannerNextToken(TutlScanner& scanner);
// Converts a number token (kind 2 or 3) with '.' as the decimal separator,
// whatever the format settings say. False when it does not convert; never
// raises.
bool ScannerGetFloat(const TutlScanner& scanner, double& value);
// Converts an integer token (kind 3) as a decimal 32-bit integer.
bool ScannerGetInteger(const TutlScanner& scanner, int32_t& value);

} // namespace sy
