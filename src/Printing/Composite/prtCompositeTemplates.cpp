/*
 * Builds one document out of many small ones by pairing print elements with a tree of ticked
 * items. CreateDocument hands over to BuildCopies, which for each pass collects parts from the
 * tree, lets SortParts reorder them, moves their pages into the target document and numbers what
 * was added. The canvas, copy index and copy start are members that hold good only during
 * BuildCopies, and the steps it calls read them there. Ticks spread down the tree through
 * SetSelected and SelectionChanged, and block items also adjust the wall items beside them. A
 * registry creates templates by name.
 */
#include "Printing/Composite/prtCompositeTemplates.h"

#include "Blocks/blkFloorPlans.h"
#include "Blocks/blkGeometry.h"
#include "Blocks/blkPolygons.h"
#include "Groups/grpGroups.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Printing/prtPageDefaults.h"
#include "ProjectData/modProjectInfo.h"
#include "Relations/WallReferences/relWallReferences.h"
#include "Root/wModel.h"
#include "Utils/utlAssert.h"

#include <algorithm>

namespace sy
{

// ---------------------------------------------------------------- print context

TprtContextItem::~TprtContextItem()
{
    if (fOwned)
        delete fObject;
}

TprtContextItemList::~TprtContextItemList()
{
    if (fOwning)
        for (TprtContextItem* item : fItems)
            delete item;
}

// Takes ownership by storing the released raw pointer: the same vector type also serves lists that
// merely share items, so the destructor's check of fOwning decides who deletes. A null item is
// ignored.
void TprtContextItemList::Add(std::unique_ptr<TprtContextItem> item)
{
    SY_ASSERT(fOwning, "TprtContextItemList: a selection of another list takes no items");
    if (item)
        fItems.push_back(item.release());
}

// The result holds the same item pointers as the context, so it must not be used after the context
// is gone. Items without an object are left out.
std::unique_ptr<TprtContextItemList> TprtContext::GetItemsOfClass(const TClassInfo& cls) const
{
    auto list = std::make_unique<TprtContextItemList>(false);
    for (TprtContextItem* item : fItems.fItems)
        if (item->GetObject() && item->GetObject()->InheritsFrom(cls))
            list->AddShared(item);
    return list;
}

// ---------------------------------------------------------------- elements

bool TprtElement::GetCopySwitch(int index) const
{
    return index >= 0 && index < kCopySwitches && fSwitches[size_t(index)];
}

void TprtElement::SetCopySwitch(int index, bool value)
{
    if (index >= 0 && index < kCopySwitches)
        fSwitches[size_t(index)] = value;
}

// An element without a template name leaves the current variant as it is. CollectParts puts the
// default variant back after each element, so a selection made here lasts for one part.
void TprtElement::ApplyPageDefaults()
{
    const std::string name = GetTemplateName();
    if (!name.empty())
        TprtPageDefaults::Instance().SelectVariant(name, false);
}

TprtLayouterElement::TprtLayouterElement(std::unique_ptr<TprtCustomPageTemplateLayout> layouter)
    : fLayouter(std::move(layouter))
{
    SY_ASSERT(fLayouter != nullptr, "TprtLayouterElement: an element prints through a layouter");
}

TprtLayouterElement::~TprtLayouterElement() = default;

std::unique_ptr<TprtDocument> TprtLayouterElement::CreateDocument(Tv2dDeviceCanvas& canvas, TObject* object,
                                                                  TprtDocument* parent,
                                                                  TprtCompositeTemplate& owner)
{
    // The same element serves one object after another, and again in each copy; without clearing,
    // the items of the previous object would be printed once more.
    fItems.Clear();
    // A null result is a normal outcome: CollectParts still records the part, and MergeParts
    // passes over it.
    if (!PrepareItems(object, owner))
        return nullptr;
    const std::string name = GetName();
    auto document = std::make_unique<TprtDocument>(canvas, parent, &fItems, name, name);
    fLayouter->Layout(*document);
    return document;
}

// ---------------------------------------------------------------- composite items

namespace prtCompositeTemplates
{

// Goes down one level only; each child whose value changes continues through its own
// SelectionChanged. Before a TprtItemNode has taken the item there is no node and nothing to pass
// on.
void TprtItem::SelectionChanged(bool selected)
{
    if (!fNode)
        return;
    TprtItemNodeList& children = fNode->GetChildren();
    for (int i = 0; i < children.Count(); ++i)
        children.GetNode(i)->GetItem().SetSelected(selected);
}

void TprtItem::SetSelected(bool value)
{
    // An unchanged value stops here and is not passed down, so items below an already unticked one
    // keep the ticks they were given individually.
    if (value == fSelected)
        return;
    // Stored before the notification, because TprtBlockItem::SelectionChanged asks all sibling
    // blocks, this one included, for IsSelected.
    fSelected = value;
    SelectionChanged(value);
}

} // namespace prtCompositeTemplates

// Defined here because destroying the unique_ptrs needs the complete TprtItemNode, which the
// header declares only after this list.
TprtItemNodeList::~TprtItemNodeList() = default;

TprtItemNode* TprtItemNodeList::Add(std::unique_ptr<TprtItemNode> node)
{
    fNodes.push_back(std::move(node));
    // Nodes live on the heap, so the returned pointer stays valid when the vector grows; parent
    // pointers and the items' back pointers rely on that.
    return fNodes.back().get();
}

TprtItemNode::TprtItemNode(std::unique_ptr<TprtCompositeItem> item, TprtItemNode* parent)
    : fItem(std::move(item)), fParent(parent)
{
    SY_ASSERT(fItem != nullptr, "TprtItemNode: a node stands for an item");
    fItem->fNode = this;
}

TprtItemNode::~TprtItemNode() = default;

TprtItemNode* TprtItemNode::AddChild(std::unique_ptr<TprtCompositeItem> item)
{
    return fChildren.Add(std::make_unique<TprtItemNode>(std::move(item), this));
}

TprtItemNode* TprtItemTree::AddRoot(std::unique_ptr<TprtCompositeItem> item)
{
    // A null parent is what marks a root node.
    return Add(std::make_unique<TprtItemNode>(std::move(item), nullptr));
}

namespace
{

std::string IdentOf(TObject* object)
{
    auto* element = dynamic_cast<TwElement*>(object);
    return element ? element->Ident() : std::string();
}

// Resolves a wall reference to its wall, so that blocks holding either kind compare by the same
// TWall pointer. Null when the object is neither.
TWall* WallOf(TObject* object)
{
    if (auto* wall = dynamic_cast<TWall*>(object))
        return wall;
    if (auto* reference = dynamic_cast<TrelWallReference*>(object))
        return reference->GetReferencedWall();
    return nullptr;
}

} // namespace

std::string TprtProjectItem::GetCaption() const
{
    std::string name;
    if (auto* model = dynamic_cast<TModel*>(GetObject()))
        if (auto* info = dynamic_cast<TCommonProjectInformation*>(model->GetProjectInformation()))
            name = info->Descript;
    return "Projekt " + name;
}

std::string TprtSiteItem::GetCaption() const
{
    auto* site = dynamic_cast<TSite*>(GetObject());
    return "Bauabschnitt " + (site ? site->GetCaptionText() : std::string());
}

std::string TprtFloorItem::GetCaption() const
{
    return "Geschoss " + IdentOf(GetObject());
}

std::string TprtWallItem::GetCaption() const
{
    return "Wand " + IdentOf(GetObject());
}

// The walls are gathered once, here; later changes to the blocks do not reach fWalls. An object
// that is neither a plan nor a polygon gives an empty list.
TprtBlockItem::TprtBlockItem(TObject* object) : TprtCompositeItem(object)
{
    if (auto* plan = dynamic_cast<TblockFloorPlan*>(object))
    {
        for (int i = 0; i < plan->BlockCount(); ++i)
            if (TblockPolygon* block = plan->GetBlock(i))
                CollectWalls(block);
    }
    else
        CollectWalls(object);
}

void TprtBlockItem::CollectWalls(TObject* object)
{
    auto* block = dynamic_cast<TblockPolygon*>(object);
    if (!block)
        return;
    // Keeps the non-wall members too, since the group pass below skips everything already seen as
    // an entry.
    std::vector<TObject*> entries;
    TblockEntryList& list = block->GetEntries();
    for (int i = 0; i < list.Count(); ++i)
        if (TblockEntry* entry = list.GetItem(i))
            if (TwObject* member = entry->GetObject())
            {
                entries.push_back(member);
                if (TWall* wall = WallOf(member))
                    fWalls.push_back(wall);
            }
    if (TgrpGroup* group = block->GetGroup())
        for (int i = 0; i < group->GetMemberCount(); ++i)
        {
            TObject* member = group->GetMember(i);
            // Compares the member objects, not the walls behind them: if an entry is a reference
            // to wall W and the group contains W itself, W is listed twice. ListsWall gives the
            // same answer either way.
            if (std::find(entries.begin(), entries.end(), member) != entries.end())
                continue;
            if (TWall* wall = WallOf(member))
                fWalls.push_back(wall);
        }
}

std::string TprtBlockItem::GetCaption() const
{
    if (auto* block = dynamic_cast<TblockPolygon*>(GetObject()))
        return block->GetLabel();
    std::string labels;
    if (auto* plan = dynamic_cast<TblockFloorPlan*>(GetObject()))
        for (int i = 0; i < plan->BlockCount(); ++i)
            if (TblockPolygon* block = plan->GetBlock(i))
                labels += (labels.empty() ? "" : ", ") + block->GetLabel();
    return "Blöcke " + labels;
}

bool TprtBlockItem::ListsWall(const TWall* wall) const
{
    return std::find(fWalls.begin(), fWalls.end(), wall) != fWalls.end();
}

void TprtBlockItem::SelectionChanged(bool selected)
{
    TprtCompositeItem::SelectionChanged(selected);
    TprtItemNode* node = GetNode();
    // A block at the root has no parent node through which to reach its siblings, so no wall item
    // is adjusted.
    TprtItemNode* parent = node ? node->GetParent() : nullptr;
    if (!parent)
        return;
    // a wall stays printed while a ticked block lists it, or when no block
    // lists it at all
    TprtItemNodeList& siblings = parent->GetChildren();
    // Gathered before the walls are looked at, because a wall may be listed by blocks standing
    // before or after it among the siblings.
    std::vector<TprtBlockItem*> blocks;
    for (int i = 0; i < siblings.Count(); ++i)
        if (auto* block = dynamic_cast<TprtBlockItem*>(&siblings.GetNode(i)->GetItem()))
            blocks.push_back(block);
    for (int i = 0; i < siblings.Count(); ++i)
    {
        auto* wallItem = dynamic_cast<TprtWallItem*>(&siblings.GetNode(i)->GetItem());
        auto* wall = wallItem ? dynamic_cast<TWall*>(wallItem->GetObject()) : nullptr;
        if (!wall)
            continue;
        bool listed = false, byTicked = false;
        for (TprtBlockItem* block : blocks)
            if (block->ListsWall(wall))
            {
                listed = true;
                byTicked = byTicked || block->IsSelected();
            }
        // With blocks A and B both listing a wall, unticking B leaves it ticked through A;
        // unticking A as well clears it. A wall in neither is set to ticked. The result replaces a
        // tick the user set on the wall by hand.
        wallItem->SetSelected(byTicked || !listed);
    }
}

// ---------------------------------------------------------------- templates

TprtPrintPart::TprtPrintPart(TprtElement& element, TprtCompositeItem& item,
                             std::unique_ptr<TprtDocument> document, int index)
    : fElement(&element), fItem(&item), fDocument(std::move(document)), fIndex(index)
{
}

TprtPrintPart::~TprtPrintPart() = default;

TprtCompositeTemplate::~TprtCompositeTemplate() = default;

bool TprtCompositeTemplate::IsElementEnabled(TprtElement& element, TprtCompositeItem& item)
{
    return element.GetCopySwitch(fCopyIndex) && item.IsSelected();
}

// Walks the tree depth first: an item's parts come in element order, followed by those of its
// children. Two elements on a floor with one wall give floor/first, floor/second, wall/first,
// wall/second. Children are visited even if their parent is unticked, since each item answers for
// itself.
void TprtCompositeTemplate::CollectParts(TprtPrintPartList& parts, TprtDocument& document,
                                         TprtItemNodeList& nodes)
{
    SY_ASSERT(fCanvas != nullptr, "TprtCompositeTemplate: parts are collected while copies are built");
    for (int n = 0; n < nodes.Count(); ++n)
    {
        TprtItemNode& node = *nodes.GetNode(n);
        TprtCompositeItem& item = node.GetItem();
        for (int e = 0; e < fElements.Count(); ++e)
        {
            TprtElement& element = *fElements.GetElement(e);
            if (!IsElementEnabled(element, item) || !element.AcceptsObject(item.GetObject(), *this))
                continue;
            element.ApplyPageDefaults();
            // A destructor does the reset, so the default variant returns even when CreateDocument
            // throws, and only after the part has been laid out with its own variant.
            struct TDefault
            {
                ~TDefault()
                {
                    if (TprtPageDefaults::Exists())
                        TprtPageDefaults::Instance().SelectDefaultVariant();
                }
            } restore;
            std::unique_ptr<TprtDocument> part =
                element.CreateDocument(*fCanvas, item.GetObject(), &document, *this);
            // The index is the part's position as collected, which stays available after SortParts
            // has changed the order.
            parts.push_back(
                std::make_unique<TprtPrintPart>(element, item, std::move(part), int(parts.size())));
        }
        CollectParts(parts, document, node.GetChildren());
    }
}

void TprtCompositeTemplate::MergeParts(TprtDocument& document, TprtPrintPartList& parts)
{
    for (auto& part : parts)
    {
        TprtDocument* source = part->GetDocument();
        if (!source)
            continue;
        document.GetPages().TakePages(source->GetPages());
        document.TakeOwnedObjects(*source);
        // the moved pages draw on the part's canvas: it lives on with them
        document.TakeCanvas(*source);
    }
}

// If the first copy added 5 pages and the second 3, fCopyStart is 5 in the second pass and pages 5
// to 7 become 1 to 3 of 3. Earlier copies are not touched.
void TprtCompositeTemplate::NumberCopy(TprtDocument& document, int /*copyIndex*/, int pagesPerCopy)
{
    TprtPageList& pages = document.GetPages();
    for (int i = fCopyStart; i < pages.Count() && i < fCopyStart + pagesPerCopy; ++i)
    {
        TprtPage& page = *pages.GetPage(i);
        const int number = i - fCopyStart + 1;
        for (int v = 0; v < page.ViewCount(); ++v)
            page.GetView(v)->SetPageNumber(number, pagesPerCopy);
        page.GetIndexItem().PageNumber = number;
    }
}

void TprtCompositeTemplate::BuildCopies(Tv2dDeviceCanvas& canvas, bool allCopies, TprtDocument& document)
{
    fCanvas = &canvas;
    // Resets the per-run state on every way out, exceptions included, so that the assertion in
    // CollectParts catches a call made outside a run.
    struct TForget
    {
        TprtCompositeTemplate& t;
        ~TForget()
        {
            t.fCanvas = nullptr;
            t.fCopyIndex = 0;
            t.fCopyStart = 0;
        }
    } forget{*this};
    // Without allCopies a single pass runs with the switches of copy 0, whatever Copies says. A
    // count of zero or less still gives one pass.
    const int passes = allCopies ? std::max(document.Copies, 1) : 1;
    for (int i = 0; i < passes; ++i)
    {
        fCopyIndex = i;
        // Must be taken before merging: the page count at this point is the index of the first
        // page this copy will add.
        fCopyStart = document.GetPages().Count();
        TprtPrintPartList parts;
        CollectParts(parts, document, fTree);
        SortParts(parts);
        MergeParts(document, parts);
        // A copy whose switches leave elements out has fewer pages than the
        // first: every copy is numbered through the pages it has.
        NumberCopy(document, i, document.GetPages().Count() - fCopyStart);
    }
}

std::unique_ptr<TprtDocument> TprtCompositeTemplate::CreateDocument(Tv2dDeviceCanvas& canvas,
                                                                    const std::string& title, int copies,
                                                                    bool allCopies)
{
    auto document = std::make_unique<TprtDocument>(canvas, nullptr, nullptr, "", title);
    // Set before BuildCopies, which reads the number of passes from the document.
    document->Copies = copies;
    BuildCopies(canvas, allCopies, *document);
    return document;
}

void TprtCompositeTemplate::CreateOptionPages(IprtPageControl& pages)
{
    if (ToptCluster* config = GetConfig())
        pages.AddConfigPages(*config);
}

void TprtCompositeTemplate::SelectAllElements()
{
    // Covers all eight switches, regardless of how many copies are going to be printed.
    for (int e = 0; e < fElements.Count(); ++e)
        for (int c = 0; c < TprtElement::kCopySwitches; ++c)
            fElements.GetElement(e)->SetCopySwitch(c, true);
}

void TprtCompositeTemplate::DeselectAllElements()
{
    for (int e = 0; e < fElements.Count(); ++e)
        for (int c = 0; c < TprtElement::kCopySwitches; ++c)
            fElements.GetElement(e)->SetCopySwitch(c, false);
}

// ---------------------------------------------------------------- registry

namespace
{
TprtCompositeTemplates* gTemplates = nullptr;
} // namespace

// Created on first use; a call after Release starts again with an empty registry, and classes have
// to be registered anew. Exists asks without creating one.
TprtCompositeTemplates& TprtCompositeTemplates::Instance()
{
    if (!gTemplates)
        gTemplates = new TprtCompositeTemplates;
    return *gTemplates;
}

bool TprtCompositeTemplates::Exists()
{
    return gTemplates != nullptr;
}

void TprtCompositeTemplates::Release()
{
    delete gTemplates;
    // Cleared so that Exists reports the truth and a second Release deletes nothing.
    gTemplates = nullptr;
}

void TprtCompositeTemplates::Register(TClass cls)
{
    fClasses.push_back(std::move(cls));
}

void TprtCompositeTemplates::FillNames(TprtContext& context, std::vector<std::string>& names) const
{
    // A class registered without an Accepts function is offered for every context.
    for (const TClass& cls : fClasses)
        if (!cls.Accepts || cls.Accepts(context))
            names.push_back(cls.Name);
}

std::unique_ptr<TprtCompositeTemplate> TprtCompositeTemplates::CreateByName(const std::string& name,
                                                                            TprtContext& context) const
{
    // With duplicate names the earliest registration wins, even if it has no Create function and
    // the result is null. Accepts is not consulted here, so the caller should pick from the names
    // FillNames gave for the same context.
    for (const TClass& cls : fClasses)
        if (cls.Name == name)
            return cls.Create ? cls.Create(context) : nullptr;
    return nullptr;
}

} // namespace sy
