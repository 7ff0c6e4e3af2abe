#pragma once
// Natural order of group and block names: A2 before A10, B1 before AB1.
// A name is split into tokens by a small row of part tokenizers (short
// numbers, short letter runs, longer literals, separators); two names are
// compared token by token.
//
// Tokens of different classes at the same place are ordered by class
// (numbers, then letter runs, then literals), so that the order is a strict
// weak ordering and a sort with it is well defined: A20 < A30 < A100.

#include "Utils/utlRtti.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TgrpNameToken : public TObject
{
    SY_CLASS(TgrpNameToken, TObject)
public:
    explicit TgrpNameToken(std::string text) : Text(std::move(text)) {}
    // Tokens of different classes are never greater than each other.
    virtual bool IsGreaterThan(const TgrpNameToken& other) const;
    // The place of the token's class in the order between classes.
    virtual int ClassRank() const { return 3; }

    std::string Text;
};

class TgrpNameNumericalToken : public TgrpNameToken
{
    SY_CLASS(TgrpNameNumericalToken, TgrpNameToken)
public:
    explicit TgrpNameNumericalToken(std::string text);
    bool IsGreaterThan(const TgrpNameToken& other) const override;
    int ClassRank() const override { return 0; }
    int32_t Value() const noexcept { return fValue; }

private:
    int32_t fValue = 0;
};

class TgrpNameAlphaToken : public TgrpNameToken
{
    SY_CLASS(TgrpNameAlphaToken, TgrpNameToken)
public:
    using TgrpNameToken::TgrpNameToken;
    bool IsGreaterThan(const TgrpNameToken& other) const override;
    int ClassRank() const override { return 1; }
};

class TgrpNameLiteralToken : public TgrpNameToken
{
    SY_CLASS(TgrpNameLiteralToken, TgrpNameToken)
public:
    using TgrpNameToken::TgrpNameToken;
    bool IsGreaterThan(const TgrpNameToken& other) const override;
    int ClassRank() const override { return 2; }
};

// Start and end are 1-based and inclusive, as the names are walked.
class TgrpNamePartTokenizer : public TObject
{
    SY_CLASS(TgrpNamePartTokenizer, TObject)
public:
    // None for tokenizers that only consume (separators).
    virtual std::unique_ptr<TgrpNameToken> CreateToken(const std::string& text) = 0;
    virtual bool Matches(const std::string& name, size_t start, size_t end) const = 0;
    std::unique_ptr<TgrpNameToken> MakeToken(const std::string& name, size_t start, size_t end);
};

class TgrpNumberPartTokenizer : public TgrpNamePartTokenizer
{
    SY_CLASS(TgrpNumberPartTokenizer, TgrpNamePartTokenizer)
public:
    std::unique_ptr<TgrpNameToken> CreateToken(const std::string& text) override;
    bool Matches(const std::string& name, size_t start, size_t end) const override;
};

class TgrpAlphaPartTokenizer : public TgrpNamePartTokenizer
{
    SY_CLASS(TgrpAlphaPartTokenizer, TgrpNamePartTokenizer)
public:
    std::unique_ptr<TgrpNameToken> CreateToken(const std::string& text) override;
    bool Matches(const std::string& name, size_t start, size_t end) const override;
};

class TgrpLiteralPartTokenizer : public TgrpNamePartTokenizer
{
    SY_CLASS(TgrpLiteralPartTokenizer, TgrpNamePartTokenizer)
public:
    std::unique_ptr<TgrpNameToken> CreateToken(const std::string& text) override;
    bool Matches(const std::string& name, size_t start, size_t end) const override;
};

class TgrpWhiteSpacePartTokenizer : public TgrpNamePartTokenizer
{
    SY_CLASS(TgrpWhiteSpacePartTokenizer, TgrpNamePartTokenizer)
public:
    std::unique_ptr<TgrpNameToken> CreateToken(const std::string& text) override;
    bool Matches(const std::string& name, size_t start, size_t end) const override;
};

struct TTokenizedGroupName
{
    std::string Text;
    std::vector<std::unique_ptr<TgrpNameToken>> Tokens;
};

class TgrpNameTokenizer : public TObject
{
    SY_CLASS(TgrpNameTokenizer, TObject)
public:
    TgrpNameTokenizer() = default;
    // The standard row: number, letter, literal, white space.
    static std::unique_ptr<TgrpNameTokenizer> CreateStandard();
    // The standard tokenizer, shared (it keeps no state between names).
    static TgrpNameTokenizer& Standard();

    void Add(std::unique_ptr<TgrpNamePartTokenizer> part);
    std::unique_ptr<TTokenizedGroupName> Tokenize(const std::string& name) const;

private:
    std::vector<std::unique_ptr<TgrpNamePartTokenizer>> fParts;
};

class TTokenizedGroupNameList
{
public:
    using TCompare = int (*)(const TTokenizedGroupName&, const TTokenizedGroupName&);
    void Add(std::unique_ptr<TTokenizedGroupName> name) { fItems.push_back(std::move(name)); }
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    const TTokenizedGroupName& Item(int index) const { return *fItems[static_cast<size_t>(index)]; }
    void Sort(TCompare compare);

private:
    std::vector<std::unique_ptr<TTokenizedGroupName>> fItems;
};

// -1, 0 or 1.
int CompareTokenizedNames(const TTokenizedGroupName& a, const TTokenizedGroupName& b);
int CompareGroupNames(const std::string& a, const std::string& b);
// Sorts the list in place.
void SortGroupNames(std::vector<std::string>& names);
// A compare callback for the custom sort of a string list.
int CompareGroupNameItems(const std::vector<std::string>& list, int index1, int index2);

} // namespace sy
