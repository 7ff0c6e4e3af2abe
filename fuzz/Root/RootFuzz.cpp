// Feeds any bytes through the model core's records: the block stream read
// with the filers of model objects, visuals, elements, products,
// representations, relations, masters and slaves and the model root; every
// model found is attached to a document, written, detached and freed, and
// what no owner took is freed as the opener does. Nothing may crash, loop,
// leak or free twice.

#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spReader.h"
#include "Persistence/spStreams.h"
#include "Persistence/spWriter.h"
#include "Root/wElements.h"
#include "Root/wMasterSlave.h"
#include "Root/wModel.h"
#include "Root/wProducts.h"
#include "Root/wRelations.h"
#include "Root/wRoot.h"
#include "Root/wSpatial.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace sy;

namespace
{
// The fuzz classes add little or nothing to their bases, so it is mainly base code that runs on
// the input. Each needs a reader, a writer and a factory in Hierarchy.
class TFuzzObj : public TwObject
{
    SY_CLASS(TFuzzObj, TwObject)
};
class TFuzzElem : public TwElement
{
    SY_CLASS(TFuzzElem, TwElement)
};
class TFuzzShell : public TwBuildingElement
{
    SY_CLASS(TFuzzShell, TwBuildingElement)
public:
    // Puts one fixed circle (arguments 1, 2, 3) into the location before the base adds its own
    // entries, so a shell contributes an entry of its own whatever the input held.
    // CreateSpatialIndex is called on visual children near the end of the run.
    void AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* root) override
    {
        AddSpatialCircle(location, this, TgeoCircle2D(1, 2, 3));
        TwBuildingElement::AddSpatialEntries(location, root);
    }
};
class TFuzzRep : public TwRepresentation
{
    SY_CLASS(TFuzzRep, TwRepresentation)
};
class TFuzzAxis : public TwMasterObject
{
    SY_CLASS(TFuzzAxis, TwMasterObject)
public:
    // Gives back null, so callers get no slave from this master; the opposite direction,
    // CreateMaster in TFuzzAxisRef, does build an object.
    std::unique_ptr<TwObject> CreateSlave() override { return nullptr; }
};
class TFuzzAxisRef : public TwVisualSlaveObject
{
    SY_CLASS(TFuzzAxisRef, TwVisualSlaveObject)
public:
    std::unique_ptr<TwMasterObject> CreateMaster() override { return wCreate<TFuzzAxis>(); }
};
class TFuzzRel : public TwRelation
{
    SY_CLASS(TFuzzRel, TwRelation)
public:
    TFuzzRel() : TwRelation(nullptr, 0, "") {}
    void Notify(TMessage*) override {}
};

// Generates a reader and a writer for Cls, for example TFuzzObjReader and TFuzzObjWriter from
// TFuzzObj. Both hand the same class, tag and the numbers 1 and 0 to their bases, so the two sides
// stay matched. The overrides neither touch the block nor write anything, which means the fuzz
// class has no payload of its own.
#define SY_FUZZ_FILERS(Cls, BaseR, BaseW, Tag)                                                               \
    class Cls##Reader : public BaseR                                                                         \
    {                                                                                                        \
        SY_CLASS(Cls##Reader, BaseR)                                                                         \
    public:                                                                                                  \
        Cls##Reader() : BaseR(Cls::StaticClass(), Tag, 1, 0) {}                                              \
        bool ReadData(TspDataBlock&, TObject*) override { return false; }                                    \
        bool ReadReferences(TspRefBlock&, TObject*) override { return false; }                               \
    };                                                                                                       \
    class Cls##Writer : public BaseW                                                                         \
    {                                                                                                        \
        SY_CLASS(Cls##Writer, BaseW)                                                                         \
    public:                                                                                                  \
        Cls##Writer() : BaseW(Cls::StaticClass(), Tag, 1, 0) {}                                              \
        void Write(TObject*) override {}                                                                     \
    };

// Each class has a tag of its own, and the base filers must fit the base of the class: TFuzzShell
// derives from TwBuildingElement but uses the filers of visuals.
SY_FUZZ_FILERS(TFuzzObj, TwObjectReader, TwObjectWriter, "FuzzObj")
SY_FUZZ_FILERS(TFuzzElem, TwElementReader, TwElementWriter, "FuzzElem")
SY_FUZZ_FILERS(TFuzzShell, TwVisualReader, TwVisualWriter, "FuzzShell")
SY_FUZZ_FILERS(TFuzzRep, TwRepresentationReader, TwRepresentationWriter, "FuzzRep")
SY_FUZZ_FILERS(TFuzzAxis, TwMasterObjectReader, TwMasterObjectWriter, "FuzzAxis")
SY_FUZZ_FILERS(TFuzzAxisRef, TwVisualSlaveReader, TwVisualSlaveWriter, "FuzzAxisRef")
SY_FUZZ_FILERS(TFuzzRel, TwRelationReader, TwRelationWriter, "FuzzRel")

class TFuzzDocument : public IwDocument, public TObject, public IObserver
{
public:
    virtual ~TFuzzDocument() = default;
    TObject* GetObserverObject() override { return this; }
    IwCommandStack* GetCommandStack() override { return nullptr; }
    IwFoilFolder* GetFoilFolder() override { return nullptr; }
    TObject* GetMaterialDatabase() override { return nullptr; }
    // Counts messages and does nothing else, so a notification cannot change the model while it is
    // being exercised.
    void Update(TMessage*) override { ++Messages; }
    int Messages = 0;
};

TspFilerHierarchy& Hierarchy()
{
    // The lambda runs on the first call only; later inputs in the same process share this
    // hierarchy, so nothing in it may depend on a single input.
    static TspFilerHierarchy* hierarchy = []
    {
        // program end as the start-up list does it; registered after the
        // singletons exist, so it runs before their own clean-up
        TUpdateManager::Instance();
        TUpdateLocks::Instance();
        std::atexit(
            []
            {
                // Torn down in the reverse of the order in which the two Instance calls above
                // created them.
                TUpdateLocks::DestroySingleton();
                TUpdateManager::DestroySingleton();
            });
        auto* h = new TspFilerHierarchy; // kept to program end with the registrations
        RegisterRoot(*h);
        RegisterGeoLevelFilers(*h);
        h->RegisterReader(std::make_unique<TFuzzObjReader>());
        h->RegisterWriter(std::make_unique<TFuzzObjWriter>());
        h->RegisterReader(std::make_unique<TFuzzElemReader>());
        h->RegisterWriter(std::make_unique<TFuzzElemWriter>());
        h->RegisterReader(std::make_unique<TFuzzShellReader>());
        h->RegisterWriter(std::make_unique<TFuzzShellWriter>());
        auto rep = std::make_unique<TFuzzRepReader>();
        h->RegisterReader(std::move(rep));
        h->RegisterWriter(std::make_unique<TFuzzRepWriter>());
        h->RegisterReader(std::make_unique<TFuzzAxisReader>());
        h->RegisterWriter(std::make_unique<TFuzzAxisWriter>());
        h->RegisterReader(std::make_unique<TFuzzAxisRefReader>());
        h->RegisterWriter(std::make_unique<TFuzzAxisRefWriter>());
        auto rel = std::make_unique<TFuzzRelReader>();
        // The relation gets its factory through its reader and is absent from the class factories
        // below. It has to be set before the move in the next statement, after which rel is null.
        rel->SetFactory([] { return std::make_unique<TFuzzRel>(); });
        h->RegisterReader(std::move(rel));
        h->RegisterWriter(std::make_unique<TFuzzRelWriter>());
        TwClassFactories::Register<TFuzzObj>();
        TwClassFactories::Register<TFuzzElem>();
        TwClassFactories::Register<TFuzzShell>();
        TwClassFactories::Register<TFuzzAxis>();
        TwClassFactories::Register<TFuzzAxisRef>();
        // Representations are registered with TwRepresentation itself, not with TwClassFactories
        // like the model classes above.
        TwRepresentation::RegisterClass<TFuzzRep>();
        return h;
    }();
    return *hierarchy;
}

bool Registered(TObject* o)
{
    return TspRefManager::Instance().IsRegistered(o);
}

// Frees what the read made and no owner holds, as the opener does.
void FreeUnowned(const std::vector<TObject*>& created)
{
    // First pass: model objects only. One with a holder is left to that holder. If M holds C and
    // both were read, C is skipped and M is freed, in whichever order they stand in the list.
    for (TObject* o : created)
    {
        // Freeing one object may take others of the list with it, so this test has to come before
        // the dynamic_cast, which would read the object's memory.
        if (!Registered(o))
            continue;
        if (auto* w = dynamic_cast<TwObject*>(o))
        {
            if (!w->Holder())
                TManagedObject::SafeFree(w);
        }
    }
    // Second pass: everything that is not a model object. Model objects were settled above, and
    // parts claimed by an owner are left to it.
    for (TObject* o : created)
    {
        if (!Registered(o) || dynamic_cast<TwObject*>(o) || IsPartClaimed(o))
            continue;
        if (auto* r = dynamic_cast<TwRepresentation*>(o))
        {
            TwElement* e = r->GetElement();
            // Naming an element is not enough to count as owned: the element's list must also
            // contain the representation. One that points to E while E does not list it is freed
            // here.
            if (!e || !e->Representations().Contains(r))
                TManagedObject::SafeFree(r);
            continue;
        }
        if (auto* rel = dynamic_cast<TwRelation*>(o))
        {
            if (!rel->GetOwner())
            {
                // Unregistered before the delete, so the manager is not left with a freed address,
                // and a second occurrence of the pointer in the list would fail the Registered
                // test.
                TspRefManager::Instance().Unregister(rel);
                delete rel;
            }
            continue;
        }
        // Reached only by objects that are neither model objects, representations nor relations,
        // since those branches end in continue.
        TspRefManager::Instance().Unregister(o);
        delete o;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TspFilerHierarchy& hierarchy = Hierarchy();
    std::vector<uint8_t> bytes(data, data + size);
    TspReader reader(std::make_unique<TspMemoryStream>(bytes), "fuzz", &hierarchy);
    try
    {
        reader.Read();
    }
    catch (const std::exception&)
    {
        // The locked time stamps sit in a singleton that outlives this call, so they are released
        // here too, or locks from a failed read would carry over into the next input.
        TwLockedTimeStamps::Instance().UnlockAll();
        return 0;
    }
    // A copy of the pointers, without ownership; FreeUnowned later decides from it what is to be
    // deleted.
    std::vector<TObject*> created = reader.CreatedObjects();
    TFuzzDocument document;
    for (TObject* o : created)
    {
        auto* model = dynamic_cast<TModel*>(o);
        // Only top models are attached and written. One that has a holder is skipped, as is one no
        // longer registered.
        if (!model || !Registered(o) || model->Holder())
            continue;
        try
        {
            model->SetDocument(&document);
            TwLockedTimeStamps::Instance().UnlockAll();
            // The written bytes are dropped at the end of the block; what counts is that writing
            // the tree and flushing run through.
            TspMemoryStream out;
            TspStreamWriter writer(out, &hierarchy);
            model->WriteTree(writer);
            writer.Flush();
            // Covers direct children only, and those that are not visuals are passed over. A null
            // list means there is nothing to index.
            if (TwObjectList* children = model->ChildrenIfAny())
                for (TwObject* child : children->Items())
                    if (auto* visual = dynamic_cast<TwVisual*>(child))
                        visual->CreateSpatialIndex();
            model->SetDocument(nullptr);
        }
        catch (const std::exception&)
        {
        }
    }
    // Repeated after the loop because an exception may have left it before the unlock inside, and
    // a run without any model never gets there.
    TwLockedTimeStamps::Instance().UnlockAll();
    // Must follow the loop, which still uses the models that are freed here.
    FreeUnowned(created);
    return 0;
}
