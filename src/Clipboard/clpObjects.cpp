/*
 * Wraps one detached model object so that it can be copied, stored and later placed into a model.
 * The wrapper holds it through a reference and takes only an object with neither holder nor owner.
 * CloneWithTable copies it with the help of a relocation table, and Relocate passes such a table
 * on to the object. PlaceInto hands the object to the model and leaves the wrapper empty. The
 * reader and writer store a wrapper as a single reference to its model object.
 */
#include "Clipboard/clpObjects.h"

#include "Framework/UpdateManager.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spWriter.h"
#include "Root/wObjects.h"
#include "Root/wVisuals.h"

namespace sy
{

TclpObject::TclpObject(TwObject* modelObject)
{
    // A refused model object is not reported here: the wrapper stays empty and the caller keeps
    // ownership, which GetModelObject can tell.
    TspRefManager::Instance().Register(this);
    SetModelObject(modelObject);
}

TclpObject::~TclpObject()
{
    TspRefManager::Instance().Unregister(this);
    // The pointer is fetched before the reference is released, because GetModelObject reads
    // through that reference.
    TwObject* object = GetModelObject();
    ReleaseObjectReference(fModelObject);
    // Only a model object nobody else took is ours to free: a damaged file
    // can also name it as a child of a model object.
    if (object && !object->Holder() && !object->GetOwner())
    {
        DisownPart(object);
        TManagedObject::SafeFree(object);
    }
}

TwObject* TclpObject::GetModelObject() const
{
    return ReferencedObject(fModelObject);
}

bool TclpObject::SetModelObject(TwObject* modelObject)
{
    if (!modelObject || GetModelObject() || modelObject->Holder() || modelObject->GetOwner())
        return false;
    // No living object is held at this point, but a reference to one that has since gone may
    // remain and is released before it is overwritten.
    ReleaseObjectReference(fModelObject);
    fModelObject = modelObject->GetReference();
    // a clipboard copy neither sends nor receives model messages
    if (TUpdateManager* um = TUpdateManager::Instance())
        um->RemoveObject(modelObject);
    return true;
}

std::unique_ptr<TclpObject> TclpObject::CloneWithTable(TspRelocationTable& table) const
{
    TwObject* object = GetModelObject();
    if (!object)
        return std::make_unique<TclpObject>();
    std::unique_ptr<TwObject> copy = object->Clone(&table);
    auto result = std::make_unique<TclpObject>(copy.get());
    // The unique_ptr gives up the copy only once the wrapper has really taken it; a refused copy
    // is freed on return.
    if (result->GetModelObject() == copy.get())
        copy.release(); // the clipboard object owns it now
    return result;
}

void TclpObject::Relocate(const TspRelocationTable& table)
{
    if (TwObject* object = GetModelObject())
        object->Relocate(table);
}

bool TclpObject::CanPlaceInto(TwObject* target) const
{
    TwObject* object = GetModelObject();
    return object && target && object->CanMoveTo(target);
}

void TclpObject::PlaceInto(TwObject* target, TwReferenceList* inserted)
{
    if (!CanPlaceInto(target))
        return;
    TwObject* object = GetModelObject();
    // The accepting owner may differ from the target, so the parent rule is checked against the
    // actual owner before anything changes.
    TwObject* owner = object->AcceptOwner(target);
    if (!owner || !object->CanBeChildOf(owner))
        return;
    owner->GetChildren().Add(object);
    // the model owns it now
    ReleaseObjectReference(fModelObject);
    DisownPart(object);
    if (auto* visual = dynamic_cast<TwVisual*>(object))
        visual->Select();
    if (inserted)
        inserted->Add(object);
}

void TclpObjectList::Add(std::unique_ptr<TclpObject> object)
{
    if (object)
        fItems.push_back(std::move(object));
}

TclpObject* TclpObjectList::Items(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return fItems[static_cast<size_t>(index)].get();
}

// --- "ClpObject" -----------------------------------------------------------------------

TclpObjectReader::TclpObjectReader() : TspObjectReader(TclpObject::StaticClass(), "ClpObject", 1, 0)
{
    SetFactory([] { return std::make_unique<TclpObject>(); });
}

bool TclpObjectReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    if (block.Tag != kclpObjectRefTag || block.Kind != kclpObjectKind)
        return false;
    auto* clip = static_cast<TclpObject*>(object);
    block.First();
    // An empty block is valid and leaves the clipboard object without a model object.
    if (block.Eof())
        return true;
    auto* model = dynamic_cast<TwObject*>(block.ReadObject());
    // A repeated reference to the model object already held succeeds without change; a missing
    // object or one of another type fails.
    if (!model || clip->GetModelObject() == model)
        return model != nullptr;
    // one owner only: a model object claimed elsewhere, held by a list or
    // owned by another object is refused
    if (clip->GetModelObject() || model->Holder() || model->GetOwner() || !ClaimPart(model, clip))
        return false;
    if (!clip->SetModelObject(model))
    {
        // The claim made just above is given back, so a refused model object is not left marked as
        // part of this wrapper.
        DisownPart(model);
        return false;
    }
    return true;
}

TclpObjectWriter::TclpObjectWriter() : TspObjectWriter(TclpObject::StaticClass(), "ClpObject", 1, 0) {}

void TclpObjectWriter::Write(TObject* object)
{
    WriteObjectReference(*BlockWriter, kclpObjectRefTag, kclpObjectKind,
                         static_cast<TclpObject*>(object)->GetModelObject());
}

void RegisterClipboardObjects(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<TclpObjectReader>());
    hierarchy.RegisterWriter(std::make_unique<TclpObjectWriter>());
}

} // namespace sy
