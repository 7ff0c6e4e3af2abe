#include "Material/matPresentation.h"

#include "Material/matDatabase.h"
#include "Options/optEntries.h"
#include "Utils/utlFormat.h"

namespace sy
{

namespace
{
constexpr const char* kEmpty = "(leer)";
constexpr const char* kAutomatic = "(automatisch)";
constexpr const char* kSeparator = " - ";
} // namespace

std::string MaterialValueText(const std::string& value, const TMaterialDatabase* database)
{
    if (value.empty())
        return kEmpty;
    if (value == kAutomatic)
        return value;
    if (TMaterial* m = database ? database->FindMaterial(value) : nullptr)
        return Format("%s - %s", {m->MaterialID, m->Descript});
    return Format("%s%s(unbekannt)", {value, std::string(kSeparator)});
}

std::string MaterialStoredValue(const std::string& text)
{
    if (text == kEmpty)
        return {};
    const size_t p = text.find(kSeparator);
    // a text without the separator ("(automatisch)", a typed identifier) is
    // kept whole instead of being stored as no material
    return p == std::string::npos ? text : text.substr(0, p);
}

void TMaterialOption::FillItems(std::vector<std::string>& items) const
{
    items.clear();
    TMaterialDatabase* db = TMaterialDB::GetCurrentDatabase();
    if (!db)
        return;
    for (int i = 0; i < db->Systems().Count(); ++i)
        if (TMaterialSystem* s = db->Systems().GetSystem(i))
            items.push_back(s->Name);
}

std::string TMaterialOption::GetValue() const
{
    if (!fGroup)
        return {};
    auto* e = dynamic_cast<ToptStringEntry*>(fGroup->FindEntry(EntryName));
    return e ? e->Value : std::string();
}

void TMaterialOption::SetValue(const std::string& text)
{
    if (fGroup)
        fGroup->AddEntry(std::make_unique<ToptStringEntry>(EntryName, text));
}

int TMaterialOption::Bind(const std::vector<std::string>& items)
{
    if (items.empty())
        return -1;
    const std::string value = GetValue();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == value)
            return static_cast<int>(i);
    SetValue(items.front());
    return 0;
}

} // namespace sy
