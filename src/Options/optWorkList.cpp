/*
 * Holds editable workgroups for a cluster node and routes typed reads and writes to the selected
 * one. Load fetches the named groups, a selection directs the getters and setters, and Commit
 * passes the call on to the default and all named workgroups. The selection is a plain pointer
 * into the owned workgroups, so whatever replaces them must also reset it.
 */
#include "Options/optWorkList.h"

namespace sy
{

namespace
{
// Compares the class itself, so an entry of a derived class is refused too. A match is what makes
// the static_cast in the getters valid.
bool IsWorkEntryExactly(const ToptEntry* entry, const TClassInfo& cls)
{
    return entry && &entry->ClassType() == &cls;
}
} // namespace

ToptWorkList::ToptWorkList(ToptCluster& cluster)
    : fCluster(cluster), fDefault(cluster.Node()->CreateDefaultWorkgroup()), fSelected(fDefault.get())
{
}

// Drops the named workgroups and fetches a new default one, which becomes the selection. Pointers
// handed out earlier are invalid afterwards.
void ToptWorkList::Reset()
{
    // Cleared first, because the workgroup it points to is destroyed in the next steps.
    fSelected = nullptr;
    fNamed.clear();
    fDefault = fCluster.Node()->CreateDefaultWorkgroup();
    fSelected = fDefault.get();
}

void ToptWorkList::Load()
{
    Reset();
    auto it = fCluster.Node()->CreateGroupIterator();
    for (it->First(); !it->IsDone(); it->Next())
        fNamed.push_back(it->CreateWorkgroup());
}

void ToptWorkList::Commit()
{
    fDefault->Commit();
    for (const auto& w : fNamed)
        w->Commit();
}

ToptWorkgroup* ToptWorkList::GetWorkgroup(int index) const
{
    return index >= 0 && index < GetCount() ? fNamed[static_cast<size_t>(index)].get() : nullptr;
}

ToptWorkgroup* ToptWorkList::FindWorkgroup(const std::string& name) const
{
    for (const auto& w : fNamed)
        if (w->Name() == name)
            return w.get();
    return nullptr;
}

// Returns the existing workgroup for a known name. A new one is created and sorted in, but not
// selected.
ToptWorkgroup* ToptWorkList::AddWorkgroup(const std::string& name)
{
    if (ToptWorkgroup* w = FindWorkgroup(name))
        return w;
    fNamed.push_back(fCluster.Node()->CreateWorkgroup(name));
    // Keep the list in ascending name order.
    for (size_t i = fNamed.size() - 1; i > 0 && fNamed[i]->Name() < fNamed[i - 1]->Name(); --i)
        std::swap(fNamed[i], fNamed[i - 1]);
    return FindWorkgroup(name);
}

// An unknown name falls back to the default workgroup and returns false.
bool ToptWorkList::TrySelect(const std::string& name)
{
    ToptWorkgroup* w = FindWorkgroup(name);
    fSelected = w ? w : fDefault.get();
    return w != nullptr;
}

// A missing entry or one of another type reads as false; the other getters give 0, 0.0 or an empty
// text in that case.
bool ToptWorkList::GetBoolean(const std::string& name) const
{
    ToptEntry* e = FindEntry(name);
    return IsWorkEntryExactly(e, ToptBooleanEntry::StaticClass()) && static_cast<ToptBooleanEntry*>(e)->Value;
}

int32_t ToptWorkList::GetInteger(const std::string& name) const
{
    ToptEntry* e = FindEntry(name);
    return IsWorkEntryExactly(e, ToptIntegerEntry::StaticClass()) ? static_cast<ToptIntegerEntry*>(e)->Value
                                                                  : 0;
}

double ToptWorkList::GetDouble(const std::string& name) const
{
    ToptEntry* e = FindEntry(name);
    return IsWorkEntryExactly(e, ToptDoubleEntry::StaticClass()) ? static_cast<ToptDoubleEntry*>(e)->Value
                                                                 : 0.0;
}

void ToptWorkList::GetString(const std::string& name, std::string& text) const
{
    ToptEntry* e = FindEntry(name);
    text = IsWorkEntryExactly(e, ToptStringEntry::StaticClass()) ? static_cast<ToptStringEntry*>(e)->Value
                                                                 : std::string();
}

// Like the other setters, hands a new entry to the selected workgroup and marks that workgroup as
// modified.
void ToptWorkList::SetBoolean(const std::string& name, bool value)
{
    fSelected->AddEntry(std::make_unique<ToptBooleanEntry>(name, value));
    fSelected->SetModified(true);
}

void ToptWorkList::SetDouble(const std::string& name, double value)
{
    fSelected->AddEntry(std::make_unique<ToptDoubleEntry>(name, value));
    fSelected->SetModified(true);
}

void ToptWorkList::SetString(const std::string& name, const std::string& text)
{
    fSelected->AddEntry(std::make_unique<ToptStringEntry>(name, text));
    fSelected->SetModified(true);
}

} // namespace sy
