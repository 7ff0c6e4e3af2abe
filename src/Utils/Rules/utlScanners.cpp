/*
 * Cuts a stream of characters into tokens according to a table of character sets, words and
 * symbols. Input comes from Lookahead first and from Source when that is empty; code that looks
 * further takes characters out with ScannerReadAhead and must prepend those it does not use, or
 * they are lost. ScannerNextToken tries symbols, then listed words or comments, before it goes by
 * the class of the single character, and leaves the result in Token and Kind. ScannerGetFloat and
 * ScannerGetInteger convert that current token, so they are called after it.
 */
#include "Utils/Rules/utlScanners.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace sy
{

namespace
{

// A plain char may be signed, and a negative value would turn into a huge index into the character
// sets.
unsigned char Byte(char c) noexcept
{
    return static_cast<unsigned char>(c);
}

// Changes ASCII letters only, byte for byte, so offsets in the converted text also hold in the
// original. SyntaxFindListedWord relies on that.
char UpCase(char c) noexcept
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpCase(std::string text)
{
    for (char& c : text)
        c = UpCase(c);
    return text;
}

bool StartsWith(const std::string& text, const std::string& prefix) noexcept
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

void SkipBlanks(TutlScanner& scanner)
{
    while (!ScannerAtEnd(scanner) && SyntaxIsBlank(scanner.Syntax, ScannerCurrentChar(scanner)))
        ScannerAdvance(scanner);
}

// Consumes the text when the input continues with it, else leaves the input
// as it was.
bool TakeText(TutlScanner& scanner, const std::string& text)
{
    // Near the end of the input fewer characters come back and the comparison fails. An empty text
    // would succeed without consuming anything, hence the test in SkipComment.
    TutlCharBuffer ahead = ScannerReadAhead(scanner, static_cast<int64_t>(text.size()));
    if (ahead.Text() == text)
        return true;
    scanner.Lookahead.Prepend(ahead);
    return false;
}

bool TrySymbol(TutlScanner& scanner)
{
    if (scanner.Syntax.SymbolList.empty() || scanner.Syntax.SymbolLookahead == 0)
        return false;
    // SymbolLookahead has to reach the length of the longest symbol, since a longer entry cannot
    // match the text read here.
    TutlCharBuffer ahead = ScannerReadAhead(scanner, scanner.Syntax.SymbolLookahead);
    std::string symbol;
    if (SyntaxFindSymbol(scanner.Syntax, ahead.Text(), symbol))
    {
        // Only the symbol is used up: with three characters read from "<=5" and "<=" found, the
        // "5" goes back.
        ahead.Drop(static_cast<int32_t>(symbol.size()));
        scanner.Lookahead.Prepend(ahead);
        scanner.Token = symbol;
        scanner.Kind = TutlTokenKind::Symbol;
        return true;
    }
    scanner.Lookahead.Prepend(ahead);
    return false;
}

bool TryListedWord(TutlScanner& scanner)
{
    const TutlScannerSyntax& syntax = scanner.Syntax;
    // One more than the longest word, so that the character after it can be judged: with a limit
    // of 3, "end;" is read whole and the ";" ends the word.
    TutlCharBuffer ahead = ScannerReadAhead(scanner, static_cast<int64_t>(syntax.MaxWordLength) + 1);
    char next = '\0';
    std::string word;
    // The end of the input ends a word as well as a non-word character does.
    const bool found = SyntaxFindListedWord(syntax, ahead.Text(), next, word) &&
                       (word.size() == ahead.Text().size() || !SyntaxIsWordChar(syntax, next, 1));
    if (found)
    {
        ahead.Drop(static_cast<int32_t>(word.size()));
        scanner.Lookahead.Prepend(ahead);
        // The token takes the spelling of the list, not that of the input.
        scanner.Token = word;
        scanner.Kind = TutlTokenKind::Word;
        return true;
    }
    scanner.Lookahead.Prepend(ahead);
    return false;
}

// Skips a comment that starts at the current character, and the blanks
// after it. False when no comment starts here.
bool SkipComment(TutlScanner& scanner)
{
    const std::string& open = scanner.Syntax.CommentStart;
    if (open.empty() || !TakeText(scanner, open))
        return false;
    // The closing mark is the opening one reversed, as with "(*" and "*)". The first one found
    // ends the comment, so comments do not nest, and an unclosed one runs to the end of the input.
    const std::string close(open.rbegin(), open.rend());
    while (!ScannerAtEnd(scanner) && !TakeText(scanner, close))
        ScannerAdvance(scanner);
    SkipBlanks(scanner);
    return true;
}

void AppendDigits(TutlScanner& scanner)
{
    while (!ScannerAtEnd(scanner) && SyntaxIsDigit(scanner.Syntax, ScannerCurrentChar(scanner)))
    {
        scanner.Token += ScannerCurrentChar(scanner);
        ScannerAdvance(scanner);
    }
}

// The token is built with '.' as the decimal point whatever character the syntax allows for it,
// because ScannerGetFloat parses it with from_chars, which knows no other.
void ReadNumber(TutlScanner& scanner)
{
    const TutlScannerSyntax& syntax = scanner.Syntax;
    if (ScannerCurrentChar(scanner) == '-')
    {
        scanner.Token += '-';
        ScannerAdvance(scanner);
    }
    AppendDigits(scanner);
    // With MinusStartsNumber set, each '-' that gets as far as the number test comes here, even if
    // it is also a separator. One without digits is handed back as a separator.
    if (scanner.Token == "-" && SyntaxIsSeparator(syntax, '-'))
    {
        scanner.Kind = TutlTokenKind::Separator;
        return;
    }
    scanner.Kind = TutlTokenKind::Integer;
    if (ScannerAtEnd(scanner))
        return;
    if (SyntaxIsDecimalPoint(syntax, ScannerCurrentChar(scanner)))
    {
        scanner.Token += '.';
        ScannerAdvance(scanner);
        scanner.Kind = TutlTokenKind::Float;
        // Input that ends right after the point still gets a digit: "3." becomes "3.0".
        if (ScannerAtEnd(scanner))
            scanner.Token += '0';
        else
            AppendDigits(scanner);
    }
    if (!ScannerAtEnd(scanner) && SyntaxIsExponent(syntax, ScannerCurrentChar(scanner)))
    {
        scanner.Token += 'e';
        ScannerAdvance(scanner);
        // In the same way "2e" at the end of the input becomes "2e0".
        if (ScannerAtEnd(scanner))
            scanner.Token += '0';
        scanner.Kind = TutlTokenKind::Float;
    }
    if (!ScannerAtEnd(scanner) && scanner.Kind == TutlTokenKind::Float && ScannerCurrentChar(scanner) == '-')
    {
        ScannerAdvance(scanner);
        scanner.Token += '-';
        if (ScannerAtEnd(scanner))
            scanner.Token += '0';
    }
    if (scanner.Kind == TutlTokenKind::Float)
        AppendDigits(scanner);
}

void ReadWord(TutlScanner& scanner)
{
    const TutlScannerSyntax& syntax = scanner.Syntax;
    // The first character is taken without a test, as it was classified with flag 0 before; the
    // following ones are asked with flag 1.
    scanner.Token += ScannerCurrentChar(scanner);
    ScannerAdvance(scanner);
    while (!ScannerAtEnd(scanner))
    {
        const char c = ScannerCurrentChar(scanner);
        if (!SyntaxIsWordChar(syntax, c, 1))
            break;
        if (c == '-')
        {
            // Peeking may move the '-' into Lookahead, where it remains the current character. If
            // digits are no word characters, "a-5" gives "a" and the next token starts at "-5".
            const char next = ScannerPeekNext(scanner);
            // "-" before a digit that cannot continue the word begins the
            // next token (a negative number).
            if (!SyntaxIsWordChar(syntax, next, 1) && SyntaxIsDigit(syntax, next))
                break;
        }
        scanner.Token += c;
        ScannerAdvance(scanner);
    }
    // Here Token keeps the spelling of the input; only the lookup ignores case, when the syntax
    // does.
    scanner.Kind = SyntaxLookupWord(syntax, scanner.Token) >= 0 ? TutlTokenKind::Word : TutlTokenKind::Other;
}

} // namespace

// --- TutlCharBuffer -----------------------------------------------------------

char TutlCharBuffer::First() const noexcept
{
    return fText.empty() ? '\0' : fText.front();
}

char TutlCharBuffer::Pop()
{
    if (fText.empty())
        return '\0';
    const char c = fText.front();
    fText.erase(0, 1);
    return c;
}

void TutlCharBuffer::Push(char c)
{
    fText += c;
}

void TutlCharBuffer::Drop(int32_t n)
{
    if (n <= 0)
        return;
    fText.erase(0, std::min<size_t>(static_cast<size_t>(n), fText.size()));
}

void TutlCharBuffer::AppendFrom(TutlCharBuffer& other)
{
    // Appending the buffer to itself would end in the clear below and lose the text.
    if (&other == this)
        return;
    fText += other.fText;
    other.fText.clear();
}

void TutlCharBuffer::Prepend(const TutlCharBuffer& other)
{
    // Goes in front of what is still waiting, which restores the order in which the characters
    // were read.
    fText.insert(0, other.fText);
}

// --- character sets -----------------------------------------------------------

TutlCharSet utlCharSet(const std::string& chars)
{
    TutlCharSet set;
    for (char c : chars)
        set.set(Byte(c));
    return set;
}

void utlAddCharRange(TutlCharSet& set, char first, char last)
{
    // An int counter can pass 255, so a range up to the last byte value ends. A first above last
    // adds nothing.
    for (int c = Byte(first); c <= Byte(last); ++c)
        set.set(static_cast<size_t>(c));
}

// --- syntax -------------------------------------------------------------------

bool SyntaxIsDigit(const TutlScannerSyntax& syntax, char c) noexcept
{
    return syntax.DigitChars.test(Byte(c));
}

bool SyntaxIsSeparator(const TutlScannerSyntax& syntax, char c) noexcept
{
    return syntax.SeparatorChars.test(Byte(c));
}

bool SyntaxIsBlank(const TutlScannerSyntax& syntax, char c) noexcept
{
    return syntax.BlankChars.test(Byte(c));
}

bool SyntaxIsDecimalPoint(const TutlScannerSyntax& syntax, char c) noexcept
{
    return syntax.DecimalPointChars.test(Byte(c));
}

bool SyntaxIsExponent(const TutlScannerSyntax& syntax, char c) noexcept
{
    return syntax.ExponentChars.test(Byte(c));
}

// The first rule that applies decides alone: the callback, then the explicit set, else whatever is
// neither separator nor blank. The flag matters only to the callback.
bool SyntaxIsWordChar(const TutlScannerSyntax& syntax, char c, int flag)
{
    if (syntax.WordCharTest)
        return syntax.WordCharTest(c, flag, syntax);
    if (syntax.UseWordChars)
        return syntax.WordChars.test(Byte(c));
    return !SyntaxIsSeparator(syntax, c) && !SyntaxIsBlank(syntax, c);
}

// The order of the tests settles characters that belong to several sets: with MinusStartsNumber a
// '-' is a number before it is a separator. With wordStartTest false, a character that starts a
// listed word gets its ordinary class.
int SyntaxClassifyChar(const TutlScannerSyntax& syntax, char c, bool wordStartTest)
{
    if (wordStartTest && syntax.WordStartChars.test(Byte(syntax.CaseSensitive ? c : UpCase(c))))
        return TutlCharClass::ListedWord;
    if (syntax.MinusStartsNumber && c == '-')
        return TutlCharClass::Number;
    if (SyntaxIsDigit(syntax, c))
        return TutlCharClass::Number;
    if (SyntaxIsSeparator(syntax, c))
        return TutlCharClass::Separator;
    if (SyntaxIsWordChar(syntax, c, 0))
        return TutlCharClass::Word;
    return TutlCharClass::Other;
}

// The start and end sets are tested before the linear search, so they must cover the words of the
// list. Without CaseSensitive, list and sets must hold upper case, since only the key is
// converted.
int SyntaxLookupWord(const TutlScannerSyntax& syntax, const std::string& text)
{
    if (text.empty())
        return -1;
    const std::string key = syntax.CaseSensitive ? text : UpCase(text);
    if (!syntax.WordStartChars.test(Byte(key.front())) || !syntax.WordEndChars.test(Byte(key.back())))
        return -1;
    const auto it = std::find(syntax.WordList.begin(), syntax.WordList.end(), key);
    return it == syntax.WordList.end() ? -1 : static_cast<int>(it - syntax.WordList.begin());
}

bool SyntaxFindListedWord(const TutlScannerSyntax& syntax, const std::string& text, char& nextChar,
                          std::string& word)
{
    const std::string key = syntax.CaseSensitive ? text : UpCase(text);
    // The first entry that is a prefix wins, not the longest, so of two entries that begin alike
    // the earlier is returned.
    for (const std::string& entry : syntax.WordList)
    {
        // An empty entry would be a token that consumes nothing.
        if (entry.empty() || !StartsWith(key, entry))
            continue;
        word = entry;
        nextChar = entry.size() < text.size() ? text[entry.size()] : '\0';
        return true;
    }
    return false;
}

bool SyntaxFindSymbol(const TutlScannerSyntax& syntax, const std::string& text, std::string& symbol)
{
    // List order decides: with "<" ahead of "<=", the input "<=" would be read as "<", so longer
    // symbols have to come first.
    for (const std::string& entry : syntax.SymbolList)
    {
        if (!entry.empty() && StartsWith(text, entry))
        {
            symbol = entry;
            return true;
        }
    }
    return false;
}

// --- scanner ------------------------------------------------------------------

char ScannerCurrentChar(const TutlScanner& scanner)
{
    if (!scanner.Lookahead.IsEmpty())
        return scanner.Lookahead.First();
    return scanner.Source ? scanner.Source->Current() : '\0';
}

void ScannerAdvance(TutlScanner& scanner)
{
    if (!scanner.Lookahead.IsEmpty())
        scanner.Lookahead.Pop();
    else if (scanner.Source)
        scanner.Source->Advance();
}

bool ScannerAtEnd(const TutlScanner& scanner)
{
    return scanner.Lookahead.IsEmpty() && (!scanner.Source || scanner.Source->AtEnd());
}

char ScannerPeekNext(TutlScanner& scanner)
{
    // Two waiting characters hold the answer already; with one, it is the current character of the
    // source.
    if (scanner.Lookahead.Count() >= 2)
        return scanner.Lookahead.Text()[1];
    if (!scanner.Source)
        return '\0';
    if (scanner.Lookahead.Count() == 1)
        return scanner.Source->Current();
    // Nothing to move when the source has ended: the lookahead would gain a
    // character that was never read.
    if (scanner.Source->AtEnd())
        return '\0';
    // Shifts the current character into Lookahead, so it stays current while the source moves on
    // to the one behind it.
    scanner.Lookahead.Push(scanner.Source->Current());
    scanner.Source->Advance();
    return scanner.Source->Current();
}

// Returns fewer than n characters, possibly none, when the input ends first.
TutlCharBuffer ScannerReadAhead(TutlScanner& scanner, int64_t n)
{
    TutlCharBuffer result;
    for (int64_t i = 0; i < n && !ScannerAtEnd(scanner); ++i)
    {
        result.Push(ScannerCurrentChar(scanner));
        ScannerAdvance(scanner);
    }
    return result;
}

void ScannerNextToken(TutlScanner& scanner)
{
    // An empty Token with Kind None is what the caller sees at the end of the input.
    scanner.Token.clear();
    scanner.Kind = TutlTokenKind::None;
    for (;;)
    {
        SkipBlanks(scanner);
        // Trailing blanks hold no token.
        if (ScannerAtEnd(scanner))
            return;
        // Symbols come before comments, so a symbol "(" would take the first character of a
        // comment that starts with "(*".
        if (TrySymbol(scanner))
            return;
        int cls = SyntaxClassifyChar(scanner.Syntax, ScannerCurrentChar(scanner), true);
        if (cls == TutlCharClass::ListedWord)
        {
            if (TryListedWord(scanner))
                return;
            // No listed word after all. The class is asked again without the word start test,
            // which would only give the same answer.
            cls = SyntaxClassifyChar(scanner.Syntax, ScannerCurrentChar(scanner), false);
        }
        else if (SkipComment(scanner))
        {
            // The token after a comment is read afresh, with symbols and
            // listed words tried again at its first character.
            continue;
        }
        switch (cls)
        {
        case TutlCharClass::Separator:
            scanner.Token = std::string(1, ScannerCurrentChar(scanner));
            scanner.Kind = TutlTokenKind::Separator;
            ScannerAdvance(scanner);
            break;
        case TutlCharClass::Number:
            ReadNumber(scanner);
            break;
        case TutlCharClass::Word:
            ReadWord(scanner);
            break;
        default:
            // Moves on without storing the character, so Token stays empty; without this step the
            // next call would meet the same character again.
            ScannerAdvance(scanner);
            scanner.Kind = TutlTokenKind::Other;
            break;
        }
        return;
    }
}

bool ScannerGetFloat(const TutlScanner& scanner, double& value)
{
    // Integers are accepted as well, so "3" gives 3.0.
    if (scanner.Kind != TutlTokenKind::Float && scanner.Kind != TutlTokenKind::Integer)
        return false;
    const std::string& t = scanner.Token;
    double v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    // The whole token has to be used up and the result finite; on failure value keeps what it
    // held.
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool ScannerGetInteger(const TutlScanner& scanner, int32_t& value)
{
    // A Float token is refused even when its value is whole, such as "3.0".
    if (scanner.Kind != TutlTokenKind::Integer)
        return false;
    const std::string& t = scanner.Token;
    int32_t v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, 10);
    // A number outside the 32-bit range, such as 2147483648, sets ec and fails without touching
    // value.
    if (ec != std::errc() || end != t.data() + t.size())
        return false;
    value = v;
    return true;
}

} // namespace sy
