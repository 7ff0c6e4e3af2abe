#include "Root/wRoot.h"

#include "Persistence/spFilers.h"
#include "Root/wModel.h"
#include "Root/wProjectsDispatcher.h"
#include "Root/wRelations.h"
#include "Root/wTimeStamps.h"

#include <memory>

namespace sy
{

void RegisterRootFilers(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<TwObjectReader>());
    hierarchy.RegisterWriter(std::make_unique<TwObjectWriter>());
    hierarchy.RegisterReader(std::make_unique<TwRelationReader>());
    hierarchy.RegisterWriter(std::make_unique<TwRelationWriter>());
    hierarchy.RegisterReader(std::make_unique<TModelReader>());
    hierarchy.RegisterWriter(std::make_unique<TModelWriter>());
}

void RegisterRoot(TspFilerHierarchy& hierarchy)
{
    RegisterRootFilers(hierarchy);
    TwClassFactories::Register<TwObject>();
    TwClassFactories::Register<TModel>();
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
    TwLockedTimeStamps::ReleaseInstance();
    TwObjectTable::ReleaseInstance();
    TProjectsDispatcherProxy::ReleaseInstance();
    TwClassFactories::Clear();
    wRoot::ResetSeams();
}

} // namespace sy
