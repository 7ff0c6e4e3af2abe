#include "Groups/grpNameTokenizer.h"

#include <algorithm>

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

int Ordinal(const std::string& a, const std::string& b)
{
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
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
    return number && number->fValue < fValue;
}

bool TgrpNameAlphaToken::IsGreaterThan(const TgrpNameToken& other) const
{
    if (!dynamic_cast<const TgrpNameAlphaToken*>(&other))
        return false;
    if (other.Text.size() != Text.size())
        return other.Text.size() < Text.size();
    return Ordinal(Text, other.Text) > 0;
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
    TTokenizedGroupNameList list;
    for (const std::string& name : names)
        list.Add(t.Tokenize(name));
    list.Sort(&CompareTokenizedNames);
    names.clear();
    names.reserve(static_cast<size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i)
        names.push_back(list.Item(i).Text);
}

int CompareGroupNameItems(const std::vector<std::string>& list, int index1, int index2)
{
    return CompareGroupNames(list.at(static_cast<size_t>(index1)), list.at(static_cast<size_t>(index2)));
}

} // namespace sy
