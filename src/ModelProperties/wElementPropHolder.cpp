/*
 * Builds the property tree of an element: a standard and a prototype category, filled from the
 * element itself, its representations and its depiction. Representations contribute through
 * holders made by a process-wide factory registry, so factories must be registered before
 * BuildCategories runs. The element's own properties read and write through callbacks that look
 * the element up at call time. When a representation holder is invalidated, it passes this on to
 * the element holder, whose next build replaces the whole tree.
 */
#include "ModelProperties/wElementPropHolder.h"

#include "Properties/propProviders.h"
#include "Properties/propStdProperties.h"
#include "Root/wElements.h"
#include "Root/wRepresentations.h"
#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"

namespace sy
{

// ---------------------------------------------------------------------------
// TwRepresentationPropHolder

TwRepresentationPropHolder::TwRepresentationPropHolder(TwRepresentation* representation)
    : fRepresentation(representation ? representation->GetProxy() : nullptr)
{
}

TwRepresentationPropHolder::~TwRepresentationPropHolder()
{
    ReleaseRef(fRepresentation, false);
}

TwRepresentation* TwRepresentationPropHolder::Representation() const
{
    // Resolved through the proxy on each call instead of being stored, so callers must be ready
    // for null.
    return dynamic_cast<TwRepresentation*>(DereferenceProxy(fRepresentation));
}

// Adds nothing by itself. AddPropertyGroups calls it once the groups exist, with one group per
// category in the order of the categories.
void TwRepresentationPropHolder::AddProperties(TwElementPropHolder*, const std::vector<TPropertyGroup*>&) {}

std::string TwRepresentationPropHolder::GetCaption()
{
    std::string name;
    if (TwRepresentation* representation = Representation())
        representation->GetName(name);
    return name;
}

void TwRepresentationPropHolder::AddPropertyGroups(TwElementPropHolder* elementHolder,
                                                   const std::vector<TPropertyGroupCategory*>& categories)
{
    TwRepresentation* representation = Representation();
    if (!representation)
        return;
    std::string name;
    representation->GetName(name);
    const std::string caption = GetCaption();
    std::vector<TPropertyGroup*> groups;
    // The categories own the new groups; the vector just collects their addresses. With the two
    // categories from BuildCategories it ends up with two entries, the standard group first.
    for (TPropertyGroupCategory* category : categories)
        groups.push_back(category->Groups().Add(
            std::make_unique<TPropertyGroup>(name, TPropertyCaption(caption), TPropertyHint(caption))));
    AddProperties(elementHolder, groups);
}

void TwRepresentationPropHolder::Invalidate()
{
    if (!fElementHolder)
        return;
    // The element holder is invalidated before the update is requested, so that the update meets a
    // holder due for a rebuild. That rebuild clears the representation holders, this one included,
    // so a pointer to it must not be kept across the update.
    fElementHolder->Invalidate();
    if (TCustomPropertyProvider* provider = fElementHolder->Provider())
        provider->RequestUpdate();
}

// ---------------------------------------------------------------------------
// TwRepresentationPropHolders

TwRepresentationPropHolder* TwRepresentationPropHolders::Add(TwRepresentation* representation)
{
    std::unique_ptr<TwRepresentationPropHolder> holder =
        TwRepresentationPropHolderFactories::Instance().CreateHolder(representation);
    // A representation for which no factory makes a holder is normal and simply contributes no
    // groups.
    if (!holder)
        return nullptr;
    // Without this link Invalidate returns at once, so it is set before the holder is handed out.
    holder->SetElementHolder(fElementHolder);
    return fItems.emplace_back(std::move(holder)).get();
}

// ---------------------------------------------------------------------------
// Factories

std::unique_ptr<TwRepresentationPropHolder>
TwRepresentationPropHolderFactory::CreateHolder(TwRepresentation* representation) const
{
    // The class must match exactly, as the addresses of the class infos are compared: a class
    // derived from the registered one gets no holder here and needs its own registration. A
    // representation without an element or with a negative order, such as -1, is left out too.
    if (!representation || !representation->GetElement() ||
        &representation->ClassType() != fRepresentationClass || representation->GetOrder() < 0)
        return nullptr;
    return fHolderClass(representation);
}

namespace
{
TSingletonSlot<TwRepresentationPropHolderFactories> gFactories;
} // namespace

TwRepresentationPropHolderFactories& TwRepresentationPropHolderFactories::Instance()
{
    if (!gFactories)
        gFactories.Set(std::make_unique<TwRepresentationPropHolderFactories>());
    return *gFactories.Get();
}

void TwRepresentationPropHolderFactories::ReleaseInstance()
{
    gFactories.Release();
}

TwRepresentationPropHolderFactories::~TwRepresentationPropHolderFactories()
{
    // The registry may die only through ReleaseInstance. Deleting it while the slot still points
    // to it would leave a dangling pointer there, which the assertion reports without throwing out
    // of the destructor.
    SY_ASSERT_NOTHROW(gFactories.Releasing() || gFactories.Get() != this,
                      "TwRepresentationPropHolderFactories is singleton");
}

void TwRepresentationPropHolderFactories::Register(const TClassInfo& representationClass,
                                                   TwRepresentationPropHolderClass holderClass)
{
    SY_ASSERT(holderClass != nullptr, "PRE: holder class");
    // Duplicates are not rejected. CreateHolder asks in registration order and takes the first
    // holder it gets, so a second entry for the same class matters only when the first one returns
    // null.
    fFactories.push_back(
        std::make_unique<TwRepresentationPropHolderFactory>(representationClass, holderClass));
}

std::unique_ptr<TwRepresentationPropHolder>
TwRepresentationPropHolderFactories::CreateHolder(TwRepresentation* representation) const
{
    for (const auto& factory : fFactories)
        if (std::unique_ptr<TwRepresentationPropHolder> holder = factory->CreateHolder(representation))
            return holder;
    return nullptr;
}

// ---------------------------------------------------------------------------
// TwElementPropHolder

TwElementPropHolder::TwElementPropHolder(TObject* object, TCustomPropertyProvider* provider)
    : TVisualPropHolder(object, provider),
      fRepresentationHolders(std::make_unique<TwRepresentationPropHolders>(this))
{
}

TwElementPropHolder::~TwElementPropHolder() = default;

TwElement* TwElementPropHolder::Element() const
{
    // Null when the object is not a TwElement; the callbacks below then return an empty string or
    // do nothing.
    return dynamic_cast<TwElement*>(Object());
}

void TwElementPropHolder::BuildCategories()
{
    if (fBuilt)
        return;
    // A rebuild after Invalidate: the nodes of the earlier tree may still be
    // held by merged properties, which must no longer reach this holder.
    for (int c = 0; c < fCategories.Count(); ++c)
    {
        TPropertyGroupList& groups = fCategories.GetCategory(c)->Groups();
        for (int g = 0; g < groups.Count(); ++g)
        {
            TPropertyNodeListBase& nodes = groups.GetGroup(g)->Nodes();
            // The node callbacks capture this holder. Detaching has to come before the Clear
            // below, because afterwards the old nodes can no longer be reached from here.
            for (int n = 0; n < nodes.Count(); ++n)
                if (nodes.GetNode(n)->Holder() == this)
                    nodes.GetNode(n)->DetachHolder();
        }
    }
    fCategories.Clear();
    // Otherwise AddRepresentationProperties would append a second set of holders to those of the
    // previous build.
    fRepresentationHolders->Clear();

    auto standard = std::make_unique<TPropertyGroupCategory>("Std", "StdCategory", "Standard");
    auto prototype = std::make_unique<TPropertyGroupCategory>("Prototype", "Prototype", "Prototyp");
    // These raw pointers stay valid when the categories are moved into fCategories, since a move
    // passes on ownership and leaves the object where it is.
    const std::vector<TPropertyGroupCategory*> categories{standard.get(), prototype.get()};

    AddTypeProperties(categories);
    AddRepresentationProperties(categories);
    AddDepictionProperties(categories);
    TPropertyGroup* visual = standard->Groups().Add(std::make_unique<TPropertyGroup>(
        "VISUAL", TPropertyCaption("Gruppierung"), TPropertyHint("Gruppierung der Objekte")));
    // The grouping properties go into the standard category alone, after the other groups.
    AddFoilProperties({visual});

    fCategories.Add(std::move(standard));
    fCategories.Add(std::move(prototype));
    // Set once the tree is complete, so an exception on the way leads to a fresh build next time,
    // yet before AfterBuildCategories, so a call back into BuildCategories from there returns at
    // once.
    fBuilt = true;
    AfterBuildCategories();
}

void TwElementPropHolder::AddTypeProperties(const std::vector<TPropertyGroupCategory*>& categories)
{
    // Without an element the name stays empty, but the groups are still created and receive the
    // ident properties.
    std::string typeName;
    if (TwElement* element = Element())
        element->GetTypeName(typeName);
    std::vector<TPropertyGroup*> groups;
    for (TPropertyGroupCategory* category : categories)
        groups.push_back(category->Groups().Add(std::make_unique<TPropertyGroup>(
            "ELEMENTTYPE", TPropertyCaption(typeName), TPropertyHint(typeName))));
    AddIdentProperties(groups);
}

void TwElementPropHolder::AddIdentProperties(const std::vector<TPropertyGroup*>& groups)
{
    auto* ident = new TStringProperty("IDENT", TPropertyHint("Bezeichnung"), TPropertyCaption("Bezeichnung"));
    ident->SetVisibility(2);
    ident->AddToGroups(groups, "",
                       TStdPropertyNode::CreateString(
                           ident, this,
                           [this]
                           {
                               TwElement* element = Element();
                               return element ? element->Ident() : std::string();
                           },
                           [this](const std::string& text)
                           {
                               if (TwElement* element = Element())
                                   element->SetIdent(text);
                           }));

    auto* description =
        new TStringProperty("DESCRIPTION", TPropertyHint("Beschreibung"), TPropertyCaption("Beschreibung"));
    description->SetVisibility(2);
    description->AddToGroups(groups, "",
                             TStdPropertyNode::CreateString(
                                 description, this,
                                 [this]
                                 {
                                     TwElement* element = Element();
                                     return element ? element->Description() : std::string();
                                 },
                                 [this](const std::string& text)
                                 {
                                     if (TwElement* element = Element())
                                         element->SetDescription(text);
                                 }));
}

void TwElementPropHolder::AddRepresentationProperties(const std::vector<TPropertyGroupCategory*>& categories)
{
    TwElement* element = Element();
    if (!element)
        return;
    // Groups appear in the order of the element's representations, between the type groups and the
    // depiction groups.
    for (TwRepresentation* representation : element->Representations().Items())
        if (TwRepresentationPropHolder* holder = fRepresentationHolders->Add(representation))
            holder->AddPropertyGroups(this, categories);
}

void TwElementPropHolder::AddDepictionProperties(const std::vector<TPropertyGroupCategory*>& categories)
{
    std::vector<TPropertyGroup*> groups;
    for (TPropertyGroupCategory* category : categories)
        groups.push_back(category->Groups().Add(std::make_unique<TPropertyGroup>(
            "DEPICTION", TPropertyCaption("Darstellung"), TPropertyHint("Darstellung"))));
    auto* depiction =
        new TComboProperty("DEPICTION", TPropertyHint("Typ"), TPropertyCaption("Typ"), nullptr, 0);
    // The list of choices is a callback too, so it is worked out from the element's
    // representations when asked for and not fixed while the tree is built.
    depiction->AddToGroups(groups, "",
                           new TComboPropertyNode(
                               depiction, this,
                               [this]
                               {
                                   TwElement* element = Element();
                                   return element ? element->DepictionName() : std::string();
                               },
                               [this](const std::string& name)
                               {
                                   if (TwElement* element = Element())
                                       element->SetDepiction(name);
                               },
                               [this](std::vector<std::string>& items, TPropertyUnit* unit)
                               { GetDepictionNames(items, unit); }));
}

void TwElementPropHolder::GetDepictionNames(std::vector<std::string>& names, TPropertyUnit*)
{
    // Cleared before the element is checked, so a caller never keeps stale entries: without an
    // element the list comes back empty.
    names.clear();
    TwElement* element = Element();
    if (!element)
        return;
    for (TwRepresentation* representation : element->Representations().Items())
    {
        std::string name;
        // Each representation is asked about the element's current depiction, and one that answers
        // false is skipped. Of three representations with two answering true, two names result, in
        // representation order; equal names are not merged.
        if (representation->GetDepiction(element->DepictionName(), name))
            names.push_back(name);
    }
}

} // namespace sy
