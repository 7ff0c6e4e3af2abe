/*
 * Builds records of the requested attributes and answers the name look-ups behind them. AddValue
 * asks LookUpAdded whether a name is requested and which schema field it has; the answer is
 * remembered by position, so later objects that add the same names in the same order skip the
 * search. The serial of TrptFieldNames tells when remembered answers no longer apply. Records
 * point to schema fields without owning them, so the schema must outlive its records.
 */
#include "ReportData/rptRecords.h"

#include <algorithm>

namespace sy
{

namespace
{
// Independent of the locale; bytes outside A to Z pass unchanged.
char Lower(char c) noexcept
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

bool SameTextAscii(std::string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

std::string UpperAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The returned pointer stays valid while the list grows, since each field has its own heap block;
// Delete and Clear end it.
TrptField* TrptFieldList::Add(std::unique_ptr<TrptField> field)
{
    fItems.push_back(std::move(field));
    return fItems.back().get();
}

TrptField* TrptFieldList::Find(std::string_view name) const
{
    const int i = IndexOf(name);
    return i < 0 ? nullptr : fItems[static_cast<size_t>(i)].get();
}

int TrptFieldList::IndexOf(std::string_view name) const
{
    for (size_t i = 0; i < fItems.size(); ++i)
        if (SameTextAscii(fItems[i]->Name, name))
            return static_cast<int>(i);
    return -1;
}

// Destroys the field, so no record may still be using a pointer to it.
void TrptFieldList::Delete(int index)
{
    (void)Items(index); // bounds check
    fItems.erase(fItems.begin() + index);
}

void TrptFieldList::Clear()
{
    while (!fItems.empty())
        fItems.pop_back();
}

void TrptTableSchema::AddFields(const TrptTableSchema& other)
{
    // The count is taken before the loop, so appending a schema to itself doubles it and ends.
    const int n = other.fFields.Count();
    for (int i = 0; i < n; ++i)
        fFields.Add(other.fFields.Items(i).Clone());
}

void TrptTableRecord::AddFields(const TrptTableRecord& other)
{
    const int n = other.fFields.Count();
    fFields.Reserve(fFields.Count() + n);
    for (int i = 0; i < n; ++i)
        fFields.Add(other.fFields.Items(i).Field, other.fFields.Items(i).Value);
}

// The other record keeps its field count and schema pointers; its values are left moved from.
void TrptTableRecord::TakeFields(TrptTableRecord&& other)
{
    const int n = other.fFields.Count();
    fFields.Reserve(fFields.Count() + n);
    for (int i = 0; i < n; ++i)
    {
        TrptRecordField& f = other.fFields.Items(i);
        fFields.Add(f.Field, std::move(f.Value));
    }
}

bool TrptFieldNames::Contains(std::string_view name) const
{
    if (fNames.size() < 8)
    {
        for (const auto& n : fNames)
            if (SameTextAscii(n, name))
                return true;
        return false;
    }
    // Add empties fFolded, so a different size means it must be rebuilt. This const call writes a
    // member, so threads must not share a list without a lock.
    if (fFolded.size() != fNames.size())
    {
        fFolded.clear();
        for (const auto& n : fNames)
        {
            std::string folded = n;
            for (char& c : folded)
                c = Lower(c);
            fFolded.push_back(std::move(folded));
        }
        std::sort(fFolded.begin(), fFolded.end());
    }
    // the name folded without a heap block for the usual short names
    char buffer[64];
    std::string longName;
    std::string_view folded;
    if (name.size() <= sizeof buffer)
    {
        for (size_t i = 0; i < name.size(); ++i)
            buffer[i] = Lower(name[i]);
        folded = std::string_view(buffer, name.size());
    }
    else
    {
        longName.assign(name);
        for (char& c : longName)
            c = Lower(c);
        folded = longName;
    }
    // Works only because name is folded like the entries and compared in the same byte order the
    // sort used.
    return std::binary_search(fFolded.begin(), fFolded.end(), folded,
                              [](std::string_view a, std::string_view b) { return a < b; });
}

// The first serial is 1, so the 0 a provider starts with matches no list.
uint64_t TrptFieldNames::NextSerial() noexcept
{
    static uint64_t serial = 0;
    return ++serial;
}

// For names A, B, C the first object fills places 0 to 2 and leaves fAddedNext at 3. The next
// object's A matches the front and sets it to 1, then B and C match in turn. Names are compared
// with exact case here. The returned reference holds only until the next call, which may overwrite
// or move the entry.
const TrptCustomAttributeProvider::TAddedName&
TrptCustomAttributeProvider::LookUpAdded(std::string_view name, const TrptFieldNames& requested) const
{
    if (requested.Serial() != fAddedSerial)
    {
        fAdded.clear();
        fAddedNext = 0;
        fAddedSerial = requested.Serial();
    }
    // the next name of the last object's sequence, else its first (a new
    // object begins), else searched and remembered at this place
    if (fAddedNext < fAdded.size() && fAdded[fAddedNext].Name == name)
        return fAdded[fAddedNext++];
    if (!fAdded.empty() && fAdded.front().Name == name)
    {
        fAddedNext = 1;
        return fAdded.front();
    }
    TAddedName found{std::string(name), requested.Contains(name), nullptr};
    if (found.Requested)
        found.Field = fSchema.Fields().Find(name);
    // a provider whose names never repeat keeps a bounded table
    constexpr size_t kMaxNames = 1024;
    // Starting over at 0 overwrites old entries, which costs a new search but gives no wrong
    // answer, as a name is compared before its entry is used.
    if (fAddedNext >= kMaxNames)
        fAddedNext = 0;
    // fAddedNext never exceeds the size, so push_back puts the entry exactly at that place.
    if (fAddedNext < fAdded.size())
        fAdded[fAddedNext] = std::move(found);
    else
        fAdded.push_back(std::move(found));
    return fAdded[fAddedNext++];
}

void TrptCustomAttributeProvider::AddValue(std::string_view name, const TrptValue& value,
                                           TrptTableRecord& record, const TrptFieldNames& requested) const
{
    const TAddedName& added = LookUpAdded(name, requested);
    if (added.Requested)
        record.Fields().Add(added.Field, value);
}

} // namespace sy
