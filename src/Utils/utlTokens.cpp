/*
 * Sorts names in natural order, counts the numbers and letters in them upwards, and splits texts
 * into runs of one character class. CharClass decides where a run ends for TTokenizedString, which
 * keeps every character and can match its tokens against another text's. TutlStringTokenizer keeps
 * only the letter and digit runs and serves CompareTokenized. The number finders return 1-based,
 * inclusive positions that ReplaceRange takes as they are, and IncrementNumber chains them.
 * IncrementText and IncrementToken instead carry from character to character through the shared
 * odometer.
 */
#include "Utils/utlTokens.h"

#include "Utils/utlAssert.h"
#include "Utils/utlUnits.h"

#include <algorithm>

namespace sy
{

// --- characters -------------------------------------------------------------------

bool IsDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

bool IsLower(char c) noexcept
{
    return c >= 'a' && c <= 'z';
}

bool IsUpper(char c) noexcept
{
    return c >= 'A' && c <= 'Z';
}

bool IsLetter(char c) noexcept
{
    return IsLower(c) || IsUpper(c);
}

bool IsSeparatorChar(char c) noexcept
{
    return c == ' ' || c == '-' || c == '.' || c == ';' || c == '|';
}

// The classes do not overlap, so the order of the tests is free. What is not an ASCII digit, an
// ASCII letter or one of the five separators, including bytes above 127, is tkOther.
TTokenKind CharClass(char c) noexcept
{
    if (IsDigit(c))
        return tkDigits;
    if (IsLetter(c))
        return tkLetters;
    if (IsSeparatorChar(c))
        return tkSeparator;
    return tkOther;
}

// The character a position returns to when it wraps; one without a class is returned unchanged.
char FirstOfClass(char c) noexcept
{
    if (IsDigit(c))
        return '0';
    if (IsLower(c))
        return 'a';
    if (IsUpper(c))
        return 'A';
    return c;
}

bool IsAllDigits(const std::string& text) noexcept
{
    // An empty text is not a number here, which lets IncrementToken read text[0] right after this
    // test.
    return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

namespace
{

// Compares two digit runs as numbers of any length (007 equals 7).
int CompareDigitRuns(const std::string& a, const std::string& b)
{
    // Leading zeros are skipped. For a run of zeros only, find_first_not_of gives npos, and min
    // turns that into the size, so such a run has length 0 and is the smallest.
    const size_t za = std::min(a.find_first_not_of('0'), a.size());
    const size_t zb = std::min(b.find_first_not_of('0'), b.size());
    const size_t la = a.size() - za, lb = b.size() - zb;
    // Without leading zeros the longer run is the larger number: 10 beats 9. Equal lengths can be
    // compared as text, so no run is too long to convert.
    if (la != lb)
        return la < lb ? -1 : 1;
    const int c = a.compare(za, la, b, zb, lb);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CompareCodes(const std::string& a, const std::string& b)
{
    // byte codes, unsigned
    const int c = a.compare(b);
    // compare promises only a sign, so the result is brought to -1, 0 or 1.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string UpperAscii(std::string s)
{
    for (char& c : s)
        if (IsLower(c))
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Text that does not convert to a 32-bit integer counts as 0.
int32_t IntOrZero(const std::string& text)
{
    int32_t v = 0;
    return TryStrToInt(text, v) ? v : 0;
}

int CompareInts(int32_t a, int32_t b)
{
    // Compared rather than subtracted, since the difference of two 32-bit values can overflow.
    return a < b ? -1 : (a > b ? 1 : 0);
}

// The decimal digits of a digit run plus one, of any length.
std::string IncrementDigits(std::string digits)
{
    // Carries from the right: 199 becomes 200. When all digits were 9 the loop runs out and a 1
    // goes in front, so 999 becomes 1000.
    int i = static_cast<int>(digits.size()) - 1;
    for (; i >= 0; --i)
    {
        if (digits[static_cast<size_t>(i)] < '9')
        {
            ++digits[static_cast<size_t>(i)];
            return digits;
        }
        digits[static_cast<size_t>(i)] = '0';
    }
    return "1" + digits;
}

// The odometer shared by IncrementText and IncrementToken.
std::string Odometer(std::string s)
{
    if (s.empty())
        return s;
    // Works from the last character to the left, each one wrapping within its own class: "az9"
    // becomes "ba0". The first character that can step up ends the walk, and so does one that is
    // neither letter nor digit.
    for (int i = static_cast<int>(s.size()) - 1; i >= 0; --i)
    {
        char& c = s[static_cast<size_t>(i)];
        char last;
        if (IsDigit(c))
            last = '9';
        else if (IsLower(c))
            last = 'z';
        else if (IsUpper(c))
            last = 'Z';
        else
            return s; // the carry stops here
        if (c != last)
        {
            ++c;
            return s;
        }
        c = FirstOfClass(c);
    }
    // Every position wrapped, so the text grows by one character of the first one's class: "zz"
    // becomes "aaa" and "Z9" becomes "AA0". Digits are treated the same way, so "99" becomes
    // "000".
    return std::string(1, FirstOfClass(s[0])) + s;
}

} // namespace

// --- comparison and keys -------------------------------------------------------------

int CompareNatural(const std::string& a0, const std::string& b0)
{
    const std::string a = UpperAscii(a0), b = UpperAscii(b0);
    size_t i = 0, j = 0;
    for (;;)
    {
        // Equal characters are passed over, but not digits, because a digit run must be compared
        // whole. Passing the shared 1 of "a101" and "a11" would leave 01 against 1, which count as
        // equal.
        while (i < a.size() && j < b.size() && a[i] == b[j] && !IsDigit(a[i]))
            ++i, ++j;
        // The text that ends first is the smaller. Both ending together gives 0, also for texts
        // that differ only in case or leading zeros, such as "a07" and "A7".
        if (i == a.size() && j == b.size())
            return 0;
        if (i == a.size())
            return -1;
        if (j == b.size())
            return 1;
        // At least one side is not a digit, and the loop above stopped, so the two characters
        // differ and a plain byte comparison decides.
        if (!(IsDigit(a[i]) && IsDigit(b[j])))
            return static_cast<unsigned char>(a[i]) > static_cast<unsigned char>(b[j]) ? 1 : -1;
        const size_t si = i, sj = j;
        while (i < a.size() && IsDigit(a[i]))
            ++i;
        while (j < b.size() && IsDigit(b[j]))
            ++j;
        // Equal numbers do not end the comparison; the loop goes on behind both runs, which may
        // differ in length.
        const int c = CompareDigitRuns(a.substr(si, i - si), b.substr(sj, j - sj));
        if (c != 0)
            return c;
    }
}

std::string NumberSortKey(const std::string& text)
{
    std::string s = text;
    char marker = '0';
    // A two-character text ending in 'r' is keyed by its first character, with the marker '1' at
    // the end: "5r" gives "zzz51", next to "zzz50" for "5".
    if (text.size() == 2 && text[1] == 'r')
    {
        s = text.substr(0, 1);
        marker = '1';
    }
    std::string key;
    // Integers are filled with 'z' on the left and other texts with blanks, to at least four
    // characters: "12" gives "zz120" and "A" gives "   A0". The size test keeps the unsigned
    // subtraction from wrapping for longer texts, which are taken whole.
    if (IsIntegerTextInRange(s, -2147483647, 2147483647))
        key = std::string(s.size() < 4 ? 4 - s.size() : 0, 'z') + s;
    else if (s.find_first_not_of(' ') != std::string::npos)
        key = std::string(s.size() < 4 ? 4 - s.size() : 0, ' ') + s;
    else
        key = "    ";
    return key + marker;
}

double TextToSortNumber(const std::string& text)
{
    // A plain number needs no building and is converted directly.
    if (IsAllDigits(text))
    {
        double v = 0;
        return TryStrToFloat(text, v) ? v : 0;
    }
    const TTokenizedString tokens(text);
    std::string number;
    bool comma = false;
    bool digitsSeen = false;
    // Puts in the decimal comma once; later calls add nothing, so all further tokens become
    // decimal places.
    auto addComma = [&](const char* what)
    {
        if (!comma)
        {
            number += what;
            comma = true;
        }
    };
    for (int k = 0; k < tokens.Count(); ++k)
    {
        const TSubString& t = tokens.Items(k);
        switch (t.Kind())
        {
        case tkDigits:
            // The first digit run is appended as it stands. Later runs lose their leading zeros
            // and are filled to at least three places, so "12-5" builds "12,005" and "12-50"
            // builds "12,050", which keeps 5 below 50.
            if (!digitsSeen)
                number += t.Text();
            else
            {
                addComma(",");
                std::string digits =
                    t.Text().substr(std::min(t.Text().find_first_not_of('0'), t.Text().size()));
                number += std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
            }
            digitsSeen = true;
            break;
        case tkLetters:
            // Each letter is written as its character code. Behind a number the first one also
            // brings the comma and a zero: "12b" builds "12,098", as b has the code 98.
            for (char c : t.Text())
            {
                if (!number.empty())
                    addComma(",0");
                number += std::to_string(static_cast<unsigned char>(c));
            }
            break;
        default:
            // A separator or other character brings the comma only between parts; at the start or
            // the end of the text it adds nothing.
            if (!number.empty() && k != tokens.Count() - 1)
                addComma(",");
            break;
        }
    }
    // The number text is built with a decimal comma but read with the user's
    // decimal separator: under a decimal point a number text with a comma
    // does not convert, and the name sorts as 0.
    double v = 0;
    return TryStrToFloat(number, v) ? v : 0;
}

int CompareTokens(const std::string& x, const std::string& y, bool numeric)
{
    // Numeric tokens compare as 32-bit integers; a longer digit run counts as 0.
    const int c = numeric ? CompareInts(IntOrZero(x), IntOrZero(y)) : CompareCodes(x, y);
    // The sign is turned round, so the smaller token gives 1: "2" against "10" as numbers returns
    // 1. CompareTokenized returns this result unchanged.
    return -c;
}

int CompareTokenized(const std::string& a, const std::string& b, bool countFirst)
{
    const TutlStringTokenizer ta(a), tb(b);
    // Fewer tokens give 1, the same reversed direction as CompareTokens.
    if (countFirst && ta.Count() != tb.Count())
        return ta.Count() < tb.Count() ? 1 : -1;
    const int n = std::min(ta.Count(), tb.Count());
    for (int i = 0; i < n; ++i)
    {
        // Two tokens compare as numbers only when both are digit runs; a digit run against letters
        // compares by character code.
        const int c = CompareTokens(ta.Token(i), tb.Token(i), ta.IsNumeric(i) && tb.IsNumeric(i));
        if (c != 0)
            return c;
    }
    // Tokens beyond the shorter list do not count: without countFirst, "a1" and "a1b" compare as
    // equal.
    return 0;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // compare limits the length to what the text has, so a text shorter than the prefix is simply
    // unequal. An empty prefix always matches.
    return text.compare(0, prefix.size(), prefix) == 0;
}

// --- counters ------------------------------------------------------------------------

std::string IntToStrZeroPadded(int64_t n, int width)
{
    std::string s = std::to_string(n);
    // The width is a minimum: a longer number is not cut, and a width of 0 or less adds nothing.
    if (width > 0 && static_cast<int>(s.size()) < width)
        s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    return s;
}

void FindFirstNumber(const std::string& text, int& start, int& end, std::string& digits)
{
    // For "ab12c" this ends with start 3, end 4 and digits "12".
    const size_t b = std::find_if(text.begin(), text.end(), IsDigit) - text.begin();
    if (b == text.size())
    {
        // Without a digit both positions lie one past the end, a range at which ReplaceRange would
        // append.
        start = end = static_cast<int>(text.size()) + 1;
        digits.clear();
        return;
    }
    size_t e = b;
    while (e < text.size() && IsDigit(text[e]))
        ++e;
    start = static_cast<int>(b) + 1;
    end = static_cast<int>(e);
    digits = text.substr(b, e - b);
}

void FindLastNumber(const std::string& text, int& start, int& end, std::string& digits)
{
    // Signed, so that the search can run below 0 when no digit is found.
    int e = static_cast<int>(text.size()) - 1;
    while (e >= 0 && !IsDigit(text[static_cast<size_t>(e)]))
        --e;
    if (e < 0)
    {
        start = end = 0;
        digits.clear();
        return;
    }
    // Walks left from the last digit to the start of its run: "a1b23" gives start 4, end 5 and
    // digits "23".
    int b = e;
    while (b > 0 && IsDigit(text[static_cast<size_t>(b - 1)]))
        --b;
    start = b + 1;
    end = e + 1;
    digits = text.substr(static_cast<size_t>(b), static_cast<size_t>(e - b + 1));
}

std::string ReplaceRange(const std::string& text, const std::string& replacement, int start, int end)
{
    const size_t n = text.size();
    // Turns the 1-based range into the count of characters kept in front and the offset where the
    // rest begins. For "ab12c" with 3 and 4 these are 2 and 4, so "13" gives "ab13c". Positions
    // outside the text are clamped to it.
    const size_t before = static_cast<size_t>(std::clamp(start - 1, 0, static_cast<int>(n)));
    const size_t after = static_cast<size_t>(std::clamp(end, 0, static_cast<int>(n)));
    // The max covers an end before the start: the replacement is then inserted at start, and no
    // character is written twice.
    return text.substr(0, before) + replacement + text.substr(std::max(after, before));
}

std::string IncrementNumber(const std::string& text, bool& changed, int width, bool fromRight)
{
    int start = 0, end = 0;
    std::string digits;
    if (fromRight)
        FindLastNumber(text, start, end, digits);
    else
        FindFirstNumber(text, start, end, digits);
    // Empty digits are how both finders report that there is no number; the text then goes back as
    // it came.
    changed = !digits.empty();
    if (!changed)
        return text;
    // Counted in 64 bits, so that 2147483647 goes on to 2147483648.
    const int64_t value = static_cast<int64_t>(IntOrZero(digits)) + 1;
    // The old run is replaced whole, so its leading zeros survive only through width: "img009"
    // gives "img010" with width 3 but "img10" with width 0.
    return ReplaceRange(text, IntToStrZeroPadded(value, width), start, end);
}

std::string IncrementText(const std::string& text)
{
    return Odometer(text);
}

std::string IncrementAfterFirstBlank(const std::string& text)
{
    const size_t p = text.find(' ');
    if (p == std::string::npos)
        return text + " " + IncrementText("");
    // All blanks of the first gap are passed and a single one is written back. Everything behind
    // the gap is incremented as one text, so "A  b c" becomes "A b d".
    size_t r = p;
    while (r < text.size() && text[r] == ' ')
        ++r;
    return text.substr(0, p) + " " + IncrementText(text.substr(r));
}

std::string IncrementToken(const std::string& text)
{
    // A number without a leading zero is counted as a number, since the odometer would turn "99"
    // into "000" instead of "100". With a leading zero the odometer always has room for the carry
    // and the width is kept: "099" becomes "100".
    if (IsAllDigits(text) && text[0] != '0')
        return IncrementDigits(text);
    return Odometer(text);
}

// --- TSubString ------------------------------------------------------------------------

int TSubString::Compare(const TSubString& other, bool shorterFirst) const
{
    // as 32-bit integers: a longer digit run counts as 0
    if (fKind == tkDigits && other.fKind == tkDigits)
        return CompareInts(IntOrZero(fText), IntOrZero(other.fText));
    // With shorterFirst the length goes before the characters, so "b" comes before "aa". Reached
    // unless both tokens are digit runs.
    if (shorterFirst && fText.size() != other.fText.size())
        return fText.size() < other.fText.size() ? -1 : 1;
    return CompareCodes(fText, other.fText);
}

int32_t TSubString::ToInt() const
{
    int32_t v = -1;
    // A digit run has no sign, so -1 cannot be mistaken for a token's value. It also stands for a
    // run that does not fit 32 bits.
    if (fKind != tkDigits || !TryStrToInt(fText, v))
        return -1;
    return v;
}

void TSubString::Increment()
{
    // The text can grow by a character, but a digit run stays digits and a letter run stays
    // letters, so the kind needs no update.
    fText = IncrementToken(fText);
}

// Lower is closer: 0 for the same kind and length, 1 for the kind alone, 2 for the length alone, 3
// for neither. FindMatch compares these numbers with its limit, so their order matters. The
// characters themselves are not compared.
int TSubString::MatchKind(const TSubString& other) const
{
    const bool sameKind = fKind == other.fKind;
    const bool sameLength = fText.size() == other.fText.size();
    if (sameKind)
        return sameLength ? 0 : 1;
    return sameLength ? 2 : 3;
}

char TSubString::CharAt(int position) const
{
    // Positions start at 1; one outside the text gives a null character rather than an error.
    if (position < 1 || position > Length())
        return '\0';
    return fText[static_cast<size_t>(position - 1)];
}

// --- TTokenizedString -------------------------------------------------------------------

TTokenizedString::TTokenizedString(const std::string& text)
{
    Tokenize(text);
}

void TTokenizedString::Tokenize(const std::string& text)
{
    fTokens.clear();
    size_t i = 0;
    while (i < text.size())
    {
        const TTokenKind kind = CharClass(text[i]);
        size_t j = i + 1;
        // Characters of kind tkOther are not gathered into runs: "A#%1" gives the four tokens A,
        // #, % and 1.
        if (kind != tkOther)
            while (j < text.size() && CharClass(text[j]) == kind)
                ++j;
        fTokens.push_back(std::make_unique<TSubString>(text.substr(i, j - i), kind, this));
        i = j;
    }
}

TSubString& TTokenizedString::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return *fTokens[static_cast<size_t>(index)];
}

std::string TTokenizedString::ToText() const
{
    // Tokenize drops no character, so joining the tokens gives back the text as long as they have
    // not been changed or deleted.
    std::string s;
    for (const auto& t : fTokens)
        s += t->Text();
    return s;
}

void TTokenizedString::DeleteRange(int first, int last)
{
    // Both ends are inclusive and cut to the existing tokens. On an empty list last becomes -1, so
    // the test below returns before anything is erased.
    first = std::max(first, 0);
    last = std::min(last, Count() - 1);
    if (first > last)
        return;
    fTokens.erase(fTokens.begin() + first, fTokens.begin() + last + 1);
}

bool TTokenizedString::FindMatch(const TTokenizedString& other, int& ownIndex, int limit,
                                 int& otherIndex) const
{
    ownIndex = otherIndex = -1;
    if (IsEmpty() || other.IsEmpty())
        return false;
    bool found = false;
    int bestKind = 0;
    int bestLength = 0;
    auto consider = [&](int i, int j)
    {
        const TSubString& a = *fTokens[static_cast<size_t>(i)];
        const TSubString& b = *other.fTokens[static_cast<size_t>(j)];
        const int kind = a.MatchKind(b);
        if (kind > limit)
            return;
        const int length = std::min(a.Length(), b.Length());
        // A closer kind wins first, then the longer shared length. Both tests are strict, so of
        // equal candidates the first one found stays.
        if (!found || kind < bestKind || (kind == bestKind && length > bestLength))
        {
            found = true;
            bestKind = kind;
            bestLength = length;
            ownIndex = i;
            otherIndex = j;
        }
    };
    // The first own token is paired only with the other's first token.
    consider(0, 0);
    for (int i = 1; i < Count(); ++i)
        for (int j = 0; j < other.Count(); ++j)
            consider(i, j);
    return found;
}

int TTokenizedString::FindPatternToken(const std::string& pattern, int limit) const
{
    // The pattern gives only kinds and lengths: "00" with limit 0 finds the token 12 in "Part 12b"
    // and returns 2.
    const TTokenizedString p(pattern);
    int own = -1, other = -1;
    return FindMatch(p, own, limit, other) ? own : -1;
}

// --- TutlStringTokenizer -----------------------------------------------------------------

TutlStringTokenizer::TutlStringTokenizer(const std::string& text)
{
    Tokenize(text);
}

void TutlStringTokenizer::Tokenize(const std::string& text)
{
    fTokens.clear();
    fNumeric.Clear();
    size_t i = 0;
    while (i < text.size())
    {
        const char c = text[i];
        // Everything but ASCII letters and digits only separates tokens and is dropped, so the
        // text cannot be rebuilt from them: "A-12b" gives A, 12 and b.
        if (!IsDigit(c) && !IsLetter(c))
        {
            ++i;
            continue;
        }
        const bool digits = IsDigit(c);
        size_t j = i + 1;
        while (j < text.size() && (digits ? IsDigit(text[j]) : IsLetter(text[j])))
            ++j;
        fTokens.push_back(text.substr(i, j - i));
        // Added in step with fTokens, so the flag at an index tells whether the token there is a
        // digit run. This is also why both lists are cleared together at the start.
        fNumeric.Add(digits);
        i = j;
    }
}

} // namespace sy
