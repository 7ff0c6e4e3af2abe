/*
 * Offers cut lists for the walls of a floor, leaving out walls without a cut brick. The template
 * enters each remaining wall under one caption in two lists, one holding the wall and one its
 * site. Registration ties the template and a layouter for many objects, wrapped around the cut
 * list layouter, to the floor class.
 */
#include "Velto/Printing/prtMultiCutLists.h"

#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Printing/prtCutListLayouter.h"
#include "Printing/prtMultiObjects.h"
#include "Printing/prtReportTemplates.h"

namespace sy
{

const char* const prtMultiCutListName = "Schnittlisten";

TprtMultiCutListTemplate::TprtMultiCutListTemplate() : TprtMultiWallTemplate(prtMultiCutListName) {}

bool TprtMultiCutListTemplate::HasCutBricks(TWall& wall)
{
    TwObjectList* children = wall.ChildrenIfAny();
    if (!children)
        return false;
    // The casts act as filters: children that are not segments and segments whose role is not a
    // brick are passed over. The first brick with a flag ends the search.
    for (int i = 0; i < children->GetCount(); ++i)
        if (auto* segment = dynamic_cast<TsgmSegment*>(children->GetItem(i)))
            if (auto* brick = dynamic_cast<TsgmBrick*>(segment->GetRole()))
                if (brick->GetCutFlags() != 0)
                    return true;
    return false;
}

namespace
{

// An entry is found by its caption: a second wall of the same designation
// adds nothing, and the first one's selection stands.
void AddEntry(TprtObjectItemList& list, const std::string& caption, TObject* object, bool selected)
{
    const int before = list.Count();
    TprtObjectItem* item = list.Add(caption, object, selected);
    // An unchanged count means that Add found an existing entry, whose flag must stay.
    if (item && list.Count() > before)
        item->Selected = selected;
}

} // namespace

void TprtMultiCutListTemplate::AddWall(TWall& wall, TprtObjectItemSet& set)
{
    if (!HasCutBricks(wall))
        return;
    const bool selected = wall.IsSelected();
    const std::string caption = "Wand " + wall.Ident();
    AddEntry(*set.FindOrAdd("CutViews", "Schnittsteine"), caption, &wall, selected);
    // Caption and selection match the entry above, so both lists name the same walls.
    AddEntry(*set.FindOrAdd("PlanInfo", "Spiegel"), caption, prtSiteOf(prtFloorOf(&wall)), selected);
}

void RegisterMultiCutLists()
{
    TprtDocumentTemplates& templates = TprtDocumentTemplates::Instance();
    // Template and layouter share the class and prtMultiCutListName; the inner layouter must be
    // set before multi is moved into the registry.
    templates.RegisterTemplate(TFloor::StaticClass(), std::make_unique<TprtMultiCutListTemplate>());
    auto multi = std::make_unique<TprtMultiObjectLayouter>("Standard Layout", "Wandauswahl");
    multi->SetLayouter(std::make_unique<TprtCutListLayouter>("Standard Layout"));
    templates.RegisterLayouter(TFloor::StaticClass(), prtMultiCutListName, std::move(multi));
}

} // namespace sy
