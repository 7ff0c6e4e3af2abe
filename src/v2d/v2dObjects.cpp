/*
 * Implements the shared behaviour of display objects and the weak handles through which they point
 * at each other. An object owns its blend and links, holds counts on its crayon node and
 * reference, and merely points at its handle, which lives by the counts of its users. Whichever of
 * object and handle dies first clears the pointer in the other, so a link finds null instead of a
 * freed object. Painting runs from Paint through the clip hooks to Draw or DrawOutline;
 * ApplyAttrib and RestoreAttrib are a pair for Draw to put around its figure.
 */
#include "v2d/v2dObjects.h"

#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Render/v2dCanvas.h"

#include "Utils/utlAssert.h"

#include <algorithm>
#include <atomic>
#include <typeinfo>

namespace sy
{

// ---------------------------------------------------------------- handles

void Tv2dObjectRef::Release()
{
    SY_ASSERT(Count > 0, "Tv2dObjectRef.Release: Count > 0");
    if (--Count == 0)
        delete this;
}

// Runs at the last release. A living object must forget the handle here, so that its next GetRef
// makes a new one instead of counting on freed memory.
Tv2dObjectRef::~Tv2dObjectRef()
{
    if (Object && Object->Handle == this)
        Object->Handle = nullptr;
}

// Null and an object already linked are ignored. Otherwise the list keeps the count that GetRef
// took, and gives it back in Clear or when the handle is found dead.
void Tv2dObjectLinks::Add(Tv2dObject* object)
{
    if (!object || Contains(object))
        return;
    // Handles of objects that are gone are dropped here: the parts a query
    // explodes are linked to their source at every run, and the source's
    // links must not grow with each run.
    auto dead = std::stable_partition(fHandles.begin(), fHandles.end(),
                                      [](Tv2dObjectRef* h) { return h->IsAlive(); });
    for (auto it = dead; it != fHandles.end(); ++it)
        (*it)->Release();
    fHandles.erase(dead, fHandles.end());
    fHandles.push_back(object->GetRef());
}

bool Tv2dObjectLinks::Contains(const Tv2dObject* object) const
{
    return std::any_of(fHandles.begin(), fHandles.end(),
                       [&](Tv2dObjectRef* h) { return h->Object == object; });
}

Tv2dObjectRef* Tv2dObjectLinks::GetHandle(int index) const
{
    return index >= 0 && index < Count() ? fHandles[size_t(index)] : nullptr;
}

Tv2dObject* Tv2dObjectLinks::GetObject(int index) const
{
    Tv2dObjectRef* h = GetHandle(index);
    return h ? h->Object : nullptr;
}

void Tv2dObjectLinks::Clear()
{
    // The handles are moved out first, so the list is already empty while they are released.
    auto handles = std::move(fHandles);
    fHandles.clear();
    for (Tv2dObjectRef* h : handles)
        h->Release();
}

void Tv2dObjectLinks::CopyFrom(const Tv2dObjectLinks& links)
{
    if (&links == this)
        return;
    Clear();
    for (Tv2dObjectRef* h : links.fHandles)
        if (h->IsAlive())
            fHandles.push_back(h->AddRef());
}

std::unique_ptr<Tv2dObjectLinks> Tv2dObjectLinks::Clone() const
{
    auto c = std::make_unique<Tv2dObjectLinks>();
    c->CopyFrom(*this);
    return c;
}

// ---------------------------------------------------------------- display object

namespace
{
// Starts at 1, so no object gets the identity 0.
std::atomic<uint64_t> gNextIdentity{1};

// Each thread takes the identities in blocks: an atomic step for every
// object made costs more than the rest of making a line (a view makes
// them by the hundred thousand). Identities are only ever compared.
uint64_t NextIdentity()
{
    constexpr uint64_t kBlock = 1024;
    thread_local uint64_t next = 0, end = 0;
    // Both start at 0, so a thread's first call fetches a block. The first block covers 1 to 1024
    // and the next one fetched, by whichever thread, starts at 1025; what a thread leaves of its
    // block is skipped. Identities therefore don't tell the order in which objects of different
    // threads were made.
    if (next == end)
    {
        next = gNextIdentity.fetch_add(kBlock, std::memory_order_relaxed);
        end = next + kBlock;
    }
    return next++;
}
} // namespace

Tv2dObject::Tv2dObject(bool pickable) : Pickable(pickable), Identity(NextIdentity())
{
    Tv2dObject::SetLevel(50);
}

Tv2dObject::~Tv2dObject()
{
    Blend.reset();
    // The handle is only detached, not released: the object holds no count on it, and those who do
    // now see IsAlive turn false.
    if (Handle)
    {
        Handle->Object = nullptr;
        Handle = nullptr;
    }
    Links.reset();
    if (Reference)
    {
        Tv2dObjectReference* r = Reference;
        Reference = nullptr;
        r->Release();
    }
    if (AttribNode)
    {
        Tv2dAttribNode* n = AttribNode;
        AttribNode = nullptr;
        n->Release();
    }
}

int Tv2dObject::GetAttribVariant() const
{
    // Normal, highlighted and hidden objects share variant 0.
    return State == dsSelected ? 1 : State == dsPale ? 2 : 0;
}

std::unique_ptr<Tv2dAttrib> Tv2dObject::CloneAttrib() const
{
    return AttribNode ? AttribNode->CloneAttrib() : nullptr;
}

void Tv2dObject::SetAttrib(std::unique_ptr<Tv2dAttrib> attrib)
{
    ReleaseAttrib();
    if (attrib)
        AttribNode = new Tv2dAttribNode(std::move(attrib));
}

Tv2dAttrib* Tv2dObject::GetAttrib() const
{
    return AttribNode ? AttribNode->Attrib.get() : nullptr;
}

int32_t Tv2dObject::GetLineWidth() const
{
    return AttribNode ? AttribNode->GetLineWidth(GetAttribVariant()) : 1;
}

// The order matters: a resumed crayon skips the whole setup, OpenCrayon comes before the node is
// applied, and KeepCrayon follows once the pen is on. An object with a blend neither resumes nor
// keeps a crayon, since its colours depend on more than the node and variant a kept crayon is
// known by.
void Tv2dObject::ApplyAttrib(Tv2dCanvas& canvas)
{
    if (!AttribNode)
        return;
    const int variant = GetAttribVariant();
    // the next of a run of objects in one line crayon: the pen is on
    if (!Blend && canvas.ResumeCrayon(AttribNode, variant))
        return;
    const bool keep = canvas.OpenCrayon(!Blend && AttribNode->Attrib->SetsPenOnly(variant, canvas));
    AttribNode->Apply(variant, canvas, Blend.get());
    if (keep)
        canvas.KeepCrayon(AttribNode, variant);
}

// CloseCrayon decides whether the node has anything to restore, so a crayon kept for the next
// object can stay on.
void Tv2dObject::RestoreAttrib(Tv2dCanvas& canvas)
{
    if (AttribNode && canvas.CloseCrayon())
        AttribNode->Restore(canvas);
}

TgeoQuadrantSet Tv2dObject::LocatePoint(double, double) const
{
    return ClearQuadrants();
}

double Tv2dObject::GetDistance(Tv2dCanvas*, double, double)
{
    // Without geometry the answer is a very large distance, since 0 would read as a direct hit.
    return 1e10;
}

bool Tv2dObject::Intersect(Tv2dObject&, double&, double&)
{
    return false;
}

bool Tv2dObject::SnapCenter(double&, double&)
{
    return false;
}

bool Tv2dObject::SnapEndpoint(double&, double&)
{
    return false;
}

bool Tv2dObject::SnapNearest(double&, double&)
{
    return false;
}

bool Tv2dObject::CanSnap(uint8_t) const
{
    return false;
}

bool Tv2dObject::SnapPerpendicular(double, double, double&, double&)
{
    return false;
}

// Makes this object a copy that keeps the source's Identity. The handle, query mark, explode
// settings and pick priority are not taken over, and existing weak handles go on pointing at their
// own object.
void Tv2dObject::Assign(const Tv2dObject& source)
{
    if (&source == this)
        return;
    Pickable = source.Pickable;
    Level = source.Level;
    Owner = source.Owner;
    Subject = source.Subject;
    Identity = source.Identity;
    State = source.State;
    Blend = source.Blend ? source.Blend->Clone() : nullptr;
    // The old reference can be released first even when both objects share it, because the source
    // still holds its own count.
    if (Reference)
    {
        Tv2dObjectReference* r = Reference;
        Reference = nullptr;
        r->Release();
    }
    if (source.Reference)
        Reference = source.Reference->AddRef();
    // A source without a crayon node leaves the present one in place, unlike the reference and the
    // blend, which are cleared.
    if (source.AttribNode)
        SetAttribNode(source.AttribNode);
    Flags = source.Flags;
    // The copy links to the same living objects, but they gain no link back to it.
    Links = source.Links ? source.Links->Clone() : nullptr;
}

void Tv2dObject::Paint(Tv2dCanvas& canvas)
{
    if (!IsVisible())
        return;
    struct TEndClip
    {
        Tv2dObject& o;
        Tv2dCanvas& c;
        ~TEndClip() { o.EndClip(c); }
    };
    // EndClip runs on both paths, also when BeginClip returns false and nothing is drawn. The
    // guard makes sure of it when drawing throws.
    if (BeginClip(canvas))
    {
        TEndClip guard{*this, canvas};
        if (State == dsHighlighted)
            DrawOutline(canvas);
        else
            Draw(canvas);
    }
    else
        EndClip(canvas);
}

void Tv2dObject::SetAttribNode(Tv2dAttribNode* node)
{
    if (node)
        node->AddRef(); // before the release: the node may be our own
    ReleaseAttrib();
    AttribNode = node;
}

void Tv2dObject::SetCrayon(const std::string& name)
{
    // A name that isn't found leaves the current crayon as it is.
    if (Tv2dAttribNode* node = Tv2dCrayons::Instance().Find(name))
        SetAttribNode(node);
}

void Tv2dObject::ReleaseAttrib()
{
    if (AttribNode)
    {
        Tv2dAttribNode* n = AttribNode;
        AttribNode = nullptr;
        n->Release();
    }
}

bool Tv2dObject::AcceptedBy(const Tv2dQueryFilter& filter) const
{
    return Pickable && State != dsHidden && State != dsPale && filter.Accepts(this, Owner);
}

uint32_t Tv2dObject::GetReferenceFlags() const
{
    // The kind of a reference takes the place of Flags; the two are not combined.
    return Reference ? uint32_t(Reference->Kind) : Flags;
}

Iv2dReference* Tv2dObject::GetReferencedObject() const
{
    return Reference ? Reference->Target : nullptr;
}

// Null, or an object that is no Iv2dReference, just clears the reference. The new one is stored
// without an AddRef although the destructor releases it, so GetReference has to deliver it already
// counted.
void Tv2dObject::SetReferencedObject(TObject* object)
{
    if (Reference)
    {
        Tv2dObjectReference* r = Reference;
        Reference = nullptr;
        r->Release();
    }
    if (auto* ref = dynamic_cast<Iv2dReference*>(object))
        Reference = ref->GetReference();
}

Tv2dColorBlend& Tv2dObject::GetColorBlend()
{
    if (!Blend)
        Blend = std::make_unique<Tv2dColorBlend>();
    return *Blend;
}

void Tv2dObject::SetColorBlend(std::unique_ptr<Tv2dColorBlend> blend)
{
    if (Blend && blend)
        Blend = Tv2dColorBlend::Chain(blend->Clone(), std::move(Blend));
    else
        Blend = std::move(blend);
}

// Makes the handle on first demand and shares it afterwards. Each call adds a count that the
// caller has to release.
Tv2dObjectRef* Tv2dObject::GetRef()
{
    if (!Handle)
        Handle = new Tv2dObjectRef(this);
    return Handle->AddRef();
}

Tv2dObjectLinks& Tv2dObject::GetLinks()
{
    if (!Links)
        Links = std::make_unique<Tv2dObjectLinks>();
    return *Links;
}

void Tv2dObject::LinkObjects(Tv2dObject& a, Tv2dObject& b)
{
    a.GetLinks().Add(&b);
    b.GetLinks().Add(&a);
}

// ---------------------------------------------------------------- collecting list

void Tv2dList::Prepend(std::unique_ptr<Tv2dObject> object)
{
    // The cursor is an index and stays put: at 1 in a, b it names b, and after x is prepended it
    // names a.
    fItems.insert(fItems.begin(), std::move(object));
}

void Tv2dList::Append(std::unique_ptr<Tv2dObject> object)
{
    fItems.push_back(std::move(object));
}

// The emptied slot stays in the list, so Count is unchanged and Current gives null until Next is
// called. The usual loop is First, then Extract and Next until Eof.
std::unique_ptr<Tv2dObject> Tv2dList::Extract()
{
    if (Eof())
        return nullptr;
    return std::move(fItems[fCursor]);
}

void Tv2dList::Clear()
{
    fItems.clear();
    fCursor = 0;
}

} // namespace sy
