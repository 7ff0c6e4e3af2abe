#pragma once
// Line crayons that keep their screen look and their print look apart: pen
// styles with pixel widths for the screen and widths in drawing units for
// paper, each with its own dash pattern and pitch; the pen style option
// entry with its words and the core of the pen style combo.

#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dOptionEditors.h"

#include <array>
#include <memory>
#include <string>

namespace sy
{

// A print pen width given as millimetres on paper, in the world units of a
// printed page (centimetres). A line crayon's own print width
// (`Tv2dPen::PrintWidth`) is in world units; crayons whose widths are
// stated in millimetres convert them with this, as the print pen style does.
constexpr double v2dPrintWidthFromMillimetres(double millimetres)
{
    return millimetres * 0.1;
}

class Tv2dPenStyle
{
public:
    Tv2dPenStyle() = default;
    virtual ~Tv2dPenStyle() = default;

    std::array<uint8_t, 3> Style{psSolid, psSolid, psSolid};
    std::array<std::string, 3> Pattern;

    virtual void Assign(const Tv2dPenStyle& source);
    virtual void WriteOptions(ToptGroup& group, const std::string& prefix) const;
    virtual void ReadOptions(const ToptGroup& group, const std::string& prefix);
    virtual void Apply(Tv2dCanvas& canvas, int variant) const;
    void SetStyle(int variant, uint8_t style);
};

class Tv2dScreenPenStyle : public Tv2dPenStyle
{
public:
    std::array<int32_t, 3> Width{1, 1, 1};
    std::array<int32_t, 3> Pitch{0, 0, 0};

    void SetAll(int32_t width, uint8_t style);
    void Assign(const Tv2dPenStyle& source) override;
    void WriteOptions(ToptGroup& group, const std::string& prefix) const override;
    void ReadOptions(const ToptGroup& group, const std::string& prefix) override;
    void Apply(Tv2dCanvas& canvas, int variant) const override;
};

class Tv2dPrintPenStyle : public Tv2dPenStyle
{
public:
    std::array<double, 3> PrintWidth{0.25, 0.25, 0.25};
    std::array<double, 3> PrintPitch{0, 0, 0};

    void SetAll(uint8_t style, double width);
    // Device width of a print width: PrintWidth x 0.1 world units; exactly
    // one pixel on a preview page becomes 0 (the thinnest device pen).
    int32_t DeviceWidth(const Tv2dCanvas& canvas, int variant) const;
    void Assign(const Tv2dPenStyle& source) override;
    void WriteOptions(ToptGroup& group, const std::string& prefix) const override;
    void ReadOptions(const ToptGroup& group, const std::string& prefix) override;
    void Apply(Tv2dCanvas& canvas, int variant) const override;
};

class Tv2dScreenLineAttrib : public Tv2dAttrib
{
    SY_CLASS(Tv2dScreenLineAttrib, Tv2dAttrib)

public:
    explicit Tv2dScreenLineAttrib(std::string name);

    Tv2dDevicePen SavedPen;
    std::unique_ptr<Tv2dScreenPenStyle> ScreenStyle;

    std::unique_ptr<Tv2dAttrib> Clone() const override;
    void Assign(const Tv2dAttrib& source) override;
    void Apply(int variant, Tv2dCanvas& canvas, const Tv2dColorBlend* blend) override;
    void WriteOptions(ToptGroup& group, const std::string& prefix) override;
    void ReadOptions(const ToptGroup& group, const std::string& prefix) override;
    void Restore(Tv2dCanvas& canvas) override;
    // Without a blend, a dash pattern or a pitch of its own the renders stay
    // as Restore leaves them.
    bool SetsPenOnly(int variant, const Tv2dCanvas& canvas) const override;
};

class Tv2dPrintLineAttrib : public Tv2dScreenLineAttrib
{
    SY_CLASS(Tv2dPrintLineAttrib, Tv2dScreenLineAttrib)

public:
    explicit Tv2dPrintLineAttrib(std::string name);

    std::unique_ptr<Tv2dPrintPenStyle> PrintStyle;
    std::unique_ptr<Tv2dColor> PrintColor;

    std::unique_ptr<Tv2dAttrib> Clone() const override;
    void Assign(const Tv2dAttrib& source) override;
    void Apply(int variant, Tv2dCanvas& canvas, const Tv2dColorBlend* blend) override;
    void WriteOptions(ToptGroup& group, const std::string& prefix) override;
    bool SetsPenOnly(int variant, const Tv2dCanvas& canvas) const override;
    // A group without the crayon's own keys that holds the plain line
    // crayon's (what the crayon lists stored before their crayons kept
    // screen and print apart) is read in that layout, and so are the older
    // keys a `Tv2dOlderLineKeysEntry` of the group found in its store.
    void ReadOptions(const ToptGroup& group, const std::string& prefix) override;

private:
    // The plain line crayon's keys: its colours, its pen style for screen and
    // paper, its pixel widths, and its print widths (world units) and one
    // print colour for all variants; missing keys leave the values.
    void ReadPlainLineKeys(const ToptGroup& group, const std::string& prefix);
};

// Line crayons of the crayon lists were once stored in the plain line
// crayon's layout ("NormalColor", "NormalPen", "PrinterNormalWidth"...).
// The groups of such a list carry this entry, named prefix +
// `v2dOlderLineKeysName`: loaded from a store section that holds none of the
// print crayon's keys, it keeps the older keys found there for
// `Tv2dPrintLineAttrib::ReadOptions`. It never saves them: the list writes
// the crayon read from them back in its own keys (`v2dTakeOlderLineKeys`),
// so that they are not lost at the next save.
class Tv2dOlderLineKeysEntry : public ToptEntry
{
    SY_CLASS(Tv2dOlderLineKeysEntry, ToptEntry)

public:
    explicit Tv2dOlderLineKeysEntry(const std::string& prefix);

    // The older keys found, nullptr when none were.
    const ToptGroup* Keys() const noexcept { return fKeys.get(); }
    void Forget() noexcept { fKeys.reset(); }

    void Assign(const ToptEntry& source) override;
    int32_t GetValueType() const override { return ovtString; }
    // Nothing of it belongs in data: an empty text.
    void WriteData(uint32_t tag, IspFieldWriter& writer) const override;
    bool ReadData(IspDataBlockReader& block) override;
    std::unique_ptr<ToptEntry> Clone() const override;
    void LoadFrom(ToptConfigFile& store) override;
    void SaveTo(ToptConfigFile&) const override {}

private:
    std::string fPrefix;
    std::unique_ptr<ToptGroup> fKeys;
};

extern const char* const v2dOlderLineKeysName; // "OlderLineKeys"

// Forgets the older keys the group's entry (of the prefix) holds and answers
// whether it held any: the caller then writes the crayon read from them in
// its own keys.
bool v2dTakeOlderLineKeys(ToptGroup& group, const std::string& prefix);

namespace v2dExtLineAttribs
{

// Pen style as a word: "solid", "dash", "dot", "dashDot", "dashDotDot",
// "clear"; any other value is written "inside", and any other word reads as
// inside frame (6).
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

// The pen style combo of the line crayon pages: five items solid, dot,
// dash, dash-dot, dash-dot-dot.
class Tv2dPenStyleOption : public Tv2dComboOption
{
public:
    // An empty caption becomes "Strichart".
    explicit Tv2dPenStyleOption(std::string entryName, std::string caption = "");

    static uint8_t StyleOfItem(int index);
    // The item showing a style; 0 for styles without an item (clear, inside).
    static int ItemOfStyle(uint8_t style);

    // Enabled only with write right: a user without it must not be offered
    // a combo whose change would be stored anyway.
    int GetItemCount() const override { return 5; }
    int GetItemIndex() const override;
    void SetItemIndex(int index) override;
    void DrawItem(Tv2dDeviceCanvas& canvas, int index, const Tv2dDeviceRect& rect,
                  bool selected) const override;

protected:
    virtual bool ReadStyle(uint8_t& style) const;
    virtual void WriteStyle(uint8_t style) const;
};

} // namespace v2dExtLineAttribs

namespace v2dPenStyleOptions
{

// The pen style combo of the tool settings pages: caption always
// "Strichart", the entry of the line crayons, enabled only with write right.
class Tv2dPenStyleOption : public v2dExtLineAttribs::Tv2dPenStyleOption
{
public:
    explicit Tv2dPenStyleOption(std::string entryName);

protected:
    bool ReadStyle(uint8_t& style) const override;
    void WriteStyle(uint8_t style) const override;
};

} // namespace v2dPenStyleOptions

} // namespace sy
