#pragma once
// How a material identifier is shown and chosen: the value texts of the
// material property node ("AB12 - Planstein") and the value logic of the
// material system option of the preset options page. The property node and
// the drop-down editor themselves belong to the property and option page
// layers; they call these.

#include "Options/optPages.h"

#include <string>
#include <vector>

namespace sy
{

class TMaterialDatabase;
class ToptGroup;

// The shown text of a stored identifier: "(leer)" for none, "(automatisch)"
// as itself, "<id> - <description>" for a known material, else
// "<id> - (unbekannt)". No database: the material counts as not found.
std::string MaterialValueText(const std::string& value, const TMaterialDatabase* database);
// The identifier to store for a shown text: "" for "(leer)", the part before
// the first " - ", or the whole text when it holds no " - ".
std::string MaterialStoredValue(const std::string& text);

// The option that picks a material system by name for a String entry; its
// drop-down editor is made by the user interface.
class TMaterialOption : public ToptOption
{
public:
    TMaterialOption(std::string entryName, std::string caption, std::string unit)
        : ToptOption(std::move(entryName), std::move(caption), std::move(unit))
    {
    }
    // Bound to a group without a page.
    TMaterialOption(std::string entryName, ToptGroup* group) : ToptOption(std::move(entryName), "", "")
    {
        BindGroup(group);
    }

    ToptEditorKind Kind() const override { return ToptEditorKind::MaterialSystem; }
    // The names of all systems of the current database, in order.
    void FillItems(std::vector<std::string>& items) const;
    std::string GetValue() const;
    void SetValue(const std::string& text);
    // What binding the drop-down does: the index of the first item equal to
    // the stored value; when none is, the first item, stored at once. -1 and
    // nothing stored for no items.
    int Bind(const std::vector<std::string>& items);
};

// Start code: pages make this option for the material system editor kind.
void RegisterMaterialOption();
void UnregisterMaterialOption();

} // namespace sy
