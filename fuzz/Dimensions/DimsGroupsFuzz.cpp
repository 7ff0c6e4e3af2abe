// Feeds any bytes as a block stream to every reader of the program, aimed at
// the dimension, relation polygon, association, group and object link
// records. What a read builds is put to work (measured points, associations,
// bounds, group tables and their sweeps, association tables; every object,
// the wall view's dimension kinds, marks, texts and text boxes among them,
// painted into a recording elevation), written and read back. Nothing may
// crash, leak or be freed twice.

#include "Dimensions/dimAssociations.h"
#include "Dimensions/dimDimLines.h"
#include "Dimensions/dimGapDimensions.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Groups/grpGroups.h"
#include "Persistence/spStreams.h"
#include "Persistence/spWriter.h"
#include "Relations/relAssociations.h"
#include "Root/wObjects.h"
#include "Views/visPainters.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dViewManager.h"

#include <cstdio>
#include <cstdlib>

#include "../fuzzCoreStart.h"

using namespace sy;

namespace
{
// Every object as the wall view paints it, into a recording screen.
void PaintInElevation(TObject* o)
{
    static Tv2dRecordingCanvas device(dkScreen, 800, 600);
    static Tv2dCanvas canvas(device, dkScreen);
    static std::unique_ptr<TvisPainterList> painters =
        TvisPainterManager::Instance().CreatePainterList("~.Elevation");
    canvas.SetViewport({0, 0, 800, 600});
    canvas.SetScale(100);
    std::unique_ptr<Tv2dViewManager> vm = Tv2dViewManager::CreateForScreen(canvas);
    painters->PaintObject(o, *vm, o);
}

void Exercise(TObject* o)
{
    PaintInElevation(o);
    if (auto* gap = dynamic_cast<TdimGapDimension*>(o))
    {
        TgeoBoundingBox2D box;
        gap->AddBounds(box, nullptr);
    }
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
    FuzzReadExerciseWriteBack(data, size, Exercise, WriteWithParts);
    return 0;
}
