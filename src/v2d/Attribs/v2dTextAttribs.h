#pragma once
// Text heights (fixed pixels, world units, or world units between pixel
// bounds) and the plain text crayon with font name, style and height per
// variant; two option entries store the height mode and the font style as
// words.

#include "v2d/Attribs/v2dAttribs.h"

#include <array>
#include <memory>
#include <string>

namespace sy
{

class Tv2dTextAttrib;
class TgeoTransform2D;

class Tv2dTextHeight
{
public:
    explicit Tv2dTextHeight(Tv2dTextAttrib* owner) : Owner(owner) {}

    std::string SavedFontName;
    double Height = 10.0;
    int32_t MinPixels = 0;
    int32_t MaxPixels = 100;
    uint8_t Mode = 0; // 0 fixed (pixels), 1 variable (world units), 2 bounded
    Tv2dTextAttrib* Owner;

    void SetPixels(int32_t pixels);
    void SetWorldHeight(double height);
    double GetWorldHeight(const Tv2dCanvas& canvas) const;
    double GetAscent(Tv2dCanvas& canvas, double angle);
    double GetDescent(Tv2dCanvas& canvas, double angle);
    void Transform(const TgeoTransform2D& transformation);
    void Assign(const Tv2dTextHeight& source);

private:
    void Measure(Tv2dCanvas& canvas, double angle, double& ascent, double& descent);
};

class Tv2dHeightModeEntry : public Tv2dWordEntry
{
    SY_CLASS(Tv2dHeightModeEntry, Tv2dWordEntry)

public:
    Tv2dHeightModeEntry(std::string name, uint8_t value, TAccessControl* control = nullptr)
        : Tv2dWordEntry(std::move(name), value, control)
    {
    }
    std::unique_ptr<ToptEntry> Clone() const override;
    std::string ToWord(uint8_t value) const override;
    uint8_t FromWord(const std::string& word, uint8_t current) const override;
};

// Style bits as "bold,italic,underline,strikeout," (each set bit's word and
// a comma); stored as text in option data too.
class Tv2dTextStyleEntry : public ToptEntry
{
    SY_CLASS(Tv2dTextStyleEntry, ToptEntry)

public:
    Tv2dTextStyleEntry(std::string name, uint8_t value, TAccessControl* control = nullptr)
        : ToptEntry(std::move(name), control), Value(value)
    {
    }
    uint8_t Value;

    static std::string ToText(uint8_t style);
    static uint8_t FromText(const std::string& text);

    void Assign(const ToptEntry& source) override;
    int32_t GetValueType() const override { return ovtString; }
    void WriteData(uint32_t tag, IspFieldWriter& writer) const override;
    bool ReadData(IspDataBlockReader& block) override;
    std::unique_ptr<ToptEntry> Clone() const override;
    void LoadFrom(ToptConfigFile& store) override;
    void SaveTo(ToptConfigFile& store) const override;
};

class Tv2dTextAttrib : public Tv2dAttrib
{
    SY_CLASS(Tv2dTextAttrib, Tv2dAttrib)

public:
    explicit Tv2dTextAttrib(std::string name);

    Tv2dDeviceFont SavedFont;
    std::array<std::string, 3> FontName{"Arial", "Arial", "Arial"};
    std::array<uint8_t, 3> Style{0, 0, 0};
    std::array<std::unique_ptr<Tv2dTextHeight>, 3> Heights;

    void SetVariant(TColorRef color, int variant, double height, const std::string& fontName, uint8_t style);
    void SetPixelVariant(TColorRef color, int32_t pixels, int variant, const std::string& fontName,
                         uint8_t style);
    void SetFontName(int variant, const std::string& name);
    const std::string& GetFontName(int variant) const;
    void SetStyle(int variant, uint8_t style);
    uint8_t GetStyle(int variant) const;
    Tv2dTextHeight& GetHeight(int variant) const;
    // The variant of one of the own height objects; -1 for another.
    int VariantOf(const Tv2dTextHeight& height) const;

    std::unique_ptr<Tv2dAttrib> Clone() const override;
    void Assign(const Tv2dAttrib& source) override;
    void Apply(int variant, Tv2dCanvas& canvas, const Tv2dColorBlend* blend) override;
    void WriteOptions(ToptGroup& group, const std::string& prefix) override;
    void ReadOptions(const ToptGroup& group, const std::string& prefix) override;
    void Restore(Tv2dCanvas& canvas) override;
    bool GetFace(int variant, const Tv2dCanvas& canvas, Tv2dDeviceFont& font) const override;
};

} // namespace sy
