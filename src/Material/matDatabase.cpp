/*
 * Ties the material list and the system list of a database together for lookup, writing and
 * normalizing, and keeps one current database for the process. The holder owns that database
 * through a counted reference, so it notices when the database was freed elsewhere.
 */
#include "Material/matDatabase.h"

#include "Persistence/spWriter.h"
#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"

namespace sy
{

namespace
{
TSingletonSlot<TMaterialDB> gDB;
}

TMaterialDatabase* TMaterialDBProxy::GetDatabase() const noexcept
{
    return IsAlive() ? static_cast<TMaterialDatabase*>(GetObject()) : nullptr;
}

const TClassInfo& TMaterialDBProxy::TargetClass() const noexcept
{
    return TMaterialDatabase::StaticClass();
}

TMaterialDatabase::TMaterialDatabase()
    : fMaterials(std::make_unique<TMaterialList>(true)), fSystems(std::make_unique<TMaterialSystemList>(true))
{
}

TMaterialDatabase::~TMaterialDatabase()
{
    // The systems go first because their references can point to materials.
    fSystems.reset();
    fMaterials.reset();
}

TMaterialBaseProxy* TMaterialDatabase::CreateReference()
{
    return new TMaterialDBProxy(this);
}

void TMaterialDatabase::WriteObjects(TspWriter& writer)
{
    writer.WriteObject(this);
    fMaterials->WriteObjects(writer);
    fSystems->WriteObjects(writer);
}

std::string TMaterialDatabase::ResolveAlias(const std::string& id) const
{
    TMaterial* m = FindMaterial(id);
    // Only one step is followed: if A names B and B names C, the result for A is B. An alias that
    // leads nowhere returns the given identifier.
    if (m && !m->Alias.empty())
        m = FindMaterial(m->Alias);
    return m ? m->MaterialID : id;
}

std::unique_ptr<TMaterialAssociationList>
TMaterialDatabase::GetSystemMaterials(std::string_view systemName,
                                      std::unique_ptr<TMaterialFilter> filter) const
{
    // An unknown system gives an empty list, never null.
    auto result = std::make_unique<TMaterialAssociationList>();
    TMaterialSystem* system = FindSystem(systemName);
    if (!system)
        return result;
    for (int i = 0; i < system->Count(); ++i)
    {
        TMaterialRef* r = system->GetRef(i);
        if (!r)
            continue;
        TMaterial* m = r->GetMaterial();
        // A reference not yet resolved is looked up by its identifier; if that fails too, it is
        // left out.
        if (!m)
            m = FindMaterial(r->GetMaterialID());
        if (m && (!filter || TMaterialFilter::Accepts(*filter, r, m)))
            result->Add(std::make_unique<TMaterialAssociation>(r, m));
    }
    return result;
}

void TMaterialDatabase::Normalize()
{
    // Engine texts are completed before the references are resolved against these materials.
    for (int i = 0; i < fMaterials->Count(); ++i)
        if (TMaterial* m = fMaterials->GetMaterial(i))
            m->UpdateEngineAttribs();
    fSystems->ResolveAll(fMaterials.get());
}

TMaterialDB& TMaterialDB::Instance()
{
    if (!gDB)
        gDB.Set(std::unique_ptr<TMaterialDB>(new TMaterialDB()));
    return *gDB.Get();
}

void TMaterialDB::ReleaseInstance()
{
    gDB.Release();
}

TMaterialDB::~TMaterialDB()
{
    SY_ASSERT_NOTHROW(gDB.Releasing(), "TMaterialDB is singleton");
    FreeDatabase();
}

void TMaterialDB::FreeDatabase()
{
    // The pointer is fetched before the reference is dropped, and is null if the database has
    // already been freed, which prevents a second free.
    TMaterialDatabase* d = fDatabase ? fDatabase->GetDatabase() : nullptr;
    fDatabase.Reset();
    TManagedObject::SafeFree(d);
}

TMaterialDatabase* TMaterialDB::GetCurrentDatabase()
{
    // A mere query does not create the holder.
    if (!gDB)
        return nullptr;
    const auto& held = gDB.Get()->fDatabase;
    return held ? held->GetDatabase() : nullptr;
}

void TMaterialDB::SetCurrentDatabase(std::unique_ptr<TMaterialDatabase> database)
{
    FreeDatabase();
    // Ownership passes from the unique_ptr to the holder, and FreeDatabase ends it.
    if (database)
        fDatabase.Reset(static_cast<TMaterialDBProxy*>(database.release()->GetProxy()));
}

} // namespace sy
