/*
 * Converts stored material identifiers to shown texts and back, and holds the value logic of the
 * option that picks a material system by name. Both conversions depend on the same separator and
 * the same text for an empty value, so these must change together. The option takes its choices
 * from the current database and keeps the chosen name in a string entry.
 */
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
    // The first separator decides, so "AB12 - Planstein - rot" gives "AB12" although the
    // description holds a separator too.
    const size_t p = text.find(kSeparator);
    // a text without the separator ("(automatisch)", a typed identifier) is
    // kept whole instead of being stored as no material
    return p == std::string::npos ? text : text.substr(0, p);
}

void TMaterialOption::FillItems(std::vector<std::string>& items) const
{
    items.clear();
    TMaterialDatabase* db = TMaterialDB::GetCurrentDatabase();
    // The list has already been cleared, so without a database Bind gets no items, returns -1 and
    // leaves the stored value alone.
    if (!db)
        return;
    for (int i = 0; i < db->Systems().Count(); ++i)
        if (TMaterialSystem* s = db->Systems().GetSystem(i))
            items.push_back(s->Name);
}

std::string TMaterialOption::GetValue() const
{
    // A missing entry and one of another type both read as empty text.
    auto* e = dynamic_cast<ToptStringEntry*>(FindEntry());
    return e ? e->Value : std::string();
}

void TMaterialOption::SetValue(const std::string& text)
{
    Write(std::make_unique<ToptStringEntry>(fEntryName, text));
}

int TMaterialOption::Bind(const std::vector<std::string>& items)
{
    if (items.empty())
        return -1;
    const std::string value = GetValue();
    // The comparison is exact, including case: a stored "poro" does not match an item "Poro" and
    // is replaced by the first item.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == value)
            return static_cast<int>(i);
    SetValue(items.front());
    return 0;
}

void RegisterMaterialOption()
{
    SetOptionFactory(ToptEditorKind::MaterialSystem, [](const ToptOptionDescription& d) -> std::unique_ptr<ToptOption>
                     { return std::make_unique<TMaterialOption>(d.Entry, d.Caption, d.Unit); });
}

void UnregisterMaterialOption()
{
    SetOptionFactory(ToptEditorKind::MaterialSystem, {});
}

} // namespace sy
