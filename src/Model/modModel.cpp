/*
 * Connects the building model to the rest of the program at start and takes the connections down
 * at the end. Registration hands filers to a hierarchy, classes to the factories and small
 * callbacks to modules that handle objects through their base classes. Painters and wall state
 * transitions have separate register and unregister pairs, since they need other parts of the
 * program to be running.
 */
#include "Model/modModel.h"
#include "Model/modWallTransitions.h"
#include "Model/modWallStates.h"

#include "Model/modExpansionJointDepictions.h"
#include "Model/modExpansionJoints.h"
#include "Model/modFloor.h"
#include "Model/modSeams.h"
#include "Model/modShellViewports.h"
#include "Model/modShellViews.h"
#include "Model/modShells2D.h"
#include "Model/modSite.h"
#include "Model/modVOBArea.h"
#include "Model/modSiteTypes.h"
#include "Model/modViewerFile.h"
#include "Model/modWall.h"
#include "Model/modWallAttribs.h"
#include "Model/modWallFilers.h"
#include "Model/modWallLayers.h"
#include "Persistence/spFilers.h"
#include "Views/visPainters.h"
#include "Root/wObjects.h"
#include "Root/wRootSeams.h"

#include <cstdio>
#include <memory>

namespace sy
{

void RegisterModel(TspFilerHierarchy& hierarchy)
{
    RegisterWallFilers(hierarchy);
    TwClassFactories::Register<TWall>();
    RegisterWallLayerFilers(hierarchy);
    RegisterWallAttribFilers(hierarchy);
    // The result is not used; the call makes the list exist from here on, and UnregisterModel
    // releases it.
    TmodWallAttribUpdaterList::Instance();
    RegisterFloorFilers(hierarchy);
    TwClassFactories::Register<TFloor>();
    // A null object answers false, because dynamic_cast of null gives null.
    SetFloorTest([](const TwObject* object) { return dynamic_cast<const TFloor*>(object) != nullptr; });
    RegisterShell2DFilers(hierarchy);
    TwClassFactories::Register<TmodShell2D>();
    RegisterExpansionJoints(hierarchy);
    RegisterShellViews(hierarchy);
    RegisterSiteFilers(hierarchy);
    TwClassFactories::Register<TSite>();
    {
        TwSiteSeams seams;
        seams.IsSite = [](TwObject& object) { return dynamic_cast<TSite*>(&object) != nullptr; };
        // An object that is no site has no current floor and gives null.
        seams.GetCurrentFloor = [](TwObject& object) -> TwObject*
        {
            auto* site = dynamic_cast<TSite*>(&object);
            return site ? site->GetCurrentFloor() : nullptr;
        };
        wRoot::SetSiteSeams(seams);
    }
    RegisterViewerFileFilers(hierarchy);
    TwClassFactories::Register<TViewerFile>();
}

void RegisterModel()
{
    RegisterModel(TspFilerHierarchy::Instance());
}

// Releases the shared instances and then replaces callbacks with empty ones, so that later
// questions no longer run into model code. The uniting and crayon callbacks cleared here are those
// RegisterShellDepictions installs.
void UnregisterModel()
{
    TMaterialTypes::ReleaseInstance();
    TBuildingTypes::ReleaseInstance();
    TmodWallAttribUpdaterList::ReleaseInstance();
    SetShellViewSource(nullptr);
    SetWallSegmentSeams(TWallSegmentSeams{});
    SetFloorTest(nullptr);
    SetFloorSeams(TFloorSeams{});
    SetViewerPartClasses(TViewerPartClasses{});
    SetDimensionExtent(nullptr);
    SetVOBItemSource(nullptr);
    SetShellUnitesBoundary(nullptr);
    SetShell2DCrayonSeams(TShell2DCrayonSeams{});
    modSeams::ResetSeams();
}

// Two painters share the key "~.Floor", the floor's being registered before that of the 2D shells.
// Ownership passes to the registry with each unique_ptr.
void RegisterModelPainters()
{
    RegisterFloorBoundaryCrayon();
    TvisPainterManager::Instance().RegisterPainter("~.Floor", std::make_unique<TFloorPainter>());
    TvisPainterManager::Instance().RegisterPainter("~.Floor", std::make_unique<TmodShell2DPainter>());
    TvisPainterManager::Instance().RegisterPainter("~.Elevation", std::make_unique<TmodShellViewPainter>());
    TvisShellView::Instance().SectionList().Add(std::make_unique<TmodShellSectionPainter>());
    RegisterExpansionJointDepictions();
}

void UnregisterModelPainters()
{
    // The painters belong to the painter registry and the crayon to the
    // drawing engine; both release them at their own end. What painters
    // ask of the depictions above the model is unhooked here.
    SetShellUnitesBoundary(nullptr);
    SetShell2DCrayonSeams(TShell2DCrayonSeams{});
    SetSectionDirectionOnEdge(nullptr);
}

void RegisterWallStateTransitions(TspFilerHierarchy& hierarchy)
{
    TWallStateSeams seams;
    // The state decides, not the wall's class: an object that is no wall, or a wall in another
    // kind of state, counts as not changeable.
    seams.IsChangeable = [](TObject& object)
    {
        auto* wall = dynamic_cast<TWall*>(&object);
        return wall && dynamic_cast<TChangeableWallState*>(wall->GetState()) != nullptr;
    };
    seams.SetLocked = [](TObject& object)
    {
        // SetState takes a raw pointer, so release hands the new state over to the wall.
        if (auto* wall = dynamic_cast<TWall*>(&object))
            wall->SetState(std::make_unique<TLockedWallState>(wall).release());
    };
    // The callbacks are set before the transitions are registered, so these find them in place
    // from the start.
    modWall::SetStateSeams(seams);
    RegisterWallTransitions(TWall::StaticClass(), hierarchy);
}

void UnregisterWallStateTransitions()
{
    modWall::SetStateSeams({});
}

} // namespace sy
