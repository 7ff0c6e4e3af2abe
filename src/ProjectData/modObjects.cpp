/*
 * Enters project data objects in the reference manager and takes them out again. The two writing
 * helpers register a part first, so that the writer can refer to it.
 */
#include "ProjectData/modObjects.h"

#include "Persistence/spRefManager.h"
#include "Persistence/spWriter.h"

namespace sy
{

void RegisterProjectObject(TObject* object)
{
    TspRefManager::Instance().Register(object);
}

void UnregisterProjectObject(TObject* object) noexcept
{
    try
    {
        // An exception leaving this noexcept function would end the program.
        TspRefManager::Instance().Unregister(object);
    }
    catch (...)
    {
    }
}

void WritePartReference(TspBlockWriter& writer, uint32_t tag, uint32_t kind, TObject* part)
{
    RegisterProjectObject(part);
    WriteObjectReference(writer, tag, kind, part);
}

void WritePart(TspWriter& writer, TObject* part)
{
    RegisterProjectObject(part);
    writer.WriteObject(part);
}

} // namespace sy
