#pragma once
// The property view's tree of a selected segment: its kind, its position and
// size, and the properties of its role kind, which a registry creates per
// exact role class. Values are read from the role; every change goes through
// the segment's property setter, so a locked segment or one without role
// takes no change.

#include "ModelProperties/wElementPropHolder.h"

#include <memory>
#include <vector>

namespace sy
{

class TPropertyGroupCategory;
class TsgmPropertyHolder;
class TsgmSegment;

// The role kind's share of the tree.
class TsgmProperties : public TObject
{
    SY_CLASS(TsgmProperties, TObject)
public:
    explicit TsgmProperties(TsgmSegment* segment) : fSegment(segment) {}
    // Adds the kind's groups to the category; nothing in the base.
    virtual void AddProperties(TsgmPropertyHolder& holder, TPropertyGroupCategory& category);

    TsgmSegment* GetSegment() const noexcept { return fSegment; }
    TsgmPropertyHolder* GetHolder() const noexcept { return fHolder; }
    void SetHolder(TsgmPropertyHolder* holder) noexcept { fHolder = holder; }

private:
    TsgmPropertyHolder* fHolder = nullptr; // not owned
    TsgmSegment* fSegment;                 // not owned
};

using TsgmPropertiesClass = std::unique_ptr<TsgmProperties> (*)(TsgmSegment* segment);
template <class P> TsgmPropertiesClass SegmentPropertiesClass()
{
    return [](TsgmSegment* segment) -> std::unique_ptr<TsgmProperties> { return std::make_unique<P>(segment); };
}

class TsgmPropertiesProvider : public TObject
{
    SY_CLASS(TsgmPropertiesProvider, TObject)
public:
    TsgmPropertiesProvider(const TClassInfo& roleClass, TsgmPropertiesClass propertiesClass)
        : fRoleClass(&roleClass), fPropertiesClass(propertiesClass)
    {
    }
    // For a segment whose role is exactly of the provider's class.
    std::unique_ptr<TsgmProperties> CreateFor(TsgmSegment* segment) const;
    const TClassInfo& RoleClass() const noexcept { return *fRoleClass; }

private:
    const TClassInfo* fRoleClass;
    TsgmPropertiesClass fPropertiesClass;
};

class TsgmPropertiesFactory : public TObject
{
    SY_CLASS(TsgmPropertiesFactory, TObject)
public:
    static TsgmPropertiesFactory& Instance();
    static bool Exists();
    // The module's end code.
    static void ReleaseInstance();
    TsgmPropertiesFactory() = default;
    TsgmPropertiesFactory(const TsgmPropertiesFactory&) = delete;
    TsgmPropertiesFactory& operator=(const TsgmPropertiesFactory&) = delete;

    void Register(const TClassInfo& roleClass, TsgmPropertiesClass propertiesClass);
    template <class Role, class P> void Register() { Register(Role::StaticClass(), SegmentPropertiesClass<P>()); }
    // The first provider, in registration order, that makes one.
    std::unique_ptr<TsgmProperties> CreateProperties(TsgmSegment* segment) const;
    int Count() const noexcept { return static_cast<int>(fProviders.size()); }
    TsgmPropertiesProvider* GetProvider(int index) const { return fProviders.at(static_cast<size_t>(index)).get(); }

private:
    std::vector<std::unique_ptr<TsgmPropertiesProvider>> fProviders;
};

class TsgmPropertyHolder : public TwElementPropHolder
{
    SY_CLASS(TsgmPropertyHolder, TwElementPropHolder)
public:
    TsgmPropertyHolder(TObject* object, TCustomPropertyProvider* provider);
    ~TsgmPropertyHolder() override;

    // "Std" with "SEGMENT" (kind and role properties), "POSITION" and
    // "DEPICTION"; "Prototype" the same without role properties.
    void BuildCategories() override;

    // nullptr once the segment left the model.
    TsgmSegment* Segment() const;
    TsgmProperties* RoleProperties() const noexcept { return fRoleProperties.get(); }

    // The role kind by its caption through the state; the tree is built
    // anew for the new kind. A caption the state refuses changes nothing.
    void SetSegmentType(const std::string& caption);

private:
    std::unique_ptr<TsgmProperties> fRoleProperties;
};

// Start code: the factory, and the holder for TsgmSegment with the
// program's property provider.
void RegisterSegmentPropertyHolder();
void UnregisterSegmentPropertyHolder();

} // namespace sy
