/*
 * Builds the foil and group rows of a visual object and answers their values. What the model core
 * cannot tell comes from one shared set of callbacks, each tested before use. Foil and group names
 * are fetched when a row asks for them, whereas group membership is decided once, when the rows
 * are added.
 */
#include "ModelProperties/wVisualPropHolder.h"

#include "Properties/propStdProperties.h"
#include "Root/wModel.h"
#include "Root/wVisuals.h"

namespace sy
{

namespace
{
TVisualPropSeams& VisualHolderSeams()
{
    // Constructed at the first call, so a registration works regardless of the order in which
    // other static objects are initialised.
    static TVisualPropSeams seams;
    return seams;
}
} // namespace

void SetVisualPropSeams(TVisualPropSeams seams)
{
    VisualHolderSeams() = std::move(seams);
}

const TVisualPropSeams& VisualPropSeams()
{
    return VisualHolderSeams();
}

void TVisualPropHolder::GetFoilNames(std::vector<std::string>& names)
{
    // Cleared before the first check, so every early return leaves an empty list rather than the
    // caller's old entries.
    names.clear();
    auto* visual = dynamic_cast<TwVisual*>(Object());
    if (!visual)
        return;
    TwObject* root = visual->GetRoot();
    TModel* model = root ? root->AsModel() : nullptr;
    if (!model)
        return;
    IwDocument* document = model->GetDocument();
    IwFoilFolder* folder = document ? document->GetFoilFolder() : nullptr;
    if (folder && VisualHolderSeams().FoilNames)
        VisualHolderSeams().FoilNames(*folder, names);
}

std::string TVisualPropHolder::GetGroupsText()
{
    // Three things are needed for a text: an object of the model, the registered callback and a
    // group table. If one is absent the result is empty, the same as for an object in no group.
    auto* object = dynamic_cast<TwObject*>(Object());
    if (!object || !VisualHolderSeams().GroupNames)
        return std::string();
    TObject* table = object->GetGroupTable();
    if (!table)
        return std::string();
    std::string text;
    for (const std::string& name : VisualHolderSeams().GroupNames(*table, *object))
    {
        if (!text.empty())
            text += ", ";
        text += name;
    }
    return text;
}

void TVisualPropHolder::AddFoilProperties(const std::vector<TPropertyGroup*>& groups)
{
    auto* foil = new TComboProperty("Foil", TPropertyHint("Folie, in der das Objekt liegt"),
                                    TPropertyCaption("Folie"), nullptr, 0);
    // The callbacks look the object up at each call instead of capturing it. Once it is gone, the
    // name reads as empty and a write is dropped.
    auto* foilNode = new TComboPropertyNode(
        foil, this,
        [this]
        {
            std::string name;
            if (auto* visual = dynamic_cast<TwVisual*>(Object()))
                visual->GetFoilName(name);
            return name;
        },
        [this](const std::string& name)
        {
            if (auto* visual = dynamic_cast<TwVisual*>(Object()))
                visual->SetFoilName(name);
        },
        [this](std::vector<std::string>& items, TPropertyUnit*) { GetFoilNames(items); });
    foil->AddToGroups(groups, "", foilNode);

    // Since this test runs only while the tree is being built, a callback registered later adds
    // the row only when the tree is built again.
    auto* object = dynamic_cast<TwObject*>(Object());
    if (!object || !VisualHolderSeams().IsGroupMember || !VisualHolderSeams().IsGroupMember(*object))
        return;
    auto* names = new TStringProperty("GROUPS", TPropertyHint("Gruppen"), TPropertyCaption("Gruppen"));
    names->SetReadOnly(true);
    names->SetVisibility(4);
    TStdPropertyNode* namesNode = TStdPropertyNode::CreateString(
        names, this, [this] { return GetGroupsText(); }, [](const std::string&) {});
    names->AddToGroups(groups, "", namesNode);
}

} // namespace sy
