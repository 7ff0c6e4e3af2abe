// Feeds any bytes as a block stream to every reader of the program, aimed at
// the dimension, relation polygon, association, group and object link
// records. What a read builds is put to work (measured points, associations,
// bounds, group tables and their sweeps, association tables), written and
// read back. Nothing may crash, leak or be freed twice.

#include "Dimensions/dimAssociations.h"
#include "Dimensions/dimDimLines.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Groups/grpGroups.h"
#include "Persistence/spStreams.h"
#include "Persistence/spWriter.h"
#include "Relations/relAssociations.h"
#include "Root/wObjects.h"

#include <cstdio>
#include <cstdlib>

#include "../fuzzCoreStart.h"

using namespace sy;

namespace
{
void Exercise(TObject* o)
{
    if (auto* dim = dynamic_cast<TdimLinearDimension*>(o))
    {
        dim->CreateProjectedPoints();
        dim->GetMeasuredSegment();
        if (auto association = dim->CreateAssociation())
            for (int i = 0; i < association->GetSectionCount(); ++i)
                association->GetSection(i)->GetLength();
        dim->GetBounds(nullptr);
    }
    if (auto* association = dynamic_cast<TdimAssociation*>(o))
        for (int i = 0; i < association->GetPointCount(); ++i)
        {
            TdimAssociatedPoint* p = association->GetPoint(i);
            if (const TdimAssociatedRecipeList* recipes = p->GetRecipes())
                for (int k = 0; k < recipes->Count(); ++k)
                    recipes->GetItem(k)->Apply(nullptr);
            if (p->GetPreviousPoint())
                p->PreviousSection->GetLength();
        }
    if (auto* table = dynamic_cast<TgrpGroupTable*>(o))
    {
        for (int i = 0; i < table->GetGroupCount(); ++i)
        {
            TgrpGroup* g = table->GetGroup(i);
            for (TManagedObject* m : g->CreateMemberList(true))
                table->CreateGroupsOfCopy(m);
        }
        table->Cleanup();
    }
    if (auto* link = dynamic_cast<TrelObjectLink*>(o))
        for (TrelAssociated* e : link->GetTable().GetEntries())
            if (auto* linked = dynamic_cast<TrelLinked*>(e))
                link->GetTable().GetLinkedOf(linked->GetObject());
    if (auto* w = dynamic_cast<TwObject*>(o))
        if (TwObjectList* children = w->ChildrenIfAny())
            for (int i = 0; i < children->GetCount(); ++i)
                Exercise(children->GetItem(i));
}

void WriteWithParts(TspWriter& writer, TObject* o)
{
    if (auto* w = dynamic_cast<TwObject*>(o))
        w->WriteTree(writer);
    else if (auto* table = dynamic_cast<TgrpGroupTable*>(o))
        table->WriteObjects(writer);
    else if (auto* link = dynamic_cast<TrelObjectLink*>(o))
        link->WriteTree(writer);
    else
        writer.WriteObject(o);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::unique_ptr<TObject>> objects;
    try
    {
        objects = FuzzReadOwned(std::vector<uint8_t>(data, data + size));
    }
    catch (const Exception&)
    {
        return 0; // the reader has freed what it made
    }
    for (auto& o : objects)
        Exercise(o.get());
    TspMemoryStream out(0);
    {
        TspStreamWriter writer(out, &FuzzCoreStart());
        for (auto& o : objects)
            WriteWithParts(writer, o.get());
        writer.WriteReferenced(true);
        writer.Flush();
    }
    try
    {
        FuzzReadOwned(out.Memory()->Bytes());
    }
    catch (const Exception& e)
    {
        std::fprintf(stderr, "written stream does not read back: %s\n", e.what());
        std::abort();
    }
    return 0;
}
