/*
 * Lets a group of figures act as one: a transform, a painting or a spatial query on the block is
 * passed on to each held figure, down through nested blocks. CanAddFigure must hold before
 * AddFigure; together with the cached nest heights it keeps the blocks a tree of bounded depth, on
 * which the recursions here rely. The bounds are a cache that the transforms renew, while
 * AddFigure leaves them as they are. When a block is read, CreateInstance and ReadData decide
 * whether the stored box can be used, and Loaded recomputes it where it cannot.
 */
#include "Model/Figures/modBlocks2D.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPoint2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spWriter.h"
#include "Root/wSpatial.h"
#include "Utils/utlAssert.h"
#include "Views/visCrayonChoices.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>

namespace sy
{

namespace
{

TmodBlock2D* BlockOf(TObject* object)
{
    auto* block = dynamic_cast<TmodBlock2D*>(object);
    SY_ASSERT(block != nullptr, "PRE: object is TmodBlock2D");
    return block;
}

// How many blocks hold this one (0 for a block at the top).
int NestDepth(const TmodBlock2D* block)
{
    // Owners that are not blocks are passed over without being counted. The walk ends at a count
    // of 33, one above the limit, which is already enough for CanAddFigure to refuse.
    int depth = 0;
    for (TwObject* o = block->GetOwner(); o && depth <= kmodMaxBlockNesting; o = o->GetOwner())
        if (dynamic_cast<TmodBlock2D*>(o))
            ++depth;
    return depth;
}

std::unique_ptr<TgeoPolygon2D> Blocks2DRectOf(const TgeoBoundingBox2D& box)
{
    // counter-clockwise from the lower left corner
    return TgeoPolygon2D::CreateRect(box.MinX, box.MinY, box.MaxX, box.MaxY);
}
} // namespace

TmodBlock2D::TmodBlock2D()
    : Figures(std::make_unique<TmodFigureList2D>(true)), Bounds(std::make_unique<TgeoBoundingBox2D>())
{
}

TmodBlock2D::~TmodBlock2D()
{
    // the figures go first: they still ask their block for its foil
    Figures->Clear();
}

void TmodBlock2D::Initialize()
{
    NeedsBounds = false;
    Bounds = std::make_unique<TgeoBoundingBox2D>();
    // A list that exists is kept with its figures, so a repeated call only renews the bounds and
    // the crayon.
    if (!Figures)
        Figures = std::make_unique<TmodFigureList2D>(true);
    TmodFigure2D::Initialize();
    // The callback captures nothing and gets the block back as its owner argument, so it stays a
    // plain function.
    SetCrayon(std::make_unique<TvisMultiCrayon>(this,
                                                [](TObject* owner)
                                                {
                                                    if (auto* block = dynamic_cast<TmodBlock2D*>(owner))
                                                        block->CrayonChanged();
                                                }));
}

TvisMultiCrayon* TmodBlock2D::GetMultiCrayon() const
{
    // Null when there is no crayon or one of another kind.
    return dynamic_cast<TvisMultiCrayon*>(GetCrayon());
}

bool TmodBlock2D::CanAddFigure(const TmodFigure2D* figure) const
{
    if (!figure || figure == this || Figures->Contains(figure))
        return false;
    // A figure has one holder at most. One that sits in a list or block must leave it before it
    // can join here.
    if (figure->Holder() != nullptr || figure->GetOwnerBlock() != nullptr)
        return false;
    // a block that holds this one, however far up, would make a ring
    for (const TwObject* o = GetOwner(); o; o = o->GetOwner())
        if (o == figure)
            return false;
    // A plain figure adds no level; a nested block adds itself and all levels below it. With this
    // block at depth 30, a nested block of height 1 gives 30 + 2 = 32 and may join, one of height
    // 2 gives 33 and may not.
    const auto* nested = dynamic_cast<const TmodBlock2D*>(figure);
    const int below = nested ? nested->NestHeight() + 1 : 0;
    return NestDepth(this) + below <= kmodMaxBlockNesting && figure->CanTakeOwner(this);
}

void TmodBlock2D::AddFigure(TmodFigure2D* figure)
{
    SY_ASSERT(CanAddFigure(figure), "PRE: figure may join the block");
    // Id and name are taken as they are at joining, so the block's name has to be set before its
    // figures are added; nothing here passes a later change on to them.
    figure->SetOwner(this);
    figure->SourceBlockId = TspRefManager::Instance().GetId(this);
    figure->SourceBlockName = Name;
    Figures->Add(figure, false);
    // Only a nested block can raise the height. The bounds are not renewed here, so a caller that
    // needs them current calls RecalcBounds after the last figure.
    if (dynamic_cast<TmodBlock2D*>(figure))
        UpdateNestHeights();
}

void TmodBlock2D::UpdateNestHeights()
{
    // from this block up: each holder's height is one more than its highest
    // nested block's (the walk is bounded by the nesting limit)
    int depth = 0;
    for (TwObject* o = this; o && depth <= kmodMaxBlockNesting + 1; o = o->GetOwner(), ++depth)
    {
        auto* block = dynamic_cast<TmodBlock2D*>(o);
        if (!block)
            break;
        int height = 0;
        // The direct children are enough, because their own cached heights are already right when
        // the walk reaches their holder. Nested blocks of heights 0 and 2 give this block height
        // 3.
        for (int i = 0; i < block->Figures->Count(); ++i)
            if (auto* inner = dynamic_cast<TmodBlock2D*>(block->Figures->GetItem(i)))
                height = std::max(height, inner->fNestHeight + 1);
        block->fNestHeight = height;
    }
}

void TmodBlock2D::RecalcBounds()
{
    TwSpatialObjectList entries;
    // The block passes itself as owner, since a figure adds nothing when asked for an owner other
    // than its own.
    for (int i = 0; i < Figures->Count(); ++i)
        Figures->GetItem(i)->AddSpatialEntries(entries, this);
    // The box object is replaced, not refilled: a reference taken from GetBounds before this call
    // must not be used after it.
    Bounds = entries.GetBounds();
    // Bounds must never stay null, because GetBounds dereferences it without a test.
    if (!Bounds)
        Bounds = std::make_unique<TgeoBoundingBox2D>();
}

// Runs the change on each figure and renews the bounds within one BeginChange and EndChange pair.
// A nested block does the same for its own figures, so the inner boxes follow too. If a figure
// throws, the pair is still closed, but figures already changed stay changed and the bounds stay
// old.
template <class F> void TmodBlock2D::ChangeAll(F&& change)
{
    BeginChange(0);
    try
    {
        for (int i = 0; i < Figures->Count(); ++i)
            change(*Figures->GetItem(i));
        // The box is built anew from the figures because a turned box would grow: a circle of
        // radius 1 keeps a box 2 wide, while that box turned by 45 degrees would need 2.83.
        RecalcBounds();
    }
    catch (...)
    {
        EndChange();
        throw;
    }
    EndChange();
}

void TmodBlock2D::Translate(double dx, double dy)
{
    ChangeAll([&](TmodFigure2D& f) { f.Translate(dx, dy); });
}

void TmodBlock2D::ScaleXY(double sx, double sy)
{
    ChangeAll([&](TmodFigure2D& f) { f.ScaleXY(sx, sy); });
}

void TmodBlock2D::Rotate(const TgeoPoint2D* centre, double angle)
{
    ChangeAll([&](TmodFigure2D& f) { f.Rotate(centre, angle); });
}

void TmodBlock2D::MirrorAtPoint(double x, double y)
{
    ChangeAll([&](TmodFigure2D& f) { f.MirrorAtPoint(x, y); });
}

void TmodBlock2D::MirrorAtLine(const TgeoLine2D& line)
{
    ChangeAll([&](TmodFigure2D& f) { f.MirrorAtLine(line); });
}

void TmodBlock2D::Transform(const TgeoTransform2D& transform)
{
    ChangeAll([&](TmodFigure2D& f) { f.Transform(transform); });
}

void TmodBlock2D::PaintFigure(Tv2dViewManager& viewManager, TObject* owner)
{
    // The owner is handed on unchanged, so what the figures add to the view belongs to the object
    // being painted. No layer is set here; the figures land in the one the painter has chosen.
    for (int i = 0; i < Figures->Count(); ++i)
        Figures->GetItem(i)->PaintFigure(viewManager, owner);
}

void TmodBlock2D::AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* owner)
{
    if (owner != GetOwner())
        return;
    // The owner changes from level to level: each held figure compares it with its own owner,
    // which is this block.
    for (int i = 0; i < Figures->Count(); ++i)
        Figures->GetItem(i)->AddSpatialEntries(location, this);
}

void TmodBlock2D::WriteTree(TspWriter& writer)
{
    TmodFigure2D::WriteTree(writer);
    // Write stores only references to the figures; their own trees follow the block's here.
    for (int i = 0; i < Figures->Count(); ++i)
        Figures->GetItem(i)->WriteTree(writer);
}

void TmodBlock2D::AssignFrom(TwObject* source)
{
    TmodFigure2D::AssignFrom(source);
    auto* block = dynamic_cast<TmodBlock2D*>(source);
    if (!block || block == this)
        return;
    // the name first: the figures take it as their layer when they join
    Name = block->Name;
    Figures->Assign(*block->Figures);
    // Each figure has to name this block as its owner, or AddSpatialEntries would add nothing for
    // it.
    for (int i = 0; i < Figures->Count(); ++i)
        Figures->GetItem(i)->SetOwner(this);
    // The height is worked out from the new list instead of copied, and the same walk corrects the
    // blocks that hold this one.
    UpdateNestHeights();
    *Bounds = *block->Bounds;
}

void TmodBlock2D::GetDescription(std::string& text)
{
    text = "DXF-Block " + Name;
}

// ---------------------------------------------------------------- painters

void TmodBlock2DPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                     TvisPainterList& list)
{
    auto* block = dynamic_cast<TmodBlock2D*>(object);
    SY_ASSERT(block != nullptr, "PRE: object is TmodBlock2D");
    viewManager.SetCurrentLayer(list.QualifyLayerName(block->Name));
    viewManager.DefaultViewList = 2;
    try
    {
        block->PaintFigure(viewManager, owner);
        const TgeoBoundingBox2D& box = block->GetBounds();
        // The rectangle appears only when the block is painted as its own owner and holds at least
        // two figures. A box without finite bounds gives no rectangle to draw.
        if (owner == block && block->FigureCount() > 1 && box.HasFiniteBounds())
            viewManager.AddSelectionObject(std::make_unique<Tv2dPolyline>(*Blocks2DRectOf(box), true, true),
                                           owner, "PREVIEW_CRAYON", 90, -1, 1000);
    }
    catch (...)
    {
        // Layer and default view list are state of the view manager that outlasts this call. Both
        // ways out must set them back, or the objects of the next painter would inherit them.
        viewManager.ResetDefaultViewList();
        viewManager.ClearCurrentLayer();
        throw;
    }
    viewManager.ResetDefaultViewList();
    viewManager.ClearCurrentLayer();
    if (owner == block && block->IsSelected())
        viewManager.SelectOwner(owner);
}

void TmodBlock2DPreviewPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                            TvisPainterList&)
{
    auto* block = dynamic_cast<TmodBlock2D*>(object);
    SY_ASSERT(block != nullptr, "PRE: object is TmodBlock2D");
    const TgeoBoundingBox2D& box = block->GetBounds();
    if (!box.HasFiniteBounds())
        return;
    viewManager.AddObjectOnTop(std::make_unique<Tv2dPolyline>(*Blocks2DRectOf(box), true, true), owner, "", 0,
                               4);
}

// ---------------------------------------------------------------- filer

TmodBlock2DReader::TmodBlock2DReader() : TmodFigure2DReader(TmodBlock2D::StaticClass(), "modBlck2D", 1, 2) {}

std::unique_ptr<TObject> TmodBlock2DReader::CreateInstance(const TspClassBlock& block)
{
    std::unique_ptr<TObject> object = TmodFigure2DReader::CreateInstance(block);
    // The minor version is known here, and the later steps see only the flag: a 1.1 record sets
    // it, a 1.2 record does not. Initialize clears the flag, so it must not run after this.
    if (auto* b = dynamic_cast<TmodBlock2D*>(object.get()))
        b->NeedsBounds = block.Minor < 2;
    return object;
}

bool TmodBlock2DReader::ReadData(TspDataBlock& block, TObject* object)
{
    TmodBlock2D* b = BlockOf(object);
    switch (block.GetTag())
    {
    case kmodBlockNameTag:
        return block.ReadString(b->Name);
    case kmodBlockBoundsTag:
    {
        // Read into a local box, so that a failed read leaves the block's bounds untouched.
        TgeoBoundingBox2D box;
        if (!box.ReadData(block))
            return false;
        b->GetBounds() = box;
        // a record older than 1.2 keeps its flag: its box may be stale
        b->NeedsBounds = b->NeedsBounds || !(box.IsBounded() && box.HasFiniteBounds());
        return true;
    }
    default:
        return false;
    }
}

bool TmodBlock2DReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    TmodBlock2D* b = BlockOf(object);
    if (block.Tag != kmodBlockFiguresTag || block.Kind != kmodBlockFiguresKind)
        return false;
    // Starting from an empty list, the figures read replace those the block held before.
    b->GetFigures().Clear();
    for (block.First(); !block.Eof(); block.Next())
    {
        auto* figure = dynamic_cast<TmodFigure2D*>(block.ReadObject());
        // a figure named twice, the block itself, a block holding this one
        // or one nested too deep stays out: it is owned once or not at all
        if (!figure || !b->CanAddFigure(figure) || !ClaimPart(figure, b))
            continue;
        b->AddFigure(figure);
    }
    return true;
}

void TmodBlock2DReader::Loaded(TObject* object)
{
    TmodFigure2DReader::Loaded(object);
    TmodBlock2D* b = BlockOf(object);
    // a record without its box has none that could be shown
    if (b->NeedsBounds || !b->GetBounds().HasFiniteBounds())
    {
        // The recomputation goes down to the single figures and never uses the box of a nested
        // block, so it does not matter whether the nested ones have had their turn yet.
        b->RecalcBounds();
        b->NeedsBounds = false;
    }
}

TmodBlock2DWriter::TmodBlock2DWriter() : TmodFigure2DWriter(TmodBlock2D::StaticClass(), "modBlck2D", 1, 2) {}

void TmodBlock2DWriter::Write(TObject* object)
{
    TmodBlock2D* b = BlockOf(object);
    BlockWriter->WriteString(kmodBlockNameTag, b->Name, kFieldX);
    b->GetBounds().WriteData(static_cast<int32_t>(kmodBlockBoundsTag), *BlockWriter);
    // References are written in list order, the order in which PaintFigure draws, and
    // ReadReferences adds the figures in the order it meets them.
    for (int i = 0; i < b->FigureCount(); ++i)
        WriteObjectReference(*BlockWriter, kmodBlockFiguresTag, kmodBlockFiguresKind, b->GetFigures().GetItem(i));
}

// ---------------------------------------------------------------- registration

void RegisterFigures(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<TmodFigure2DReader>());
    hierarchy.RegisterWriter(std::make_unique<TmodFigure2DWriter>());
    hierarchy.RegisterReader(std::make_unique<TmodBlock2DReader>());
    hierarchy.RegisterWriter(std::make_unique<TmodBlock2DWriter>());
    TwClassFactories::Register<TmodBlock2D>();
}

void RegisterFigurePainters()
{
    TvisPainterManager& painters = TvisPainterManager::Instance();
    painters.RegisterPainter("~", std::make_unique<TmodBlock2DPainter>());
    // The manager takes ownership of what it is given, so each preview key gets a painter of its
    // own.
    for (const char* key : {"~.Floor.Preview", "~.Elevation.Preview", "~.Paper.Preview"})
        painters.RegisterPainter(key, std::make_unique<TmodBlock2DPreviewPainter>());
}

// Nothing to release: filers and painters were handed over to the hierarchy and the painter
// manager at registration.
void UnregisterFigures() {}

} // namespace sy
