/*
 * Finds a name, type caption, category and owner path for a model object by asking the provider
 * whose target class is the object's own. The providers sit in a singleton registry created on
 * first use, and a lookup walks the list until one accepts the object. Building a path goes back
 * through the registry, so each owner is named by the provider for its own class.
 * RegisterNameProviders has to run before names are asked for, since an empty registry answers
 * "Unbennant" for everything.
 */
#include "NameProviders/grpNameProviders.h"

#include "Model/Segments/sgmSegments.h"
#include "Model/Segments/sgmSolids.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Root/wModel.h"
#include "Root/wObjects.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Render/v2dDevice.h"

namespace sy
{

namespace
{
const char* const kUnnamed = "Unbennant"; // spelled as the program always showed it
const char* const kNameProvidersUnknown = "Unbekannt";

// A function-local static is built at the first call, so the slot is ready even for code that runs
// while other statics are still being initialised.
std::unique_ptr<TgrpNameProvider>& Registry()
{
    static std::unique_ptr<TgrpNameProvider> registry;
    return registry;
}
} // namespace

// ---------------------------------------------------------------- providers

void TgrpObjectNameProvider::Describe(TObject* object, TgrpObjectDescription& description)
{
    // Each part comes from a virtual call, so a provider changes its description by overriding
    // those methods. Handles is not asked here; for a foreign object the providers in this module
    // fill in "Unbennant" as the name.
    description.Category = GetCategory();
    GetName(object, description.Name);
    GetPath(object, description.Path);
}

bool TgrpObjectNameProvider::Handles(const TObject* object) const
{
    // Compares the addresses of the class infos, which relies on one TClassInfo object per class.
    // The GetName overrides below depend on this exact match before they static_cast, and a null
    // object is refused here.
    return object && &object->ClassType() == TargetClass;
}

TObject* TgrpModelObjectNameProvider::GetParent(TObject* object)
{
    auto* w = dynamic_cast<TwObject*>(object);
    return w ? w->GetOwner() : nullptr;
}

void TgrpModelObjectNameProvider::GetPath(TObject* object, std::string& text)
{
    text.clear();
    auto* w = dynamic_cast<TwObject*>(object);
    if (!w)
        return;
    // innermost first while climbing; the model closes the path unnamed
    std::vector<std::string> names;
    // The climb ends at the model or at an object without an owner. For a segment in wall "001" on
    // floor "EG" it collects "001", "EG", and the reverse loop below turns that into "EG, 001". An
    // owner whose class has no provider appears as "Unbennant".
    for (TwObject* owner = w->GetOwner(); owner && !dynamic_cast<TModel*>(owner); owner = owner->GetOwner())
    {
        std::string name;
        TgrpNameProvider::Instance().GetName(owner, name);
        names.push_back(std::move(name));
    }
    for (auto it = names.rbegin(); it != names.rend(); ++it)
    {
        if (it != names.rbegin())
            text.append(", ");
        text.append(*it);
    }
}

TgrpSiteNameProvider::TgrpSiteNameProvider() : TgrpModelObjectNameProvider(TSite::StaticClass()) {}

void TgrpSiteNameProvider::GetName(TObject* object, std::string& text)
{
    if (Handles(object))
        static_cast<TSite*>(object)->GetCaption(text);
    else
        text = kUnnamed;
}

void TgrpSiteNameProvider::GetTypeCaption(TObject* object, std::string& text)
{
    text = Handles(object) ? "Bauabschnitt" : kNameProvidersUnknown;
}

TgrpWallNameProvider::TgrpWallNameProvider() : TgrpModelObjectNameProvider(TWall::StaticClass()) {}

void TgrpWallNameProvider::GetName(TObject* object, std::string& text)
{
    text = Handles(object) ? static_cast<TWall*>(object)->Ident() : kUnnamed;
}

void TgrpWallNameProvider::GetTypeCaption(TObject* object, std::string& text)
{
    text = Handles(object) ? "Wand" : kNameProvidersUnknown;
}

TgrpFloorNameProvider::TgrpFloorNameProvider() : TgrpModelObjectNameProvider(TFloor::StaticClass()) {}

void TgrpFloorNameProvider::GetName(TObject* object, std::string& text)
{
    text = Handles(object) ? static_cast<TFloor*>(object)->Ident() : kUnnamed;
}

void TgrpFloorNameProvider::GetTypeCaption(TObject* object, std::string& text)
{
    text = Handles(object) ? "Geschoss" : kNameProvidersUnknown;
}

TgrpSegmentNameProvider::TgrpSegmentNameProvider() : TgrpModelObjectNameProvider(TsgmSegment::StaticClass()) {}

void TgrpSegmentNameProvider::GetName(TObject* object, std::string& text)
{
    // A segment without a role gives a null pointer, which dynamic_cast passes on as null, so a
    // missing role and a role that is not a part both end in "Unbennant".
    auto* part = Handles(object) ? dynamic_cast<TsgmPart*>(static_cast<TsgmSegment*>(object)->GetRole()) : nullptr;
    text = part ? part->Label : kUnnamed;
}

void TgrpSegmentNameProvider::GetTypeCaption(TObject* object, std::string& text)
{
    // Unlike the other providers, this one leaves the text as it was for a foreign object or a
    // segment without a role, so the caller should pass in a string with a known content.
    if (!Handles(object))
        return;
    if (TsgmRole* role = static_cast<TsgmSegment*>(object)->GetRole())
        role->GetTypeCaption(text);
}

TgrpWallRefNameProvider::TgrpWallRefNameProvider(const TClassInfo& referenceClass, TReferredWall referredWall)
    : TgrpModelObjectNameProvider(referenceClass), fReferredWall(std::move(referredWall))
{
}

void TgrpWallRefNameProvider::GetName(TObject* object, std::string& text)
{
    // The callback is tested before the call because calling an empty std::function throws. Its
    // result may be null or something other than a wall; both fail the dynamic_cast and give
    // "Unbennant".
    auto* wall = Handles(object) && fReferredWall ? dynamic_cast<TWall*>(fReferredWall(*object)) : nullptr;
    text = wall ? wall->Ident() : kUnnamed;
}

void TgrpWallRefNameProvider::GetTypeCaption(TObject* object, std::string& text)
{
    text = Handles(object) ? "Wandreferenz" : kNameProvidersUnknown;
}

// ---------------------------------------------------------------- registry

TgrpNameProvider& TgrpNameProvider::Instance()
{
    std::unique_ptr<TgrpNameProvider>& registry = Registry();
    if (!registry)
        registry = std::make_unique<TgrpNameProvider>();
    return *registry;
}

void TgrpNameProvider::Release()
{
    // The slot is emptied before the providers are destroyed at the end of this scope. A later
    // Instance() starts a new registry with no providers in it.
    std::unique_ptr<TgrpNameProvider> old = std::move(Registry());
}

void TgrpNameProvider::Register(std::unique_ptr<TgrpObjectNameProvider> provider)
{
    if (provider)
        fItems.push_back(std::move(provider));
}

TgrpObjectNameProvider* TgrpNameProvider::GetItem(int index) const
{
    return index >= 0 && index < GetCount() ? fItems[static_cast<size_t>(index)].get() : nullptr;
}

TgrpObjectNameProvider* TgrpNameProvider::FindProvider(const TObject* object) const
{
    // The first match wins, so of two providers for the same class the one registered earlier
    // answers.
    for (const auto& p : fItems)
        if (p->Handles(object))
            return p.get();
    return nullptr;
}

void TgrpNameProvider::GetName(TObject* object, std::string& text) const
{
    if (TgrpObjectNameProvider* provider = FindProvider(object))
        provider->GetName(object, text);
    else
        text = kUnnamed;
}

// ---------------------------------------------------------------- crayons

void DefineGroupMarkerCrayons()
{
    struct TMarker
    {
        const char* Name;
        TColorRef Boundary;
        TColorRef Fill;
        uint8_t Pen;
        uint8_t Brush;
    };
    // colours as $00BBGGRR
    static constexpr TMarker kMarkers[] = {
        {"GRPRLE_CONTAINED", 0x008000, 0x008000, psSolid, bsBDiagonal},
        {"GRPRLE_INOTHER", 0xFF0000, 0xFF0000, psSolid, bsBDiagonal},
        {"GRPRLE_NOROLE", 0x0000FF, 0x0000FF, psSolid, bsBDiagonal},
        {"GRPRLE_PWITHMISSING", 0xFF0000, 0x0000FF, psSolid, bsBDiagonal},
        {"GRPRLE_PWITHROLES", 0x008000, 0xFF0000, psSolid, bsBDiagonal},
        {"GRPRLE_UNDEFINED", 0x800000, 0x800000, psClear, bsClear},
    };
    Tv2dCrayons& crayons = Tv2dCrayons::Instance();
    // The three variants get identical markers: six fill crayons and one line crayon each, 21
    // definitions in all. In the table 0xFF0000 is blue and 0x0000FF is red, so
    // GRPRLE_PWITHMISSING has a blue boundary around a red fill.
    for (int variant : {0, 1, 2})
    {
        for (const TMarker& m : kMarkers)
            crayons.DefineFillCrayon(m.Name, 2, m.Boundary, m.Fill, variant, m.Pen, m.Brush);
        crayons.DefineLineCrayon("GRPRLE_SELFRAME", 0xFF0000, 2, variant, psSolid);
    }
}

void RegisterNameProviders()
{
    // Nothing checks for an earlier registration: a second call appends another set, which
    // FindProvider does not reach because the first set matches before it.
    TgrpNameProvider& registry = TgrpNameProvider::Instance();
    registry.Register(std::make_unique<TgrpSiteNameProvider>());
    registry.Register(std::make_unique<TgrpWallNameProvider>());
    registry.Register(std::make_unique<TgrpFloorNameProvider>());
    registry.Register(std::make_unique<TgrpSegmentNameProvider>());
    DefineGroupMarkerCrayons();
}

void RegisterWallReferenceNameProvider(const TClassInfo& referenceClass,
                                       TgrpWallRefNameProvider::TReferredWall referredWall)
{
    TgrpNameProvider::Instance().Register(
        std::make_unique<TgrpWallRefNameProvider>(referenceClass, std::move(referredWall)));
}

void UnregisterNameProviders()
{
    // Drops the wall reference provider along with the standard ones; the crayons stay defined.
    TgrpNameProvider::Release();
}

} // namespace sy
