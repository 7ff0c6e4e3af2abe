/*
 * Copies model objects and, on request, keeps only the copies that no longer refer to anything
 * their sources refer to. Associations pair each source in the copied trees with its copy. The
 * object's persistent writers are run twice through a writer that produces no output, first over
 * the sources and then over the copies, and the ids they report fill the two reference sets of
 * each association. Both passes share one id-to-association map, which is filled only while a pass
 * runs. Comparing the two sets then decides which copies, or parts of them, are deleted.
 */
#include "Clipboard/clpCloners.h"

#include "Persistence/spFilers.h"
#include "Root/wObjects.h"

#include <utility>
#include <vector>

namespace sy
{

namespace
{
// As large as the relocation table of a whole plan file.
constexpr int kRelocationBuckets = 0x4000;

TspId IdOf(const TObject* object)
{
    return TspRefManager::Instance().GetId(object);
}

// Copies made but refused by nobody: freed when the clone step fails.
void FreeCopies(TwReferenceList& copies)
{
    // Entries can be null, and a copy that has a holder is left alone; only unheld copies are
    // freed here.
    for (int i = 0; i < copies.GetCount(); ++i)
        if (TwObject* copy = copies.GetObject(i))
            if (!copy->Holder())
                TManagedObject::SafeFree(copy);
    copies.Clear();
}
} // namespace

// --- TclpAssociation ---------------------------------------------------------------------

TclpAssociation::TclpAssociation(TwObject* source) : fSource(TwObject::GetReferenceOrNil(source)) {}

TclpAssociation::~TclpAssociation()
{
    // Only the two references are given up; the source and the copy themselves live on.
    ReleaseObjectReference(fSource);
    ReleaseObjectReference(fClone);
}

TwObject* TclpAssociation::GetSource() const
{
    return ReferencedObject(fSource);
}

TwObject* TclpAssociation::GetClone() const
{
    return ReferencedObject(fClone);
}

bool TclpAssociation::BindClone(const TspRelocationTable& table)
{
    TwObject* source = GetSource();
    if (!source)
        return false;
    // Goes from the source's id through the table to the copy's id, and from there to the object.
    // False means there is no live model object at the end of that chain, and any earlier binding
    // stays as it was.
    auto* copy = dynamic_cast<TwObject*>(TspRefManager::Instance().Lookup(table.GetNewId(IdOf(source))));
    if (!copy)
        return false;
    ReleaseObjectReference(fClone);
    fClone = copy->GetReference();
    return true;
}

bool TclpAssociation::IsSelfContained() const
{
    if (!GetClone())
        return false;
    // An id found in both sets is a reference that was not moved to a copy. Say the source refers
    // to 11 and 50 and only 11 was copied, as 111: the copy has {111, 50}, shares 50 with its
    // source and fails. With {111} alone, or with no references, it passes.
    for (TspId id : CloneRefs)
        if (SourceRefs.count(id))
            return false;
    return true;
}

// --- TclpAssociationList -------------------------------------------------------------------

bool TclpAssociationList::ContainsSource(const TwObject* object) const
{
    const auto it = fBySource.find(IdOf(object));
    // A matching id is not enough: the association's source must still be alive and be this very
    // object.
    return it != fBySource.end() && it->second->GetSource() == object;
}

void TclpAssociationList::AddTree(TwObject* object)
{
    AddTreeAt(object, 0);
}

void TclpAssociationList::AddTreeAt(TwObject* object, int depth)
{
    // An object met before ends the walk there, so picking both a parent and its child gives one
    // association each. Objects at depth kwMaxTreeDepth are still taken, deeper ones are not.
    if (!object || ContainsSource(object) || depth > kwMaxTreeDepth)
        return;
    fItems.push_back(std::make_unique<TclpAssociation>(object));
    fBySource[IdOf(object)] = fItems.back().get();
    if (TwObjectList* children = object->ChildrenIfAny())
        for (TwObject* child : std::vector<TwObject*>(children->Items()))
            AddTreeAt(child, depth + 1);
}

TclpAssociation* TclpAssociationList::Items(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return fItems[static_cast<size_t>(index)].get();
}

void TclpAssociationList::BindClones(const TspRelocationTable& table)
{
    std::vector<std::unique_ptr<TclpAssociation>> kept;
    for (auto& a : fItems)
        if (a->BindClone(table))
            kept.push_back(std::move(a));
    // This destroys the associations without a copy, so both maps, which hold plain pointers, must
    // be rebuilt. The kept associations do not move in memory.
    fItems = std::move(kept);
    fBySource.clear();
    fByClone.clear();
    for (auto& a : fItems)
    {
        if (TwObject* source = a->GetSource())
            fBySource[IdOf(source)] = a.get();
        fByClone.emplace(a->GetClone(), a.get());
    }
}

TclpAssociation* TclpAssociationList::FindByClone(const TwObject* object) const
{
    if (!object)
        return nullptr;
    const auto it = fByClone.find(object);
    // The key is a bare address and may outlive its copy; the comparison with the weak reference
    // rejects such an entry.
    return it != fByClone.end() && it->second->GetClone() == object ? it->second : nullptr;
}

void TclpAssociationList::Clear()
{
    fItems.clear();
    fBySource.clear();
    fByClone.clear();
}

// --- the reference writer ----------------------------------------------------------------

void TclpRefWriter::WriteClassBlock(const std::string&, TspId id, int32_t, int32_t, int32_t)
{
    fCurrentId = id;
    // Looked up once per class block, so that each reference in it needs no search. It is null for
    // an object outside the pass, whose references are then ignored.
    fCurrentEntry = fCloner.PassEntry(id);
}

TspBlockWriter* TclpRefWriter::Finish()
{
    fCurrentId = 0;
    fCurrentEntry = nullptr;
    return this;
}

TwObject* TclpRefWriter::CurrentObject() const noexcept
{
    return fCurrentId ? dynamic_cast<TwObject*>(TspRefManager::Instance().Lookup(fCurrentId)) : nullptr;
}

void TclpRefWriter::WriteReference(uint32_t, uint32_t, TspId id)
{
    // the id is known already: no look-up of the referenced object's, and a
    // reference to the object itself is none
    if (fCurrentEntry && id != 0 && id != fCurrentId)
        fCloner.AddPassReference(*fCurrentEntry, id);
}

TclpRefFiler::TclpRefFiler(TclpCloner& cloner, TspFilerHierarchy* hierarchy)
    : TspWriter(hierarchy), fCloner(cloner)
{
}

std::unique_ptr<TspBlockWriter> TclpRefFiler::CreateBlockWriter()
{
    return std::make_unique<TclpRefWriter>(fCloner);
}

// --- TclpCloner --------------------------------------------------------------------------

TclpCloner::TclpCloner(TspFilerHierarchy* hierarchy)
    : fHierarchy(hierarchy ? hierarchy : &TspFilerHierarchy::Instance())
{
}

void TclpCloner::AddReference(TwObject* object, TwObject* referenced)
{
    if (referenced)
        AddReferenceId(object, IdOf(referenced));
}

void TclpCloner::AddReferenceId(TwObject* object, TspId id)
{
    if (!object || id == 0)
        return;
    // Takes effect only during a pass, because the map is empty otherwise. The kind of the
    // referenced object is not checked here, unlike in AddPassReference.
    if (TclpAssociation* entry = PassEntry(IdOf(object)))
        (fSourcePass ? entry->SourceRefs : entry->CloneRefs).insert(id);
}

TclpAssociation* TclpCloner::PassEntry(TspId id) const
{
    const auto it = fPass.find(id);
    return it != fPass.end() ? it->second : nullptr;
}

void TclpCloner::AddPassReference(TclpAssociation& entry, TspId id)
{
    // the own class descriptor answers "model object?" in a few steps where
    // a dynamic_cast searches the whole multiple-inheritance graph
    const TObject* referenced = TspRefManager::Instance().Lookup(id);
    if (referenced && referenced->InheritsFrom(TwObject::StaticClass()))
        (fSourcePass ? entry.SourceRefs : entry.CloneRefs).insert(id);
}

bool TclpCloner::IsValid(const TwObject* copy) const
{
    // Null and unknown objects are not valid. Clone empties the associations before it returns a
    // self-contained result, so the answer is of use only while it is working.
    const TclpAssociation* a = fAssociations.FindByClone(copy);
    return a && a->IsSelfContained();
}

bool TclpCloner::IsWhollyValid(const TwObject* copy) const
{
    // depth first with a stack of (object, depth): a tree deeper than any
    // plan's counts as not valid, and the caller then takes the careful road
    std::vector<std::pair<const TwObject*, int>> pending{{copy, 0}};
    while (!pending.empty())
    {
        const auto [object, depth] = pending.back();
        pending.pop_back();
        if (!IsValid(object) || depth > kwMaxTreeDepth)
            return false;
        if (const TwObjectList* children = object->ChildrenIfAny())
            for (const TwObject* child : children->Items())
                pending.emplace_back(child, depth + 1);
    }
    return true;
}

void TclpCloner::ReferencePass(bool sources)
{
    // The objects are collected and the map filled before anything is written, so every entry can
    // be found from the first class block on.
    fPass.clear();
    fSourcePass = sources;
    std::vector<TwObject*> objects;
    for (int i = 0; i < fAssociations.Count(); ++i)
    {
        TclpAssociation* a = fAssociations.Items(i);
        TwObject* o = sources ? a->GetSource() : a->GetClone();
        if (o)
        {
            fPass[IdOf(o)] = a;
            objects.push_back(o);
        }
    }
    // Empties the map on every way out, also when a writer throws, so that no later call reaches
    // associations through it.
    struct TPassEnd
    {
        TclpCloner& Cloner;
        ~TPassEnd() { Cloner.fPass.clear(); }
    } passEnd{*this};
    TclpRefFiler filer(*this, fHierarchy);
    for (TwObject* o : objects)
        filer.WriteObject(o);
}

std::unique_ptr<TwReferenceList> TclpCloner::Clone(const TwReferenceList& objects, bool selfContained)
{
    TspRelocationTable table(kRelocationBuckets);
    if (!selfContained)
    {
        // Without the self-contained check no associations are built, and the copies go back just
        // as CloneAll made them.
        table.SetStrict(false);
        return objects.CloneAll(&table);
    }

    fAssociations.Clear();
    for (int i = 0; i < objects.GetCount(); ++i)
        fAssociations.AddTree(objects.GetObject(i));
    ReferencePass(true);

    table.SetStrict(true);
    std::unique_ptr<TwReferenceList> copies = objects.CloneAll(&table);
    auto result = std::make_unique<TwReferenceList>();
    try
    {
        // Must follow CloneAll, which is handed the table, and precede the second pass, which
        // finds its objects through the bound copies.
        fAssociations.BindClones(table);
        ReferencePass(false);
    }
    catch (...)
    {
        FreeCopies(*copies);
        throw;
    }

    for (int i = 0; i < copies->GetCount(); ++i)
    {
        // a copy may have died with an earlier one of the list (its ancestor)
        TwObject* copy = copies->GetObject(i);
        if (!copy)
            continue;
        if (!IsValid(copy))
        {
            // An invalid root goes as a whole, without a look at its parts.
            copy->Delete();
            continue;
        }
        // mostly every part is self-contained: told by a walk that changes
        // nothing, before the list of weak references that deleting needs
        if (IsWhollyValid(copy))
        {
            result->Add(copy);
            continue;
        }
        std::unique_ptr<TwReferenceList> parts = copy->CollectObjects(1);
        for (int j = 0; j < parts->GetCount(); ++j)
        {
            // parts below a deleted part are gone with it
            TwObject* part = parts->GetObject(j);
            if (part && part != copy && !IsValid(part))
                part->Delete();
        }
        // Asks the weak list again, since deleting parts may have taken the copy along; only a
        // copy still alive is returned.
        if (copies->GetObject(i) == copy)
            result->Add(copy);
    }
    fAssociations.Clear();
    return result;
}

} // namespace sy
