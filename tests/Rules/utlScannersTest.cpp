/*
 * Feeds short texts through the scanner and compares the tokens with expected pairs of kind and
 * text. The kinds appear as plain numbers: 1 is a listed word, 2 a number with fraction or
 * exponent, 3 an integer, 4 a separator, 5 another word and 6 a symbol. Most tests take
 * BaseSyntax, change a few settings and let Scan collect tokens until the kind is None; others
 * step a TScan by hand to look at conversions, lookahead or the state at the end of the input.
 */
#include "Utils/Rules/utlScanners.h"
#include "Utils/utlFormatSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace sy;

namespace
{

using TTokens = std::vector<std::pair<int, std::string>>;

// Letters, digits, '.' as decimal point, 'e'/'E' exponents, blanks, and the
// separators ',' ';' '(' ')' '$' '#'; no listed words.
TutlScannerSyntax BaseSyntax()
{
    // '-' is in none of these sets, so each test decides whether it starts a number, separates or
    // belongs to words.
    TutlScannerSyntax s;
    utlAddCharRange(s.DigitChars, '0', '9');
    s.DecimalPointChars = utlCharSet(".");
    s.ExponentChars = utlCharSet("eE");
    s.BlankChars = utlCharSet(" \t\r\n");
    s.SeparatorChars = utlCharSet(",;()$#");
    return s;
}

// Scanner over a text; the source lives as long as the fixture object.
struct TScan
{
    TutlStringCharSource Source;
    TutlScanner Scanner;
    TScan(const TutlScannerSyntax& syntax, const std::string& text) : Source(text)
    {
        Scanner.Syntax = syntax;
        // The scanner points into this same object, so a TScan has to stay where it was made; a
        // copy would still read from the first one's source.
        Scanner.Source = &Source;
    }
    TTokens All()
    {
        TTokens out;
        // The limit ends the test with a wrong result, not a hang, should the scanner never report
        // None.
        for (int guard = 0; guard < 1000; ++guard)
        {
            ScannerNextToken(Scanner);
            if (Scanner.Kind == TutlTokenKind::None)
                break;
            out.emplace_back(Scanner.Kind, Scanner.Token);
        }
        return out;
    }
};

TTokens Scan(const TutlScannerSyntax& syntax, const std::string& text)
{
    return TScan(syntax, text).All();
}

} // namespace

TEST(CharBuffer, QueueOperations)
{
    TutlCharBuffer b;
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(b.First(), '\0');
    // An empty buffer answers '\0' instead of failing, so only IsEmpty or Count tells it from a
    // stored '\0'.
    EXPECT_EQ(b.Pop(), '\0');
    b.Push('a');
    b.Push('b');
    b.Push('c');
    EXPECT_EQ(b.Count(), 3);
    EXPECT_EQ(b.First(), 'a');
    EXPECT_EQ(b.Pop(), 'a');
    EXPECT_EQ(b.Text(), "bc");

    TutlCharBuffer other;
    other.Push('x');
    other.Push('y');
    b.Prepend(other);
    EXPECT_EQ(b.Text(), "xybc");
    EXPECT_EQ(other.Text(), "xy"); // prepend leaves the other buffer as it was
    b.AppendFrom(other);
    EXPECT_EQ(b.Text(), "xybcxy");
    EXPECT_TRUE(other.IsEmpty()); // append moves the characters
    b.Drop(4);
    EXPECT_EQ(b.Text(), "xy");
    // Dropping more than the buffer holds just empties it.
    b.Drop(10);
    EXPECT_EQ(b.Count(), 0);
}

TEST(Scanner, SatRecordTokens)
{
    TutlScannerSyntax s = BaseSyntax();
    s.MinusStartsNumber = true;
    const TTokens expected = {{4, "$"}, {3, "-1"}, {4, "$"}, {3, "3"}, {2, "1.5"}, {5, "forward"}, {4, "#"}};
    EXPECT_EQ(Scan(s, "$ -1 $ 3 1.5 forward #"), expected);
    // Separators need no blanks around them: "$-1" splits into the same "$" and "-1" as the spaced
    // text.
    EXPECT_EQ(Scan(s, "$-1 $3 1.5 forward #"), expected);
}

TEST(Scanner, Numbers)
{
    struct TCase
    {
        const char* Text;
        bool MinusIsSeparator;
        const char* DecimalPoints;
        TTokens Expected;
    };
    // A number cut off by the end of the input is completed, so "1." gives "1.0" and "1e" gives
    // "1e0", while "1. " stays "1." because a blank ended it. Decimal commas and 'E' come back as
    // '.' and 'e'. In "1,5" the comma is also a separator, but inside a number the decimal point
    // wins. A lone "-" is kind 4 if listed as a separator, otherwise kind 3.
    const TCase cases[] = {
        {"12", false, ".", {{3, "12"}}},
        {"1.", false, ".", {{2, "1.0"}}},
        {"1. ", false, ".", {{2, "1."}}},
        {"1e", false, ".", {{2, "1e0"}}},
        {"1,5", false, ",", {{2, "1.5"}}},
        {"2.5E-3;", false, ".", {{2, "2.5e-3"}, {4, ";"}}},
        {"7e2 ", false, ".", {{2, "7e2"}}},
        {"1.5-3 ", false, ".", {{2, "1.5-3"}}}, // returned as read; it does not convert
        {"-", true, ".", {{4, "-"}}},
        {"-", false, ".", {{3, "-"}}},
        {"-42)", false, ".", {{3, "-42"}, {4, ")"}}},
    };
    for (const TCase& c : cases)
    {
        TutlScannerSyntax s = BaseSyntax();
        s.MinusStartsNumber = true;
        s.DecimalPointChars = utlCharSet(c.DecimalPoints);
        if (c.MinusIsSeparator)
            s.SeparatorChars.set('-');
        EXPECT_EQ(Scan(s, c.Text), c.Expected) << c.Text;
    }
}

TEST(Scanner, ConversionsUseFullStopWhateverTheFormatSettings)
{
    TFormatSettingsScope german(TFormatSettings::German()); // decimal comma
    TutlScannerSyntax s = BaseSyntax();
    s.MinusStartsNumber = true;
    struct TCase
    {
        const char* Text;
        bool FloatOk;
        double Float;
        bool IntOk;
        int32_t Int;
    };
    const TCase cases[] = {
        {"1.5 ", true, 1.5, false, 0},
        {"12 ", true, 12, true, 12},
        {"12", true, 12, true, 12}, // an integer at the end of the input converts too
        {"1.", true, 1.0, false, 0},
        {"-7 ", true, -7, true, -7},
        {"2.5e-3 ", true, 0.0025, false, 0},
        {"- ", false, 0, false, 0},
        {"1.5-3 ", false, 0, false, 0},
        {"99999999999 ", true, 99999999999.0, false, 0}, // beyond 32 bits
        {"1e999 ", false, 0, false, 0},
        {"abc ", false, 0, false, 0},
    };
    for (const TCase& c : cases)
    {
        TScan scan(s, c.Text);
        ScannerNextToken(scan.Scanner);
        // -1 is no expected result of a float case, so it shows whether a failed conversion wrote
        // to the variable.
        double f = -1;
        int32_t i = -1;
        EXPECT_EQ(ScannerGetFloat(scan.Scanner, f), c.FloatOk) << c.Text;
        if (c.FloatOk)
        {
            EXPECT_DOUBLE_EQ(f, c.Float) << c.Text;
        }
        else
        {
            EXPECT_EQ(f, -1) << "value untouched on failure: " << c.Text;
        }
        EXPECT_EQ(ScannerGetInteger(scan.Scanner, i), c.IntOk) << c.Text;
        if (c.IntOk)
        {
            EXPECT_EQ(i, c.Int) << c.Text;
        }
    }
}

TEST(Scanner, WordsAndMinus)
{
    TutlScannerSyntax s = BaseSyntax();
    s.MinusStartsNumber = true;
    // The default word rule takes digits as word characters.
    EXPECT_EQ(Scan(s, "abc-1"), (TTokens{{5, "abc-1"}}));
    EXPECT_EQ(Scan(s, "straight-curve $1"), (TTokens{{5, "straight-curve"}, {4, "$"}, {3, "1"}}));

    s.UseWordChars = true;
    utlAddCharRange(s.WordChars, 'a', 'z');
    s.WordChars.set('-');
    // '-' is a word character here, yet before a digit it ends the word and starts a number; in
    // "ab-cd" and "ab-" no digit follows, so it stays in the word.
    EXPECT_EQ(Scan(s, "abc-1"), (TTokens{{5, "abc"}, {3, "-1"}}));
    EXPECT_EQ(Scan(s, "ab-cd ab-"), (TTokens{{5, "ab-cd"}, {5, "ab-"}}));
    // An other character gives kind 5 with an empty token.
    EXPECT_EQ(Scan(s, "a%b"), (TTokens{{5, "a"}, {5, ""}, {5, "b"}}));
}

TEST(Scanner, ListedWordsAndSymbols)
{
    TutlScannerSyntax s = BaseSyntax();
    s.WordList = {"END", "ENDIF", "IF"};
    s.WordStartChars = utlCharSet("EI");
    s.WordEndChars = utlCharSet("DF");
    // The length of ENDIF, the longest listed word, just as the symbol lookahead of 2 is the
    // length of "<=".
    s.MaxWordLength = 5;
    s.SymbolList = {"<=", "<", "=="};
    s.SymbolLookahead = 2;
    s.SeparatorChars.set('<');

    struct TCase
    {
        const char* Text;
        TTokens Expected;
    };
    // The spelling tells how a word was found: "end" is recognised ahead and returned as listed,
    // "END", while "endif" is found by lookup after reading and keeps the spelling of the text.
    const TCase cases[] = {
        {"end", {{1, "END"}}},                 // listed at the end of the input
        {"END;", {{1, "END"}, {4, ";"}}},      //
        {"ENDX", {{5, "ENDX"}}},               // followed by a word character
        {"endif x", {{1, "endif"}, {5, "x"}}}, // END is the candidate and fails; the word read is looked up
        {"ifx", {{5, "ifx"}}},                 // its last character cannot end a listed word
        {"a<=b", {{5, "a"}, {6, "<="}, {5, "b"}}},
        {"<b", {{6, "<"}, {5, "b"}}}, // the symbol wins over the separator
        {"==", {{6, "=="}}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Scan(s, c.Text), c.Expected) << c.Text;
}

TEST(Scanner, ListedWordFoundByLookupAfterWordRead)
{
    TutlScannerSyntax s = BaseSyntax();
    s.WordList = {"IF"};
    s.WordStartChars = utlCharSet("I");
    s.WordEndChars = utlCharSet("F");
    s.MaxWordLength = 0; // too short to see the listed word ahead
    EXPECT_EQ(Scan(s, "x iF"), (TTokens{{5, "x"}, {1, "iF"}}));
    // The answer is the index in WordList, or -1 if the word is not listed.
    EXPECT_EQ(SyntaxLookupWord(s, "if"), 0);
    s.CaseSensitive = true;
    EXPECT_EQ(SyntaxLookupWord(s, "if"), -1);
}

TEST(Scanner, Comments)
{
    TutlScannerSyntax s = BaseSyntax();
    s.CommentStart = "/*";
    EXPECT_EQ(Scan(s, "a /* note */ b"), (TTokens{{5, "a"}, {5, "b"}}));
    // The token after a comment is read with its own class.
    EXPECT_EQ(Scan(s, "/* x */ 12 /**/;"), (TTokens{{3, "12"}, {4, ";"}}));
    // An unterminated comment runs to the end of the input.
    EXPECT_EQ(Scan(s, "a /* open"), (TTokens{{5, "a"}}));
}

TEST(Scanner, PeekNextAndReadAhead)
{
    TutlScannerSyntax s = BaseSyntax();
    TScan scan(s, "abc");
    TutlScanner& sc = scan.Scanner;
    EXPECT_EQ(ScannerCurrentChar(sc), 'a');
    EXPECT_EQ(ScannerPeekNext(sc), 'b'); // moves 'a' into the lookahead
    EXPECT_EQ(sc.Lookahead.Text(), "a");
    EXPECT_EQ(ScannerCurrentChar(sc), 'a');
    EXPECT_EQ(ScannerPeekNext(sc), 'b');
    // Asking for five characters yields the three there are and takes them out of the scanner,
    // which is then at its end. Prepending them to the lookahead makes them readable again.
    TutlCharBuffer ahead = ScannerReadAhead(sc, 5);
    EXPECT_EQ(ahead.Text(), "abc");
    EXPECT_TRUE(ScannerAtEnd(sc));
    EXPECT_EQ(ScannerPeekNext(sc), '\0');
    EXPECT_TRUE(ScannerAtEnd(sc)); // peeking at the end adds nothing
    sc.Lookahead.Prepend(ahead);
    EXPECT_EQ(ScannerPeekNext(sc), 'b');
    EXPECT_EQ(ScannerCurrentChar(sc), 'a');

    // A scanner without a source behaves like one at the end of its input.
    TutlScanner none;
    EXPECT_TRUE(ScannerAtEnd(none));
    EXPECT_EQ(ScannerCurrentChar(none), '\0');
    EXPECT_EQ(ScannerPeekNext(none), '\0');
    ScannerNextToken(none);
    EXPECT_EQ(none.Kind, TutlTokenKind::None);
}

TEST(Scanner, ClassifyChar)
{
    TutlScannerSyntax s = BaseSyntax();
    s.WordStartChars = utlCharSet("A");
    s.MinusStartsNumber = true;
    // The last argument decides whether listed words are considered: with false the same 'a' is an
    // ordinary word character. It matches the 'A' in the set only while case is ignored.
    EXPECT_EQ(SyntaxClassifyChar(s, 'a', true), TutlCharClass::ListedWord);
    EXPECT_EQ(SyntaxClassifyChar(s, 'a', false), TutlCharClass::Word);
    EXPECT_EQ(SyntaxClassifyChar(s, '-', true), TutlCharClass::Number);
    EXPECT_EQ(SyntaxClassifyChar(s, '7', true), TutlCharClass::Number);
    EXPECT_EQ(SyntaxClassifyChar(s, '#', true), TutlCharClass::Separator);
    EXPECT_EQ(SyntaxClassifyChar(s, ' ', true), TutlCharClass::Other);
    s.CaseSensitive = true;
    EXPECT_EQ(SyntaxClassifyChar(s, 'a', true), TutlCharClass::Word);
    // The custom test replaces the default word rule, so 'r' no longer counts as a word character.
    s.WordCharTest = [](char c, int, const TutlScannerSyntax&) { return c == 'q'; };
    EXPECT_EQ(SyntaxClassifyChar(s, 'q', false), TutlCharClass::Word);
    EXPECT_EQ(SyntaxClassifyChar(s, 'r', false), TutlCharClass::Other);
}

TEST(Scanner, TrailingBlanksGiveNoToken)
{
    TutlScannerSyntax s = BaseSyntax();
    TScan scan(s, "x   ");
    ScannerNextToken(scan.Scanner);
    EXPECT_EQ(scan.Scanner.Token, "x");
    // Only blanks are left, so this call must also clear the token, or "x" would still stand
    // there.
    ScannerNextToken(scan.Scanner);
    EXPECT_EQ(scan.Scanner.Kind, TutlTokenKind::None);
    EXPECT_EQ(scan.Scanner.Token, "");
}
