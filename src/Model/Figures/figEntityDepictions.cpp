/*
 * Gives drawing entities their line, fill and text crayons and a colour index by variant name, and
 * holds the switch for drawing hatches. The getters of crayon names go through one resolver, which
 * looks up the variant's entry and lets the matching crayon list turn it into a registry name.
 * Each kind has one slot for its last name, reused only while a name scope is open. Registration
 * creates both option clusters, and the crayon entries refer to numbered crayons that are defined
 * along with the variants.
 */
#include "Model/Figures/figEntityDepictions.h"

#include "Options/optTranslation.h"
#include "Views/visCrayonChoices.h"
#include "Views/visCrayons.h"

namespace sy
{

namespace
{
// Resolve compares these entry names by pointer, so its callers must pass these constants and not
// equal text from elsewhere.
constexpr const char* kLine = "LineCrayon";
constexpr const char* kFill = "FillCrayon";
constexpr const char* kText = "TextCrayon";
constexpr const char* kColorIndex = "ColorIndex";
} // namespace

TfigEntityDepictions::TfigEntityDepictions() : TDepictions(DepictionClusterPath("Entities", "Zeichnungen")) {}

void TfigEntityDepictions::DefineEntries()
{
    AddString(kLine, StandardName);
    AddString(kFill, StandardName);
    AddString(kText, StandardName);
    AddInteger(kColorIndex, 1);
    TDepictions::DefineEntries();
    // the numbered pens of imported drawings and a variant for each
    TvisLineCrayonList::Instance().DefineNumberedCrayons(CrayonBase);
    TvisFillCrayonList::Instance().DefineNumberedCrayons(CrayonBase);
    TvisTextCrayonList::Instance().DefineNumberedCrayons(CrayonBase);
    // The index counts from 0 while variant names and colour indexes count from 1: i = 0 fills
    // "Zeichnung 1" with colour index 1, i = 9 fills "Zeichnung 10" with colour index 10.
    for (int i = 0; i < 10; ++i)
    {
        const std::string crayon = TvisCrayonList::GetNumberedCrayonName(CrayonBase, i);
        ToptGroup* variant = Node()->FindOrAddGroup(std::string(VariantBase) + " " + std::to_string(i + 1));
        variant->AddEntry(std::make_unique<ToptStringEntry>(kLine, crayon));
        variant->AddEntry(std::make_unique<ToptStringEntry>(kFill, crayon));
        variant->AddEntry(std::make_unique<ToptStringEntry>(kText, crayon));
        variant->AddEntry(std::make_unique<ToptIntegerEntry>(kColorIndex, i + 1));
    }
    // Loading comes last, when the base entries and all ten variants are already in the tree.
    WorkList().Load();
}

void TfigEntityDepictions::FillDepictionPage(ToptPageDescription& page)
{
    page.Options.push_back(TvisLineCrayonOption(kLine).Describe("Darstellung", ""));
    page.Options.push_back(TvisFillCrayonOption(kFill).Describe("Darstellung", ""));
    page.Options.push_back(TvisTextCrayonOption(kText).Describe("Darstellung", ""));
    ToptOptionDescription index;
    index.Editor = ToptEditorKind::Integer;
    index.Entry = kColorIndex;
    index.Caption = "Farbindex";
    index.Group = "Folienfarbe";
    index.Min = 0;
    index.Max = 1000;
    index.Unit = " ";
    page.Options.push_back(index);
}

// The returned reference points into the slot, so the next call that resolves a name of the same
// kind overwrites it. A caller that needs it longer must copy it.
const std::string& TfigEntityDepictions::Resolve(TKept& kept, const char* entry, const std::string& variant)
{
    // One slot holds one variant: asking for A, B, A within a scope resolves three times, while A,
    // A, B resolves twice.
    if (fScopes > 0 && kept.Valid && kept.Variant == variant)
        return kept.Name;
    std::string name;
    SelectDepiction(variant).GetString(entry, name);
    // Any entry other than the line and fill constants falls to the text list.
    TvisCrayonList& list = entry == kLine   ? static_cast<TvisCrayonList&>(TvisLineCrayonList::Instance())
                           : entry == kFill ? static_cast<TvisCrayonList&>(TvisFillCrayonList::Instance())
                                            : static_cast<TvisCrayonList&>(TvisTextCrayonList::Instance());
    // the answer lives in the kept slot, but only a scope trusts it later
    std::string resolved = list.ResolveCrayonName(name);
    kept.Valid = fScopes > 0;
    kept.Variant = variant;
    kept.Name = std::move(resolved);
    return kept.Name;
}

const std::string& TfigEntityDepictions::GetLineCrayon(const std::string& variant)
{
    return Resolve(fKeptLine, kLine, variant);
}

const std::string& TfigEntityDepictions::GetFillCrayon(const std::string& variant)
{
    return Resolve(fKeptFill, kFill, variant);
}

const std::string& TfigEntityDepictions::GetTextCrayon(const std::string& variant)
{
    return Resolve(fKeptText, kText, variant);
}

TfigCrayonNameScope::TfigCrayonNameScope() : fDepictions(TfigEntityDepictions::Instance())
{
    ++fDepictions.fScopes;
}

TfigCrayonNameScope::~TfigCrayonNameScope()
{
    // Closing an inner scope takes the count from 2 to 1 and keeps the names. Only the last one
    // empties the slots, so that a later scope picks up changed options.
    if (--fDepictions.fScopes == 0)
        fDepictions.fKeptLine = fDepictions.fKeptFill = fDepictions.fKeptText = {};
}

double TfigEntityDepictions::GetTextHeight(const std::string& variant)
{
    // The stored name goes to the list as it is, without Resolve, so the kept slots are neither
    // used nor changed.
    std::string name;
    SelectDepiction(variant).GetString(kText, name);
    return TvisTextCrayonList::Instance().GetFontHeight(name, false);
}

void TfigEntityDepictions::ApplyCrayons(const std::string& variant, Tv2dObject& object)
{
    std::string line, fill;
    SelectDepiction(variant).GetString(kLine, line);
    SelectDepiction(variant).GetString(kFill, fill);
    TvisLineCrayonList::Instance().ApplyCrayon(line, object);
    TvisFillCrayonList::Instance().ApplyCrayon(fill, object);
}

TfigOverlayOptions::TfigOverlayOptions() : ToptSYCluster("Depiction.Entities.OverlayOptions", false, nullptr)
{
}

void TfigOverlayOptions::DefineEntries()
{
    AddBoolean("DepictHatches", false);
}

void TfigOverlayOptions::BuildPages(ToptPageDescriptions& pages)
{
    ToptPageDescription page;
    page.ClusterPath = Path();
    ToptOptionDescription hatches;
    hatches.Editor = ToptEditorKind::CheckBox;
    // The entry name must match the one in DefineEntries and in GetDepictHatches, since the text
    // alone links them.
    hatches.Entry = "DepictHatches";
    hatches.Caption = "Schraffuren/Füllungen darstellen";
    hatches.Group = "Darstellung";
    page.Options.push_back(hatches);
    pages.push_back(std::move(page));
}

void RegisterEntityDepictions()
{
    RegisterOptionTranslation("Entities", "Zeichnungen");
    RegisterOptionTranslation("OverlayOptions", "Allgemeine Einstellungen");
    // Instance is called here only to create the cluster; the returned reference is not needed.
    TfigEntityDepictions::Instance();
    TfigOverlayOptions::Instance();
}

void UnregisterEntityDepictions()
{
    // Released in the reverse order of creation.
    TfigOverlayOptions::Release();
    TfigEntityDepictions::Release();
}

} // namespace sy
