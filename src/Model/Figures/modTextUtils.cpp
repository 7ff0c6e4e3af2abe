/*
 * Breaks text into words, wraps them to a width and places the resulting lines as text objects.
 * WrapText parses the text, lets a line grow word by word while MeasureText finds it narrow
 * enough, and has SplitWord cut words that are too wide even alone. BuildTexts then stacks lines,
 * whether wrapped here or supplied by the caller. Both steps read the format fields of the shared
 * instance: Crayon and TextHeight decide the widths, and building also uses the alignments and
 * LineSpacing. A wrap and its build therefore need the same format in force.
 */
#include "Model/Figures/modTextUtils.h"

#include "Geometry2D/geoTransform2D.h"
#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"
#include "v2d/v2dMeasuring.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dObjects.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace sy
{

namespace
{
TSingletonSlot<TmodTextUtils>& TextUtilsSlot()
{
    static TSingletonSlot<TmodTextUtils> slot;
    return slot;
}

// Characters after which a word ends without a blank.
constexpr std::string_view kSeparators = "-.;,~_:+=()";

bool IsSeparator(char c)
{
    return kSeparators.find(c) != std::string_view::npos;
}

// The height every built or measured text gets, for all three variants.
std::unique_ptr<Tv2dVectorFontHeight> MakeHeight(double height)
{
    auto h = std::make_unique<Tv2dVectorFontHeight>();
    h->SetHeights(height, height, height);
    return h;
}
} // namespace

// ---------------------------------------------------------------- words

const TmodTextWord* TmodTextWordList::GetWord(int index) const noexcept
{
    // An index out of range gives null, which is why First and Last work on an empty list: Last
    // then asks for -1. The pointer goes into the vector and does not survive Add, Clear or Parse.
    return index >= 0 && index < Count() ? &fWords[size_t(index)] : nullptr;
}

// Each delimiter closes the current word, even an empty one, so two blanks in a row survive as an
// extra empty word. "Mauer|werk gut" becomes "Mauer" with Hyphen, "werk" with Space and "gut" with
// Space. A separator stays in its word: "a-b" gives "a-" and "b", joined again without a blank.
void TmodTextWordList::Parse(const std::string& text)
{
    Clear();
    TmodTextWord current;
    auto add = [&](bool hyphen, bool space)
    {
        current.Hyphen = hyphen;
        current.Space = space;
        fWords.push_back(std::move(current));
        // A moved-from string has unspecified content, so the next word starts from a fresh
        // object.
        current = TmodTextWord();
    };
    for (char c : text)
    {
        if (c == '|')
            add(true, false);
        else if (IsSeparator(c))
        {
            current.Text += c;
            add(false, false);
        }
        else if (c == ' ')
            add(false, true);
        else if (c == '\r')
        {
            // The carriage return stays in the word as the mark that HasLineBreak looks for; Join
            // removes it from the finished line.
            current.Text += c;
            add(false, true);
        }
        else
            current.Text += c;
    }
    if (!current.Text.empty())
        add(false, true);
}

// Blanks are put between words only, so Space on the last word adds nothing. Hyphen counts only on
// the last word: "Mauer" and "werk" together give "Mauerwerk", "Mauer" alone gives "Mauer-".
std::string TmodTextWordList::Join() const
{
    if (IsEmpty())
        return std::string();
    std::string s = fWords.front().Text;
    for (size_t i = 1; i < fWords.size(); ++i)
    {
        if (fWords[i - 1].Space)
            s += ' ';
        s += fWords[i].Text;
    }
    if (fWords.back().Hyphen)
        s += '-';
    s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n'; }), s.end());
    return s;
}

// ---------------------------------------------------------------- utilities

TmodTextUtils::~TmodTextUtils()
{
    // The shared instance may be destroyed only by way of ReleaseInstance; other objects of the
    // class are not restricted.
    SY_ASSERT_NOTHROW(TextUtilsSlot().Get() != this || TextUtilsSlot().Releasing(),
                      "TmodTextUtils is singleton");
}

// Creates the object on first use, and again if it is called after a release.
TmodTextUtils& TmodTextUtils::Instance()
{
    if (!TextUtilsSlot())
        TextUtilsSlot().Set(std::make_unique<TmodTextUtils>());
    return *TextUtilsSlot().Get();
}

bool TmodTextUtils::Exists() noexcept
{
    return static_cast<bool>(TextUtilsSlot());
}

void TmodTextUtils::ReleaseInstance()
{
    TextUtilsSlot().Release();
}

void TmodTextUtils::Setup(uint8_t horzAlign, uint8_t vertAlign, const std::string& crayon, double lineSpacing,
                          double textHeight)
{
    HorzAlign = horzAlign;
    VertAlign = vertAlign;
    Crayon = crayon;
    LineSpacing = lineSpacing;
    TextHeight = textHeight;
}

void TmodTextUtils::SetFormat(int horizontal, int vertical, const std::string& textCrayon,
                              double lineDistance, double textHeight)
{
    // The alignments are narrowed to eight bits, so a value outside 0 to 255 wraps around: 256
    // arrives as 0 and puts the last line at the anchor.
    Setup(static_cast<uint8_t>(horizontal), static_cast<uint8_t>(vertical), textCrayon, lineDistance,
          textHeight);
}

// Creates a measuring canvas on every call, and wrapping calls this for every word and, within a
// split, for every character tried. Being virtual, it lets a derived class change the wrap by
// supplying other widths.
double TmodTextUtils::MeasureText(const std::string& text)
{
    std::unique_ptr<Tv2dMeasuringCanvas> measuring = CreateMeasuringCanvas(2000);
    Tv2dNewText t(false);
    t.SetText(text, 0, 0, 0, 1);
    if (!Crayon.empty())
        t.SetCrayon(Crayon);
    t.SetFontHeight(MakeHeight(TextHeight));
    const double width = t.GetTextWidth(&measuring->Canvas());
    // a height read from a damaged file must not make every text fit
    return std::isfinite(width) ? width : 0.0;
}

// Collects characters until the head reaches maxWidth or the word runs out, with i always one more
// than the number collected. If "abc" is the first part of "abcd" that is too wide, i is 4 and n
// is 2: head becomes "ab" and word "cd".
void TmodTextUtils::SplitWord(std::string& word, std::string& head, double maxWidth)
{
    std::string collected;
    size_t i = 1;
    while (MeasureText(collected) < maxWidth && word.size() > i)
    {
        collected += word[i - 1];
        ++i;
    }
    // the last collected character goes back: it made the head too wide, or
    // it is the one the word keeps
    const size_t n = i >= 2 ? i - 2 : 0;
    head = collected.substr(0, n);
    word.erase(0, n);
}

bool TmodTextUtils::HasLineBreak(const TmodTextWordList& words)
{
    for (int i = 0; i < words.Count(); ++i)
        if (words.GetWord(i)->Text.find('\r') != std::string::npos)
            return true;
    return false;
}

std::vector<std::string> TmodTextUtils::WrapText(const std::string& text, double width)
{
    std::vector<std::string> lines;
    TmodTextWordList words, line, candidate;
    words.Parse(text);
    // Room for one blank is held back, so lines come out narrower than the full width by at least
    // that much.
    const double available = width - MeasureText(" ");
    for (int k = 0; k < words.Count(); ++k)
    {
        const TmodTextWord& w = *words.GetWord(k);
        // At the top of each pass candidate and line hold the same words. The candidate is
        // measured as joined text, so a hyphen that would end the line counts towards its width.
        candidate.Add(w);
        // a candidate exactly as wide as the room does not fit; a word with a
        // carriage return always ends its line
        if (MeasureText(candidate.Join()) < available && !HasLineBreak(line))
        {
            line.Add(w);
            continue;
        }
        if (!line.IsEmpty())
            lines.push_back(line.Join());
        candidate.Clear();
        line.Clear();
        TmodTextWord rest = w;
        // Each head cut off becomes a line of its own and the remainder opens the next line, still
        // with the word's Hyphen and Space. An empty head leaves the word unchanged, so without
        // the break this loop would never end.
        while (MeasureText(rest.Text) > available)
        {
            std::string head;
            SplitWord(rest.Text, head, available);
            if (head.empty())
                break;
            lines.push_back(head);
        }
        candidate.Add(rest);
        line.Add(rest);
    }
    // The last line is still pending after the loop. A text without words leaves the candidate
    // empty and yields no lines.
    if (!candidate.IsEmpty())
        lines.push_back(candidate.Join());
    return lines;
}

std::unique_ptr<Tv2dList> TmodTextUtils::BuildTexts(const std::vector<std::string>& lines,
                                                    const TgeoTransform2D& transform, double yDirection)
{
    auto list = std::make_unique<Tv2dList>();
    const std::unique_ptr<Tv2dVectorFontHeight> height = MakeHeight(TextHeight);
    // Only the sign of yDirection sets the stacking direction, and zero counts as positive; its
    // size does not stretch the line distance.
    const double d = yDirection >= 0 ? 1.0 : -1.0;
    const double step = TextHeight + LineSpacing;
    const int n = static_cast<int>(lines.size());
    auto make = [&](int i, double y, uint8_t vertAlign)
    {
        std::string s = lines[size_t(i)];
        // Parse has already consumed the marks in wrapped lines, but lines passed in directly can
        // still contain them.
        s.erase(std::remove(s.begin(), s.end(), '|'), s.end());
        auto text = std::make_unique<Tv2dNewText>(true);
        text->SetLevel(80);
        text->SetText(s, 0, y, 0, yDirection);
        if (!Crayon.empty())
            text->SetCrayon(Crayon);
        // Every text gets its own copy, so the one height object serves the whole list.
        text->SetFontHeight(height->Clone());
        text->SetHorzAlign(HorzAlign);
        text->SetVertAlign(vertAlign);
        // The offsets are local, with the anchor at y = 0; the transform then moves the text to
        // its final place.
        text->Transform(transform);
        list->Add(std::move(text));
    };
    // With three lines, a step of 4 and d = 1, alignment 3 puts them at 0, -4 and -8, alignment 0
    // at 8, 4 and 0, and the rest at 4, 0 and -4. Alignment 0 runs backwards, so its last line
    // comes first in the list.
    if (VertAlign == 3)
        for (int i = 0; i < n; ++i)
            make(i, -i * d * step, 3);
    else if (VertAlign == 0)
        for (int i = n - 1; i >= 0; --i)
            make(i, (n - 1 - i) * d * step, 0);
    else
        for (int i = 0; i < n; ++i)
            make(i, (n - 1) * step * d / 2 - i * d * step, 2);
    return list;
}

// ---------------------------------------------------------------- start

void RegisterTextUtils()
{
    v2dSetTextLayout(&TmodTextUtils::Instance());
}

void UnregisterTextUtils()
{
    // The engine was given a plain address, which would dangle if the instance were destroyed
    // first.
    v2dSetTextLayout(nullptr);
    TmodTextUtils::ReleaseInstance();
}

} // namespace sy
