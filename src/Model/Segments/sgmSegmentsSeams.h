#pragma once
// What the building model asks of segments: the wall's reactions to its
// segments' messages, their cross sections on a change of the view side,
// and the segment states that the wall transitions set.

#include "Model/modVOBArea.h"

namespace sy
{

// A role that the wall area by the VOB rule deducts (openings, special
// parts): false when this one is none.
class IsgmVOBItem
{
public:
    virtual bool GetVOBItem(TVOBItem& item) = 0;

protected:
    ~IsgmVOBItem() = default;
};

void RegisterWallSegmentSeams();
void UnregisterWallSegmentSeams();

} // namespace sy
