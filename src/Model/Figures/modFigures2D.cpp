/*
 * Gives plan figures their common state: layer, crayon, source block and a counted link to the
 * owning block. AfterConstruction calls the virtual Initialize, and SetOwner later takes crayon
 * settings and layer from a block or returns to the default layer of the kind. The figure list
 * passes geometric changes on to its items and frees either all of them or just the clones it
 * made. Reader and writer store layer, crayon and source block, but not the owner.
 */
#include "Model/Figures/modFigures2D.h"

#include "Geometry2D/geoPoint2D.h"
#include "Model/Figures/modBlocks2D.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Utils/utlAssert.h"
#include "Views/visCrayonChoices.h"

namespace sy
{

namespace
{

TmodFigure2D* Figures2DFigureOf(TObject* object)
{
    auto* figure = dynamic_cast<TmodFigure2D*>(object);
    SY_ASSERT(figure != nullptr, "PRE: object is TmodFigure2D");
    return figure;
}
} // namespace

// ---------------------------------------------------------------- figure

TmodFigure2D::TmodFigure2D() = default;

TmodFigure2D::~TmodFigure2D()
{
    ReleaseOwnerBlock();
}

void TmodFigure2D::AfterConstruction(bool initialize)
{
    // The flag concerns the base class alone; the figure's own Initialize runs whatever its value.
    TwVisual::AfterConstruction(initialize);
    // the default layer is the kind's: only known once the object is whole
    Initialize();
}

void TmodFigure2D::Initialize()
{
    SourceBlockName.clear();
    SourceBlockId = 0;
    GetDefaultLayer(Layer);
    // The link is dropped here, on each change of owner and in the destructor, so that no
    // reference to a former block is left held.
    ReleaseOwnerBlock();
    Crayon.reset();
}

void TmodFigure2D::ReleaseOwnerBlock()
{
    ReleaseObjectReference(fOwnerBlock);
}

void TmodFigure2D::SetCrayon(std::unique_ptr<TvisCrayon> crayon)
{
    Crayon = std::move(crayon);
}

// Layer is overwritten in both branches, so a layer that is to be kept has to be set after the
// owner.
void TmodFigure2D::SetOwner(TwObject* owner)
{
    TwVisual::SetOwner(owner);
    // The old reference must be released before the member is overwritten below, or it could no
    // longer be given back.
    ReleaseOwnerBlock();
    if (auto* block = dynamic_cast<TmodBlock2D*>(owner))
    {
        // The settings are copied into the figure's own crayon object. If either side has none,
        // the figure stays as it is.
        if (Crayon && block->GetCrayon())
            Crayon->Assign(*block->GetCrayon());
        Layer = block->Name;
        fOwnerBlock = block->GetReference();
    }
    else
        GetDefaultLayer(Layer);
}

TmodBlock2D* TmodFigure2D::GetOwnerBlock() const
{
    return dynamic_cast<TmodBlock2D*>(ReferencedObject(fOwnerBlock));
}

void TmodFigure2D::AssignFrom(TwObject* source)
{
    TwVisual::AssignFrom(source);
    auto* figure = dynamic_cast<TmodFigure2D*>(source);
    if (!figure || figure == this)
        return;
    // A figure without a crayon does not gain one from the source; its kind decides in Initialize
    // whether it has one.
    if (Crayon && figure->Crayon)
        Crayon->Assign(*figure->Crayon);
    // Owner and owner block are not taken over here: the copy gets them through its own SetOwner.
    Layer = figure->Layer;
    SourceBlockId = figure->SourceBlockId;
    SourceBlockName = figure->SourceBlockName;
}

TObject* TmodFigure2D::QueryFacet(int kind, TObject*)
{
    // The listed kinds share one return, and the second argument plays no part in the answer.
    switch (kind)
    {
    case 1:
    case 2:
    case 3:
    case 5:
    case 6:
    case 7:
    case 10:
    case 15:
    case 16:
    case 17:
        return this;
    default:
        return nullptr;
    }
}

void TmodFigure2D::GetFoilName(std::string& name)
{
    // A block is a figure too; the comparison with this keeps it from calling itself without end.
    if (TmodBlock2D* block = GetOwnerBlock(); block && block != this)
        block->GetFoilName(name);
    else
        TwVisual::GetFoilName(name);
}

bool TmodFigure2D::CanMoveTo(TwObject* newOwner)
{
    TmodBlock2D* block = GetOwnerBlock();
    // A figure still listed in its block cannot go to another owner; it has to be extracted from
    // the list first. The block itself as target is left to the base rule.
    if (block && block != newOwner && block->GetFigures().Contains(this))
        return false;
    return TwVisual::CanMoveTo(newOwner);
}

TmodFigure2D* TmodFigure2D::GetTopFigure()
{
    // This looks one level up: for a block inside a block, a figure of the inner one yields the
    // inner block.
    if (auto* block = dynamic_cast<TmodBlock2D*>(GetOwner()))
        return block;
    return this;
}

void TmodFigure2D::CrayonChanged()
{
    Notify(wmRedraw);
}

// ---------------------------------------------------------------- list

TmodFigureList2D::~TmodFigureList2D()
{
    Clear();
}

void TmodFigureList2D::Add(TmodFigure2D* figure, bool clone)
{
    if (!figure)
        return;
    // Without cloning the pointer itself is stored. An owning list will free it in Clear, so the
    // caller must not; otherwise the caller keeps that duty.
    if (!clone)
    {
        fItems.push_back(figure);
        return;
    }
    // Until the cast has succeeded the copy stays in the unique_ptr, which deletes a clone of the
    // wrong type and leaves the list unchanged.
    std::unique_ptr<TwObject> copy = figure->Clone(nullptr);
    auto* made = dynamic_cast<TmodFigure2D*>(copy.get());
    if (!made)
        return;
    copy.release();
    fItems.push_back(made);
    // A list that does not own its items must still free the copies it made, so they are noted
    // separately.
    if (!fOwns)
        fClones.push_back(made);
}

void TmodFigureList2D::AddAll(const TmodFigureList2D& list, bool clone)
{
    // Adding a list to itself would grow the vector while the loop below walks it, which
    // invalidates the iterators.
    if (&list == this)
        return;
    for (TmodFigure2D* figure : list.fItems)
        Add(figure, clone);
}

void TmodFigureList2D::Assign(const TmodFigureList2D& list)
{
    if (&list == this)
        return;
    Clear();
    // An owning list takes clones, since two owning lists with the same pointers would free them
    // twice; any other list shares the figures.
    AddAll(list, fOwns);
}

void TmodFigureList2D::Clear()
{
    // Both vectors are emptied before the first figure is freed, so code that runs during the
    // freeing and looks at the list finds no dangling pointers.
    std::vector<TmodFigure2D*> items;
    items.swap(fItems);
    std::vector<TmodFigure2D*> clones;
    clones.swap(fClones);
    if (fOwns)
        for (TmodFigure2D* figure : items)
            TManagedObject::SafeFree(figure);
    else
        for (TmodFigure2D* figure : clones)
            TManagedObject::SafeFree(figure);
}

// Takes out the first match without freeing it; from an owning list the figure thus passes to the
// caller. False means it was not listed.
bool TmodFigureList2D::Extract(TmodFigure2D* figure)
{
    for (auto it = fItems.begin(); it != fItems.end(); ++it)
        if (*it == figure)
        {
            fItems.erase(it);
            return true;
        }
    return false;
}

TmodFigure2D* TmodFigureList2D::GetItem(int index) const noexcept
{
    if (index < 0 || index >= Count())
        return nullptr;
    return fItems[static_cast<size_t>(index)];
}

bool TmodFigureList2D::Contains(const TmodFigure2D* figure) const noexcept
{
    for (TmodFigure2D* f : fItems)
        if (f == figure)
            return true;
    return false;
}

void TmodFigureList2D::Translate(double dx, double dy)
{
    for (TmodFigure2D* f : fItems)
        f->Translate(dx, dy);
}

void TmodFigureList2D::ScaleXY(double sx, double sy)
{
    for (TmodFigure2D* f : fItems)
        f->ScaleXY(sx, sy);
}

void TmodFigureList2D::MirrorAtPoint(double x, double y)
{
    for (TmodFigure2D* f : fItems)
        f->MirrorAtPoint(x, y);
}

void TmodFigureList2D::Transform(const TgeoTransform2D& transform)
{
    for (TmodFigure2D* f : fItems)
        f->Transform(transform);
}

void TmodFigureList2D::Rotate(double x, double y, double angle)
{
    // One centre serves all items, so the group turns as a whole instead of each figure about
    // itself.
    const TgeoPoint2D centre(x, y);
    for (TmodFigure2D* f : fItems)
        f->Rotate(&centre, angle);
}

// ---------------------------------------------------------------- filer

TmodFigure2DReader::TmodFigure2DReader()
    : TwVisualReader(TmodFigure2D::StaticClass(), "modFig2D", 1, 1)
{
}

bool TmodFigure2DReader::ReadData(TspDataBlock& block, TObject* object)
{
    TmodFigure2D* figure = Figures2DFigureOf(object);
    switch (block.GetTag())
    {
    case kmodFigMainTag:
    {
        // the flag is always set and means nothing; a cut block changes nothing
        bool unused = false;
        std::string layer;
        if (!block.ReadBoolean(unused) || !block.ReadString(layer))
            return false;
        figure->Layer = layer;
        return true;
    }
    case kmodFigSourceTag:
    {
        uint32_t id = 0;
        std::string name;
        // Both values are read before either is stored, so id and name cannot end up from
        // different sources.
        if (!block.ReadCardinal(id) || !block.ReadString(name))
            return false;
        figure->SourceBlockId = id;
        figure->SourceBlockName = name;
        return true;
    }
    case kmodFigCrayonTag:
        // The crayon must already exist, as made by the figure's Initialize; without one the block
        // counts as not read.
        return figure->GetCrayon() != nullptr && figure->GetCrayon()->Read(block);
    default:
        return false;
    }
}

bool TmodFigure2DReader::ReadReferences(TspRefBlock&, TObject*)
{
    return false;
}

TmodFigure2DWriter::TmodFigure2DWriter()
    : TwVisualWriter(TmodFigure2D::StaticClass(), "modFig2D", 1, 1)
{
}

void TmodFigure2DWriter::Write(TObject* object)
{
    TmodFigure2D* figure = Figures2DFigureOf(object);
    // Flag and layer share one tag and are read back in this order, so the flag has to stay
    // although its value is ignored.
    BlockWriter->WriteBoolean(kmodFigMainTag, true, kFieldX);
    BlockWriter->WriteString(kmodFigMainTag, figure->Layer, kFieldX);
    // Without a crayon no crayon data are written.
    if (TvisCrayon* crayon = figure->GetCrayon())
        crayon->Write(kmodFigCrayonTag, *BlockWriter);
    // The id goes before the name, as the reader expects under this tag.
    BlockWriter->WriteCardinal(kmodFigSourceTag, figure->SourceBlockId, kFieldX);
    BlockWriter->WriteString(kmodFigSourceTag, figure->SourceBlockName, kFieldX);
}

} // namespace sy
