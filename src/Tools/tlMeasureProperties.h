#pragma once
// What the property view shows of a measurement: the kind, the distances
// and the angles of "Objektabstände messen", the angles and the distance of
// "Winkel messen", the level of "Höhen messen". All read-only.

#include "Properties/propHolders.h"

namespace sy
{

class TObjectMeasureContext;
class TAngleMeasureContext;
class TLevelMeasureTool;

class TObjectMeasurePropHolder : public TPropertyHolder
{
    SY_CLASS(TObjectMeasurePropHolder, TPropertyHolder)
public:
    using TPropertyHolder::TPropertyHolder;
    void BuildCategories() override;
    TObjectMeasureContext* Context() const;
};

class TAngleMeasurePropHolder : public TPropertyHolder
{
    SY_CLASS(TAngleMeasurePropHolder, TPropertyHolder)
public:
    using TPropertyHolder::TPropertyHolder;
    void BuildCategories() override;
    TAngleMeasureContext* Context() const;
};

class TLevelMeasurePropHolder : public TPropertyHolder
{
    SY_CLASS(TLevelMeasurePropHolder, TPropertyHolder)
public:
    using TPropertyHolder::TPropertyHolder;
    void BuildCategories() override;
    TLevelMeasureTool* Tool() const;
};

// Registers the three holders for their exact classes.
void RegisterMeasureProperties();

} // namespace sy
