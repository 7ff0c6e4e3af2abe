// Feeds any bytes through the reader with the filers of the model core, the
// drawing frame, the older polygon and the transitions (with the saw
// transition): every model found is opened in a real document (attached,
// stamps thawed), written again and freed with the document; what no owner
// took is freed as the opener does. Nothing may crash, loop, leak or free
// twice.

#include "Controllers/ctrlDocuments.h"
#include "Deprecated/wPolygons.h"
#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Model/modFrames.h"
#include "Model/modWallTransitions.h"
#include "Options/optAccessControls.h"
#include "Options/optClusters.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spReader.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spStreams.h"
#include "Persistence/spWriter.h"
#include "Root/wModel.h"
#include "Root/wRoot.h"
#include "Root/wTimeStamps.h"
#include "Root/wVisuals.h"
#include "Users/usrRights.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace sy;

namespace
{
class TFuzzWall : public TwObject
{
    SY_CLASS(TFuzzWall, TwObject)
};

TspFilerHierarchy& Hierarchy()
{
    static TspFilerHierarchy* hierarchy = []
    {
        TUpdateManager::Instance();
        TUpdateLocks::Instance();
        std::atexit(
            []
            {
                TUpdateLocks::DestroySingleton();
                TUpdateManager::DestroySingleton();
            });
        RegisterUserRights();
        RegisterProgramUserRights();
        RegisterAnonymousAccessControl();
        RegisterProgramAccessControls();
        // the model core's factories and singletons; of its filers only the
        // levels the records below stand on and the model root
        static TspFilerHierarchy scratch;
        RegisterRoot(scratch);
        auto* h = new TspFilerHierarchy; // kept to program end with the registrations
        h->RegisterReader(std::make_unique<TwObjectReader>());
        h->RegisterWriter(std::make_unique<TwObjectWriter>());
        h->RegisterReader(std::make_unique<TwVisualReader>());
        h->RegisterWriter(std::make_unique<TwVisualWriter>());
        h->RegisterReader(std::make_unique<TModelReader>());
        h->RegisterWriter(std::make_unique<TModelWriter>());
        RegisterDeprecated(*h);
        RegisterFrames(*h);
        RegisterTransitionFilers(*h);
        RegisterWallTransitions(TFuzzWall::StaticClass(), *h);
        TwClassFactories::Register<TFuzzWall>();
        return h;
    }();
    return *hierarchy;
}

bool Registered(TObject* o)
{
    return TspRefManager::Instance().IsRegistered(o);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TspFilerHierarchy& hierarchy = Hierarchy();
    TspReader reader(std::make_unique<TspMemoryStream>(std::vector<uint8_t>(data, data + size)), "fuzz",
                     &hierarchy);
    try
    {
        reader.Read();
    }
    catch (const std::exception&)
    {
        TwLockedTimeStamps::Instance().UnlockAll();
        return 0;
    }
    std::vector<TObject*> created = reader.CreatedObjects();
    std::vector<std::unique_ptr<TDocument>> documents;
    for (TObject* o : created)
    {
        auto* model = dynamic_cast<TModel*>(o);
        if (!model || !Registered(o) || model->Holder())
            continue;
        try
        {
            documents.push_back(TDocument::Open(std::unique_ptr<TModel>(model)));
            TspMemoryStream out;
            TspStreamWriter writer(out, &hierarchy);
            model->WriteTree(writer);
            writer.Flush();
        }
        catch (const std::exception&)
        {
        }
    }
    TwLockedTimeStamps::Instance().UnlockAll();
    // the documents free their models with every object they own
    documents.clear();
    // freed objects are recognised by their registration, before any cast
    for (TObject* o : created)
        if (Registered(o))
            if (auto* w = dynamic_cast<TwObject*>(o); w && !w->Holder())
                TManagedObject::SafeFree(w);
    // unclaimed lists free their transitions, then the loose transitions go
    for (TObject* o : created)
        if (Registered(o) && !IsPartClaimed(o))
            if (auto* list = dynamic_cast<TModelTransitionList*>(o))
                delete list;
    for (TObject* o : created)
        if (Registered(o) && !IsPartClaimed(o))
            if (auto* t = dynamic_cast<TModelTransition*>(o))
                delete t;
    return 0;
}
