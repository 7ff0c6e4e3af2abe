#pragma once
// Colours of crayons: one colour per draw variant (0 Normal, 1 Select,
// 2 Pale), a print colour, optional colour sets per colour schema, and blends
// that brighten, desaturate or fade colours at drawing time. Also the colour
// functions, the HSV conversion, the colour option entry and the core of the
// colour option (its editors live in the platform layer).

#include "v2d/Render/v2dDevice.h"

#include "Options/optEntries.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sy
{

class ToptGroup;

// ---------------------------------------------------------------- functions

void SplitRGB(TColorRef color, int32_t& red, int32_t& green, int32_t& blue);
// "red,green,blue" in decimal.
std::string ColorToText(TColorRef color);
// Three decimal integers separated by ","; blanks around a number are
// allowed, parts after the third are ignored. Any other text gives black.
// Every component is taken modulo 256 into 0..255 (a negative component
// never reaches the other channels).
TColorRef ParseColorText(std::string_view text);
TColorRef InvertColor(TColorRef color);
void ColorToFractions(TColorRef color, double& red, double& green, double& blue);
TColorRef ColorFromFractions(double red, double green, double blue);
bool IsGrey(TColorRef color);
// Per component round((c1 * f + c2 * (1 - f)) * 255) on fractions, clamped.
TColorRef MixColors(TColorRef c1, TColorRef c2, double f);
// The caption, or "Farbe" when it is empty.
std::string ColorCaption(const std::string& caption);

// ---------------------------------------------------------------- HSV

class Tv2dHSVColor
{
public:
    double Hue = 0;        // radians, 0 <= Hue < 2 pi
    double Value = 0;      // 0..1
    double Saturation = 0; // 0..1

    Tv2dHSVColor() = default;
    explicit Tv2dHSVColor(TColorRef color);
    TColorRef ToColor() const;
    void ShiftValue(double d) { SetValue(Value + d); }
    void ShiftSaturation(double d) { SetSaturation(Saturation + d); }
    void SetValue(double v);
    void SetSaturation(double s);
    void SetHue(double h);
};

// ---------------------------------------------------------------- blends

class Tv2dColorBlend
{
public:
    int32_t ValueShift = 0;
    int32_t SaturationShift = 0;
    Tv2dColorBlend* Previous = nullptr;    // not owned
    std::unique_ptr<Tv2dColorBlend> Inner; // owned; acts first
    int32_t Transparency = -1;             // percent; fade active for 0..99
    TColorRef FadeColor = clWhite;

    Tv2dColorBlend() = default;
    ~Tv2dColorBlend();
    Tv2dColorBlend(const Tv2dColorBlend&) = delete;
    Tv2dColorBlend& operator=(const Tv2dColorBlend&) = delete;

    void SetShifts(int32_t valuePercent, int32_t saturationPercent);
    void SetFade(TColorRef fadeColor, int32_t transparencyPercent);
    bool HasShift() const { return ValueShift != 0 || SaturationShift != 0; }
    bool HasFade() const { return Transparency >= 0 && Transparency < 100; }
    bool IsActive() const { return HasShift() || HasFade(); }
    TColorRef Apply(TColorRef color) const;
    // With the Inner chain (Previous is not copied).
    std::unique_ptr<Tv2dColorBlend> Clone() const;
    // The four settings only.
    std::unique_ptr<Tv2dColorBlend> CopyValues() const;
    // front.Inner := other; answers front.
    static std::unique_ptr<Tv2dColorBlend> Chain(std::unique_ptr<Tv2dColorBlend> front,
                                                 std::unique_ptr<Tv2dColorBlend> other);
};

// A stack of blends linked through Inner; the view manager pushes the
// blends of highlighted depictions here.
class Tv2dColorBlender
{
public:
    Tv2dColorBlender() = default;
    ~Tv2dColorBlender();
    Tv2dColorBlender(const Tv2dColorBlender&) = delete;
    Tv2dColorBlender& operator=(const Tv2dColorBlender&) = delete;

    void Push(std::unique_ptr<Tv2dColorBlend> blend);
    // The old top is freed without its chain.
    void Pop();
    bool IsEmpty() const { return !fTop; }
    const Tv2dColorBlend* Top() const { return fTop.get(); }
    // A copy of the top's settings for an object to chain in front of its own
    // blend; nullptr when the stack is empty.
    std::unique_ptr<Tv2dColorBlend> TopValues() const { return fTop ? fTop->CopyValues() : nullptr; }

private:
    std::unique_ptr<Tv2dColorBlend> fTop;
};

// ---------------------------------------------------------------- schemas

class Tv2dColorSet
{
public:
    std::string Name;
    std::array<TColorRef, 3> Colors{0, 0, 0};
};

class Tv2dColorMap
{
public:
    Tv2dColorMap();
    ~Tv2dColorMap();
    Tv2dColorMap(const Tv2dColorMap&) = delete;
    Tv2dColorMap& operator=(const Tv2dColorMap&) = delete;

    std::vector<std::unique_ptr<Tv2dColorSet>> Sets;
    Tv2dColorSet* Current = nullptr;

    // Exact match; no set is selected when the name is absent.
    void SelectSet(const std::string& name);
    // "DEFAULT" without sets; the first set's name without a current set.
    std::string GetCurrentName() const;
    Tv2dColorSet* FindSet(const std::string& name) const;
    Tv2dColorSet& AddSet(const std::string& name);
    // The current set, else the first (which becomes current); a map without
    // sets gets an unnamed one first.
    Tv2dColorSet& CurrentOrFirst();
    void Assign(const Tv2dColorMap& source);
};

class Tv2dColorSchema
{
public:
    Tv2dColorSchema() = default;
    ~Tv2dColorSchema();
    static Tv2dColorSchema& Instance();
    static bool Exists() noexcept;
    static void ReleaseInstance();
    void Destroy();

    std::vector<Tv2dColorMap*> Maps;
    std::vector<std::string> Names;
    std::string CurrentName;

    // A name equal to a present one without regard to letter case is not added.
    void AddSchema(const std::string& name);
    void SetCurrentSchema(const std::string& name);
    int CurrentSchemaIndex() const;
    void RegisterMap(Tv2dColorMap& map);
    void UnregisterMap(Tv2dColorMap& map);
};

// ---------------------------------------------------------------- colour of a crayon

class Tv2dColor
{
public:
    explicit Tv2dColor(bool withSchemaMap = false);
    ~Tv2dColor();
    Tv2dColor(const Tv2dColor&) = delete;
    Tv2dColor& operator=(const Tv2dColor&) = delete;

    std::unique_ptr<Tv2dColorBlend> Blend;
    TColorRef PrintColor = 0;
    std::unique_ptr<Tv2dColorMap> Map;
    std::array<TColorRef, 3> Colors{0, 0, 0};

    void UseSchemas(bool flag);
    TColorRef GetColor(int variant) const;
    // The base colour of the variant, without blend.
    TColorRef GetBaseColor(int variant) const;
    void SetColors(TColorRef normal, TColorRef select, TColorRef pale, const std::string& schemaName = "",
                   bool allSchemas = false);
    void SetColor(TColorRef color, const std::string& schemaName = "", bool allSchemas = false);
    void SetVariantColor(int variant, TColorRef color);
    void Clear() { SetColors(0, 0, 0); }

    void ApplyToPen(Tv2dDevicePen& pen, int variant) const { pen.Color = GetColor(variant); }
    void ApplyToBrush(Tv2dDeviceBrush& brush, int variant) const { brush.Color = GetColor(variant); }
    void ApplyToFont(Tv2dDeviceFont& font, int variant) const { font.Color = GetColor(variant); }
    void ApplyPrintColorToPen(Tv2dDevicePen& pen) const { pen.Color = PrintColor; }
    void ApplyPrintColorToFont(Tv2dDeviceFont& font) const { font.Color = PrintColor; }

    // Temporary blends during a crayon's Apply: pushes a copy of the given
    // blend (of the own blend when none is given).
    void PushBlend(const Tv2dColorBlend* blend);
    void PopBlend();
    void SetBlend(const Tv2dColorBlend* blend);

    void Assign(const Tv2dColor& other);
    void ReadOptions(const ToptGroup& group, const std::string& prefix);
    void WriteOptions(ToptGroup& group, const std::string& prefix) const;

private:
    TColorRef& VariantSlot(int variant);
    // The own blends hidden by pushed ones, and the pushed ones, in order.
    std::vector<std::unique_ptr<Tv2dColorBlend>> fSavedBlends;
    std::vector<Tv2dColorBlend*> fPushedBlends;
};

// ---------------------------------------------------------------- option entry

// A colour in an option group: "r,g,b" in configuration stores, an integer in
// option data.
class Tv2dColorEntry : public ToptEntry
{
    SY_CLASS(Tv2dColorEntry, ToptEntry)

public:
    Tv2dColorEntry(std::string name, TColorRef value, TAccessControl* control = nullptr)
        : ToptEntry(std::move(name), control), Value(value)
    {
    }
    TColorRef Value;

    void Assign(const ToptEntry& source) override;
    int32_t GetValueType() const override { return 0; }
    void WriteData(uint32_t tag, IspFieldWriter& writer) const override;
    bool ReadData(IspDataBlockReader& block) override;
    std::unique_ptr<ToptEntry> Clone() const override;
    void LoadFrom(ToptConfigFile& store) override;
    void SaveTo(ToptConfigFile& store) const override;
};

// The colour option of the option pages without its editor: which key it
// edits and reading and writing its colour. The panel and schema box are
// platform widgets built on it.
class Tv2dColorOption
{
public:
    Tv2dColorOption(std::string entryName, const std::string& caption, bool schemaDependent);

    std::string EntryName;
    std::string Caption;
    bool SchemaDependent;
    int32_t SchemaIndex = 0;
    // The group the option edits; nullptr when it is on no page.
    ToptGroup* Group = nullptr;

    std::string GetKey() const;
    // Black when the entry is missing.
    TColorRef GetColor() const;
    void SetColor(TColorRef color);
};

} // namespace sy
