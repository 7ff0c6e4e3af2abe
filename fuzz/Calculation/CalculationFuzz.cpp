// Feeds any bytes as a block stream to the program's readers, among them the
// calculation's records (functions, rule classes, wall cut values). After
// the read every function read is rebuilt and evaluated on every object
// read, every wall's cut values and every segment's and wall's values of the
// program's functions are asked; then everything is freed. Nothing may
// crash, hang, leak or be freed twice.

#include "Calculation/clcCache.h"
#include "Calculation/clcRules.h"
#include "Calculation/clcWallCutValues.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modWall.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "../fuzzCoreStart.h"

using namespace sy;

namespace
{
const char* const kValues[] = {"part.rotated",   "part.area",      "part.volume",        "part.quantity",
                               "part.cuttype",   "part.cutlength", "part.cutarea",       "part.weight",
                               "part.reportgroup", "wall.area",    "wall.volume",        "wall.lolevgaplen",
                               "wall.lolevgapvol", "wall.cutlength", "calculation.area", "calculation.cutlength",
                               "cutlength.length", "cutlength"};

void AskValues(TObject* object)
{
    for (const char* name : kValues)
        EvaluateCalcValue(object, name);
}
} // namespace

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
    }
    TclcCache::Instance().Clear();
    while (!owned.empty())
        owned.pop_back();
    return 0;
}
