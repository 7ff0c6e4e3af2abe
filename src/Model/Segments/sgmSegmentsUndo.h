#pragma once
// Undo of segments: the element's mementoes, and for changes of kind
// 0x20000000 a copy of the role's dimensioning only.

#include "CmdStacks/wElementOriginator.h"
#include "Model/Segments/sgmDimensioning.h"

#include <memory>

namespace sy
{

constexpr int32_t kSgmDimensioningChange = 0x20000000;

// Owns a copy of a role's dimensioning (without role).
class TsgmDimensioningMemento : public TcmdMemento
{
    SY_CLASS(TsgmDimensioningMemento, TcmdMemento)
public:
    explicit TsgmDimensioningMemento(const TsgmDimensioning& source);
    size_t GetMemorySize() override { return sizeof(TsgmDimensioning); }
    const TsgmDimensioning& Copy() const noexcept { return fCopy; }

private:
    TsgmDimensioning fCopy;
};

class TsgmSegmentOriginator : public TwElementOriginator
{
    SY_CLASS(TsgmSegmentOriginator, TwElementOriginator)
public:
    TsgmSegmentOriginator();
    // Kind 0x20000000: a dimensioning memento when the role has a
    // dimensioning, else none; other kinds as any element.
    std::unique_ptr<TcmdMemento> CreateMemento(TwObject* object, int32_t kind) override;
    void RestoreMemento(TwObject* object, TcmdMemento* memento) override;
};

} // namespace sy
