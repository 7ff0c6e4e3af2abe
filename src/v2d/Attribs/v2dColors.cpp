/*
 * Computes the colour a crayon draws with and stores it in options. Tv2dColor::GetColor takes the
 * variant's base colour, from the schema map if there is one and otherwise from the plain Colors
 * array, and runs it through the blend chain. A blend shifts value and saturation in HSV space,
 * then fades towards another colour. Colour maps register with one shared schema object, which
 * adds sets to them and switches their current set. Option keys tie a set to its position in the
 * map, so the order of schema names matters for stored data.
 */
#include "v2d/Attribs/v2dColors.h"

#include "Persistence/spInterfaced.h"
#include "Utils/utlAssert.h"
#include "Utils/utlFormat.h"
#include "Utils/utlSingleton.h"
#include "Utils/utlTypes.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace sy
{

namespace
{
// One sixth of a full turn in radians. Hue divided by it gives the sector index that ToColor
// switches on.
constexpr double kSector = 3.1415926535897932385 / 3;
constexpr double kTwoPi = 6.283185307179586477;

uint8_t ComponentOf(double fraction)
{
    // The clamp works on the wide integer before the narrowing cast, so an overshoot saturates
    // instead of wrapping: 1.2 gives 306 and ends as 255, not 50.
    return uint8_t(std::clamp<int64_t>(DelphiRound(fraction * 255), 0, 255));
}

double Clamp01(double v)
{
    // Written as a negated comparison so that NaN, which fails every ordering test, also becomes
    // 0.
    if (!(v > 0))
        return 0;
    return v > 1 ? 1 : v;
}

std::string_view TrimBlanks(std::string_view s)
{
    // The cast is needed because std::isspace is undefined for negative values, which a plain char
    // above 127 can have.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}
} // namespace

// ---------------------------------------------------------------- functions

void SplitRGB(TColorRef color, int32_t& red, int32_t& green, int32_t& blue)
{
    red = ColorRed(color);
    green = ColorGreen(color);
    blue = ColorBlue(color);
}

std::string ColorToText(TColorRef color)
{
    return std::to_string(ColorRed(color)) + "," + std::to_string(ColorGreen(color)) + "," +
           std::to_string(ColorBlue(color));
}

TColorRef ParseColorText(std::string_view text)
{
    int32_t parts[3];
    for (int i = 0; i < 3; ++i)
    {
        // For the third part a missing comma is normal: substr(0, npos) then takes the rest of the
        // text. As an example of the wrapping below, "-1, 300,7" gives 255, 44 and 7.
        const size_t comma = text.find(',');
        if (comma == std::string_view::npos && i < 2)
            return clBlack;
        const std::string_view part = TrimBlanks(text.substr(0, comma));
        if (!TryParseInteger(part, parts[i]))
            return clBlack;
        // a negative component must stay in its own channel
        parts[i] = ((parts[i] % 256) + 256) % 256;
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return ColorRef(uint8_t(parts[0]), uint8_t(parts[1]), uint8_t(parts[2]));
}

TColorRef InvertColor(TColorRef color)
{
    return ColorRef(uint8_t(255 - ColorRed(color)), uint8_t(255 - ColorGreen(color)),
                    uint8_t(255 - ColorBlue(color)));
}

void ColorToFractions(TColorRef color, double& red, double& green, double& blue)
{
    red = ColorRed(color) / 255.0;
    green = ColorGreen(color) / 255.0;
    blue = ColorBlue(color) / 255.0;
}

TColorRef ColorFromFractions(double red, double green, double blue)
{
    return ColorRef(ComponentOf(red), ComponentOf(green), ComponentOf(blue));
}

bool IsGrey(TColorRef color)
{
    return ColorRed(color) == ColorGreen(color) && ColorGreen(color) == ColorBlue(color);
}

TColorRef MixColors(TColorRef c1, TColorRef c2, double f)
{
    double r1, g1, b1, r2, g2, b2;
    ColorToFractions(c1, r1, g1, b1);
    ColorToFractions(c2, r2, g2, b2);
    // f is the weight of c1: 1 yields c1 and 0 yields c2. It is not limited here; a result outside
    // 0..1 is clamped in ColorFromFractions.
    return ColorFromFractions(r1 * f + r2 * (1 - f), g1 * f + g2 * (1 - f), b1 * f + b2 * (1 - f));
}

std::string ColorCaption(const std::string& caption)
{
    return caption.empty() ? "Farbe" : caption;
}

// ---------------------------------------------------------------- HSV

Tv2dHSVColor::Tv2dHSVColor(TColorRef color)
{
    double r, g, b;
    ColorToFractions(color, r, g, b);
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    const double delta = mx - mn;
    double hue = 0;
    // Grey has no spread between its components, so it keeps hue 0 and the divisions by delta are
    // skipped.
    if (delta > 0)
    {
        if (r == mx)
            hue = (g - b) / delta * kSector;
        else if (g == mx)
            hue = ((b - r) / delta + 2) * kSector;
        else
            hue = ((r - g) / delta + 4) * kSector;
        // This can happen just in the red branch, when blue exceeds green. For 255,0,255 the term
        // is -1, giving -pi/3, which becomes 5 pi/3.
        if (hue < 0)
            hue += kTwoPi;
    }
    Hue = hue;
    // Black has a maximum of 0, so the test avoids dividing by zero.
    Saturation = mx > 0 ? delta / mx : 0;
    Value = mx;
}

void Tv2dHSVColor::SetValue(double v)
{
    Value = Clamp01(v);
}

void Tv2dHSVColor::SetSaturation(double s)
{
    Saturation = Clamp01(s);
}

void Tv2dHSVColor::SetHue(double h)
{
    // std::fmod would turn an infinite hue into NaN, which would then stay in Hue.
    if (!std::isfinite(h))
        h = 0;
    h = std::fmod(h, kTwoPi);
    // std::fmod keeps the sign of its first argument, so a negative angle needs one more turn:
    // -pi/2 becomes 3 pi/2.
    if (h < 0)
        h += kTwoPi;
    Hue = h;
}

TColorRef Tv2dHSVColor::ToColor() const
{
    const double V = Value, S = Saturation;
    // h counts sectors; its whole part picks the case and its fraction f is the position inside
    // the sector. p is the smallest component, q falls and t rises as f grows. With V = S = 1 and
    // h = 1.5, case 1 yields red 0.5, green 1 and blue 0.
    const double h = Hue / kSector;
    const double i = std::floor(h);
    const double f = h - i;
    const double p = V * (1 - S);
    const double q = V * (1 - f * S);
    const double t = V * (1 - (1 - f) * S);
    double r, g, b;
    switch (int(i))
    {
    case 1:
        r = q, g = V, b = p;
        break;
    case 2:
        r = p, g = V, b = t;
        break;
    case 3:
        r = p, g = q, b = V;
        break;
    case 4:
        r = t, g = p, b = V;
        break;
    case 5:
        r = V, g = p, b = q;
        break;
    // Sector 0. An index of 6 would land here too, with f = 0, and give the same colour as hue 0.
    default:
        r = V, g = t, b = p;
        break;
    }
    return ColorFromFractions(r, g, b);
}

// ---------------------------------------------------------------- blends

Tv2dColorBlend::~Tv2dColorBlend()
{
    // A long chain is taken apart iteratively.
    std::unique_ptr<Tv2dColorBlend> next = std::move(Inner);
    // The move assignment detaches the rest of the chain before it deletes the old node. That
    // node's own destructor then finds Inner empty, so deletion does not recurse along the chain.
    while (next)
        next = std::move(next->Inner);
}

void Tv2dColorBlend::SetShifts(int32_t valuePercent, int32_t saturationPercent)
{
    ValueShift = valuePercent;
    SaturationShift = saturationPercent;
}

void Tv2dColorBlend::SetFade(TColorRef fadeColor, int32_t transparencyPercent)
{
    FadeColor = fadeColor;
    Transparency = transparencyPercent;
}

TColorRef Tv2dColorBlend::Apply(TColorRef color) const
{
    // The innermost blend works on the raw colour and its result feeds the next one outwards.
    // Order matters because shifts clamp and fades mix.
    if (Inner)
        color = Inner->Apply(color);
    if (HasShift())
    {
        // Shifts are added as hundredths, not scaled: a ValueShift of 20 moves a value of 0.5 to
        // 0.7, and one of 0.9 to the limit of 1.
        Tv2dHSVColor hsv(color);
        hsv.ShiftValue(ValueShift / 100.0);
        hsv.ShiftSaturation(SaturationShift / 100.0);
        color = hsv.ToColor();
    }
    // FadeColor gets the weight 100 - Transparency. At 30 the result is 70 percent FadeColor and
    // 30 percent colour; at 0 it is FadeColor alone.
    if (HasFade())
        color = MixColors(FadeColor, color, (100 - Transparency) / 100.0);
    return color;
}

std::unique_ptr<Tv2dColorBlend> Tv2dColorBlend::CopyValues() const
{
    // Inner and Previous stay null, so the copy can be linked into another chain without touching
    // this one.
    auto b = std::make_unique<Tv2dColorBlend>();
    b->ValueShift = ValueShift;
    b->SaturationShift = SaturationShift;
    b->Transparency = Transparency;
    b->FadeColor = FadeColor;
    return b;
}

std::unique_ptr<Tv2dColorBlend> Tv2dColorBlend::Clone() const
{
    std::unique_ptr<Tv2dColorBlend> head = CopyValues();
    Tv2dColorBlend* tail = head.get();
    // Appending at the tail keeps the order of the chain, and with it the order in which the
    // blends act.
    for (const Tv2dColorBlend* b = Inner.get(); b; b = b->Inner.get())
    {
        tail->Inner = b->CopyValues();
        tail = tail->Inner.get();
    }
    return head;
}

std::unique_ptr<Tv2dColorBlend> Tv2dColorBlend::Chain(std::unique_ptr<Tv2dColorBlend> front,
                                                      std::unique_ptr<Tv2dColorBlend> other)
{
    if (!front)
        return other;
    // The other chain acts first and front last. An Inner that front already had is freed by this
    // assignment, so front is best a single blend such as TopValues returns.
    front->Inner = std::move(other);
    return front;
}

Tv2dColorBlender::~Tv2dColorBlender()
{
    while (fTop)
        Pop();
}

void Tv2dColorBlender::Push(std::unique_ptr<Tv2dColorBlend> blend)
{
    // A null blend adds no level, so it must not be matched by a Pop.
    if (!blend)
        return;
    // The old stack moves under the new top before fTop is overwritten. An Inner the blend brought
    // along is replaced and freed.
    blend->Inner = std::move(fTop);
    fTop = std::move(blend);
}

void Tv2dColorBlender::Pop()
{
    if (!fTop)
        return;
    std::unique_ptr<Tv2dColorBlend> old = std::move(fTop);
    // The rest of the stack must be taken out before old goes out of scope, since destroying a
    // blend frees its whole Inner chain.
    fTop = std::move(old->Inner);
}

// ---------------------------------------------------------------- schemas

namespace
{
TSingletonSlot<Tv2dColorSchema> gSchema;
} // namespace

Tv2dColorSchema::~Tv2dColorSchema()
{
    // The object held by the slot may be destroyed only while the slot is releasing it, which is
    // what ReleaseInstance starts. A schema object outside the slot passes.
    SY_ASSERT_NOTHROW(gSchema.Get() != this || gSchema.Releasing(), "Tv2dColorSchema is singleton");
}

Tv2dColorSchema& Tv2dColorSchema::Instance()
{
    // Created on first use. Constructing a Tv2dColorMap is enough to trigger this, so code that
    // must not revive the schema asks Exists first.
    if (!gSchema)
    {
        gSchema.Set(std::make_unique<Tv2dColorSchema>());
    }
    return *gSchema.Get();
}

bool Tv2dColorSchema::Exists() noexcept
{
    return static_cast<bool>(gSchema);
}

void Tv2dColorSchema::ReleaseInstance()
{
    gSchema.Release();
}

void Tv2dColorSchema::Destroy()
{
    SY_ASSERT(gSchema.Get() != this, "Tv2dColorSchema is singleton");
}

void Tv2dColorSchema::AddSchema(const std::string& name)
{
    auto sameName = [&](const std::string& n)
    {
        return n.size() == name.size() && std::equal(n.begin(), n.end(), name.begin(),
                                                     [](char a, char b) {
                                                         return std::tolower(static_cast<unsigned char>(a)) ==
                                                                std::tolower(static_cast<unsigned char>(b));
                                                     });
    };
    if (std::any_of(Names.begin(), Names.end(), sameName))
        return;
    Names.push_back(name);
    // The loop covers the whole name list, not just the new name, so a map whose sets were
    // replaced by Assign also gets back those it lacks. New sets start with all three colours 0.
    for (Tv2dColorMap* map : Maps)
        for (const std::string& n : Names)
            if (!map->FindSet(n))
                map->AddSet(n);
}

void Tv2dColorSchema::SetCurrentSchema(const std::string& name)
{
    if (name == CurrentName)
        return;
    // A map without a set of this name ends with no current set, and reading its colours then
    // falls back to its first set. The name is not checked against Names.
    for (Tv2dColorMap* map : Maps)
        map->SelectSet(name);
    // Maps constructed later select their set by this name.
    CurrentName = name;
}

int Tv2dColorSchema::CurrentSchemaIndex() const
{
    // The comparison is case-sensitive, unlike the duplicate test in AddSchema. The result is -1
    // when the current name is not in the list.
    for (size_t i = 0; i < Names.size(); ++i)
        if (Names[i] == CurrentName)
            return int(i);
    return -1;
}

void Tv2dColorSchema::RegisterMap(Tv2dColorMap& map)
{
    Maps.push_back(&map);
}

void Tv2dColorSchema::UnregisterMap(Tv2dColorMap& map)
{
    Maps.erase(std::remove(Maps.begin(), Maps.end(), &map), Maps.end());
}

Tv2dColorMap::Tv2dColorMap()
{
    Tv2dColorSchema& schema = Tv2dColorSchema::Instance();
    // Sets are added in the order of Names, so set i starts out belonging to schema i. The option
    // keys, which carry the index and not the name, depend on this.
    for (const std::string& n : schema.Names)
        AddSet(n);
    SelectSet(schema.CurrentName);
    // The schema keeps a plain pointer to this map, so the destructor has to take it out again.
    schema.RegisterMap(*this);
}

Tv2dColorMap::~Tv2dColorMap()
{
    // Without this test, a map that outlives the schema would make Instance create a new one.
    if (Tv2dColorSchema::Exists())
        Tv2dColorSchema::Instance().UnregisterMap(*this);
}

void Tv2dColorMap::SelectSet(const std::string& name)
{
    Current = FindSet(name);
}

std::string Tv2dColorMap::GetCurrentName() const
{
    if (Sets.empty())
        return "DEFAULT";
    return Current ? Current->Name : Sets.front()->Name;
}

Tv2dColorSet* Tv2dColorMap::FindSet(const std::string& name) const
{
    for (const auto& s : Sets)
        if (s->Name == name)
            return s.get();
    return nullptr;
}

Tv2dColorSet& Tv2dColorMap::AddSet(const std::string& name)
{
    // Sets are held by pointer, so Current and references handed out earlier stay valid when the
    // vector grows. Names are not checked for duplicates; FindSet returns the first match.
    Sets.push_back(std::make_unique<Tv2dColorSet>());
    Sets.back()->Name = name;
    return *Sets.back();
}

Tv2dColorSet& Tv2dColorMap::CurrentOrFirst()
{
    if (Current)
        return *Current;
    if (Sets.empty())
        AddSet("");
    // This changes the selection, so it serves the writing methods; GetBaseColor makes the same
    // fallback without altering the map.
    Current = Sets.front().get();
    return *Current;
}

void Tv2dColorMap::Assign(const Tv2dColorMap& source)
{
    // Clearing the sets below would destroy the source if it were this same map.
    if (&source == this)
        return;
    Sets.clear();
    Current = nullptr;
    for (const auto& s : source.Sets)
        AddSet(s->Name).Colors = s->Colors;
    // Selected by name, because the source's pointer refers to a set owned by the other map.
    if (source.Current)
        SelectSet(source.Current->Name);
}

// ---------------------------------------------------------------- colour

Tv2dColor::Tv2dColor(bool withSchemaMap)
{
    if (withSchemaMap)
        Map = std::make_unique<Tv2dColorMap>();
}

Tv2dColor::~Tv2dColor()
{
    while (!fSavedBlends.empty())
        PopBlend();
}

void Tv2dColor::UseSchemas(bool flag)
{
    // An existing map is kept with its colours. A new one starts with zero colours, as the plain
    // Colors are not copied into it; dropping the map makes Colors effective again.
    if (flag && !Map)
        Map = std::make_unique<Tv2dColorMap>();
    else if (!flag)
        Map.reset();
}

TColorRef Tv2dColor::GetBaseColor(int variant) const
{
    // An out-of-range variant is drawn with the nearest one: -1 reads as 0 and 7 as 2.
    const size_t v = size_t(std::clamp(variant, 0, 2));
    if (Map)
    {
        if (Map->Current)
            return Map->Current->Colors[v];
        return Map->Sets.empty() ? 0 : Map->Sets.front()->Colors[v];
    }
    return Colors[v];
}

TColorRef Tv2dColor::GetColor(int variant) const
{
    const TColorRef base = GetBaseColor(variant);
    return Blend ? Blend->Apply(base) : base;
}

void Tv2dColor::SetColors(TColorRef normal, TColorRef select, TColorRef pale, const std::string& schemaName,
                          bool allSchemas)
{
    const std::array<TColorRef, 3> c{normal, select, pale};
    // Without a map the schema name and allSchemas have no effect.
    if (!Map)
    {
        Colors = c;
        return;
    }
    if (allSchemas)
    {
        // Creates the unnamed set, so that the loop has a place to store the colours.
        if (Map->Sets.empty())
            Map->CurrentOrFirst();
        for (auto& s : Map->Sets)
            s->Colors = c;
    }
    else if (!schemaName.empty())
    {
        // An unknown schema name is ignored; no set is created for it.
        if (Tv2dColorSet* s = Map->FindSet(schemaName))
            s->Colors = c;
    }
    else
        Map->CurrentOrFirst().Colors = c;
}

void Tv2dColor::SetColor(TColorRef color, const std::string& schemaName, bool allSchemas)
{
    SetColors(color, color, color, schemaName, allSchemas);
}

TColorRef& Tv2dColor::VariantSlot(int variant)
{
    const size_t v = size_t(std::clamp(variant, 0, 2));
    return Map ? Map->CurrentOrFirst().Colors[v] : Colors[v];
}

void Tv2dColor::SetVariantColor(int variant, TColorRef color)
{
    // Writing ignores an invalid variant, whereas VariantSlot alone would clamp it and overwrite a
    // neighbouring one.
    if (variant < 0 || variant > 2)
        return;
    VariantSlot(variant) = color;
}

void Tv2dColor::PushBlend(const Tv2dColorBlend* blend)
{
    // The pushed copy takes the place of the own blend and is not combined with it. If there is
    // neither an argument nor an own blend, nothing is pushed.
    std::unique_ptr<Tv2dColorBlend> b = blend ? blend->Clone() : (Blend ? Blend->Clone() : nullptr);
    if (!b)
        return;
    // Must be read before Blend is moved away. The pointer stays valid because fSavedBlends owns
    // the hidden blend until the pop.
    b->Previous = Blend.get();
    // A null Blend is saved as well, which keeps both vectors the same length, as PopBlend
    // requires.
    fSavedBlends.push_back(std::move(Blend));
    Blend = std::move(b);
    fPushedBlends.push_back(Blend.get());
}

void Tv2dColor::PopBlend()
{
    if (fPushedBlends.empty())
        return;
    fPushedBlends.pop_back();
    // Frees the pushed blend and restores the one it hid, possibly null.
    Blend = std::move(fSavedBlends.back());
    fSavedBlends.pop_back();
}

void Tv2dColor::SetBlend(const Tv2dColorBlend* blend)
{
    // Between a push and its pop this replaces the pushed blend, and the pop then brings back the
    // saved one.
    Blend = blend ? blend->Clone() : nullptr;
}

void Tv2dColor::Assign(const Tv2dColor& other)
{
    if (&other == this)
        return;
    if (other.Map)
    {
        if (!Map)
            Map = std::make_unique<Tv2dColorMap>();
        // An existing map is refilled rather than replaced, so it stays registered with the
        // schema.
        Map->Assign(*other.Map);
    }
    else
        Map.reset();
    // Copies the blend in force, which is the pushed one during a push. Saved blends are not
    // transferred.
    Blend = other.Blend ? other.Blend->Clone() : nullptr;
    Colors = other.Colors;
    PrintColor = other.PrintColor;
}

namespace
{
const char* const kVariantColorKeys[3] = {"NormalColor", "SelectColor", "PaleColor"};

void ReadColorKey(const ToptGroup& group, const std::string& key, TColorRef& value)
{
    // A missing entry, or one of another type, leaves the value as it was, so callers set their
    // default beforehand.
    if (auto* e = dynamic_cast<Tv2dColorEntry*>(group.FindEntry(key)))
        value = e->Value;
}

void WriteColorKey(ToptGroup& group, const std::string& key, TColorRef value)
{
    group.AddEntry(std::make_unique<Tv2dColorEntry>(key, value));
}
} // namespace

void Tv2dColor::ReadOptions(const ToptGroup& group, const std::string& prefix)
{
    for (int v = 0; v < 3; ++v)
        ReadColorKey(group, prefix + kVariantColorKeys[v], Colors[size_t(v)]);
    // Set 0 uses the plain keys, the same ones as Colors; later sets append their index, as in
    // "NormalColor1". Sets must exist before reading, since none are created here.
    if (Map)
        for (size_t i = 0; i < Map->Sets.size(); ++i)
            for (int v = 0; v < 3; ++v)
                ReadColorKey(group,
                             prefix + kVariantColorKeys[v] + (i == 0 ? std::string() : std::to_string(i)),
                             Map->Sets[i]->Colors[size_t(v)]);
    ReadColorKey(group, prefix + "PrintColor", PrintColor);
}

void Tv2dColor::WriteOptions(ToptGroup& group, const std::string& prefix) const
{
    for (int v = 0; v < 3; ++v)
        WriteColorKey(group, prefix + kVariantColorKeys[v], Colors[size_t(v)]);
    // Uses the same key scheme as ReadOptions; the two must change together. Set names are not
    // written, so a reader needs its sets in the same order.
    if (Map)
        for (size_t i = 0; i < Map->Sets.size(); ++i)
            for (int v = 0; v < 3; ++v)
                WriteColorKey(group,
                              prefix + kVariantColorKeys[v] + (i == 0 ? std::string() : std::to_string(i)),
                              Map->Sets[i]->Colors[size_t(v)]);
    WriteColorKey(group, prefix + "PrintColor", PrintColor);
}

// ---------------------------------------------------------------- entry and option

void Tv2dColorEntry::Assign(const ToptEntry& source)
{
    // An entry of another type is ignored.
    if (auto* s = dynamic_cast<const Tv2dColorEntry*>(&source))
    {
        Value = s->Value;
        CopyControl(*s);
    }
}

void Tv2dColorEntry::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteInteger(tag, int32_t(Value), IspFieldWriter::DefaultX);
}

bool Tv2dColorEntry::ReadData(IspDataBlockReader& block)
{
    int32_t v = 0;
    // Value changes only after a successful read.
    if (!block.ReadInteger(v))
        return false;
    Value = TColorRef(v);
    return true;
}

std::unique_ptr<ToptEntry> Tv2dColorEntry::Clone() const
{
    auto e = std::make_unique<Tv2dColorEntry>(fName, Value);
    e->CopyControl(*this);
    return e;
}

void Tv2dColorEntry::LoadFrom(ToptConfigFile& store)
{
    std::string text;
    // Without permission the store is not read. If ReadString fails the old value stays, but
    // malformed text sets black, as ParseColorText does.
    if (CanLoadFrom(store) && store.ReadString(fName, text))
        Value = ParseColorText(text);
}

void Tv2dColorEntry::SaveTo(ToptConfigFile& store) const
{
    if (CanSaveTo(store))
        store.WriteString(fName, ColorToText(Value));
}

Tv2dColorOption::Tv2dColorOption(std::string entryName, const std::string& caption, bool schemaDependent)
    : EntryName(std::move(entryName)), Caption(ColorCaption(caption)), SchemaDependent(schemaDependent)
{
    if (SchemaDependent)
    {
        // The index is taken once, at construction; a later schema switch does not move the option
        // to another key. When no schema is current, SchemaIndex stays 0 and selects the plain
        // key.
        const int index = Tv2dColorSchema::Instance().CurrentSchemaIndex();
        if (index >= 0)
            SchemaIndex = index;
    }
}

std::string Tv2dColorOption::GetKey() const
{
    // Follows the suffix rule of Tv2dColor::WriteOptions: index 0 gives "NormalColor", index 2
    // gives "NormalColor2".
    return SchemaDependent && SchemaIndex > 0 ? EntryName + std::to_string(SchemaIndex) : EntryName;
}

TColorRef Tv2dColorOption::GetColor() const
{
    TColorRef c = clBlack;
    if (Group)
        ReadColorKey(*Group, GetKey(), c);
    return c;
}

void Tv2dColorOption::SetColor(TColorRef color)
{
    // Without a group the colour is dropped, and GetColor keeps answering black.
    if (Group)
        WriteColorKey(*Group, GetKey(), color);
}

} // namespace sy
