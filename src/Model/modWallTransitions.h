#pragma once
// The transition that marks a wall as sent to the saw (kind "0", record
// "Saw"): applying it locks the wall and sets every segment of the wall to
// the locked segment state. Also the generic wall transitions "2", "5" and
// "8" with their captions.

#include "Persistence/spFilers.h"
#include "ProjectData/modTransitionFilers.h"
#include "ProjectData/modTransitions.h"

#include <functional>
#include <string>

namespace sy
{

// Walls, their states and their segments live in the building model; the
// transition only asks these. Unregistered, applying the transition changes
// nothing.
struct TWallStateSeams
{
    // The wall's current state is the changeable one.
    std::function<bool(TObject& wall)> IsChangeable;
    // Gives the wall a new locked state (the old state object is freed).
    std::function<void(TObject& wall)> SetLocked;
    std::function<bool(TObject& child)> IsSegment;
    // Switches to the registered segment state of that name; false (and the
    // state kept) when there is none.
    std::function<bool(TObject& segment, const std::string& stateName)> SetSegmentState;
};

namespace modWall
{
void SetStateSeams(const TWallStateSeams& seams);
const TWallStateSeams& StateSeams();
} // namespace modWall

class TWallSentToSawTransition : public TModelTransition
{
    SY_CLASS(TWallSentToSawTransition, TModelTransition)
public:
    std::string GetKind() const override { return "0"; }
    // The kind is fixed.
    void SetKind(const std::string&) override {}
    void ApplyTo(TObject* owner) override;
};

class TWallSentToSawTransitionReader : public TModelTransitionReader
{
    SY_CLASS(TWallSentToSawTransitionReader, TModelTransitionReader)
public:
    TWallSentToSawTransitionReader();
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
};

// The captions of the generic wall transitions, in registration order.
struct TWallTransitionKind
{
    const char* Kind;
    const char* Caption;
};
extern const TWallTransitionKind kWallTransitionKinds[3];

// Start code: the kinds "2", "5", "8" for the wall class (the building
// model's), then the writer and the reader of "Saw".
void RegisterWallTransitions(const TClassInfo& wallClass, TspFilerHierarchy& hierarchy);

} // namespace sy
