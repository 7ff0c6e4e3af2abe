/*
 * Saves and restores segments for undo. For a change of kind kSgmDimensioningChange the memento
 * holds just a copy of the dimensioning of the segment's role, and restoring assigns that copy
 * back; other kinds go through the inherited element originator.
 */
#include "Model/Segments/sgmSegmentsUndo.h"

#include "Model/Segments/sgmSegments.h"

namespace sy
{

TsgmDimensioningMemento::TsgmDimensioningMemento(const TsgmDimensioning& source)
    : TcmdMemento(kSgmDimensioningChange)
{
    fCopy.Assign(source);
}

TsgmSegmentOriginator::TsgmSegmentOriginator() : TwElementOriginator(&TsgmSegment::StaticClass()) {}

namespace
{
TsgmDimensioning* DimensioningOf(TwObject* object)
{
    auto* segment = TsgmSegment::AsSegment(object);
    TsgmRole* role = segment ? segment->GetRole() : nullptr;
    return role ? role->GetDimensioning() : nullptr;
}
} // namespace

std::unique_ptr<TcmdMemento> TsgmSegmentOriginator::CreateMemento(TwObject* object, int32_t kind)
{
    if (kind != kSgmDimensioningChange)
        return TwElementOriginator::CreateMemento(object, kind);
    TsgmDimensioning* d = DimensioningOf(object);
    return d ? std::make_unique<TsgmDimensioningMemento>(*d) : nullptr;
}

void TsgmSegmentOriginator::RestoreMemento(TwObject* object, TcmdMemento* memento)
{
    if (!memento || memento->GetKind() != kSgmDimensioningChange)
    {
        TwElementOriginator::RestoreMemento(object, memento);
        return;
    }
    auto* m = dynamic_cast<TsgmDimensioningMemento*>(memento);
    // The role is looked up again at restore time, so a segment whose role has no dimensioning by
    // then is left as it is.
    if (TsgmDimensioning* d = DimensioningOf(object); m && d)
        d->Assign(m->Copy());
}

} // namespace sy
