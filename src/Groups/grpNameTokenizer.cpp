#include "Groups/grpNameTokenizer.h"

#include <algorithm>
#include <string_view>

namespace sy
{

namespace
{
// The position just past the end of a name reads as code 0.
char CharAt(const std::string& name, size_t pos1)
{
    return pos1 >= 1 && pos1 <= name.size() ? name[pos1 - 1] : '\0';
}

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Backspace, not tab, is a separator: names typed in the program never held
// a tab, and the old order must stay.
bool IsSeparator(char c)
{
    return c == '\0' || c == '\b' || c == ' ';
}

bool PastEnd(const std::string& name, size_t pos1)
{
    return pos1 > name.size();
}

template <class Pred> bool All(const std::string& name, size_t start, size_t end, Pred pred)
{
    for (size_t i = start; i <= end; ++i)
        if (!pred(CharAt(name, i)))
            return false;
    return true;
}

// By code (as unsigned bytes), then the shorter first: std::string's order,
// written out because name tokens are a few letters long and a call to the
// library's block compare costs more than the letters.
int Ordinal(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// The orders within one token class, -1, 0 or 1.
int CompareNumbers(int32_t a, int32_t b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Shorter letter runs first, then by code.
int CompareLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return Ordinal(a, b);
}

// A token reduced to what its class compares, so that sorting compares
// plain values instead of asking tokens through their classes.
struct TTokenKey
{
    enum TKind : uint8_t
    {
        kNumber,
        kLetters,
        kLiteral,
        kOther // the base token: equal to every token of its rank
    };
    int Rank = 0;
    TKind Kind = kOther;
    int32_t Value = 0;
    std::string_view Text;
};

// The key of a token the standard tokenizer made (it makes numbers, letter
// runs and literals only).
TTokenKey MakeKey(const TgrpNameToken& token)
{
    TTokenKey key;
    key.Rank = token.ClassRank();
    if (const auto* number = dynamic_cast<const TgrpNameNumericalToken*>(&token))
    {
        key.Kind = TTokenKey::kNumber;
        key.Value = number->Value();
    }
    else if (dynamic_cast<const TgrpNameAlphaToken*>(&token))
        key.Kind = TTokenKey::kLetters;
    else if (dynamic_cast<const TgrpNameLiteralToken*>(&token))
        key.Kind = TTokenKey::kLiteral;
    return key;
}

// As CompareTokenizedNames compares the tokens the keys stand for.
int CompareKeys(const TTokenKey* a, size_t na, const TTokenKey* b, size_t nb)
{
    for (size_t i = 0; i < na || i < nb; ++i)
    {
        if (i >= nb)
            return 1;
        if (i >= na)
            return -1;
        const TTokenKey& ka = a[i];
        const TTokenKey& kb = b[i];
        if (ka.Rank != kb.Rank)
            return ka.Rank < kb.Rank ? -1 : 1;
        if (ka.Kind != kb.Kind)
            continue; // two classes of one rank are not comparable as such
        int c = 0;
        switch (ka.Kind)
        {
        case TTokenKey::kNumber:
            c = CompareNumbers(ka.Value, kb.Value);
            break;
        case TTokenKey::kLetters:
            c = CompareLetters(ka.Text, kb.Text);
            break;
        case TTokenKey::kLiteral:
            c = Ordinal(ka.Text, kb.Text);
            break;
        case TTokenKey::kOther:
            break;
        }
        if (c != 0)
            return c;
    }
    return 0;
}
} // namespace

// ---------------------------------------------------------------- tokens

bool TgrpNameToken::IsGreaterThan(const TgrpNameToken&) const
{
    return false;
}

TgrpNameNumericalToken::TgrpNameNumericalToken(std::string text) : TgrpNameToken(std::move(text))
{
    // the number tokenizer hands over at most two digits
    for (char c : Text)
        if (IsDigit(c) && fValue < 100000000)
            fValue = fValue * 10 + (c - '0');
}

bool TgrpNameNumericalToken::IsGreaterThan(const TgrpNameToken& other) const
{
    const auto* number = dynamic_cast<const TgrpNameNumericalToken*>(&other);
    return number && CompareNumbers(fValue, number->fValue) > 0;
}

bool TgrpNameAlphaToken::IsGreaterThan(const TgrpNameToken& other) const
{
    return dynamic_cast<const TgrpNameAlphaToken*>(&other) && CompareLetters(Text, other.Text) > 0;
}

bool TgrpNameLiteralToken::IsGreaterThan(const TgrpNameToken& other) const
{
    return dynamic_cast<const TgrpNameLiteralToken*>(&other) && Ordinal(Text, other.Text) > 0;
}

// ---------------------------------------------------------------- part tokenizers

std::unique_ptr<TgrpNameToken> TgrpNamePartTokenizer::MakeToken(const std::string& name, size_t start,
                                                                size_t end)
{
    if (start < 1 || end < start || end > name.size())
        return CreateToken(std::string());
    return CreateToken(name.substr(start - 1, end - start + 1));
}

std::unique_ptr<TgrpNameToken> TgrpNumberPartTokenizer::CreateToken(const std::string& text)
{
    return std::make_unique<TgrpNameNumericalToken>(text);
}

bool TgrpNumberPartTokenizer::Matches(const std::string& name, size_t start, size_t end) const
{
    if (end < start || end - start + 1 >= 3 || !All(name, start, end, IsDigit))
        return false;
    const char next = CharAt(name, end + 1);
    return PastEnd(name, end + 1) || IsLetter(next) || IsSeparator(next);
}

std::unique_ptr<TgrpNameToken> TgrpAlphaPartTokenizer::CreateToken(const std::string& text)
{
    return std::make_unique<TgrpNameAlphaToken>(text);
}

bool TgrpAlphaPartTokenizer::Matches(const std::string& name, size_t start, size_t end) const
{
    if (end < start || end - start + 1 >= 3 || !All(name, start, end, IsLetter))
        return false;
    const char next = CharAt(name, end + 1);
    return PastEnd(name, end + 1) || IsDigit(next) || IsSeparator(next);
}

std::unique_ptr<TgrpNameToken> TgrpLiteralPartTokenizer::CreateToken(const std::string& text)
{
    return std::make_unique<TgrpNameLiteralToken>(text);
}

bool TgrpLiteralPartTokenizer::Matches(const std::string& name, size_t start, size_t end) const
{
    if (end < start || end - start + 1 < 3)
        return false;
    return PastEnd(name, end + 1) || IsSeparator(CharAt(name, end + 1));
}

std::unique_ptr<TgrpNameToken> TgrpWhiteSpacePartTokenizer::CreateToken(const std::string&)
{
    return nullptr;
}

bool TgrpWhiteSpacePartTokenizer::Matches(const std::string& name, size_t start, size_t end) const
{
    return end >= start && All(name, start, end, IsSeparator);
}

// ---------------------------------------------------------------- tokenizer

std::unique_ptr<TgrpNameTokenizer> TgrpNameTokenizer::CreateStandard()
{
    auto t = std::make_unique<TgrpNameTokenizer>();
    t->Add(std::make_unique<TgrpNumberPartTokenizer>());
    t->Add(std::make_unique<TgrpAlphaPartTokenizer>());
    t->Add(std::make_unique<TgrpLiteralPartTokenizer>());
    t->Add(std::make_unique<TgrpWhiteSpacePartTokenizer>());
    return t;
}

TgrpNameTokenizer& TgrpNameTokenizer::Standard()
{
    static const std::unique_ptr<TgrpNameTokenizer> standard = CreateStandard();
    return *standard;
}

void TgrpNameTokenizer::Add(std::unique_ptr<TgrpNamePartTokenizer> part)
{
    if (part)
        fParts.push_back(std::move(part));
}

std::unique_ptr<TTokenizedGroupName> TgrpNameTokenizer::Tokenize(const std::string& name) const
{
    auto result = std::make_unique<TTokenizedGroupName>();
    result->Text = name;
    result->Tokens.reserve(4);
    size_t start = 1;
    for (size_t end = 1; end <= name.size(); ++end)
        for (const auto& part : fParts)
            if (part->Matches(name, start, end))
            {
                if (auto token = part->MakeToken(name, start, end))
                    result->Tokens.push_back(std::move(token));
                start = end + 1;
                break;
            }
    return result;
}

void TTokenizedGroupNameList::Sort(TCompare compare)
{
    std::sort(fItems.begin(), fItems.end(),
              [compare](const std::unique_ptr<TTokenizedGroupName>& a, const std::unique_ptr<TTokenizedGroupName>& b)
              { return compare(*a, *b) < 0; });
}

// ---------------------------------------------------------------- comparing

int CompareTokenizedNames(const TTokenizedGroupName& a, const TTokenizedGroupName& b)
{
    const size_t na = a.Tokens.size(), nb = b.Tokens.size();
    for (size_t i = 0; i < na || i < nb; ++i)
    {
        if (i >= nb)
            return 1;
        if (i >= na)
            return -1;
        const TgrpNameToken& ta = *a.Tokens[i];
        const TgrpNameToken& tb = *b.Tokens[i];
        // tokens of two classes are not comparable as such; ranking the
        // classes keeps the order transitive
        const int ra = ta.ClassRank(), rb = tb.ClassRank();
        if (ra != rb)
            return ra < rb ? -1 : 1;
        if (ta.IsGreaterThan(tb))
            return 1;
        if (tb.IsGreaterThan(ta))
            return -1;
    }
    return 0;
}

int CompareGroupNames(const std::string& a, const std::string& b)
{
    const TgrpNameTokenizer& t = TgrpNameTokenizer::Standard();
    return CompareTokenizedNames(*t.Tokenize(a), *t.Tokenize(b));
}

void SortGroupNames(std::vector<std::string>& names)
{
    const TgrpNameTokenizer& t = TgrpNameTokenizer::Standard();
    std::vector<std::unique_ptr<TTokenizedGroupName>> tokenized;
    tokenized.reserve(names.size());
    for (const std::string& name : names)
        tokenized.push_back(t.Tokenize(name));

    // Each name's tokens as keys in one pool, their texts copied side by
    // side, so that comparing reads close memory rather than every token's
    // own. Sorted as the tokens would sort: the same answers to the same
    // comparisons give the same order.
    size_t tokens = 0, letters = 0;
    for (const auto& name : tokenized)
        for (const auto& token : name->Tokens)
            ++tokens, letters += token->Text.size();
    std::string texts;
    texts.reserve(letters);
    std::vector<TTokenKey> keys;
    keys.reserve(tokens);
    struct TEntry
    {
        size_t First, Count, Index;
    };
    std::vector<TEntry> entries;
    entries.reserve(tokenized.size());
    for (size_t i = 0; i < tokenized.size(); ++i)
    {
        const size_t first = keys.size();
        for (const auto& token : tokenized[i]->Tokens)
        {
            TTokenKey& key = keys.emplace_back(MakeKey(*token));
            // within the reserved size: the views stay valid
            key.Text = std::string_view(texts.data() + texts.size(), token->Text.size());
            texts += token->Text;
        }
        entries.push_back({first, keys.size() - first, i});
    }
    std::sort(entries.begin(), entries.end(),
              [&keys](const TEntry& a, const TEntry& b)
              { return CompareKeys(keys.data() + a.First, a.Count, keys.data() + b.First, b.Count) < 0; });
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (const TEntry& e : entries)
        sorted.push_back(std::move(names[e.Index]));
    names = std::move(sorted);
}

int CompareGroupNameItems(const std::vector<std::string>& list, int index1, int index2)
{
    return CompareGroupNames(list.at(static_cast<size_t>(index1)), list.at(static_cast<size_t>(index2)));
}

} // namespace sy
