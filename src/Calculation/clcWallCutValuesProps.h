#pragma once
// The wall's cut values among the wall's properties: "Sägelänge",
// "Höhenschnitt", while there is a height cut its "Schnittlänge", and
// "Fläche", numbers rounded to two decimals. The viewer shows the read-only
// holder; the editable one (every value with its override toggle) is its
// base and is not registered.

#include "ModelProperties/wElementPropHolder.h"

namespace sy
{

class TclcWallCutValues;

class TclcWallCutValuesPropHolder : public TwRepresentationPropHolder
{
    SY_CLASS(TclcWallCutValuesPropHolder, TwRepresentationPropHolder)

    using TwRepresentationPropHolder::TwRepresentationPropHolder;
    void AddProperties(TwElementPropHolder* elementHolder, const std::vector<TPropertyGroup*>& groups) override;

protected:
    // nullptr once the representation is gone.
    TclcWallCutValues* Values() const;
    // Nodes read and write through the element's holder.
    void AddHeightCutProperties(TCustomPropertyHolder* holder, const std::vector<TPropertyGroup*>& groups);
};

class TclcWallCutValuesReadOnlyPropHolder : public TclcWallCutValuesPropHolder
{
    SY_CLASS(TclcWallCutValuesReadOnlyPropHolder, TclcWallCutValuesPropHolder)

    using TclcWallCutValuesPropHolder::TclcWallCutValuesPropHolder;
    void AddProperties(TwElementPropHolder* elementHolder, const std::vector<TPropertyGroup*>& groups) override;
};

// Registers the read-only holder for the wall's cut values.
void RegisterWallCutValuesProperties();

} // namespace sy
