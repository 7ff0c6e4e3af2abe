/*
 * Holds named, typed values in a tree of set, sheet, group and parameter, and connects them with
 * option clusters and pages. Each level owns the next through unique_ptr, and each child points
 * back through fOwner: a child destroyed from outside calls Forget on its owner, so code that
 * removes children clears fOwner first. A set offers its parameters to a cluster as entries, reads
 * values back from a group by name, and describes them as editable options. Lists refer to
 * parameters through counted proxies, which can outlive the parameter and then count as dead.
 */
#include "Options/optParameters.h"

#include "Options/optObjects.h"
#include "Options/optTranslation.h"
#include "Utils/utlFormat.h"
#include "Utils/utlTypes.h"

namespace sy
{

// ---------------------------------------------------------------- proxy

ToptParameterProxy::~ToptParameterProxy()
{
    // The parameter keeps a plain pointer to its proxy; without this reset the next GetProxy would
    // hand out a deleted object.
    if (fParameter)
        fParameter->fProxy = nullptr;
}

bool ToptParameterProxy::IsAlive() const noexcept
{
    // False in two cases: the parameter has been destroyed, or it exists but holds no value.
    return fParameter && fParameter->HasValue();
}

// ---------------------------------------------------------------- parameter

ToptParameter::ToptParameter()
{
    // Both constructors register and the destructor unregisters, so a further constructor would
    // have to register too.
    RegisterOptionObject(this);
}

ToptParameter::ToptParameter(std::string name, std::string caption, std::string unitText,
                             std::unique_ptr<TBoxed> value)
    : Name(std::move(name)), Caption(std::move(caption)), UnitText(std::move(unitText)),
      fValue(std::move(value))
{
    RegisterOptionObject(this);
}

ToptParameter::~ToptParameter()
{
    // Still set only when the parameter is deleted while in a group. Forget then drops the group's
    // pointer, which would otherwise delete the parameter a second time.
    if (fOwner)
        fOwner->Forget(this);
    // Lists may still hold the proxy, so it is cut loose and not deleted; IsAlive answers false
    // from here on.
    if (fProxy)
        fProxy->fParameter = nullptr;
    UnregisterOptionObject(this);
}

// Copies the definition and the value but neither owner nor proxy, so the clone belongs to no
// group until it is added.
std::unique_ptr<ToptParameter> ToptParameter::Clone() const
{
    return std::make_unique<ToptParameter>(Name, Caption, UnitText, fValue ? fValue->Clone() : nullptr);
}

// The first matching test decides. No value, or a value of a type not tested here, gives pkNone,
// and such a parameter gets neither an entry nor an option.
int32_t ToptParameter::GetKind() const
{
    if (!fValue)
        return pkNone;
    if (fValue->IsInteger())
        return pkInteger;
    if (fValue->IsDouble())
        return pkDouble;
    if (fValue->IsString())
        return pkString;
    if (fValue->IsBoolean())
        return pkBoolean;
    if (fValue->IsCardinal())
        return pkCardinal;
    if (fValue->IsLogical())
        return pkLogical;
    if (fValue->IsEnumeration())
        return pkEnumeration;
    return pkNone;
}

void ToptParameter::SetValue(std::unique_ptr<TBoxed> value)
{
    // Assigning an equal pointer would delete the object and keep its address, so the second claim
    // is released instead. Two null pointers also end here.
    if (value.get() == fValue.get())
    {
        (void)value.release(); // the same object again
        return;
    }
    fValue = std::move(value);
}

// The value is cloned, so the two parameters stay independent. If the list has no live parameter
// of this name, or its kind differs, the present value stays.
void ToptParameter::TakeValueFrom(const ToptParameterList& list)
{
    ToptParameter* other = list.FindByName(Name);
    if (other && other != this && other->HasValue() && other->GetKind() == GetKind())
        SetValue(other->fValue->Clone());
}

// Cardinals and logicals travel as integer entries and enumerations as strings. ReadValueFrom
// reverses the same mapping, so a change here needs its counterpart there.
std::unique_ptr<ToptEntry> ToptParameter::CreateEntry() const
{
    switch (GetKind())
    {
    case pkInteger:
        return std::make_unique<ToptIntegerEntry>(Name, fValue->AsInteger()->Value());
    case pkCardinal:
        // A cardinal above 2147483647 turns negative in the entry and is restored by the cast in
        // ReadValueFrom: 4294967295 becomes -1 and then 4294967295 again.
        return std::make_unique<ToptIntegerEntry>(Name, static_cast<int32_t>(fValue->AsCardinal()->Value()));
    case pkLogical:
        return std::make_unique<ToptIntegerEntry>(Name, LogicalToInt(fValue->AsLogical()->Value()));
    case pkDouble:
        return std::make_unique<ToptDoubleEntry>(Name, fValue->AsDouble()->Value());
    case pkString:
        return std::make_unique<ToptStringEntry>(Name, fValue->AsString()->Value());
    case pkBoolean:
        return std::make_unique<ToptBooleanEntry>(Name, fValue->AsBoolean()->Value());
    case pkEnumeration:
        return std::make_unique<ToptStringEntry>(Name, fValue->ToString());
    default:
        return nullptr;
    }
}

// Starts from a fresh description, so nothing from an earlier use survives. Group and Sheet are
// left to AddOptions, which knows the position in the tree. On false, entry name, caption and unit
// are filled but no editor has been chosen.
bool ToptParameter::CreateOption(ToptOptionDescription& option) const
{
    option = ToptOptionDescription();
    option.Entry = Name;
    option.Caption = Caption;
    option.Unit = UnitText;
    switch (GetKind())
    {
    case pkInteger:
        // Equal limits: the spin editor takes them as no limit.
        option.Editor = ToptEditorKind::Integer;
        option.Min = 2147483647;
        option.Max = 2147483647;
        return true;
    case pkCardinal:
        option.Editor = ToptEditorKind::Integer;
        option.Min = 0;
        // The largest int32_t, since the value passes through a ToptIntegerEntry.
        option.Max = 2147483647;
        return true;
    case pkDouble:
        option.Editor = ToptEditorKind::Double;
        option.Step = 1.0;
        option.Min = -1e10;
        option.Max = 1e10;
        option.Decimals = 3;
        return true;
    case pkString:
        option.Editor = ToptEditorKind::Text;
        return true;
    case pkBoolean:
        option.Editor = ToptEditorKind::CheckBox;
        return true;
    case pkLogical:
        option.Editor = ToptEditorKind::Logical;
        return true;
    case pkEnumeration:
        option.Editor = ToptEditorKind::Enumeration;
        for (const auto& e : fValue->AsEnumeration()->Entries())
            option.Items.push_back(e.Name);
        return true;
    default:
        return false;
    }
}

// Changes the held value in place. A missing entry leaves it alone, and so does an entry of the
// wrong type: an integer parameter that meets a string entry finds its cast null and skips the
// assignment.
void ToptParameter::ReadValueFrom(const ToptGroup& group)
{
    ToptEntry* entry = group.FindEntry(Name);
    if (!entry)
        return;
    auto* integer = dynamic_cast<ToptIntegerEntry*>(entry);
    auto* dbl = dynamic_cast<ToptDoubleEntry*>(entry);
    auto* str = dynamic_cast<ToptStringEntry*>(entry);
    auto* boolean = dynamic_cast<ToptBooleanEntry*>(entry);
    switch (GetKind())
    {
    case pkInteger:
        if (integer)
            fValue->AsInteger()->SetValue(integer->Value);
        break;
    case pkCardinal:
        if (integer)
            fValue->AsCardinal()->SetValue(static_cast<uint32_t>(integer->Value));
        break;
    case pkLogical:
        if (integer)
            fValue->AsLogical()->SetValue(IntToLogical(integer->Value));
        break;
    case pkDouble:
        if (dbl)
            fValue->AsDouble()->SetValue(dbl->Value);
        break;
    case pkString:
        if (str)
            fValue->AsString()->SetValue(str->Value);
        break;
    case pkEnumeration:
        if (str)
            fValue->FromString(str->Value);
        break;
    case pkBoolean:
        if (boolean)
            fValue->AsBoolean()->SetValue(boolean->Value);
        break;
    default:
        break;
    }
}

// All callers share one proxy. Each call adds a reference that the caller must give back with
// Release, as ToptParameterList::Clear does.
ToptParameterProxy* ToptParameter::GetProxy()
{
    if (!fProxy)
        fProxy = new ToptParameterProxy(this); // counted: freed by the last Release
    fProxy->AddRef();
    return fProxy;
}

// ---------------------------------------------------------------- group

ToptParameterGroup::ToptParameterGroup(std::string name) : Name(std::move(name))
{
    RegisterOptionObject(this);
}

ToptParameterGroup::~ToptParameterGroup()
{
    if (fOwner)
        fOwner->Forget(this);
    // Back pointers go first; otherwise each parameter destroyed by the clear below would call
    // Forget on the list being cleared.
    for (auto& p : fItems)
        p->fOwner = nullptr;
    fItems.clear();
    UnregisterOptionObject(this);
}

void ToptParameterGroup::Forget(ToptParameter* parameter) noexcept
{
    // Called from the parameter's destructor, so the pointer is released and not reset: the object
    // is already on its way out.
    for (auto& p : fItems)
        if (p.get() == parameter)
        {
            (void)p.release();
            // Removes the slot that release left null. The erase invalidates the loop's iterators,
            // hence the immediate return.
            std::erase(fItems, nullptr);
            return;
        }
}

// The parameter must not be null or belong to another group. The returned pointer stays valid when
// the list grows, because only the unique_ptrs move.
ToptParameter* ToptParameterGroup::Add(std::unique_ptr<ToptParameter> parameter)
{
    parameter->fOwner = this;
    fItems.push_back(std::move(parameter));
    return fItems.back().get();
}

std::unique_ptr<ToptParameterGroup> ToptParameterGroup::Clone() const
{
    auto g = std::make_unique<ToptParameterGroup>(Name);
    g->Assign(*this);
    return g;
}

// Replaces name and content but not fOwner, so the group keeps its place in its sheet. The self
// test is needed because Clear would destroy the source.
void ToptParameterGroup::Assign(const ToptParameterGroup& group)
{
    if (&group == this)
        return;
    Name = group.Name;
    Clear();
    for (const auto& p : group.fItems)
        Add(p->Clone());
}

// An index outside 0 to Count() - 1 gives null.
ToptParameter* ToptParameterGroup::Items(int index) const
{
    return index >= 0 && index < Count() ? fItems[static_cast<size_t>(index)].get() : nullptr;
}

void ToptParameterGroup::Clear()
{
    // The list is emptied before any parameter is destroyed; the parameters die with this local,
    // after their back pointers have been cleared.
    std::vector<std::unique_ptr<ToptParameter>> items = std::move(fItems);
    fItems.clear();
    for (auto& p : items)
        p->fOwner = nullptr;
}

void ToptParameterGroup::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    // Held in a local so that the erase removes just an empty slot. The parameter is destroyed on
    // return, with no owner left to call.
    std::unique_ptr<ToptParameter> p = std::move(fItems[static_cast<size_t>(index)]);
    fItems.erase(fItems.begin() + index);
    p->fOwner = nullptr;
}

void ToptParameterGroup::RemoveByName(const std::string& name)
{
    // Runs downwards because Delete shifts the later items. With names A, A, B, removing A deletes
    // index 1 and then 0; counting upwards would skip the second A.
    for (int i = Count() - 1; i >= 0; --i)
        if (fItems[static_cast<size_t>(i)]->Name == name)
            Delete(i);
}

// ---------------------------------------------------------------- sheet

ToptParameterSheet::ToptParameterSheet(std::string name) : Name(std::move(name))
{
    RegisterOptionObject(this);
}

ToptParameterSheet::~ToptParameterSheet()
{
    if (fOwner)
        fOwner->Forget(this);
    // Without this the groups destroyed below would call Forget on this sheet.
    for (auto& g : fItems)
        g->fOwner = nullptr;
    fItems.clear();
    UnregisterOptionObject(this);
}

void ToptParameterSheet::Forget(ToptParameterGroup* group) noexcept
{
    // The same handover as in the group: the dying child is released, its slot erased and the loop
    // left at once.
    for (auto& g : fItems)
        if (g.get() == group)
        {
            (void)g.release();
            std::erase(fItems, nullptr);
            return;
        }
}

void ToptParameterSheet::Clear()
{
    // Groups are destroyed with this local, when the sheet's own list is already empty.
    std::vector<std::unique_ptr<ToptParameterGroup>> items = std::move(fItems);
    fItems.clear();
    for (auto& g : items)
        g->fOwner = nullptr;
}

ToptParameterGroup* ToptParameterSheet::Add(std::unique_ptr<ToptParameterGroup> group)
{
    group->fOwner = this;
    fItems.push_back(std::move(group));
    return fItems.back().get();
}

std::unique_ptr<ToptParameterSheet> ToptParameterSheet::Clone() const
{
    auto s = std::make_unique<ToptParameterSheet>(Name);
    s->Assign(*this);
    return s;
}

// Deep copy: each group is cloned with its parameters, and the sheet stays in the set that owns
// it.
void ToptParameterSheet::Assign(const ToptParameterSheet& sheet)
{
    if (&sheet == this)
        return;
    Name = sheet.Name;
    Clear();
    for (const auto& g : sheet.fItems)
        Add(g->Clone());
}

ToptParameterGroup* ToptParameterSheet::Items(int index) const
{
    return index >= 0 && index < Count() ? fItems[static_cast<size_t>(index)].get() : nullptr;
}

void ToptParameterSheet::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    // Taken out first and detached below, so its destructor does not come back through Forget.
    std::unique_ptr<ToptParameterGroup> g = std::move(fItems[static_cast<size_t>(index)]);
    fItems.erase(fItems.begin() + index);
    g->fOwner = nullptr;
}

// Names need not be unique, as Add does not check them; the first match in list order wins.
ToptParameterGroup* ToptParameterSheet::FindGroup(const std::string& name) const
{
    for (const auto& g : fItems)
        if (g->Name == name)
            return g.get();
    return nullptr;
}

ToptParameterGroup* ToptParameterSheet::GetOrAddGroup(const std::string& name)
{
    if (ToptParameterGroup* g = FindGroup(name))
        return g;
    return Add(std::make_unique<ToptParameterGroup>(name));
}

// Creates the group on demand. Does not look for a parameter of the same name;
// ToptParameterSet::AddParameter removes that beforehand.
ToptParameter* ToptParameterSheet::AddParameter(std::unique_ptr<ToptParameter> parameter,
                                                const std::string& groupName)
{
    return GetOrAddGroup(groupName)->Add(std::move(parameter));
}

void ToptParameterSheet::RemoveParameter(const std::string& name)
{
    for (const auto& g : fItems)
        g->RemoveByName(name);
    // Drops every group that is empty now, including one that was empty before the call.
    // Downwards, as Delete shifts the later indexes.
    for (int i = Count() - 1; i >= 0; --i)
        if (fItems[static_cast<size_t>(i)]->IsEmpty())
            Delete(i);
}

// ---------------------------------------------------------------- set

namespace
{
// Raised by each constructed set, clones included, so that sets get different identifiers for
// their captions.
uint32_t gNextSetNumber = 1;
} // namespace

ToptParameterSet::ToptParameterSet(std::string signature, int32_t major, int32_t minor, std::string caption)
    : fIdentifier("PCL$" + IntToHex(gNextSetNumber++, 8)), fCaption(std::move(caption))
{
    fVersion.Signature = std::move(signature);
    fVersion.Major = major;
    fVersion.Minor = minor;
    // The caption is registered under the identifier, which SetCaption and the destructor use
    // again to replace and remove it.
    RegisterOptionTranslation(fIdentifier, fCaption);
    RegisterOptionObject(this);
}

ToptParameterSet::~ToptParameterSet()
{
    // The map holds plain pointers into the sheets, so it goes before them.
    fLookup.clear();
    for (auto& s : fSheets)
        s->fOwner = nullptr;
    fSheets.clear();
    // Instance is asked for only when a translation object exists, as a set may be destroyed after
    // it.
    if (ToptTranslation::Exists())
        ToptTranslation::Instance().Remove(fIdentifier);
    UnregisterOptionObject(this);
}

void ToptParameterSet::SetCaption(const std::string& caption)
{
    fCaption = caption;
    ToptTranslation::Instance().Replace(fIdentifier, fCaption);
}

// The constructor gives the copy an identifier of its own; Assign then brings over the sheets.
std::unique_ptr<ToptParameterSet> ToptParameterSet::Clone() const
{
    auto s = std::make_unique<ToptParameterSet>(fVersion.Signature, fVersion.Major, fVersion.Minor, fCaption);
    s->Assign(*this);
    return s;
}

// The identifier is not copied, so this set keeps its own translation text, which SetCaption
// updates to the new caption. Assigning a set to itself returns before Clear can destroy the
// source.
void ToptParameterSet::Assign(const ToptParameterSet& set)
{
    if (&set == this)
        return;
    Clear();
    for (const auto& s : set.fSheets)
        AddSheet(s->Clone());
    fVersion = set.fVersion;
    SetCaption(set.fCaption);
}

ToptParameterSheet* ToptParameterSet::Sheets(int index) const
{
    return index >= 0 && index < SheetCount() ? fSheets[static_cast<size_t>(index)].get() : nullptr;
}

void ToptParameterSet::Forget(ToptParameterSheet* sheet) noexcept
{
    // The map may point at parameters of the sheet that is going away.
    fLookup.clear();
    for (auto& s : fSheets)
        if (s.get() == sheet)
        {
            (void)s.release();
            std::erase(fSheets, nullptr);
            return;
        }
}

// Takes ownership of a sheet, which must not be null. Sheets of equal name are not merged here;
// FindSheet would return the first.
ToptParameterSheet* ToptParameterSet::AddSheet(std::unique_ptr<ToptParameterSheet> sheet)
{
    fLookup.clear();
    sheet->fOwner = this;
    fSheets.push_back(std::move(sheet));
    return fSheets.back().get();
}

ToptParameterSheet* ToptParameterSet::FindSheet(const std::string& name) const
{
    for (const auto& s : fSheets)
        if (s->Name == name)
            return s.get();
    return nullptr;
}

// Replaces an empty group name here, while an empty sheet name is passed on and resolved in
// AddParameter. The set owns the returned parameter.
ToptParameter* ToptParameterSet::Define(const std::string& name, const std::string& caption,
                                        std::unique_ptr<TBoxed> value, const std::string& unitText,
                                        const std::string& groupName, const std::string& sheetName)
{
    return AddParameter(std::make_unique<ToptParameter>(name, caption, unitText, std::move(value)),
                        groupName.empty() ? std::string("Allgemein") : groupName, sheetName);
}

// Adds or redefines a parameter, which must not be null; its name is unique in the set afterwards.
// Redefining an integer that holds 5 with a new integer default of 7 gives the new caption, unit
// and position but keeps 5. If either side has no value, or the classes differ, the new parameter
// stays as passed.
ToptParameter* ToptParameterSet::AddParameter(std::unique_ptr<ToptParameter> parameter,
                                              const std::string& groupName, const std::string& sheetName)
{
    if (parameter->HasValue())
    {
        // A new definition keeps the value already held when it is of the same kind.
        ToptParameter* old = FindParameter(parameter->Name);
        if (old && old->HasValue() && &old->Value()->ClassType() == &parameter->Value()->ClassType())
            parameter->Value()->Assign(*old->Value());
    }
    // Must follow the value transfer above, since it destroys the old parameter. It also comes
    // before the sheet lookup, because it can delete a sheet that becomes empty.
    RemoveParameter(parameter->Name);
    std::string sheetText = sheetName.empty() ? DefaultSheetName : sheetName;
    ToptParameterSheet* sheet = FindSheet(sheetText);
    if (!sheet)
        sheet = AddSheet(std::make_unique<ToptParameterSheet>(sheetText));
    return sheet->AddParameter(std::move(parameter), groupName);
}

// Removes every parameter of that name, then the sheets left empty. The map is cleared first
// because its pointers may lead to what is deleted.
void ToptParameterSet::RemoveParameter(const std::string& name)
{
    fLookup.clear();
    for (const auto& s : fSheets)
        s->RemoveParameter(name);
    // Counts an unsigned index down safely past zero: with three sheets it visits 2, 1, 0 and
    // stops.
    for (size_t i = fSheets.size(); i-- > 0;)
        if (fSheets[i]->IsEmpty())
        {
            std::unique_ptr<ToptParameterSheet> s = std::move(fSheets[i]);
            fSheets.erase(fSheets.begin() + static_cast<std::ptrdiff_t>(i));
            // Detached before it is destroyed at the end of this block, so it does not call Forget
            // while the loop runs.
            s->fOwner = nullptr;
        }
}

void ToptParameterSet::Clear()
{
    fLookup.clear();
    // Empties the set's list before any sheet is destroyed, as the group and sheet versions do.
    std::vector<std::unique_ptr<ToptParameterSheet>> sheets = std::move(fSheets);
    fSheets.clear();
    for (auto& s : sheets)
        s->fOwner = nullptr;
}

// Visits in order of sheet, group and parameter. The action may change the parameters although the
// method is const, but it must not add or remove sheets of this set, which would break the range
// loop.
void ToptParameterSet::ForEachParameter(
    const std::function<void(ToptParameter&, ToptParameterGroup&, ToptParameterSheet&)>& action) const
{
    for (const auto& s : fSheets)
        for (int g = 0; g < s->Count(); ++g)
        {
            ToptParameterGroup* group = s->Items(g);
            for (int p = 0; p < group->Count(); ++p)
                action(*group->Items(p), *group, *s);
        }
}

// Looks in the map first and then through the tree, returning the first match in tree order even
// if it has no value. AddSheet, Forget, RemoveParameter and Clear empty the map because it holds
// plain pointers.
ToptParameter* ToptParameterSet::FindParameter(const std::string& name)
{
    auto it = fLookup.find(name);
    if (it != fLookup.end() && it->second->HasValue())
        return it->second;
    for (const auto& s : fSheets)
        for (int g = 0; g < s->Count(); ++g)
        {
            ToptParameterGroup* group = s->Items(g);
            for (int p = 0; p < group->Count(); ++p)
                if (group->Items(p)->Name == name)
                {
                    ToptParameter* found = group->Items(p);
                    // A parameter without a value is found anew each time; the map test above
                    // would not accept it anyway.
                    if (found->HasValue())
                        fLookup[name] = found;
                    return found;
                }
        }
    return nullptr;
}

// Null means either that no such parameter exists or that it has no value. The value stays owned
// by the parameter.
TBoxed* ToptParameterSet::GetValue(const std::string& name)
{
    ToptParameter* p = FindParameter(name);
    return p ? p->Value() : nullptr;
}

// Gives the stored number times the factor: 2.5 with factor 1000 yields 2500. Other kinds are not
// converted, so an integer parameter returns false and leaves the output untouched.
bool ToptParameterSet::GetDouble(const std::string& name, double& value, double factor)
{
    ToptParameter* p = FindParameter(name);
    if (!p || p->GetKind() != pkDouble)
        return false;
    value = p->Value()->AsDouble()->Value() * factor;
    return true;
}

// As with GetDouble, the output changes only on success, and an integer or logical parameter does
// not count as a boolean.
bool ToptParameterSet::GetBoolean(const std::string& name, bool& value)
{
    ToptParameter* p = FindParameter(name);
    if (!p || p->GetKind() != pkBoolean)
        return false;
    value = p->Value()->AsBoolean()->Value();
    return true;
}

// True when no parameter holds a value, so a set with sheets and parameters can still be empty in
// this sense.
bool ToptParameterSet::IsEmpty() const
{
    bool empty = true;
    ForEachParameter([&empty](ToptParameter& p, ToptParameterGroup&, ToptParameterSheet&)
                     { empty = empty && !p.HasValue(); });
    return empty;
}

// The list refers to the parameters through proxies and copies no values, so later changes show
// through it.
std::unique_ptr<ToptParameterList> ToptParameterSet::BuildParameterList() const
{
    auto list = std::make_unique<ToptParameterList>();
    ForEachParameter([&list](ToptParameter& p, ToptParameterGroup&, ToptParameterSheet&) { list->Add(p); });
    return list;
}

// Matches by name across sheets and groups, so a parameter that sits elsewhere in the source still
// supplies its value. Parameters are neither added nor removed.
void ToptParameterSet::TakeValuesFrom(const ToptParameterSet& set)
{
    auto list = set.BuildParameterList();
    ForEachParameter([&list](ToptParameter& p, ToptParameterGroup&, ToptParameterSheet&)
                     { p.TakeValueFrom(*list); });
}

void ToptParameterSet::ReadValuesFrom(const ToptGroup& group)
{
    ForEachParameter([&group](ToptParameter& p, ToptParameterGroup&, ToptParameterSheet&)
                     { p.ReadValueFrom(group); });
}

// Entries are keyed by parameter name alone; sheet and group play no part. ReadValuesFrom finds
// them again by that name.
void ToptParameterSet::DefineEntries(ToptCluster& cluster)
{
    ForEachParameter(
        [&cluster](ToptParameter& p, ToptParameterGroup&, ToptParameterSheet&)
        {
            if (auto entry = p.CreateEntry())
                cluster.AddEntry(std::move(entry), nullptr);
        });
}

// Appends one option for each parameter that has an editor, in tree order, and adds the group and
// sheet names that CreateOption cannot know.
void ToptParameterSet::AddOptions(ToptPageDescription& page)
{
    ForEachParameter(
        [&page](ToptParameter& p, ToptParameterGroup& group, ToptParameterSheet& sheet)
        {
            ToptOptionDescription option;
            if (!p.CreateOption(option))
                return;
            option.Group = group.Name;
            option.Sheet = sheet.Name;
            page.Options.push_back(std::move(option));
        });
}

// Leaves this set unchanged and uses up the other, which is destroyed on return. A null argument
// gives a plain clone.
std::unique_ptr<ToptParameterSet> ToptParameterSet::MergedWith(std::unique_ptr<ToptParameterSet> other) const
{
    auto result = Clone();
    if (!other)
        return result;
    // AddParameter decides conflicts: with an integer 5 here and 7 in the other set under one
    // name, the result takes caption, unit and position from the other but keeps 5.
    other->ForEachParameter([&result](ToptParameter& p, ToptParameterGroup& group, ToptParameterSheet& sheet)
                            { result->AddParameter(p.Clone(), group.Name, sheet.Name); });
    return result;
}

// ---------------------------------------------------------------- lists

void ToptParameterList::Add(ToptParameter& parameter)
{
    // GetProxy has already counted this reference, so no further AddRef is needed; Clear gives it
    // back. The same parameter added twice holds two references.
    ToptParameterProxy* proxy = parameter.GetProxy();
    fProxies.push_back(proxy);
}

void ToptParameterList::Clear()
{
    // One Release for each stored entry, matching the one reference taken in Add.
    for (auto* p : fProxies)
        p->Release();
    fProxies.clear();
}

ToptParameter* ToptParameterList::GetParameter(int index) const
{
    return index >= 0 && index < Count() ? fProxies[static_cast<size_t>(index)]->Parameter() : nullptr;
}

ToptParameter* ToptParameterList::FindByName(const std::string& name) const
{
    // The first parameter of that name in list order that is alive.
    for (auto* proxy : fProxies)
        if (proxy->IsAlive() && proxy->Parameter()->Name == name)
            return proxy->Parameter();
    return nullptr;
}

ToptParameterSet* ToptParameterSetList::Add(std::unique_ptr<ToptParameterSet> set)
{
    fItems.push_back(std::move(set));
    return fItems.back().get();
}

// Clones into a local list first, so the old sets stay in place until all copies exist.
void ToptParameterSetList::Assign(const ToptParameterSetList& list)
{
    if (&list == this)
        return;
    std::vector<std::unique_ptr<ToptParameterSet>> items;
    for (const auto& s : list.fItems)
        items.push_back(s->Clone());
    fItems = std::move(items);
}

ToptParameterSet* ToptParameterSetList::Items(int index) const
{
    return index >= 0 && index < Count() ? fItems[static_cast<size_t>(index)].get() : nullptr;
}

// ---------------------------------------------------------------- cluster

ToptParameterCluster::ToptParameterCluster(std::string path, ToptParameterSet* set)
    : ToptCluster(std::move(path), false, nullptr), fSet(set)
{
}

void ToptParameterCluster::DefineEntries()
{
    // A cluster may be built without a set; it then defines no entries, reads no values and yields
    // a page without options.
    if (fSet)
        fSet->DefineEntries(*this);
}

void ToptParameterCluster::Reload(bool notify)
{
    // The base class goes first, so that the parameters are filled from the working group as it
    // stands after the reload.
    ToptCluster::Reload(notify);
    if (fSet)
        fSet->ReadValuesFrom(WorkingGroup());
}

void ToptParameterCluster::BuildPages(ToptPageDescriptions& pages)
{
    ToptPageDescription page;
    page.ClusterPath = fPath;
    page.Deletable = false;
    // The page is added in either case, with or without options from a set.
    if (fSet)
        fSet->AddOptions(page);
    pages.push_back(std::move(page));
}

} // namespace sy
