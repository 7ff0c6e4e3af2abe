#pragma once
// Crayons: named drawing attributes with three variants (0 Normal, 1 Select,
// 2 Pale) that set the canvas pen, brush or font around drawing. The base
// crayon, the line crayon with its pen and dash settings, the fill crayon
// with its brush, and the option entries that store pen, brush and fill
// styles as words.

#include "v2d/Attribs/v2dColors.h"

#include "Options/optEntries.h"
#include "Utils/utlRtti.h"

#include <array>
#include <memory>
#include <string>

namespace sy
{

class Tv2dCanvas;
class ToptGroup;

// Variant words of option keys.
extern const char* const v2dVariantWords[3]; // "Normal", "Select", "Pale"

class Tv2dAttrib : public TObject
{
    SY_CLASS(Tv2dAttrib, TObject)

public:
    explicit Tv2dAttrib(std::string name, bool withSchemaMap = false);
    ~Tv2dAttrib() override;
    Tv2dAttrib(const Tv2dAttrib&) = delete;
    Tv2dAttrib& operator=(const Tv2dAttrib&) = delete;

    std::unique_ptr<Tv2dColor> Color;
    std::string Name;

    virtual std::unique_ptr<Tv2dAttrib> Clone() const = 0;
    // Name and colour (deep copy).
    virtual void Assign(const Tv2dAttrib& source);
    // The base keeps a copy of the blend in Color while the crayon is applied.
    virtual void Apply(int variant, Tv2dCanvas& canvas, const Tv2dColorBlend* blend);
    virtual void WriteOptions(ToptGroup& group, const std::string& prefix);
    virtual void ReadOptions(const ToptGroup& group, const std::string& prefix);
    // The base drops the blend copy.
    virtual void Restore(Tv2dCanvas& canvas);
    virtual int32_t GetLineWidth(int variant) const;
    // The font Apply would leave on the canvas for the variant, colour
    // aside: `font` comes in as the canvas's font and takes the crayon's
    // face. Measuring asks this instead of applying and restoring the
    // crayon. False (font untouched) when the crayon cannot tell without
    // being applied.
    virtual bool GetFace(int variant, const Tv2dCanvas& canvas, Tv2dDeviceFont& font) const;
    // Whether applying the variant on the canvas sets the pen and nothing
    // else, so that the crayon may stay on between the objects of a run
    // (Tv2dCanvas::BeginCrayonRun). The base says no.
    virtual bool SetsPenOnly(int, const Tv2dCanvas&) const { return false; }
};

// ---------------------------------------------------------------- entries

// A small enumeration stored as a word in configuration stores and as an
// integer in option data (value type 0).
class Tv2dWordEntry : public ToptEntry
{
    SY_CLASS(Tv2dWordEntry, ToptEntry)

public:
    Tv2dWordEntry(std::string name, uint8_t value, TAccessControl* control)
        : ToptEntry(std::move(name), control), Value(value)
    {
    }
    uint8_t Value;

    void Assign(const ToptEntry& source) override;
    int32_t GetValueType() const override { return 0; }
    void WriteData(uint32_t tag, IspFieldWriter& writer) const override;
    bool ReadData(IspDataBlockReader& block) override;
    void LoadFrom(ToptConfigFile& store) override;
    void SaveTo(ToptConfigFile& store) const override;

    // The word of a value, and the value of a word (case-sensitive).
    virtual std::string ToWord(uint8_t value) const = 0;
    virtual uint8_t FromWord(const std::string& word, uint8_t current) const = 0;
};

class Tv2dPenStyleEntry : public Tv2dWordEntry
{
    SY_CLASS(Tv2dPenStyleEntry, Tv2dWordEntry)

public:
    Tv2dPenStyleEntry(std::string name, uint8_t value, TAccessControl* control = nullptr)
        : Tv2dWordEntry(std::move(name), value, control)
    {
    }
    std::unique_ptr<ToptEntry> Clone() const override;
    std::string ToWord(uint8_t value) const override;
    uint8_t FromWord(const std::string& word, uint8_t current) const override;
};

class Tv2dBrushStyleEntry : public Tv2dWordEntry
{
    SY_CLASS(Tv2dBrushStyleEntry, Tv2dWordEntry)

public:
    Tv2dBrushStyleEntry(std::string name, uint8_t value, TAccessControl* control = nullptr)
        : Tv2dWordEntry(std::move(name), value, control)
    {
    }
    std::unique_ptr<ToptEntry> Clone() const override;
    std::string ToWord(uint8_t value) const override;
    uint8_t FromWord(const std::string& word, uint8_t current) const override;
};

// Fill styles: 0 clear, 1 shade (solid), 2 hatch, 3 hatch over shade.
class Tv2dHatchStyleEntry : public Tv2dWordEntry
{
    SY_CLASS(Tv2dHatchStyleEntry, Tv2dWordEntry)

public:
    Tv2dHatchStyleEntry(std::string name, uint8_t value, TAccessControl* control = nullptr)
        : Tv2dWordEntry(std::move(name), value, control)
    {
    }
    std::unique_ptr<ToptEntry> Clone() const override;
    std::string ToWord(uint8_t value) const override;
    uint8_t FromWord(const std::string& word, uint8_t current) const override;
};

// Option group helpers: a value is read only from an entry of the right
// class; writing adds an entry (an existing one of the name takes the value).
bool v2dReadInteger(const ToptGroup& group, const std::string& key, int32_t& value);
bool v2dReadDouble(const ToptGroup& group, const std::string& key, double& value);
bool v2dReadBoolean(const ToptGroup& group, const std::string& key, bool& value);
bool v2dReadString(const ToptGroup& group, const std::string& key, std::string& value);
template <class E> bool v2dReadWord(const ToptGroup& group, const std::string& key, uint8_t& value)
{
    if (auto* e = dynamic_cast<E*>(group.FindEntry(key)))
    {
        value = e->Value;
        return true;
    }
    return false;
}
void v2dWriteInteger(ToptGroup& group, const std::string& key, int32_t value);
void v2dWriteDouble(ToptGroup& group, const std::string& key, double value);
void v2dWriteBoolean(ToptGroup& group, const std::string& key, bool value);
void v2dWriteString(ToptGroup& group, const std::string& key, const std::string& value);

// ---------------------------------------------------------------- line crayons

// Pattern text of a pen style for the line style: dash "- -", dot ". ",
// dash-dot "- . ", dash-dot-dot "- . . ", others "-".
std::string v2dLineStylePattern(uint8_t penStyle);

class Tv2dPen
{
public:
    bool UsePrinterWidths = false;
    std::array<int32_t, 3> PixelWidth{1, 1, 1};
    std::array<double, 3> PrintWidth{0.025, 0.025, 0.025};
    std::array<uint8_t, 3> Style{psSolid, psSolid, psSolid};
    std::array<uint8_t, 3> Mode{pmCopy, pmCopy, pmCopy};

    void Assign(const Tv2dPen& source) { *this = source; }
    // Width, style and mode of the device pen for the canvas's device kind.
    void Apply(Tv2dCanvas& canvas, int variant) const;
    int32_t DeviceWidth(const Tv2dCanvas& canvas, int variant) const;
    void ReadOptions(const ToptGroup& group, const std::string& prefix);
    void WriteOptions(ToptGroup& group, const std::string& prefix) const;
};

class Tv2dLineStyle
{
public:
    bool UsePrinterPatterns = false;
    std::array<int32_t, 3> PixelDashLength{1, 1, 1};
    std::array<double, 3> PrintDashLength{0.25, 0.25, 0.25};
    std::array<std::string, 3> Pattern{"-", "-", "-"};

    void Assign(const Tv2dLineStyle& source) { *this = source; }
    void ReadOptions(const ToptGroup& group, const std::string& prefix);
    void WriteOptions(ToptGroup& group, const std::string& prefix) const;
};

class Tv2dLineAttrib : public Tv2dAttrib
{
    SY_CLASS(Tv2dLineAttrib, Tv2dAttrib)

public:
    explicit Tv2dLineAttrib(std::string name);

    Tv2dDevicePen SavedPen;
    Tv2dPen Pen;
    bool OverrideStyle = false;
    Tv2dLineStyle LineStyle;

    void SetVariant(TColorRef color, int32_t pixelWidth, int variant, uint8_t penStyle);
    void SetPrintPen(TColorRef printColor, int variant, double printWidth);

    std::unique_ptr<Tv2dAttrib> Clone() const override;
    void Assign(const Tv2dAttrib& source) override;
    void Apply(int variant, Tv2dCanvas& canvas, const Tv2dColorBlend* blend) override;
    void WriteOptions(ToptGroup& group, const std::string& prefix) override;
    void ReadOptions(const ToptGroup& group, const std::string& prefix) override;
    // Gives the pen back and drops the blend copy, so that the next object
    // applying this crayon without a blend is not coloured by the last one's.
    void Restore(Tv2dCanvas& canvas) override;
    int32_t GetLineWidth(int variant) const override;
    // The plain line crayon without a colour blend; crayons derived from it
    // may set more.
    bool SetsPenOnly(int variant, const Tv2dCanvas& canvas) const override;

    void UpdateDerived();
};

// ---------------------------------------------------------------- fill crayons

class Tv2dBrush
{
public:
    std::array<uint8_t, 3> Style{bsSolid, bsSolid, bsSolid};

    void SetStyle(int variant, uint8_t style);
    void Apply(Tv2dCanvas& canvas, int variant) const;
    void Assign(const Tv2dBrush& source) { *this = source; }
    void ReadOptions(const ToptGroup& group, const std::string& prefix);
    void WriteOptions(ToptGroup& group, const std::string& prefix) const;
};

class Tv2DFillAttrib : public Tv2dAttrib
{
    SY_CLASS(Tv2DFillAttrib, Tv2dAttrib)

public:
    explicit Tv2DFillAttrib(std::string name);

    std::unique_ptr<Tv2dLineAttrib> Boundary;
    Tv2dBrush Brush;
    Tv2dDeviceBrush SavedBrush;

    void SetVariant(int32_t pixelWidth, TColorRef boundaryColor, TColorRef fillColor, int variant,
                    uint8_t penStyle, uint8_t brushStyle);
    void SetPrintVariant(TColorRef printColor, TColorRef fillColor, double printWidth, int variant);

    std::unique_ptr<Tv2dAttrib> Clone() const override;
    void Assign(const Tv2dAttrib& source) override;
    void Apply(int variant, Tv2dCanvas& canvas, const Tv2dColorBlend* blend) override;
    void WriteOptions(ToptGroup& group, const std::string& prefix) override;
    void ReadOptions(const ToptGroup& group, const std::string& prefix) override;
    void Restore(Tv2dCanvas& canvas) override;
    int32_t GetLineWidth(int variant) const override;
};

} // namespace sy
