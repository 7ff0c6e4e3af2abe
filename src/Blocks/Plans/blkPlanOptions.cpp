/*
 * Holds the print settings for block plans in one option cluster: the scale, the distance to the
 * frame and the switch for embedded blocks. DefineEntries creates the entries with their defaults,
 * BuildPages describes the editors that change them, and the getters look the entries up by name,
 * falling back when one is missing or of another type. gOptions only caches the cluster; the
 * option base owns it.
 */
#include "Blocks/Plans/blkPlanOptions.h"

#include "Options/optAccessControls.h"
#include "Options/optEntries.h"
#include "Options/optPageDescriptions.h"
#include "Options/optTranslation.h"
#include "Printing/prtScales.h"

#include <cmath>

namespace sy
{

namespace
{
TblockPlanOptions* gOptions = nullptr;
constexpr const char* kDistanceToFrame = "DistanceToFrame";
constexpr const char* kDepictEmbedded = "DepictEmbedded";
constexpr double kDefaultDistance = 0.1;
} // namespace

TblockPlanOptions::TblockPlanOptions(TAccessControl* control)
    // every user of the print dialog may set them
    : ToptSYCluster("Printing.BlockPlans", false,
                    control ? control : TAccessControls::Instance().FindControl("ACAnonymous"))
{
}

TblockPlanOptions::~TblockPlanOptions()
{
    // Destroying some other instance must not drop the cached one, hence the comparison.
    if (gOptions == this)
        gOptions = nullptr;
}

TblockPlanOptions& TblockPlanOptions::Instance()
{
    // Created on first use and remembered, so later calls return the same cluster until the
    // pointer is cleared.
    if (!gOptions)
        gOptions = ToptAppBase::Instance().CreateCluster<TblockPlanOptions>();
    return *gOptions;
}

TblockPlanOptions* TblockPlanOptions::InstanceIfAny() noexcept
{
    return gOptions;
}

void TblockPlanOptions::DefineEntries()
{
    AddEntry(std::make_unique<TprtScaleEntry>(prtFittedScaleText));
    AddDouble(kDistanceToFrame, kDefaultDistance);
    AddBoolean(kDepictEmbedded, false);
}

void TblockPlanOptions::BuildPages(ToptPageDescriptions& pages)
{
    ToptPageDescription page;
    page.ClusterPath = Path();
    const char* group = "Layout";
    ToptOptionDescription scale = prtScaleOptionDescription(true, group);
    scale.Sheet = group;
    page.Options.push_back(scale);
    ToptOptionDescription distance;
    distance.Editor = ToptEditorKind::Metric;
    distance.Entry = kDistanceToFrame;
    distance.Caption = "Abstand vom Rahmen";
    distance.Group = group;
    distance.Sheet = group;
    // The editor runs from 0 to 10 m in steps of 0.1 and shows two decimals. These limits belong
    // to the page; GetDistanceToFrame does not apply them.
    distance.Step = 0.1;
    distance.Max = 10.0;
    distance.Min = 0;
    distance.Decimals = 2;
    distance.Unit.assign(1, 'm');
    page.Options.push_back(distance);
    ToptOptionDescription embedded;
    embedded.Editor = ToptEditorKind::CheckBox;
    embedded.Entry = kDepictEmbedded;
    embedded.Caption = "Wände eingebetteter Blöcke darstellen";
    embedded.Group = group;
    embedded.Sheet = group;
    page.Options.push_back(embedded);
    pages.push_back(std::move(page));
}

double TblockPlanOptions::GetDistanceToFrame() const
{
    auto* e = dynamic_cast<ToptDoubleEntry*>(FindEntry(kDistanceToFrame));
    // A missing entry, NaN or infinity gives 0.1; a finite value is returned unchanged.
    return e && std::isfinite(e->Value) ? e->Value : kDefaultDistance;
}

double TblockPlanOptions::GetScaleFactor() const
{
    auto* e = dynamic_cast<TprtScaleEntry*>(FindEntry("Scale"));
    return e ? e->GetFactor() : 0;
}

bool TblockPlanOptions::GetDepictEmbedded() const
{
    auto* e = dynamic_cast<ToptBooleanEntry*>(FindEntry(kDepictEmbedded));
    return e && e->Value;
}

void RegisterBlockPlanOptions()
{
    // The caption is added first; the call to Instance is made only for its side effect of
    // creating the cluster.
    ToptTranslation::Instance().Add("BlockPlans", "Blockgrundrisse");
    TblockPlanOptions::Instance();
}

void UnregisterBlockPlanOptions()
{
    // the cluster belongs to the option base, which frees it
    gOptions = nullptr;
}

} // namespace sy
