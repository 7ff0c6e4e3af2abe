#pragma once
// Text crayons of scaled texts: the text height per variant in world units
// or pixels with a separate print height, the font name and style per
// variant, the screen crayon and the one with separate print settings; the
// font style entry and the core of the font and font style combos.

#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dOptionEditors.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TgeoTransform2D;

class Tv2dFontHeight
{
public:
    Tv2dFontHeight() = default;
    virtual ~Tv2dFontHeight() = default;
    Tv2dFontHeight(const Tv2dFontHeight&) = delete;
    Tv2dFontHeight& operator=(const Tv2dFontHeight&) = delete;

    std::array<double, 3> PrintHeight{0.1, 0.1, 0.1};

    virtual std::unique_ptr<Tv2dFontHeight> Clone() const = 0;
    virtual void Assign(const Tv2dFontHeight& source);
    virtual void WriteOptions(ToptGroup& group, const std::string& prefix) const;
    virtual void ReadOptions(const ToptGroup& group, const std::string& prefix);
    virtual void Scale(double factor);
    // World height on the canvas: print height on printers and previews;
    // the screen rule of the class on screens (0: the canvas font's size).
    virtual double GetHeight(const Tv2dCanvas& canvas, int variant) const;
    virtual void Transform(const TgeoTransform2D& transformation);
    // Without canvas: the print height.
    double GetHeight(int variant) const;
};

class Tv2dPixelFontHeight : public Tv2dFontHeight
{
public:
    std::array<int32_t, 3> ScreenPixels{10, 10, 10};

    void SetHeights(int32_t normal, int32_t select, int32_t pale) { ScreenPixels = {normal, select, pale}; }
    std::unique_ptr<Tv2dFontHeight> Clone() const override;
    void Assign(const Tv2dFontHeight& source) override;
    void WriteOptions(ToptGroup& group, const std::string& prefix) const override;
    void ReadOptions(const ToptGroup& group, const std::string& prefix) override;
    using Tv2dFontHeight::GetHeight;
    double GetHeight(const Tv2dCanvas& canvas, int variant) const override;
};

class Tv2dVectorFontHeight : public Tv2dFontHeight
{
public:
    std::array<double, 3> ScreenHeight{0.1, 0.1, 0.1};

    // Screen and print heights alike.
    void SetHeights(double normal, double select, double pale);
    std::unique_ptr<Tv2dFontHeight> Clone() const override;
    void Assign(const Tv2dFontHeight& source) override;
    void WriteOptions(ToptGroup& group, const std::string& prefix) const override;
    void ReadOptions(const ToptGroup& group, const std::string& prefix) override;
    void Scale(double factor) override;
    using Tv2dFontHeight::GetHeight;
    double GetHeight(const Tv2dCanvas& canvas, int variant) const override;
    void Transform(const TgeoTransform2D& transformation) override;
};

class Tv2dFontStyle
{
public:
    std::array<uint8_t, 3> Style{0, 0, 0};
    std::array<std::string, 3> FontName{"Arial", "Arial", "Arial"};

    void SetFontName(int variant, const std::string& name);
    const std::string& GetFontName(int variant) const;
    void SetStyle(int variant, uint8_t bits);
    uint8_t GetStyle(int variant) const;
    void Apply(Tv2dCanvas& canvas, int variant) const;
    // What Apply does to the canvas's font, done to `font`.
    void ApplyTo(Tv2dDeviceFont& font, int variant) const;
    void Assign(const Tv2dFontStyle& source) { *this = source; }
    void ReadOptions(const ToptGroup& group, const std::string& prefix);
    void WriteOptions(ToptGroup& group, const std::string& prefix) const;
};

class Tv2dExtTextAttrib : public Tv2dAttrib
{
    SY_CLASS(Tv2dExtTextAttrib, Tv2dAttrib)

public:
    explicit Tv2dExtTextAttrib(std::string name);

    std::unique_ptr<Tv2dFontStyle> FontStyle;
    Tv2dDeviceFont SavedFont;

    // Owns the new height (nullptr allowed).
    void SetFontHeight(std::unique_ptr<Tv2dFontHeight> height) { fFontHeight = std::move(height); }
    // A new copy of the height; nullptr when there is none.
    std::unique_ptr<Tv2dFontHeight> GetFontHeight() const;
    const Tv2dFontHeight* FontHeight() const noexcept { return fFontHeight.get(); }

    std::unique_ptr<Tv2dAttrib> Clone() const override;
    void Assign(const Tv2dAttrib& source) override;
    void Apply(int variant, Tv2dCanvas& canvas, const Tv2dColorBlend* blend) override;
    // Height keys: the crayon's prefix + "Print"/"Screen" + "NormalHeight"
    // ...; keys without the prefix (as older files carry them, which made
    // two crayons of one group share their heights) are read when the
    // prefixed key is absent.
    void WriteOptions(ToptGroup& group, const std::string& prefix) override;
    void ReadOptions(const ToptGroup& group, const std::string& prefix) override;
    void Restore(Tv2dCanvas& canvas) override;
    bool GetFace(int variant, const Tv2dCanvas& canvas, Tv2dDeviceFont& font) const override;

protected:
    std::unique_ptr<Tv2dFontHeight> fFontHeight;
};

class Tv2dPrintTextAttrib : public Tv2dExtTextAttrib
{
    SY_CLASS(Tv2dPrintTextAttrib, Tv2dExtTextAttrib)

public:
    explicit Tv2dPrintTextAttrib(std::string name);

    std::unique_ptr<Tv2dColor> PrintColor;
    std::unique_ptr<Tv2dFontStyle> PrintStyle;

    std::unique_ptr<Tv2dAttrib> Clone() const override;
    void Assign(const Tv2dAttrib& source) override;
    void Apply(int variant, Tv2dCanvas& canvas, const Tv2dColorBlend* blend) override;
    void WriteOptions(ToptGroup& group, const std::string& prefix) override;
    void ReadOptions(const ToptGroup& group, const std::string& prefix) override;
    bool GetFace(int variant, const Tv2dCanvas& canvas, Tv2dDeviceFont& font) const override;
};

// Style bits as text: "bold,", "italic,", "underline,", "strikeOut," for
// each set bit in that order; stored as a string in option data too.
class Tv2dFontStyleEntry : public ToptEntry
{
    SY_CLASS(Tv2dFontStyleEntry, ToptEntry)

public:
    Tv2dFontStyleEntry(std::string name, uint8_t value, TAccessControl* control = nullptr)
        : ToptEntry(std::move(name), control), Value(value)
    {
    }
    uint8_t Value;

    static std::string ToText(uint8_t style);
    // Every piece between commas that is one of the four words sets its
    // bit; the piece after the last comma counts too, so that a hand-edited
    // "bold" is not lost.
    static uint8_t FromText(const std::string& text);

    void Assign(const ToptEntry& source) override;
    int32_t GetValueType() const override { return ovtString; }
    void WriteData(uint32_t tag, IspFieldWriter& writer) const override;
    bool ReadData(IspDataBlockReader& block) override;
    std::unique_ptr<ToptEntry> Clone() const override;
    void LoadFrom(ToptConfigFile& store) override;
    void SaveTo(ToptConfigFile& store) const override;
};

// Names of fonts, sorted byte-wise, each once, with a mark.
class Tv2dFontCollation
{
public:
    void AddFonts(const std::vector<std::string>& names);
    void MarkFonts(const std::vector<std::string>& names);
    void GetMarked(std::vector<std::string>& names) const;

private:
    std::vector<std::pair<std::string, bool>> fEntries; // sorted
};

// Where the font option gets the fonts of the screen and of the printer;
// the platform layer implements it, the program sets it.
class Iv2dFontSource
{
public:
    virtual ~Iv2dFontSource() = default;
    virtual std::vector<std::string> ScreenFonts() = 0;
    virtual std::vector<std::string> PrinterFonts() = 0;
    // The family a font name is drawn with ("Arial" may be an alias).
    virtual std::string ResolvedFamily(const std::string& name) = 0;
};

// The font style combo: eight items, item = bold, italic and underline bits.
class Tv2dFontStyleOption : public Tv2dComboOption
{
public:
    // An empty caption becomes "Schriftschnitt".
    explicit Tv2dFontStyleOption(std::string entryName, std::string caption = "");
    int GetItemCount() const override { return 8; }
    int GetItemIndex() const override;
    void SetItemIndex(int index) override;
    std::string GetItemCaption(int index) const override;
    void DrawItem(Tv2dDeviceCanvas& canvas, int index, const Tv2dDeviceRect& rect,
                  bool selected) const override;
};

// The font combo: the fonts both on the screen and on the printer.
class Tv2dFontOption : public Tv2dComboOption
{
public:
    // An empty caption becomes "Schriftart". Without a source the list is
    // empty.
    Tv2dFontOption(std::string entryName, Iv2dFontSource* source, std::string caption = "");
    Iv2dFontSource* Source;

    // Fills the items from the source (the editor calls it when it opens).
    void FillItems();
    const std::vector<std::string>& Items() const noexcept { return fItems; }
    int GetItemCount() const override { return int(fItems.size()); }
    int GetItemIndex() const override;
    void SetItemIndex(int index) override;
    std::string GetItemCaption(int index) const override;
    void DrawItem(Tv2dDeviceCanvas& canvas, int index, const Tv2dDeviceRect& rect,
                  bool selected) const override;

private:
    std::vector<std::string> fItems;
};

} // namespace sy
