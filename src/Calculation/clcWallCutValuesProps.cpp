/*
 * Builds the property rows through which a wall's cut values are shown and edited. Two helpers
 * create a row from pointers to the getter, setter, query and toggle of TclcWallCutValues, so all
 * rows of a kind behave alike. The callbacks look the representation up again at each call instead
 * of keeping a pointer to it. Both holders share the height-cut rows, and which rows appear is
 * decided when they are built, from the state at that moment.
 */
#include "Calculation/clcWallCutValuesProps.h"

#include "Calculation/clcWallCutValues.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modWall.h"
#include "Properties/propStdProperties.h"
#include "Utils/utlFormat.h"
#include "Utils/utlUnits.h"

namespace sy
{

namespace
{
using TGetter = double (TclcWallCutValues::*)() const;
using TSetter = void (TclcWallCutValues::*)(double);
using THas = bool (TclcWallCutValues::*)() const noexcept;
using TToggle = void (TclcWallCutValues::*)();

// Used for display only: a toggle calls the getter itself and so stores the unrounded value.
double Rounded(double value)
{
    return RoundToDigits(2, value);
}

// A number shown, not edited.
void AddReadOnly(TCustomPropertyHolder* holder, std::function<TclcWallCutValues*()> values,
                 const std::vector<TPropertyGroup*>& groups, const char* key, const char* caption, TGetter get)
{
    auto* property = new TStdProperty(key, TPropertyHint(caption), TPropertyCaption(caption));
    property->SetReadOnly(true);
    property->AddToGroups(groups, "",
                          TStdPropertyNode::CreateFloat(
                              property, holder,
                              [values, get]
                              {
                                  TclcWallCutValues* v = values();
                                  return v ? Rounded((v->*get)()) : 0.0;
                              },
                              nullptr));
}

// A number with its override: entered values are stored, bold while one is
// stored, the button stores the current value or removes the stored one.
void AddOverride(TCustomPropertyHolder* holder, std::function<TclcWallCutValues*()> values,
                 const std::vector<TPropertyGroup*>& groups, const char* key, const char* caption, TGetter get,
                 TSetter set, THas has, TToggle toggle)
{
    auto* property = new TEllipseProperty(key, TPropertyHint(caption), TPropertyCaption(caption));
    auto* node = new TEllipsePropertyNode(
        property, holder,
        [values, get]
        {
            // Without a representation the text stays empty, unlike the read-only row with its 0.
            TclcWallCutValues* v = values();
            return v ? FloatToStr(Rounded((v->*get)())) : std::string();
        },
        [values, set](const std::string& text)
        {
            if (TclcWallCutValues* v = values())
                (v->*set)(StrToFloat(text));
        });
    // Asked through a callback, so the style follows the stored state after an edit or a click
    // without rebuilding the row.
    node->SetFontStyleCallback(
        [values, has]
        {
            TclcWallCutValues* v = values();
            return v && (v->*has)() ? TFontStyles(propStdProperties::fsBold) : TFontStyles(0);
        });
    node->SetClickCallback(
        [values, toggle](TStdPropertyProxy*)
        {
            if (TclcWallCutValues* v = values())
                (v->*toggle)();
        });
    property->AddToGroups(groups, "", node);
}

// Uses the same test as GetPartsCutLength and stops at the first hit. A null wall or a wall
// without a child list gives false.
bool HasBrickSegment(TWall* wall)
{
    TwObjectList* children = wall ? wall->ChildrenIfAny() : nullptr;
    for (int i = 0; children && i < children->GetCount(); ++i)
        if (auto* segment = dynamic_cast<TsgmSegment*>(children->GetItem(i)))
            if (dynamic_cast<TsgmBrick*>(segment->GetRole()))
                return true;
    return false;
}
} // namespace

// Gives null when the holder's representation is of another class or absent; the callbacks rely on
// this and test for it.
TclcWallCutValues* TclcWallCutValuesPropHolder::Values() const
{
    return dynamic_cast<TclcWallCutValues*>(Representation());
}

void TclcWallCutValuesPropHolder::AddHeightCutProperties(TCustomPropertyHolder* holder,
                                                         const std::vector<TPropertyGroup*>& groups)
{
    // The lambda captures this and is copied into the row callbacks, so the holder must live as
    // long as they can be called.
    auto values = [this] { return Values(); };
    auto* isHeightCut = new TComboProperty("ISHEIGHTCUT", TPropertyHint("Höhenschnitt"),
                                           TPropertyCaption("Höhenschnitt"), nullptr, 0);
    isHeightCut->AddToGroups(groups, "",
                             new TComboPropertyNode(
                                 isHeightCut, holder,
                                 [values]
                                 {
                                     TclcWallCutValues* v = values();
                                     return v && v->IsHeightCut() ? std::string("Ja") : std::string("Nein");
                                 },
                                 [this, values](const std::string& text)
                                 {
                                     // Any text other than "Ja" switches the height cut off. A
                                     // stored height-cut length is kept meanwhile and returns with
                                     // the flag.
                                     if (TclcWallCutValues* v = values())
                                         v->SetIsHeightCut(text == "Ja");
                                     // the height-cut length comes and goes with it
                                     Invalidate();
                                 },
                                 [](std::vector<std::string>& items, TPropertyUnit*) { items = {"Ja", "Nein"}; }));
    // Checked once while building: the length row exists only if the flag is set now. That is why
    // the combo callback calls Invalidate after changing it.
    TclcWallCutValues* v = Values();
    if (v && v->IsHeightCut())
        AddOverride(holder, values, groups, "HEIGHTCUT", "Schnittlänge", &TclcWallCutValues::GetHeightCutLength,
                    &TclcWallCutValues::SetHeightCutLength, &TclcWallCutValues::HasHeightCutLength,
                    &TclcWallCutValues::ToggleHeightCutLength);
}

void TclcWallCutValuesPropHolder::AddProperties(TwElementPropHolder* holder,
                                                const std::vector<TPropertyGroup*>& groups)
{
    auto values = [this] { return Values(); };
    AddOverride(holder, values, groups, "CUTLENGTH", "Sägelänge", &TclcWallCutValues::GetCutLength,
                &TclcWallCutValues::SetCutLength, &TclcWallCutValues::HasCutLength,
                &TclcWallCutValues::ToggleCutLength);
    // The row for the parts needs at least one brick segment in the wall; an override already
    // stored does not bring it up by itself.
    TclcWallCutValues* v = Values();
    if (v && HasBrickSegment(v->GetWall()))
        AddOverride(holder, values, groups, "EFFCUTLENGTH", "Eff. Sägelänge", &TclcWallCutValues::GetPartsCutLength,
                    &TclcWallCutValues::SetPartsCutLength, &TclcWallCutValues::HasPartsCutLength,
                    &TclcWallCutValues::TogglePartsCutLength);
    AddHeightCutProperties(holder, groups);
    AddOverride(holder, values, groups, "AREA", "Fläche", &TclcWallCutValues::GetArea, &TclcWallCutValues::SetArea,
                &TclcWallCutValues::HasArea, &TclcWallCutValues::ToggleArea);
}

// Cut length and area are only shown here, but the height-cut rows come from the shared method and
// stay editable, including the button for the length. Since the cut length includes the height
// cut, switching that on raises the number shown above it: 12.5 becomes 16.5 with a height cut of
// 4. There is no row for the parts.
void TclcWallCutValuesReadOnlyPropHolder::AddProperties(TwElementPropHolder* holder,
                                                        const std::vector<TPropertyGroup*>& groups)
{
    auto values = [this] { return Values(); };
    AddReadOnly(holder, values, groups, "CUTLENGTH", "Sägelänge", &TclcWallCutValues::GetCutLength);
    AddHeightCutProperties(holder, groups);
    AddReadOnly(holder, values, groups, "AREA", "Fläche", &TclcWallCutValues::GetArea);
}

// Ties the holder to the class of the representation, so for TclcWallCutValues this registration
// selects the variant with read-only cut length and area.
void RegisterWallCutValuesProperties()
{
    TwRepresentationPropHolderFactories::Instance().Register(
        TclcWallCutValues::StaticClass(), RepresentationPropHolderClass<TclcWallCutValuesReadOnlyPropHolder>());
}

} // namespace sy
