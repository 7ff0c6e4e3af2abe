#pragma once
// "Printing.BlockPlans" ("Blockgrundrisse"): how block plans are printed:
// their scale (fitted by default), the margin around the block and whether
// walls of embedded blocks are drawn (stored and edited only).

#include "Options/optClusters.h"

namespace sy
{

class TblockPlanOptions : public ToptSYCluster
{
    SY_CLASS(TblockPlanOptions, ToptSYCluster)
public:
    explicit TblockPlanOptions(TAccessControl* control = nullptr);
    ~TblockPlanOptions() override;
    static TblockPlanOptions& Instance();
    static TblockPlanOptions* InstanceIfAny() noexcept;

    void DefineEntries() override;
    void BuildPages(ToptPageDescriptions& pages) override;

    // Metres.
    double GetDistanceToFrame() const;
    // The factor of the scale entry; 0 when fitted or when the entry is no
    // scale entry.
    double GetScaleFactor() const;
    bool GetDepictEmbedded() const;
};

// The caption "Blockgrundrisse" and the cluster.
void RegisterBlockPlanOptions();
void UnregisterBlockPlanOptions();

} // namespace sy
