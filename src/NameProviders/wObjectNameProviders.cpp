/*
 * Builds the display names of model objects by picking, from a singleton registry, the provider
 * whose class is nearest to the object's. The kind then selects the short, long or qualified form
 * inside that provider. Qualified names and segment names call the registry again for the owner,
 * so one request can recurse up the owner chain through several providers; a global depth counter
 * bounds the qualified recursion. The providers have to be registered before the first request.
 */
#include "NameProviders/wObjectNameProviders.h"

#include "Model/Segments/sgmLayers.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/Segments/sgmSolids.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Root/wObjects.h"
#include "Utils/utlFormat.h"

namespace sy
{

namespace
{
constexpr const char* kObjectNameProvidersUnknown = "unbekannt";
constexpr const char* kWallShort = "W";
// Qualified names walk up the owners; a chain longer than any model's is
// damaged and named no further.
constexpr int kMaxQualifiedDepth = kwMaxTreeDepth;
// Counts the nested GetQualifiedName calls now running, across all providers. Each increment needs
// its decrement, or later names would be cut short.
int gQualifiedDepth = 0;

std::unique_ptr<TObjectNameProviders> gProviders;
} // namespace

int TSingleClassNameProvider::GetDistance(const TObject* object) const
{
    // A null object counts as not applicable, so Find passes over this provider.
    if (!object)
        return -1;
    return object->ClassType().DistanceTo(GetProviderClass());
}

const TClassInfo& TwObjectNameProvider::GetProviderClass() const
{
    return TwObject::StaticClass();
}

void TwObjectNameProvider::GetName(int kind, TObject* object, std::string& name)
{
    if (kind < 0 || kind > 2)
        return;
    auto* o = dynamic_cast<TwObject*>(object);
    // The distance test is what makes the static_casts in the GetShortName and GetLongName
    // overrides valid: beyond this point the object is of the provider's class or derived from it.
    // Code that calls GetQualifiedName directly has to ensure this itself.
    if (!o || GetDistance(object) < 0)
    {
        name.clear();
        return;
    }
    if (kind == 0)
        GetShortName(o, name);
    else if (kind == 1)
        GetLongName(o, name);
    else
        GetQualifiedName(o, name);
}

void TwObjectNameProvider::GetShortName(TwObject* object, std::string& name)
{
    object->GetDescription(name);
}

void TwObjectNameProvider::GetQualifiedName(TwObject* object, std::string& name)
{
    name.clear();
    if (!object)
        return;
    std::string shortName;
    GetShortName(object, shortName);
    TwObject* owner = object->GetOwner();
    // Both an object without an owner and an exhausted depth end the recursion with the plain
    // short name. With an ownerless floor "EG", a wall "001" on it becomes "EG.W001".
    if (!owner || gQualifiedDepth >= kMaxQualifiedDepth)
    {
        name = shortName;
        return;
    }
    ++gQualifiedDepth;
    std::string ownerName;
    try
    {
        // Goes through the registry and not through this provider, because the owner is usually of
        // another class and needs its own short name.
        TObjectNameProviders::Instance().GetName(owner, 2, ownerName);
    }
    catch (...)
    {
        // The counter is restored before the exception travels on.
        --gQualifiedDepth;
        throw;
    }
    --gQualifiedDepth;
    name = Format("%s.%s", {ownerName, shortName});
}

const TClassInfo& TSiteNameProvider::GetProviderClass() const
{
    return TSite::StaticClass();
}

void TSiteNameProvider::GetShortName(TwObject* object, std::string& name)
{
    object->GetCaption(name);
}

const TClassInfo& TFloorNameProvider::GetProviderClass() const
{
    return TFloor::StaticClass();
}

void TFloorNameProvider::GetShortName(TwObject* object, std::string& name)
{
    name = static_cast<TFloor*>(object)->Ident();
}

const TClassInfo& TWallNameProvider::GetProviderClass() const
{
    return TWall::StaticClass();
}

void TWallNameProvider::GetShortName(TwObject* object, std::string& name)
{
    name = std::string(kWallShort) + static_cast<TWall*>(object)->Ident();
}

void TWallNameProvider::GetLongName(TwObject* object, std::string& name)
{
    name = Format("Wand %s", {static_cast<TWall*>(object)->Ident()});
}

const TClassInfo& TSegmentNameProvider::GetProviderClass() const
{
    return TsgmSegment::StaticClass();
}

void TSegmentNameProvider::GetShortName(TwObject* object, std::string& name)
{
    auto* segment = static_cast<TsgmSegment*>(object);
    name.clear();
    // The prefix is the owner's short name, so a segment of wall "001" starts with "W001-".
    // Without an owner there is no prefix, and without a role nothing follows it.
    if (TwObject* owner = segment->GetOwner())
        name = TObjectNameProviders::Instance().GetName(owner, 0) + "-";
    TsgmRole* role = segment->GetRole();
    if (!role)
        return;
    std::string caption;
    role->GetTypeCaption(caption);
    // Parts and layers add their label after the caption: caption "X" and label "A" in wall "001"
    // give "W001-X A". Other roles end with the caption.
    name += caption;
    if (auto* part = dynamic_cast<TsgmPart*>(role))
        name += " " + part->Label;
    else if (auto* layer = dynamic_cast<TsgmLayer*>(role))
        name += " " + layer->Label;
}

// --- the registry ------------------------------------------------------------------------

TObjectNameProviders& TObjectNameProviders::Instance()
{
    // The constructor is private, so std::make_unique could not call it. After Release this
    // creates an empty registry, which answers "unbekannt" until providers are registered again.
    if (!gProviders)
        gProviders.reset(new TObjectNameProviders());
    return *gProviders;
}

void TObjectNameProviders::Release()
{
    gProviders.reset();
}

void TObjectNameProviders::Register(std::unique_ptr<TNameProvider> provider)
{
    if (provider)
        fItems.push_back(std::move(provider));
}

TNameProvider* TObjectNameProviders::Find(const TObject* object) const
{
    TNameProvider* best = nullptr;
    int bestDistance = -1;
    for (const auto& p : fItems)
    {
        const int d = p->GetDistance(object);
        // Distances 2, -1, 0 in list order select the first provider, skip the second, then take
        // the third and stop, as nothing is nearer than 0. The strict comparison keeps the earlier
        // of two equal providers.
        if (d >= 0 && (bestDistance < 0 || d < bestDistance))
        {
            best = p.get();
            bestDistance = d;
            if (d == 0)
                break;
        }
    }
    return best;
}

void TObjectNameProviders::GetName(TObject* object, int kind, std::string& name) const
{
    if (TNameProvider* p = Find(object))
        p->GetName(kind, object, name);
    else
        name = kObjectNameProvidersUnknown;
}

std::string TObjectNameProviders::GetName(TObject* object, int kind) const
{
    // Starts empty, so a kind outside 0 to 2 returns an empty string from the standard providers.
    std::string name;
    GetName(object, kind, name);
    return name;
}

void RegisterObjectNameProviders()
{
    // The order matters little here, since the distance decides between these different classes;
    // TwObjectNameProvider serves the model classes that have no provider of their own.
    TObjectNameProviders& r = TObjectNameProviders::Instance();
    r.Register(std::make_unique<TwObjectNameProvider>());
    r.Register(std::make_unique<TSiteNameProvider>());
    r.Register(std::make_unique<TFloorNameProvider>());
    r.Register(std::make_unique<TWallNameProvider>());
    r.Register(std::make_unique<TSegmentNameProvider>());
}

void UnregisterObjectNameProviders()
{
    TObjectNameProviders::Release();
}

} // namespace sy
