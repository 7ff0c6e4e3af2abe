/*
 * Turns a model into a drawing folder: a tree of items that can be picked for printing, and six
 * print elements that make pages from them. Constructing the template marks the option cluster as
 * in use, walks each model of the context into the tree and then creates the elements. An element
 * says which objects it takes through AcceptsObject and puts named items before its layouter in
 * AddItems. The overview element joins both halves, handing the tree to its layouter so that the
 * tables follow it. SortParts then brings the printed parts into folder order.
 */
#include "Velto/Printing/prtVeltoProject.h"

#include "Blocks/blkFloorPlans.h"
#include "Blocks/blkGeometry.h"
#include "Blocks/blkPolygons.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Options/optEntries.h"
#include "Options/optTranslation.h"
#include "PaperSpace/prtPlanItems.h"
#include "PaperSpace/psLayouters.h"
#include "PaperSpace/psPlans.h"
#include "Plans/prtBlockPlans.h"
#include "Plans/prtFloorPlans.h"
#include "Plans/prtWallPlans.h"
#include "Printing/prtReportTemplates.h"
#include "Root/wModel.h"
#include "Utils/utlAssert.h"
#include "Utils/utlTokens.h"
#include "Velto/Printing/prtVeltoOverview.h"

#include <algorithm>
#include <unordered_set>

namespace sy
{

// ---------------------------------------------------------------- options

namespace
{
// Points at the one living cluster without owning it: the cluster's constructor sets it, its
// destructor clears it, and null means there is none.
TprtVeltoPrintOptions* gOptions = nullptr;

const char* const kStandardLayout = "Standardlayout";
} // namespace

// Creates the cluster on first use. The result of CreateCluster is not needed, because the
// constructor it runs has set gOptions by the time the return line reads it.
TprtVeltoPrintOptions& TprtVeltoPrintOptions::Instance()
{
    if (!gOptions)
        ToptAppBase::Instance().CreateCluster<TprtVeltoPrintOptions>();
    return *gOptions;
}

// Asks without creating, which Instance cannot do. The template's destructor depends on the
// difference.
bool TprtVeltoPrintOptions::Exists()
{
    return gOptions != nullptr;
}

TprtVeltoPrintOptions::TprtVeltoPrintOptions() : ToptSYCluster("Printing.VeltoTemplate", false, nullptr)
{
    SY_ASSERT(gOptions == nullptr, "TprtVeltoPrintOptions is singleton");
    gOptions = this;
}

TprtVeltoPrintOptions::~TprtVeltoPrintOptions()
{
    // Only the instance that is registered may clear the pointer.
    if (gOptions == this)
        gOptions = nullptr;
}

void TprtVeltoPrintOptions::DefineEntries()
{
    // These names are the keys of the dates: BuildPages repeats them as its entries and GetDate
    // looks them up, so a renamed entry has to change in each place.
    AddDateTime("PreliminaryDate", 0);
    AddDateTime("FinalDate", 0);
    AddDateTime("ModifiedDate", 0);
}

// An unknown name, or an entry that is not a date-time entry, gives 0, the same value as a date
// that is not set.
double TprtVeltoPrintOptions::GetDate(const std::string& name) const
{
    auto* entry = dynamic_cast<ToptDateTimeEntry*>(FindEntry(name));
    return entry ? entry->Value : 0;
}

void TprtVeltoPrintOptions::BuildPages(ToptPageDescriptions& pages)
{
    ToptPageDescription page;
    page.ClusterPath = fPath;
    // One date editor per entry, in this order, all in the same group and sheet. The first text of
    // a pair must be an entry of DefineEntries, the second is what the user reads.
    for (const auto& [entry, caption] :
         {std::pair{"PreliminaryDate", "Voorlopig"}, std::pair{"FinalDate", "Definitief"},
          std::pair{"ModifiedDate", "Wijziging"}})
    {
        ToptOptionDescription o;
        o.Editor = ToptEditorKind::DateTime;
        o.Entry = entry;
        o.Caption = caption;
        o.Group = "Status";
        o.Sheet = "Velto Zeichenmappe";
        // 0 is "no date"
        o.ShowCheckBox = true;
        page.Options.push_back(o);
    }
    pages.push_back(std::move(page));
}

// ---------------------------------------------------------------- item tree

namespace prtVeltoProject
{

namespace
{

// Walls whose idents compare equal keep the order in which they came.
void SortByIdent(std::vector<TWall*>& walls)
{
    std::stable_sort(walls.begin(), walls.end(),
                     [](TWall* a, TWall* b) { return CompareNatural(a->Ident(), b->Ident()) < 0; });
}

// Lists each block directly followed by its walls, then the walls of no block. TModelTreeWalker
// relies on this order, for it hangs a wall below the block it visited last. Say block B holds
// wall 2, block A holds walls 2 and 1, and wall 3 is in neither: the list is A, 1, 2, B, 2, 3.
// Wall 2 comes twice, once for each block.
void ListFloor(TFloor& floor, TutlNodeList& list)
{
    std::vector<TblockPolygon*> blocks;
    std::vector<TWall*> walls;
    for (TwObject* child : floor.GetChildren().Items())
        if (auto* block = dynamic_cast<TblockPolygon*>(child))
            blocks.push_back(block);
        else if (auto* wall = dynamic_cast<TWall*>(child))
            walls.push_back(wall);
    // The group names are fetched once here, so that the sort need not ask the blocks again for
    // every comparison.
    std::vector<std::pair<std::string, TblockPolygon*>> named;
    named.reserve(blocks.size());
    for (TblockPolygon* block : blocks)
        named.emplace_back(block->GetGroupName(), block);
    std::stable_sort(named.begin(), named.end(),
                     [](const auto& a, const auto& b) { return CompareNatural(a.first, b.first) < 0; });
    // Gathers the walls of all blocks, and is complete only after the loop below. That is why the
    // loose walls are picked out afterwards.
    std::unordered_set<const TWall*> blocked;
    for (const auto& [name, block] : named)
    {
        list.push_back(block);
        std::vector<TWall*> members;
        TblockEntryList& entries = block->GetEntries();
        // Empty entries and entries for something other than a wall are passed over.
        for (int i = 0; i < entries.Count(); ++i)
            if (TblockEntry* entry = entries.GetItem(i))
                if (auto* wall = dynamic_cast<TWall*>(entry->GetObject()))
                {
                    members.push_back(wall);
                    blocked.insert(wall);
                }
        SortByIdent(members);
        list.insert(list.end(), members.begin(), members.end());
    }
    std::vector<TWall*> loose;
    for (TWall* wall : walls)
        if (!blocked.count(wall))
            loose.push_back(wall);
    SortByIdent(loose);
    list.insert(list.end(), loose.begin(), loose.end());
}

} // namespace

// A floor gets the grouped order of ListFloor; other objects list their children as they stand,
// without null ones. A node that is no TwObject, or has no child list, adds nothing.
void TModelChildrenEnumerator::EnumerateChildren(TObject* node, TutlNodeList& list)
{
    if (auto* floor = dynamic_cast<TFloor*>(node))
    {
        ListFloor(*floor, list);
        return;
    }
    if (auto* object = dynamic_cast<TwObject*>(node))
        if (TwObjectList* children = object->ChildrenIfAny())
            for (TwObject* child : children->Items())
                if (child)
                    list.push_back(child);
}

// Keeps the last project, site, floor and block met, so a parent must be visited before what lies
// below it. A site, floor, block or wall whose upper level is missing gets no node, and objects of
// other kinds are ignored.
void TModelTreeWalker::Visit(TObject* node)
{
    if (dynamic_cast<TModel*>(node))
    {
        fProject =
            fRoots->Add(std::make_unique<TprtItemNode>(std::make_unique<TprtProjectItem>(node), nullptr));
        // A new node forgets the levels below it. Otherwise a floor could end up below the site of
        // the model before, or a wall in a block of another floor.
        fSite = fFloor = fBlock = nullptr;
        fBlockWalls.clear();
        AddPlanNodes(*fProject, node);
    }
    else if (dynamic_cast<TSite*>(node))
    {
        if (!fProject)
            return;
        fSite = fProject->AddChild(std::make_unique<TprtSiteItem>(node));
        fFloor = fBlock = nullptr;
        fBlockWalls.clear();
        AddPlanNodes(*fSite, node);
    }
    else if (dynamic_cast<TFloor*>(node))
    {
        if (!fSite)
            return;
        fFloor = fSite->AddChild(std::make_unique<TprtFloorItem>(node));
        fBlock = nullptr;
        fBlockWalls.clear();
        AddPlanNodes(*fFloor, node);
    }
    else if (dynamic_cast<TblockPolygon*>(node) || dynamic_cast<TblockFloorPlan*>(node))
    {
        if (!fFloor)
            return;
        fBlock = fFloor->AddChild(std::make_unique<TprtBlockItem>(node));
        fBlockWalls.clear();
        // Only a polygon block fills the set. After a TblockFloorPlan it stays empty, so walls
        // visited next hang below the floor.
        if (auto* block = dynamic_cast<TblockPolygon*>(node))
        {
            TblockEntryList& entries = block->GetEntries();
            for (int i = 0; i < entries.Count(); ++i)
                if (TblockEntry* entry = entries.GetItem(i))
                    if (auto* wall = dynamic_cast<TWall*>(entry->GetObject()))
                        fBlockWalls.insert(wall);
        }
    }
    else if (auto* wall = dynamic_cast<TWall*>(node))
    {
        // A wall of no block hangs below its floor: were it below the last
        // block, unticking that block would drop it as well.
        TprtItemNode* parent = fBlock && fBlockWalls.count(wall) ? fBlock : fFloor;
        if (parent)
            parent->AddChild(std::make_unique<TprtWallItem>(node));
    }
}

} // namespace prtVeltoProject

// ---------------------------------------------------------------- elements

TprtVeltoReportElement::TprtVeltoReportElement(std::unique_ptr<TprtCustomPageTemplateLayout> layouter,
                                               std::string templateCaption, std::string layoutCaption)
    : TprtLayouterElement(std::move(layouter)), fTemplateCaption(std::move(templateCaption)),
      fLayoutCaption(std::move(layoutCaption))
{
}

// The cover element, for one, is named "Deckblatt, Standardlayout".
std::string TprtVeltoReportElement::GetTemplateName() const
{
    return fTemplateCaption + ", " + fLayoutCaption;
}

std::unique_ptr<TprtDocument> TprtVeltoReportElement::CreateDocument(Tv2dDeviceCanvas& canvas,
                                                                     TObject* object, TprtDocument* parent,
                                                                     TprtCompositeTemplate& owner)
{
    // Starts empty, so that the document receives just the items made during this call and none
    // left over from an earlier one. If no document comes back, the clear at the end destroys
    // them.
    fMade.clear();
    std::unique_ptr<TprtDocument> document =
        TprtLayouterElement::CreateDocument(canvas, object, parent, owner);
    // the document's items point at them: they live as long as its pages
    if (document)
        for (auto& item : fMade)
            document->AddOwnedObject(std::move(item));
    fMade.clear();
    return document;
}

// Finds the site the object belongs to. A model is searched downwards, and its first site is
// taken; anything else climbs its owners until a site turns up. Without a site there is nothing to
// print and the result is false.
bool TprtVeltoReportElement::AddItems(TObject* object, TprtCompositeTemplate& /*owner*/)
{
    TSite* site = nullptr;
    TFloor* floor = nullptr;
    if (auto* model = dynamic_cast<TModel*>(object))
    {
        for (TwObject* child : model->GetChildren().Items())
            if ((site = dynamic_cast<TSite*>(child)) != nullptr)
                break;
    }
    else
        for (auto* node = dynamic_cast<TwObject*>(object); node && !site; node = node->GetOwner())
        {
            // A floor passed on the way up is remembered, the object itself included. It stays
            // null for a model, a site or an object outside of any floor, and the item then covers
            // the site without a floor.
            if (auto* f = dynamic_cast<TFloor*>(node))
                floor = f;
            site = dynamic_cast<TSite*>(node);
        }
    if (!site)
        return false;
    // One item serves both names, so the info panel and the report describe the same site and
    // floor.
    TprtCommonReportItem* item = Keep(std::make_unique<TprtCommonReportItem>(site, nullptr, floor));
    GetItems().SetItem("PlanInfo", item, true, "Spiegel");
    GetItems().SetItem("Report", item, true, "Bericht");
    return true;
}

// A null object is not accepted, since the cast of null gives null.
template <class T>
bool TprtVeltoElementOf<T>::AcceptsObject(TObject* object, TprtCompositeTemplate& /*owner*/)
{
    return dynamic_cast<T*>(object) != nullptr;
}

// The member's body stands in this source file alone, so each type used with the template needs
// its line here. Without it, other sources that use the type fail to link.
template class TprtVeltoElementOf<TSite>;
template class TprtVeltoElementOf<TpsPlan>;
template class TprtVeltoElementOf<TFloor>;
template class TprtVeltoElementOf<TWall>;
template class TprtVeltoElementOf<TModel>;

TprtVeltoCoverElement::TprtVeltoCoverElement()
    : TprtVeltoElementOf(std::make_unique<TprtCoverPageLayouter>("Deckblatt", "CoverPage.xml"), "Deckblatt",
                         kStandardLayout)
{
}

TprtVeltoPlanElement::TprtVeltoPlanElement()
    : TprtVeltoElementOf(std::make_unique<TpsLayouter>("Plan"), "Standardpläne", kStandardLayout)
{
}

// The plan itself is the item. Nothing is made here, so the document gets no object to own from
// this element.
bool TprtVeltoPlanElement::AddItems(TObject* object, TprtCompositeTemplate& /*owner*/)
{
    auto* plan = dynamic_cast<TpsPlan*>(object);
    if (!plan)
        return false;
    GetItems().SetItem("Plan", plan, true, "Plan");
    return true;
}

TprtVeltoBlockPlanElement::TprtVeltoBlockPlanElement()
    : TprtVeltoReportElement(std::make_unique<TblockPlanReportLayouter>("Blockgrundriss"), "Blockgrundrisse",
                             kStandardLayout)
{
}

// Tells whether another block of the same owner contains this one, in which case the larger
// block's plan stands for both. A block without an owner or siblings has no master and prints.
bool TprtVeltoBlockPlanElement::HasMasterPolygon(TblockPolygon& block)
{
    auto* floor = dynamic_cast<TwObject*>(block.GetOwner());
    TwObjectList* children = floor ? floor->ChildrenIfAny() : nullptr;
    if (!children)
        return false;
    // Of two blocks with the same outline (each contains the other) the
    // earlier one in child order is the master, so that one of them prints.
    bool before = true;
    for (TwObject* child : children->Items())
    {
        if (child == &block)
        {
            before = false;
            continue;
        }
        auto* other = dynamic_cast<TblockPolygon*>(child);
        // Take blocks A and B, in this order, with the same outline. Asked for B, A comes before
        // it and contains it, so B has a master. Asked for A, B comes after it and A contains B in
        // turn, so A has none and prints. A truly larger block is a master wherever it stands,
        // because the smaller one does not contain it.
        if (other && other->Contains(block) && (before || !block.Contains(*other)))
            return true;
    }
    return false;
}

// A TblockFloorPlan is accepted without a check for a master; a polygon block prints only when no
// other block covers it.
bool TprtVeltoBlockPlanElement::AcceptsObject(TObject* object, TprtCompositeTemplate& /*owner*/)
{
    if (dynamic_cast<TblockFloorPlan*>(object))
        return true;
    auto* block = dynamic_cast<TblockPolygon*>(object);
    return block && !HasMasterPolygon(*block);
}

bool TprtVeltoBlockPlanElement::AddItems(TObject* object, TprtCompositeTemplate& owner)
{
    // The result depends on a site being found. The block's own item below is added either way but
    // does not change it.
    const bool result = TprtVeltoReportElement::AddItems(object, owner);
    if (auto* block = dynamic_cast<TblockPolygon*>(object))
    {
        auto* floor = dynamic_cast<TFloor*>(block->GetOwner());
        TprtBlockReportItem* item =
            Keep(std::make_unique<TprtBlockReportItem>(block, floor, prtSiteOf(floor)));
        GetItems().SetItem("BlockPolygon", item, true, "Blockpolygon");
    }
    return result;
}

TprtVeltoFloorPlanElement::TprtVeltoFloorPlanElement()
    : TprtVeltoElementOf(std::make_unique<TprtFloorPlanLayouter>("Grundriss", "Floorplan.xml"),
                         "Standard Grundrissdruck", kStandardLayout)
{
}

bool TprtVeltoFloorPlanElement::AddItems(TObject* object, TprtCompositeTemplate& owner)
{
    // The base's result is dropped on purpose of the return values below: what decides here is
    // whether the object is a floor.
    TprtVeltoReportElement::AddItems(object, owner);
    auto* floor = dynamic_cast<TFloor*>(object);
    if (!floor)
        return false;
    TprtReportItem* item = Keep(std::make_unique<TprtReportItem>(prtSiteOf(floor), nullptr, floor));
    GetItems().SetItem("Floor", item, true, "Grundriss");
    return true;
}

TprtVeltoWallPlanElement::TprtVeltoWallPlanElement()
    : TprtVeltoElementOf(std::make_unique<TprtDefaultWallPlanLayouter>("Wandansicht", "WallPlan.xml"),
                         "Verlegepläne", kStandardLayout)
{
}

// Does without the base's items: info panel and material table share one item made for the wall,
// while the view gets the wall itself.
bool TprtVeltoWallPlanElement::AddItems(TObject* object, TprtCompositeTemplate& /*owner*/)
{
    auto* wall = dynamic_cast<TWall*>(object);
    if (!wall)
        return false;
    TprtWallReportItem* item = Keep(std::make_unique<TprtWallReportItem>(*wall));
    GetItems().SetItem("WallView", wall, true, "Wandansicht");
    GetItems().SetItem("PlanInfo", item, true, "Spiegel");
    GetItems().SetItem("Report", item, true, "Materialtabelle");
    return true;
}

TprtVeltoOverviewElement::TprtVeltoOverviewElement()
    : TprtVeltoElementOf(std::make_unique<TprtOverviewReportLayouter>("Übersicht", "Overview.xml"),
                         "Übersicht", "Standard Übersicht")
{
    // The cast is sound because the constructor has just passed in a layouter of this very type.
    // The base keeps owning it; fOverview only saves casting again.
    fOverview = static_cast<TprtOverviewReportLayouter*>(&GetLayouter());
}

// Only a model is accepted, for this overview sums up the whole folder. For any other object the
// layouter's tree is left as it was.
bool TprtVeltoOverviewElement::AddItems(TObject* object, TprtCompositeTemplate& owner)
{
    TprtVeltoReportElement::AddItems(object, owner);
    if (!dynamic_cast<TModel*>(object))
        return false;
    // The tree is known only through the owner, hence it is set here and not in the constructor.
    // It stays the template's, and the layouter must not use it after the template is gone. With a
    // tree set, the tables are collected from it instead of from the site's floors.
    fOverview->SetItemTree(&owner.GetItemTree());
    return true;
}

// ---------------------------------------------------------------- template

TprtVeltoProjectTemplate::TprtVeltoProjectTemplate(TprtContext& context) : TprtCompositeTemplate(context)
{
    Initialize();
}

TprtVeltoProjectTemplate::~TprtVeltoProjectTemplate()
{
    // Instance would create the cluster anew if it had already been destroyed, so existence is
    // asked first. ClearInUse is the counterpart of SetInUse in Initialize.
    if (TprtVeltoPrintOptions::Exists())
    {
        TprtVeltoPrintOptions& options = TprtVeltoPrintOptions::Instance();
        options.Revert();
        options.ClearInUse();
    }
}

void TprtVeltoProjectTemplate::Initialize()
{
    TprtVeltoPrintOptions::Instance().SetInUse();
    BuildItemTree();
    CreateElements();
}

// Context items that are no model are skipped; without a model the tree stays empty.
void TprtVeltoProjectTemplate::BuildItemTree()
{
    TprtContextItemList& items = GetContext().GetItems();
    for (int i = 0; i < items.Count(); ++i)
    {
        auto* model = dynamic_cast<TModel*>(items.GetItem(i)->GetObject());
        if (!model)
            continue;
        // A fresh walker per model starts with no site, floor or block, while all of them add
        // their projects to the same tree.
        prtVeltoProject::TModelTreeWalker walker(GetItemTree());
        prtVeltoProject::TModelChildrenEnumerator children;
        WalkTree(walker, model, children);
    }
}

void TprtVeltoProjectTemplate::CreateElements()
{
    TprtElementList& elements = GetElements();
    // Clearing first lets this run again without doubling the six elements.
    elements.Clear();
    elements.Add(std::make_unique<TprtVeltoCoverElement>());
    elements.Add(std::make_unique<TprtVeltoPlanElement>());
    elements.Add(std::make_unique<TprtVeltoBlockPlanElement>());
    elements.Add(std::make_unique<TprtVeltoFloorPlanElement>());
    elements.Add(std::make_unique<TprtVeltoWallPlanElement>());
    elements.Add(std::make_unique<TprtVeltoOverviewElement>());
}

namespace
{

// Puts the overview behind the five other elements of the folder. An element of a type not named
// here ranks last, after the overview, so a new element type that belongs before it must be added
// to the list.
int Rank(const TprtElement& element)
{
    if (dynamic_cast<const TprtVeltoOverviewElement*>(&element))
        return 1;
    if (dynamic_cast<const TprtVeltoCoverElement*>(&element) ||
        dynamic_cast<const TprtVeltoPlanElement*>(&element) ||
        dynamic_cast<const TprtVeltoBlockPlanElement*>(&element) ||
        dynamic_cast<const TprtVeltoFloorPlanElement*>(&element) ||
        dynamic_cast<const TprtVeltoWallPlanElement*>(&element))
        return 0;
    return 2;
}

} // namespace

// Rank goes before index: an overview with index 0, a wall plan with index 5 and an unknown
// element with index 1 come out as wall plan, overview, unknown.
bool TprtVeltoProjectTemplate::CompareParts(const TprtPrintPart& a, const TprtPrintPart& b)
{
    const int ra = Rank(a.GetElement()), rb = Rank(b.GetElement());
    if (ra != rb)
        return ra < rb;
    return a.GetIndex() < b.GetIndex();
}

void TprtVeltoProjectTemplate::SortParts(TprtPrintPartList& parts)
{
    // Parts with equal rank and index keep the order they were given in.
    std::stable_sort(parts.begin(), parts.end(),
                     [](const auto& a, const auto& b) { return CompareParts(*a, *b); });
}

// ---------------------------------------------------------------- start code

void RegisterVeltoProject()
{
    // Registers only how to test a context and how to build the template. No template or option
    // cluster is created until Create is called.
    TprtCompositeTemplates::TClass cls;
    cls.Name = TprtVeltoProjectTemplate::GetName();
    cls.Accepts = [](TprtContext& context) { return TprtVeltoProjectTemplate::AcceptsContext(context); };
    cls.Create = [](TprtContext& context) -> std::unique_ptr<TprtCompositeTemplate>
    { return std::make_unique<TprtVeltoProjectTemplate>(context); };
    TprtCompositeTemplates::Instance().Register(std::move(cls));
    // The name matches the last part of the path "Printing.VeltoTemplate" given to the option
    // cluster.
    RegisterOptionTranslation("VeltoTemplate", "Velto Zeichenmappe");
}

} // namespace sy
