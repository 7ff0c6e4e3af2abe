#pragma once
// Hatch crayons: how an area is filled (not at all, solid, hatched in one or
// two directions, or hatched over a solid background) per draw variant, for
// every device or with separate print settings; the fill style entry with
// its words and the core of the fill style combos.

#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dOptionEditors.h"

#include <array>
#include <memory>
#include <string>

namespace sy
{

class Tv2dHatchRenderer;
class TgeoHatch2D;

// Fill styles of the hatch crayons.
enum : uint8_t
{
    hsClear = 0,
    hsSolid = 1,
    hsHatch = 2,
    hsCrossed = 3,
    hsSolidHatch = 4,
    hsSolidCross = 5
};

class Tv2dHatchStyleAttrib
{
public:
    std::array<uint8_t, 3> Style{hsClear, hsClear, hsClear};
    std::array<double, 3> Oblique{0, 0, 0};
    std::array<double, 3> Distance{0, 0, 0};
    std::array<bool, 3> Relative{false, false, false};

    void SetHatch(bool relative, bool crossed, double oblique, double distance);
    void SetSolid();
    void SetStyle(int variant, uint8_t style);
    void Clear();
    void Assign(const Tv2dHatchStyleAttrib& source) { *this = source; }

    uint8_t GetStyle(int variant) const;
    double GetOblique(int variant) const;
    double GetDistance(int variant) const;
    bool GetRelative(int variant) const;
    bool IsCrossed(int variant) const;
    bool HasSolidFill(int variant) const;
    bool HasHatchLines(int variant) const;

    void ReadOptions(const ToptGroup& group, const std::string& prefix);
    void WriteOptions(ToptGroup& group, const std::string& prefix) const;
};

class Tv2dScreenHatchAttrib : public Tv2dAttrib
{
    SY_CLASS(Tv2dScreenHatchAttrib, Tv2dAttrib)

public:
    explicit Tv2dScreenHatchAttrib(std::string name);

    Tv2dDeviceBrush SavedBrush;
    std::unique_ptr<Tv2dHatchStyleAttrib> HatchStyle;

    std::unique_ptr<Tv2dAttrib> Clone() const override;
    void Assign(const Tv2dAttrib& source) override;
    void Apply(int variant, Tv2dCanvas& canvas, const Tv2dColorBlend* blend) override;
    void WriteOptions(ToptGroup& group, const std::string& prefix) override;
    void ReadOptions(const ToptGroup& group, const std::string& prefix) override;
    void Restore(Tv2dCanvas& canvas) override;

    // Computes the geometry's lines from the settings in force; the angle
    // counts from the polygon's longest edge when the style is relative.
    virtual void SetupHatchGeometry(Tv2dCanvas& canvas, int variant, TgeoHatch2D& hatch, int groups);
    virtual bool GetHatchParams(int variant, const Tv2dCanvas& canvas, bool& crossed, bool& relative,
                                double& distance, double& oblique) const;
    virtual void SetupRenderer(Tv2dCanvas& canvas, int variant, const Tv2dColorBlend* blend,
                               Tv2dHatchRenderer& renderer);
    virtual bool HasSolidFill(const Tv2dCanvas& canvas, int variant) const;
    virtual bool HasHatchLines(const Tv2dCanvas& canvas, int variant) const;

protected:
    // The settings and colour in force on the canvas.
    virtual const Tv2dHatchStyleAttrib& StyleFor(const Tv2dCanvas& canvas) const;
    virtual Tv2dColor& ColorFor(const Tv2dCanvas& canvas) const;
    void ApplyStyle(const Tv2dHatchStyleAttrib& style, const Tv2dColor& color, int variant,
                    Tv2dCanvas& canvas);
};

class Tv2dPrintHatchAttrib : public Tv2dScreenHatchAttrib
{
    SY_CLASS(Tv2dPrintHatchAttrib, Tv2dScreenHatchAttrib)

public:
    explicit Tv2dPrintHatchAttrib(std::string name);

    std::unique_ptr<Tv2dHatchStyleAttrib> PrintHatchStyle;
    std::unique_ptr<Tv2dColor> PrintColor;

    std::unique_ptr<Tv2dAttrib> Clone() const override;
    void Assign(const Tv2dAttrib& source) override;
    void Apply(int variant, Tv2dCanvas& canvas, const Tv2dColorBlend* blend) override;
    void WriteOptions(ToptGroup& group, const std::string& prefix) override;
    void ReadOptions(const ToptGroup& group, const std::string& prefix) override;

protected:
    const Tv2dHatchStyleAttrib& StyleFor(const Tv2dCanvas& canvas) const override;
    Tv2dColor& ColorFor(const Tv2dCanvas& canvas) const override;
};

// Fill style as a word: "clear", "solid", "hatch", "crossed", "solidHatch",
// "solidCross". Of the stored texts "clear", "solid", "hatch", "crossed"
// and "solidCross" are recognised; every other text reads as solidHatch (4),
// which is how the program has always read them.
class Tv2dExtHatchStyleEntry : public Tv2dWordEntry
{
    SY_CLASS(Tv2dExtHatchStyleEntry, Tv2dWordEntry)

public:
    Tv2dExtHatchStyleEntry(std::string name, TAccessControl* control, uint8_t style)
        : Tv2dWordEntry(std::move(name), style, control)
    {
    }
    uint8_t& Style = Value;

    std::unique_ptr<ToptEntry> Clone() const override;
    std::string ToWord(uint8_t value) const override;
    uint8_t FromWord(const std::string& word, uint8_t current) const override;
};

namespace v2dExtHatchAttribs
{

// The fill style combo of the crayon pages: six items, item = style code.
class Tv2dHatchStyleOption : public Tv2dComboOption
{
public:
    // An empty caption becomes "Füllmuster".
    explicit Tv2dHatchStyleOption(std::string entryName, std::string caption = "");

    uint8_t GetStyle() const;
    void SetStyle(uint8_t style);

    int GetItemCount() const override { return 6; }
    int GetItemIndex() const override { return GetStyle(); }
    void SetItemIndex(int index) override { SetStyle(index < 0 ? 0 : uint8_t(index)); }
    void DrawItem(Tv2dDeviceCanvas& canvas, int index, const Tv2dDeviceRect& rect,
                  bool selected) const override;
};

// Draws one fill style sample: solid grey, black hatching, or both.
void DrawHatchSample(Tv2dDeviceCanvas& canvas, const Tv2dDeviceRect& itemRect, bool solid, bool hatched,
                     bool crossed);

} // namespace v2dExtHatchAttribs

namespace v2dHatchStyleOptions
{

// The older combo of the builder tool settings: four items for the fill
// styles of the fill crayons ("clear", "shade", "hatch", "hatchshade").
class Tv2dHatchStyleOption : public Tv2dComboOption
{
public:
    explicit Tv2dHatchStyleOption(std::string entryName);

    uint8_t GetStyle() const;
    void SetStyle(uint8_t style);

    int GetItemCount() const override { return 4; }
    int GetItemIndex() const override { return GetStyle(); }
    void SetItemIndex(int index) override { SetStyle(index < 0 ? 0 : uint8_t(index)); }
    void DrawItem(Tv2dDeviceCanvas& canvas, int index, const Tv2dDeviceRect& rect,
                  bool selected) const override;
};

} // namespace v2dHatchStyleOptions

// Option key words of the crayons: row r, variant v (Normal, Select, Pale).
const char* v2dAttribKeyWord(int row, int variant);
int FirstAttribVariant();
int NextAttribVariant(int variant);
bool IsLastAttribVariant(int variant);

} // namespace sy
