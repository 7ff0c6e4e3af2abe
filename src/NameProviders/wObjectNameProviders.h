#pragma once
// Display names of model objects in three forms: short (kind 0, "W001"),
// long (kind 1, "Wand 001") and qualified (kind 2, the owner's qualified
// name, a point and the short name). The registry answers with the
// provider registered for the nearest class of the object.

#include "Utils/utlRtti.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TwObject;

class TNameProvider : public TObject
{
    SY_CLASS(TNameProvider, TObject)
public:
    // -1 when the provider does not apply, else how far the object's class
    // is from the provider's (0 exact).
    virtual int GetDistance(const TObject* object) const = 0;
    virtual void GetName(int kind, TObject* object, std::string& name) = 0;
};

class TSingleClassNameProvider : public TNameProvider
{
    SY_CLASS(TSingleClassNameProvider, TNameProvider)
public:
    int GetDistance(const TObject* object) const override;
    virtual const TClassInfo& GetProviderClass() const = 0;
};

class TwObjectNameProvider : public TSingleClassNameProvider
{
    SY_CLASS(TwObjectNameProvider, TSingleClassNameProvider)
public:
    const TClassInfo& GetProviderClass() const override;
    // Kinds 0 and 1 the short name, 2 the qualified name; any other kind
    // leaves the name as it was.
    void GetName(int kind, TObject* object, std::string& name) override;
    virtual void GetQualifiedName(TwObject* object, std::string& name);

protected:
    // The short and the long name of an object of the provider's class.
    virtual void GetShortName(TwObject* object, std::string& name);
    virtual void GetLongName(TwObject* object, std::string& name) { GetShortName(object, name); }
};

class TSiteNameProvider : public TwObjectNameProvider
{
    SY_CLASS(TSiteNameProvider, TwObjectNameProvider)
public:
    const TClassInfo& GetProviderClass() const override;

protected:
    void GetShortName(TwObject* object, std::string& name) override;
};

class TFloorNameProvider : public TwObjectNameProvider
{
    SY_CLASS(TFloorNameProvider, TwObjectNameProvider)
public:
    const TClassInfo& GetProviderClass() const override;

protected:
    void GetShortName(TwObject* object, std::string& name) override;
};

class TWallNameProvider : public TwObjectNameProvider
{
    SY_CLASS(TWallNameProvider, TwObjectNameProvider)
public:
    const TClassInfo& GetProviderClass() const override;

protected:
    void GetShortName(TwObject* object, std::string& name) override;
    void GetLongName(TwObject* object, std::string& name) override;
};

class TSegmentNameProvider : public TwObjectNameProvider
{
    SY_CLASS(TSegmentNameProvider, TwObjectNameProvider)
public:
    const TClassInfo& GetProviderClass() const override;

protected:
    void GetShortName(TwObject* object, std::string& name) override;
};

class TObjectNameProviders
{
public:
    static TObjectNameProviders& Instance();
    // Program end.
    static void Release();

    TObjectNameProviders(const TObjectNameProviders&) = delete;
    TObjectNameProviders& operator=(const TObjectNameProviders&) = delete;

    void Register(std::unique_ptr<TNameProvider> provider);
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    // The provider with the smallest distance (the first of equal ones);
    // none when no provider applies.
    TNameProvider* Find(const TObject* object) const;
    // "unbekannt" when no provider applies.
    void GetName(TObject* object, int kind, std::string& name) const;
    std::string GetName(TObject* object, int kind) const;

private:
    TObjectNameProviders() = default;
    ~TObjectNameProviders() = default;
    friend struct std::default_delete<TObjectNameProviders>;
    std::vector<std::unique_ptr<TNameProvider>> fItems;
};

// The standard providers: model objects, sites, floors, walls, segments.
void RegisterObjectNameProviders();
void UnregisterObjectNameProviders();

} // namespace sy
