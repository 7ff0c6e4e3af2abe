// Feeds any bytes as a block stream through the three-pass reader with the
// filers of the material database, plants (with a stand-in contact class)
// and the option records systems refer to. Then asks what a viewer asks of
// what was read: queries, main materials, layer choices, usage sorting, the
// shown texts, a write back, and frees everything. Nothing may crash, leak
// or own an object twice; damaged streams come out as exceptions.

#include "Material/matFilers.h"
#include "Material/matPlants.h"
#include "Material/matPresentation.h"
#include "Material/matUsage.h"
#include "Options/optClusterFilers.h"
#include "Options/optParameterFilers.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spReader.h"
#include "Persistence/spWriter.h"
#include "Utils/utlAssert.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

using namespace sy;

namespace
{

class TFuzzContact : public TObject
{
    SY_CLASS(TFuzzContact, TObject)
public:
    TFuzzContact() { TspRefManager::Instance().Register(this); }
    ~TFuzzContact() override { TspRefManager::Instance().Unregister(this); }
    TFuzzContact(const TFuzzContact&) = delete;
    TFuzzContact& operator=(const TFuzzContact&) = delete;
};

class TFuzzContactReader : public TspObjectReader
{
    SY_CLASS(TFuzzContactReader, TspObjectReader)
public:
    TFuzzContactReader() : TspObjectReader(TFuzzContact::StaticClass(), "CNTCT", 1, 0) {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override
    {
        return block.Signature == Signature() ? std::make_unique<TFuzzContact>() : nullptr;
    }
    // Every reader answers for the data blocks at its level (the base reader
    // asserts that it is never asked); the stand-in keeps no data and reads
    // none, as the real contact reader refuses a block it does not know.
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
};

TspFilerHierarchy& Filers()
{
    static TspFilerHierarchy* h = []
    {
        auto* hierarchy = new TspFilerHierarchy();
        RegisterMaterialFilers(*hierarchy);
        RegisterClusterFilers(*hierarchy);
        RegisterParameterFilers(*hierarchy);
        hierarchy->RegisterReader(std::make_unique<TFuzzContactReader>());
        RegisterPlantContactClass(TFuzzContact::StaticClass(),
                                  [] { return std::make_unique<TFuzzContact>(); });
        return hierarchy;
    }();
    return *h;
}

void Exercise(TMaterialDatabase& db)
{
    for (int i = 0; i < db.Systems().Count(); ++i)
    {
        TMaterialSystem* s = db.Systems().GetSystem(i);
        if (!s)
            continue;
        std::vector<std::string> names;
        for (int j = 0; j < s->Count() && j < 8; ++j)
            if (TMaterialRef* r = s->GetRef(j))
            {
                names.push_back(r->GetMaterialID());
                (void)MaterialValueText(r->GetMaterialID(), &db);
                (void)db.ResolveAlias(r->GetMaterialID());
            }
        std::string main;
        s->PickMainMaterial(names, main);
        auto list = db.GetSystemMaterials(s->Name,
                                          MakeAndMaterialFilter(std::make_unique<TAvailabilityFilter>(4),
                                                                std::make_unique<TEngineAttribFilter>("BASE"),
                                                                std::make_unique<TEngineFilter>(1)));
        TmatUsageSet set(&db);
        set.ChooseForLayer(s, true, 0.175, 0.25, 1, 0.02, 0.005);
        set.Collect(s, std::make_unique<TEngineMaterialTypeFilter>(std::vector<int32_t>{0, 1, 3}));
        std::vector<std::unique_ptr<TmatCompare>> chain;
        chain.push_back(MakeSiftType({0, 1}, true, 0));
        chain.push_back(MakeCompareLength(false, 1e-4));
        chain.push_back(MakeComparePrio(true, 0));
        set.Sort(std::move(chain), true);
        TmatHistogram h;
        for (int j = 0; j < set.Count(); ++j)
            h.Add(s->Name, set.GetUsage(j)->GetMaterialID());
        (void)h.FindMostUsedRef(&db);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TspFilerHierarchy& h = Filers();
    std::vector<TObject*> owned;
    try
    {
        TspReader reader(std::make_unique<TspMemoryStream>(std::vector<uint8_t>(data, data + size)), "Fuzz",
                         &h);
        reader.Read(false);
        for (TObject* o : reader.CreatedObjects())
            if (!IsPartClaimed(o))
                owned.push_back(o);
    }
    catch (const std::exception&)
    {
        return 0; // the reader freed what it made
    }
    TspMemoryStream out(0);
    TspStreamWriter writer(out, &h);
    for (TObject* o : owned)
    {
        if (auto* db = dynamic_cast<TMaterialDatabase*>(o))
        {
            Exercise(*db);
            db->WriteObjects(writer);
        }
        else if (auto* m = dynamic_cast<TMaterialBaseClass*>(o))
            m->WriteObjects(writer);
        else if (auto* plants = dynamic_cast<TPlantList*>(o))
            plants->WriteObjects(writer);
        else if (auto* p = dynamic_cast<TPlant*>(o))
            p->WriteObjects(writer);
    }
    writer.WriteReferenced(false);
    writer.Flush();
    // what no owner took; an object that an owner of its own kind (option
    // nodes) freed meanwhile has left the registry
    TspRefManager& rm = TspRefManager::Instance();
    for (TObject* o : owned)
        if (rm.IsRegistered(o) && !IsPartClaimed(o))
        {
            std::unique_ptr<TObject> freed(o);
        }
    return 0;
}
