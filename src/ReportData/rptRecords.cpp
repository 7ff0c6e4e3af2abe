#include "ReportData/rptRecords.h"

namespace sy
{

namespace
{
char Lower(char c) noexcept
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

bool SameTextAscii(const std::string& a, const std::string& b) noexcept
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

TrptField* TrptFieldList::Add(std::unique_ptr<TrptField> field)
{
    fItems.push_back(std::move(field));
    return fItems.back().get();
}

TrptField* TrptFieldList::Find(const std::string& name) const
{
    const int i = IndexOf(name);
    return i < 0 ? nullptr : fItems[static_cast<size_t>(i)].get();
}

int TrptFieldList::IndexOf(const std::string& name) const
{
    for (size_t i = 0; i < fItems.size(); ++i)
        if (SameTextAscii(fItems[i]->Name, name))
            return static_cast<int>(i);
    return -1;
}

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

bool TrptFieldNames::Contains(const std::string& name) const
{
    for (const auto& n : fNames)
        if (SameTextAscii(n, name))
            return true;
    return false;
}

void TrptCustomAttributeProvider::AddValue(const std::string& name, const TrptValue& value,
                                           TrptTableRecord& record, const TrptFieldNames& requested) const
{
    if (!requested.Contains(name))
        return;
    record.Fields().Add(fSchema.Fields().Find(name), value);
}

} // namespace sy
