/*
 * Cuts a text into tokens and orders token lists, which is how two version texts are compared.
 * Tokenize asks every registered sub-tokenizer how much of the front of the remaining text it
 * would take, and the one with the longest match extracts a token and shortens the text. The
 * resulting lists are compared token by token, integer tokens by value and other pairs by their
 * text. CompareVersions runs this whole path for two texts with the tokenizer from
 * CreateVersionTokenizer.
 */
#include "Utils/utlTokenizer.h"

#include "Utils/utlAssert.h"

#include <algorithm>
#include <limits>

namespace sy
{

namespace
{

unsigned char UpperAsciiByte(unsigned char c) noexcept
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

int Sign(int64_t v) noexcept
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// Compares the common length byte by byte, ignoring the case of a to z, and lets the length decide
// only when that part is equal, so "ab" comes before "ABC".
int CompareTexts(const std::string& a, const std::string& b) noexcept
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i)
    {
        const unsigned char ca = UpperAsciiByte(static_cast<unsigned char>(a[i]));
        const unsigned char cb = UpperAsciiByte(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca > cb ? 1 : -1;
    }
    // The sizes are made signed before subtracting; an unsigned difference would wrap to a huge
    // positive number when a is shorter.
    return Sign(static_cast<int64_t>(a.size()) - static_cast<int64_t>(b.size()));
}

} // namespace

int TToken::Compare(const TToken& other) const
{
    return CompareTexts(GetText(), other.GetText());
}

int TIntegerToken::Compare(const TToken& other) const
{
    // By value 10 is above 9, while by text "10" would come before "9". The 64-bit difference
    // cannot overflow for any two 32-bit values.
    if (const auto* o = dynamic_cast<const TIntegerToken*>(&other))
        return Sign(static_cast<int64_t>(Value) - static_cast<int64_t>(o->Value));
    return TToken::Compare(other);
}

int TIntegerSubTokenizer::MatchLength(std::string_view text) const
{
    size_t n = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9')
        ++n;
    return static_cast<int>(std::min<size_t>(n, std::numeric_limits<int>::max()));
}

std::unique_ptr<TToken> TIntegerSubTokenizer::Extract(std::string_view& text) const
{
    const int n = MatchLength(text);
    // Tokenize does not get here with an empty match, since it picks only sub-tokenizers whose
    // length is above 0; a direct caller can.
    if (n == 0)
        throw EConvertError("'' is not a valid integer value");
    int64_t value = 0;
    for (int i = 0; i < n; ++i)
    {
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so value stays far below the 64-bit limit however long the run
        // is. 2147483647 passes and 2147483648 raises. The text is shortened only after the loop,
        // so it is unchanged when this raises.
        if (value > std::numeric_limits<int32_t>::max())
            throw EConvertError("'" + std::string(text.substr(0, n)) + "' is not a valid integer value");
    }
    text.remove_prefix(static_cast<size_t>(n));
    return std::make_unique<TIntegerToken>(static_cast<int32_t>(value));
}

TMutableSubTokenizer::TMutableSubTokenizer(char ch)
{
    Include(ch);
}

void TMutableSubTokenizer::Include(char ch) noexcept
{
    // The cast is needed because char may be signed, and a byte above 127 would then give a
    // negative index.
    fSet[static_cast<unsigned char>(ch)] = true;
}

int TMutableSubTokenizer::MatchLength(std::string_view text) const
{
    size_t n = 0;
    while (n < text.size() && fSet[static_cast<unsigned char>(text[n])])
        ++n;
    return static_cast<int>(std::min<size_t>(n, std::numeric_limits<int>::max()));
}

std::unique_ptr<TToken> TMutableSubTokenizer::Extract(std::string_view& text) const
{
    const size_t n = static_cast<size_t>(MatchLength(text));
    auto token = std::make_unique<TStringToken>(std::string(text.substr(0, n)));
    text.remove_prefix(n);
    return token;
}

const TToken& TTokenList::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return *fItems[index];
}

int TTokenList::Compare(const TTokenList& other) const
{
    const int n = Count() < other.Count() ? Count() : other.Count();
    // 4.10 against 4.9 is decided at the third token, 10 against 9. 4.1 against 4.1.0 finds no
    // difference in three tokens, and the longer list is the greater.
    for (int i = 0; i < n; ++i)
    {
        const int r = fItems[i]->Compare(*other.fItems[i]);
        if (r != 0)
            return r;
    }
    return Sign(static_cast<int64_t>(Count()) - other.Count());
}

std::unique_ptr<TTokenList> TTokenizer::Tokenize(const std::string& text) const
{
    auto list = std::make_unique<TTokenList>();
    // A view of text, shortened from the front as tokens are cut.
    std::string_view rest = text;
    while (!rest.empty())
    {
        const TSubTokenizer* winner = nullptr;
        int best = 0;
        for (const auto& sub : fSubs)
        {
            const int len = sub->MatchLength(rest);
            // Strictly greater, so an earlier sub-tokenizer keeps a tie and a match of length 0
            // never wins. Each turn of the outer loop relies on the winner cutting at least one
            // character.
            if (len > best)
            {
                best = len;
                winner = sub.get();
            }
        }
        if (winner)
            list->Add(winner->Extract(rest));
        else if (SkipUnmatched)
            rest.remove_prefix(1);
        else
            break;
    }
    return list;
}

std::unique_ptr<TTokenizer> CreateVersionTokenizer()
{
    // With false, tokenizing ends at the first character that is neither a dot nor a digit, so
    // "4.2b3" gives only 4, "." and 2.
    auto tokenizer = std::make_unique<TTokenizer>(false);
    tokenizer->AddSubTokenizer(std::make_unique<TMutableSubTokenizer>('.'));
    tokenizer->AddSubTokenizer(std::make_unique<TIntegerSubTokenizer>());
    return tokenizer;
}

int CompareVersions(const std::string& local, const std::string& remote)
{
    const auto tokenizer = CreateVersionTokenizer();
    // Both temporary lists live until the end of this statement, long enough for Compare to read
    // them.
    return tokenizer->Tokenize(local)->Compare(*tokenizer->Tokenize(remote));
}

} // namespace sy
