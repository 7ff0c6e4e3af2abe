/*
 * Turns a table of default colours into option entries and carries the loaded values into the
 * drawing engine. DefineEntries builds the colour objects and the schema choice; Reload then lets
 * the base load, has Apply read the colours back and redefine the shared crayons, and tells the
 * clients last. Table, colour array and TvisColorIndex share one index order. The registered
 * instance and the button-face source are plain globals of this unit.
 */
#include "Views/visColorOptions.h"

#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Render/v2dDevice.h"

namespace sy
{

namespace
{
// Every is the general default and Cad the one for "CAD"; Grid, for example, gets 0x008080 and
// 0xC0C0C0.
struct TColorDefault
{
    // Used both to write and to read a colour's options, so a changed prefix no longer finds
    // values stored under the old one.
    const char* Prefix;
    TColorRef Every;
    TColorRef Cad;
};

// Index order of TvisColorIndex; the background's default comes from the platform.
const TColorDefault kColors[ciCount] = {
    {"Background", 0, 0x000000},           {"Foreground", 0x000000, 0xFFFFFF},
    {"Hilight", 0x0000FF, 0x0000FF},       {"Grid", 0x008080, 0xC0C0C0},
    {"Helplines", 0x008000, 0xC0C0C0},     {"Symbols", 0x808080, 0xC0C0C0},
    {"Selection", 0x000000, 0xFFFFFF},     {"Preview", 0xFF0000, 0xFFFF00},
    {"PreviewSelect", 0x0000FF, 0x00FFFF}, {"BaseGrips", 0x0000FF, 0x00FFFF},
    {"Grips", 0x808080, 0xC0C0C0},         {"Axes", 0xFF0000, 0xFFFF00},
};

// Not owned; the destructor of the registered object clears it.
TvisColorOptions* gInstance = nullptr;
visColors::TButtonFaceSource gButtonFace;
} // namespace

// The position is the combo index, and GetSchemaName and UsesSelectionColor test fixed indexes, so
// reordering the names changes their answers.
const std::array<const char*, 4> TvisColorOptions::SchemaNames = {"Stavoryn", "CAD", "Papierplan",
                                                                  "Benutzerdefiniert"};

TvisColorSchemaEntry::TvisColorSchemaEntry(std::string name) : ToptComboEntry(std::move(name))
{
    // The items must exist before DefineEntries selects index 0.
    FillItems();
}

void TvisColorSchemaEntry::FillItems()
{
    fItems.assign(TvisColorOptions::SchemaNames.begin(), TvisColorOptions::SchemaNames.end());
}

std::unique_ptr<ToptEntry> TvisColorSchemaEntry::Clone() const
{
    auto copy = std::make_unique<TvisColorSchemaEntry>(Name());
    copy->Assign(*this);
    return copy;
}

TvisColorOptions* TvisColorOptions::Instance()
{
    return gInstance;
}

void TvisColorOptions::SetInstance(TvisColorOptions* options)
{
    gInstance = options;
}

TvisColorOptions::TvisColorOptions() : ToptNotificationCluster(Key, false, nullptr) {}

TvisColorOptions::~TvisColorOptions()
{
    // Destroying an instance that is not the registered one leaves the registration alone.
    if (gInstance == this)
        gInstance = nullptr;
}

void TvisColorOptions::DefineEntries()
{
    for (int i = 0; i < ciCount; ++i)
    {
        auto color = std::make_unique<Tv2dColor>(true);
        // The background's Every value in the table is never used; its Cad value is.
        const TColorRef every = i == ciBackground ? visColors::ButtonFaceColor() : kColors[i].Every;
        color->SetColors(every, every, every, "", true);
        color->SetColors(kColors[i].Cad, kColors[i].Cad, kColors[i].Cad, "CAD", false);
        color->WriteOptions(WorkingGroup(), kColors[i].Prefix);
        // Kept because Apply reads the stored options back into the same object.
        fColors[size_t(i)] = std::move(color);
    }
    auto schema = std::make_unique<TvisColorSchemaEntry>("ColorSchema");
    schema->SetItemIndex(0);
    AddEntry(std::move(schema));
}

void TvisColorOptions::Reload(bool notify)
{
    // The base is told not to notify, since clients reacting before Apply would still meet the old
    // crayons.
    ToptNotificationCluster::Reload(false);
    Apply();
    if (notify)
        NotifyClients();
}

void TvisColorOptions::NotifyClient(TObject* client)
{
    // Clients that do not offer the interface are passed over.
    if (auto* c = dynamic_cast<IvisColorClient*>(client))
        c->ColorsChanged();
}

int TvisColorOptions::GetSchemaIndex() const
{
    auto* e = dynamic_cast<ToptCustomComboEntry*>(FindEntry("ColorSchema"));
    // A missing entry counts as index 0, the first schema.
    return e != nullptr ? e->GetItemIndex() : 0;
}

std::string TvisColorOptions::GetSchemaName() const
{
    const int i = GetSchemaIndex();
    // Index 3, but also -1 or any other value outside 0 to 2, gives "Benutzerdefiniert".
    return i >= 0 && i < 3 ? SchemaNames[size_t(i)] : SchemaNames[3];
}

std::string TvisColorOptions::GetSchemaCaption() const
{
    auto* e = dynamic_cast<ToptCustomComboEntry*>(FindEntry("ColorSchema"));
    if (e == nullptr)
        return SchemaNames[0];
    std::string text;
    e->GetItemText(text);
    return text;
}

bool TvisColorOptions::UsesSelectionColor() const
{
    const int i = GetSchemaIndex();
    // Index 1 and 3 answer true, and so does an index outside the list.
    return i != 0 && i != 2;
}

TColorRef TvisColorOptions::GetColor(int index) const
{
    // Gives 0 for an index out of range and for a colour DefineEntries has not created yet.
    return index >= 0 && index < ciCount && fColors[size_t(index)] ? fColors[size_t(index)]->GetColor(0) : 0;
}

void TvisColorOptions::Apply()
{
    for (int i = 0; i < ciCount; ++i)
        if (fColors[size_t(i)])
            fColors[size_t(i)]->ReadOptions(WorkingGroup(), kColors[i].Prefix);
    // The schema is switched before the getters below are asked, because the colours hold separate
    // values for "CAD".
    Tv2dColorSchema::Instance().SetCurrentSchema(GetSchemaName());

    Tv2dCrayons& c = Tv2dCrayons::Instance();
    const TColorRef hilight = GetHilightColor();
    c.DefineFillCrayon("GRIP_HILIGHT_CRYN", 3, hilight, hilight, 0, psSolid, bsClear);
    c.DefineFillCrayon("GRIP_MOVE_CRYN", 1, 0x000000, hilight, 0, psSolid, bsSolid);
    c.DefineFillCrayon("PREVIEW_CRAYON", 1, GetPreviewColor(), GetPreviewColor(), 0, psSolid, bsClear);
    c.DefineFillCrayon("PREVIEW_SELECTCRAYON", 2, GetPreviewSelectColor(), GetPreviewSelectColor(), 0,
                       psSolid, bsClear);
    c.DefineLineCrayon("GRID_CRAYON", GetGridColor(), 1, 0, psSolid);
    c.DefineLineCrayon("OCS_CRAYON", GetSymbolsColor(), 1, 0, psSolid);
    // The second colour is fixed and follows neither schema nor options.
    c.DefineFillCrayon("OBJ_CRAYON", 1, GetHelplinesColor(), 0xC0C0C0, 0, psSolid, bsSolid);
    c.DefineLineCrayon("AXES_CRAYON", GetAxesColor(), 1, 0, psDot);
    // Both grip crayons get the same colours in variants 0, 1 and 2; the crayons above are defined
    // with 0 only.
    for (int variant = 0; variant < 3; ++variant)
    {
        c.DefineFillCrayon("BASEGRIP_CRAYON", 1, GetForegroundColor(), GetBaseGripsColor(), variant, psSolid,
                           bsSolid);
        c.DefineFillCrayon("GRIP_CRAYON", 1, GetForegroundColor(), GetGripsColor(), variant, psSolid,
                           bsSolid);
    }
}

namespace visColors
{
TButtonFaceSource SetButtonFaceSource(TButtonFaceSource source)
{
    // After the swap the parameter holds the previous source, so a caller can put it back later.
    std::swap(gButtonFace, source);
    return source;
}

TColorRef ButtonFaceColor()
{
    // Asked anew at each call, but DefineEntries stores the answer: a source set afterwards does
    // not change defaults already written.
    return gButtonFace ? gButtonFace() : 0xF0F0F0;
}

void RegisterSchemas()
{
    Tv2dColorSchema& s = Tv2dColorSchema::Instance();
    // Apply selects by these same names, so they are registered before one is made current.
    for (const char* name : TvisColorOptions::SchemaNames)
        s.AddSchema(name);
    s.SetCurrentSchema(TvisColorOptions::SchemaNames[0]);
}
} // namespace visColors

} // namespace sy
