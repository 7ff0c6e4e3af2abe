/*
 * Sets up the module's filers, one option caption and three transition singletons, and takes the
 * singletons and the caption down again in reverse order. Releasing does not touch the filers.
 */
#include "ProjectData/modProjectData.h"

#include "Options/optTranslation.h"
#include "ProjectData/modProjectInfoFilers.h"
#include "ProjectData/modPropertyFilers.h"
#include "ProjectData/modTransitionFilers.h"

namespace sy
{

namespace
{
bool gCaptionRegistered = false;
} // namespace

void RegisterProjectData(TspFilerHierarchy& hierarchy)
{
    RegisterProjectInformationFilers(hierarchy);
    RegisterPropertyFilers(hierarchy);
    RegisterTransitionFilers(hierarchy);
    RegisterOptionTranslation("SpecParameters", "Spezielle Parameter");
    gCaptionRegistered = true;
    TModelTransitionTriggers::Instance();
    TModelTransitionProvider::Instance();
    TModelTransitionDescriptorProvider::Instance();
}

void ReleaseProjectData()
{
    TModelTransitionDescriptorProvider::ReleaseInstance();
    TModelTransitionProvider::ReleaseInstance();
    TModelTransitionTriggers::ReleaseInstance();
    // Exists is asked first, so that Instance is not called once the translation table is gone;
    // the flag keeps a second release from removing the caption twice.
    if (gCaptionRegistered && ToptTranslation::Exists())
        ToptTranslation::Instance().Remove("SpecParameters");
    gCaptionRegistered = false;
}

} // namespace sy
