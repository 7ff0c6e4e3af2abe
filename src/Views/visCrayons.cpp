#include "Views/visCrayons.h"

#include "Options/optEntries.h"
#include "Views/visCrayonChoices.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dExtHatchAttribs.h"
#include "v2d/Attribs/v2dExtLineAttribs.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"
#include "v2d/Attribs/v2dTextAttribs.h"
#include "v2d/Render/v2dDevice.h"
#include "v2d/v2dCircles.h"
#include "v2d/v2dObjects.h"
#include "v2d/v2dPolyHatch.h"

#include <algorithm>

namespace sy
{

// --- map

void TvisCrayonMap::Free(TEntry& entry)
{
    if (entry.Node != nullptr)
        entry.Node->Release();
    if (!Tv2dCrayons::IsShutDown() && Tv2dCrayons::Exists())
        Tv2dCrayons::Instance().RemoveCrayon(entry.Handle);
    entry.Node = nullptr;
}

void TvisCrayonMap::Clear()
{
    for (auto& [name, entry] : fEntries)
        Free(entry);
    fEntries.clear();
}

std::string TvisCrayonMap::GetHandleName(const std::string& name) const
{
    auto it = fEntries.find(name);
    return it != fEntries.end() ? it->second.Handle : std::string();
}

void TvisCrayonMap::AddNames(std::vector<std::string>& names) const
{
    for (const auto& [name, entry] : fEntries)
        names.push_back(name);
}

void TvisCrayonMap::Add(const std::string& name, std::unique_ptr<Tv2dAttrib> attrib)
{
    TEntry entry;
    entry.Node = Tv2dCrayons::Instance().RegisterAnonymous(std::move(attrib), entry.Handle)->AddRef();
    auto it = fEntries.find(name);
    if (it != fEntries.end())
    {
        Free(it->second);
        it->second = entry;
    }
    else
        fEntries.emplace(name, entry);
}

void TvisCrayonMap::AddNew(const std::string& name, std::unique_ptr<Tv2dAttrib> attrib, ToptNode& node)
{
    std::unique_ptr<ToptWorkgroup> group = node.CreateWorkgroup(name);
    if (group)
    {
        attrib->WriteOptions(*group, "");
        group->SetModified(true);
        group->Commit();
    }
    Add(name, std::move(attrib));
}

void TvisCrayonMap::Rebuild(const Tv2dAttrib& defaultAttrib, ToptNode& node, const TPrototypes& prototypes)
{
    Clear();
    for (int i = 0; i < node.GroupCount(); ++i)
    {
        ToptGroup* group = node.GetGroup(i);
        if (group == nullptr)
            continue;
        auto prototype = prototypes.find(group->Name());
        std::unique_ptr<Tv2dAttrib> attrib =
            prototype != prototypes.end() ? prototype->second->Clone() : defaultAttrib.Clone();
        attrib->ReadOptions(*group, "");
        // settings read from the keys of an older layout are kept in the
        // crayon's own, which are the ones saved
        if (v2dTakeOlderLineKeys(*group, ""))
            attrib->WriteOptions(*group, "");
        Add(group->Name(), std::move(attrib));
    }
}

// --- lists

const TColorRef TvisCrayonList::Palette[10] = {0x000000, 0x808000, 0x400040, 0x404080, 0x003200,
                                               0x4A4511, 0x000080, 0x800000, 0x008080, 0x804000};

TvisCrayonList::TvisCrayonList(std::string path) : ToptNotificationCluster(std::move(path), false, nullptr) {}

TvisCrayonList::~TvisCrayonList()
{
    // freed with the option base: the accessors must not hand it out again
    visCrayons::ForgetList(this);
    // the colours would otherwise keep the freed list as a client
    if (TvisColorOptions* colors = TvisColorOptions::Instance())
        colors->RemoveClient(this);
    fMap.Clear();
    ReleaseDefault();
}

void TvisCrayonList::ReleaseDefault()
{
    if (fDefaultNode != nullptr)
    {
        fDefaultNode->Release();
        if (!Tv2dCrayons::IsShutDown() && Tv2dCrayons::Exists())
            Tv2dCrayons::Instance().RemoveCrayon(fDefaultHandle);
    }
    fDefaultNode = nullptr;
    fDefaultHandle.clear();
}

void TvisCrayonList::SetSchemaColors(Tv2dAttrib& attrib, TColorRef normal, TColorRef pale,
                                     TColorRef cadNormal, TColorRef cadPale)
{
    attrib.Color->UseSchemas(true);
    attrib.Color->SetColors(normal, kvisDefaultSelectionColor, pale, "", true);
    attrib.Color->SetColors(cadNormal, kvisDefaultSelectionColor, cadPale, "CAD", false);
}

void TvisCrayonList::DefineEntries()
{
    ReleaseDefault();
    std::unique_ptr<Tv2dAttrib> attrib = CreateDefaultAttribute();
    attrib->WriteOptions(WorkingGroup(), "");
    fDefaultNode = Tv2dCrayons::Instance().RegisterAnonymous(std::move(attrib), fDefaultHandle)->AddRef();
}

void TvisCrayonList::AfterReload()
{
    if (fDefaultNode == nullptr)
        return;
    fDefaultNode->Attrib->ReadOptions(WorkingGroup(), "");
    if (v2dTakeOlderLineKeys(WorkingGroup(), ""))
    {
        fDefaultNode->Attrib->WriteOptions(WorkingGroup(), "");
        WorkingGroup().Commit();
    }
    fMap.Rebuild(*fDefaultNode->Attrib, *Node(), fPrototypes);
}

void TvisCrayonList::NotifyClient(TObject* client)
{
    if (auto* choice = dynamic_cast<TvisCrayon*>(client))
        choice->NotifyChanged();
    else if (auto* cluster = dynamic_cast<ToptCluster*>(client))
        cluster->Reload(true);
}

bool TvisCrayonList::AddCrayon(std::unique_ptr<Tv2dAttrib> attrib, const std::string& name)
{
    if (fMap.Contains(name))
        return false;
    fPrototypes[name] = attrib->Clone();
    fMap.AddNew(name, std::move(attrib), *Node());
    fCodedNames.push_back(name);
    return true;
}

std::string TvisCrayonList::ResolveCrayonName(const std::string& name) const
{
    if (name == StandardName)
        return fDefaultHandle;
    std::string handle = fMap.GetHandleName(name);
    return handle.empty() ? fDefaultHandle : handle;
}

std::string TvisCrayonList::NormalizeCrayonName(const std::string& name) const
{
    return ResolveCrayonName(name).empty() ? std::string(StandardName) : name;
}

void TvisCrayonList::ApplyCrayon(const std::string& name, Tv2dObject& object)
{
    object.SetCrayon(ResolveCrayonName(NormalizeCrayonName(name)));
}

void TvisCrayonList::AddCrayonNames(std::vector<std::string>& names) const
{
    names.push_back(StandardName);
    fMap.AddNames(names);
}

bool TvisCrayonList::IsCodedCrayon(const std::string& name) const
{
    return std::find(fCodedNames.begin(), fCodedNames.end(), name) != fCodedNames.end();
}

std::string TvisCrayonList::GetNumberedCrayonName(const std::string& base, int index)
{
    return base + "-" + std::to_string(index + 1);
}

void TvisCrayonList::DefineNumberedCrayons(const std::string& base)
{
    for (int i = 0; i < 10; ++i)
    {
        const std::string name = GetNumberedCrayonName(base, i);
        if (fMap.Contains(name))
            continue;
        std::unique_ptr<Tv2dAttrib> attrib = CreateDefaultAttribute();
        const TColorRef c = Palette[i];
        SetSchemaColors(*attrib, c, 0x808080, 0x00FFFFFF - c, 0x808080);
        fMap.AddNew(name, std::move(attrib), *Node());
    }
}

// --- option pages

namespace
{
constexpr const char* kVariantWords[3] = {"Normal", "Select", "Pale"};
constexpr const char* kVariantGroups[3] = {"Normaldarstellung", "Auswahldarstellung",
                                           "Darstellung in gesperrten Folien"};
constexpr const char* kScreen = "Bildschirm";
constexpr const char* kPrint = "Druck";

ToptOptionDescription Editor(ToptEditorKind kind, std::string entry, std::string caption, const char* group,
                             const char* sheet)
{
    ToptOptionDescription o;
    o.Editor = kind;
    o.Entry = std::move(entry);
    o.Caption = std::move(caption);
    o.Group = group;
    o.Sheet = sheet;
    return o;
}

ToptOptionDescription Ranged(ToptOptionDescription o, double min, double max, double step, int decimals,
                             const char* unit)
{
    o.Min = min;
    o.Max = max;
    o.Step = step;
    o.Decimals = decimals;
    o.Unit = unit;
    return o;
}

// Walks the settings of a screen-and-print crayon: per device ("Screen",
// "Print") and variant, leaving out the print of the selected variant
// (nothing is printed selected); each gets its colour editor (a screen
// colour per colour schema), then `more` adds the kind's own editors under
// the key prefix (device and variant word), variant group and sheet.
template <typename F> void AddDeviceVariants(ToptPageDescription& page, F more)
{
    for (const char* device : {"Screen", "Print"})
    {
        const bool screen = std::string(device) == "Screen";
        const char* sheet = screen ? kScreen : kPrint;
        for (int v = 0; v < 3; ++v)
        {
            if (!screen && v == 1)
                continue;
            const std::string key = std::string(device).append(kVariantWords[v]);
            ToptOptionDescription color =
                Editor(ToptEditorKind::Color, key + "Color", "Farbe", kVariantGroups[v], sheet);
            color.SchemaDependent = screen;
            page.Options.push_back(std::move(color));
            more(key, kVariantGroups[v], sheet);
        }
    }
}
} // namespace

void TvisCrayonList::BuildPages(ToptPageDescriptions& pages)
{
    ToptPageDescription page;
    page.Caption = StandardName;
    page.ClusterPath = fPath;
    FillCrayonPage(page);
    pages.push_back(std::move(page));
    for (int i = 0; i < Node()->GroupCount(); ++i)
        if (ToptGroup* group = Node()->GetGroup(i))
            AddVariantPage(group->Name(), pages, nullptr);
}

void TvisCrayonList::AddVariantPage(const std::string& name, ToptPageDescriptions& pages, ToptWorkgroup*)
{
    ToptPageDescription page;
    page.Caption = name;
    page.ClusterPath = fPath;
    page.Variant = name;
    page.Deletable = !IsCodedCrayon(name);
    FillCrayonPage(page);
    pages.push_back(std::move(page));
}

// Per device ("Screen", "Print") and variant (nothing is printed selected):
// colour, width and pen style. Screen widths are pixels; print widths are
// kept as millimetres on paper and shown so.
void TvisLineCrayonList::FillCrayonPage(ToptPageDescription& page) const
{
    AddDeviceVariants(page,
                      [&page](const std::string& key, const char* group, const char* sheet)
                      {
                          const bool screen = sheet == std::string(kScreen);
                          ToptOptionDescription width =
                              Editor(screen ? ToptEditorKind::Integer : ToptEditorKind::Double, key + "Width",
                                     "Strichstärke", group, sheet);
                          page.Options.push_back(screen ? Ranged(std::move(width), 1, 10, 1, 0, "Pixel")
                                                        : Ranged(std::move(width), 0.01, 10, 0.05, 2, "mm"));
                          page.Options.push_back(
                              Editor(ToptEditorKind::PenStyle, key + "Style", "Strichart", group, sheet));
                      });
}

// The entries of a hatch crayon: per device ("Screen", "Print") and variant
// (nothing is printed selected) its colour, fill style and hatch lines.
void TvisFillCrayonList::FillCrayonPage(ToptPageDescription& page) const
{
    AddDeviceVariants(page,
                      [&page](const std::string& key, const char* group, const char* sheet)
                      {
                          page.Options.push_back(Editor(ToptEditorKind::HatchStyle, key + "Style",
                                                        "F\xC3\xBCllart", group, sheet));
                          page.Options.push_back(Ranged(Editor(ToptEditorKind::Metric, key + "Oblique",
                                                               "Schr\xC3\xA4gungswinkel", group, sheet),
                                                        0, 360, 1, 1, "\xC2\xB0"));
                          page.Options.push_back(Ranged(
                              Editor(ToptEditorKind::Double, key + "Distance", "Linienabstand", group, sheet),
                              0, 100, 0.1, 3, "m"));
                          page.Options.push_back(Editor(ToptEditorKind::CheckBox, key + "Relative",
                                                        "Relativer Schr\xC3\xA4gungswinkel", group, sheet));
                      });
    for (int i = 1; i <= 5; ++i)
    {
        const std::string n = std::to_string(i);
        const std::string group = std::string("Schraffurlinie ").append(n);
        ToptOptionDescription line =
            TvisLineCrayonOption(std::string("HatchCrayon").append(n)).Describe(group, "Schraffurlinien");
        page.Options.push_back(std::move(line));
        page.Options.push_back(Editor(ToptEditorKind::CheckBox, std::string("UseCrayon").append(n),
                                      "Stift verwenden", "", "Schraffurlinien"));
        page.Options.back().Group = group;
    }
}

// Per device ("Screen", "Print") and variant (nothing is printed selected):
// colour, font, style and height. The crayon keeps both heights under its
// screen settings ("ScreenScreen..." and "ScreenPrint..."), so the height
// editors name those keys.
void TvisTextCrayonList::FillCrayonPage(ToptPageDescription& page) const
{
    AddDeviceVariants(
        page,
        [&page](const std::string& key, const char* group, const char* sheet)
        {
            page.Options.push_back(Editor(ToptEditorKind::Font, key + "Font", "Schriftart", group, sheet));
            page.Options.push_back(
                Editor(ToptEditorKind::FontStyle, key + "Style", "Schriftstil", group, sheet));
            page.Options.push_back(
                Ranged(Editor(ToptEditorKind::Double, "Screen" + key + "Height", "Schrifthöhe", group, sheet),
                       0.001, 100, 0.1, 3, "m"));
        });
}

// --- the three kinds

namespace
{
TvisLineCrayonList* gLine = nullptr;
TvisFillCrayonList* gFill = nullptr;
TvisTextCrayonList* gText = nullptr;

template <class T> T& Create(T*& slot)
{
    if (slot == nullptr)
        slot = ToptAppBase::Instance().CreateCluster<T>();
    return *slot;
}
} // namespace

TvisLineCrayonList& TvisLineCrayonList::Instance()
{
    TvisLineCrayonList& list = Create(gLine);
    if (TvisColorOptions* colors = TvisColorOptions::Instance())
        colors->AddClient(&list);
    return list;
}

TvisFillCrayonList& TvisFillCrayonList::Instance()
{
    TvisFillCrayonList& list = Create(gFill);
    if (TvisColorOptions* colors = TvisColorOptions::Instance())
        colors->AddClient(&list);
    return list;
}

TvisTextCrayonList& TvisTextCrayonList::Instance()
{
    TvisTextCrayonList& list = Create(gText);
    if (TvisColorOptions* colors = TvisColorOptions::Instance())
        colors->AddClient(&list);
    return list;
}

void TvisLineCrayonList::Reload(bool notify)
{
    TvisCrayonList::Reload(notify);
    if (gFill != nullptr)
        gFill->Reload(notify);
}

// A line crayon with its own look on paper: one pixel solid on the screen,
// 0.25 mm solid in black on paper. Crayons made in the options dialog and the
// numbered crayons are clones of this one.
std::unique_ptr<Tv2dAttrib> TvisLineCrayonList::CreateDefaultAttribute() const
{
    auto a = std::make_unique<Tv2dPrintLineAttrib>("");
    a->ScreenStyle->SetAll(1, psSolid);
    a->PrintStyle->SetAll(psSolid, 0.25);
    SetSchemaColors(*a, 0x000000, 0x808080, 0xFFFFFF, 0xC0C0C0);
    a->PrintColor->SetColors(0x000000, 0x000000, 0x000000);
    return a;
}

void TvisLineCrayonList::DefineEntries()
{
    TvisCrayonList::DefineEntries();
    // option files written before hold the crayons in the plain line
    // crayon's keys
    WorkingGroup().AddEntry(std::make_unique<Tv2dOlderLineKeysEntry>(""));
}

void TvisFillCrayonList::DefineEntries()
{
    TvisCrayonList::DefineEntries();
    for (int i = 1; i <= 5; ++i)
    {
        AddBoolean("UseCrayon" + std::to_string(i), false);
        AddString("HatchCrayon" + std::to_string(i), "");
    }
}

void TvisFillCrayonList::AfterReload()
{
    TvisCrayonList::AfterReload();
    RebuildHatchLines();
}

void TvisFillCrayonList::RebuildHatchLines()
{
    fHatchLines.clear();
    for (int g = 0; g < Node()->GroupCount(); ++g)
    {
        ToptGroup* group = Node()->GetGroup(g);
        if (group == nullptr || fHatchLines.count(group->Name()) > 0)
            continue;
        THatchLines lines;
        for (size_t i = 0; i < 5; ++i)
        {
            const std::string n = std::to_string(i + 1);
            if (auto* name = dynamic_cast<ToptStringEntry*>(group->FindEntry("HatchCrayon" + n)))
                lines.Names[i] = name->Value;
            if (auto* use = dynamic_cast<ToptBooleanEntry*>(group->FindEntry("UseCrayon" + n)))
                lines.Use[i] = use->Value;
        }
        fHatchLines.emplace(group->Name(), lines);
    }
}

void TvisFillCrayonList::AddHatchLine(const std::string& fillName, int index, const std::string& lineName)
{
    // the node would make a group for any name: only stored crayons get lines
    if (index < 0 || index > 4 || Node()->FindGroup(fillName) == nullptr)
        return;
    std::unique_ptr<ToptWorkgroup> group = Node()->CreateWorkgroup(fillName);
    if (!group)
        return;
    const std::string n = std::to_string(index + 1);
    group->AddEntry(std::make_unique<ToptBooleanEntry>("UseCrayon" + n, true));
    group->AddEntry(std::make_unique<ToptStringEntry>("HatchCrayon" + n, lineName));
    group->SetModified(true);
    group->Commit();
    RebuildHatchLines();
}

std::vector<std::string> TvisFillCrayonList::GetHatchLineHandles(const std::string& fillName) const
{
    std::vector<std::string> handles;
    auto it = fHatchLines.find(fillName);
    if (it == fHatchLines.end())
        return handles;
    TvisLineCrayonList& lines = TvisLineCrayonList::Instance();
    for (size_t i = 0; i < 5; ++i)
        if (it->second.Use[i])
            handles.push_back(lines.ResolveCrayonName(lines.NormalizeCrayonName(it->second.Names[i])));
    return handles;
}

void TvisFillCrayonList::ApplyCrayon(const std::string& name, Tv2dObject& object)
{
    const std::string handle = ResolveCrayonName(NormalizeCrayonName(name));
    if (auto* hatch = dynamic_cast<Tv2dPolyHatch*>(&object))
    {
        hatch->SetFillCrayonNode(Tv2dCrayons::Instance().Find(handle));
        for (const std::string& line : GetHatchLineHandles(name))
            hatch->AddHatchCrayon(line);
    }
    else if (auto* circle = dynamic_cast<Tv2dCircle*>(&object))
    {
        circle->SetFillCrayon(handle);
        for (const std::string& line : GetHatchLineHandles(name))
            circle->AddHatchCrayon(line);
    }
    else
        object.SetCrayon(handle);
}

// A hatch crayon, screen and print: areas (hatches, circles) draw with
// nothing else, and every crayon of the list that has no class of its own
// is a clone of this one.
std::unique_ptr<Tv2dAttrib> TvisFillCrayonList::CreateDefaultAttribute() const
{
    auto a = std::make_unique<Tv2dPrintHatchAttrib>("");
    a->HatchStyle->SetSolid();
    a->PrintHatchStyle->SetSolid();
    SetSchemaColors(*a, 0xFFFFFF, 0x808080, 0x000000, 0xC0C0C0);
    a->PrintColor->SetColors(0xFFFFFF, 0xFFFFFF, 0x808080);
    return a;
}

// A text crayon with a world height, on screen and on paper: texts take their
// height only from such crayons, and a plain one left every text drawn with
// "Standard" (brick and part labels among them) at the printer's own font
// size, a fraction of a millimetre on a sheet. Crayons made in the options
// dialog are clones of this one.
std::unique_ptr<Tv2dAttrib> TvisTextCrayonList::CreateDefaultAttribute() const
{
    auto a = std::make_unique<Tv2dPrintTextAttrib>("");
    auto height = std::make_unique<Tv2dVectorFontHeight>();
    height->SetHeights(0.1, 0.1, 0.1);
    a->SetFontHeight(std::move(height));
    SetSchemaColors(*a, 0x000000, 0x808080, 0xFFFFFF, 0xC0C0C0);
    a->PrintColor->SetColor(0x000000, "", true);
    return a;
}

double TvisTextCrayonList::GetFontHeight(const std::string& name, bool allVariants) const
{
    Tv2dAttribNode* node = Tv2dCrayons::Instance().Find(ResolveCrayonName(name));
    // print text crayons: their vector height (screen) and their stored
    // (print) heights
    if (auto* ext = node != nullptr ? dynamic_cast<Tv2dPrintTextAttrib*>(node->Attrib.get()) : nullptr)
    {
        auto* vector = dynamic_cast<const Tv2dVectorFontHeight*>(ext->FontHeight());
        if (vector == nullptr)
            return 0.0;
        double height = vector->ScreenHeight[0];
        if (allVariants)
            for (size_t v = 0; v < 3; ++v)
                height = std::max({height, vector->ScreenHeight[v], vector->PrintHeight[v]});
        return height;
    }
    // other crayons have no height of their own to offer: a text drawn with
    // them keeps its height
    return 0.0;
}

namespace visCrayons
{
void ForgetList(const TvisCrayonList* list) noexcept
{
    if (gLine == list)
        gLine = nullptr;
    if (gFill == list)
        gFill = nullptr;
    if (gText == list)
        gText = nullptr;
}

void ReleaseLists()
{
    // the text and fill lists first: reloading the line list reaches the fill list
    TvisCrayonList* lists[] = {gText, gFill, gLine};
    gText = nullptr;
    gFill = nullptr;
    gLine = nullptr;
    for (TvisCrayonList* list : lists)
        if (list != nullptr)
            std::unique_ptr<ToptCluster> doomed = list->SetOptionBase(nullptr);
}

bool FillListExists()
{
    return gFill != nullptr;
}

void RemoveClientFromLists(TObject* client)
{
    for (TvisCrayonList* list : {static_cast<TvisCrayonList*>(gLine), static_cast<TvisCrayonList*>(gFill),
                                 static_cast<TvisCrayonList*>(gText)})
        if (list != nullptr)
            list->RemoveClient(client);
}
} // namespace visCrayons

} // namespace sy
