// Opens any bytes as a plan file the way the viewer does (container check,
// buffered read, the three passes with every filer of the core's start
// list, root choice, the model attached to a document) and dumps what
// opened; every calculated value of each wall and segment is asked and each
// wall combination painted; then the document is closed. Nothing may crash,
// loop, leak or free twice, and a file either opens whole or gives a
// message.

#include "../Calculation/calcFuzzChecks.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modWall.h"
#include "Root/wModel.h"
#include "ModelDump/mdModelDump.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "../fuzzCoreStart.h"
#include "../fuzzPlanFiles.h"

using namespace sy;

namespace
{

const std::string& PlanFileName()
{
    static const std::string name = []
    {
        // the start list stays registered for the whole run and is released
        // at exit, before the singletons it made are destroyed as statics
        FuzzCoreStart();
        return fuzz::TempPlanFileName("sy-planfile-fuzz", ".SYM");
    }();
    return name;
}

// Depth first through the opened model (its depth is bounded by the reader).
void Visit(TwObject& object)
{
    if (dynamic_cast<TWall*>(&object) != nullptr || dynamic_cast<TsgmSegment*>(&object) != nullptr)
        fuzz::AskValues(&object);
    if (auto* combination = dynamic_cast<TcmbWallCombination*>(&object))
        fuzz::CheckCombination(*combination);
    if (TwObjectList* children = object.ChildrenIfAny())
        for (int i = 0; i < children->GetCount(); ++i)
            if (TwObject* child = children->GetItem(i))
                Visit(*child);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& name = PlanFileName();
    if (!fuzz::WritePlanFile(name, data, size))
        return 0;
    std::ostringstream out;
    std::string error;
    const bool opened = DumpPlanFile(name, out, error, [](TModel& model) { Visit(model); });
    if (!opened && error.empty())
        std::abort(); // a file that did not open must say why
    if (opened && out.str().find("objects=") == std::string::npos)
        std::abort(); // an opened file lists its model
    std::remove(name.c_str());
    return 0;
}
