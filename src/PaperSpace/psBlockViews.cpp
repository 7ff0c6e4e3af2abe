/*
 * Shows a floor's block on a paper sheet, from storage through painting to removal. The reference
 * keeps its own label anchor and angle, first taken from the block and then changed by two grips,
 * while outline, text and style are read from the block each time. The view owns the reference,
 * subscribes to the block when attached to the model, and deletes itself when the block is
 * removed. Anchor and angle are kept in block coordinates; the transform is applied only for
 * painting and bounds. Readers and writers store the label with the reference and the reference
 * with the view.
 */
#include "PaperSpace/psBlockViews.h"

#include "PaperSpace/psPlans.h"

#include "Blocks/blkPainters.h"
#include "Blocks/blkPolygons.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPoint2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spInterfaced.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spWriter.h"
#include "Root/wModel.h"
#include "v2d/v2dMeasuring.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include <cmath>

namespace sy
{

namespace
{

// Readers and writers share these values. Changing one makes stored documents unreadable here,
// because the readers refuse data under another tag or kind.
constexpr uint32_t kTagLabel = 0x10000003;
constexpr uint32_t kTagBlockRef = 0x10000000;
constexpr uint32_t kKindBlockRef = 0x20000001;
// Label bounds are measured as the screen would show them at this scale.
constexpr double kLabelScale = 2000;

TpsBlockViewRef* CheckedBlockRef(TObject* object)
{
    auto* ref = dynamic_cast<TpsBlockViewRef*>(object);
    SY_ASSERT(ref != nullptr, "PaperSpace\\psBlockViews: object of the wrong class");
    return ref;
}

TpsBlockView* CheckedBlockView(TObject* object)
{
    auto* view = dynamic_cast<TpsBlockView*>(object);
    SY_ASSERT(view != nullptr, "PaperSpace\\psBlockViews: object of the wrong class");
    return view;
}

// Gives null for a null object, for one without a root, and where the root is no model.
TModel* BlockViewsModelOf(TwObject* object)
{
    TwObject* root = object ? object->GetRoot() : nullptr;
    return root ? root->AsModel() : nullptr;
}

} // namespace

// ---------------------------------------------------------------- block reference

TpsBlockViewRef::TpsBlockViewRef(TObject* block)
    : TpsViewRef(block), fLabelAnchor(std::make_unique<TgeoPoint2D>())
{
    InitFromBlock();
}

TpsBlockViewRef::~TpsBlockViewRef() = default;

// Overwrites the label's anchor and angle with the block's; without a block both stay as they are.
void TpsBlockViewRef::InitFromBlock()
{
    TblockPolygon* block = GetBlock();
    if (!block)
        return;
    fLabelAnchor->SetXY(block->GetLabelPosition().X, block->GetLabelPosition().Y);
    LabelAngle = block->LabelAngle;
}

TblockPolygon* TpsBlockViewRef::GetBlock() const
{
    return dynamic_cast<TblockPolygon*>(GetObject());
}

// Besides the inherited conditions, the referenced object must be there and be a block.
bool TpsBlockViewRef::IsValid()
{
    return TpsViewRef::IsValid() && GetBlock() != nullptr;
}

// Grip 0 moves the anchor, grip 1 turns the label to face the point, and other ids do nothing.
// With the anchor at (2, 1) and the point at (2, 5), atan2(4, 0) gives a quarter turn.
void TpsBlockViewRef::MoveGrip(int gripId, const TgeoPoint2D& point)
{
    if (gripId == 0)
        fLabelAnchor->SetXY(point.X, point.Y);
    else if (gripId == 1)
        LabelAngle = std::atan2(point.Y - fLabelAnchor->Y, point.X - fLabelAnchor->X);
}

// Grip 0 starts from the given point itself. Grip 1 turns about the anchor, which is returned with
// the reference's transform applied; other ids have no base.
std::unique_ptr<TgeoPoint2D> TpsBlockViewRef::GetGripBase(int gripId, const TgeoPoint2D& point)
{
    if (gripId == 0)
        return std::make_unique<TgeoPoint2D>(point.X, point.Y);
    if (gripId != 1)
        return nullptr;
    auto base = std::make_unique<TgeoPoint2D>(fLabelAnchor->X, fLabelAnchor->Y);
    if (TgeoTransform2D* t = GetTransform())
        base->Transform(*t);
    return base;
}

// Position and angle come from the caller, while text, alignment and crayon come from the block.
// Without a block the result is an empty text with none of these settings.
std::unique_ptr<Tv2dNewText> TpsBlockViewRef::CreateLabel(double x, double y, double angle) const
{
    TblockPolygon* block = GetBlock();
    auto label = std::make_unique<Tv2dNewText>(true);
    label->SetText(block ? block->GetLabel() : std::string(), x, y, angle, -1);
    if (!block)
        return label;
    label->SetVertAlign(block->LabelVertAlign);
    label->SetHorzAlign(block->LabelHorzAlign);
    std::string variant;
    block->GetDepictionName(variant);
    TblockPolygonDepictions::Instance().ApplyTextCrayon(variant, *label);
    label->SetLevel(91);
    return label;
}

// Extends the box by the block's outline and by the label as it would be drawn, both transformed
// for the sheet.
void TpsBlockViewRef::AddBounds(TgeoBoundingBox2D& box)
{
    TblockPolygon* block = GetBlock();
    if (!block)
        return;
    TgeoTransform2D* t = GetTransform();
    TgeoPolygon2D outline;
    // Works on a copy, since the transform below must not change the block's own polygon.
    outline.Assign(block->GetPolygon());
    if (t)
        outline.Transform(*t);
    if (outline.GetCount() > 0)
        box.IncludePolygon(outline);
    // The label is laid out at its untransformed anchor; its outline then gets the same transform
    // as the polygon, so both stay in step.
    std::unique_ptr<Tv2dNewText> label = CreateLabel(fLabelAnchor->X, fLabelAnchor->Y, LabelAngle);
    std::unique_ptr<Tv2dMeasuringCanvas> measuring = CreateMeasuringCanvas(kLabelScale);
    measuring->Canvas().SetAxisDirections(1, -1);
    if (std::unique_ptr<TgeoPolygon2D> text = label->GetOutline(&measuring->Canvas()))
    {
        if (t)
            text->Transform(*t);
        if (text->GetCount() > 0)
            box.IncludePolygon(*text);
    }
}

// Builds the copy without a block and sets the object afterwards, so the block's label defaults
// never come into play; AssignFrom then copies the label as it was placed here.
std::unique_ptr<TpsViewRef> TpsBlockViewRef::Clone()
{
    auto copy = std::make_unique<TpsBlockViewRef>();
    copy->SetObject(Handle() ? Handle()->GetObject() : nullptr);
    copy->AssignFrom(*this);
    return copy;
}

void TpsBlockViewRef::AssignFrom(TpsViewRef& source)
{
    TpsViewRef::AssignFrom(source);
    // A source of another class passes on only the inherited part.
    if (auto* ref = dynamic_cast<TpsBlockViewRef*>(&source); ref && ref != this)
    {
        fLabelAnchor->SetXY(ref->fLabelAnchor->X, ref->fLabelAnchor->Y);
        LabelAngle = ref->LabelAngle;
    }
}

// ---------------------------------------------------------------- block view

TpsBlockView::TpsBlockView() = default;

TpsBlockView::~TpsBlockView()
{
    if (fBlockRef)
        FreePart(std::move(fBlockRef));
}

// Frees the previous reference before taking the new one; null just removes it. The back link to
// this view is set here, so code that fills the slot directly must set it itself.
void TpsBlockView::SetBlockRef(std::unique_ptr<TpsBlockViewRef> ref)
{
    if (fBlockRef)
        FreePart(std::move(fBlockRef));
    fBlockRef = std::move(ref);
    if (fBlockRef)
        fBlockRef->SetView(this);
}

// The subscription brings the block's messages to Update(), which is how the view learns of the
// block's removal. A view without a block subscribes to nothing.
void TpsBlockView::AttachToModel()
{
    TpsView::AttachToModel();
    if (TblockPolygon* block = fBlockRef ? fBlockRef->GetBlock() : nullptr)
        if (TUpdateManager* um = TUpdateManager::Instance())
            um->Subscribe(block, this, false);
}

// Gives this view its own clone of the source's block reference. If the source has none, the
// present reference stays.
void TpsBlockView::AssignFrom(TwObject* source)
{
    TpsView::AssignFrom(source);
    auto* view = dynamic_cast<TpsBlockView*>(source);
    if (!view || view == this || !view->fBlockRef)
        return;
    std::unique_ptr<TpsViewRef> copy = view->fBlockRef->Clone();
    // The cast holds because Clone() of a block reference creates a TpsBlockViewRef.
    SetBlockRef(std::unique_ptr<TpsBlockViewRef>(static_cast<TpsBlockViewRef*>(copy.release())));
}

// A view with a block may only move within the model its block belongs to; without a block the
// inherited answer stands.
bool TpsBlockView::CanMoveTo(TwObject* target)
{
    const bool inherited = TpsView::CanMoveTo(target);
    TblockPolygon* block = fBlockRef ? fBlockRef->GetBlock() : nullptr;
    if (!block)
        return inherited;
    TModel* model = BlockViewsModelOf(target);
    // The test for a model is needed: if neither object had one, two null pointers would compare
    // equal.
    return inherited && model && BlockViewsModelOf(block) == model;
}

// Writes the view first and its block reference behind it as an object of its own.
void TpsBlockView::WriteTree(TspWriter& writer)
{
    // the view's block names the reference by id: it needs one first
    if (fBlockRef)
        TspRefManager::Instance().Register(fBlockRef.get());
    TpsView::WriteTree(writer);
    if (fBlockRef)
        writer.WriteObject(fBlockRef.get());
}

// Messages about the block end here whatever their code; all others go to the base class.
void TpsBlockView::Update(TMessage* message)
{
    TblockPolygon* block = fBlockRef ? fBlockRef->GetBlock() : nullptr;
    if (message && block && message->Subject == block)
    {
        // The view goes with its block. The update manager looks each
        // observer up at its turn, so deleting this view here is safe as
        // long as nothing of it is touched afterwards.
        if (message->Code == wmRemoved)
            Delete();
        return;
    }
    TpsView::Update(message);
}

bool TpsBlockView::IsEmpty()
{
    return TpsView::IsEmpty() && !fBlockRef;
}

void TpsBlockView::Paint(Tv2dViewManager& viewManager, TObject* owner)
{
    TpsView::Paint(viewManager, owner);
    if (!fBlockRef)
        return;
    // Outline, label and grips are given in block coordinates, and the pushed transform places
    // them on the sheet.
    viewManager.PushTransform(Transformation());
    // Popping in a destructor keeps the transform stack balanced even if a painter throws.
    struct TPop
    {
        Tv2dViewManager& Manager;
        ~TPop() { Manager.PopTransform(); }
    } pop{viewManager};
    Painters().PaintObject(fBlockRef.get(), viewManager, this);
}

void TpsBlockView::AddBounds(TgeoBoundingBox2D& box)
{
    TpsView::AddBounds(box);
    if (fBlockRef && fBlockRef->IsValid())
        fBlockRef->AddBounds(box);
}

// ---------------------------------------------------------------- painter

TpsBlockViewRefPainter::TpsBlockViewRefPainter() : TvisPainter(TpsBlockViewRef::StaticClass(), true) {}

// Draws the outline, the label and two grips. Objects that are no block reference, or no longer a
// valid one, are skipped.
void TpsBlockViewRefPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                         TvisPainterList&)
{
    auto* ref = dynamic_cast<TpsBlockViewRef*>(object);
    if (!ref || !ref->IsValid())
        return;
    TblockPolygon* block = ref->GetBlock();
    auto outline = std::make_unique<Tv2dPolyline>(block->GetPolygon(), true, true);
    outline->SetLevel(90);
    // A block in a group takes the crayon of its depiction; one without a group gets the crayon
    // for unassigned blocks.
    if (block->GetGroup())
    {
        std::string variant;
        block->GetDepictionName(variant);
        TblockPolygonDepictions::Instance().ApplyPolygonCrayon(variant, *outline);
        viewManager.AddObject(std::move(outline), owner, std::string(), 3, -1);
    }
    else
        viewManager.AddObject(std::move(outline), owner, kblkUnassignedCrayon, 3, -1);

    const TgeoPoint2D anchor = ref->LabelAnchor();
    std::unique_ptr<Tv2dNewText> label = ref->CreateLabel(anchor.X, anchor.Y, ref->LabelAngle);
    // Measured before the label is handed over, because the second grip needs the width.
    const double width = label->GetTextWidth(viewManager.Canvas);
    viewManager.AddObject(std::move(label), owner, std::string(), 3, -1);

    auto base = std::make_unique<Tv2dGrip>(0, anchor.X, anchor.Y);
    // Sits one text width from the anchor along the label's direction: anchor (10, 5), width 4 and
    // a quarter turn give (10, 9). The ids 0 and 1 are the ones MoveGrip tells apart.
    auto turn = std::make_unique<Tv2dGrip>(1, anchor.X + width * std::cos(ref->LabelAngle),
                                           anchor.Y + width * std::sin(ref->LabelAngle));
    // Ties both grips to the reference, the object whose label they change.
    base->Subject = ref;
    turn->Subject = ref;
    viewManager.AddSelectionObject(std::move(base), owner, "BASEGRIP_CRAYON", -1, -1, 1000);
    viewManager.AddSelectionObject(std::move(turn), owner, "GRIP_CRAYON", -1, -1, 1000);
}

// ---------------------------------------------------------------- "PS_BLOCKVIEWREF"

TpsBlockViewRefReader::TpsBlockViewRefReader()
    : TpsViewRefReader(TpsBlockViewRef::StaticClass(), "PS_BLOCKVIEWREF", 1, 0)
{
}

std::unique_ptr<TObject> TpsBlockViewRefReader::CreateInstance(const TspClassBlock&)
{
    return std::make_unique<TpsBlockViewRef>();
}

// Reads the angle and then the anchor, the order in which the writer stores them. The reference is
// changed only once all values are read and checked, so refused data leaves its label untouched.
bool TpsBlockViewRefReader::ReadData(TspDataBlock& block, TObject* object)
{
    TpsBlockViewRef* ref = CheckedBlockRef(object);
    if (block.GetTag() != kTagLabel)
        return false;
    double angle = 0;
    TgeoPoint2D anchor;
    if (!block.ReadDouble(angle) || !anchor.ReadData(block))
        return false;
    // a label at NaN or infinity would be measured and drawn there
    if (!std::isfinite(angle) || !std::isfinite(anchor.X) || !std::isfinite(anchor.Y))
        return false;
    ref->LabelAngle = angle;
    ref->LabelAnchor().SetXY(anchor.X, anchor.Y);
    return true;
}

// This level stores no references of its own, so each one offered is refused.
bool TpsBlockViewRefReader::ReadReferences(TspRefBlock&, TObject*)
{
    return false;
}

TpsBlockViewRefWriter::TpsBlockViewRefWriter()
    : TpsViewRefWriter(TpsBlockViewRef::StaticClass(), "PS_BLOCKVIEWREF", 1, 0)
{
}

// Both fields go under one tag, angle first; the reader depends on this order.
void TpsBlockViewRefWriter::Write(TObject* object)
{
    TpsBlockViewRef* ref = CheckedBlockRef(object);
    BlockWriter->WriteDouble(kTagLabel, ref->LabelAngle, IspFieldWriter::DefaultX);
    ref->LabelAnchor().WriteData(kTagLabel, *BlockWriter);
}

// ---------------------------------------------------------------- "PS_BLOCKVIEW"

TpsBlockViewReader::TpsBlockViewReader() : TpsViewReader(TpsBlockView::StaticClass(), "PS_BLOCKVIEW", 1, 0) {}

// The view adds no plain data at this level, only the reference handled below.
bool TpsBlockViewReader::ReadData(TspDataBlock&, TObject*)
{
    return false;
}

// Accepts a reference only if tag and kind both match, and takes just the first object of the
// block.
bool TpsBlockViewReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    TpsBlockView* view = CheckedBlockView(object);
    if (block.Tag != kTagBlockRef || block.Kind != kKindBlockRef)
        return false;
    block.First();
    TObject* candidate = block.Eof() ? nullptr : block.ReadObject();
    // the current reference again is refused, as is one another owner holds
    // (the view's own list included)
    if (!candidate || candidate == view->GetBlockRef())
        return false;
    if (!AdoptPart(candidate, view, view->BlockRefSlot()))
        return false;
    // Adoption fills the slot without going through SetBlockRef, so the back link is set here.
    view->GetBlockRef()->SetView(view);
    return true;
}

TpsBlockViewWriter::TpsBlockViewWriter() : TpsViewWriter(TpsBlockView::StaticClass(), "PS_BLOCKVIEW", 1, 0) {}

// Stores only a link to the reference; the reference itself is written by WriteTree, which
// registers it beforehand. A view without one writes nothing here.
void TpsBlockViewWriter::Write(TObject* object)
{
    TpsBlockView* view = CheckedBlockView(object);
    if (view->GetBlockRef())
        WriteObjectReference(*BlockWriter, kTagBlockRef, kKindBlockRef, view->GetBlockRef());
}

} // namespace sy
