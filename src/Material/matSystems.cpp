/*
 * Connects material systems with the materials of a database. A system owns a list of references,
 * and each reference reaches its material through a counted weak proxy, keeping the identifier as
 * text for when no link exists. ResolveAll makes the links: for each system it runs the updaters,
 * then resolves the references and drops those that find no material. Where a reference has its
 * own attributes, feature or engine properties, they come before the material's.
 */
#include "Material/matSystems.h"

#include "Material/matText.h"
#include "Options/optClusters.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spWriter.h"
#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"

namespace sy
{

namespace
{
TSingletonSlot<TMaterialSystemUpdaters> gUpdaters;
}

// ---------------------------------------------------------------- proxies

TMaterialRef* TMaterialRefProxy::GetRef() const noexcept
{
    // IsAlive also checks the class named by TargetClass, which is what makes the static_cast
    // valid.
    return IsAlive() ? static_cast<TMaterialRef*>(GetObject()) : nullptr;
}

TMaterial* TMaterialRefProxy::GetMaterial() const noexcept
{
    TMaterialRef* r = GetRef();
    return r ? r->GetMaterial() : nullptr;
}

const TClassInfo& TMaterialRefProxy::TargetClass() const noexcept
{
    return TMaterialRef::StaticClass();
}

TMaterialSystem* TMaterialSystemProxy::GetSystem() const noexcept
{
    return IsAlive() ? static_cast<TMaterialSystem*>(GetObject()) : nullptr;
}

const TClassInfo& TMaterialSystemProxy::TargetClass() const noexcept
{
    return TMaterialSystem::StaticClass();
}

// ---------------------------------------------------------------- reference

TMaterialBaseProxy* TMaterialRef::CreateReference()
{
    return new TMaterialRefProxy(this);
}

TMaterial* TMaterialRef::GetMaterial() const noexcept
{
    return fMaterial ? fMaterial->GetMaterial() : nullptr;
}

// The linked material's current name wins over the text, which was copied when the link was made;
// after a material is renamed, this returns the new name.
std::string TMaterialRef::GetMaterialID() const
{
    TMaterial* m = GetMaterial();
    return m ? m->MaterialID : MaterialIDText;
}

// Null removes the link and both parents but keeps MaterialIDText, so a later Resolve can still
// search by it. The parents point into the material itself and therefore have to change together
// with the link.
void TMaterialRef::SetMaterial(TMaterial* material)
{
    fMaterial.Reset();
    if (!material)
    {
        Attribs.SetParent(nullptr);
        Depiction.SetParent(nullptr);
        return;
    }
    // GetProxy hands over a reference whose count is already raised and the holder releases it, so
    // no further counting is needed here.
    fMaterial.Reset(static_cast<TMaterialReference*>(material->GetProxy()));
    Attribs.SetParent(&material->Attribs);
    Depiction.SetParent(material);
    MaterialIDText = material->MaterialID;
}

void TMaterialRef::Resolve(TMaterialSystem* system, const TMaterialList* materials)
{
    System = system;
    // A live link is kept; the list is searched only when there is none. A failed search passes
    // null on, which leaves the reference without a material for the list to remove.
    if (!GetMaterial())
        SetMaterial(materials ? materials->FindByID(MaterialIDText) : nullptr);
    if (Attribs.Overrides(matcatEngine))
    {
        const std::string text = Attribs.GetText(matcatEngine);
        if (!text.empty())
        {
            fEngineProps = std::make_unique<TmatEngineProps>(text);
            if (fEngineProps->AutoStandard)
            {
                fEngineProps->ApplyDefaults();
                // The completed properties are written back as text, so that the attribute text
                // and the parsed object agree.
                Attribs.SetText(matcatEngine, fEngineProps->Format());
            }
        }
    }
}

// Parsed properties are kept and returned from then on. Otherwise the text is parsed only when it
// is not empty and differs from the material's; if it is the same, the material's own object is
// returned. The result belongs to the reference or the material, never to the caller, and is null
// when there is neither own text nor a material.
const TmatEngineProps* TMaterialRef::GetEngineProps()
{
    if (fEngineProps)
        return fEngineProps.get();
    TMaterial* m = GetMaterial();
    const std::string text = GetEngineAttribs();
    if (!text.empty() && text != (m ? m->GetEngineAttribs() : std::string()))
    {
        fEngineProps = std::make_unique<TmatEngineProps>(text);
        return fEngineProps.get();
    }
    return m ? &m->EngineProps : nullptr;
}

bool TMaterialRef::HasAttribute(int32_t category, int32_t id) const
{
    // An own category replaces the material's as a whole, without merging: if the reference has
    // its own engine category without matBASE, the answer is false even when the material has
    // matBASE.
    if (Attribs.HasOwn(category))
        return Attribs.HasAttribute(category, id);
    TMaterial* m = GetMaterial();
    return m && m->Attribs.HasAttribute(category, id);
}

std::string TMaterialRef::GetFeatureName() const
{
    if (!FeatureOverride.empty())
        return FeatureOverride;
    TMaterial* m = GetMaterial();
    return m ? m->Feature : std::string();
}

std::unique_ptr<TMaterialBaseClass> TMaterialRef::Clone() const
{
    auto r = std::make_unique<TMaterialRef>();
    r->MaterialIDText = MaterialIDText;
    r->FeatureOverride = FeatureOverride;
    r->Depiction.Assign(Depiction);
    r->Availability = Availability;
    // The copy takes its own counted reference to the same material; the material is not
    // duplicated. System is not copied, since Resolve sets it.
    if (TMaterial* m = GetMaterial())
        r->fMaterial.Reset(static_cast<TMaterialReference*>(m->GetProxy()));
    r->Attribs.Assign(Attribs);
    r->ExtraText = ExtraText;
    if (fEngineProps)
        r->fEngineProps = fEngineProps->Clone();
    return r;
}

// ---------------------------------------------------------------- reference list

TMaterialRefList::TMaterialRefList() : fList(true) {}

TMaterialRefList::~TMaterialRefList() = default;

TMaterialRef* TMaterialRefList::GetRef(int index) const
{
    // Yields null for an object that is gone or of another class, which is why the loops over the
    // list test each result.
    return MaterialObjectAs<TMaterialRef>(fList.GetObject(index));
}

TMaterialRef* TMaterialRefList::FindByID(std::string_view id) const
{
    return MaterialObjectAs<TMaterialRef>(fList.Find(id));
}

void TMaterialRefList::Resolve(TMaterialSystem* system, const TMaterialList* materials)
{
    System = system;
    // one walk resolves and notes the references without a material; they
    // go afterwards, from the last to the first
    std::vector<int> unresolved;
    for (int i = 0; i < Count(); ++i)
        if (TMaterialRef* r = GetRef(i))
        {
            r->Resolve(system, materials);
            if (!r->GetMaterial())
                unresolved.push_back(i);
        }
    // Going backwards keeps the remaining indexes valid: with 1 and 3 noted, removing 3 first
    // leaves entry 1 where it was, while removing 1 first would move entry 3 to 2.
    for (auto it = unresolved.rbegin(); it != unresolved.rend(); ++it)
        fList.RemoveAt(*it); // an index beyond a shortened list does nothing
}

void TMaterialRefList::WriteObjects(TspWriter& writer)
{
    writer.WriteObject(this);
    fList.WriteObjects(writer);
}

// ---------------------------------------------------------------- system

TMaterialSystem::TMaterialSystem()
    : fRefs(std::make_unique<TMaterialRefList>()), fEngineOptions(std::make_unique<ToptBase>())
{
    fRefs->System = this;
}

TMaterialSystem::~TMaterialSystem()
{
    fRefs.reset();
    fEngineOptions.reset();
    fParameterSets.Clear();
}

TMaterialBaseProxy* TMaterialSystem::CreateReference()
{
    return new TMaterialSystemProxy(this);
}

std::unique_ptr<TMaterialBaseClass> TMaterialSystem::Clone() const
{
    auto s = std::make_unique<TMaterialSystem>();
    s->Flag = Flag;
    s->Name = Name;
    s->Description = Description;
    s->Engine = Engine;
    s->EngineVariant = EngineVariant;
    s->Info = Info;
    s->fRefs->Assign(*fRefs);
    s->ExtraText = ExtraText;
    s->Quality = Quality;
    s->fParameterSets.Assign(fParameterSets);
    return s;
}

void TMaterialSystem::WriteObjects(TspWriter& writer)
{
    writer.WriteObject(this);
    fRefs->WriteObjects(writer);
    fEngineOptions->WriteTo(writer);
}

// Up to three passes, each run only if the one before chose nothing: base materials among the
// names, then named materials with none of the four excluded attributes, then any base material.
// With no names given, only the last can succeed. The name passed in is overwritten in any case
// and ends empty if all three fail.
void TMaterialSystem::PickMainMaterial(const std::vector<std::string>& names, std::string& name) const
{
    auto given = [&names](const std::string& id)
    {
        for (const std::string& n : names)
            if (MatSameText(n, id))
                return true;
        return false;
    };
    auto pass = [this](auto&& accepts)
    {
        std::string chosen;
        double length = 0, height = 0;
        for (int i = 0; i < Count(); ++i)
        {
            TMaterialRef* r = GetRef(i);
            TMaterial* m = r ? r->GetMaterial() : nullptr;
            // References without a live material are skipped before accepts is asked, so
            // GetMaterialID inside the conditions returns the material's own identifier, not the
            // stored text.
            if (m && accepts(*r))
                m->KeepLargest(chosen, length, height);
        }
        return chosen;
    };
    name = pass([&](const TMaterialRef& r)
                { return r.HasAttribute(matcatEngine, matBASE) && given(r.GetMaterialID()); });
    if (name.empty())
        name = pass(
            [&](const TMaterialRef& r)
            {
                // One of these attributes is enough to rule the material out in this pass, however
                // long it is.
                for (int32_t id : {matLNTL, matSTRP, matSPCL, matLEVL})
                    if (r.HasAttribute(matcatEngine, id))
                        return false;
                return given(r.GetMaterialID());
            });
    if (name.empty())
        name = pass([](const TMaterialRef& r) { return r.HasAttribute(matcatEngine, matBASE); });
}

// ---------------------------------------------------------------- system list

TMaterialSystemList::TMaterialSystemList(bool owning) : fList(owning) {}

TMaterialSystemList::~TMaterialSystemList() = default;

TMaterialSystem* TMaterialSystemList::GetSystem(int index) const
{
    return MaterialObjectAs<TMaterialSystem>(fList.GetObject(index));
}

TMaterialSystem* TMaterialSystemList::FindByName(std::string_view name) const
{
    return MaterialObjectAs<TMaterialSystem>(fList.Find(name));
}

void TMaterialSystemList::ResolveAll(const TMaterialList* materials)
{
    TMaterialSystemUpdaters& updaters = TMaterialSystemUpdaters::Instance();
    for (int i = 0; i < Count(); ++i)
        if (TMaterialSystem* s = GetSystem(i))
        {
            // Updaters come first, so they see the references before the unresolvable ones are
            // removed, and their changes are in place when the links are made.
            updaters.UpdateAll(*s);
            s->Refs().Resolve(s, materials);
        }
}

void TMaterialSystemList::WriteObjects(TspWriter& writer)
{
    writer.WriteObject(this);
    fList.WriteObjects(writer);
}

void TMaterialSystemList::TakeSystems()
{
    // Only an owning list may enter itself as owner; a list that merely refers to systems, such as
    // a plant's, leaves their OwnerList as it is.
    if (!fList.Owning())
        return;
    for (int i = 0; i < Count(); ++i)
        if (TMaterialSystem* s = GetSystem(i))
            s->OwnerList = this;
}

// ---------------------------------------------------------------- updaters

TMaterialSystemUpdaters& TMaterialSystemUpdaters::Instance()
{
    // Made on first use; later calls return the same object until ReleaseInstance.
    if (!gUpdaters)
        gUpdaters.Set(std::unique_ptr<TMaterialSystemUpdaters>(new TMaterialSystemUpdaters()));
    return *gUpdaters.Get();
}

void TMaterialSystemUpdaters::ReleaseInstance()
{
    gUpdaters.Release();
}

TMaterialSystemUpdaters::~TMaterialSystemUpdaters()
{
    // Destruction is expected only through ReleaseInstance.
    SY_ASSERT_NOTHROW(gUpdaters.Releasing(), "TMaterialSystemUpdaters is singleton");
}

void TMaterialSystemUpdaters::UpdateAll(TMaterialSystem& system)
{
    // They run in list order, so an updater works on what the earlier ones left.
    for (const auto& u : fUpdaters)
        u->Update(system);
}

} // namespace sy
