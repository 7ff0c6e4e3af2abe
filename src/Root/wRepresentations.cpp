/*
 * Manages the representations of an element and the updaters that maintain them. A factory looked
 * up by exact class makes a representation; the element's set then owns it, while the
 * representation holds only a reference back. Edits run between BeginChange() and EndChange(), and
 * the outermost end informs the siblings and then the element. The set's removal methods spare
 * entries marked fixed. Updaters are registered per exact element class, and one run attaches them
 * to the element, executes a stage and releases them. The reader and writer carry name, id, order
 * and the element reference.
 */
#include "Root/wRepresentations.h"

#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Root/wElements.h"
#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"

namespace sy
{

namespace
{
// Keyed by the address of the class info, so lookups match the exact class and a base class's
// factory is not used for a derived class.
std::map<const TClassInfo*, std::function<std::unique_ptr<TwRepresentation>()>>& RepresentationClasses()
{
    static std::map<const TClassInfo*, std::function<std::unique_ptr<TwRepresentation>()>> classes;
    return classes;
}

TSingletonSlot<TwElementUpdaters>& UpdatersSlot()
{
    static TSingletonSlot<TwElementUpdaters> slot;
    return slot;
}

// The element's change bracket around a body, closed in every case.
template <class F> void InElementChange(TwElement* element, uint32_t kind, F&& body)
{
    // A set without an element still has to carry out the change; there is just no bracket to
    // open.
    if (!element)
    {
        body();
        return;
    }
    element->BeginChange(kind);
    try
    {
        body();
    }
    catch (...)
    {
        element->EndChange();
        throw;
    }
    element->EndChange();
}
} // namespace

// --- TwRepresentation --------------------------------------------------------------

TwRepresentation::TwRepresentation(TwElement* element) : fElement(TwObject::GetReferenceOrNil(element)) {}

TwRepresentation::~TwRepresentation()
{
    // a representation freed while its element still lists it leaves the set
    if (TwElement* element = GetElement())
        element->Representations().Extract(this);
    ReleaseObjectReference(fElement);
}

// Registering a class a second time replaces its earlier factory.
void TwRepresentation::RegisterClass(const TClassInfo& cls,
                                     std::function<std::unique_ptr<TwRepresentation>()> make)
{
    RepresentationClasses()[&cls] = std::move(make);
}

// Gives null for a class without a factory. The element, which may be null, is set before
// Initialize() so that an override can reach it. The lock count is cleared last, so the new object
// starts with no change open.
std::unique_ptr<TwRepresentation> TwRepresentation::Create(const TClassInfo& cls, TwElement* element)
{
    auto it = RepresentationClasses().find(&cls);
    if (it == RepresentationClasses().end())
        return nullptr;
    std::unique_ptr<TwRepresentation> r = it->second();
    r->SetElement(element);
    r->Initialize();
    r->fLockCount = 0;
    return r;
}

void TwRepresentation::ClearClasses()
{
    RepresentationClasses().clear();
}

TManagedRef* TwRepresentation::CreateManagedRef()
{
    // owned by its holders through the count
    return new TManagedRef(this);
}

void TwRepresentation::Initialize()
{
    fId = 0;
    fName.clear();
    fOrder = -1;
    fPendingValue = 0;
}

TwElement* TwRepresentation::GetElement() const
{
    return dynamic_cast<TwElement*>(ReferencedObject(fElement));
}

// Changes only the back reference. The element's set is not touched, so whoever calls this must
// list the representation separately.
void TwRepresentation::SetElement(TwElement* element)
{
    ReleaseObjectReference(fElement);
    fElement = TwObject::GetReferenceOrNil(element);
}

// Only the outermost call acts; nested calls just count, and their value is ignored.
// rfBracketsElement takes precedence over rfOwnMemento, so with the base GetFlags(), which sets
// both, the element's bracket is opened and SaveUndoState() is not called.
void TwRepresentation::BeginChange(int32_t value)
{
    TwElement* element = GetElement();
    if (fLockCount == 0 && element)
    {
        const uint32_t flags = GetFlags();
        if (flags & rfBracketsElement)
            element->BeginChange(fId);
        else if (flags & rfOwnMemento)
            element->SaveUndoState(fId);
        element->SaveTransformState(this, value);
        fPendingValue = value;
    }
    ++fLockCount;
}

void TwRepresentation::EndChange()
{
    --fLockCount;
    // A surplus EndChange() is reported, and the count goes back to 0 first so that a later
    // BeginChange() still counts as the outermost.
    if (fLockCount < 0)
    {
        fLockCount = 0;
        AssertionFailed(ClassName() + ".invariant: fLockCount >= 0", __FILE__, __LINE__);
    }
    TwElement* element = GetElement();
    if (fLockCount > 0 || !element)
        return;
    // Walks a copy, because a sibling's reaction may change the set and invalidate iterators into
    // the live vector.
    for (TwRepresentation* r : std::vector<TwRepresentation*>(element->Representations().Items()))
        if (r != this)
            r->SiblingChanged(this);
    // The notifications come before the element's own EndChange(), so whatever they alter still
    // falls inside the element's bracket.
    element->RepresentationChanged(this);
    element->RepresentationChangeEnded(this, fPendingValue);
    fPendingValue = 0;
    // The flags are asked for again here. An override of GetFlags() must answer rfBracketsElement
    // as it did in BeginChange(), or the element's bracket is left unbalanced.
    if (GetFlags() & rfBracketsElement)
        element->EndChange();
}

void TwRepresentation::Write(TspWriter& writer)
{
    writer.WriteObject(this);
}

// Null if the class has no factory. The copy refers to the given element but is not in its set,
// and its id stays as Initialize() left it until the set renumbers.
std::unique_ptr<TwRepresentation> TwRepresentation::Clone(TwElement* element)
{
    std::unique_ptr<TwRepresentation> copy = Create(ClassType(), element);
    if (copy)
        copy->AssignFrom(*this);
    return copy;
}

// Copies neither id nor element, since both belong to the place where the copy ends up. A derived
// class with data of its own has to override this to have it cloned.
void TwRepresentation::AssignFrom(const TwRepresentation& source)
{
    fName = source.fName;
    fOrder = source.fOrder;
}

bool TwRepresentation::GetDepiction(const std::string&, std::string& depiction)
{
    depiction.clear();
    return false;
}

bool TwRepresentation::GetText(std::string& text)
{
    text.clear();
    return false;
}

// The answer depends on the filers and painters registered at the time of the call, so rfStored
// and rfPainted can change during a run.
uint32_t TwRepresentation::GetFlags()
{
    uint32_t flags = rfOwnMemento | rfCopied | rfBracketsElement;
    if (wRoot::FilerHierarchy().CanReadBack(this))
        flags |= rfStored;
    if (IwPainterRegistry* painters = wRoot::PainterRegistry();
        painters && painters->HasPainterFor(ClassType()))
        flags |= rfPainted;
    return flags;
}

// --- TwRepresentationItems ---------------------------------------------------------

TwRepresentationItems::~TwRepresentationItems()
{
    // Emptying the list and dropping each back reference first keeps the representation's
    // destructor from calling Extract() on a set that is being destroyed.
    std::vector<TwRepresentation*> items;
    items.swap(fItems);
    for (TwRepresentation* r : items)
    {
        ReleaseObjectReference(r->fElement);
        TManagedObject::SafeFree(r);
    }
}

bool TwRepresentationItems::Contains(const TwRepresentation* representation) const
{
    for (TwRepresentation* r : fItems)
        if (r == representation)
            return true;
    return false;
}

// Appends, then moves the entry forward past higher orders: order 3 added to 0, 5, 5 gives 0, 3,
// 5, 5, and an equal order stays behind. This relies on the entries before it being sorted
// already.
void TwRepresentationItems::Place(TwRepresentation* representation)
{
    representation->SetElement(fElement);
    fItems.push_back(representation);
    for (size_t i = fItems.size() - 1; i > 0 && fItems[i]->GetOrder() < fItems[i - 1]->GetOrder(); --i)
        std::swap(fItems[i], fItems[i - 1]);
}

// An id is the base plus the position, so the third entry gets kRepresentationIdBase + 2. An
// insertion can shift the ids behind it, so an id is no lasting handle. Removals do not renumber
// and can leave a gap until the next insertion.
void TwRepresentationItems::Renumber()
{
    for (size_t i = 0; i < fItems.size(); ++i)
        fItems[i]->SetId(kRepresentationIdBase + static_cast<uint32_t>(i));
}

// The index must be valid, and the check for fixed entries is left to the caller. The entry leaves
// the list and loses its back reference before it is freed, so its destructor does not search the
// set again.
void TwRepresentationItems::FreeAt(size_t index)
{
    TwRepresentation* r = fItems[index];
    fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(index));
    ReleaseObjectReference(r->fElement);
    TManagedObject::SafeFree(r);
}

// Hands the entry back without freeing it; one that is not listed is ignored.
void TwRepresentationItems::Extract(TwRepresentation* representation)
{
    for (size_t i = 0; i < fItems.size(); ++i)
        if (fItems[i] == representation)
        {
            fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

// Takes ownership in every case. If a fixed entry already has the name, the newcomer is freed at
// once, so the caller must not use the pointer after the call without looking it up.
void TwRepresentationItems::Add(TwRepresentation* representation, int32_t order)
{
    if (!representation)
        return;
    const bool present = Contains(representation);
    if (!present && HasFixedName(representation->Name()))
    {
        ReleaseObjectReference(representation->fElement);
        TManagedObject::SafeFree(representation);
        return;
    }
    InElementChange(fElement, mkElement,
                    [&]
                    {
                        // An entry already listed keeps its order; the change bracket then
                        // encloses nothing.
                        if (present)
                            return;
                        // Opens a bracket of its own on the same element, nested in this one.
                        RemoveByName(representation->Name());
                        representation->SetOrder(order);
                        Place(representation);
                        Renumber();
                    });
}

// Unlike Add(), opens no change bracket and does not look for the name, so two entries may share
// one. An entry already listed keeps its name and order.
void TwRepresentationItems::AddPlain(TwRepresentation* representation, const std::string& name, int32_t order)
{
    if (!representation || Contains(representation))
        return;
    representation->SetOrder(order);
    representation->SetName(name);
    Place(representation);
    Renumber();
}

void TwRepresentationItems::RemoveByName(const std::string& name)
{
    // Tested before the bracket, so a call with nothing to remove does not mark the element as
    // changing.
    if (HasFixedName(name) || !HasName(name))
        return;
    InElementChange(fElement, mkElement,
                    [&]
                    {
                        // Backwards, because FreeAt() shifts the entries behind the index.
                        for (size_t i = fItems.size(); i-- > 0;)
                            if (fItems[i]->Name() == name && !fItems[i]->IsFixed())
                                FreeAt(i);
                    });
}

void TwRepresentationItems::RemoveNonFixed()
{
    for (size_t i = fItems.size(); i-- > 0;)
        if (!fItems[i]->IsFixed())
            FreeAt(i);
}

// An index out of range or a fixed entry is ignored silently, whereas GetItem() throws for a bad
// index.
void TwRepresentationItems::DeleteAt(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    if (!fItems[static_cast<size_t>(index)]->IsFixed())
        FreeAt(static_cast<size_t>(index));
}

// With duplicate names the entry nearest the front wins.
TwRepresentation* TwRepresentationItems::FindByName(const std::string& name) const
{
    for (TwRepresentation* r : fItems)
        if (r->Name() == name)
            return r;
    return nullptr;
}

TwRepresentation* TwRepresentationItems::FindById(uint32_t id) const
{
    for (TwRepresentation* r : fItems)
        if (r->GetId() == id)
            return r;
    return nullptr;
}

bool TwRepresentationItems::HasFixedName(const std::string& name) const
{
    for (TwRepresentation* r : fItems)
        if (r->Name() == name && r->IsFixed())
            return true;
    return false;
}

TwRepresentation* TwRepresentationItems::GetItem(int index) const
{
    if (index < 0 || index >= GetCount())
        throw EListError("TwRepresentationItems.GetItem: index out of range");
    return fItems[static_cast<size_t>(index)];
}

// Works in two passes. The first replaces the non-fixed entries with clones; a clone whose name is
// fixed here is refused and freed by Add(). The second pass brings such content across by
// assigning it to the fixed entry of the same name, which therefore keeps its identity.
void TwRepresentationItems::AssignFrom(const TwRepresentationItems& other)
{
    if (&other == this)
        return;
    RemoveNonFixed();
    for (TwRepresentation* r : other.fItems)
        if (r->GetFlags() & rfCopied)
            if (std::unique_ptr<TwRepresentation> copy = r->Clone(fElement))
            {
                // Read before release() because Add() sets the order from its argument and would
                // otherwise need a value from elsewhere.
                const int32_t order = copy->GetOrder();
                Add(copy.release(), order);
            }
    for (TwRepresentation* r : other.fItems)
        for (TwRepresentation* mine : std::vector<TwRepresentation*>(fItems))
            if (mine->IsFixed() && mine->Name() == r->Name() && (mine->GetFlags() & rfCopied) &&
                (r->GetFlags() & rfCopied))
                mine->AssignFrom(*r);
}

// A refused entry makes the result false but does not stop the loop, so the valid ones are still
// listed. Anything that is not a representation, or is listed twice, is refused.
bool TwRepresentationItems::ReadReferences(TspRefBlock& block)
{
    RemoveNonFixed();
    bool ok = true;
    for (block.First(); !block.Eof(); block.Next())
    {
        TObject* candidate = block.ReadObject();
        if (!dynamic_cast<TwRepresentation*>(candidate) ||
            Contains(static_cast<TwRepresentation*>(candidate)))
        {
            ok = false;
            continue;
        }
        // one element per representation: another element's is refused
        auto* r = ClaimPartAs<TwRepresentation>(candidate, fElement);
        if (!r)
        {
            wRoot::ReportError("representation held by another element refused");
            ok = false;
            continue;
        }
        // The entry being read replaces any other of that name, a fixed one included, which Add()
        // would not do.
        for (size_t i = fItems.size(); i-- > 0;)
            if (fItems[i]->Name() == r->Name())
                FreeAt(i);
        r->SetElement(fElement);
        // Appended in the order of the references, without sorting or renumbering; id and order
        // come from the representation's own data block.
        fItems.push_back(r);
    }
    return ok;
}

void TwRepresentationItems::WriteReferences(uint32_t tag, uint32_t kind, TspBlockWriter& writer) const
{
    // Entries that could not be read back are left out, so the file holds no reference to them
    // from this list.
    for (TwRepresentation* r : fItems)
        if (r->GetFlags() & rfStored)
            WriteObjectReference(writer, tag, kind, r);
}

void TwRepresentationItems::WriteAll(TspWriter& writer)
{
    for (TwRepresentation* r : std::vector<TwRepresentation*>(fItems))
        r->Write(writer);
}

void TwRepresentationItems::Relocate(const TspRelocationTable& table)
{
    for (TwRepresentation* r : std::vector<TwRepresentation*>(fItems))
        r->Relocate(table);
}

// --- updaters ----------------------------------------------------------------------

TwElementUpdater::~TwElementUpdater()
{
    ReleaseObjectReference(fElement);
}

// Only the outermost attach takes the element and calls Prepare(); further ones just count,
// whatever element they pass.
void TwElementUpdater::Attach(TwElement* element)
{
    if (fAttachCount == 0)
    {
        ReleaseObjectReference(fElement);
        fElement = TwObject::GetReferenceOrNil(element);
        Prepare();
    }
    ++fAttachCount;
}

void TwElementUpdater::Release()
{
    SY_ASSERT(fAttachCount > 0, "TwElementUpdater.Release: not attached");
    --fAttachCount;
    if (fAttachCount == 0)
    {
        // Finish() runs while the element is still reachable; the reference is dropped only
        // afterwards.
        Finish();
        ReleaseObjectReference(fElement);
    }
}

TwElement* TwElementUpdater::GetElement() const
{
    return dynamic_cast<TwElement*>(ReferencedObject(fElement));
}

TwRepresentationItems* TwElementUpdater::GetRepresentations() const
{
    TwElement* element = GetElement();
    return element ? &element->Representations() : nullptr;
}

// Takes ownership: with no element left to receive the representation, it is freed here.
void TwElementUpdater::AddRepresentation(TwRepresentation* representation, const std::string& name,
                                         int32_t order)
{
    if (TwElement* element = GetElement())
        element->AddRepresentation(representation, name, order);
    else if (representation)
        TManagedObject::SafeFree(representation);
}

// The class must match exactly; a representation of a derived class under that name gives false.
bool TwElementUpdater::HasRepresentation(const std::string& name, const TClassInfo& cls) const
{
    TwElement* element = GetElement();
    TwRepresentation* r = element ? element->FindRepresentation(name) : nullptr;
    return r && &r->ClassType() == &cls;
}

void TwElementUpdaterList::Add(std::unique_ptr<TwElementUpdater> updater)
{
    if (!updater)
        return;
    auto at = fItems.end();
    // Searches from the end and stops at an equal priority, so equals keep their registration
    // order: 3 added to 1, 5, 5 lands between 1 and 5.
    while (at != fItems.begin() && (*(at - 1))->GetPriority() > updater->GetPriority())
        --at;
    fItems.insert(at, std::move(updater));
}

void TwElementUpdaterList::AttachAll(TwElement* element)
{
    for (auto& u : fItems)
        u->Attach(element);
}

void TwElementUpdaterList::ReleaseAll()
{
    // Release() asserts on a count of zero, so updaters that are not attached are passed over.
    for (auto& u : fItems)
        if (u->AttachCount() > 0)
            u->Release();
}

bool TwElementUpdaterList::AnyAccepts(int stage)
{
    for (auto& u : fItems)
        if (u->AcceptsStage(stage))
            return true;
    return false;
}

void TwElementUpdaterList::RunStage(int stage)
{
    for (auto& u : fItems)
    {
        // A busy updater is skipped, so an Update() that sets off another run does not re-enter
        // itself.
        if (u->IsBusy() || !u->AcceptsStage(stage))
            continue;
        ++u->fBusyCount;
        try
        {
            u->Update(stage);
        }
        catch (...)
        {
            // Without this, an updater that threw once would count as busy and be skipped in every
            // later run.
            --u->fBusyCount;
            throw;
        }
        SY_ASSERT(u->fBusyCount > 0, "TwElementUpdater: not busy");
        --u->fBusyCount;
    }
}

TwElementUpdaters& TwElementUpdaters::Instance()
{
    if (!UpdatersSlot())
        UpdatersSlot().Set(std::make_unique<TwElementUpdaters>());
    return *UpdatersSlot().Get();
}

// Null before first use and after release; unlike Instance(), it does not create the registry.
TwElementUpdaters* TwElementUpdaters::InstanceIfAny()
{
    return UpdatersSlot().Get();
}

void TwElementUpdaters::ReleaseInstance()
{
    UpdatersSlot().Release();
}

TwElementUpdaters::~TwElementUpdaters()
{
    SY_ASSERT_NOTHROW(UpdatersSlot().Releasing() || UpdatersSlot().Get() != this,
                      "TwElementUpdaters is singleton");
}

void TwElementUpdaters::Register(const TClassInfo& elementClass, std::unique_ptr<TwElementUpdater> updater)
{
    auto& list = fLists[&elementClass];
    if (!list)
        list = std::make_unique<TwElementUpdaterList>();
    list->Add(std::move(updater));
}

// Leaves before attaching if the element is locked, its exact class has no list, or no updater
// accepts the stage, so Prepare() and Finish() are not run for nothing. Once one accepts, the
// whole list is attached, including updaters that decline the stage.
void TwElementUpdaters::Run(TwElement* element, int stage)
{
    if (!element || element->IsRepresentationLocked())
        return;
    auto it = fLists.find(&element->ClassType());
    if (it == fLists.end() || !it->second->AnyAccepts(stage))
        return;
    TwElementUpdaterList& list = *it->second;
    list.AttachAll(element);
    try
    {
        list.RunStage(stage);
    }
    catch (...)
    {
        list.ReleaseAll();
        throw;
    }
    list.ReleaseAll();
}

// --- "REPRESENTATION" --------------------------------------------------------------

TwRepresentationReader::TwRepresentationReader()
    : TspObjectReader(TwRepresentation::StaticClass(), "REPRESENTATION", 1, 0)
{
}

// Null for another signature or for a class without a factory. The element is not known yet and is
// set when references are read.
std::unique_ptr<TObject> TwRepresentationReader::CreateInstance(const TspClassBlock& block)
{
    if (block.Signature != Signature())
        return nullptr;
    return TwRepresentation::Create(PersistedClass(), nullptr);
}

bool TwRepresentationReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* r = static_cast<TwRepresentation*>(object);
    if (block.GetTag() == kRepresentationNameTag)
    {
        std::string name;
        if (!block.ReadString(name))
            return false;
        r->SetName(name);
        return true;
    }
    // This tag carries two values, id then order. Both are read before either is stored, so a
    // failed read changes nothing.
    if (block.GetTag() == kRepresentationIdTag)
    {
        uint32_t id = 0;
        int32_t order = 0;
        if (!(block.ReadCardinal(id) && block.ReadInteger(order)))
            return false;
        r->SetId(id);
        r->SetOrder(order);
        return true;
    }
    return false;
}

bool TwRepresentationReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    if (block.Tag != kRepresentationNameTag || block.Kind != kRepresentationElementKind)
        return false;
    // Only the first reference is looked at; an empty block, or an object that is not an element,
    // is refused.
    block.First();
    auto* element = block.Eof() ? nullptr : dynamic_cast<TwElement*>(block.ReadObject());
    if (!element)
        return false;
    auto* r = static_cast<TwRepresentation*>(object);
    // the element that listed it keeps it; an element reference to another
    // element does not move it
    if (TwElement* current = r->GetElement(); current && current != element)
        return false;
    // Sets the back reference only; TwRepresentationItems::ReadReferences() does the listing.
    r->SetElement(element);
    return true;
}

TwRepresentationWriter::TwRepresentationWriter()
    : TspObjectWriter(TwRepresentation::StaticClass(), "REPRESENTATION", 1, 0)
{
}

void TwRepresentationWriter::Write(TObject* object)
{
    auto* r = static_cast<TwRepresentation*>(object);
    constexpr int32_t x = IspFieldWriter::DefaultX;
    BlockWriter->WriteString(kRepresentationNameTag, r->Name(), x);
    // Id and order share one tag, so only their sequence tells them apart, and it must stay as
    // ReadData() expects.
    BlockWriter->WriteCardinal(kRepresentationIdTag, r->GetId(), x);
    BlockWriter->WriteInteger(kRepresentationIdTag, r->GetOrder(), x);
    if (TwElement* element = r->GetElement())
        WriteObjectReference(*BlockWriter, kRepresentationNameTag, kRepresentationElementKind, element);
}

} // namespace sy
