#pragma once
// The property holder designed for model elements: the element's type group
// with identifier and description, one group per representation that has a
// representation holder, the depiction choice and the visual group with the
// foil. Holders of element kinds (segments) derive from it; no model class is
// registered with it directly.
//
// Representation holders are found through a second registry, by the exact
// class of the representation; a module that defines a representation with
// properties registers its holder there at start.

#include "ModelProperties/wVisualPropHolder.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TPropertyGroup;
class TPropertyGroupCategory;
class TPropertyUnit;
class TwElement;
class TwElementPropHolder;
class TwRepresentation;

class TwRepresentationPropHolder : public TObject
{
    SY_CLASS(TwRepresentationPropHolder, TObject)

    // Keeps a weak handle on the representation: the element may drop it
    // while the property view still shows its rows.
    explicit TwRepresentationPropHolder(TwRepresentation* representation);
    ~TwRepresentationPropHolder() override;
    TwRepresentationPropHolder(const TwRepresentationPropHolder&) = delete;
    TwRepresentationPropHolder& operator=(const TwRepresentationPropHolder&) = delete;

    // Adds the representation's nodes to the groups; nothing here.
    virtual void AddProperties(TwElementPropHolder* elementHolder,
                               const std::vector<TPropertyGroup*>& groups);
    // Appends to each category a group named after the representation, then
    // AddProperties with these groups.
    virtual void AddPropertyGroups(TwElementPropHolder* elementHolder,
                                   const std::vector<TPropertyGroupCategory*>& categories);
    // The caption and hint of the representation's groups; the
    // representation's name here.
    virtual std::string GetCaption();
    // Has the element holder build its tree anew at the next rebuild.
    void Invalidate();

    // nullptr once the representation is gone.
    TwRepresentation* Representation() const;
    TwElementPropHolder* ElementHolder() const noexcept { return fElementHolder; }
    void SetElementHolder(TwElementPropHolder* holder) noexcept { fElementHolder = holder; }

private:
    TwElementPropHolder* fElementHolder = nullptr;
    TObject* fRepresentation;
};

// A representation-holder class: its constructor from the representation.
using TwRepresentationPropHolderClass =
    std::unique_ptr<TwRepresentationPropHolder> (*)(TwRepresentation* representation);

template <class H> TwRepresentationPropHolderClass RepresentationPropHolderClass()
{
    return [](TwRepresentation* representation)
    { return std::unique_ptr<TwRepresentationPropHolder>(std::make_unique<H>(representation)); };
}

class TwRepresentationPropHolders
{
public:
    explicit TwRepresentationPropHolders(TwElementPropHolder* elementHolder) : fElementHolder(elementHolder)
    {
    }
    TwRepresentationPropHolders(const TwRepresentationPropHolders&) = delete;
    TwRepresentationPropHolders& operator=(const TwRepresentationPropHolders&) = delete;

    // The representation's holder, appended to the list, or nullptr when no
    // factory makes one.
    TwRepresentationPropHolder* Add(TwRepresentation* representation);
    void Clear() noexcept { fItems.clear(); }
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TwRepresentationPropHolder* Get(int index) const { return fItems.at(static_cast<size_t>(index)).get(); }

private:
    TwElementPropHolder* fElementHolder;
    std::vector<std::unique_ptr<TwRepresentationPropHolder>> fItems;
};

class TwRepresentationPropHolderFactory
{
public:
    TwRepresentationPropHolderFactory(const TClassInfo& representationClass,
                                      TwRepresentationPropHolderClass holderClass)
        : fRepresentationClass(&representationClass), fHolderClass(holderClass)
    {
    }

    // A holder only for a representation of an element, of exactly the
    // factory's class and attached (order not negative).
    std::unique_ptr<TwRepresentationPropHolder> CreateHolder(TwRepresentation* representation) const;

private:
    const TClassInfo* fRepresentationClass;
    TwRepresentationPropHolderClass fHolderClass;
};

class TwRepresentationPropHolderFactories
{
public:
    // Created on first use; released by UnregisterModelProperties.
    static TwRepresentationPropHolderFactories& Instance();
    static void ReleaseInstance();

    TwRepresentationPropHolderFactories() = default;
    TwRepresentationPropHolderFactories(const TwRepresentationPropHolderFactories&) = delete;
    TwRepresentationPropHolderFactories& operator=(const TwRepresentationPropHolderFactories&) = delete;
    ~TwRepresentationPropHolderFactories();

    void Register(const TClassInfo& representationClass, TwRepresentationPropHolderClass holderClass);
    // The factories in registration order; the first holder made wins.
    std::unique_ptr<TwRepresentationPropHolder> CreateHolder(TwRepresentation* representation) const;
    int Count() const noexcept { return static_cast<int>(fFactories.size()); }

private:
    std::vector<std::unique_ptr<TwRepresentationPropHolderFactory>> fFactories;
};

class TwElementPropHolder : public TVisualPropHolder
{
    SY_CLASS(TwElementPropHolder, TVisualPropHolder)

    TwElementPropHolder(TObject* object, TCustomPropertyProvider* provider);
    ~TwElementPropHolder() override;

    // Builds the element tree once; after an Invalidate the tree is built
    // anew.
    void BuildCategories() override;

    // The depiction names the element's representations offer, in their
    // order.
    virtual void GetDepictionNames(std::vector<std::string>& names, TPropertyUnit* unit);
    virtual void AddRepresentationProperties(const std::vector<TPropertyGroupCategory*>& categories);
    virtual void AddIdentProperties(const std::vector<TPropertyGroup*>& groups);
    virtual void AddTypeProperties(const std::vector<TPropertyGroupCategory*>& categories);

    // nullptr once the element left the model.
    TwElement* Element() const;
    TwRepresentationPropHolders& RepresentationHolders() noexcept { return *fRepresentationHolders; }
    // Clears the built flag (representation holders).
    void Invalidate() noexcept { fBuilt = false; }

protected:
    void AddDepictionProperties(const std::vector<TPropertyGroupCategory*>& categories);

private:
    std::unique_ptr<TwRepresentationPropHolders> fRepresentationHolders;
};

} // namespace sy
