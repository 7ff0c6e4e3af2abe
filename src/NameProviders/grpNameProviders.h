#pragma once
// Names of grouped and listed objects: for any model object a name, a type
// caption and the path of its owners, answered by the provider registered
// for the object's exact class (sites, floors, walls, wall segments, wall
// references). Also the crayons that mark the roles of grouped objects.

#include "Utils/utlObjects.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TwObject;

// What a list shows of an object.
struct TgrpObjectDescription
{
    int Category = 0;
    std::string Name;
    std::string Path;
};

class TgrpObjectNameProvider : public TObject
{
    SY_CLASS(TgrpObjectNameProvider, TObject)
public:
    explicit TgrpObjectNameProvider(const TClassInfo& targetClass) : TargetClass(&targetClass) {}

    virtual void GetPath(TObject* object, std::string& text) = 0;
    virtual void GetName(TObject* object, std::string& text) = 0;
    virtual int GetCategory() const { return 1; }
    virtual void GetTypeCaption(TObject* object, std::string& text) = 0;
    virtual void Describe(TObject* object, TgrpObjectDescription& description);
    virtual TObject* GetParent(TObject* object) = 0;
    // The object's class is exactly the target class (descendants do not count).
    virtual bool Handles(const TObject* object) const;

    const TClassInfo* TargetClass;
};

// Names model objects; the path names the owners up to the model, outermost
// first, separated by ", " (the model itself is not named).
class TgrpModelObjectNameProvider : public TgrpObjectNameProvider
{
    SY_CLASS(TgrpModelObjectNameProvider, TgrpObjectNameProvider)
public:
    using TgrpObjectNameProvider::TgrpObjectNameProvider;
    void GetPath(TObject* object, std::string& text) override;
    TObject* GetParent(TObject* object) override;
};

class TgrpSiteNameProvider : public TgrpModelObjectNameProvider
{
    SY_CLASS(TgrpSiteNameProvider, TgrpModelObjectNameProvider)
public:
    TgrpSiteNameProvider();
    void GetName(TObject* object, std::string& text) override;
    void GetTypeCaption(TObject* object, std::string& text) override;
};

class TgrpWallNameProvider : public TgrpModelObjectNameProvider
{
    SY_CLASS(TgrpWallNameProvider, TgrpModelObjectNameProvider)
public:
    TgrpWallNameProvider();
    void GetName(TObject* object, std::string& text) override;
    void GetTypeCaption(TObject* object, std::string& text) override;
};

class TgrpFloorNameProvider : public TgrpModelObjectNameProvider
{
    SY_CLASS(TgrpFloorNameProvider, TgrpModelObjectNameProvider)
public:
    TgrpFloorNameProvider();
    void GetName(TObject* object, std::string& text) override;
    void GetTypeCaption(TObject* object, std::string& text) override;
};

class TgrpSegmentNameProvider : public TgrpModelObjectNameProvider
{
    SY_CLASS(TgrpSegmentNameProvider, TgrpModelObjectNameProvider)
public:
    TgrpSegmentNameProvider();
    // The designation of a part role; "Unbennant" for other roles.
    void GetName(TObject* object, std::string& text) override;
    int GetCategory() const override { return 0; }
    // The role class's caption; nothing for other objects.
    void GetTypeCaption(TObject* object, std::string& text) override;
};

// Wall references live with the relations, above this module: they register
// their class and how to reach the wall a reference shows.
class TgrpWallRefNameProvider : public TgrpModelObjectNameProvider
{
    SY_CLASS(TgrpWallRefNameProvider, TgrpModelObjectNameProvider)
public:
    using TReferredWall = std::function<TwObject*(TObject& reference)>;
    TgrpWallRefNameProvider(const TClassInfo& referenceClass, TReferredWall referredWall);
    void GetName(TObject* object, std::string& text) override;
    int GetCategory() const override { return 2; }
    void GetTypeCaption(TObject* object, std::string& text) override;

private:
    TReferredWall fReferredWall;
};

// The registry of providers, asked in registration order.
class TgrpNameProvider
{
public:
    static TgrpNameProvider& Instance();
    static void Release();

    void Register(std::unique_ptr<TgrpObjectNameProvider> provider);
    int GetCount() const noexcept { return static_cast<int>(fItems.size()); }
    TgrpObjectNameProvider* GetItem(int index) const;
    TgrpObjectNameProvider* FindProvider(const TObject* object) const;
    // The found provider's name, else "Unbennant".
    void GetName(TObject* object, std::string& text) const;

private:
    std::vector<std::unique_ptr<TgrpObjectNameProvider>> fItems;
};

// The role markers of grouped objects in their three variants.
void DefineGroupMarkerCrayons();

// Site, wall, floor and segment providers in this order, and the crayons.
void RegisterNameProviders();
// The wall reference provider, appended after the others by the module of
// wall references.
void RegisterWallReferenceNameProvider(const TClassInfo& referenceClass,
                                       TgrpWallRefNameProvider::TReferredWall referredWall);
void UnregisterNameProviders();

} // namespace sy
