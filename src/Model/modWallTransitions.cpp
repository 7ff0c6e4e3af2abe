/*
 * Locks a wall together with its segments when it is sent to the saw, and registers the wall
 * transitions with their filers. The building model hands in its callbacks through SetStateSeams,
 * and ApplyTo fetches them when it runs, so they have to be set before a transition is applied.
 * RegisterWallTransitions fills the process-wide providers as well as the hierarchy passed to it.
 */
#include "Model/modWallTransitions.h"

#include "Framework/UpdateManager.h"
#include "Persistence/spBlocks.h"
#include "Root/wObjects.h"

namespace sy
{

namespace modWall
{
namespace
{
TWallStateSeams& WallTransitionsSeams()
{
    static TWallStateSeams seams;
    return seams;
}
} // namespace

// Replaces the whole set: a callback left empty in the new struct also drops the one set earlier.
void SetStateSeams(const TWallStateSeams& seams)
{
    WallTransitionsSeams() = seams;
}

const TWallStateSeams& StateSeams()
{
    return WallTransitionsSeams();
}
} // namespace modWall

const TWallTransitionKind kWallTransitionKinds[3] = {
    {"2", "Vorläufig"}, {"5", "Endgültig"}, {"8", "Geändert"}};

void TWallSentToSawTransition::ApplyTo(TObject* owner)
{
    auto* wall = dynamic_cast<TwObject*>(owner);
    if (!wall)
        return;
    const TWallStateSeams& seams = modWall::StateSeams();
    // A wall that is already locked keeps its state object, since SetLocked would free it and
    // create another.
    if (seams.IsChangeable && seams.SetLocked && seams.IsChangeable(*wall))
        seams.SetLocked(*wall);
    TwObjectList* children = wall->ChildrenIfAny();
    if (!children || !seams.IsSegment)
        return;
    std::unique_ptr<TwReferenceList> list = children->CollectReferences();
    for (int i = 0; i < list->GetCount(); ++i)
    {
        TwObject* child = list->GetObject(i);
        if (!child || !seams.IsSegment(*child))
            continue;
        // The result is ignored: a segment without a registered "Gesperrt" state keeps its state
        // and is still redrawn.
        if (seams.SetSegmentState)
            seams.SetSegmentState(*child, "Gesperrt");
        child->Notify(wmRedraw);
    }
}

TWallSentToSawTransitionReader::TWallSentToSawTransitionReader()
    : TModelTransitionReader(TWallSentToSawTransition::StaticClass(), "Saw", 1, 0)
{
}

std::unique_ptr<TObject> TWallSentToSawTransitionReader::CreateInstance(const TspClassBlock& block)
{
    return block.Signature == Signature() ? std::make_unique<TWallSentToSawTransition>() : nullptr;
}

void RegisterWallTransitions(const TClassInfo& wallClass, TspFilerHierarchy& hierarchy)
{
    for (const TWallTransitionKind& k : kWallTransitionKinds)
    {
        TModelTransitionProvider::Instance().Register(wallClass, k.Kind, TGenericTransition::StaticClass(),
                                                      [] { return std::make_unique<TGenericTransition>(); });
        TModelTransitionDescriptorProvider::Instance().Add(
            std::make_unique<TModelTransitionDescriptor>(k.Kind, k.Caption));
    }
    // Name and numbers must stay equal to those in the reader's constructor.
    hierarchy.RegisterWriter(
        std::make_unique<TModelTransitionWriter>(TWallSentToSawTransition::StaticClass(), "Saw", 1, 0));
    hierarchy.RegisterReader(std::make_unique<TWallSentToSawTransitionReader>());
}

} // namespace sy
