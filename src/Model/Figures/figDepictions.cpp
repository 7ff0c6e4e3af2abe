/*
 * Defines the entries that a variant of a figure depiction holds, builds their option page and
 * reads them back. The getters select the variant and then look an entry up by name, so the names
 * in the definition, on the page and in the getters must agree.
 */
#include "Model/Figures/figDepictions.h"

#include "Views/visCrayonChoices.h"
#include "Views/visCrayons.h"

namespace sy
{

void TfigDepictions::DefineEntries()
{
    AddString("LineCrayon", StandardName);
    AddString("FillCrayon", StandardName);
    AddBoolean("DepictFill", false);
    TDepictions::DefineEntries();
}

void TfigDepictions::FillDepictionPage(ToptPageDescription& page)
{
    page.Options.push_back(TvisLineCrayonOption("LineCrayon").Describe("Darstellung", ""));
    ToptOptionDescription fill;
    fill.Editor = ToptEditorKind::CheckBox;
    fill.Entry = "DepictFill";
    fill.Caption = "Füllung darstellen";
    fill.Group = "Darstellung";
    page.Options.push_back(fill);
    page.Options.push_back(TvisFillCrayonOption("FillCrayon").Describe("Darstellung", ""));
}

bool TfigDepictions::GetDepictFill(const std::string& variant)
{
    return SelectDepiction(variant).GetBoolean("DepictFill");
}

// Returns the resolved crayon name, not the stored one. If the entry yields no name, the empty
// string is resolved.
std::string TfigDepictions::GetLineCrayon(const std::string& variant)
{
    std::string name;
    SelectDepiction(variant).GetString("LineCrayon", name);
    return TvisLineCrayonList::Instance().ResolveCrayonName(name);
}

std::string TfigDepictions::GetFillCrayon(const std::string& variant)
{
    std::string name;
    SelectDepiction(variant).GetString("FillCrayon", name);
    return TvisFillCrayonList::Instance().ResolveCrayonName(name);
}

// Hands the stored names to the crayon lists without resolving them first, unlike the two getters.
void TfigDepictions::ApplyCrayons(const std::string& variant, Tv2dObject& object)
{
    std::string line, fill;
    SelectDepiction(variant).GetString("LineCrayon", line);
    SelectDepiction(variant).GetString("FillCrayon", fill);
    TvisLineCrayonList::Instance().ApplyCrayon(line, object);
    TvisFillCrayonList::Instance().ApplyCrayon(fill, object);
}

} // namespace sy
