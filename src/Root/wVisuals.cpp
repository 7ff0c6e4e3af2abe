/*
 * Gives model objects their behaviour in views: selection, foil membership, coordinate conversion
 * and spatial entries, much of it passed on to visual children. Select, Deselect and SetFoilName
 * set the member first and then send a message, selection messages inside the view registry's
 * update bracket. An empty foil name stands for "Standard" when a foil is registered or its state
 * is asked. Reader and writer use the same helper to decide whether element data belongs in
 * "wVis", so both agree on the record's content.
 */
#include "Root/wVisuals.h"

#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Root/wElements.h"
#include "Root/wModel.h"
#include "Root/wProducts.h"
#include "Root/wSpatial.h"

namespace sy
{

namespace
{
// The view registry's update bracket, closed in every case.
template <class F> void InViewUpdate(F&& body)
{
    IwViewRegistry* views = wRoot::ViewRegistry();
    if (views)
        views->BeginUpdate();
    try
    {
        body();
    }
    catch (...)
    {
        // Closes the bracket before the exception goes on, so BeginUpdate does not stay unmatched;
        // without a registry the body runs bare.
        if (views)
            views->EndUpdate();
        throw;
    }
    if (views)
        views->EndUpdate();
}

// Collects the direct visual children into a vector of its own, so a caller's loop survives a
// change to the child list. The pointers are not owned and must stay valid for the whole loop.
std::vector<TwVisual*> VisualChildren(TwObject& object)
{
    std::vector<TwVisual*> result;
    if (TwObjectList* children = object.ChildrenIfAny())
        for (TwObject* child : children->Items())
            if (auto* v = dynamic_cast<TwVisual*>(child))
                result.push_back(v);
    return result;
}

// The element whose data travels in "wVis", or none.
TwElement* ElementWithVisData(TObject* object)
{
    auto* element = dynamic_cast<TwElement*>(object);
    return element && element->NeedsElementData() ? element : nullptr;
}
} // namespace

void TwVisual::Transform(const TgeoTransform2D& system)
{
    if (auto* convertible = dynamic_cast<ICoordSystemConvertible*>(this))
        convertible->ToLocal(system);
    for (TwVisual* child : VisualChildren(*this))
        child->Transform(system);
}

void TwVisual::AssignFoils(IwVisibility& visibility, const std::string& defaultFoil)
{
    AddToVisibility(visibility, this, defaultFoil);
}

void TwVisual::AddToVisibility(IwVisibility& visibility, TwVisual* object, const std::string& defaultFoil)
{
    if (!object)
        return;
    visibility.AddObject(object, object->fFoilName.empty() ? std::string("Standard") : object->fFoilName);
    for (TwVisual* child : VisualChildren(*object))
    {
        // Skipping a child drops its subtree too, since deeper visuals are reached only through
        // it. A child without this interface counts as shown.
        if (auto* visible = dynamic_cast<IsyVisibleObject*>(child); visible && !visible->IsShownInParentView())
            continue;
        child->AddToVisibility(visibility, child, defaultFoil);
    }
}

std::unique_ptr<TwSpatialObjectTree> TwVisual::CreateSpatialIndex()
{
    auto tree = std::make_unique<TwSpatialObjectTree>();
    tree->BeginUpdate();
    try
    {
        AddSpatialEntries(*tree, this);
        // Only one level is visited: deeper visuals appear in the tree only when a child's own
        // AddSpatialEntries adds them.
        for (TwVisual* child : VisualChildren(*this))
            child->AddSpatialEntries(*tree, this);
    }
    catch (...)
    {
        tree->EndUpdate();
        throw;
    }
    tree->EndUpdate();
    return tree;
}

void TwVisual::Redraw()
{
    Changed();
    Notify(wmRedraw);
}

void TwVisual::Select()
{
    if (fSelected || IsOnInactiveFoil())
        return;
    // Set before the messages, so a receiver already sees the object as selected and a nested
    // Select returns at once.
    fSelected = true;
    InViewUpdate(
        [this]
        {
            Notify(wmSelected);
            DoSelect();
        });
}

void TwVisual::Deselect()
{
    // The foil is not asked here, so an object whose foil became inactive after its selection can
    // still be deselected.
    if (!fSelected)
        return;
    fSelected = false;
    InViewUpdate(
        [this]
        {
            Notify(wmDeselected);
            DoDeselect();
        });
}

void TwVisual::DeselectChildren()
{
    for (TwVisual* child : VisualChildren(*this))
        child->Deselect();
}

void TwVisual::SetOwner(TwObject* owner)
{
    TwObject::SetOwner(owner);
    // Only a visual without a name takes the document's current foil; a name it already has
    // survives a change of owner. With no model, document or foil folder the name stays empty.
    if (!owner || !fFoilName.empty() || GetState() == osLoaded)
        return;
    TModel* model = GetRoot()->AsModel();
    IwDocument* document = model ? model->GetModelDocument() : nullptr;
    if (IwFoilFolder* foils = document ? document->GetFoilFolder() : nullptr)
        fFoilName = foils->GetCurrentFoilName();
}

void TwVisual::InsertInto(TwObject* owner)
{
    TwObject::InsertInto(owner);
    // The flag is already set, so Select would return without a message; the selection is
    // announced again here, without DoSelect.
    if (fSelected)
        InViewUpdate([this] { Notify(wmSelected); });
}

void TwVisual::RemoveFromModel(bool takeOutOfOwnerList)
{
    // Cleared directly, without wmDeselected or DoDeselect; a later InsertInto then announces no
    // selection.
    fSelected = false;
    TwObject::RemoveFromModel(takeOutOfOwnerList);
}

void TwVisual::EndChange()
{
    EndChangeVisual();
}

void TwVisual::EndChangeVisual()
{
    TwObject::EndChange();
    // Read after the base call: within nested changes the redraw waits until the lock count is
    // zero.
    if (fChangeLockCount == 0)
        Redraw();
}

void TwVisual::AfterUndoStep()
{
    Notify(wmRedraw);
    TwObject::AfterUndoStep();
}

void TwVisual::SetFoilName(const std::string& name)
{
    if (name == fFoilName)
        return;
    fFoilName = name;
    Notify(wmFoilChanged);
}

bool TwVisual::IsOnInactiveFoil()
{
    TModel* model = GetRoot()->AsModel();
    if (!model)
        return false;
    IwDocument* document = model->GetModelDocument();
    IwFoilFolder* foils = document ? document->GetFoilFolder() : nullptr;
    if (!foils)
        return false;
    const int state = foils->GetFoilState(fFoilName.empty() ? std::string("Standard") : fFoilName);
    // States 1 and 2 both keep Select from working; any other value counts as active.
    return state == 1 || state == 2;
}

// --- TVisualObjectList -------------------------------------------------------------

void TVisualObjectList::Add(TwVisual* object)
{
    if (object && !Contains(object))
        fItems.push_back(object);
}

TwVisual* TVisualObjectList::GetItem(int index) const noexcept
{
    return index < 0 || index >= GetCount() ? nullptr : fItems[static_cast<size_t>(index)];
}

bool TVisualObjectList::Contains(const TwVisual* object) const noexcept
{
    for (TwVisual* v : fItems)
        if (v == object)
            return true;
    return false;
}

// --- "wVis" ------------------------------------------------------------------------

TwVisualReader::TwVisualReader() : TwObjectReader(TwVisual::StaticClass(), "wVis", 1, 0) {}

bool TwVisualReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* visual = static_cast<TwVisual*>(object);
    if (block.GetTag() == kwVisFoilTag)
    {
        std::string name;
        if (!block.ReadString(name))
            return false;
        visual->LoadFoilName(name);
        return true;
    }
    TwElement* element = ElementWithVisData(object);
    if (block.GetTag() == kwVisCategoryTag)
    {
        auto* product = dynamic_cast<TwProduct*>(element);
        // An object that takes no category answers true without reading the value, so the tag is
        // passed over rather than refused.
        if (!product)
            return true;
        uint32_t category = 0;
        if (!block.ReadCardinal(category))
            return false;
        product->SetProductCategory(category);
        return true;
    }
    return element ? ReadElementData(*element, block, kElementIdentityInVisTag) : false;
}

bool TwVisualReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    TwElement* element = ElementWithVisData(object);
    return element ? ReadElementReferences(*element, block) : false;
}

void TwVisualReader::Loaded(TObject* object)
{
    TwObjectReader::Loaded(object);
    // Tests for any element, not through ElementWithVisData, so the updaters also run for elements
    // whose data is not in "wVis".
    if (auto* element = dynamic_cast<TwElement*>(object))
        if (TwElementUpdaters* updaters = TwElementUpdaters::InstanceIfAny())
            updaters->Run(element, usLoaded);
}

TwVisualWriter::TwVisualWriter() : TwObjectWriter(TwVisual::StaticClass(), "wVis", 1, 0) {}

void TwVisualWriter::Write(TObject* object)
{
    auto* visual = static_cast<TwVisual*>(object);
    BlockWriter->WriteString(kwVisFoilTag, visual->FoilName(), IspFieldWriter::DefaultX);
    if (TwElement* element = ElementWithVisData(object))
    {
        WriteElementData(*element, *BlockWriter, kElementIdentityInVisTag);
        if (auto* product = dynamic_cast<TwProduct*>(element))
            BlockWriter->WriteCardinal(kwVisCategoryTag, product->GetProductCategory(),
                                       IspFieldWriter::DefaultX);
    }
}

} // namespace sy
