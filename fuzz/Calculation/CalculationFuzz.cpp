// Feeds any bytes as a block stream to the program's readers, among them the
// calculation's records (functions, rule classes, wall cut values, cranes,
// pallets, wall combinations, floor relations, the brick-laying engine's
// options). After the read every
// function read is rebuilt and evaluated on every object read, every wall's
// cut values and every segment's and wall's values of the program's
// functions are asked, every combination is checked, named and painted with
// every part of its depiction switched on, every pallet's state asked and
// every relation rebuilt, every engine-options cluster asked for its values
// and its page, and every wall's material named through the layer server;
// then everything is freed. Nothing may crash, hang,
// leak or be freed twice.

#include "Calculation/clcCache.h"
#include "Calculation/clcRules.h"
#include "Calculation/clcWallCutValues.h"
#include "Calculation/cmbRelations.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modWall.h"
#include "Parquetry/pqtEngineOptions.h"
#include "Parquetry/pqtLayerServer.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "../fuzzCoreStart.h"
#include "calcFuzzChecks.h"

using namespace sy;
using sy::fuzz::AskValues;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzCoreStart();
    std::vector<std::unique_ptr<TObject>> owned;
    try
    {
        owned = FuzzReadOwned(std::vector<uint8_t>(data, data + size));
    }
    catch (const Exception&)
    {
        return 0; // the reader has freed what it made
    }
    for (auto& o : owned)
    {
        if (auto* function = dynamic_cast<TclcFunction*>(o.get()))
        {
            function->RebuildRules();
            for (auto& other : owned)
                function->Evaluate(other.get(), 0);
        }
        if (auto* wall = dynamic_cast<TWall*>(o.get()))
        {
            AskValues(wall);
            if (TclcWallCutValues* values = FindWallCutValues(*wall))
                values->GetCutLength(), values->GetArea(), values->GetPartsCutLength();
            if (TwObjectList* children = wall->ChildrenIfAny())
                for (int i = 0; i < children->GetCount(); ++i)
                    AskValues(children->GetItem(i));
        }
        if (auto* values = dynamic_cast<TclcWallCutValues*>(o.get()))
            values->GetCutLength(), values->GetArea(), values->GetHeightCutLength();
        if (dynamic_cast<TsgmSegment*>(o.get()))
            AskValues(o.get());
        if (auto* combination = dynamic_cast<TcmbWallCombination*>(o.get()))
            sy::fuzz::CheckCombination(*combination);
        if (auto* pallet = dynamic_cast<TcmbCombiPallet*>(o.get()))
            pallet->GetLoadState();
        if (auto* options = dynamic_cast<TRBEngineOptions*>(o.get()))
        {
            options->GetButtJoint(), options->GetMinGapHeight(), options->GetMaxGapHeight();
            options->GetHeightTolerance(), options->GetMinHeightOffcut(), options->GetStaircaseSegments();
            options->GetStaircaseRatio(), options->GetMinStaircaseHeight(), options->GetMaxStaircaseHeight();
            options->GetLoLevAsSegment(), options->GetUpLevAsSegment(), options->GetLayerStrategyKey();
            ToptPageDescriptions pages;
            options->BuildPages(pages);
        }
        if (auto* wall = dynamic_cast<TWall*>(o.get()))
        {
            std::string material;
            GetWallMaterialName(*wall, material);
        }
    }
    for (auto& o : owned)
        if (auto* object = dynamic_cast<TwObject*>(o.get()))
            if (TwRelationList* relations = object->RelationsIfAny())
                for (int i = 0; i < relations->GetCount(); ++i)
                    if (auto* relation = dynamic_cast<TcmbRelation*>(relations->GetItem(i)))
                        relation->Rebuild();
    TclcCache::Instance().Clear();
    while (!owned.empty())
        owned.pop_back();
    return 0;
}
