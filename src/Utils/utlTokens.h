#pragma once
// Names that contain numbers (wall numbers, block names, site axes, segment
// numbers): natural comparison, sort keys, finding and incrementing the
// number in a name (W9 -> W10), counting on letters like an odometer
// (Z -> AA), and typed tokens for finding the counting part of a name by a
// pattern. Character classes are ASCII only.

#include "Utils/utlServices.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

// Token kinds of a TTokenizedString.
enum TTokenKind
{
    tkDigits = 0,
    tkLetters = 1,
    tkSeparator = 2, // ' ', '-', '.', ';', '|'
    tkOther = 3
};

bool IsDigit(char c) noexcept;
bool IsLower(char c) noexcept;
bool IsUpper(char c) noexcept;
bool IsLetter(char c) noexcept;
bool IsSeparatorChar(char c) noexcept;
TTokenKind CharClass(char c) noexcept;
// '0', 'a' or 'A' for a digit, lower- or upper-case letter; else c itself.
char FirstOfClass(char c) noexcept;
// Non-empty and only digits.
bool IsAllDigits(const std::string& text) noexcept;

// -1, 0 or 1; letters compare without case, digit runs as numbers.
int CompareNatural(const std::string& a, const std::string& b);
// Five-character sort key of a number text ("12" -> "zz120", "3r" -> "zzz31").
std::string NumberSortKey(const std::string& text);
// A number that sorts names ("12.3" -> 12.003, "12a" -> 12.097 under a
// decimal comma); read with the format settings' decimal separator, 0 when
// it does not convert.
double TextToSortNumber(const std::string& text);
// 1 when x sorts before y, -1 when after, 0 when equal. Numeric tokens
// compare as 32-bit integers (a text that is none counts as 0).
int CompareTokens(const std::string& x, const std::string& y, bool numeric);
// Same sign convention as CompareTokens, over the tokens of both texts.
int CompareTokenized(const std::string& a, const std::string& b, bool countFirst);
bool StartsWith(const std::string& text, const std::string& prefix);

std::string IntToStrZeroPadded(int64_t n, int width);
// Positions count from 1; end is the last digit. Without digits start and
// end are length + 1 (first) or 0 (last), and digits is empty.
void FindFirstNumber(const std::string& text, int& start, int& end, std::string& digits);
void FindLastNumber(const std::string& text, int& start, int& end, std::string& digits);
// The characters before start, the replacement and those after end.
std::string ReplaceRange(const std::string& text, const std::string& replacement, int start, int end);
// The first (or last) run of digits replaced by its value plus 1, padded with
// zeros to `width`; a text without digits is returned with changed False.
std::string IncrementNumber(const std::string& text, bool& changed, int width, bool fromRight);
// Odometer over the text from its last character ("AZ" -> "BA", "zz" -> "aaa").
std::string IncrementText(const std::string& text);
// "Block C" -> "Block D": the rest after the first blank incremented.
std::string IncrementAfterFirstBlank(const std::string& text);
// A digit text not beginning with '0' counts up (9 -> 10); anything else
// as an odometer (009 -> 010, 0Z -> 1A).
std::string IncrementToken(const std::string& text);

class TTokenizedString;

class TSubString
{
public:
    TSubString(std::string text, TTokenKind kind, TTokenizedString* owner)
        : fText(std::move(text)), fKind(kind), fOwner(owner)
    {
    }

    const std::string& Text() const noexcept { return fText; }
    TTokenKind Kind() const noexcept { return fKind; }
    TTokenizedString* Owner() const noexcept { return fOwner; }

    // -1, 0, 1: digit tokens as 32-bit integers (a longer run counts as 0);
    // otherwise, with shorterFirst, the shorter token first; otherwise by
    // character codes.
    int Compare(const TSubString& other, bool shorterFirst) const;
    // The value of a digit token; -1 for other kinds and values beyond 32 bits.
    int32_t ToInt() const;
    void Increment();
    // 0 same kind and length, 1 same kind, 2 same length, 3 neither.
    int MatchKind(const TSubString& other) const;
    // The character at a position counted from 1; '\0' outside.
    char CharAt(int position) const;
    int Length() const noexcept { return static_cast<int>(fText.size()); }
    bool IsAlphanumeric() const noexcept { return fKind == tkDigits || fKind == tkLetters; }

private:
    std::string fText;
    TTokenKind fKind;
    TTokenizedString* fOwner;
};

class TTokenizedString
{
public:
    explicit TTokenizedString(const std::string& text = {});
    TTokenizedString(const TTokenizedString&) = delete;
    TTokenizedString& operator=(const TTokenizedString&) = delete;

    void Tokenize(const std::string& text);
    void Clear() { fTokens.clear(); }
    int Count() const noexcept { return static_cast<int>(fTokens.size()); }
    TSubString& Items(int index) const;
    TSubString* First() const { return fTokens.empty() ? nullptr : fTokens.front().get(); }
    TSubString* Last() const { return fTokens.empty() ? nullptr : fTokens.back().get(); }
    bool IsEmpty() const noexcept { return fTokens.empty(); }
    std::string ToText() const;
    // Destroys the tokens first to last (clamped to the list).
    void DeleteRange(int first, int last);
    // The best pair of tokens whose match kind is at most `limit`.
    bool FindMatch(const TTokenizedString& other, int& ownIndex, int limit, int& otherIndex) const;
    // The own token paired with the pattern's tokens, -1 when none.
    int FindPatternToken(const std::string& pattern, int limit) const;

private:
    std::vector<std::unique_ptr<TSubString>> fTokens;
};

// Runs of letters and runs of digits; every other character separates
// tokens and is dropped.
class TutlStringTokenizer
{
public:
    explicit TutlStringTokenizer(const std::string& text = {});
    void Tokenize(const std::string& text);
    int Count() const noexcept { return static_cast<int>(fTokens.size()); }
    const std::string& Token(int index) const { return fTokens.at(static_cast<size_t>(index)); }
    bool IsNumeric(int index) const { return fNumeric.Get(index); }

private:
    std::vector<std::string> fTokens;
    TutlBooleanArray fNumeric;
};

} // namespace sy
