/*
 * Combines blocks into a floor plan, keeps its bounds, angle and block order in step with them,
 * and draws, reads and writes it. AddBlock subscribes the plan to the block, whose messages then
 * arrive in Update, which recalculates the derived values or shows and hides the plan. The link
 * runs both ways: the plan lists its blocks and a block points to its plan, so a change has to
 * consider both sides. A plan read from a file gets its list from ReadReferences, the blocks'
 * pointers from Loaded and its subscriptions from AttachToModel.
 */
#include "Blocks/blkFloorPlans.h"

#include "Blocks/blkPolygons.h"
#include "Framework/UpdateManager.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoOBB2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Options/optPageDescriptions.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Utils/utlAssert.h"
#include "Utils/utlTokens.h"
#include "Views/visCrayons.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dSymbols.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{
// Set by the cluster's constructor and cleared by its destructor; the cluster itself is created
// through the option base.
TblockFloorPlanDepictions* gPlanDepictions = nullptr;

// Shared entry check of the reader and the writer, which use the result without testing it for
// null.
TblockFloorPlan* PlanOf(TObject* object)
{
    auto* plan = dynamic_cast<TblockFloorPlan*>(object);
    SY_ASSERT(plan != nullptr, "PRE: object is TblockFloorPlan");
    return plan;
}

// The last run of digits as a number; 0 without digits or beyond the range.
int64_t TrailingNumber(const std::string& text)
{
    int start = 0, end = 0;
    std::string digits;
    FindLastNumber(text, start, end, digits);
    // Eighteen digits always fit into 64 bits, nineteen may not, and std::stoll would throw. "Plan
    // 12" gives 12.
    if (digits.empty() || digits.size() > 18)
        return 0;
    return std::stoll(digits);
}
} // namespace

TblockFloorPlan::TblockFloorPlan()
    : Blocks(std::make_unique<TwReferenceList>()), Bounds(std::make_unique<TgeoBoundingBox2D>())
{
    // Uses InstanceIfAny so that making a plan does not create the depictions cluster. The
    // destructor does the same, which also keeps it from recreating the cluster at program end.
    if (TblockFloorPlanDepictions* d = TblockFloorPlanDepictions::InstanceIfAny())
        d->AddClient(this);
}

TblockFloorPlan::~TblockFloorPlan()
{
    // Only blocks that still point to this plan are released. A copy made by AssignFrom lists the
    // same blocks while they may belong to another plan, and that link must survive.
    for (int i = 0; i < Blocks->GetCount(); ++i)
        if (TblockPolygon* b = GetBlock(i); b && b->GetFloorPlan() == this)
            b->SetFloorPlan(nullptr);
    if (TblockFloorPlanDepictions* d = TblockFloorPlanDepictions::InstanceIfAny())
        d->RemoveClient(this);
    if (TUpdateManager* um = TUpdateManager::Instance())
        um->RemoveObject(this);
}

TblockPolygon* TblockFloorPlan::GetBlock(int index) const
{
    // Null when the reference holds no object or one that is no block; the loops over the blocks
    // therefore test each result.
    return dynamic_cast<TblockPolygon*>(Blocks->GetObject(index));
}

TblockPolygon* TblockFloorPlan::FirstBlock() const
{
    return Blocks->IsEmpty() ? nullptr : GetBlock(0);
}

TblockPolygon* TblockFloorPlan::LastBlock() const
{
    return Blocks->IsEmpty() ? nullptr : GetBlock(Blocks->GetCount() - 1);
}

bool TblockFloorPlan::ContainsBlock(const TblockPolygon* block) const
{
    return block && Blocks->Contains(block);
}

void TblockFloorPlan::Observe(TblockPolygon* block)
{
    if (TUpdateManager* um = TUpdateManager::Instance())
        um->Subscribe(block, this, false);
}

void TblockFloorPlan::AttachToModel()
{
    // Subscriptions are not part of the stored data, so a plan that was read or copied starts
    // observing its blocks here.
    TwVisual::AttachToModel();
    Blocks->Pack();
    for (int i = 0; i < Blocks->GetCount(); ++i)
        if (TblockPolygon* b = GetBlock(i))
            Observe(b);
}

void TblockFloorPlan::AddBlock(TblockPolygon* block)
{
    // Null and blocks already listed are ignored, so a block appears once and is not subscribed a
    // second time through this path.
    if (!block || ContainsBlock(block))
        return;
    Blocks->Add(block);
    block->SetFloorPlan(this);
    Observe(block);
    // The derived values are recalculated after the list has changed, since they are computed from
    // the whole list and not adjusted for the new block.
    UpdateBounds();
    UpdateAngle();
    SortBlocks();
}

void TblockFloorPlan::RemoveBlock(TblockPolygon* block)
{
    if (!ContainsBlock(block))
        return;
    // BeginChange and EndChange must pair up on every path, so the handler closes the change
    // before passing the exception on.
    BeginChange(0);
    try
    {
        // The block may have moved to another plan in the meantime; its pointer is cleared only if
        // it still names this one.
        if (block->GetFloorPlan() == this)
            block->SetFloorPlan(nullptr);
        Blocks->Remove(block);
        if (TUpdateManager* um = TUpdateManager::Instance())
            um->Unsubscribe(block, this);
        UpdateBounds();
        UpdateAngle();
        SortBlocks();
        // The block has left the list by now, so null excludes nothing and any remaining selected
        // block keeps the plan visible.
        SetShown(HasOtherSelectedBlock(nullptr));
    }
    catch (...)
    {
        EndChange();
        throw;
    }
    EndChange();
}

std::string TblockFloorPlan::GetFirstGroupName() const
{
    TblockPolygon* b = FirstBlock();
    return b ? b->GetGroupName() : std::string();
}

// Labels are collected first so that missing blocks leave no stray separator: A, a missing block
// and C give "A, C". A block with an empty label still takes its place.
std::string TblockFloorPlan::GetBlockLabels() const
{
    std::vector<std::string> labels;
    for (int i = 0; i < Blocks->GetCount(); ++i)
        if (TblockPolygon* b = GetBlock(i))
            labels.push_back(b->GetLabel());
    std::string text;
    for (size_t i = 0; i < labels.size(); ++i)
        text += (i ? ", " : "") + labels[i];
    return text;
}

std::unique_ptr<TgeoOBB2D> TblockFloorPlan::CreatePrintArea() const
{
    auto area = std::make_unique<TgeoOBB2D>();
    // The box gets the plan's direction before any points are added, so it encloses the blocks
    // along their own axes, while Bounds stays parallel to the coordinate axes. Angle 0 gives the
    // direction (1, 0).
    area->Box.Reset(0, 0, std::cos(Angle), std::sin(Angle));
    for (int i = 0; i < Blocks->GetCount(); ++i)
        if (TblockPolygon* b = GetBlock(i))
            area->AddPolygonPoints(b->GetPolygon());
    return area;
}

void TblockFloorPlan::UpdateBounds()
{
    // Starts from a fresh box because including polygons can only enlarge it; a removed or
    // shrunken block would otherwise leave its old extent behind. References obtained from
    // GetBounds earlier become invalid here.
    Bounds = std::make_unique<TgeoBoundingBox2D>();
    for (int i = 0; i < Blocks->GetCount(); ++i)
        if (TblockPolygon* b = GetBlock(i))
            Bounds->IncludePolygon(b->GetPolygon());
}

// The plan takes the angle of its first block if all others agree with it within the tolerance,
// and 0 otherwise. Each block is compared with the first, not with its neighbour, so small
// differences cannot add up along the list.
void TblockFloorPlan::UpdateAngle()
{
    Angle = 0;
    TblockPolygon* first = nullptr;
    for (int i = 0; i < Blocks->GetCount(); ++i)
    {
        TblockPolygon* b = GetBlock(i);
        if (!b)
            continue;
        if (!first)
        {
            first = b;
            Angle = b->GetAngle();
        }
        else if (!(std::abs(b->GetAngle() - first->GetAngle()) < kblkPlanAngleTolerance))
        {
            Angle = 0;
            return;
        }
    }
}

// Orders by group name with natural comparison, in which "2" comes before "10". FirstBlock,
// LastBlock and the label list follow this order.
void TblockFloorPlan::SortBlocks()
{
    Blocks->Sort(
        [](TwObject* a, TwObject* b)
        {
            auto* x = dynamic_cast<TblockPolygon*>(a);
            auto* y = dynamic_cast<TblockPolygon*>(b);
            return CompareNatural(x ? x->GetGroupName() : std::string(), y ? y->GetGroupName() : std::string());
        },
        true);
}

void TblockFloorPlan::SetShown(bool value)
{
    // Redraws are requested only on a real change, so repeated selection messages cost nothing.
    if (value == Shown)
        return;
    Shown = value;
    Notify(wmRedraw);
}

// The given block is left out of the search; with null every block counts.
bool TblockFloorPlan::HasOtherSelectedBlock(const TblockPolygon* block) const
{
    for (int i = 0; i < Blocks->GetCount(); ++i)
        if (TblockPolygon* b = GetBlock(i); b && b != block && b->IsSelected())
            return true;
    return false;
}

void TblockFloorPlan::Update(TMessage* message)
{
    // Messages without a block as their subject are ignored, and this also covers a null message
    // before its code is read.
    auto* block = message ? dynamic_cast<TblockPolygon*>(message->Subject) : nullptr;
    if (!block)
        return;
    switch (message->Code)
    {
    case wmSelected:
        SetShown(true);
        break;
    case wmDeselected:
        // The sender is excluded so that its own state cannot keep the plan visible. With A and B
        // selected, deselecting A leaves the plan shown because of B; deselecting B then hides it,
        // unless the plan itself is selected.
        SetShown(IsSelected() || HasOtherSelectedBlock(block));
        break;
    case wmRemoved:
        RemoveBlock(block);
        break;
    case wmChanged:
        // A changed block may have a new outline, angle or group name, so all three derived
        // results are renewed. The redraw is sent even if the plan's visibility stays the same.
        UpdateBounds();
        UpdateAngle();
        SortBlocks();
        Notify(wmRedraw);
        break;
    default:
        break;
    }
}

void TblockFloorPlan::Select()
{
    // A plan on an inactive foil cannot be selected, and a second call has no effect.
    if (IsSelected() || IsOnInactiveFoil())
        return;
    SetShown(true);
    TwVisual::Select();
}

void TblockFloorPlan::Deselect()
{
    if (!IsSelected())
        return;
    SetShown(false);
    TwVisual::Deselect();
}

void TblockFloorPlan::PastedInto(TwObject* owner)
{
    // Finds a number above those of the plans already under the owner and above its own. With
    // siblings 3 and 7 and an own number of 2, the steps give 4, 8 and finally 8. Only digits
    // remain in the result, so "A7" without siblings becomes "8".
    int64_t greatest = 0;
    if (owner && owner->ChildrenIfAny())
        for (TwObject* child : owner->ChildrenIfAny()->Items())
            if (auto* plan = dynamic_cast<TblockFloorPlan*>(child))
                greatest = std::max(greatest, TrailingNumber(plan->Number) + 1);
    greatest = std::max(greatest, TrailingNumber(Number) + 1);
    Number = std::to_string(std::max<int64_t>(greatest, 1));
}

void TblockFloorPlan::AssignFrom(TwObject* source)
{
    TwVisual::AssignFrom(source);
    auto* plan = dynamic_cast<TblockFloorPlan*>(source);
    if (!plan || plan == this)
        return;
    *Bounds = *plan->Bounds;
    // Only the plan's side is copied: the blocks keep their pointer to whichever plan they had,
    // and no subscription is made here.
    Blocks->Assign(*plan->Blocks);
    Number = plan->Number;
    Angle = plan->Angle;
    Depiction = plan->Depiction;
}

void TblockFloorPlan::Delete()
{
    Blocks->Pack();
    // Blocks outlive the plan, so those pointing to it are released before the base class deletes
    // it.
    for (int i = 0; i < Blocks->GetCount(); ++i)
        if (TblockPolygon* b = GetBlock(i); b && b->GetFloorPlan() == this)
            b->SetFloorPlan(nullptr);
    TwVisual::Delete();
}

void TblockFloorPlan::GetDescription(std::string& text)
{
    text = "Blockplan " + Number;
}

// ---------------------------------------------------------------- depictions

TblockFloorPlanDepictions::TblockFloorPlanDepictions(TAccessControl* control)
    : TDepictions(DepictionClusterPath("BlockFloorPlans", "Blockpläne"), control)
{
    // The first instance becomes the shared one; later ones leave it alone, and the destructor
    // checks for the same reason.
    if (!gPlanDepictions)
        gPlanDepictions = this;
}

TblockFloorPlanDepictions::~TblockFloorPlanDepictions()
{
    if (gPlanDepictions == this)
        gPlanDepictions = nullptr;
}

TblockFloorPlanDepictions& TblockFloorPlanDepictions::Instance()
{
    // The result of CreateCluster is not needed because the constructor has set gPlanDepictions by
    // the time it returns.
    if (!gPlanDepictions)
        ToptAppBase::Instance().CreateCluster<TblockFloorPlanDepictions>();
    return *gPlanDepictions;
}

TblockFloorPlanDepictions* TblockFloorPlanDepictions::InstanceIfAny() noexcept
{
    return gPlanDepictions;
}

// These names are looked up again by the option page and the getters below, so a renamed entry has
// to change in all three places.
void TblockFloorPlanDepictions::DefineEntries()
{
    AddString("LineCrayon", "Standard");
    AddString("TextCrayon", "Standard");
    AddString("AxesCrayon", "Standard");
    AddString("OBBCrayon", "Standard");
    AddDouble("AxesSize", 0.2);
    AddBoolean("ShowOBB", true);
    TDepictions::DefineEntries();
}

void TblockFloorPlanDepictions::FillDepictionPage(ToptPageDescription& page)
{
    std::vector<std::string> lineNames, textNames;
    TvisLineCrayonList::Instance().AddCrayonNames(lineNames);
    TvisTextCrayonList::Instance().AddCrayonNames(textNames);
    auto add = [&page](ToptEditorKind editor, const char* entry, const char* caption, const char* group)
    {
        ToptOptionDescription o;
        o.Editor = editor;
        o.Entry = entry;
        o.Caption = caption;
        o.Group = group;
        o.Sheet = "Darstellung";
        page.Options.push_back(std::move(o));
        // The pointer leads into the vector and may dangle after the next push_back, so each
        // caller finishes with it before adding another option.
        return &page.Options.back();
    };
    add(ToptEditorKind::LineCrayon, "LineCrayon", "Linie", "Darstellung")->Items = lineNames;
    add(ToptEditorKind::TextCrayon, "TextCrayon", "Schrift", "Darstellung")->Items = textNames;
    add(ToptEditorKind::LineCrayon, "AxesCrayon", "Linie", "Planachsen")->Items = lineNames;
    ToptOptionDescription* size = add(ToptEditorKind::Metric, "AxesSize", "Größe", "Planachsen");
    size->Step = 0.1;
    size->Min = 0;
    size->Max = 100;
    size->Decimals = 1;
    size->Unit.assign(1, 'm');
    add(ToptEditorKind::CheckBox, "ShowOBB", "Darstellen", "Druckbereich");
    add(ToptEditorKind::LineCrayon, "OBBCrayon", "Linie", "Druckbereich")->Items = lineNames;
}

std::string TblockFloorPlanDepictions::Resolve(const std::string& variant, const char* entry, bool text)
{
    // The casts give both branches the common base type, without which the conditional expression
    // would not compile. The entry is read from the depiction chosen by the variant, and the name
    // found there is then resolved by the matching list.
    TvisCrayonList& list = text ? static_cast<TvisCrayonList&>(TvisTextCrayonList::Instance())
                                : static_cast<TvisCrayonList&>(TvisLineCrayonList::Instance());
    std::string name;
    SelectDepiction(variant).GetString(entry, name);
    return list.ResolveCrayonName(name);
}

std::string TblockFloorPlanDepictions::ResolveLineCrayon(const std::string& variant)
{
    return Resolve(variant, "LineCrayon", false);
}

std::string TblockFloorPlanDepictions::ResolveTextCrayon(const std::string& variant)
{
    return Resolve(variant, "TextCrayon", true);
}

std::string TblockFloorPlanDepictions::ResolveAxesCrayon(const std::string& variant)
{
    return Resolve(variant, "AxesCrayon", false);
}

std::string TblockFloorPlanDepictions::ResolveOBBCrayon(const std::string& variant)
{
    return Resolve(variant, "OBBCrayon", false);
}

double TblockFloorPlanDepictions::GetAxesSize(const std::string& variant)
{
    return SelectDepiction(variant).GetDouble("AxesSize");
}

bool TblockFloorPlanDepictions::GetShowOBB(const std::string& variant)
{
    return SelectDepiction(variant).GetBoolean("ShowOBB");
}

// ---------------------------------------------------------------- painter

TblockFloorPlanPainter::TblockFloorPlanPainter() : TvisPainter(TblockFloorPlan::StaticClass(), true) {}

void TblockFloorPlanPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                         TvisPainterList& list)
{
    auto* plan = dynamic_cast<TblockFloorPlan*>(object);
    // The plan is an aid on the screen only: nothing is drawn when printing, without a canvas or
    // on another kind of device.
    if (!plan || list.Definition().Printing || !viewManager.Canvas ||
        viewManager.Canvas->GetDeviceKind() != dkScreen)
        return;
    // Without blocks the bounds enclose nothing, so there is no rectangle to draw.
    if (!plan->IsShown() || plan->IsEmpty())
        return;
    TblockFloorPlanDepictions& depictions = TblockFloorPlanDepictions::Instance();
    const std::string& variant = plan->Depiction;
    const TgeoBoundingBox2D& r = plan->GetBounds();

    auto frame = std::make_unique<Tv2dPolyline>(true);
    // The corners go round the rectangle in order; swapping two neighbours would make the outline
    // cross itself.
    frame->AddPoint(r.MinX, r.MinY);
    frame->AddPoint(r.MaxX, r.MinY);
    frame->AddPoint(r.MaxX, r.MaxY);
    frame->AddPoint(r.MinX, r.MaxY);
    frame->SetClosed(true);
    viewManager.AddObject(std::move(frame), owner, depictions.ResolveLineCrayon(variant), 3, 1);

    std::string title;
    plan->GetDescription(title);
    auto text = std::make_unique<Tv2dNewText>(true);
    text->SetText(title, r.MinX, r.MinY, 0, 1);
    text->SetVertAlign(3);
    text->SetHorzAlign(0);
    viewManager.AddObject(std::move(text), owner, depictions.ResolveTextCrayon(variant), 0, 1);

    auto axes = std::make_unique<Tv2dUCSSymbol>(false);
    axes->Origin = TgeoPoint2D(r.MinX, r.MaxY);
    // The symbol is turned back by a quarter circle against the plan: an angle of 0 gives -90
    // degrees.
    axes->Angle = plan->Angle - M_PI / 2;
    axes->Size = depictions.GetAxesSize(variant);
    viewManager.AddObject(std::move(axes), owner, depictions.ResolveAxesCrayon(variant), 0, 1);

    if (depictions.GetShowOBB(variant))
    {
        // This outline follows the plan's angle and can therefore differ from the frame above. It
        // is built anew for each painting from the blocks' current polygons.
        std::unique_ptr<TgeoOBB2D> area = plan->CreatePrintArea();
        viewManager.AddSelectionObject(std::make_unique<Tv2dPolyline>(area->GetPolygon(), true, false), owner,
                                       depictions.ResolveOBBCrayon(variant), 100, 1, 1000);
    }
    if (plan->IsSelected())
        viewManager.SelectOwner(owner);
}

// ---------------------------------------------------------------- filer

TblockFloorPlanReader::TblockFloorPlanReader()
    : TwVisualReader(TblockFloorPlan::StaticClass(), "BLOCK_FLOORPLAN", 1, 0)
{
}

bool TblockFloorPlanReader::ReadData(TspDataBlock& block, TObject* object)
{
    TblockFloorPlan* plan = PlanOf(object);
    // Visibility is not stored; a plan that was read stays hidden until it or one of its blocks is
    // selected.
    plan->Shown = false;
    switch (block.GetTag())
    {
    case 0x10000000:
        // Both strings share one tag, so only their order tells them apart; it must match the
        // order in Write.
        return block.ReadString(plan->Number) && block.ReadString(plan->Depiction);
    case 0x10000003:
    {
        // Read into a local box first, so that a failed read leaves the plan's bounds as they
        // were.
        TgeoBoundingBox2D box;
        if (!box.ReadData(block))
            return false;
        plan->GetBounds() = box;
        return block.ReadDouble(plan->Angle);
    }
    default:
        return false;
    }
}

bool TblockFloorPlanReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    TblockFloorPlan* plan = PlanOf(object);
    if (block.Tag != 0x10000000 || block.Kind != 0x20000001)
        return false;
    // only blocks may be named: any other object is skipped
    bool ok = true;
    for (block.First(); !block.Eof(); block.Next())
        if (auto* b = dynamic_cast<TblockPolygon*>(block.ReadObject()))
        {
            // A block named twice in the file is listed once, as AddBlock would have it. Any other
            // object makes the result false, yet the references after it are still read.
            if (!plan->GetBlocks().Contains(b))
                plan->GetBlocks().Add(b);
        }
        else
            ok = false;
    return ok;
}

void TblockFloorPlanReader::Loaded(TObject* object)
{
    TwVisualReader::Loaded(object);
    TblockFloorPlan* plan = PlanOf(object);
    // ReadReferences fills only the plan's list; the pointer from block to plan is set here, after
    // the base class has done its part.
    for (int i = 0; i < plan->BlockCount(); ++i)
        if (TblockPolygon* b = plan->GetBlock(i))
            b->SetFloorPlan(plan);
}

TblockFloorPlanWriter::TblockFloorPlanWriter()
    : TwVisualWriter(TblockFloorPlan::StaticClass(), "BLOCK_FLOORPLAN", 1, 0)
{
}

void TblockFloorPlanWriter::Write(TObject* object)
{
    TblockFloorPlan* plan = PlanOf(object);
    // Tags and order form the file format that ReadData and ReadReferences expect: number before
    // depiction, bounds before angle, then the block references.
    BlockWriter->WriteString(0x10000000, plan->Number, kFieldX);
    BlockWriter->WriteString(0x10000000, plan->Depiction, kFieldX);
    plan->GetBounds().WriteData(0x10000003, *BlockWriter);
    BlockWriter->WriteDouble(0x10000003, plan->Angle, kFieldX);
    plan->GetBlocks().Pack();
    plan->GetBlocks().WriteToBlock(0x10000000, 0x20000001, *BlockWriter);
}

} // namespace sy
