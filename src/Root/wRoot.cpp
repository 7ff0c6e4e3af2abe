/*
 * Puts the model core into service and takes it down again. RegisterRoot names the filer hierarchy
 * to wRoot, adds the readers and writers to it, fills the class factories and then calls the
 * singletons once. UnregisterRoot releases the singletons, clears the factories and resets the
 * wRoot registrations last. The filers pass into the hierarchy's ownership, and UnregisterRoot
 * leaves them there.
 */
#include "Root/wRoot.h"

#include "Persistence/spFilers.h"
#include "Root/wElements.h"
#include "Root/wMasterSlave.h"
#include "Root/wModel.h"
#include "Root/wProducts.h"
#include "Root/wProjectsDispatcher.h"
#include "Root/wRelations.h"
#include "Root/wRepresentations.h"
#include "Root/wTimeStamps.h"

#include <memory>

namespace sy
{

void RegisterRootFilers(TspFilerHierarchy& hierarchy)
{
    // Each kind of record gets its reader and writer as a pair; a new kind needs both lines, or it
    // could be saved but not loaded, or the reverse.
    hierarchy.RegisterReader(std::make_unique<TwObjectReader>());
    hierarchy.RegisterWriter(std::make_unique<TwObjectWriter>());
    hierarchy.RegisterReader(std::make_unique<TwRelationReader>());
    hierarchy.RegisterWriter(std::make_unique<TwRelationWriter>());
    hierarchy.RegisterReader(std::make_unique<TModelReader>());
    hierarchy.RegisterWriter(std::make_unique<TModelWriter>());
    hierarchy.RegisterReader(std::make_unique<TwVisualReader>());
    hierarchy.RegisterWriter(std::make_unique<TwVisualWriter>());
    hierarchy.RegisterReader(std::make_unique<TwElementReader>());
    hierarchy.RegisterWriter(std::make_unique<TwElementWriter>());
    hierarchy.RegisterReader(std::make_unique<TwProductReader>());
    hierarchy.RegisterWriter(std::make_unique<TwProductWriter>());
    hierarchy.RegisterReader(std::make_unique<TwRepresentationReader>());
    hierarchy.RegisterWriter(std::make_unique<TwRepresentationWriter>());
    hierarchy.RegisterReader(std::make_unique<TwMasterObjectReader>());
    hierarchy.RegisterWriter(std::make_unique<TwMasterObjectWriter>());
    hierarchy.RegisterReader(std::make_unique<TwSlaveObjectReader>());
    hierarchy.RegisterWriter(std::make_unique<TwSlaveObjectWriter>());
    hierarchy.RegisterReader(std::make_unique<TwVisualSlaveReader>());
    hierarchy.RegisterWriter(std::make_unique<TwVisualSlaveWriter>());
}

void RegisterRoot(TspFilerHierarchy& hierarchy)
{
    // Done first, so that FilerHierarchy() already answers this hierarchy during the calls below.
    // Only the pointer is kept, so the hierarchy must outlive the registration.
    wRoot::SetFilerHierarchy(&hierarchy);
    RegisterRootFilers(hierarchy);
    TwClassFactories::Register<TwObject>();
    TwClassFactories::Register<TModel>();
    TwClassFactories::Register<TwVisual>();
    TwClassFactories::Register<TwElement>();
    TwClassFactories::Register<TwProduct>();
    TwClassFactories::Register<TwBuildingElement>();
    TwClassFactories::Register<TwBuildingPart>();
    // The results are dropped on purpose: these calls matter only for having the objects ready now
    // instead of at some later first use.
    TwProductDictionary::Instance();
    TwElementUpdaters::Instance();
    TwMasterSlaveTransaction::Instance();
    TwObjectTable::Instance();
    TwRelationBuilders::Instance();
    TwObjectRules::Instance();
    TwLockedTimeStamps::Instance();
    ModelSerialSection();
}

void RegisterRoot()
{
    RegisterRoot(TspFilerHierarchy::Instance());
}

void UnregisterRoot()
{
    TwObjectRules::ReleaseInstance();
    TwRelationBuilders::ReleaseInstance();
    TwElementUpdaters::ReleaseInstance();
    TwMasterSlaveTransaction::ReleaseInstance();
    TwProductDictionary::ReleaseInstance();
    TwRepresentation::ClearClasses();
    TwLockedTimeStamps::ReleaseInstance();
    TwObjectTable::ReleaseInstance();
    TProjectsDispatcherProxy::ReleaseInstance();
    TwClassFactories::Clear();
    // Stays last, so the releases above can still reach the registered seams. Afterwards
    // FilerHierarchy() falls back to the program's hierarchy and Now() to the real clock.
    wRoot::ResetSeams();
}

} // namespace sy
