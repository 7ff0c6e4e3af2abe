// Feeds any bytes as a block stream to the readers of project information,
// properties and transitions. Nothing may crash, leak or be freed twice;
// whatever a read builds must be written and read back without failure.

#include "Persistence/spReader.h"
#include "Persistence/spStreams.h"
#include "Persistence/spWriter.h"
#include "ProjectData/modProjectData.h"
#include "ProjectData/modProjectInfo.h"
#include "ProjectData/modProperties.h"
#include "ProjectData/modTransitions.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace sy;

namespace
{
TspFilerHierarchy& Hierarchy()
{
    static TspFilerHierarchy* h = []
    {
        static TspFilerHierarchy hierarchy;
        RegisterProjectData(hierarchy);
        return &hierarchy;
    }();
    return *h;
}

// Reads the bytes; the objects no owner took belong to the caller.
std::vector<std::unique_ptr<TObject>> Read(std::vector<uint8_t> bytes)
{
    TspReader reader(std::make_unique<TspMemoryStream>(std::move(bytes)), "fuzz", &Hierarchy());
    reader.Read(false);
    std::vector<std::unique_ptr<TObject>> owned;
    for (TObject* o : reader.CreatedObjects())
        owned.emplace_back(o);
    return owned;
}

void WriteWithParts(TspWriter& writer, TObject* o)
{
    if (auto* info = dynamic_cast<TCommonProjectInformation*>(o))
        info->WriteObjects(writer);
    else if (auto* list = dynamic_cast<TModelTransitionList*>(o))
        list->WriteObjects(writer);
    else
    {
        writer.WriteObject(o);
        if (auto* objects = dynamic_cast<TAdditionalPropertiesList*>(o))
            objects->WriteObjects(writer);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::unique_ptr<TObject>> objects;
    try
    {
        objects = Read(std::vector<uint8_t>(data, data + size));
    }
    catch (const Exception&)
    {
        return 0; // the reader has freed what it made
    }
    TspMemoryStream out(0);
    {
        TspStreamWriter writer(out, &Hierarchy());
        for (auto& o : objects)
            WriteWithParts(writer, o.get());
        writer.WriteReferenced(true);
        writer.Flush();
    }
    try
    {
        Read(out.Memory()->Bytes());
    }
    catch (const Exception& e)
    {
        std::fprintf(stderr, "written stream does not read back: %s\n", e.what());
        std::abort();
    }
    return 0;
}
