/*
 * Shows model objects on a paper plan by repainting them through a view's own transformation, and
 * stores those views in files. A view owns a list of references, and each of these holds a
 * releasable handle on one model object, so an object that dies leaves an invalid reference behind
 * rather than a dangling pointer. Painting purges the invalid ones, pushes the transformation and
 * hands the remaining objects to painters built from the view's key. The update manager reports
 * removed objects, and the view then drops its references to them inside a change bracket. The
 * readers and writers at the end depend on the same tags and field order, and a reference must be
 * registered before a view names it.
 */
#include "PaperSpace/psViews.h"

#include "PaperSpace/psPlans.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPoint2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/WallPainters.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spInterfaced.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spWriter.h"
#include "Root/wModel.h"
#include "v2d/v2dViewManager.h"

#include <cmath>

namespace sy
{

namespace
{

// The tag selects the block and the kind tells reference blocks with the same tag apart: a view's
// record uses kKindRefs, a reference's record uses kKindView and kKindObject. Reader and writer
// share these values, so changing one makes existing files unreadable.
constexpr uint32_t kTagRefs = 0x10000000;
constexpr uint32_t kKindRefs = 0x20000001;
constexpr uint32_t kKindView = 0x20000011;
constexpr uint32_t kKindObject = 0x20000014;
constexpr uint32_t kTagKey = 0x10000001;
constexpr uint32_t kTagGeometry = 0x10000003;

// Gives null for a null pointer, for something that is no TwObject and for an object no longer
// alive. The handle obtained here is given back through ReleaseObjectReference.
TwReference* TakeReference(TObject* object)
{
    auto* w = dynamic_cast<TwObject*>(object);
    return w && w->IsAlive() ? w->GetReference() : nullptr;
}

TpsView* CheckedView(TObject* object)
{
    auto* view = dynamic_cast<TpsView*>(object);
    SY_ASSERT(view != nullptr, "PaperSpace\\psViews: object of the wrong class");
    return view;
}

TpsViewRef* CheckedRef(TObject* object)
{
    auto* ref = dynamic_cast<TpsViewRef*>(object);
    SY_ASSERT(ref != nullptr, "PaperSpace\\psViews: object of the wrong class");
    return ref;
}

// One NaN or infinite entry is enough to refuse the whole matrix.
bool IsFiniteTransform(const TgeoTransform2D& t)
{
    for (const auto& row : t.M)
        for (double v : row)
            if (!std::isfinite(v))
                return false;
    return true;
}

// A polygon without points passes, so a view may be stored without a boundary.
bool IsFinitePolygon(const TgeoPolygon2D& polygon)
{
    for (int i = 0; i < polygon.GetCount(); ++i)
    {
        const TgeoPoint2D* p = polygon.GetPoint(i);
        if (!std::isfinite(p->X) || !std::isfinite(p->Y))
            return false;
    }
    return true;
}

TModel* ViewsModelOf(TwObject* object)
{
    TwObject* root = object ? object->GetRoot() : nullptr;
    return root ? root->AsModel() : nullptr;
}

} // namespace

// Starts with the object itself and then climbs its owners, so a plan or view counts as
// paper-space content too. The depth limit ends the walk even if the owner chain were circular.
// Null, or something that is no TwObject, gives false.
bool IsPaperSpaceContent(const TObject* object)
{
    auto* o = dynamic_cast<const TwObject*>(object);
    for (int depth = 0; o && depth <= kwMaxTreeDepth; ++depth, o = o->GetOwner())
        if (dynamic_cast<const TpsPlan*>(o) || dynamic_cast<const TpsView*>(o))
            return true;
    return false;
}

// ---------------------------------------------------------------- reference

TpsViewRef::TpsViewRef(TObject* object)
{
    TspRefManager::Instance().Register(this);
    fReference = TakeReference(object);
}

// The handle is released first, then the registration made in the constructor is withdrawn.
TpsViewRef::~TpsViewRef()
{
    ReleaseObjectReference(fReference);
    TspRefManager::Instance().Unregister(this);
}

void TpsViewRef::MoveGrip(int, const TgeoPoint2D&) {}

std::unique_ptr<TgeoPoint2D> TpsViewRef::GetGripBase(int, const TgeoPoint2D& point)
{
    return std::make_unique<TgeoPoint2D>(point.X, point.Y);
}

bool TpsViewRef::HasGrip(int)
{
    return true;
}

void TpsViewRef::AddBounds(TgeoBoundingBox2D&) {}

// Makes a plain TpsViewRef, so a subclass has to override this to keep its own type. The copy has
// no view yet; CloneFrom sets it afterwards.
std::unique_ptr<TpsViewRef> TpsViewRef::Clone()
{
    if (!IsValid())
        return nullptr;
    auto copy = std::make_unique<TpsViewRef>(GetObject());
    copy->AssignFrom(*this);
    return copy;
}

void TpsViewRef::AssignFrom(TpsViewRef&) {}

TObject* TpsViewRef::GetPaintObject()
{
    return GetObject();
}

bool TpsViewRef::IsValid()
{
    return fReference && fReference->IsAlive();
}

TwObject* TpsViewRef::GetObject() const
{
    return fReference && fReference->IsAlive() ? fReference->GetObject() : nullptr;
}

// The old handle is given up before the new one is taken. With null or a dead object the reference
// ends up without a handle and IsValid gives false.
void TpsViewRef::SetObject(TObject* object)
{
    ReleaseObjectReference(fReference);
    fReference = TakeReference(object);
}

// Points at the view's live transformation, not at a copy, so changes through it move the view.
TgeoTransform2D* TpsViewRef::GetTransform() const
{
    return fView ? &fView->Transformation() : nullptr;
}

// ---------------------------------------------------------------- reference list

TpsViewRefList::~TpsViewRefList()
{
    Clear();
}

TpsViewRef* TpsViewRefList::GetRef(int index) const
{
    return index >= 0 && index < Count() ? fItems[static_cast<size_t>(index)].get() : nullptr;
}

TObject* TpsViewRefList::GetPaintObject(int index) const
{
    TpsViewRef* ref = GetRef(index);
    return ref ? ref->GetPaintObject() : nullptr;
}

void TpsViewRefList::Add(std::unique_ptr<TpsViewRef> ref)
{
    if (ref)
        fItems.push_back(std::move(ref));
}

// The items are swapped out first, so the list is already empty and consistent while the
// references are being freed.
void TpsViewRefList::Clear()
{
    std::vector<std::unique_ptr<TpsViewRef>> items;
    items.swap(fItems);
    for (auto& ref : items)
        FreePart(std::move(ref));
}

// Sorts the references into two vectors and restores fItems before freeing the dead ones. With A
// valid, B dead and C valid, the list holds A, C before B is freed.
void TpsViewRefList::Purge()
{
    std::vector<std::unique_ptr<TpsViewRef>> kept;
    std::vector<std::unique_ptr<TpsViewRef>> dead;
    for (auto& ref : fItems)
        (ref->IsValid() ? kept : dead).push_back(std::move(ref));
    fItems = std::move(kept);
    for (auto& ref : dead)
        FreePart(std::move(ref));
}

bool TpsViewRefList::RefersTo(const TObject* object) const
{
    // GetObject gives null for a dead reference, so without this test a null argument would match
    // one.
    if (!object)
        return false;
    for (const auto& ref : fItems)
        if (ref->GetObject() == object)
            return true;
    return false;
}

void TpsViewRefList::RemoveRefsTo(const TObject* object)
{
    // Going backwards, an erase shifts only entries already visited. With three entries, erasing
    // index 1 moves the old index 2 down, and the loop goes on with index 0.
    for (int i = Count() - 1; i >= 0; --i)
    {
        TpsViewRef* ref = fItems[static_cast<size_t>(i)].get();
        if (ref->IsValid() && ref->GetObject() != object)
            continue;
        // Taken out of the vector before the erase, so that the reference is freed only after the
        // list is whole again.
        std::unique_ptr<TpsViewRef> removed = std::move(fItems[static_cast<size_t>(i)]);
        fItems.erase(fItems.begin() + i);
        FreePart(std::move(removed));
    }
}

void TpsViewRefList::CloneFrom(const TpsViewRefList& other, TpsView* view)
{
    // Clearing would destroy the source if a list were cloned from itself.
    if (&other == this)
        return;
    Clear();
    // An invalid reference yields no clone and is skipped, so the result can be shorter than the
    // source.
    for (const auto& ref : other.fItems)
        if (std::unique_ptr<TpsViewRef> copy = ref->Clone())
        {
            copy->SetView(view);
            fItems.push_back(std::move(copy));
        }
}

void TpsViewRefList::SubscribeView(TObject* view)
{
    TUpdateManager* um = TUpdateManager::Instance();
    if (!um)
        return;
    for (const auto& ref : fItems)
        if (TwObject* object = ref->IsValid() ? ref->GetObject() : nullptr)
            um->Subscribe(object, view, false);
}

void TpsViewRefList::AddBounds(TgeoBoundingBox2D& box)
{
    for (const auto& ref : fItems)
        if (ref->IsValid())
            ref->AddBounds(box);
}

void TpsViewRefList::WriteReferences(uint32_t tag, uint32_t kind, TspBlockWriter& writer) const
{
    for (const auto& ref : fItems)
        WriteObjectReference(writer, tag, kind, ref.get());
}

void TpsViewRefList::RegisterRefs() const
{
    // References adopted by a read left the registry when the read ended;
    // the view's reference block names them by id, so they need theirs
    // before the view is written.
    TspRefManager& rm = TspRefManager::Instance();
    for (const auto& ref : fItems)
        rm.Register(ref.get());
}

void TpsViewRefList::WriteRefObjects(TspWriter& writer) const
{
    RegisterRefs();
    for (const auto& ref : fItems)
        writer.WriteObject(ref.get());
}

// On a refusal the references taken so far stay in the list, bound to the view and owned by it.
bool TpsViewRefList::ReadReferences(TspRefBlock& block, TpsView* view)
{
    Clear();
    for (block.First(); !block.Eof(); block.Next())
    {
        // one owner per reference: one named by another view (or twice by
        // this one) is refused, so that nothing is owned or freed twice
        TpsViewRef* ref = ClaimPartAs<TpsViewRef>(block.ReadObject(), view);
        if (!ref)
            return false;
        ref->SetView(view);
        fItems.emplace_back(ref);
    }
    return true;
}

// ---------------------------------------------------------------- view

TpsView::TpsView()
    : fReferenceLine(std::make_unique<TgeoLine2D>()), fBoundary(std::make_unique<TgeoPolygon2D>()),
      fTransformation(std::make_unique<TgeoTransform2D>()), fReferences(std::make_unique<TpsViewRefList>())
{
}

TpsView::~TpsView()
{
    // The view leaves the update manager before its references are freed, while its other members
    // still exist.
    if (TUpdateManager* um = TUpdateManager::Instance())
        um->RemoveObject(this);
    fReferences.reset();
}

// Runs the body between BeginChange and EndChange. The bracket is closed on an exception as well,
// which is then passed on, so a failing edit cannot leave a change open.
template <class F> void TpsView::InChange(F&& body)
{
    BeginChange(0);
    try
    {
        body();
    }
    catch (...)
    {
        EndChange();
        throw;
    }
    EndChange();
}

void TpsView::AttachToModel()
{
    TwVisual::AttachToModel();
    // These subscriptions are what bring the wmRemoved messages to Update.
    fReferences->SubscribeView(this);
}

void TpsView::AssignFrom(TwObject* source)
{
    TwVisual::AssignFrom(source);
    auto* view = dynamic_cast<TpsView*>(source);
    // The base part has been assigned by now even if the source is no view. For the view itself
    // there is nothing more to copy.
    if (!view || view == this)
        return;
    fTransformation->Assign(*view->fTransformation);
    fReferences->CloneFrom(*view->fReferences, this);
    Marker = view->Marker;
    SetPainterKey(view->fPainterKey);
    fBoundary->Assign(*view->fBoundary);
    fReferenceLine->Assign(*view->fReferenceLine);
}

bool TpsView::CanMoveTo(TwObject* target)
{
    auto* plan = dynamic_cast<TpsPlan*>(target);
    TModel* model = ViewsModelOf(plan);
    if (!model)
        return false;
    // References whose object is gone are passed over; only living objects tie the view to their
    // model. A view without references can go to a plan in any model.
    for (int i = 0; i < fReferences->Count(); ++i)
        if (TwObject* object = fReferences->GetRef(i)->GetObject(); object && ViewsModelOf(object) != model)
            return false;
    return true;
}

// The view answers the listed kinds itself and gives null for others, without asking the base
// class. The argument plays no part.
TObject* TpsView::QueryFacet(int kind, TObject*)
{
    switch (kind)
    {
    case 1:
    case 2:
    case 3:
    case 4:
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

// References are registered first because the base call writes the view's record, which names them
// by id. Their own records follow the tree.
void TpsView::WriteTree(TspWriter& writer)
{
    fReferences->RegisterRefs();
    TwVisual::WriteTree(writer);
    fReferences->WriteRefObjects(writer);
}

void TpsView::Update(TMessage* message)
{
    if (!message || message->Code != wmRemoved || !dynamic_cast<TwObject*>(message->Subject))
        return;
    RemoveReferencesTo(message->Subject);
    // A view that shows nothing any more also loses its marker.
    if (fReferences->IsEmpty())
        Marker = 0;
}

void TpsView::RemoveReferencesTo(TObject* object)
{
    // Leaving early avoids opening a change bracket when nothing would change.
    if (!fReferences->RefersTo(object))
        return;
    InChange(
        [&]
        {
            fReferences->RemoveRefsTo(object);
            if (TUpdateManager* um = TUpdateManager::Instance())
                um->Unsubscribe(object, this);
        });
}

bool TpsView::IsEmpty()
{
    return fReferences->IsEmpty();
}

// Dropping the list makes Painters build a new one for the key on next use. A list reference
// obtained earlier is invalid after this call.
void TpsView::SetPainterKey(const std::string& key)
{
    fPainterKey = key;
    fPainters.reset();
}

TvisPainterList& TpsView::Painters()
{
    if (!fPainters)
        fPainters = TvisPainterManager::Instance().CreatePainterList(fPainterKey);
    return *fPainters;
}

void TpsView::AddReference(std::unique_ptr<TpsViewRef> ref)
{
    if (!ref)
        return;
    ref->SetView(this);
    fReferences->Add(std::move(ref));
}

void TpsView::Paint(Tv2dViewManager& viewManager, TObject* owner)
{
    // A view never paints itself again while it paints (a file can make a
    // view show, through other views, the plan it lies on).
    if (fPainting)
        return;
    fPainting = true;
    TWallPainterSettings& walls = TWallPainterSettings::Instance();
    walls.SetShowWallNumbers(false);
    viewManager.PushTransform(*fTransformation);
    // The destructor undoes the three settings on leaving the function, also when a painter
    // throws. Otherwise the pushed transformation would stay in force and fPainting would block
    // later paints.
    struct TRestore
    {
        Tv2dViewManager& Manager;
        TWallPainterSettings& Walls;
        bool& Painting;
        ~TRestore()
        {
            Manager.PopTransform();
            Walls.SetShowWallNumbers(true);
            Painting = false;
        }
    } restore{viewManager, walls, fPainting};
    // Purging before the loop keeps dead references away from the painters and the indices stable
    // while painting.
    fReferences->Purge();
    TvisPainterList& painters = Painters();
    for (int i = 0; i < fReferences->Count(); ++i)
    {
        TObject* object = fReferences->GetPaintObject(i);
        // The file reader refuses paper-space content, but AddReference does not check for it, so
        // it is filtered here again. A reference that paints itself is no TwObject and passes.
        if (object && !IsPaperSpaceContent(object))
            painters.PaintObject(object, viewManager, owner);
    }
}

void TpsView::AddBounds(TgeoBoundingBox2D& box)
{
    // The boundary is transformed in a copy, since the stored one stays in untransformed
    // coordinates. An empty boundary adds nothing to the box.
    TgeoPolygon2D boundary;
    boundary.Assign(*fBoundary);
    boundary.Transform(*fTransformation);
    if (boundary.GetCount() > 0)
        box.IncludePolygon(boundary);
    fReferences->AddBounds(box);
}

void TpsView::MoveBy(double dx, double dy)
{
    InChange([&] { fTransformation->Translate(dx, dy); });
}

void TpsView::Rotate(const TgeoPoint2D* centre, double angle)
{
    InChange(
        [&]
        {
            // Moves the centre to the origin, turns, and moves back, so the centre stays fixed:
            // for a centre at (100, 50), that point goes to (0, 0), is unchanged by the turn and
            // returns to (100, 50). Without a centre the turn is about the origin.
            if (centre)
            {
                fTransformation->Translate(-centre->X, -centre->Y);
                fTransformation->Rotate(angle);
                fTransformation->Translate(centre->X, centre->Y);
            }
            else
                fTransformation->Rotate(angle);
        });
}

void TpsView::MirrorAtLine(const TgeoLine2D& line)
{
    InChange([&] { fTransformation->MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y); });
}

// ---------------------------------------------------------------- painter

TpsViewPainter::TpsViewPainter(const TClassInfo& viewClass) : TvisPainter(viewClass, true) {}

// The passed painter list is not used, because the view paints with the list of its own key.
void TpsViewPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                 TvisPainterList&)
{
    if (auto* view = dynamic_cast<TpsView*>(object))
        view->Paint(viewManager, owner);
}

// ---------------------------------------------------------------- "PS_VIEWREF"

TpsViewRefReader::TpsViewRefReader() : TspObjectReader(TpsViewRef::StaticClass(), "PS_VIEWREF", 1, 0) {}

std::unique_ptr<TObject> TpsViewRefReader::CreateInstance(const TspClassBlock&)
{
    return std::make_unique<TpsViewRef>();
}

// The writer stores no data fields for a reference, so a data block is refused.
bool TpsViewRefReader::ReadData(TspDataBlock&, TObject*)
{
    return false;
}

bool TpsViewRefReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    TpsViewRef* ref = CheckedRef(object);
    if (block.Tag != kTagRefs)
        return false;
    block.First();
    // An empty block leaves this null, which is refused for both kinds below.
    TObject* named = block.Eof() ? nullptr : block.ReadObject();
    if (block.Kind == kKindView)
        // The back link is the owning view's to set when it takes the
        // reference: a stored one could name a view that dies first.
        return dynamic_cast<TpsView*>(named) != nullptr;
    if (block.Kind == kKindObject)
    {
        auto* target = dynamic_cast<TwObject*>(named);
        // a reference to a plan or to what lies on one would paint itself
        if (!target || IsPaperSpaceContent(target))
            return false;
        ref->SetObject(target);
        return true;
    }
    return false;
}

TpsViewRefWriter::TpsViewRefWriter() : TspObjectWriter(TpsViewRef::StaticClass(), "PS_VIEWREF", 1, 0) {}

void TpsViewRefWriter::Write(TObject* object)
{
    TpsViewRef* ref = CheckedRef(object);
    WriteObjectReference(*BlockWriter, kTagRefs, kKindObject, ref->GetObject());
    WriteObjectReference(*BlockWriter, kTagRefs, kKindView, ref->GetView());
}

// ---------------------------------------------------------------- "PS_VIEW"

TpsViewReader::TpsViewReader() : TwVisualReader(TpsView::StaticClass(), "PS_VIEW", 1, 0) {}

bool TpsViewReader::ReadData(TspDataBlock& block, TObject* object)
{
    TpsView* view = CheckedView(object);
    switch (block.GetTag())
    {
    case kTagKey:
    {
        std::string key;
        if (!block.ReadString(key))
            return false;
        view->SetPainterKey(key);
        // The marker follows the key in the same block; the order must match TpsViewWriter::Write.
        return block.ReadCardinal(view->Marker);
    }
    case kTagGeometry:
    {
        // Read into locals first, so a block that is refused leaves the view's geometry as it was.
        TgeoTransform2D transform;
        TgeoPolygon2D boundary;
        TgeoLine2D line;
        if (!transform.ReadData(block) || !boundary.ReadData(block) || !line.ReadData(block))
            return false;
        // a transformation or boundary that is not finite would put every
        // display object of the view at NaN or infinity
        if (!IsFiniteTransform(transform) || !IsFinitePolygon(boundary))
            return false;
        view->Transformation().Assign(transform);
        view->Boundary().Assign(boundary);
        view->ReferenceLine().Assign(line);
        return true;
    }
    default:
        return false;
    }
}

bool TpsViewReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    TpsView* view = CheckedView(object);
    if (block.Tag != kTagRefs || block.Kind != kKindRefs)
        return false;
    return view->References().ReadReferences(block, view);
}

TpsViewWriter::TpsViewWriter() : TwVisualWriter(TpsView::StaticClass(), "PS_VIEW", 1, 0) {}

// Fields under one tag are read back in the order written here: key then marker, and
// transformation, boundary, reference line. Change this only together with
// TpsViewReader::ReadData.
void TpsViewWriter::Write(TObject* object)
{
    TpsView* view = CheckedView(object);
    TspBlockWriter& w = *BlockWriter;
    const int32_t x = IspFieldWriter::DefaultX;
    w.WriteString(kTagKey, view->PainterKey(), x);
    w.WriteCardinal(kTagKey, view->Marker, x);
    view->Transformation().WriteData(kTagGeometry, w);
    view->Boundary().WriteData(kTagGeometry, w);
    view->ReferenceLine().WriteData(kTagGeometry, w);
    view->References().WriteReferences(kTagRefs, kKindRefs, w);
}

} // namespace sy
