#pragma once
// Free text turned into drawable lines: a text is broken into words, the
// words are wrapped into lines that fit a width (every candidate line is
// measured with the real text layout, so that the wrap is the one the screen
// shows), and lines become one text display object each, stacked by text
// height plus line spacing and aligned around an anchor. Text boxes wrap and
// build, multi-line texts only build, and report-table cells do both
// through the drawing engine's text-layout service, which this class is.
//
// A "|" in a text is a break mark: never drawn, it lets a long word break
// there with a hyphen ("Mauer|werk" gives "Mauerwerk" or "Mauer-", "werk").

#include "v2d/v2dTextUtils.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TgeoTransform2D;
class Tv2dList;

class TmodTextWord
{
public:
    std::string Text;
    // ended at a break mark: a line that ends with it gets a "-"
    bool Hyphen = false;
    // a blank followed: joining puts one blank after it
    bool Space = false;
};

class TmodTextWordList
{
public:
    void Add(const TmodTextWord& word) { fWords.push_back(word); }
    void Clear() { fWords.clear(); }
    int Count() const noexcept { return static_cast<int>(fWords.size()); }
    bool IsEmpty() const noexcept { return fWords.empty(); }
    const TmodTextWord* GetWord(int index) const noexcept;
    const TmodTextWord* First() const noexcept { return GetWord(0); }
    const TmodTextWord* Last() const noexcept { return GetWord(Count() - 1); }

    // Replaces the words by those of the text.
    void Parse(const std::string& text);
    // The words as one line: blanks where they were, a final "-" after a
    // break mark, no line breaks.
    std::string Join() const;

private:
    std::vector<TmodTextWord> fWords;
};

class TmodTextUtils : public Iv2dTextLayout
{
public:
    TmodTextUtils() = default;
    ~TmodTextUtils() override;
    TmodTextUtils(const TmodTextUtils&) = delete;
    TmodTextUtils& operator=(const TmodTextUtils&) = delete;

    static TmodTextUtils& Instance();
    static bool Exists() noexcept;
    static void ReleaseInstance();

    // Every caller sets all five before it wraps or builds: they persist.
    void Setup(uint8_t horzAlign, uint8_t vertAlign, const std::string& crayon, double lineSpacing,
               double textHeight);
    // The text wrapped into lines that fit the width; empty for an empty text.
    std::vector<std::string> WrapText(const std::string& text, double width) override;
    // One pickable text (level 80) per line, break marks removed, stacked by
    // VertAlign: 3 the first line at the anchor and the others away from it,
    // 0 the last line at the anchor, others centred around it.
    std::unique_ptr<Tv2dList> BuildTexts(const std::vector<std::string>& lines,
                                         const TgeoTransform2D& transform, double yDirection) override;
    // The width of the text laid out in the crayon at TextHeight, in world
    // units, on a measuring canvas of 2000 pixels per unit.
    virtual double MeasureText(const std::string& text);
    // Moves the longest head of the word narrower than maxWidth to head
    // (the word keeps at least its last character); head stays empty when
    // even the first character is too wide.
    void SplitWord(std::string& word, std::string& head, double maxWidth);
    // Whether a word of the list holds a carriage return.
    static bool HasLineBreak(const TmodTextWordList& words);

    // Iv2dTextLayout
    void SetFormat(int horizontal, int vertical, const std::string& textCrayon, double lineDistance,
                   double textHeight) override;

    std::string Crayon;
    uint8_t HorzAlign = 1;
    uint8_t VertAlign = 2;
    double LineSpacing = 0;
    double TextHeight = 0;
};

// Creates the instance and hands it to the drawing engine; the release takes
// it back first.
void RegisterTextUtils();
void UnregisterTextUtils();

} // namespace sy
