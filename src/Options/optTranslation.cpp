/*
 * Keeps one table that maps English option key words to stacks of German captions, and uses it to
 * label the top-level option nodes offered for export. A feature looks its caption up once, in its
 * constructor, so the captions have to be registered before a feature list is built. ToptBase
 * makes such a list from its root nodes, the selection is changed on the list, and the export then
 * writes the list and the selected nodes into one ini file.
 */
#include "Options/optTranslation.h"

#include "Options/optClusters.h"
#include "Utils/utlSingleton.h"
#include "Utils/utlAssert.h"

namespace sy
{

namespace
{
TSingletonSlot<ToptTranslation> gTranslation;
} // namespace

ToptTranslation& ToptTranslation::Instance()
{
    // The constructor is private, so std::make_unique could not call it; the plain new goes
    // straight into a unique_ptr.
    if (!gTranslation)
        gTranslation.Set(std::unique_ptr<ToptTranslation>(new ToptTranslation()));
    return *gTranslation.Get();
}

// Answers without creating the table, which Instance() would do.
bool ToptTranslation::Exists() noexcept
{
    return static_cast<bool>(gTranslation);
}

void ToptTranslation::ReleaseInstance()
{
    gTranslation.Release();
}

// The table may only die through ReleaseInstance(), so the destructor asserts that the slot is
// releasing it at this moment.
ToptTranslation::~ToptTranslation()
{
    SY_ASSERT_NOTHROW(gTranslation.Releasing(), "ToptTranslation is singleton");
}

// Captions stack up per key. After adding "A" and then "B" a lookup gives "B", and one Remove
// brings "A" back.
void ToptTranslation::Add(const std::string& key, const std::string& caption)
{
    fTable[key].push_back(caption);
}

void ToptTranslation::GetCaption(const std::string& key, std::string& caption) const
{
    auto it = fTable.find(key);
    // The empty test protects back(), which is undefined on an empty vector.
    caption = it == fTable.end() || it->second.empty() ? std::string() : it->second.back();
}

std::string ToptTranslation::GetCaption(const std::string& key) const
{
    std::string caption;
    GetCaption(key, caption);
    return caption;
}

// Takes off only the newest caption; an unknown key is ignored.
void ToptTranslation::Remove(const std::string& key)
{
    auto it = fTable.find(key);
    if (it == fTable.end())
        return;
    // A stack found here holds at least one caption, because Add pushes one and an emptied stack
    // is erased below.
    it->second.pop_back();
    if (it->second.empty())
        fTable.erase(it);
}

// Exchanges the newest caption and leaves older ones beneath it: "A", "B" replaced with "C"
// becomes "A", "C". For an unknown key this is a plain Add.
void ToptTranslation::Replace(const std::string& key, const std::string& caption)
{
    Remove(key);
    Add(key, caption);
}

void RegisterOptionTranslation(const std::string& key, const std::string& caption)
{
    ToptTranslation::Instance().Add(key, caption);
}

void RegisterProgramOptionTranslations()
{
    // Keys are matched as whole strings, so "Depiction.ShellViews" has a caption of its own,
    // independent of "Depiction".
    static const char* const Captions[][2] = {
        {"Colors", "Farben"},
        {"SpecParameters", "Spezielle Parameter"},
        {"Crayons", "Stifte"},
        {"LineCrayons", "Linien"},
        {"FillCrayons", "Füllungen"},
        {"TextCrayons", "Schriften"},
        {"Depiction", "Darstellung"},
        {"DimLines", "Bemaßungen"},
        {"Calculation", "Kalkulation"},
        {"Common", "Allgemein"},
        {"Preset", "Vorgaben"},
        {"Levels", "Höhenwerte"},
        {"Rules", "Verbinder"},
        {"WallJoints", "Wandverbinder"},
        {"WallMitres", "Wandgehrungen"},
        {"References", "Objektreferenzen"},
        {"Segments", "Segmente"},
        {"NSlots", "Schlitze"},
        {"Profiles", "Elementprofile"},
        {"NBricks", "Elemente"},
        {"Bricks", "Elemente"},
        {"NParts", "Bauteile"},
        {"ExpansionJoints", "Dehnungsfugen"},
        {"Settings", "Einstellungen"},
        {"Lintels", "Stürze"},
        {"SpecialParts", "Sonderbauteile"},
        {"BrickedLayers", "Schichten (Ringanker)"},
        {"BrickedArea", "Gemauert"},
        {"NOpenings", "Ausparungen"},
        {"NLayers", "Segmente"},
        {"Shells", "Wandschalen"},
        {"Walls", "Wände"},
        {"BlockPolygons", "Blockpolygone"},
        {"Selection", "Objektauswahl"},
        {"BlockFloorPlans", "Blockpläne"},
        {"Defaults", "Voreinstellungen"},
        {"ZoomTools", "Zoomwerkzeuge"},
        {"Depiction.ShellViews", "Teilansichten"},
        {"Tools", "Werkzeuge"},
        {"UndoRedo", "Rückgängig/Wiederholen"},
        {"Constraints", "Konstruktionshilfen"},
        {"Printing", "Druck"},
        {"Page", "Seiteneinstellungen"},
        {"Floorplan", "Grundrissdruck"},
        {"Wallplan", "Verlegepläne"},
        {"Cutplan", "Schnittpläne"},
        {"Standard", "Standard"},
        {"PqtRBEOpt", "Berechnung"},
        {"Frames", "Rahmen"},
        {"Path", "Pfade"},
        {"BlockPlans", "Blockgrundrisse"},
        {"Clipboard", "Zwischenablage"},
        {"Arrows", "Pfeile"},
        {"WallCombinations", "Wandkombinationen"},
        {"CraneTypes", "Versetzkräne"},
        {"OverlayOptions", "Allgemeine Einstellungen"},
        {"Annotations", "Textfelder"},
        {"HeightIndications", "Höhenkoten"},
        {"HelpLines", "Hilfslinien"},
        {"WallNumbering", "Wandnummerierung"},
        {"Default", "Standard"},
        {"StdPlans", "Standardpläne"},
        {"VeltoTemplate", "Velto Zeichenmappe"},
        {"StandardTools", "Standardwerkzeuge"},
        {"BuilderTools", "Erbauerwerkzeuge"},
    };
    for (const auto& c : Captions)
        RegisterOptionTranslation(c[0], c[1]);
}

// ---------------------------------------------------------------- features

ToptFeature::ToptFeature(std::string name) : Name(std::move(name))
{
    // Reads the member, since the parameter has already been moved from.
    ToptTranslation::Instance().GetCaption(Name, Caption);
    // A key without a caption starts unselected, so it is left out of an export unless it is
    // selected explicitly.
    Selected = !Caption.empty();
}

ToptFeature* ToptFeatureList::Add(const std::string& name)
{
    // Each feature lives in its own allocation, so the returned pointer stays valid while the list
    // grows, until Clear().
    fItems.push_back(std::make_unique<ToptFeature>(name));
    return fItems.back().get();
}

ToptFeature* ToptFeatureList::Get(int index) const
{
    return index >= 0 && index < Count() ? fItems[static_cast<size_t>(index)].get() : nullptr;
}

void ToptFeatureList::Select(int index)
{
    if (ToptFeature* f = Get(index))
        f->Selected = true;
}

void ToptFeatureList::Deselect(int index)
{
    if (ToptFeature* f = Get(index))
        f->Selected = false;
}

// The first feature with this name decides, even if a later duplicate is selected. An unknown name
// counts as not selected.
bool ToptFeatureList::IsSelectedByName(const std::string& name) const
{
    for (const auto& f : fItems)
        if (f->Name == name)
            return f->Selected;
    return false;
}

bool ToptFeatureList::IsSelectedByCaption(const std::string& caption) const
{
    for (const auto& f : fItems)
        if (f->Caption == caption)
            return f->Selected;
    return false;
}

void ToptFeatureList::GetCaptions(std::vector<std::string>& captions) const
{
    for (const auto& f : fItems)
        if (!f->Caption.empty())
            captions.push_back(f->Caption);
}

void ToptFeatureList::WriteTo(ToptConfigFile& store) const
{
    store.OpenSection("Import-Export");
    // The count is stored ahead of the names, so it needs a pass of its own.
    int32_t count = 0;
    for (const auto& f : fItems)
        count += f->Selected ? 1 : 0;
    store.WriteInteger("Count", count);
    // Numbers only the selected features, which keeps the keys free of gaps: with the first and
    // third of three selected, Count is 2 and the names go to Feature1 and Feature2.
    int i = 0;
    for (const auto& f : fItems)
        if (f->Selected)
            store.WriteString(FeatureName(i++), f->Name);
}

// Replaces the present content. Without a stored count the list stays empty, and a negative count
// reads nothing.
void ToptFeatureList::ReadFrom(ToptConfigFile& store)
{
    Clear();
    store.OpenSection("Import-Export");
    int32_t count = 0;
    if (!store.ReadInteger("Count", count))
        return;
    // Counts the missing names over the whole loop, not just in a row; single gaps are skipped and
    // the 1025th ends the reading.
    int missing = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        std::string name;
        if (store.ReadString(FeatureName(i), name))
            Add(name);
        else if (++missing > 1024)
            break; // a damaged count
    }
}

// ---------------------------------------------------------------- base

std::unique_ptr<ToptFeatureList> ToptBase::CreateFeatureList() const
{
    // Features follow the order of the root nodes, so index i means the same node in both.
    auto list = std::make_unique<ToptFeatureList>();
    for (int i = 0; i < RootNodeCount(); ++i)
        list->Add(RootNode(i)->Name());
    return list;
}

// Writes the feature section first, then each root node whose name is selected in the list. A root
// node the list does not contain is skipped.
void ToptBase::ExportFeatures(const ToptFeatureList& features, const std::string& fileName)
{
    ToptIniFile ini(fileName);
    features.WriteTo(ini);
    for (int i = 0; i < RootNodeCount(); ++i)
        if (features.IsSelectedByName(RootNode(i)->Name()))
            RootNode(i)->Export(ini);
    ini.Flush();
}

} // namespace sy
