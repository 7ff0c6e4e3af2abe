#pragma once
// Splits a text into typed tokens with pluggable sub-tokenizers (the longest
// match wins, the first registered on a tie) and compares token lists, so
// that version texts compare number by number: 4.10 is newer than 4.9.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sy
{

class TToken
{
public:
    virtual ~TToken() = default;
    // -1, 0 or 1: the texts upper-cased (a to z only) and compared by unsigned
    // character code; a prefix is the smaller.
    virtual int Compare(const TToken& other) const;
    virtual std::string GetText() const = 0;
};

class TStringToken : public TToken
{
public:
    explicit TStringToken(std::string text) : Text(std::move(text)) {}
    std::string GetText() const override { return Text; }
    std::string Text;
};

class TIntegerToken : public TToken
{
public:
    explicit TIntegerToken(int32_t value) : Value(value) {}
    // Two integer tokens compare by value, any other pair by text.
    int Compare(const TToken& other) const override;
    std::string GetText() const override { return std::to_string(Value); }
    int32_t Value;
};

class TSubTokenizer
{
public:
    virtual ~TSubTokenizer() = default;
    // Length of the token this sub-tokenizer would cut off the front (0: none).
    virtual int MatchLength(std::string_view text) const = 0;
    // Cuts the token off the front of the text. The text is a view, so that
    // cutting costs nothing: a long text cut token by token from the front of
    // a string took time quadratic in its length.
    virtual std::unique_ptr<TToken> Extract(std::string_view& text) const = 0;
};

// Runs of the digits 0 to 9. Extract raises EConvertError for a run outside
// the 32-bit range.
class TIntegerSubTokenizer : public TSubTokenizer
{
public:
    int MatchLength(std::string_view text) const override;
    std::unique_ptr<TToken> Extract(std::string_view& text) const override;
};

// Runs of the characters of a set.
class TMutableSubTokenizer : public TSubTokenizer
{
public:
    explicit TMutableSubTokenizer(char ch);
    void Include(char ch) noexcept;
    int MatchLength(std::string_view text) const override;
    std::unique_ptr<TToken> Extract(std::string_view& text) const override;

private:
    bool fSet[256] = {};
};

class TTokenList
{
public:
    void Add(std::unique_ptr<TToken> token) { fItems.push_back(std::move(token)); }
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    // Raises EListError outside 0 .. Count - 1.
    const TToken& GetItem(int index) const;
    // Item by item until one differs; on a common prefix the longer list is
    // the greater.
    int Compare(const TTokenList& other) const;

private:
    std::vector<std::unique_ptr<TToken>> fItems;
};

class TTokenizer
{
public:
    explicit TTokenizer(bool skipUnmatched) : SkipUnmatched(skipUnmatched) {}
    void AddSubTokenizer(std::unique_ptr<TSubTokenizer> sub) { fSubs.push_back(std::move(sub)); }
    // A new list. Without SkipUnmatched, tokenizing stops at the first
    // character no sub-tokenizer takes.
    std::unique_ptr<TTokenList> Tokenize(const std::string& text) const;

    bool SkipUnmatched;

private:
    std::vector<std::unique_ptr<TSubTokenizer>> fSubs;
};

// The tokenizer of version texts: runs of "." and runs of digits.
std::unique_ptr<TTokenizer> CreateVersionTokenizer();
// -1 when `local` is the lower version, 0 equal, 1 higher. Raises
// EConvertError when a number does not fit 32 bits.
int CompareVersions(const std::string& local, const std::string& remote);

} // namespace sy
